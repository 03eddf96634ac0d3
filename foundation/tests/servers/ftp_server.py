"""FTP server for the transfer tests.

    ftp_server.py ROOT PORT_FILE

Listens on 127.0.0.1 at a free port and writes that port to PORT_FILE once it
accepts connections. Anonymous users and the user "bauer" with the password
"geheim" may read and write everything below ROOT.
"""
import logging
import os
import sys
import warnings

warnings.simplefilter("ignore")

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402


def main():
    root, port_file = sys.argv[1], sys.argv[2]
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user("bauer", "geheim", root, perm="elradfmw")
    authorizer.add_anonymous(root, perm="elradfmw")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # tests try wrong passwords; no delay
    server = FTPServer(("127.0.0.1", 0), handler)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


main()

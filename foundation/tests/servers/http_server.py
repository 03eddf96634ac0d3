"""HTTP server for the transfer tests: serves the files of a folder and a few
answers a plain file server cannot give.

    http_server.py ROOT PORT_FILE

Listens on 127.0.0.1 at a free port and writes that port to PORT_FILE once it
accepts connections. Besides the files:
    /chain/N         redirects to /chain/N-1; /chain/0 answers 200 "chain end"
    /redirect?to=U   redirects to U
    /status/N        answers with status N and a small error page
"""
import functools
import http.server
import os
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, location=None):
        self.send_response(status)
        if location is not None:
            self.send_header("Location", location)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.split("/")
        if len(parts) == 3 and parts[1] == "chain":
            n = int(parts[2])
            if n > 0:
                self.answer(302, b"moved", "/chain/%d" % (n - 1))
            else:
                self.answer(200, b"chain end")
        elif url.path == "/redirect":
            target = urllib.parse.parse_qs(url.query)["to"][0]
            self.answer(302, b"moved", target)
        elif len(parts) == 3 and parts[1] == "status":
            self.answer(int(parts[2]), b"<html><body>error page</body></html>")
        else:
            super().do_GET()


def main():
    root, port_file = sys.argv[1], sys.argv[2]
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


main()

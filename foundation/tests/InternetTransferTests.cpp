// Tests of the FTP and HTTP transfers against servers that each test starts
// on 127.0.0.1 (Python's http.server and pyftpdlib), and of the address
// helpers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/InternetTransfer.h"
#include "platform/process/Process.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ReadFile;
using pile::test::TempBase;
using pile::test::WriteFile;

namespace {

// The interpreter that has pyftpdlib; the one first on PATH may not.
const char* const kPython = "/usr/bin/python3";

// Bytes that a text-mode or careless transfer would change.
const std::string kBinary = std::string("PK\x03\x04\0\r\n\x1a\xff", 9) + std::string(20000, 'x') + "\r\nend";

// Tells whether something accepts TCP connections on this loopback port. The connection is closed
// at once without sending anything.
bool Connects(int port) {
  // SOCK_CLOEXEC keeps the descriptor from being inherited by a server process started later.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A port on 127.0.0.1 that nothing listens on: taken from the system, then
// given back.
int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The braces zero the structure. Port 0 asks the system to choose a free port, and getsockname()
  // below reads back which one it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Passes the size of the buffer in and receives the size of the address.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// One server script of tests/servers, serving `root` on a free port.
class Server {
 public:
  // Ends the process even if Stop() was not called before. After a Stop() in TearDown the pid is
  // -1 and nothing happens.
  ~Server() { Stop(); }

  // Starts the script and waits (at most 20 s) until its port accepts
  // connections. False when it ended or never got ready.
  bool Start(const std::string& script, const fs::path& root) {
    // The script gets this path as its last argument and reports its port there, so no port has to
    // be fixed in advance.
    const fs::path portFile = TempBase() / (script + ".port");
    const auto started =
        pile::process::Start({kPython, (pile::test::SourceDir() / "tests/servers" / script).string(), root.string(),
                              portFile.string()});
    if (!started) return false;
    // Stored before the waiting starts, so that Stop() can also end a server that runs but never
    // gets ready.
    pid_ = started.pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(pile::test::kPatienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
      // A script that ended early, for example because a Python module is missing, fails at once
      // instead of using up the whole waiting time.
      if (pile::process::HasEnded(pid_)) return false;
      if (fs::exists(portFile)) {
        // The file can exist before its content is written. atoi() then gives 0, and the loop
        // tries again.
        port_ = std::atoi(ReadFile(portFile).c_str());
        // Knowing the port is not enough: the server may not be listening yet, and the first
        // transfer would be refused.
        if (port_ > 0 && Connects(port_)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void Stop() {
    // This guard matters, because kill() with -1 signals all processes the user may signal, and
    // with 0 the caller's own process group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // The server gets five seconds to end by itself. After that SIGKILL, which a process cannot
    // catch or ignore, makes the unlimited Wait() below return.
    if (!pile::process::WaitFor(pid_, 5000)) {
      ::kill(pid_, SIGKILL);
      pile::process::Wait(pid_);
    }
    // Makes a second Stop() harmless. The system may give the old pid to another process, which
    // must not be signalled.
    pid_ = -1;
  }

  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Common base of the HTTP and FTP tests. It provides a local folder whose content shows what a
// transfer wrote or left behind.
class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The servers are local; a proxy of the environment must not be asked.
    setenv("no_proxy", "*", 1);
    // Both spellings are in use, so both are set.
    setenv("NO_PROXY", "*", 1);
    local_ = TempBase() / "local";
    fs::create_directories(local_);
  }

  // A local file with old content that a failed download must leave alone.
  fs::path OldFile() { return WriteFile(local_ / "ziel.dat", "old content"); }

  // The names in the local folder: a failed download leaves nothing behind.
  std::vector<std::string> LocalNames() {
    // The order of a directory listing is unspecified. The callers compare with a list of one
    // name; for more names the result would have to be sorted.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(local_)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path local_;
};

class HttpTransferTest : public TransferTest {
 protected:
  void SetUp() override {
    // The base has to run first, as it turns off the proxy and creates local_.
    TransferTest::SetUp();
    www_ = TempBase() / "www";
    WriteFile(www_ / "data.bin", kBinary);
    WriteFile(www_ / "daten neu.txt", "mit Blank");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // server.
    ASSERT_TRUE(server_.Start("http_server.py", www_));
  }
  void TearDown() override { server_.Stop(); }

  // Appends the object unchanged, so tests can pass backslashes, "%20" or other unusual text
  // straight to the transfer functions.
  std::string Url(const std::string& object) { return "http://127.0.0.1:" + std::to_string(server_.Port()) + object; }

  fs::path www_;
  Server server_;
};

class FtpTransferTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    ftp_ = TempBase() / "ftp";
    WriteFile(ftp_ / "pub" / "data.bin", kBinary);
    // Has plain "\n" line ends, which the text-mode test expects to get back.
    WriteFile(ftp_ / "pub" / "zeilen.txt", "erste\nzweite\n");
    ASSERT_TRUE(server_.Start("ftp_server.py", ftp_));
  }
  void TearDown() override { server_.Stop(); }

  // Carries no login; user and password are separate arguments of the FTP functions.
  std::string Url(const std::string& object) { return "ftp://127.0.0.1:" + std::to_string(server_.Port()) + object; }

  fs::path ftp_;
  Server server_;
};

// ---- Addresses ----------------------------------------------------------------

TEST(InternetAddressTest, NormalizeUrl) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"www.example.org\\daten\\neu%20stand.zip", "http://www.example.org/daten/neu stand.zip"},
      {"FTP.example.org/pub/a.txt", "ftp://FTP.example.org/pub/a.txt"},
      {"Www.example.org", "http://Www.example.org"},
      // User and password are not part of the canonical form; a port is.
      {"http://user:pw@example.org:8080/a%5Cb%20c", "http://example.org:8080/a/b c"},
      {"ftp://example.org:2121/x", "ftp://example.org:2121/x"},
      {"ftp://example.org/x", "ftp://example.org/x"},
      {"HTTP://example.org", "http://example.org"},
      // Not an address: only the replacements apply.
      {"  C:\\Daten\\x%20y.txt", "C:/Daten/x y.txt"},
      {"http://:80/x", "http://:80/x"},
      // Other services get no scheme back.
      {"https://example.org/a", "example.org/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeUrl(c.text), c.expected) << c.text;
}

// Gives the path part of an FTP address, without host and port, and otherwise treats the text as a
// local path. Doubled backslashes of the stored form become single ones. Unlike NormalizeUrl it
// keeps a backslash decoded from %5C. An HTTP address without a path comes back whole.
TEST(InternetAddressTest, UrlPath) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  C:\\\\Daten\\\\Wand.kvx", "C:\\Daten\\Wand.kvx"},
      {"/home/bauer/a%5Cb%20c.txt", "/home/bauer/a\\b c.txt"},
      {"ftp://example.org:2121/pub/a%20b.txt", "/pub/a b.txt"},
      {"http://example.org", "http://example.org"},
      {"www.example.org/a", "www.example.org/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlPath(c.text), c.expected) << c.text;
}

// ---- HTTP -----------------------------------------------------------------------

TEST_F(HttpTransferTest, DownloadsIntoNewFolderOverTheNamedPort) {
  // On port 80 the test could not show that the port in the address is used.
  ASSERT_NE(server_.Port(), 80);
  const struct {
    const char* name;
    // The two functions take different numbers of arguments; the lambdas bring them to one form.
    std::function<bool(const std::string&, const std::string&)> get;
  } ways[] = {
      {"HttpGetFile", [](const std::string& u, const std::string& l) { return HttpGetFile(u, l); }},
      {"DownloadUrl", [](const std::string& u, const std::string& l) { return DownloadUrl(u, l, "", "", true); }},
  };
  for (const auto& way : ways) {
    // None of these folders exists yet, and each function gets its own tree, so one cannot pass on
    // the other's files.
    const fs::path target = TempBase() / way.name / "neu" / "tief" / "data.bin";
    EXPECT_TRUE(way.get(Url("/data.bin"), target.string())) << way.name;
    EXPECT_EQ(ReadFile(target), kBinary) << way.name;

    const fs::path blank = TempBase() / way.name / "blank.txt";
    // The address has both a backslash and an escaped blank; the server must be asked for "/daten
    // neu.txt".
    EXPECT_TRUE(way.get(Url("\\daten%20neu.txt"), blank.string())) << way.name;
    EXPECT_EQ(ReadFile(blank), "mit Blank") << way.name;

    // A local path in the stored form: its folders are made as well.
    const std::string stored = (TempBase() / way.name).string() + "\\gespeichert\\unter\\data.bin";
    EXPECT_TRUE(way.get(Url("/data.bin"), stored)) << way.name;
    // On this platform a backslash is an ordinary character in a file name. Without conversion the
    // download would end up in one file with backslashes in its name.
    EXPECT_EQ(ReadFile(TempBase() / way.name / "gespeichert" / "unter" / "data.bin"), kBinary) << way.name;
  }
}

TEST_F(HttpTransferTest, PortIsKeptByNormalisingAndTransferring) {
  const std::string url = "127.0.0.1:" + std::to_string(server_.Port()) + "/data.bin";
  EXPECT_EQ(NormalizeUrl("http://" + url), "http://" + url);
  // Uses the normalised address itself, so a port lost on the way would make the download fail.
  EXPECT_TRUE(HttpGetFile(NormalizeUrl("http://" + url), (local_ / "a.bin").string()));
  EXPECT_EQ(ReadFile(local_ / "a.bin"), kBinary);
}

// /chain/5 still arrives and /chain/6 is refused, which tests both sides of the limit.
TEST_F(HttpTransferTest, FollowsAtMostFiveRedirects) {
  const fs::path target = OldFile();
  EXPECT_TRUE(HttpGetFile(Url("/redirect?to=/data.bin"), target.string()));
  EXPECT_EQ(ReadFile(target), kBinary);

  EXPECT_TRUE(HttpGetFile(Url("/chain/5"), target.string()));
  EXPECT_EQ(ReadFile(target), "chain end");

  // The downloads above replaced the content, so it is restored to show that the refused one
  // leaves the file alone.
  WriteFile(target, "old content");
  EXPECT_FALSE(HttpGetFile(Url("/chain/6"), target.string()));
  EXPECT_EQ(ReadFile(target), "old content");
}

TEST_F(HttpTransferTest, ErrorStatusIsAFailureAndKeepsTheOldFile) {
  const fs::path target = OldFile();
  // 302 without a Location header: a redirect that cannot be followed.
  for (const char* status : {"404", "500", "403", "302"}) {
    // The body of an error page must not be taken for the file, so success depends on the status
    // and not just on data arriving.
    EXPECT_FALSE(HttpGetFile(Url(std::string("/status/") + status), target.string())) << status;
    EXPECT_FALSE(DownloadUrl(Url(std::string("/status/") + status), target.string(), "", "", false)) << status;
    EXPECT_EQ(ReadFile(target), "old content") << status;
  }
  // The old file is the only entry, so no partial or temporary file stays in the folder.
  EXPECT_EQ(LocalNames(), std::vector<std::string>{"ziel.dat"});
}

TEST_F(HttpTransferTest, RedirectToALocalFileOrToHttpsIsRefused) {
  // Lies outside local_, so it does not appear in LocalNames(). Following the redirect would copy
  // its text into the target.
  const fs::path secret = WriteFile(TempBase() / "geheim.txt", "secret");
  const fs::path target = OldFile();
  EXPECT_FALSE(HttpGetFile(Url("/redirect?to=file://" + secret.string()), target.string()));
  EXPECT_EQ(ReadFile(target), "old content");
  // Nor is one that leaves plain HTTP.
  EXPECT_FALSE(HttpGetFile(Url("/redirect?to=https://127.0.0.1:" + std::to_string(server_.Port()) + "/data.bin"),
                           target.string()));
  EXPECT_EQ(ReadFile(target), "old content");
  EXPECT_EQ(LocalNames(), std::vector<std::string>{"ziel.dat"});
}

TEST_F(HttpTransferTest, RefusedConnectionFailsCleanly) {
  const fs::path target = OldFile();
  // Nothing listens on this port, so connecting fails before a request can be sent.
  const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/data.bin";
  EXPECT_FALSE(HttpGetFile(url, target.string()));
  EXPECT_FALSE(DownloadUrl(url, target.string(), "", "", false));
  EXPECT_EQ(ReadFile(target), "old content");
  EXPECT_EQ(LocalNames(), std::vector<std::string>{"ziel.dat"});
}

TEST_F(HttpTransferTest, FtpFunctionsRefuseAnHttpAddress) {
  const fs::path target = local_ / "x.bin";
  EXPECT_FALSE(FtpGetFile(Url("/data.bin"), target.string(), "", "", false));
  EXPECT_FALSE(FtpDownloadFile(Url("/data.bin"), target.string(), "", "", false));
  // The local source exists, so the upload is refused because of the address and not for lack of a
  // file.
  EXPECT_FALSE(FtpPutFile((www_ / "data.bin").string(), Url("/up.bin"), "", "", false));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(www_ / "up.bin"));
  // DownloadUrl sends it to the HTTP download.
  EXPECT_TRUE(DownloadUrl(Url("/data.bin"), target.string(), "", "", false));
  EXPECT_EQ(ReadFile(target), kBinary);
}

// Needs no server, because these addresses have to be turned down before a connection is made.
// Among them are a local path, a port above 65535, a port with letters and schemes other than http
// and ftp.
TEST(InternetTransferTest, AddressesThatDoNotParseFail) {
  const std::string local = (TempBase() / "x.bin").string();
  for (const char* url : {"", "C:\\Daten\\x.bin", "https://127.0.0.1/x.bin", "http://127.0.0.1:99999/x",
                          "http://127.0.0.1:12ab/x", "gopher://127.0.0.1/x"}) {
    EXPECT_FALSE(DownloadUrl(url, local, "", "", false)) << url;
    EXPECT_FALSE(HttpGetFile(url, local)) << url;
  }
  EXPECT_FALSE(fs::exists(local));
}

// ---- FTP ------------------------------------------------------------------------

TEST_F(FtpTransferTest, DownloadsIntoNewFolderOverTheNamedPort) {
  // On port 21 a transfer that ignored the port in the address would pass unnoticed.
  ASSERT_NE(server_.Port(), 21);
  using Get = bool (*)(const std::string&, const std::string&, const std::string&, const std::string&, bool);
  const struct {
    const char* name;
    // All three functions share one signature, so plain function pointers are enough here.
    Get get;
  } ways[] = {{"FtpGetFile", &FtpGetFile}, {"FtpDownloadFile", &FtpDownloadFile}, {"DownloadUrl", &DownloadUrl}};
  for (const auto& way : ways) {
    const fs::path target = TempBase() / way.name / "neu" / "data.bin";
    EXPECT_TRUE(way.get(Url("/pub/data.bin"), target.string(), "", "", false)) << way.name;
    EXPECT_EQ(ReadFile(target), kBinary) << way.name;
    // Over a login, with a backslash address.
    const fs::path second = TempBase() / way.name / "second.bin";
    // Repeats the download with a named user; the slashes of the address are written as
    // backslashes.
    EXPECT_TRUE(way.get(Url("\\pub\\data.bin"), second.string(), "bauer", "geheim", false)) << way.name;
    EXPECT_EQ(ReadFile(second), kBinary) << way.name;
  }
}

// FTP sends text with CR LF line ends. Storing them as received would give "erste\r\nzweite\r\n",
// so the download has to turn them back into "\n".
TEST_F(FtpTransferTest, TextModeGivesLocalLineEnds) {
  const fs::path target = local_ / "zeilen.txt";
  EXPECT_TRUE(FtpGetFile(Url("/pub/zeilen.txt"), target.string(), "", "", true));
  EXPECT_EQ(ReadFile(target), "erste\nzweite\n");
}

TEST_F(FtpTransferTest, FailedDownloadKeepsTheOldFile) {
  const fs::path target = OldFile();
  const struct {
    // std::string rather than const char*, because Url() returns temporaries.
    std::string url, user, password;
  } cases[] = {
      {Url("/pub/fehlt.bin"), "", ""},
      {Url("/pub/data.bin"), "bauer", "falsch"},
      {Url("/pub/"), "", ""},  // a folder: no file to fetch
      {"ftp://127.0.0.1:" + std::to_string(UnusedPort()) + "/pub/data.bin", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(FtpGetFile(c.url, target.string(), c.user, c.password, false)) << c.url;
    EXPECT_FALSE(FtpDownloadFile(c.url, target.string(), c.user, c.password, false)) << c.url;
    // Checked after each case, so a failure names the address that damaged the file.
    EXPECT_EQ(ReadFile(target), "old content") << c.url;
  }
  EXPECT_EQ(LocalNames(), std::vector<std::string>{"ziel.dat"});
}

TEST_F(FtpTransferTest, UploadCreatesOneFolderLevel) {
  const fs::path source = WriteFile(local_ / "quelle.bin", kBinary);
  // The server has no folder /neu yet, so the upload has to create it before it can store the
  // file.
  EXPECT_TRUE(FtpPutFile(source.string(), Url("/neu/datei.bin"), "", "", false));
  // Read from the server's folder on disk, so the check does not depend on the download functions.
  EXPECT_EQ(ReadFile(ftp_ / "neu" / "datei.bin"), kBinary);

  // The folder exists now; the refused MKD does not stop the upload.
  EXPECT_TRUE(FtpPutFile(source.string(), Url("/neu/zweite.bin"), "bauer", "geheim", false));
  EXPECT_EQ(ReadFile(ftp_ / "neu" / "zweite.bin"), kBinary);

  // Blanks written as "%20", backslashes as separators.
  EXPECT_TRUE(FtpPutFile(source.string(), Url("\\mit%20blank\\eine%20datei.bin"), "", "", false));
  EXPECT_EQ(ReadFile(ftp_ / "mit blank" / "eine datei.bin"), kBinary);

  // Only the last level is created.
  EXPECT_FALSE(FtpPutFile(source.string(), Url("/a/b/datei.bin"), "", "", false));
  // Two levels are missing, and the failed upload must not leave even the first of them behind.
  EXPECT_FALSE(fs::exists(ftp_ / "a"));
}

// Covers a missing local file, a refused login, an address that ends in a folder and a port
// without a server.
TEST_F(FtpTransferTest, UploadFailures) {
  const fs::path source = WriteFile(local_ / "quelle.bin", kBinary);
  EXPECT_FALSE(FtpPutFile((local_ / "fehlt.bin").string(), Url("/pub/x.bin"), "", "", false));
  EXPECT_FALSE(FtpPutFile(source.string(), Url("/pub/x.bin"), "bauer", "falsch", false));
  EXPECT_FALSE(FtpPutFile(source.string(), Url("/pub/"), "", "", false));
  EXPECT_FALSE(FtpPutFile(source.string(), "ftp://127.0.0.1:" + std::to_string(UnusedPort()) + "/pub/x.bin", "", "",
                          false));
  // The folder pub exists from SetUp, so none of the failures comes from a missing folder. The
  // cases that name x.bin share this one check.
  EXPECT_FALSE(fs::exists(ftp_ / "pub" / "x.bin"));
}

TEST_F(FtpTransferTest, LineBreaksInThePathAreNoCommands) {
  const fs::path source = WriteFile(local_ / "quelle.bin", kBinary);
  // CR LF ends a command in the FTP protocol, so each part after a break would reach the server as
  // a command of its own. Such a path has to fail as a whole.
  EXPECT_FALSE(FtpPutFile(source.string(), Url("/x\r\nDELE /pub/data.bin\r\nMKD /y/z.bin"), "", "", false));
  // The download has to refuse the same kind of path.
  EXPECT_FALSE(FtpGetFile(Url("/x\r\nDELE /pub/data.bin"), (local_ / "z.bin").string(), "", "", false));
  // The file named after DELE is still there with its full content, so the embedded text was not
  // carried out.
  EXPECT_EQ(ReadFile(ftp_ / "pub" / "data.bin"), kBinary);
}

}  // namespace

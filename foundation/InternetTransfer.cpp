// FTP and HTTP file transfer over libcurl, and the address helpers.
#include "foundation/InternetTransfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/base/AtomicFile.h"
#include "foundation/FileFunctions.h"
#include "platform/base/PathEdge.h"

namespace fs = std::filesystem;

namespace {

// ---- Addresses -------------------------------------------------------------

enum class Service { Unknown, Ftp, Http, Other };

struct ParsedUrl {
  Service service = Service::Unknown;
  std::string server;
  std::string object;  // everything after server and port, as written
  int port = 0;        // the address's port, else the service's default
  bool explicitPort = false;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasControl(std::string_view text) {
  for (unsigned char c : text)
    if (IsControl(c)) return true;
  return false;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos);
  text = std::move(out);
}

void TrimLeadingBlanks(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

// Splits "scheme://[user[:password]@]server[:port]object". Only texts with a
// scheme and a server parse; plain file paths do not.
std::optional<ParsedUrl> ParseUrl(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);

  const size_t sep = text.find("://");
  if (sep == std::string_view::npos || sep < 2) return std::nullopt;  // "C:\..." is a drive, no scheme
  std::string scheme;
  for (size_t i = 0; i < sep; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool ok = letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return std::nullopt;
    scheme += Lower(c);
  }

  ParsedUrl url;
  if (scheme == "ftp") {
    url.service = Service::Ftp;
    url.port = 21;
  } else if (scheme == "http") {
    url.service = Service::Http;
    url.port = 80;
  } else {
    url.service = Service::Other;
  }

  const std::string_view rest = text.substr(sep + 3);
  const size_t authorityEnd = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  url.object = authorityEnd == std::string_view::npos ? std::string() : std::string(rest.substr(authorityEnd));

  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    url.server = std::string(authority.substr(0, close + 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    const size_t colon = authority.find(':');
    url.server = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (url.server.empty()) return std::nullopt;
  for (unsigned char c : url.server)
    if (IsControl(c) || c == ' ') return std::nullopt;

  if (!port.empty()) {
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      if (value > 65535) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    url.port = value;
    url.explicitPort = true;
  }
  return url;
}

std::string WithSchemeForPrefix(std::string_view text) {
  if (StartsNoCase(text, "ftp.")) return "ftp://" + std::string(text);
  if (StartsNoCase(text, "www.")) return "http://" + std::string(text);
  return std::string(text);
}

// What a transfer needs of an address: the normalised server and path, and
// the port the address names (which the normalised text no longer holds).
struct Address {
  Service service = Service::Unknown;
  std::string server;
  std::string object;
  int port = 0;
};

std::optional<Address> TransferAddress(std::string_view url) {
  const std::optional<ParsedUrl> original = ParseUrl(WithSchemeForPrefix(url));
  if (!original) return std::nullopt;
  const std::optional<ParsedUrl> normal = ParseUrl(NormalizeUrl(url));
  if (!normal) return std::nullopt;
  Address a{normal->service, normal->server, normal->object, normal->port};
  if (original->explicitPort) a.port = original->port;
  ReplaceAll(a.object, "%20", " ");
  return a;
}

const char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An FTP path is a literal file name: everything but unreserved characters
// and "/" is escaped, so nothing in it reads as URL syntax (";type=", "?").
std::string EscapeFtpPath(std::string_view path) {
  std::string out;
  for (unsigned char c : path) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == '/';
    if (keep)
      out += static_cast<char>(c);
    else
      AppendEscaped(out, c);
  }
  return out;
}

// An HTTP object goes to the server as written; only characters that may not
// stand in a request line are escaped (escapes the address holds stay).
std::string EscapeHttpPath(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    const bool validEscape = c == '%' && i + 2 < path.size() && IsHex(path[i + 1]) && IsHex(path[i + 2]);
    const bool unsafe = c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) !=
                                                      std::string_view::npos;
    if (unsafe || (c == '%' && !validEscape))
      AppendEscaped(out, c);
    else
      out += static_cast<char>(c);
  }
  if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
  return out;
}

std::string UrlFor(const char* scheme, const Address& a, const std::string& escapedPath) {
  return std::string(scheme) + "://" + a.server + ":" + std::to_string(a.port) + escapedPath;
}

// ---- libcurl ---------------------------------------------------------------

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

Easy NewEasy() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Easy h(curl_easy_init());
  if (h) curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
  return h;
}

bool Append(List& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return false;
  if (grown != list.get()) list.reset(grown);  // a new head only when the list was empty
  return true;
}

void SetLogin(CURL* h, const std::string& user, const std::string& password) {
  if (user.empty()) return;  // libcurl logs in anonymously
  curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
  if (!password.empty()) curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
}

// ---- Local files -------------------------------------------------------------

size_t WriteToFd(char* data, size_t size, size_t count, void* user) {
  const size_t bytes = size * count;
  return pile::WriteAll(*static_cast<int*>(user), std::string_view(data, bytes)) ? bytes : 0;
}

size_t ReadFromFd(char* buffer, size_t size, size_t count, void* user) {
  for (;;) {
    const ssize_t n = ::read(*static_cast<int*>(user), buffer, size * count);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return CURL_READFUNC_ABORT;
  }
}

// A new file beside the target that replaces it only on Commit; dropped
// otherwise, so the target keeps its old content.
class FileBeside {
 public:
  explicit FileBeside(fs::path target) : target_(std::move(target)) {
    temp_ = target_.parent_path() / pile::TemporaryNameFor(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    struct stat old {};
    if (fd_ >= 0 && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
  }
  ~FileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int* Fd() { return &fd_; }

  bool Commit() {
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    committed_ = synced && closed && ::rename(temp_.c_str(), target_.c_str()) == 0;
    return committed_;
  }

 private:
  fs::path target_;
  fs::path temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// The local side of a download: the path converted to a native one and its
// folder created level by level. A bare file name needs no folder.
std::optional<fs::path> PrepareLocal(const std::string& localPath) {
  const std::string text = UrlPath(localPath);
  if (text.empty()) return std::nullopt;
  const fs::path local = pile::FromStoredPath(text);
  if (local.filename().empty()) return std::nullopt;
  const std::string folder = GetDriveDir(text);
  if (!folder.empty() && !CreateDirectoryPath(folder)) return std::nullopt;
  return local;
}

enum class Kind { Ftp, Http };

// Fetches the address into the local file. FTP names the file by its full
// path (no change of folder), as a single RETR of the object.
bool Download(Kind kind, const std::string& url, const std::string& localPath, const std::string& user,
              const std::string& password, bool textMode) {
  const std::optional<Address> a = TransferAddress(url);
  if (!a || a->service != (kind == Kind::Ftp ? Service::Ftp : Service::Http)) return false;
  if (kind == Kind::Ftp) {
    // An empty path or a folder would fetch a listing, not a file.
    if (a->object.empty() || a->object.back() == '/') return false;
    if (HasControl(a->object) || HasControl(user) || HasControl(password)) return false;
  }
  const std::optional<fs::path> local = PrepareLocal(localPath);
  if (!local) return false;

  Easy easy = NewEasy();
  if (!easy) return false;
  CURL* h = easy.get();
  List headers;
  if (kind == Kind::Ftp) {
    curl_easy_setopt(h, CURLOPT_URL, UrlFor("ftp", *a, "/" + EscapeFtpPath(a->object)).c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, textMode ? 1L : 0L);
    SetLogin(h, user, password);
  } else {
    curl_easy_setopt(h, CURLOPT_URL, UrlFor("http", *a, EscapeHttpPath(a->object)).c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // Redirects stay on plain HTTP: one to https (or to a local file) is a
    // failure, as it was for the Windows internet classes.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "InternetSession");
    // Fetched from the server itself, never from a cache on the way.
    if (!Append(headers, "Cache-Control: no-cache") || !Append(headers, "Pragma: no-cache")) return false;
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 20L);

  FileBeside file(*local);
  if (!file.IsOpen()) return false;
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToFd);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, file.Fd());

  if (curl_easy_perform(h) != CURLE_OK) return false;
  if (kind == Kind::Http) {
    // Error pages and unfollowed redirects are no file.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return false;
  }
  return file.Commit();
}

}  // namespace

std::string NormalizeUrl(std::string_view text) {
  const std::string withScheme = WithSchemeForPrefix(text);
  const std::optional<ParsedUrl> url = ParseUrl(withScheme);
  // A port the address names survives, so the normalised address still
  // reaches the same server.
  std::string result;
  if (url) {
    result = url->server;
    if (url->explicitPort) result += ":" + std::to_string(url->port);
    result += url->object;
  }
  if (result.empty())
    result = withScheme;
  else if (url->service == Service::Http)
    result.insert(0, "http://");
  else if (url->service == Service::Ftp)
    result.insert(0, "ftp://");
  ReplaceAll(result, "%5C", "\\");
  ReplaceAll(result, "%20", " ");
  ReplaceAll(result, "\\", "/");
  TrimLeadingBlanks(result);
  return result;
}

std::string UrlPath(std::string_view text) {
  const std::optional<ParsedUrl> url = ParseUrl(text);
  std::string result = url && !url->object.empty() ? url->object : std::string(text);
  ReplaceAll(result, "%5C", "\\");
  ReplaceAll(result, "%20", " ");
  ReplaceAll(result, "\\\\", "\\");
  TrimLeadingBlanks(result);
  return result;
}

bool FtpGetFile(const std::string& url, const std::string& localPath, const std::string& user,
                const std::string& password, bool textMode) {
  return Download(Kind::Ftp, url, localPath, user, password, textMode);
}

bool FtpDownloadFile(const std::string& url, const std::string& localPath, const std::string& user,
                     const std::string& password, bool textMode) {
  return Download(Kind::Ftp, url, localPath, user, password, textMode);
}

bool HttpGetFile(const std::string& url, const std::string& localPath) {
  return Download(Kind::Http, url, localPath, {}, {}, false);
}

bool DownloadUrl(const std::string& url, const std::string& localPath, const std::string& user,
                 const std::string& password, bool textMode) {
  const std::optional<ParsedUrl> parsed = ParseUrl(NormalizeUrl(url));
  if (!parsed) return false;
  if (parsed->service == Service::Ftp) return FtpGetFile(url, localPath, user, password, textMode);
  if (parsed->service == Service::Http) return HttpGetFile(url, localPath);
  return false;
}

bool FtpPutFile(const std::string& localPath, const std::string& url, const std::string& user,
                const std::string& password, bool textMode) {
  const std::optional<Address> a = TransferAddress(url);
  if (!a || a->service != Service::Ftp || a->object.empty()) return false;
  const std::string remote = UrlPath(NormalizeUrl(url));
  if (remote.empty() || remote.back() == '/') return false;
  // The folder name goes into a command line of its own: no line breaks.
  if (HasControl(remote) || HasControl(user) || HasControl(password)) return false;

  const std::string text = UrlPath(localPath);
  if (text.empty()) return false;
  int fd = pile::OpenRegularFileForReading(pile::FromStoredPath(text));
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;

  Easy easy = NewEasy();
  if (!easy) return false;
  CURL* h = easy.get();
  // One level of folder, created before the upload; when it exists already
  // the server refuses, which is ignored ("*").
  List quote;
  const std::string folder = remote.substr(0, remote.rfind('/') + 1);
  if (!folder.empty()) {
    const std::string name = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    if (!Append(quote, "*MKD " + name)) return false;
    curl_easy_setopt(h, CURLOPT_QUOTE, quote.get());
  }
  curl_easy_setopt(h, CURLOPT_URL, UrlFor("ftp", *a, "/" + EscapeFtpPath(remote)).c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, textMode ? 1L : 0L);
  SetLogin(h, user, password);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadFromFd);
  curl_easy_setopt(h, CURLOPT_READDATA, &closer.fd);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  return curl_easy_perform(h) == CURLE_OK;
}

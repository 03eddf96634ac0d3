#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <random>

#include "platform/base/ScanRecord.h"
#include "platform/base/SystemReason.h"

namespace fs = std::filesystem;

namespace pile {
namespace {

bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

void SyncFolder(const fs::path& folder) {
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The most bytes a name in the folder may have.
std::size_t NameMax(const fs::path& folder) {
  const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<std::size_t>(max) : 255;
}

constexpr std::string_view kMark = ".~pile.", kEnd = ".tmp";
constexpr std::size_t kHostRoom = 32, kHexDigits = 16, kPidDigits = 10;
// What follows the target's name in a temporary name, at its longest.
constexpr std::size_t kTemporaryTail =
    kMark.size() + kHostRoom + 1 + kHexDigits + 1 + kPidDigits + 1 + kHexDigits + kEnd.size();

std::string Hex(std::uint64_t v) {
  char text[kHexDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

bool IsHex(std::string_view s) {
  if (s.size() != kHexDigits) return false;
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// The host's name as a file name takes it: no separator, no mark, not too long.
std::string HostLabel() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  std::string label(name, ::strnlen(name, kHostRoom));
  for (char& c : label)
    if (!HostCharacter(c)) c = '_';
  return label.empty() ? "_" : label;
}

std::string FirstLine(const char* path) {
  std::string text;
  if (!ReadFileBytes(path, text)) return {};
  return text.substr(0, text.find('\n'));
}

// The process space this process's pid belongs to: this boot of the
// kernel (a random id each boot) and the PID namespace. A pid names the
// same process only within one space. 0 when it cannot be told. Read each
// time: a forked child may live in another namespace than its parent.
std::uint64_t OwnSpace() {
  const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
  char link[64] = {};
  const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
  if (boot.empty() || n <= 0) return 0;
  std::uint64_t sum = 14695981039346656037ull;  // FNV-1a
  for (const std::string& part : {boot, std::string("|"), std::string(link, static_cast<std::size_t>(n))})
    for (const char c : part) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return sum == 0 ? 1 : sum;
}

std::uint64_t RandomBits() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// Whether the writer of a temporary file is certainly gone.
bool WriterGone(const TemporaryName& name, const struct stat& st, std::uint64_t ownSpace) {
  if (name.space != 0 && name.space == ownSpace)
    return name.pid != ::getpid() && !ProcessRuns(static_cast<pid_t>(name.pid));
  return ::time(nullptr) - st.st_mtim.tv_sec > kLongestSaveSeconds;
}

// The file a save of `target` replaces: the target itself, or the file a
// link there names (links of links followed).
bool PlaceOf(const fs::path& target, fs::path& place, std::string* error) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    place = target;
    return true;
  }
  char* named = ::realpath(target.c_str(), nullptr);
  if (!named) return Fail(error, target.string() + ": " + SystemReason(errno));
  place = named;
  std::free(named);
  return true;
}

}  // namespace

std::string NameThatFits(const fs::path& folder, std::string_view name, std::size_t room) {
  const std::size_t max = NameMax(folder);
  if (name.size() + room <= max) return std::string(name);
  std::size_t keep = max > room ? max - room : 0;
  // Not inside a character: the first byte cut off starts one.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return std::string(name.substr(0, keep));
}

std::string TemporaryNameFor(const fs::path& target) {
  return NameThatFits(target.parent_path(), target.filename().string(), kTemporaryTail) + std::string(kMark) +
         HostLabel() + "." + Hex(OwnSpace()) + "." + std::to_string(::getpid()) + "." + Hex(RandomBits()) +
         std::string(kEnd);
}

std::optional<TemporaryName> ReadTemporaryName(std::string_view name) {
  // Read from its end: the host's name may hold points, the target too.
  const auto lastField = [&name]() -> std::string_view {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view field = name.substr(dot + 1);
    name = name.substr(0, dot);
    return field;
  };
  if (name.size() <= kEnd.size() || name.substr(name.size() - kEnd.size()) != kEnd) return std::nullopt;
  name.remove_suffix(kEnd.size());
  const std::string_view random = lastField(), pidText = lastField(), spaceText = lastField();
  if (!IsHex(random) || !IsHex(spaceText)) return std::nullopt;
  TemporaryName parts;
  // Digits only, the first not 0: a process's pid is positive (kill() of a
  // negative one would ask after a process group).
  if (pidText.empty() || pidText.size() > kPidDigits || pidText[0] < '1' || pidText[0] > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), parts.pid);
  if (ec != std::errc() || end != pidText.data() + pidText.size() || parts.pid > INT32_MAX) return std::nullopt;
  std::from_chars(spaceText.data(), spaceText.data() + spaceText.size(), parts.space, 16);
  // The last mark is the one: the host's name holds no "~".
  const std::size_t mark = name.rfind(kMark);
  if (mark == 0 || mark == std::string_view::npos) return std::nullopt;
  const std::string_view host = name.substr(mark + kMark.size());
  if (host.empty() || host.size() > kHostRoom) return std::nullopt;
  for (const char c : host)
    if (!HostCharacter(c)) return std::nullopt;
  parts.target = std::string(name.substr(0, mark));
  parts.host = std::string(host);
  return parts;
}

void ClearStaleTemporaryFiles(const fs::path& folder) {
  const fs::path where = folder.empty() ? fs::path(".") : folder;
  std::error_code ec;
  // The process's record, not this library's copy of pile_base.
  if (!PILE_FirstScanOfFolder(fs::absolute(where, ec).lexically_normal().c_str())) return;
  const std::uint64_t space = OwnSpace();
  for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<TemporaryName> name = ReadTemporaryName(it->path().filename().native());
    if (!name) continue;
    // Only our own files: another user's are none of our business.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (WriterGone(*name, st, space)) ::unlink(it->path().c_str());
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string WriteProtection(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return SystemReason(EACCES);
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS))
    return SystemReason(errno);
  return {};
}

void SyncFolderOf(const fs::path& file) { SyncFolder(file.parent_path()); }

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modifiedSeconds = st.st_mtim.tv_sec;
  id.modifiedNanoseconds = st.st_mtim.tv_nsec;
  return id;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : temporary_(std::move(other.temporary_)), place_(std::move(other.place_)), written_(other.written_) {
  other.temporary_.clear();
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    Discard();
    temporary_ = std::move(other.temporary_);
    place_ = std::move(other.place_);
    written_ = other.written_;
    other.temporary_.clear();
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  if (temporary_.empty()) return;
  const int saved = errno;
  ::unlink(temporary_.c_str());
  errno = saved;
  temporary_.clear();
}

bool ReplacementFile::Write(const fs::path& target, std::string_view bytes, Durability durability,
                            Protected protection, std::string* error) {
  Discard();
  fs::path place;
  if (!PlaceOf(target, place, error)) return false;
  struct stat old {};
  const bool exists = ::stat(place.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return Fail(error,
                place.string() + ": " + (S_ISDIR(old.st_mode) ? SystemReason(EISDIR) : "keine gewöhnliche Datei"));
  }
  if (exists && protection == Protected::Keep) {
    if (const std::string why = WriteProtection(place); !why.empty()) {
      errno = EACCES;
      return Fail(error, place.string() + ": " + why);
    }
  }
  // A process killed while saving leaves its temporary file; the first
  // save in the folder clears away those whose writer is gone.
  ClearStaleTemporaryFiles(place.parent_path());
  const fs::path temp = place.parent_path() / TemporaryNameFor(place);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // The waiting file is ours, not the engineer's: the message names the
  // file to be saved and the folder that takes no new file.
  if (fd < 0) {
    const int saved = errno;
    std::error_code ec;
    const fs::path absolute = fs::absolute(place, ec);
    errno = saved;
    return Fail(error, place.string() + ": im Ordner " + (ec ? place : absolute).parent_path().string() +
                           " kann keine Datei angelegt werden: " + SystemReason(saved));
  }
  // A replaced file keeps its permissions.
  if (exists) ::fchmod(fd, old.st_mode & 07777);

  bool ok = WriteAll(fd, bytes);
  int savedErrno = errno;
  if (ok && durability == Durability::Fsync && ::fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  // Taken before the rename: afterwards the place may already hold
  // another program's file.
  const std::optional<FileIdentity> written = ok ? IdentityOf(fd) : std::nullopt;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = savedErrno;
    return Fail(error, place.string() + ": " + SystemReason(savedErrno));
  }
  temporary_ = temp;
  place_ = place;
  written_ = written.value_or(FileIdentity{});
  return true;
}

bool ReplacementFile::Commit(std::string* error) {
  if (temporary_.empty()) return Fail(error, place_.string() + ": nichts geschrieben");
  if (::rename(temporary_.c_str(), place_.c_str()) != 0) {
    const int saved = errno;
    Discard();
    errno = saved;
    return Fail(error, place_.string() + ": " + SystemReason(saved));
  }
  temporary_.clear();
  return true;
}

bool WriteFileAtomic(const fs::path& target, std::string_view bytes, Durability durability, std::string* error,
                     Protected protection) {
  ReplacementFile file;
  if (!file.Write(target, bytes, durability, protection, error) || !file.Commit(error)) return false;
  if (durability == Durability::Fsync) SyncFolderOf(file.Place());
  return true;
}

int OpenRegularFileForReading(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadFileBytes(const fs::path& path, std::string& out) {
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return false;
  std::string data;
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(data);
  return true;
}

FolderLock::FolderLock(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace pile

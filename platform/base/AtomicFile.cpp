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
#include <random>
#include <unistd.h>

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

// The pid in a temporary name "<target>.tmp<pid>.<n>", or 0 when `name`
// is no such name of this target.
pid_t TemporaryNamePid(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) return 0;
  long long pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dot, pid);
  if (ec != std::errc() || end != name.data() + dot || pid <= 0 || pid > INT32_MAX) return 0;
  for (char c : name.substr(dot + 1))
    if (c < '0' || c > '9') return 0;
  return static_cast<pid_t>(pid);
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The most bytes a name in the folder may have.
std::size_t NameMax(const fs::path& folder) {
  const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// A pid and a random number, as the temporary names end: at most 10 digits
// each and the point between them.
constexpr std::size_t kTemporaryTail = 21;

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

std::string TemporaryNamePrefix(const fs::path& target) {
  return NameThatFits(target.parent_path(), target.filename().string(), 4 + kTemporaryTail) + ".tmp";
}

std::string TargetOfTemporaryName(std::string_view name) {
  const std::size_t at = name.rfind(".tmp");
  if (at == 0 || at == std::string_view::npos || TemporaryNamePid(name.substr(at), ".tmp") == 0) return {};
  return std::string(name.substr(0, at));
}

void RemoveStaleTemporaryFiles(const fs::path& target) {
  const std::string prefix = TemporaryNamePrefix(target);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t pid = TemporaryNamePid(it->path().filename().native(), prefix);
    if (pid == 0 || pid == ::getpid() || ProcessRuns(pid)) continue;
    // Only our own files: another user's process is none of our business,
    // even when its pid looks dead from here.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlink(it->path().c_str());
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
  // A process killed while saving leaves its temporary file; the next save
  // of the same file clears them away.
  RemoveStaleTemporaryFiles(place);
  std::random_device rd;
  const fs::path temp = place.parent_path() /
                        (TemporaryNamePrefix(place) + std::to_string(::getpid()) + "." + std::to_string(rd()));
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

// File and folder services over std::filesystem and POSIX.
#include "foundation/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"

namespace fs = std::filesystem;

namespace {

// Path texts stay in the caller's form while they are split and joined, and are converted here
// just before they go to the system. A path used without this step could reach the system with its
// backslashes still in it.
fs::path Native(const std::string& path) { return pile::FromStoredPath(path); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& path) {
  size_t pos = path.find_last_of("/\\");
  return pos;
}

// The attribute byte of a native path (following links); nothing when the
// path has no status.
std::optional<unsigned char> AttributesOf(const fs::path& p) {
  // The error code form keeps a missing or unreadable path from throwing. The status follows
  // links, so a link to a folder reports as a folder; code that must not follow one asks
  // IsFolderLink as well.
  std::error_code ec;
  fs::file_status st = fs::status(p, ec);
  if (ec || !fs::exists(st)) return std::nullopt;
  if (fs::is_directory(st)) return static_cast<unsigned char>(CFileSystem::attrDirectory);
  unsigned char a = CFileSystem::attrArchive;
  // Only the owner's write bit decides: mode 0444 gives archive plus read-only, mode 0644 gives
  // archive alone. Folders have returned earlier and carry the directory attribute by itself.
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) a |= CFileSystem::attrReadOnly;
  return a;
}

// One shared bit is enough. A mask of 0 accepts every entry, and an entry without attributes
// passes every mask.
bool Takes(unsigned mask, unsigned attributes) { return attributes == 0 || mask == 0 || (mask & attributes) != 0; }

// Looks at the link itself, not at its target. The recursive walks depend on this: a link to a
// parent folder would otherwise lead them round in a circle.
bool IsFolderLink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(Native(path), ec);
}

int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // tolower is undefined for negative values, so bytes above 127 must go through unsigned char
    // first.
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  // The common part is equal here, so the shorter text sorts first: "AB" against "abc" gives -1.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Position of the extension's "." in the file-name part, or npos.
size_t ExtensionDot(const std::string& path) {
  const size_t sep = LastSeparator(path);
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = path.find_last_of('.');
  // A dot in a folder name does not count. In "a.b/c" the name starts at 4 and the last dot is at
  // 1, so there is no extension.
  if (dot == std::string::npos || dot < nameStart) return std::string::npos;
  return dot;
}

}  // namespace

// ---- The running search ----------------------------------------------------

struct CFileSystem::Search {
  // Points at the next entry to examine, not at the one last returned; the end iterator means the
  // search is used up.
  fs::directory_iterator it;
  std::string namePattern;
};

CFileSystem::CFileSystem() = default;

// Defined here because Search is a complete type only in this file, and destroying the search held
// in m_hFind needs the complete type.
CFileSystem::~CFileSystem() = default;

void CFileSystem::CloseSearch() { m_hFind.reset(); }

// The single step under all searches. A non-empty pattern drops the running search and starts a
// new one; an empty pattern continues the running one. Each object has just one search, so
// starting another, even through a listing method, ends the one in progress.
bool CFileSystem::Step(const std::string& pattern, FindData& found) {
  if (!pattern.empty()) {
    CloseSearch();
    const std::string folderText = GetPath(pattern, true);
    const std::string namePattern = pattern.substr(folderText.size());
    if (namePattern.empty()) return false;
    const fs::path folder = folderText.empty() ? fs::path(".") : Native(folderText);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    m_hFind = std::make_unique<Search>(Search{std::move(it), namePattern});
  }
  if (!m_hFind) return false;
  std::error_code ec;
  for (auto& it = m_hFind->it; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!pile::MatchWildcard(m_hFind->namePattern, name)) continue;
    found.name = name;
    // A link whose target is gone has no status. It is still reported, as a file with the archive
    // attribute.
    found.attributes = AttributesOf(it->path()).value_or(attrArchive);
    // Moving on before returning lets the next call start at a fresh entry. If that move fails,
    // the current entry is still delivered and the search ends with the next call.
    it.increment(ec);
    if (ec) m_hFind->it = fs::directory_iterator();
    return true;
  }
  m_hFind->it = fs::directory_iterator();
  return false;
}

// Returns the next entry that the mask accepts, stepping over the others. Pass the pattern once,
// then "" for each further entry; passing the pattern again would start from the beginning.
std::optional<std::string> CFileSystem::FindNextEntry(const std::string& pattern, unsigned mask) {
  std::string p = pattern;
  while (Step(p, m_findData)) {
    if (Takes(mask, m_findData.attributes)) return m_findData.name;
    // From the second round on, the step must continue the search. With the pattern still set, a
    // rejected first entry would be found again and again.
    p.clear();
  }
  return std::nullopt;
}

// Takes exactly one step and does not skip. An entry the mask rejects gives true with an empty
// name, so callers must test the name and go on; only false means the end.
bool CFileSystem::FindEntry(std::string& name, const std::string& pattern, unsigned mask) {
  name.clear();
  if (!Step(pattern, m_findData)) return false;
  if (Takes(mask, m_findData.attributes)) name = m_findData.name;
  return true;
}

// ---- Status ----------------------------------------------------------------

bool CFileSystem::FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(Native(path), ec);
}

bool CFileSystem::PathExists(const std::string& path) { return FileExists(path); }

// Fills status only after both queries have succeeded, so a failed call leaves the caller's record
// as it was. The single-value getters below build on this and likewise write their output on
// success only.
bool CFileSystem::GetFileStatus(const std::string& path, CFileStatus& status) {
  if (path.empty()) return false;
  const fs::path p = Native(path);
  struct statx sx{};
  if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  const std::optional<unsigned char> attributes = AttributesOf(p);
  if (!attributes) return false;
  status.m_mtime = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
  status.m_atime = static_cast<std::time_t>(sx.stx_atime.tv_sec);
  // Not every file system records a creation time. The mask tells whether it was delivered;
  // otherwise the time of the last status change stands in.
  status.m_ctime = static_cast<std::time_t>((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);
  status.m_size = static_cast<std::int64_t>(sx.stx_size);
  status.m_attribute = *attributes;
  std::error_code ec;
  status.m_szFullName = fs::absolute(p, ec).lexically_normal().string();
  return true;
}

bool CFileSystem::GetFileModTime(const std::string& path, std::time_t& time) {
  CFileStatus st;
  if (!GetFileStatus(path, st)) return false;
  time = st.m_mtime;
  return true;
}

bool CFileSystem::GetFileCreationTime(const std::string& path, std::time_t& time) {
  CFileStatus st;
  if (!GetFileStatus(path, st)) return false;
  time = st.m_ctime;
  return true;
}

bool CFileSystem::GetFileAccessTime(const std::string& path, std::time_t& time) {
  CFileStatus st;
  if (!GetFileStatus(path, st)) return false;
  time = st.m_atime;
  return true;
}

bool CFileSystem::GetFileLength(const std::string& path, std::int64_t& size) {
  CFileStatus st;
  if (!GetFileStatus(path, st)) return false;
  size = st.m_size;
  return true;
}

bool CFileSystem::GetFileAttribute(const std::string& path, unsigned char& attribute) {
  CFileStatus st;
  if (!GetFileStatus(path, st)) return false;
  attribute = st.m_attribute;
  return true;
}

bool CFileSystem::SetFileModTime(const std::string& path, std::time_t time) {
  CFileStatus st;
  if (!GetFileStatus(path, st)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time untouched. The new modification time falls on a whole
  // second.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time;
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, Native(path).c_str(), times, 0) == 0;
}

// ---- Listings --------------------------------------------------------------

std::vector<std::string> CFileSystem::ListFiles(const std::string& pattern, unsigned mask) {
  std::vector<std::string> list;
  if (pattern.empty()) return list;  // "" would continue a running search
  const std::string folder = GetPath(pattern, true);
  for (auto name = FindNextEntry(pattern, mask); name; name = FindNextEntry("", mask)) {
    if (*name == "." || *name == "..") continue;
    list.push_back(folder + *name);
  }
  CloseSearch();
  return list;
}

// Lists the files of the folder itself first, then those of each subfolder, depth first.
// ListDirectories has finished its search before the recursion starts, which is why the single
// search slot is enough.
std::vector<std::string> CFileSystem::ListFilesRecursive(const std::string& pattern, unsigned mask,
                                                         bool recursive) {
  std::vector<std::string> list = ListFiles(pattern, mask);
  if (!recursive) return list;
  const std::string folder = GetPath(pattern, true);
  const std::string namePattern = pattern.substr(folder.size());
  for (const std::string& sub : ListDirectories(folder, true)) {
    if (IsFolderLink(sub)) continue;
    std::vector<std::string> inner = ListFilesRecursive(CombinePath(sub, namePattern), mask, true);
    list.insert(list.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
  }
  return list;
}

std::vector<std::string> CFileSystem::ListDirectories(const std::string& folder, bool fullPath) {
  std::vector<std::string> list;
  for (auto name = FindNextEntry(CombinePath(folder, "*.*"), attrDirectory); name;
       name = FindNextEntry("", attrDirectory)) {
    if (*name == "." || *name == "..") continue;
    const std::string joined = CombinePath(folder, *name);
    // Links to folders pass this test, because the attributes follow links. Callers that descend
    // must filter them with IsFolderLink.
    const std::optional<unsigned char> a = AttributesOf(Native(joined));
    if (a && (*a & attrDirectory)) list.push_back(fullPath ? joined : *name);
  }
  CloseSearch();
  return list;
}

bool CFileSystem::DirectoryExists(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(Native(folder), ec);
}

// ---- Path texts --------------------------------------------------------------

std::string CFileSystem::CombinePath(const std::string& folder, const std::string& name) {
  // An empty folder means the current one. Adding a separator here would turn a relative name into
  // a path from the root.
  if (folder.empty()) return name;
  if (IsSeparator(folder.back())) return folder + name;
  // Follows the style the folder already uses: "C:\a" and "b" give "C:\a\b", "/tmp" and "b" give
  // "/tmp/b". A folder without any separator gets "/".
  const char sep = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + sep + name;
}

// Keeps the trailing separator, so folder plus file name restores the path. Without the drive,
// "C:\a\b.txt" gives "\a\". A path without a separator gives an empty text.
std::string CFileSystem::GetPath(const std::string& path, bool withDrive) {
  const size_t sep = LastSeparator(path);
  std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
  if (!withDrive && folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':')
    folder.erase(0, 2);
  return folder;
}

std::string CFileSystem::GetFileName(const std::string& path) {
  const size_t sep = LastSeparator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string CFileSystem::GetFileBaseName(const std::string& path) {
  const std::string name = GetFileName(path);
  // Only the last extension goes: "a.tar.gz" gives "a.tar".
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Tries the most specific form first: "C:\a" gives "C:\", "C:a" gives "C:", "/tmp" gives "/", and
// a relative path gives an empty text.
std::string CFileSystem::GetDrive(const std::string& path) {
  size_t pos = path.find(":\\");
  if (pos == std::string::npos) pos = path.find(":/");
  if (pos != std::string::npos) return path.substr(0, pos + 2);
  pos = path.find(':');
  if (pos != std::string::npos) return path.substr(0, pos + 1);
  if (!path.empty() && IsSeparator(path[0])) return "/";
  return {};
}

std::string CFileSystem::GetFullPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(Native(path), ec);
  // The normalising works on the text alone, so "/a/../b" becomes "/b" without links being
  // resolved, and the path need not exist.
  return ec ? std::string() : p.lexically_normal().string();
}

// ---- Current folder and drive ------------------------------------------------

std::string CFileSystem::GetFullDirectory(const std::string& folder) {
  std::error_code ec;
  if (folder.empty()) {
    fs::path cur = fs::current_path(ec);
    return ec ? std::string() : cur.string();
  }
  fs::current_path(Native(folder), ec);
  if (ec) return {};
  fs::path full = fs::current_path(ec);
  std::error_code ignored;
  fs::current_path("/", ignored);
  return ec ? std::string() : full.string();
}

std::string CFileSystem::GetCurrentDriveRoot() { return "/"; }

bool CFileSystem::ChangeDirectory(const std::string& path) {
  std::string p = path;
  // Drops one trailing separator; the length test keeps a lone "/" intact.
  if (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
  return SetDirectory(p);
}

bool CFileSystem::SetDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // The current folder belongs to the whole process, so this changes the meaning of relative paths
  // in every thread.
  fs::current_path(Native(path), ec);
  return !ec;
}

// Tests only that the letter lies between A and Z, in either case. The current folder is not
// changed.
bool CFileSystem::ChangeDrive(char letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return c >= 'A' && c <= 'Z';
}

// ---- Folders -----------------------------------------------------------------

std::int64_t CFileSystem::GetDirectorySize(const std::string& folder, const std::string& pattern, bool recursive) {
  std::int64_t total = 0;
  for (const std::string& file : ListFiles(CombinePath(folder, pattern), maskFiles)) {
    std::int64_t size = 0;
    if (GetFileLength(file, size)) total += size;
  }
  if (recursive) {
    for (const std::string& sub : ListDirectories(folder, true))
      if (!IsFolderLink(sub)) total += GetDirectorySize(sub, pattern, true);
  }
  return total;
}

// Makes one level only: it fails when the parent is missing or the name is already taken. The
// process's umask reduces the mode.
bool CFileSystem::MakeDirectory(const std::string& path) {
  return !path.empty() && ::mkdir(Native(path).c_str(), 0777) == 0;
}

bool CFileSystem::MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  const fs::path p = Native(path);
  std::error_code ec;
  fs::create_directories(p, ec);
  // The final state decides, because create_directories also returns false when the folder was
  // already there.
  return fs::is_directory(p, ec);
}

bool CFileSystem::IsDirectoryReadOnly(const std::string& folder) {
  // A probe of a name no file has yet: a file of the user's of any name is
  // neither emptied nor removed, nor is one reached through a link.
  std::string probe = Native(CombinePath(folder, "xxxxtest.XXXXXX")).string();
  // mkostemp writes the name it chose into probe, which the removal below needs. A missing folder
  // fails here as well and so counts as read-only.
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  // A folder where the probe could be created but not removed counts as read-only too.
  return ::unlink(probe.c_str()) != 0;
}

// ---- Copying, deleting, renaming, comparing ----------------------------------

bool CFileSystem::CopyFile(const pile::SourcePath& source, const pile::TargetPath& target) {
  CFileStatus st;
  if (!GetFileStatus(source.path, st)) return false;
  std::error_code ec;
  fs::copy_file(Native(source.path), Native(target.path), fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// The target folder must exist already. With continueOnError the remaining files are still copied
// after a failure, but the result stays false.
bool CFileSystem::CopyFiles(const std::string& pattern, const std::string& targetFolder, bool continueOnError,
                            unsigned mask) {
  bool all = true;
  for (const std::string& file : ListFiles(pattern, mask)) {
    if (!CopyFile(pile::SourcePath(file), pile::TargetPath(CombinePath(targetFolder, GetFileName(file))))) {
      all = false;
      if (!continueOnError) break;
    }
  }
  return all;
}

// The target comes first here, the reverse of CopyFile. The top target folder is not created and
// has to exist beforehand; only the folders below it are made.
bool CFileSystem::CopyDirectory(const pile::TargetPath& target, const pile::SourcePath& source) {
  const bool result = CopyFiles(CombinePath(source.path, "*.*"), target.path, true, maskFiles);
  for (const std::string& sub : ListDirectories(source.path, false)) {
    const std::string from = CombinePath(source.path, sub);
    if (IsFolderLink(from)) continue;
    const std::string to = CombinePath(target.path, sub);
    // An existing folder makes this call fail, which is harmless: the files are then merged into
    // it.
    MakeDirectory(to);
    CopyDirectory(pile::TargetPath(to), pile::SourcePath(from));
  }
  return result;
}

bool CFileSystem::DeleteFile(const std::string& path) {
  return !path.empty() && ::unlink(Native(path).c_str()) == 0;
}

bool CFileSystem::DeleteFiles(const std::string& pattern, unsigned mask) {
  bool all = true;
  // A failure does not stop the loop, so as many files as possible go. A pattern without matches
  // gives true.
  for (const std::string& file : ListFiles(pattern, mask))
    if (!DeleteFile(file)) all = false;
  return all;
}

// The results of the inner deletions need no check: rmdir removes only an empty folder, so
// anything left behind makes the last step fail.
bool CFileSystem::DeleteDirectory(const std::string& folder, bool recursive) {
  if (folder.empty()) return false;
  if (recursive) {
    for (const std::string& sub : ListDirectories(folder, true)) {
      if (IsFolderLink(sub)) {
        DeleteFile(sub);  // the link, never what it points to
      } else {
        DeleteDirectory(sub, true);
      }
    }
    DeleteFiles(CombinePath(folder, "*.*"), maskFiles);
  }
  return ::rmdir(Native(folder).c_str()) == 0;
}

bool CFileSystem::RenameFile(const std::string& oldPath, const std::string& newPath) {
  if (oldPath == newPath) return true;
  // rename would silently replace an existing target file, so an occupied new name is refused
  // first. Equal names have already returned true, without a look at the disk.
  if (!PathExists(oldPath) || PathExists(newPath)) return false;
  return ::rename(Native(oldPath).c_str(), Native(newPath).c_str()) == 0;
}

bool CFileSystem::RenameFileStatus(const std::string& oldPath, const std::string& newPath) {
  if (oldPath == newPath) return true;
  CFileStatus st;
  if (!GetFileStatus(oldPath, st) || GetFileStatus(newPath, st)) return false;
  return ::rename(Native(oldPath).c_str(), Native(newPath).c_str()) == 0;
}

// Reads both files in step, one buffer at a time. With a buffer of 10240, two files of 25000 bytes
// take reads of 10240, 10240 and 4520, and the short read ends the loop. Two empty files are
// equal.
bool CFileSystem::CompareFileContents(const std::string& pathA, const std::string& pathB, int bufferSize) {
  if (bufferSize <= 0) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> a(std::fopen(Native(pathA).c_str(), "rb"), &std::fclose);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> b(std::fopen(Native(pathB).c_str(), "rb"), &std::fclose);
  if (!a || !b) return false;
  struct stat sa{}, sb{};
  if (::fstat(::fileno(a.get()), &sa) != 0 || ::fstat(::fileno(b.get()), &sb) != 0) return false;
  // Different sizes settle the answer without reading. Folders and devices are refused, since
  // opening a folder for reading can succeed on Linux.
  if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  std::vector<char> bufA, bufB;
  try {
    bufA.resize(static_cast<size_t>(bufferSize));
    bufB.resize(static_cast<size_t>(bufferSize));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (;;) {
    const size_t na = std::fread(bufA.data(), 1, bufA.size(), a.get());
    const size_t nb = std::fread(bufB.data(), 1, bufB.size(), b.get());
    if (na != nb || std::memcmp(bufA.data(), bufB.data(), na) != 0) return false;
    // A short read means either the end or an error, and only ferror tells them apart; without it
    // two failed reads could pass as equal files.
    if (na < bufA.size()) return !std::ferror(a.get()) && !std::ferror(b.get());
  }
}

bool CFileSystem::CompareFileSets(const std::string& patternA, const std::string& patternB, bool recursive,
                                  bool compareContents, unsigned mask) {
  // Equal patterns name the same set, so nothing is read and even a missing folder gives true
  // here.
  if (patternA == patternB) return true;
  const std::string folderA = GetPath(patternA, true);
  const std::string folderB = GetPath(patternB, true);
  // Without this test two missing folders would both give empty lists and count as equal.
  for (const std::string* folder : {&folderA, &folderB})
    if (!folder->empty() && !DirectoryExists(*folder)) return false;
  // Names relative to their folder (every entry starts with the folder text),
  // with one separator, whichever each side's folder used.
  auto relative = [&](const std::string& pattern, const std::string& folder) {
    std::vector<std::string> names = ListFilesRecursive(pattern, mask, recursive);
    for (std::string& n : names) {
      n.erase(0, folder.size());
      std::replace(n.begin(), n.end(), '\\', '/');
    }
    // Folders deliver their entries in no fixed order. Sorting both sides by the same rule lets
    // the loop below compare them index by index.
    SortStringList(names, true);
    return names;
  };
  const std::vector<std::string> a = relative(patternA, folderA);
  const std::vector<std::string> b = relative(patternB, folderB);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
    // The names are relative by now, so each side gets its own folder text back before the files
    // are opened.
    if (compareContents && !CompareFileContents(folderA + a[i], folderB + b[i], 10240)) return false;
  }
  return true;
}

// No file gives false, as does a failed close, which can reveal a late write error. The stream
// must not be used again after either result.
bool CFileSystem::CloseFile(std::FILE* file) { return file && std::fclose(file) == 0; }

// ---- Drives --------------------------------------------------------------------

bool CFileSystem::IsDriveRoot(const std::string& path) { return !path.empty() && Native(path) == fs::path("/"); }

std::vector<std::string> CFileSystem::GetDriveList() { return {"/"}; }

int CFileSystem::GetDriveKind(const std::string& root) { return IsDriveRoot(root) ? 3 : 1; }

std::int64_t CFileSystem::GetFreeSpace(const std::string& root) {
  struct statvfs vfs{};
  if (root.empty() || ::statvfs(Native(root).c_str(), &vfs) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, without the reserve for the superuser, in
  // units of f_frsize: 1000 blocks of 4096 give 4096000 bytes. A result of -1 marks a failure,
  // since 0 is a valid answer for a full disk.
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::int64_t CFileSystem::GetDiskSize(const std::string& root) {
  struct statvfs vfs{};
  if (root.empty() || ::statvfs(Native(root).c_str(), &vfs) != 0) return -1;
  return static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::string CFileSystem::GetVolumeName(const std::string& /*root*/) { return {}; }

// ---- Free functions ---------------------------------------------------------------

std::string GetFileExtension(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  if (dot == std::string::npos || dot + 1 == path.size()) return {};
  const size_t sep = LastSeparator(path);
  // A dot that opens the name marks a hidden file, not an extension: "/a/.profile" gives an empty
  // text, while "/a/B.TXT" gives "txt".
  if (dot == (sep == std::string::npos ? 0 : sep + 1)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// After each outer pass the smallest remaining entry stands at i. The work grows with the square
// of the length. Entries equal but for case may change their order: "b", "B", "a" sorted without
// case gives "a", "B", "b".
void SortStringList(std::vector<std::string>& list, bool bCaseSensitive) {
  if (list.size() < 2) return;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) {
      const int cmp = bCaseSensitive ? list[i].compare(list[j]) : CompareNoCase(list[i], list[j]);
      if (cmp > 0) std::swap(list[i], list[j]);
    }
  }
}

std::string ChangeExtension(const std::string& path, const std::string& extension) {
  std::string ext = extension;
  // The extension may come with or without its dot; the path's own dot is kept below, so "a.txt"
  // with "dxf" or ".dxf" gives "a.dxf".
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  const size_t dot = ExtensionDot(path);
  if (dot == std::string::npos) return path + ext;
  return path.substr(0, dot + 1) + ext;
}

namespace {

// Closes the descriptor when it goes.
struct Fd {
  // The value -1 means nothing is owned. Close sets it before closing, so the destructor cannot
  // close the same number a second time.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now; false when the close reports a failure (a late write error).
  bool Close() { return ::close(std::exchange(fd, -1)) == 0; }
};

}  // namespace

// Copies the content first and the status last, because writing changes the modification time and
// can clear special permission bits. A failure after the target is opened leaves it emptied or
// partly written.
bool CopyFileKeepStatus(const pile::TargetPath& target, const pile::SourcePath& source) {
  const fs::path from = Native(source.path);
  const fs::path to = Native(target.path);
  struct stat src{};
  if (source.path.empty() || target.path.empty() || ::stat(from.c_str(), &src) != 0 || !S_ISREG(src.st_mode))
    return false;
  // Truncating the target must never destroy the source.
  struct stat existing{};
  // The same device and inode mean the same file, even when the two paths differ through a link.
  if (::stat(to.c_str(), &existing) == 0 && existing.st_dev == src.st_dev && existing.st_ino == src.st_ino)
    return false;

  Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return false;
  Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (out.fd < 0) return false;

  std::vector<char> buffer;
  try {
    buffer.resize(65536);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (;;) {
    ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0) {
      // A signal interrupted the read before any data came; that is no error, so the read is
      // repeated.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    if (!pile::WriteAll(out.fd, std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
  }

  // The status: times and permission bits of the source, on a regular file only
  // (a device or pipe as target has no status of its own to take).
  struct stat now{}, dst{};
  // Queries the open descriptors, so the status belongs to the file that was actually read, even
  // if its name has since been given to another one.
  if (::fstat(in.fd, &now) != 0 || ::fstat(out.fd, &dst) != 0 || !S_ISREG(dst.st_mode)) return false;
  const struct timespec times[2] = {now.st_atim, now.st_mtim};
  if (::futimens(out.fd, times) != 0) return false;
  // The mask keeps the permission bits and drops the file type: 0100644 becomes 0644.
  if (::fchmod(out.fd, now.st_mode & 07777) != 0) return false;
  // Closes explicitly because the destructor would discard a write error that shows up only at
  // this point.
  return out.Close();
}

// The two directions are not mirror images: read-only removes all three write bits, while the way
// back restores only the owner's. Mode 0664 becomes 0444 and then 0644.
bool SetReadOnly(const std::string& path, bool bReadOnly) {
  const fs::path p = Native(path);
  std::error_code ec;
  fs::file_status st = fs::status(p, ec);
  if (path.empty() || ec || !fs::exists(st)) return false;
  if (bReadOnly) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
  } else {
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  return !ec;
}

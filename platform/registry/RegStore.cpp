/*
 * Offers registry calls on handles, backed by one text file per root. One mutex guards the cached
 * hives and the table of open handles. For a call that works on a key, Resolve turns the handle
 * into a root and a path, lets Refresh bring the cached tree up to date with the disk and walks
 * down to the key. Calls that change something also take a folder lock before Resolve, alter the
 * tree in memory and pass it to Store, which rewrites the whole file. Pointers into a tree must
 * not outlive the mutex.
 */
#include "platform/registry/RegStore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/RegText.h"

namespace fs = std::filesystem;

namespace pile::reg {
namespace {

struct RootFile {
  HKEY root;
  const char* fileStem;
};

// HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA hold no keys of their own.
constexpr RootFile kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"}, {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

constexpr std::uint32_t kFirstPredefined = 0x80000000u;

// Null for a root without a file. Such a root still passes IsPredefined, and it is Refresh that
// turns it down with kErrorInvalidHandle.
const RootFile* FindRoot(HKEY root) {
  for (const RootFile& r : kRoots)
    if (r.root == root) return &r;
  return nullptr;
}

// Splits the number space in two: roots lie from 0x80000000 up, while NewHandle gives out numbers
// below that.
bool IsPredefined(HKEY key) { return static_cast<std::uint32_t>(key) >= kFirstPredefined; }

// What identifies one version of a hive file on disk.
struct FileStamp {
  // Stays false for a file that is not there, so that absence can be cached and compared like any
  // other state.
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  // Moves on even when a program sets the modification time back, so such a change is still
  // noticed.
  std::int64_t ctimeNs = 0;

  bool operator==(const FileStamp&) const = default;
};

std::int64_t Nanos(const timespec& ts) { return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec; }

FileStamp StampOf(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size, Nanos(st.st_mtim), Nanos(st.st_ctim)};
}

// The cache of one root. Between calls, tree is what bytes parse to and stamp tells which file
// they came from; with cached false, none of it is used and the next Refresh loads afresh.
struct Hive {
  fs::path path;  // the file the cache describes
  bool cached = false;
  FileStamp stamp;
  std::string bytes;  // as last read or written
  HiveKey tree;
  std::string problem;  // not empty: the file is damaged and refused
};

// Holds a path instead of a pointer because a reload replaces the whole tree. The path is looked
// up on each use, so a key deleted and created again under the same path answers to the old
// handle.
struct Handle {
  HKEY root{};
  std::vector<std::string> path;
  std::uint32_t access = 0;
};

struct State {
  std::mutex mutex;
  // A map keeps its entries in place when others are added, so a Hive pointer from Refresh stays
  // valid.
  std::map<std::uint32_t, Hive> hives;
  std::unordered_map<std::uint32_t, Handle> handles;
  std::uint32_t nextHandle = 1;
};

State& TheState() {
  static State state;
  return state;
}

// Splits a key path at its backslashes; one trailing backslash is allowed.
long SplitSubKey(std::string_view subKey, std::vector<std::string>& parts) {
  parts.clear();
  // "a\b\" gives a and b, and a lone "\" means the key itself. "\a" and "a\\" still leave an empty
  // name and fail below.
  if (!subKey.empty() && subKey.back() == '\\') subKey.remove_suffix(1);
  if (subKey.empty()) return kSuccess;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = subKey.find('\\', start);
    const std::string_view part = subKey.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return kErrorBadPathname;
    parts.emplace_back(part);
    if (end == std::string_view::npos) return kSuccess;
    start = end + 1;
  }
}

// An empty path gives the root itself; null means that some name on the way does not exist.
HiveKey* Walk(HiveKey& root, const std::vector<std::string>& path) {
  HiveKey* key = &root;
  for (const std::string& part : path) {
    key = key->FindSubKey(part);
    if (!key) return nullptr;
  }
  return key;
}

// A file changed within this window may have changed again without a new
// time stamp (coarse file system clocks), so its bytes are compared.
bool RecentlyChanged(const FileStamp& s) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  // The window is two seconds in nanoseconds. A stamp in the future counts as recent too, so the
  // bytes are compared after the clock was set back.
  return s.mtimeNs > nowNs - 2'000'000'000 || s.ctimeNs > nowNs - 2'000'000'000;
}

// Changes bytes only after a complete read. On false, missing tells an absent file from a real
// read error, which Refresh treats differently.
bool ReadWhole(const fs::path& path, std::string& bytes, FileStamp& stamp, bool& missing) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = (errno == ENOENT || errno == ENOTDIR);
    return false;
  }
  struct stat st {};
  // Asked of the open descriptor, so the stamp belongs to the file being read even if the path
  // meanwhile leads to another. Taking it before the read means that a write during the read can
  // still show up as a newer stamp later.
  bool ok = ::fstat(fd, &st) == 0;
  std::string data;
  if (ok) {
    stamp = StampOf(st);
    char buffer[65536];
    while (true) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (ok) bytes = std::move(data);
  return ok;
}

// Damaged text is cached as well, with an empty tree and the reason, so it is not parsed again on
// each call. That empty tree does not overwrite the file, because Refresh reports kErrorBadDb
// before a caller can reach Store.
void Adopt(Hive& h, const fs::path& path, std::string bytes, const FileStamp& stamp) {
  HiveKey tree;
  std::string error;
  if (ParseHive(bytes, tree, error)) {
    h.tree = std::move(tree);
    h.problem.clear();
  } else {
    h.tree = HiveKey();
    h.problem = path.string() + ": " + error;
  }
  h.path = path;
  h.bytes = std::move(bytes);
  h.stamp = stamp;
  h.cached = true;
}

// Brings the cached tree up to date with the file on disk.
long Refresh(HKEY root, Hive*& out) {
  const RootFile* file = FindRoot(root);
  if (!file) return kErrorInvalidHandle;
  Hive& h = TheState().hives[static_cast<std::uint32_t>(root)];
  out = &h;
  const fs::path path = env::RegistryDir() / (std::string(file->fileStem) + ".txt");
  // The folder is asked for on each call, so a cache filled from another folder counts as stale.
  const bool samePath = h.cached && h.path == path;

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return kErrorIoFailed;
    // A missing file is an empty hive and no error. If the cache already says so, the tree is left
    // as it is.
    if (!(samePath && !h.stamp.exists)) Adopt(h, path, std::string(), FileStamp{});
    return h.problem.empty() ? kSuccess : kErrorBadDb;
  }
  // The cheap way out: an unchanged stamp that is old enough proves the cache current without
  // opening the file.
  if (samePath && StampOf(st) == h.stamp && !RecentlyChanged(h.stamp))
    return h.problem.empty() ? kSuccess : kErrorBadDb;

  std::string bytes;
  FileStamp stamp;
  bool missing = false;
  if (!ReadWhole(path, bytes, stamp, missing)) {
    if (!missing) return kErrorIoFailed;
    // The file vanished between stat and open, which is handled like a missing one above.
    Adopt(h, path, std::string(), FileStamp{});
  } else if (samePath && bytes == h.bytes) {
    // Equal bytes mean the tree still fits, so only the stamp moves on and parsing is saved.
    h.stamp = stamp;
  } else {
    Adopt(h, path, std::move(bytes), stamp);
  }
  return h.problem.empty() ? kSuccess : kErrorBadDb;
}

// Rewrites the whole hive file. On failure the cache is dropped, so the
// next call reads the unchanged file again instead of trusting the change.
long Store(Hive& h) {
  std::string text = WriteHive(h.tree);
  std::error_code ec;
  // An error here is not reported by itself; the write below decides the result.
  fs::create_directories(h.path.parent_path(), ec);
  if (!WriteFileAtomic(h.path, text, Durability::Fsync)) {
    h.cached = false;
    return kErrorCantWrite;
  }
  struct stat st {};
  if (::stat(h.path.c_str(), &st) != 0) {
    // The change is on disk, so this counts as success. Without a stamp the cache cannot be
    // matched to the file and is read again next time.
    h.cached = false;
    return kSuccess;
  }
  h.bytes = std::move(text);
  h.stamp = StampOf(st);
  return kSuccess;
}


// A key handle resolved against the current hive.
struct Resolved {
  Hive* hive = nullptr;
  // Points into hive->tree, so a reload or the insertion of a sibling key makes it invalid.
  HiveKey* key = nullptr;
  HKEY root{};
  std::vector<std::string> path;
  std::uint32_t access = 0;
};

// A root needs no table entry and comes with full access; a handle brings the access it was opened
// with. Each call goes through Refresh, so changes by other processes are seen, and a key that has
// gone since gives kErrorKeyDeleted.
long Resolve(HKEY key, Resolved& r) {
  if (IsPredefined(key)) {
    r.root = key;
    r.path.clear();
    r.access = KEY_ALL_ACCESS;
  } else {
    auto& handles = TheState().handles;
    auto it = handles.find(static_cast<std::uint32_t>(key));
    if (it == handles.end()) return kErrorInvalidHandle;
    r.root = it->second.root;
    r.path = it->second.path;
    r.access = it->second.access;
  }
  if (const long rc = Refresh(r.root, r.hive)) return rc;
  r.key = Walk(r.hive->tree, r.path);
  return r.key ? kSuccess : kErrorKeyDeleted;
}

long NewHandle(HKEY root, std::vector<std::string> path, std::uint32_t access, HKEY* result) {
  State& s = TheState();
  // Handle numbers are never reused, and stay below the predefined roots.
  if (s.nextHandle >= kFirstPredefined) return kErrorNoSystemResources;
  // Counting starts at 1, so 0 is never a valid handle.
  const std::uint32_t id = s.nextHandle++;
  s.handles[id] = Handle{root, std::move(path), access};
  *result = HKEY{id};
  return kSuccess;
}

// Keeps exceptions from reaching the caller by turning them into error codes. Locks taken inside
// body are released before the catch blocks run.
template <typename F>
long Guarded(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  } catch (...) {
    return kErrorIoFailed;
  }
}

// Caps instead of wrapping: a size of 2^32 + 5 is reported as 4,294,967,295 and not as 5.
std::uint32_t Size32(std::size_t n) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX));
}

// Without data it only reports type and size. With data, size must not be null, which the callers
// check first. For 10 stored bytes and *size = 4 nothing is copied, *size becomes 10 and
// kErrorMoreData is returned, so the caller can retry with enough room.
long ReadValue(const HiveValue& v, std::uint32_t* type, void* data, std::uint32_t* size) {
  const std::uint32_t needed = Size32(v.data.size());
  if (type) *type = v.type;
  if (data) {
    if (*size < needed) {
      *size = needed;
      return kErrorMoreData;
    }
    if (needed) std::memcpy(data, v.data.data(), needed);
  }
  if (size) *size = needed;
  return kSuccess;
}

}  // namespace

FileTime Now() {
  using namespace std::chrono;
  const auto sinceUnix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  // Moves the start from 1970 to 1601 in steps of 100 ns: 134,774 days * 86,400 s * 10,000,000.
  return static_cast<FileTime>(sinceUnix) + 116'444'736'000'000'000ULL;
}

std::string LocalComputerName() {
  char name[256] = {};
  // Leaving out the last byte of the zeroed buffer keeps the name terminated even if it is cut
  // off.
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// Only the local machine is served: a null or empty name, or this computer's name with or without
// two leading backslashes. The root itself serves as the handle, so no lock is needed and nothing
// is added to the table.
long ConnectRegistry(const char* machine, HKEY root, HKEY* result) {
  return Guarded([&]() -> long {
    if (!result) return kErrorInvalidParameter;
    if (!IsPredefined(root) || static_cast<std::uint32_t>(root) > static_cast<std::uint32_t>(HKEY_DYN_DATA))
      return kErrorInvalidHandle;
    if (machine && *machine) {
      std::string_view m(machine);
      if (m.substr(0, 2) == "\\\\") m.remove_prefix(2);
      if (!SameName(m, LocalComputerName())) return kErrorNotSupported;
    }
    *result = root;
    return kSuccess;
  });
}

// Does not create keys; a missing name gives kErrorFileNotFound. The requested access is stored
// with the handle, and later calls check it. An empty subKey gives a second handle to the same
// key.
long OpenKey(HKEY key, std::string_view subKey, std::uint32_t access, HKEY* result) {
  return Guarded([&]() -> long {
    if (!result) return kErrorInvalidParameter;
    std::vector<std::string> parts;
    if (const long rc = SplitSubKey(subKey, parts)) return rc;
    std::lock_guard lock(TheState().mutex);
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    std::vector<std::string> path = r.path;
    for (std::string& part : parts) {
      r.key = r.key->FindSubKey(part);
      if (!r.key) return kErrorFileNotFound;
      path.push_back(std::move(part));
    }
    return NewHandle(r.root, std::move(path), access, result);
  });
}

// Opens the key, creating whatever part of the path is missing. With a\b\c and only a present, b
// and c are added, a and b get a new write time as parents, and c alone receives className. The
// file is stored once, after the loop.
long CreateKey(HKEY key, std::string_view subKey, std::string_view className, std::uint32_t options,
               std::uint32_t access, HKEY* result, std::uint32_t* disposition) {
  return Guarded([&]() -> long {
    if (!result) return kErrorInvalidParameter;
    if (options != REG_OPTION_NON_VOLATILE) return kErrorNotSupported;
    std::vector<std::string> parts;
    if (const long rc = SplitSubKey(subKey, parts)) return rc;
    std::lock_guard lock(TheState().mutex);
    FolderLock folderLock(env::RegistryDir());  // no other process writes between our read and write
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    std::vector<std::string> path = r.path;
    bool created = false;
    HiveKey* k = r.key;
    const FileTime now = Now();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      HiveKey* sub = k->FindSubKey(parts[i]);
      if (!sub) {
        // Checked at the first missing name, before anything is changed, so a refusal leaves the
        // tree as it was.
        if (!created && !(r.access & KEY_CREATE_SUB_KEY)) return kErrorAccessDenied;
        k->written = now;
        // The insertion moves only children of k, so k itself stays valid.
        sub = &k->AddSubKey(parts[i]);
        sub->written = now;
        if (i + 1 == parts.size()) sub->className = std::string(className);
        created = true;
      }
      k = sub;
      path.push_back(parts[i]);
    }
    // If the whole path existed, the file is not touched.
    if (created) {
      if (const long rc = Store(*r.hive)) return rc;
    }
    if (const long rc = NewHandle(r.root, std::move(path), access, result)) return rc;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return kSuccess;
  });
}

long CloseKey(HKEY key) {
  // A second close of the same handle finds no entry and gives kErrorInvalidHandle. Roots have no
  // entry, so closing them succeeds and changes nothing.
  return Guarded([&]() -> long {
    if (IsPredefined(key)) return kSuccess;
    std::lock_guard lock(TheState().mutex);
    return TheState().handles.erase(static_cast<std::uint32_t>(key)) ? kSuccess : kErrorInvalidHandle;
  });
}

long QueryInfoKey(HKEY key, KeyInfo& info) {
  return Guarded([&]() -> long {
    std::lock_guard lock(TheState().mutex);
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    if (!(r.access & KEY_QUERY_VALUE)) return kErrorAccessDenied;
    // Filled locally and moved out at the end, so info keeps its old content on failure. Lengths
    // count bytes without a terminator for names, while value lengths count the stored bytes,
    // including any zero at the end.
    KeyInfo i;
    i.className = r.key->className;
    i.subKeys = Size32(r.key->subKeys.size());
    for (const HiveKey& sub : r.key->subKeys) {
      i.maxSubKeyLen = std::max(i.maxSubKeyLen, Size32(sub.name.size()));
      i.maxClassLen = std::max(i.maxClassLen, Size32(sub.className.size()));
    }
    i.values = Size32(r.key->values.size());
    for (const HiveValue& v : r.key->values) {
      i.maxValueNameLen = std::max(i.maxValueNameLen, Size32(v.name.size()));
      i.maxValueLen = std::max(i.maxValueLen, Size32(v.data.size()));
    }
    i.lastWriteTime = r.key->written;
    info = std::move(i);
    return kSuccess;
  });
}

// The index follows the order of folded names and shifts with changes: after deleting index 0 of
// a, b, c, index 1 is c and b would be skipped. Deleting from the highest index down avoids this.
long EnumKey(HKEY key, std::uint32_t index, std::string& name, std::string& className, FileTime* lastWriteTime) {
  return Guarded([&]() -> long {
    std::lock_guard lock(TheState().mutex);
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    if (!(r.access & KEY_ENUMERATE_SUB_KEYS)) return kErrorAccessDenied;
    if (index >= r.key->subKeys.size()) return kErrorNoMoreItems;
    const HiveKey& sub = r.key->subKeys[index];
    name = sub.name;
    className = sub.className;
    if (lastWriteTime) *lastWriteTime = sub.written;
    return kSuccess;
  });
}

long EnumValue(HKEY key, std::uint32_t index, std::string& name, std::uint32_t* type, void* data,
               std::uint32_t* size) {
  return Guarded([&]() -> long {
    if (data && !size) return kErrorInvalidParameter;
    std::lock_guard lock(TheState().mutex);
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    if (!(r.access & KEY_QUERY_VALUE)) return kErrorAccessDenied;
    if (index >= r.key->values.size()) return kErrorNoMoreItems;
    const HiveValue& v = r.key->values[index];
    // Set before the data is copied, so the name is filled in even when the result is
    // kErrorMoreData.
    name = v.name;
    return ReadValue(v, type, data, size);
  });
}

long QueryValue(HKEY key, std::string_view name, std::uint32_t* type, void* data, std::uint32_t* size) {
  return Guarded([&]() -> long {
    if (data && !size) return kErrorInvalidParameter;
    std::lock_guard lock(TheState().mutex);
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    if (!(r.access & KEY_QUERY_VALUE)) return kErrorAccessDenied;
    const HiveValue* v = r.key->FindValue(name);
    if (!v) return kErrorFileNotFound;
    return ReadValue(*v, type, data, size);
  });
}

long SetValue(HKEY key, std::string_view name, std::uint32_t type, const void* data, std::uint32_t size) {
  return Guarded([&]() -> long {
    if (!data && size) return kErrorInvalidParameter;
    std::lock_guard lock(TheState().mutex);
    FolderLock folderLock(env::RegistryDir());  // no other process writes between our read and write
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    if (!(r.access & KEY_SET_VALUE)) return kErrorAccessDenied;
    // An existing value keeps its place and the spelling of its name; only type and data are
    // replaced. A new one goes to the end, so the enumeration order of the others does not change.
    HiveValue* v = r.key->FindValue(name);
    if (!v) {
      r.key->values.push_back(HiveValue{std::string(name), REG_NONE, {}});
      v = &r.key->values.back();
    }
    v->type = type;
    v->data.assign(static_cast<const char*>(data), size);
    r.key->written = Now();
    return Store(*r.hive);
  });
}

long DeleteValue(HKEY key, std::string_view name) {
  return Guarded([&]() -> long {
    std::lock_guard lock(TheState().mutex);
    FolderLock folderLock(env::RegistryDir());  // no other process writes between our read and write
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    if (!(r.access & KEY_SET_VALUE)) return kErrorAccessDenied;
    auto& values = r.key->values;
    // Searches by iterator because erase needs one. Values behind it move up by one index.
    auto it = std::find_if(values.begin(), values.end(), [&](const HiveValue& v) { return SameName(v.name, name); });
    if (it == values.end()) return kErrorFileNotFound;
    values.erase(it);
    r.key->written = Now();
    return Store(*r.hive);
  });
}

long DeleteKey(HKEY key, std::string_view subKey) {
  return Guarded([&]() -> long {
    std::vector<std::string> parts;
    if (const long rc = SplitSubKey(subKey, parts)) return rc;
    // An empty path would mean the key behind the handle itself, which cannot be deleted this way.
    if (parts.empty()) return kErrorInvalidParameter;
    std::lock_guard lock(TheState().mutex);
    FolderLock folderLock(env::RegistryDir());  // no other process writes between our read and write
    Resolved r;
    if (const long rc = Resolve(key, r)) return rc;
    HiveKey* parent = r.key;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      parent = parent->FindSubKey(parts[i]);
      if (!parent) return kErrorFileNotFound;
    }
    const HiveKey* victim = parent->FindSubKey(parts.back());
    if (!victim) return kErrorFileNotFound;
    // Only a key without sub-keys can go, so a branch has to be deleted from the bottom up. Values
    // do not prevent it and go with the key.
    if (!victim->subKeys.empty()) return kErrorAccessDenied;
    // The distance from the start of the vector turns the pointer back into an index. After the
    // erase, victim must not be used.
    parent->subKeys.erase(parent->subKeys.begin() + (victim - parent->subKeys.data()));
    parent->written = Now();
    return Store(*r.hive);
  });
}

// Store has already written each change, so nothing is waiting here; the call only checks that the
// handle and its hive can be resolved.
long FlushKey(HKEY key) {
  return Guarded([&]() -> long {
    std::lock_guard lock(TheState().mutex);
    Resolved r;
    return Resolve(key, r);
  });
}

fs::path HivePath(HKEY root) {
  const RootFile* file = FindRoot(root);
  return file ? env::RegistryDir() / (std::string(file->fileStem) + ".txt") : fs::path();
}

// Refreshes first, so a file repaired in the meantime gives an empty text. For a damaged one the
// result is the path followed by the line and reason from ParseHive.
std::string HiveProblem(HKEY root) {
  std::lock_guard lock(TheState().mutex);
  Hive* h = nullptr;
  const long rc = Refresh(root, h);
  if (rc == kErrorBadDb) return h->problem;
  if (rc) return "cannot read " + HivePath(root).string();
  return {};
}

}  // namespace pile::reg

// Saving a file so that a failure never leaves it half written:
// write beside it, flush, rename over it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pile {

enum class Durability {
  Fsync,   // fsync the new file and its folder: survives a power cut (users' files)
  NoSync,  // rename only: atomic against crashes of this process, not of the machine
};

// Whether a save may replace a file the user protected.
enum class Protected {
  Replace,  // the file's mode does not matter (a copy that is the user's to write)
  Keep,     // a file protected from writing stays (see WriteProtection)
};

// Which version of a file is on disk: the file it is (device, inode), its
// size and the time of its last change. A file replaced by a rename,
// rewritten in place or emptied has another identity.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the open file, or of the file at `path` (a link
// followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(int fd);
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Writes the bytes to `target` atomically. On failure the old file is
// untouched, no temporary file stays behind, and `error` says why. A link
// at `target` is followed: the file it names is replaced, the link stays.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     Durability durability = Durability::Fsync, std::string* error = nullptr,
                     Protected protection = Protected::Replace);

// A new content of a file, written beside it and put in its place by one
// rename when committed. Until then the file in place is untouched, and a
// replacement that goes uncommitted removes what it wrote. Files that
// belong together are written first and committed one after the other.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // Writes the bytes into a temporary file beside `target` (beside the
  // file a link there names), with the mode of the file it will replace.
  // Refused when the place holds no regular file, or holds one the
  // protection keeps. False with `error` ("<file>: <reason>") and errno set
  // when nothing waits.
  bool Write(const std::filesystem::path& target, std::string_view bytes, Durability durability,
             Protected protection, std::string* error = nullptr);
  // Renames the written file into its place; false with `error` when that
  // fails (the temporary file is then removed). The folder is not synced:
  // see SyncFolderOf.
  bool Commit(std::string* error = nullptr);
  // Removes the temporary file, if one waits.
  void Discard();

  bool Waiting() const { return !temporary_.empty(); }
  // The identity of the file written: after the commit, of the file in
  // its place.
  const FileIdentity& Written() const { return written_; }
  // The temporary file that holds the new content ("" when none waits).
  const std::filesystem::path& Temporary() const { return temporary_; }
  // The file it replaces: the target, or the file a link there names.
  const std::filesystem::path& Place() const { return place_; }

 private:
  std::filesystem::path temporary_, place_;
  FileIdentity written_;
};

// Makes the renames in the folder of `file` survive a power cut.
void SyncFolderOf(const std::filesystem::path& file);

// Why a save may not replace the file at `path` (a link followed): "" when
// it may or there is no file, else the reason in words of the system. A
// file is protected when this user may not write it, or when it grants
// nobody the right to write (root too leaves such a file alone, though the
// system would let it write); a rename would replace it regardless.
std::string WriteProtection(const std::filesystem::path& path);

// A name in `folder` for a file named after `name` that leaves `room`
// bytes for what follows it within the longest name the folder's file
// system takes: `name` itself when it fits, else its start, cut before a
// character.
std::string NameThatFits(const std::filesystem::path& folder, std::string_view name, std::size_t room);

// The temporary file a save writes beside its target is named
// "<target>.~pile.<host>.<space>.<pid>.<random>.tmp": the program's mark,
// this host's name, the fingerprint of the process space the writer's pid
// belongs to (this boot of the machine's kernel and the writer's PID
// namespace), its pid and 64 random bits: no engineer writes such a name.
// The target's name is cut as far as the file system's longest name
// demands (NameThatFits); the random part keeps apart names that differ
// only past the cut. One function makes the name, one reads it.
std::string TemporaryNameFor(const std::filesystem::path& target);
struct TemporaryName {
  std::string target;  // the name of the file it stands for, cut where the name was
  std::string host;
  std::uint64_t space = 0;  // 0: the writer did not know its process space
  long pid = 0;
};
// What a temporary name of ours says; nothing for any other name (a pid
// that is not a positive number is none of ours).
std::optional<TemporaryName> ReadTemporaryName(std::string_view name);

// Removes from `folder` what saves left when their writer died: files of
// the current user under temporary names of ours whose writer is certainly
// gone, as it wrote in this process space and no process of its pid runs,
// or (another machine, a container, a space unknown) as the file is older
// than any save can take (a window holds what it drew until the engineer
// saves). A running writer of this space is never disturbed. A process
// scans each folder once: every atomic save calls it before it writes, and
// every command on a position for the folders of the position's files.
void ClearStaleTemporaryFiles(const std::filesystem::path& folder);
inline constexpr long kLongestSaveSeconds = 14L * 24 * 3600;

// Writes all the bytes to the descriptor, going on after interrupted and
// short writes; false at the first real failure (errno tells which).
bool WriteAll(int fd, std::string_view bytes);

// Opens a regular file for reading: a descriptor, or -1 when the path is
// missing, unreadable or no regular file. A pipe or device under the name
// is refused without waiting for a writer.
int OpenRegularFileForReading(const std::filesystem::path& path);

// Reads a whole regular file; false when it cannot be opened or read.
bool ReadFileBytes(const std::filesystem::path& path, std::string& out);

// An exclusive lock on a folder (created when missing) for as long as the
// object lives: processes that share files in it serialise their
// read-change-write cycles. Best effort: without the folder there is no
// lock, and the write that follows reports the failure.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace pile

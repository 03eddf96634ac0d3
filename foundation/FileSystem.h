// File and folder services: existence and status of files, listings by
// wildcard pattern, path splitting, copying, comparing and deleting files and
// folder trees, and the drive queries.
//
// Paths. Every path argument may come in the system's stored form
// (backslashes, a drive letter) or as a native path; it is converted at the
// call (pile::FromStoredPath). Texts that the services build keep the folder
// part exactly as the caller gave it: ListFiles("C:\a\*.kvx") returns
// "C:\a\x.kvx". CombinePath joins with the separator the folder already uses
// ("\" when it holds one, else "/").
//
// Patterns. The file-name part of a pattern may hold "*" and "?" and matches
// without regard to case ("pi\*.pi" finds "PI1.PI"; "*.*" finds every name).
// "." and ".." are never delivered; names come in the order the system gives.
//
// Attribute bytes, as Linux gives them: a folder is 0x10; anything else is a
// file, 0x20, with 0x01 added when its owner may not write it. An entry is
// taken by a mask when the mask is 0 or shares a bit with its attributes;
// 0xA7 therefore selects the files, 0x10 the folders.
//
// Drives. There is one drive, "/": its root is "/", the drive list holds just
// it, and drive letters in stored paths are dropped. Volumes have no labels.
//
// Folders. A folder exists when it is a directory. The recursive operations
// (listing, size, copying, deleting, comparing) do not descend into symbolic
// links to folders, so a link can neither make them loop nor lead them
// outside the tree; DeleteDirectory removes such a link itself.
//
// Sizes of files, folders and disks are 64-bit. No operation shows a message;
// failures are false, -1, an empty text or an empty list.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

namespace pile {

// The two ends of a copy, spelled out at every call so they cannot be
// swapped by accident: CopyFileKeepStatus(TargetPath{to}, SourcePath{from}).
struct TargetPath {
  explicit TargetPath(std::string p) : path(std::move(p)) {}
  std::string path;
};
struct SourcePath {
  explicit SourcePath(std::string p) : path(std::move(p)) {}
  std::string path;
};

}  // namespace pile

// The status of a file or folder.
struct CFileStatus {
  std::time_t m_ctime = 0;  // creation (birth) time where the file system keeps it, else the change time
  std::time_t m_mtime = 0;  // last modification
  std::time_t m_atime = 0;  // last access
  std::int64_t m_size = 0;
  unsigned char m_attribute = 0;
  std::string m_szFullName;  // absolute native path
};

class CFileSystem {
 public:
  static constexpr unsigned attrReadOnly = 0x01;
  static constexpr unsigned attrDirectory = 0x10;
  static constexpr unsigned attrArchive = 0x20;
  static constexpr unsigned maskFiles = 0xA7;

  CFileSystem();
  virtual ~CFileSystem();
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;

  // ---- Status ----
  bool FileExists(const std::string& path);  // a file or a folder
  bool PathExists(const std::string& path);
  bool GetFileStatus(const std::string& path, CFileStatus& status);
  bool GetFileModTime(const std::string& path, std::time_t& time);
  bool GetFileCreationTime(const std::string& path, std::time_t& time);
  bool GetFileAccessTime(const std::string& path, std::time_t& time);
  bool GetFileLength(const std::string& path, std::int64_t& size);
  bool GetFileAttribute(const std::string& path, unsigned char& attribute);
  // Sets the modification time; false when the status cannot be read or written.
  bool SetFileModTime(const std::string& path, std::time_t time);

  // ---- Listings ----
  // Entries matching the pattern (mask as above), each as the pattern's
  // folder part + name. Empty when nothing matches or the folder is missing.
  std::vector<std::string> ListFiles(const std::string& pattern, unsigned mask);
  // ListFiles, and with the flag the same name pattern in every sub-folder,
  // depth first.
  std::vector<std::string> ListFilesRecursive(const std::string& pattern, unsigned mask, bool recursive);
  // Sub-folders of the folder: joined paths (flag set) or bare names.
  std::vector<std::string> ListDirectories(const std::string& folder, bool fullPath);
  bool DirectoryExists(const std::string& folder);
  // One search step: a non-empty pattern starts a new search, "" continues
  // it. The next entry the mask takes; nothing at the end.
  std::optional<std::string> FindNextEntry(const std::string& pattern, unsigned mask);
  // As FindNextEntry, but an entry the mask skips gives true with an empty
  // name; false (empty name) at the end.
  bool FindEntry(std::string& name, const std::string& pattern, unsigned mask);

  // ---- Path texts ----
  std::string CombinePath(const std::string& folder, const std::string& name);
  // Up to and including the last separator; without the drive flag a
  // leading drive ("C:") is dropped as well.
  std::string GetPath(const std::string& path, bool withDrive);
  std::string GetFileName(const std::string& path);
  std::string GetFileBaseName(const std::string& path);
  // "C:\" or "C:" of a stored path; "/" for an absolute native one.
  std::string GetDrive(const std::string& path);
  std::string GetFullPath(const std::string& path);

  // ---- Current folder and drive ----
  // The full name of the folder as seen after entering it ("" when it
  // cannot be entered; the current folder for ""). Afterwards the current
  // folder is the drive's root, "/".
  std::string GetFullDirectory(const std::string& folder);
  std::string GetCurrentDriveRoot();                 // "/"
  bool ChangeDirectory(const std::string& path);     // drops one trailing separator first
  bool SetDirectory(const std::string& path);
  bool ChangeDrive(char letter);                     // A to Z (either case): the one drive

  // ---- Folders ----
  std::int64_t GetDirectorySize(const std::string& folder, const std::string& pattern, bool recursive);
  bool MakeDirectory(const std::string& path);
  // Creates every missing level; true when the folder exists afterwards
  // (also when it existed before); false for "".
  bool MakeDirectories(const std::string& path);
  bool IsDirectoryReadOnly(const std::string& folder);

  // ---- Copying, deleting, renaming, comparing ----
  bool CopyFile(const pile::SourcePath& source, const pile::TargetPath& target);  // overwrites
  // Copies every entry of ListFiles into the folder under its name; without
  // the continue flag the first failure stops. True when all copies succeeded.
  bool CopyFiles(const std::string& pattern, const std::string& targetFolder, bool continueOnError,
                 unsigned mask);
  // The source folder's files into the target folder, then every sub-folder
  // (created in the target) the same way; the result is that of the top
  // folder's files.
  bool CopyDirectory(const pile::TargetPath& target, const pile::SourcePath& source);
  bool DeleteFile(const std::string& path);
  bool DeleteFiles(const std::string& pattern, unsigned mask);
  bool DeleteDirectory(const std::string& folder, bool recursive);
  bool RenameFile(const std::string& oldPath, const std::string& newPath);
  bool RenameFileStatus(const std::string& oldPath, const std::string& newPath);
  bool CompareFileContents(const std::string& pathA, const std::string& pathB, int bufferSize);
  bool CompareFileSets(const std::string& patternA, const std::string& patternB, bool recursive,
                       bool compareContents, unsigned mask);
  bool CloseFile(std::FILE* file);

  // ---- Drives ----
  bool IsDriveRoot(const std::string& path);  // "/" (a stored "c:\" names it too)
  std::vector<std::string> GetDriveList();    // {"/"}
  int GetDriveKind(const std::string& root);  // 3 (fixed) for "/", 1 (no root) otherwise
  std::int64_t GetFreeSpace(const std::string& root);  // bytes free for the user; -1 when unknown
  std::int64_t GetDiskSize(const std::string& root);   // bytes in all; -1 when unknown
  std::string GetVolumeName(const std::string& root);  // always ""

  // ---- Lists in windows (pile_foundation_qt: foundation/qt/FileSystemLists.cpp) ----
  // Adds every text of the list to the box, in order, after the items it
  // holds; nothing for a null box.
  void AddListToCombo(QComboBox* box, const std::vector<std::string>& list);
  void AddListToListBox(QListWidget* box, const std::vector<std::string>& list);

 private:
  struct Search;
  struct FindData {
    std::string name;
    unsigned attributes = 0;
  };
  // One step of the running search: true with the entry, false at its end.
  bool Step(const std::string& pattern, FindData& found);
  void CloseSearch();

  FindData m_findData;
  std::unique_ptr<Search> m_hFind;  // the running search; none when null
};

// The text after the file name's last ".", in lower case; empty when the
// name has no ".", or it is the name's first or last character.
std::string GetFileExtension(const std::string& path);

// Exchange sort in place, ascending; without the case flag letters compare
// without regard to case.
void SortStringList(std::vector<std::string>& list, bool bCaseSensitive);

// Replaces the file name's extension (its "." stays); a leading "." of the
// new one is dropped; a name without extension gets it appended directly.
std::string ChangeExtension(const std::string& path, const std::string& extension);

// Copies the file through a 64 KiB buffer onto the target (created anew or
// truncated), then gives the target the source's modification and access
// times and permission bits (a read-only source gives a read-only copy).
// False when the source is missing or no regular file, the target is the
// source itself, either cannot be opened, a read or write fails, or the
// status cannot be copied (a target that is no regular file takes none).
bool CopyFileKeepStatus(const pile::TargetPath& target, const pile::SourcePath& source);

// Sets (flag true: no one may write) or clears (the owner may write again) the
// read-only state; the times stay. False when the status cannot be read or
// written.
bool SetReadOnly(const std::string& path, bool bReadOnly);

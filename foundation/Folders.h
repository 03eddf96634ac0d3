// Where the module finds its folders, and a guard that restores the current
// folder.
//
// Every function returns a native path as text without a trailing separator
// (the root folder alone is "/"), asks the system anew on every call and
// never fails: it returns the empty text or the fallback named below.
//
// The program folder and the root above it come from the program tree
// (pile::env::ProgramDir() and ProgramRoot(): PILE_PROGRAM_ROOT, else the
// running executable's folder and the folder above it).
//
// The Windows data folders map to the XDG places:
//   common application data  the first folder of $XDG_DATA_DIRS
//                            (default "/usr/local/share")
//   user application data    $XDG_DATA_HOME (default ~/.local/share)
//   common documents         none on Linux: empty
//   32-bit program files     none on Linux: empty
// The suite's data folders below them keep their names:
//   GetCommonDataDir  common application data + "/tevo" when that exists
//                     (as a file or folder), else the program root;
//   GetAppDataDir     user application data + "/local/tevo" when that exists,
//                     else the program root.
// The sub-folder is appended only to a base longer than 4 characters.
#pragma once
#include <string>

std::string GetProgramDir();
std::string GetProgramRootDir();

// The current folder; "/" when it cannot be read.
std::string GetCurrentDir();

// The temporary folder ($TMPDIR, else /tmp). When that is no folder, the
// message box "GetTempPath() failed!" and the empty text.
std::string GetTempDir();

std::string GetCommonAppDataDir();
std::string GetCommonDataDir();
std::string GetUserAppDataDir();
std::string GetAppDataDir();
std::string GetCommonDocumentsDir();
std::string GetProgramFilesX86Dir();

// Remembers the current folder and makes it current again when it goes,
// however the scope is left.
class CCurrentDirGuard {
 public:
  CCurrentDirGuard();
  virtual ~CCurrentDirGuard();
  CCurrentDirGuard(const CCurrentDirGuard&) = delete;
  CCurrentDirGuard& operator=(const CCurrentDirGuard&) = delete;

 private:
  std::string m_strDir;
};

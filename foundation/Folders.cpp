// Folders of the program tree, the data folders and the current folder.
#include "foundation/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/choice/Choice.h"
#include "platform/base/Env.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& p) {
  // Trailing slashes go one by one, so "/a//" becomes "/a"; the size test keeps a lone "/" from
  // shrinking to the empty text.
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// An unset variable and one set to nothing give the same empty text, so callers need only test
// empty().
std::string NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string();
}

std::string HomeBelow(const char* sub) {
  std::string home = NonEmptyEnv("HOME");
  if (home.empty()) return {};
  return Text(fs::path(home) / sub);
}

// base + sub when the base is long enough and the result exists, else the root.
std::string SuiteFolderBelow(const std::string& base, const char* sub) {
  if (base.size() > 4) {
    // The sub-folder must be relative: joining an absolute path with "/" would discard the base.
    std::string candidate = Text(fs::path(base) / sub);
    std::error_code ec;
    // With the error code the check does not throw; a path that cannot be examined counts as
    // absent and leads to the root.
    if (fs::exists(candidate, ec)) return candidate;
  }
  return GetProgramRootDir();
}

}  // namespace

std::string GetProgramDir() { return Text(pile::env::ProgramDir()); }

std::string GetProgramRootDir() { return Text(pile::env::ProgramRoot()); }

std::string GetCurrentDir() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec || p.empty()) return "/";
  return Text(p);
}

std::string GetTempDir() {
  std::error_code ec;
  fs::path p = fs::temp_directory_path(ec);
  if (ec || p.empty()) {
    pile::choice::MessageBox("GetTempPath() failed!", "", pile::choice::MB_OK);
    return {};
  }
  return Text(p);
}

std::string GetCommonAppDataDir() {
  std::string dirs = NonEmptyEnv("XDG_DATA_DIRS");
  if (dirs.empty()) return "/usr/local/share";
  // Without a ":" find gives npos and substr takes the whole text; "/a:/b" gives "/a", and a
  // leading ":" gives an empty first entry.
  std::string first = dirs.substr(0, dirs.find(':'));
  return first.empty() ? std::string() : Text(first);
}

std::string GetCommonDataDir() { return Text(pile::env::CommonDataDir()); }

std::string GetUserAppDataDir() {
  std::string data = NonEmptyEnv("XDG_DATA_HOME");
  return data.empty() ? HomeBelow(".local/share") : Text(data);
}

// With HOME "/home/u" and no XDG_DATA_HOME the candidate is "/home/u/.local/share/local/tevo"; an
// empty base fails the length test.
std::string GetAppDataDir() { return SuiteFolderBelow(GetUserAppDataDir(), "local/tevo"); }

std::string GetCommonDocumentsDir() { return {}; }

std::string GetProgramFilesX86Dir() { return {}; }

// If the current folder cannot be read, "/" is stored, and the destructor then changes to "/".
CCurrentDirGuard::CCurrentDirGuard() : m_strDir(GetCurrentDir()) {}

CCurrentDirGuard::~CCurrentDirGuard() {
  // Nothing to report from a destructor: a folder that vanished meanwhile
  // simply cannot be entered again.
  std::error_code ec;
  fs::current_path(m_strDir, ec);
}

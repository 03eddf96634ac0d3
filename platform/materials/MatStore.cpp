// The standard and the user material database as the material handler
// opens, closes and saves them.
#include <map>
#include <mutex>

#include "platform/base/Env.h"
#include "platform/materials/MATSTORE.h"

namespace pile::materials {
namespace detail {
void LogLine(const std::string& line);  // MatStoreFile.cpp
}
namespace {

enum class Kind { Standard, User };

// The trees handed out and not yet closed: only these are closed or saved,
// so a stray handle never closes or overwrites anything else. Never
// destroyed, since global owners close their trees at exit.
std::mutex& OpenMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<TD_HANDLE, Kind>& OpenTrees() {
  static auto* trees = new std::map<TD_HANDLE, Kind>;
  return *trees;
}

TD_HANDLE Register(TD_HANDLE root, Kind kind) {
  if (!root) return 0;
  std::lock_guard<std::mutex> lock(OpenMutex());
  OpenTrees()[root] = kind;
  return root;
}

// The reason goes to the log; the caller only sees 0.
TD_HANDLE Open(const std::filesystem::path& path, bool missingIsEmpty, Kind kind) {
  std::string why;
  const TD_HANDLE root = ReadDatabase(path, missingIsEmpty, &why);
  if (!root) detail::LogLine("Materialdatenbank " + path.string() + " nicht geöffnet: " + why);
  return Register(root, kind);
}

}  // namespace

std::filesystem::path StandardDatabasePath() { return env::ProgramRoot() / "material" / "standard.matdb"; }

std::filesystem::path UserDatabasePath() { return env::UserDir() / "material" / "user.matdb"; }

}  // namespace pile::materials

TD_HANDLE MATSTORE_OpenStandard() {
  using namespace pile::materials;
  return Open(StandardDatabasePath(), false, Kind::Standard);
}

TD_HANDLE MATSTORE_OpenUser(int /*flag*/) {
  using namespace pile::materials;
  return Open(UserDatabasePath(), true, Kind::User);
}

int MATSTORE_Close(TD_HANDLE root) {
  using namespace pile::materials;
  {
    std::lock_guard<std::mutex> lock(OpenMutex());
    if (OpenTrees().erase(root) == 0) return 0;
  }
  TREEDOC_CloseDoc(TREEDOC_GetDocument(root));
  return 1;
}

int MATSTORE_SaveUser(TD_HANDLE root) {
  using namespace pile::materials;
  {
    std::lock_guard<std::mutex> lock(OpenMutex());
    const auto it = OpenTrees().find(root);
    if (it == OpenTrees().end() || it->second != Kind::User) return 0;
  }
  const std::filesystem::path path = UserDatabasePath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string why;
  if (WriteDatabase(root, path, &why)) return 1;
  detail::LogLine("Materialdatenbank " + path.string() + " nicht gespeichert: " + why);
  return 0;
}

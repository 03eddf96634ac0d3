/*
 * Derives the program's and the user's folders from environment variables, with the executable's
 * place or the home folder as fallback. Nothing is cached or created here: each call reads the
 * environment again, and a returned folder need not exist.
 */
#include "platform/base/Env.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace pile::env {
namespace {

// A variable set to "" counts as unset, so the fallbacks apply.
const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

fs::path HomeDir() {
  if (const char* h = NonEmptyEnv("HOME")) return h;
  std::error_code ec;  // TMPDIR may name anything
  const fs::path temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

fs::path XdgDir(const char* var, const char* fallbackBelowHome) {
  if (const char* v = NonEmptyEnv(var)) return v;
  return HomeDir() / fallbackBelowHome;
}

}  // namespace

fs::path ExecutablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path ProgramRoot() {
  if (const char* v = NonEmptyEnv("PILE_PROGRAM_ROOT")) return fs::path(v).lexically_normal();
  // Two levels up: /opt/x/prog/app gives /opt/x. An unreadable link gives an empty path.
  return ExecutablePath().parent_path().parent_path();
}

fs::path ProgramDir() {
  if (NonEmptyEnv("PILE_PROGRAM_ROOT")) return ProgramRoot() / "prog";
  return ExecutablePath().parent_path();
}

fs::path CommonDataDir() {
  std::string base = "/usr/local/share";
  if (const char* dirs = NonEmptyEnv("XDG_DATA_DIRS")) {
    base = dirs;
    // Just the first entry counts: "/a/share/:/b" gives "/a/share".
    base = base.substr(0, base.find(':'));
    while (base.size() > 1 && base.back() == '/') base.pop_back();
  }
  // A base of at most four characters, such as "/opt" or an empty first entry, leads to the
  // program root.
  if (base.size() > 4) {
    std::error_code ec;
    const fs::path candidate = fs::path(base) / "tevo";
    if (fs::exists(candidate, ec)) return candidate;
  }
  return ProgramRoot();
}

fs::path UserDir() {
  if (const char* v = NonEmptyEnv("PILE_USER_DIR")) return v;
  return XdgDir("XDG_DATA_HOME", ".local/share") / "pile";
}

fs::path RegistryDir() {
  if (const char* v = NonEmptyEnv("PILE_REGISTRY_DIR")) return v;
  return XdgDir("XDG_CONFIG_HOME", ".config") / "pile" / "registry";
}

}  // namespace pile::env

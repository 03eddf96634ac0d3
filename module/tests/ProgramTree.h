// A program tree for tests: the module, the solver and report libraries,
// the program-information files, the presets and the profile and material
// databases, as the build lays them out, below the test's own program root.
#pragma once
#include <filesystem>

#include "testsupport/TestSupport.h"

namespace pile::test {

// `builtProg` is the build's prog/ folder; `sourceRoot` the repository.
inline void InstallProgramTree(const std::filesystem::path& builtProg, const std::filesystem::path& sourceRoot) {
  namespace fs = std::filesystem;
  const fs::path root = ProgramRoot();
  for (const char* lib : {"libDlgPile.so", "libPileCalc.so", "libPileReport.so"})
    fs::create_symlink(builtProg / lib, root / "prog" / lib);
  for (const char* data : {"pi", "Vorlagen"}) {
    fs::create_directories(root / data);
    for (const auto& e : fs::directory_iterator(sourceRoot / "resources" / data))
      fs::copy_file(e.path(), root / data / e.path().filename());
  }
  // The wall's weight and section values come from the databases: a
  // profile they do not hold is refused.
  fs::create_symlink(builtProg.parent_path() / "profil.pfdb", root / "profil.pfdb");
  fs::create_directory_symlink(builtProg.parent_path() / "material", root / "material");
}

}  // namespace pile::test

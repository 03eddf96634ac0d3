// mkcatalogue SOURCE ROOT: builds the bundled profile and material
// databases from the catalogue's text source into the program root. A
// build tool; the program does not ship it.
#include <cstdio>
#include <string>

#include "apps/CommandLine.h"
#include "apps/mkcatalogue/CatalogueSource.h"

namespace {

constexpr const char* kUsage = R"(usage: mkcatalogue SOURCE-FOLDER PROGRAM-ROOT
  builds the standard profile database PROGRAM-ROOT/profil.pfdb and the
  standard material database PROGRAM-ROOT/material/standard.matdb from the
  catalogue's text source (data/catalogue/).

  --help      this text
  --version   the program's version

Exit status: 0 built, 1 the source not read or a database not written,
2 wrong call.
)";

}  // namespace

int main(int argc, char** argv) {
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "mkcatalogue", kUsage, {"Quellordner", "Programmordner"}))
    return *settled;
  std::string error;
  if (!pile::catalogue::BuildCatalogue(call.operands[0], call.operands[1], &error)) {
    std::fprintf(stderr, "mkcatalogue: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

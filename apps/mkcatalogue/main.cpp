// mkcatalogue SOURCE ROOT: builds the bundled profile and material
// databases from the catalogue's text source into the program root. A
// build tool; the program does not ship it.
#include <cstdio>
#include <string>

#include "apps/CommandLine.h"
#include "apps/mkcatalogue/CatalogueSource.h"

namespace {

constexpr const char* kUsage = R"(Aufruf: mkcatalogue QUELLORDNER PROGRAMMORDNER
  baut die Standard-Profildatenbank PROGRAMMORDNER/profil.pfdb und die
  Standard-Materialdatenbank PROGRAMMORDNER/material/standard.matdb aus der
  Textquelle des Katalogs (data/catalogue/).

  --help      dieser Text
  --version   die Version des Programms

Exit-Status: 0 gebaut, 1 die Quelle nicht gelesen oder eine Datenbank nicht
geschrieben, 2 falscher Aufruf.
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

// mkcatalogue SOURCE ROOT: builds the bundled profile and material
// databases from the catalogue's text source into the program root. A
// build tool; the program does not ship it.
#include <cstdio>
#include <string>

#include "apps/mkcatalogue/CatalogueSource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkcatalogue SOURCE-FOLDER PROGRAM-ROOT\n");
    return 2;
  }
  std::string error;
  if (!pile::catalogue::BuildCatalogue(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "mkcatalogue: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

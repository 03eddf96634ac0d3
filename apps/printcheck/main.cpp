// printcheck [--name TEXT]... REPORT.rtf PRINTED.pdf: reads the printed
// report back with pdftotext and names every word, number or unit broken
// over two lines, every word outside the text area and every word of the
// report that is not on the paper. Exit 0 clean, 1 problems found, 2 wrong
// call or unreadable input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/printcheck/PrintCheck.h"
#include "platform/base/AtomicFile.h"
#include "platform/process/Process.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<std::string> names, files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--name" && i + 1 < argc) names.push_back(argv[++i]);
    else files.push_back(a);
  }
  if (files.size() != 2) {
    std::fprintf(stderr, "Aufruf: printcheck [--name TEXT]... BERICHT.rtf GEDRUCKT.pdf\n");
    return 2;
  }
  std::string rtfBytes;
  if (!pile::ReadFileBytes(files[0], rtfBytes)) {
    std::fprintf(stderr, "printcheck: '%s' nicht lesbar\n", files[0].c_str());
    return 2;
  }
  char folder[] = "/tmp/printcheck-XXXXXX";
  if (!::mkdtemp(folder)) {
    std::perror("printcheck");
    return 2;
  }
  const fs::path words = fs::path(folder) / "words.html";
  const pile::process::RunResult run =
      pile::process::RunAndWait({"pdftotext", "-bbox", "-raw", files[1], words.string()});
  std::string xhtml;
  const bool read = run.started && run.exitCode == 0 && pile::ReadFileBytes(words, xhtml);
  std::error_code ec;
  fs::remove_all(folder, ec);
  printcheck::PdfText pdf;
  if (!read || !printcheck::ParseBbox(xhtml, pdf)) {
    std::fprintf(stderr, "printcheck: pdftotext liest '%s' nicht\n", files[1].c_str());
    return 2;
  }
  const printcheck::Result res = printcheck::Check(rtf::Read(rtfBytes), pdf, names);
  for (const printcheck::Problem& p : res.problems)
    std::printf("Seite %d: %s: %s\n", p.page, printcheck::KindName(p.kind), p.text.c_str());
  using printcheck::Kind;
  std::printf("Seiten %d, Wörter %d, getrennte Wörter %d, getrennte Zahlen und Einheiten %d, außerhalb %d, fehlend %d, "
              "nicht im Bericht %d, Namen mit Trennstrich %d\n",
              res.pages, res.words, res.Count(Kind::BrokenWord), res.Count(Kind::BrokenNumber), res.Count(Kind::Outside),
              res.Count(Kind::Missing), res.Count(Kind::Unmatched), res.Count(Kind::NameBreak));
  return res.Clean() ? 0 : 1;
}

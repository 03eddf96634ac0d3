// printcheck [--name TEXT]... REPORT.rtf PRINTED.pdf: reads the printed
// report back with pdftotext and names every word, number or unit broken
// over two lines, every word outside the text area and every word of the
// report that is not on the paper. Exit 0 clean, 1 an input not read,
// 2 wrong call, 3 problems found.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/CommandLine.h"
#include "apps/printcheck/PrintCheck.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"
#include "platform/process/Process.h"

namespace fs = std::filesystem;

namespace {

// Turns a report and its printed PDF into a list of problems and one line of counts. The call is
// settled first, then the report is read, and only then does pdftotext write the PDF's words into
// a temporary folder. ParseBbox makes words of that output and Check compares them with the parsed
// RTF. Findings go to standard output, failures to standard error.
constexpr const char* kUsage = R"(Aufruf: printcheck [--name TEXT]... BERICHT.rtf GEDRUCKT.pdf
  liest den gedruckten Bericht zurück (pdftotext) und nennt jedes Wort, jede
  Zahl und jede Einheit, die über zwei Zeilen getrennt ist, jedes Wort
  außerhalb des Textbereichs und jedes Wort des Berichts, das auf dem Papier
  fehlt; die letzte Zeile zählt alles zusammen.

  --name TEXT  ein Name, den der Ingenieur eingegeben hat: er darf mit
               Trennstrich getrennt werden
  --help       dieser Text
  --version    die Version des Programms

Exit-Status: 0 sauber, 1 eine Eingabe nicht gelesen, 2 falscher Aufruf,
3 Probleme gefunden.
)";

}  // namespace

int main(int argc, char** argv) {
  const pile::cli::Call call = pile::cli::Read(argc, argv, {{"--name", "Text", true}});
  // The two names stand for the two operands, in order. files[0] and files[1] are used below
  // without a check of their own, so they rely on this step having turned away a call with fewer.
  if (const auto settled = pile::cli::Settle(call, "printcheck", kUsage, {"Bericht", "gedruckte PDF-Datei"}))
    return *settled;
  const std::vector<std::string>& files = call.operands;
  std::vector<std::string> names;
  // --name is the only option declared above, so its values are taken without looking at `option`.
  // A second option with a value would have to be told apart here.
  for (const auto& [option, value] : call.options) names.push_back(value);
  std::string rtfBytes;
  if (!pile::ReadFileBytes(files[0], rtfBytes)) {
    std::fprintf(stderr, "printcheck: '%s': %s\n", files[0].c_str(), pile::ReadableFileProblem(files[0]).c_str());
    return 1;
  }
  char folder[] = "/tmp/printcheck-XXXXXX";
  // mkdtemp writes the folder's real name over the X's, so `folder` has to be a writable array.
  if (!::mkdtemp(folder)) {
    std::fprintf(stderr, "printcheck: kein temporärer Ordner: %s\n", pile::SystemReason(errno).c_str());
    return 1;
  }
  const fs::path words = fs::path(folder) / "words.html";
  const pile::process::RunResult run =
      pile::process::RunAndWait({"pdftotext", "-bbox", "-raw", files[1], words.string()});
  std::string xhtml;
  const bool read = run.started && run.exitCode == 0 && pile::ReadFileBytes(words, xhtml);
  std::error_code ec;
  // Comes after the words are read and before the failure return, so the folder also goes when
  // pdftotext failed. With `ec` a failed removal does not throw and the check goes on.
  fs::remove_all(folder, ec);
  printcheck::PdfText pdf;
  if (!read || !printcheck::ParseBbox(xhtml, pdf)) {
    std::fprintf(stderr, "printcheck: pdftotext liest '%s' nicht\n", files[1].c_str());
    return 1;
  }
  const printcheck::Result res = printcheck::Check(rtf::Read(rtfBytes), pdf, names);
  for (const printcheck::Problem& p : res.problems)
    std::printf("Seite %d: %s: %s\n", p.page, printcheck::KindName(p.kind), p.text.c_str());
  using printcheck::Kind;
  std::printf("Seiten %d, Wörter %d, getrennte Wörter %d, getrennte Zahlen und Einheiten %d, außerhalb %d, fehlend %d, "
              "nicht im Bericht %d, Namen mit Trennstrich %d\n",
              res.pages, res.words, res.Count(Kind::BrokenWord), res.Count(Kind::BrokenNumber), res.Count(Kind::Outside),
              res.Count(Kind::Missing), res.Count(Kind::Unmatched), res.Count(Kind::NameBreak));
  // A print whose only problems are name breaks lists them above and still exits 0.
  return res.Clean() ? 0 : 3;
}

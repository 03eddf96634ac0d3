// JoinPdf x.rtf...: each report printed into a PDF beside it (x.pdf,
// written atomically), with its running headers and footers. Needs no
// display. Exit 0 every PDF written, 1 one not written (unreadable, not
// RTF, truncated, too long, no output; the others are written), 2 wrong
// call; a refusal writes nothing.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/CommandLine.h"
#include "apps/QtNoise.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextPrint.h"
#include "platform/rtfkit/RtfInput.h"

namespace {

constexpr const char* kUsage = R"(Aufruf: JoinPdf BERICHT.rtf...
  druckt jeden Bericht in eine PDF-Datei neben ihm: BERICHT.pdf (ein Name
  ohne ".rtf" bekommt ".pdf" angehängt); Kopf- und Fußzeilen und
  Seitenzahlen, wie der Bericht sie setzt. Braucht keine Anzeige.

  --help      dieser Text
  --version   die Version des Programms

Exit-Status: 0 jede PDF-Datei geschrieben, 1 ein Bericht nicht gelesen oder
seine PDF-Datei nicht geschrieben (die anderen werden geschrieben),
2 falscher Aufruf.
)";

}  // namespace

int main(int argc, char** argv) {
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "JoinPdf", kUsage, {"Berichtsdatei"}, true)) return *settled;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const QtNoise quiet;
  QGuiApplication app(argc, argv);
  return rtf::ConvertEach("JoinPdf", call.operands, ".pdf",
                          [](const std::string& bytes, const std::string& pdf, std::string& error) {
                            std::string note;
                            if (!richedit::PrintToPdf(bytes, pile::FromStoredPath(pdf), &error, &note)) return false;
                            if (!note.empty()) std::fprintf(stderr, "JoinPdf: %s\n", note.c_str());
                            return true;
                          });
}

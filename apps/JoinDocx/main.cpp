// JoinDocx x.rtf...: each report as a DOCX beside it (x.docx, written
// atomically), then opened with the desktop's opener where a desktop
// session runs. The writes decide the exit status (0 every DOCX written,
// 1 one not written: the others are, 2 wrong call); an opener that cannot
// start is a note.
#include <cstdio>
#include <string>

#include "apps/CommandLine.h"
#include "apps/JoinDocx/DocxWriter.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfInput.h"

namespace {

constexpr const char* kUsage = R"(Aufruf: JoinDocx BERICHT.rtf...
  schreibt jeden Bericht als DOCX-Dokument neben ihn: BERICHT.docx (ein
  Name ohne ".rtf" bekommt ".docx" angehängt), und öffnet es mit dem
  Programm der Arbeitsumgebung, wo eine läuft.

  --help      dieser Text
  --version   die Version des Programms

Exit-Status: 0 jedes DOCX-Dokument geschrieben, 1 ein Bericht nicht gelesen
oder sein DOCX-Dokument nicht geschrieben (die anderen werden geschrieben),
2 falscher Aufruf.
)";

}  // namespace

int main(int argc, char** argv) {
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "JoinDocx", kUsage, {"Berichtsdatei"}, true)) return *settled;
  return rtf::ConvertEach("JoinDocx", call.operands, ".docx",
                          [](const std::string& bytes, const std::string& docx, std::string& error) {
                            if (!docx::Write(rtf::Read(bytes), pile::FromStoredPath(docx), &error)) return false;
                            if (!pile::process::HasDesktopSession()) return true;
                            if (const int e = pile::process::OpenWithShell(pile::FromStoredPath(docx)); e != 0)
                              std::fprintf(stderr, "JoinDocx: '%s' geschrieben, nicht geöffnet: %s\n", docx.c_str(),
                                           pile::process::ErrorText(e).c_str());
                            return true;
                          });
}

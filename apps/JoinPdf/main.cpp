// JoinPdf x.rtf: the report printed into x.pdf beside it (written
// atomically), with its running headers and footers. Needs no display.
// Exit 0 written, 1 not written (unreadable, truncated, too long, no
// output), 2 wrong call or not RTF at all; a refusal writes nothing.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/NoRuntimeDirWarning.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextPrint.h"
#include "platform/rtfkit/RtfInput.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: JoinPdf DATEI.rtf\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string bytes;
  if (const int refused = rtf::ReadInput("JoinPdf", path, bytes)) return refused;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const NoRuntimeDirWarning quiet;
  QGuiApplication app(argc, argv);
  const std::string pdf = rtf::OutputName(path, ".pdf");
  std::string error, note;
  if (!richedit::PrintToPdf(bytes, pile::FromStoredPath(pdf), &error, &note)) {
    std::fprintf(stderr, "JoinPdf: '%s' nicht geschrieben: %s\n", pdf.c_str(), error.c_str());
    return 1;
  }
  if (!note.empty()) std::fprintf(stderr, "JoinPdf: %s\n", note.c_str());
  return 0;
}

// JoinPdf x.rtf: the report printed into x.pdf beside it (written
// atomically), with its running headers and footers. Needs no display.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextPrint.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: JoinPdf DATEI.rtf\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const std::string path = argv[1];
  std::string bytes;
  if (!pile::ReadFileBytes(pile::FromStoredPath(path), bytes)) {
    std::fprintf(stderr, "JoinPdf: Datei '%s' nicht lesbar\n", path.c_str());
    return 1;
  }
  const std::string pdf = (path.size() >= 4 ? path.substr(0, path.size() - 4) : "") + ".pdf";
  std::string error;
  if (!richedit::PrintToPdf(bytes, pile::FromStoredPath(pdf), &error)) {
    std::fprintf(stderr, "JoinPdf: '%s' nicht geschrieben: %s\n", pdf.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

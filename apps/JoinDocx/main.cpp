// JoinDocx x.rtf: the report as x.docx beside it (written atomically), then
// opened with the desktop's opener.
#include <cstdio>
#include <string>

#include "platform/base/AtomicFile.h"
#include "apps/JoinDocx/DocxWriter.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "platform/rtfkit/RtfDocument.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: JoinDocx DATEI.rtf\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string bytes;
  if (!pile::ReadFileBytes(pile::FromStoredPath(path), bytes)) {
    std::fprintf(stderr, "JoinDocx: Datei '%s' nicht lesbar\n", path.c_str());
    return 1;
  }
  const std::string docx = (path.size() >= 4 ? path.substr(0, path.size() - 4) : "") + ".docx";
  std::string error;
  if (!docx::Write(rtf::Read(bytes), pile::FromStoredPath(docx), &error)) {
    std::fprintf(stderr, "JoinDocx: '%s' nicht geschrieben: %s\n", docx.c_str(), error.c_str());
    return 1;
  }
  if (const int e = pile::process::OpenWithShell(pile::FromStoredPath(docx)); e != 0) {
    std::fprintf(stderr, "JoinDocx: '%s' nicht geöffnet: %s\n", docx.c_str(), pile::process::ErrorText(e).c_str());
    return 1;
  }
  return 0;
}

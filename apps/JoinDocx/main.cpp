// JoinDocx x.rtf: the report as x.docx beside it (written atomically), then
// opened with the desktop's opener where a desktop session runs. The write
// decides the exit status (0 written, 1 not written, 2 wrong call or not
// RTF at all); an opener that cannot start is a note.
#include <cstdio>
#include <string>

#include "apps/JoinDocx/DocxWriter.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfInput.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: JoinDocx DATEI.rtf\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string bytes;
  if (const int refused = rtf::ReadInput("JoinDocx", path, bytes)) return refused;
  const std::string docx = rtf::OutputName(path, ".docx");
  std::string error;
  if (!docx::Write(rtf::Read(bytes), pile::FromStoredPath(docx), &error)) {
    std::fprintf(stderr, "JoinDocx: '%s' nicht geschrieben: %s\n", docx.c_str(), error.c_str());
    return 1;
  }
  if (!pile::process::HasDesktopSession()) return 0;
  if (const int e = pile::process::OpenWithShell(pile::FromStoredPath(docx)); e != 0)
    std::fprintf(stderr, "JoinDocx: '%s' geschrieben, nicht geöffnet: %s\n", docx.c_str(),
                 pile::process::ErrorText(e).c_str());
  return 0;
}

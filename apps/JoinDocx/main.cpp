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

constexpr const char* kUsage = R"(usage: JoinDocx REPORT.rtf...
  writes each report as a DOCX document beside it: REPORT.docx (a name
  without ".rtf" gets ".docx" appended), and opens it with the desktop's
  opener where a desktop session runs.

  --help      this text
  --version   the program's version

Exit status: 0 every DOCX written, 1 a report not read or its DOCX not
written (the others are written), 2 wrong call.
)";

// One report as its DOCX; false after the reason went to standard error.
bool Convert(const std::string& path) {
  std::string bytes;
  if (rtf::ReadInput("JoinDocx", path, bytes) != 0) return false;
  const std::string docx = rtf::OutputName(path, ".docx");
  std::string error;
  if (!docx::Write(rtf::Read(bytes), pile::FromStoredPath(docx), &error)) {
    std::fprintf(stderr, "JoinDocx: '%s' nicht geschrieben: %s\n", docx.c_str(), error.c_str());
    return false;
  }
  if (!pile::process::HasDesktopSession()) return true;
  if (const int e = pile::process::OpenWithShell(pile::FromStoredPath(docx)); e != 0)
    std::fprintf(stderr, "JoinDocx: '%s' geschrieben, nicht geöffnet: %s\n", docx.c_str(),
                 pile::process::ErrorText(e).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "JoinDocx", kUsage, {"Berichtsdatei"}, true)) return *settled;
  bool all = true;
  for (const std::string& path : call.operands) all = Convert(path) && all;
  return all ? 0 : 1;
}

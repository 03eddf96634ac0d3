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

constexpr const char* kUsage = R"(usage: JoinPdf REPORT.rtf...
  prints each report into a PDF file beside it: REPORT.pdf (a name without
  ".rtf" gets ".pdf" appended); the headers, footers and page numbers as the
  report sets them. Needs no display.

  --help      this text
  --version   the program's version

Exit status: 0 every PDF written, 1 a report not read or its PDF not written
(the others are written), 2 wrong call.
)";

// One report into its PDF; false after the reason went to standard error.
bool Print(const std::string& path) {
  std::string bytes;
  if (rtf::ReadInput("JoinPdf", path, bytes) != 0) return false;
  const std::string pdf = rtf::OutputName(path, ".pdf");
  std::string error, note;
  if (!richedit::PrintToPdf(bytes, pile::FromStoredPath(pdf), &error, &note)) {
    std::fprintf(stderr, "JoinPdf: '%s' nicht geschrieben: %s\n", pdf.c_str(), error.c_str());
    return false;
  }
  if (!note.empty()) std::fprintf(stderr, "JoinPdf: %s\n", note.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "JoinPdf", kUsage, {"Berichtsdatei"}, true)) return *settled;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const QtNoise quiet;
  QGuiApplication app(argc, argv);
  bool all = true;
  for (const std::string& path : call.operands) all = Print(path) && all;
  return all ? 0 : 1;
}

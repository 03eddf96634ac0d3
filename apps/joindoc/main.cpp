// joindoc x.rtf: the report viewer, a window showing the finished report.
// Exit 0 the window was closed, 1 the report not read (missing, unreadable,
// no whole RTF) or no display to show it on, 2 wrong call.
#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>

#include "apps/CommandLine.h"
#include "apps/QtNoise.h"
#include "gui/framework/WindowPlace.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextBox.h"
#include "platform/rtfkit/RtfInput.h"

namespace {

constexpr const char* kUsage = R"(Aufruf: joindoc BERICHT.rtf
  zeigt den fertigen Bericht in einem Fenster, nur zum Lesen (braucht eine
  Anzeige).

  --help      dieser Text
  --version   die Version des Programms

Exit-Status: 0 das Fenster wurde geschlossen, 1 der Bericht nicht gelesen
(nicht vorhanden, nicht lesbar, keine RTF-Datei) oder keine Anzeige,
2 falscher Aufruf.
)";

// The title names the report: one that waits for its position's save is
// shown from a temporary file named after it.
QString Title(const std::string& path) {
  const std::string file = pile::FromStoredPath(path).filename().string();
  const std::optional<pile::TemporaryName> temporary = pile::ReadTemporaryName(file);
  return QString::fromStdString(temporary ? temporary->target : file) + QStringLiteral(" – Ergebnisdokument");
}

}  // namespace

int main(int argc, char** argv) {
  // The call is read before Qt starts: help, the version and a wrong call
  // need no display.
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "joindoc", kUsage, {"Berichtsdatei"})) return *settled;
  // The report is checked first, as the converters check theirs: a file
  // that is missing or no report is named whether or not a window could
  // be shown.
  const std::string path = call.operands.front();
  std::string bytes;
  if (const std::string problem = rtf::ReadReport(path, bytes); !problem.empty()) {
    std::fprintf(stderr, "joindoc: %s\n", problem.c_str());
    return 1;
  }
  if (const std::string missing = pile::cli::DisplayMissing(); !missing.empty()) {
    std::fprintf(stderr, "joindoc: braucht eine Anzeige: %s\n", missing.c_str());
    return 1;
  }
  // The desktop knows the window by the program's name, whatever name the
  // setting "Lister" started it under ("joindoc.exe").
  static char name[] = "joindoc";
  argv[0] = name;
  QCoreApplication::setApplicationName(QString::fromLatin1(name));
  const QtNoise quiet(name);
  QApplication app(argc, argv);
  QApplication::setWindowIcon(pile::dialogs::ProgramIcon());
  richedit::RichTextBox view;
  if (!view.LoadFile(pile::FromStoredPath(path))) {
    // Read a moment ago: another program took it away or changed it.
    std::string why = pile::ReadableFileProblem(pile::FromStoredPath(path));
    std::fprintf(stderr, "joindoc: '%s': %s\n", path.c_str(), why.empty() ? "nicht lesbar" : why.c_str());
    return 1;
  }
  view.setWindowTitle(Title(path));
  // A page's width, as tall as the screen takes it.
  pile::dialogs::FitOnScreen(&view, QSize(860, 1000));
  view.show();
  return app.exec();
}

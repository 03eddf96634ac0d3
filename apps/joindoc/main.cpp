// joindoc x.rtf: the report viewer, a window showing the finished report.
#include <QApplication>
#include <QMessageBox>

#include <string>

#include "apps/CommandLine.h"
#include "gui/framework/WindowPlace.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextBox.h"

namespace {

constexpr const char* kUsage = R"(usage: joindoc REPORT.rtf
  shows the finished report in a window, read-only (needs a display).

  --help      this text
  --version   the program's version

Exit status: 0 the window was closed, 1 the report could not be read,
2 wrong call.
)";

// The title names the report: one that waits for its position's save is
// shown from a temporary file named after it.
QString Title(const std::string& path) {
  const std::string file = pile::FromStoredPath(path).filename().string();
  const std::string report = pile::TargetOfTemporaryName(file);
  return QString::fromStdString(report.empty() ? file : report) + QStringLiteral(" – Ergebnisdokument");
}

}  // namespace

int main(int argc, char** argv) {
  // The call is read before Qt starts: help, the version and a wrong call
  // need no display.
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "joindoc", kUsage, {"Berichtsdatei"})) return *settled;
  // The desktop knows the window by the program's name, whatever name the
  // setting "Lister" started it under ("joindoc.exe").
  static char name[] = "joindoc";
  argv[0] = name;
  QCoreApplication::setApplicationName(QString::fromLatin1(name));
  QApplication app(argc, argv);
  QApplication::setWindowIcon(pile::dialogs::ProgramIcon());
  const std::string path = call.operands.front();
  richedit::RichTextBox view;
  if (!view.LoadFile(pile::FromStoredPath(path))) {
    QMessageBox::information(nullptr, Title(path),
                             QStringLiteral("Fehler beim Öffnen der Datei ") + QString::fromStdString(path));
    return 1;
  }
  view.setWindowTitle(Title(path));
  // A page's width, as tall as the screen takes it.
  pile::dialogs::FitOnScreen(&view, QSize(860, 1000));
  view.show();
  return app.exec();
}

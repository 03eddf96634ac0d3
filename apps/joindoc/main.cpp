// joindoc x.rtf: the report viewer, a window showing the finished report.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <string>

#include "apps/CommandLine.h"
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

}  // namespace

int main(int argc, char** argv) {
  // The call is read before Qt starts: help, the version and a wrong call
  // need no display.
  const pile::cli::Call call = pile::cli::Read(argc, argv);
  if (const auto settled = pile::cli::Settle(call, "joindoc", kUsage, {"Berichtsdatei"})) return *settled;
  QApplication app(argc, argv);
  const std::string path = call.operands.front();
  richedit::RichTextBox view;
  if (!view.LoadFile(pile::FromStoredPath(path))) {
    QMessageBox::information(nullptr, QStringLiteral("joindoc"),
                             QStringLiteral("Fehler beim Öffnen der Datei ") + QString::fromStdString(path));
    return 1;
  }
  view.setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName());
  view.resize(860, 1000);
  view.show();
  return app.exec();
}

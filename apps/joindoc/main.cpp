// joindoc x.rtf: the report viewer, a window showing the finished report.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <string>

#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextBox.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    QMessageBox::information(nullptr, QStringLiteral("joindoc"), QStringLiteral("Aufruf: joindoc DATEI.rtf"));
    return 2;
  }
  const std::string path = argv[1];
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

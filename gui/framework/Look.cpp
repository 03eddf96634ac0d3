#include "gui/framework/Look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QStyle>
#include <QTranslator>

namespace pile::dialogs {

void ApplyPinnedLook() {
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);
  // Qt's own texts (file dialogs, message-box buttons, edit menus) in the
  // module's language. Without the translation package they stay English.
  static QTranslator german;
  static const bool loaded =
      german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (!loaded) return;
  QCoreApplication::removeTranslator(&german);  // once per application, however often called
  QCoreApplication::installTranslator(&german);
}

}  // namespace pile::dialogs

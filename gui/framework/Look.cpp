#include "gui/framework/Look.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QSpacerItem>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

namespace pile::dialogs {
namespace {

// The file system's columns: the sizes and dates the model writes in the
// system's locale, written again in the application's; a position's type
// by its name.
class LocalFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case kSize:
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
      case kDate: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      case kType:
        // The system knows no position files: it would call one a text
        // document by its XML.
        if (!files->isDir(source) &&
            files->fileInfo(source).suffix().compare(QStringLiteral("kvx"), Qt::CaseInsensitive) == 0)
          return QStringLiteral("Position");
        return QIdentityProxyModel::data(index, role);
      default: return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  // The columns of QFileSystemModel: name, size, type, date.
  static constexpr int kSize = 1;
  static constexpr int kType = 2;
  static constexpr int kDate = 3;
};

}  // namespace

void ApplyPinnedLook() {
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);
  // Dates, sizes and the names of file types as the module's language
  // writes them; numbers the module writes and reads stay its own.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Qt's own texts (file dialogs, message-box buttons, edit menus) in the
  // module's language. Without the translation package they stay English.
  static QTranslator german;
  static const bool loaded =
      german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (!loaded) return;
  QCoreApplication::removeTranslator(&german);  // once per application, however often called
  QCoreApplication::installTranslator(&german);
}

void ShowFileDetails(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setProxyModel(new LocalFileDetails(&dialog));
  // The views take the proxy now; the columns follow their texts as the
  // folder's entries come in.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    for (int col = 0; col < header->count(); ++col) header->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  }
}

QString TitleBox(QMessageBox& box, QMessageBox::Icon kind) {
  QString title;
  switch (kind) {
    case QMessageBox::Critical: title = QStringLiteral("Fehler"); break;
    case QMessageBox::Warning: title = QStringLiteral("Warnung"); break;
    case QMessageBox::Question: title = QStringLiteral("Frage"); break;
    default: title = QStringLiteral("Hinweis"); break;
  }
  const QWidget* main = box.parentWidget() ? box.parentWidget()->window() : nullptr;
  while (main && main->parentWidget()) main = main->parentWidget()->window();
  if (main && !main->windowTitle().isEmpty()) title += QStringLiteral(" – ") + main->windowTitle();
  box.setWindowTitle(title);
  // A title bar sets its text in bold beside the window's picture and
  // three buttons: the box, as wide as its contents need, may be too
  // narrow for it.
  QFont bold = box.font();
  bold.setBold(true);
  const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(QFontMetrics(bold).horizontalAdvance(title) + 5 * bar, 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  return title;
}

}  // namespace pile::dialogs

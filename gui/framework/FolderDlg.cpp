#include "gui/framework/FolderDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "gui/framework/FormGlue.h"
#include "gui/framework/framework_ids.h"

namespace {

QPushButton* Button(const QString& text, int id, QDialog* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(id == IDOK ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"));
  b->setProperty(pile::dialogs::kCtrlId, id);
  return b;
}

}  // namespace

CFolderDlg::CFolderDlg(const std::string& title, const std::string& root, QWidget* parent)
    : QDialog(parent), m_Root(QDir::cleanPath(QString::fromStdString(root))) {
  setObjectName(QStringLiteral("IDD_FOLDER"));
  setWindowTitle(QString::fromStdString(title));
  resize(420, 420);
  m_pModel = new QFileSystemModel(this);
  m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  m_pModel->setRootPath(m_Root);
  m_pTree = new QTreeView(this);
  m_pTree->setObjectName(QStringLiteral("IDC_FOLDER_TREE"));
  m_pTree->setModel(m_pModel);
  m_pTree->setRootIndex(m_pModel->index(m_Root));
  m_pTree->setHeaderHidden(true);
  for (int c = 1; c < m_pModel->columnCount(); ++c) m_pTree->hideColumn(c);
  auto* label = new QLabel(windowTitle(), this);
  label->setObjectName(QStringLiteral("IDC_FOLDER_TITLE"));
  label->setWordWrap(true);
  label->setGeometry(10, 6, 400, 40);
  m_pTree->setGeometry(10, 50, 400, 318);
  QPushButton* ok = Button(QStringLiteral("OK"), IDOK, this);
  QPushButton* cancel = Button(QStringLiteral("Abbrechen"), IDCANCEL, this);
  ok->setGeometry(202, 380, 100, 28);
  cancel->setGeometry(310, 380, 100, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string CFolderDlg::GetChosenFolder() const {
  // The focus alone makes an item current without choosing it.
  const QModelIndexList chosen = m_pTree->selectionModel()->selectedRows();
  const QString path = chosen.isEmpty() ? m_Root : m_pModel->filePath(chosen.front());
  return path.toStdString();
}

bool CFolderDlg::SelectFolder(const std::string& path) {
  const QString clean = QDir::cleanPath(QString::fromStdString(path));
  if (clean != m_Root && !clean.startsWith(m_Root == QStringLiteral("/") ? m_Root : m_Root + QLatin1Char('/')))
    return false;
  const QModelIndex index = m_pModel->index(clean);
  if (!index.isValid()) return false;
  m_pTree->setCurrentIndex(index);
  m_pTree->scrollTo(index);
  return true;
}

namespace pile::dialogs {

std::optional<std::string> RunFolderDialog(const std::string& title, const std::string& root) {
  CFolderDlg dlg(title, root, QApplication::activeWindow());
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.GetChosenFolder();
}

}  // namespace pile::dialogs

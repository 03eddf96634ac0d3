/*
 * Lets the user pick a folder from a file system tree and reports each new choice to the
 * question's listeners. RunFolderDialog builds the dialog, hands it the question before exec and
 * reads the choice afterwards. Selection changes and the first show both end in OnChosenChanged,
 * which stays silent until the dialog has been shown and compares with m_Told, so that one choice
 * is not reported twice in a row.
 */
#include "gui/framework/FolderDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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

// The root is kept in the form cleanPath gives ("/data/x/../" becomes "/data"), because
// SelectFolder compares it as text with a path cleaned the same way.
CFolderDlg::CFolderDlg(const std::string& title, const std::string& root, QWidget* parent)
    : QDialog(parent), m_Root(QDir::cleanPath(QString::fromStdString(root))) {
  setObjectName(QStringLiteral("IDD_FOLDER"));
  setWindowTitle(QString::fromStdString(title));
  resize(420, 420);
  m_pModel = new QFileSystemModel(this);
  m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  // This does not limit what the model offers; the view shows just this folder's content because
  // of setRootIndex below.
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
  m_pOK = Button(QStringLiteral("OK"), IDOK, this);
  QPushButton* cancel = Button(QStringLiteral("Abbrechen"), IDCANCEL, this);
  m_pOK->setGeometry(202, 380, 100, 28);
  cancel->setGeometry(310, 380, 100, 28);
  m_pOK->setDefault(true);
  connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Must follow setModel, which gives the view a new selection model; a connection to the earlier
  // one would hear nothing.
  connect(m_pTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnChosenChanged(); });
}

void CFolderDlg::SetQuestion(const pile::choice::Question& question) {
  m_Question = question;
  if ((question.folderFlags & pile::choice::BIF_STATUSTEXT) && !m_pStatus) {
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("IDC_FOLDER_STATUS"));
    m_pStatus->setWordWrap(true);
    // The tree now ends at 332 instead of 368, which leaves room for the status line from 336 to
    // 374, above the buttons at 380.
    m_pTree->setGeometry(10, 50, 400, 282);
    m_pStatus->setGeometry(10, 336, 400, 38);
  }
}

void CFolderDlg::EnableOK(bool enable) { m_pOK->setEnabled(enable); }

void CFolderDlg::SetStatusText(const std::string& text) {
  if (m_pStatus) m_pStatus->setText(QString::fromStdString(text));
}

void CFolderDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_bOpened) return;
  // Set before the listener runs, so a folder it selects is reported at once; the call below then
  // finds that folder in m_Told and does nothing.
  m_bOpened = true;
  if (m_Question.folderOpened) m_Question.folderOpened(*this);
  // The caller hears of the folder chosen at the start as of every later one.
  OnChosenChanged();
}

void CFolderDlg::OnChosenChanged() {
  if (!m_bOpened) return;
  const std::string folder = GetChosenFolder();
  if (m_Told == folder) return;
  // Stored before the listener is called: if it selects a folder itself, this method is entered
  // again, and the same folder ends there instead of recursing.
  m_Told = folder;
  const bool onlyFolders = m_Question.folderFlags & pile::choice::BIF_RETURNONLYFSDIRS;
  // Comes before the listener, so that an EnableOK call made there has the last word.
  m_pOK->setEnabled(!onlyFolders || QFileInfo(QString::fromStdString(folder)).isDir());
  if (m_Question.folderChanged) m_Question.folderChanged(*this, folder);
}

std::string CFolderDlg::GetChosenFolder() const {
  // The focus alone makes an item current without choosing it.
  const QModelIndexList chosen = m_pTree->selectionModel()->selectedRows();
  const QString path = chosen.isEmpty() ? m_Root : m_pModel->filePath(chosen.front());
  return path.toStdString();
}

bool CFolderDlg::SelectFolder(const std::string& path) {
  const QString clean = QDir::cleanPath(QString::fromStdString(path));
  // The slash keeps siblings out: with root "/data", "/data/a" passes and "/database" does not.
  // The root "/" already ends in one, and "//" would match no cleaned path below it.
  if (clean != m_Root && !clean.startsWith(m_Root == QStringLiteral("/") ? m_Root : m_Root + QLatin1Char('/')))
    return false;
  const QModelIndex index = m_pModel->index(clean);
  if (!index.isValid()) return false;
  // Also selects the row, so the change reaches OnChosenChanged through the selection signal.
  m_pTree->setCurrentIndex(index);
  m_pTree->scrollTo(index);
  return true;
}

namespace pile::dialogs {

namespace {

// The caller's owner window when it is one of the application's widgets
// (compared, never dereferenced before), else the active window.
QWidget* OwnerOrActive(const void* owner) {
  if (owner)
    for (QWidget* w : QApplication::allWidgets())
      if (static_cast<const void*>(w) == owner) return w;
  return QApplication::activeWindow();
}

}  // namespace

std::optional<std::string> RunFolderDialog(const pile::choice::Question& question) {
  CFolderDlg dlg(question.text, question.folder, OwnerOrActive(question.owner));
  dlg.SetQuestion(question);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.GetChosenFolder();
}

}  // namespace pile::dialogs

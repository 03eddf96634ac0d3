/*
 * Lets the engineer pick a position file, previews its report and inserts the report or the marked
 * part into the editor; the reverse command saves a selection as a new position file.
 * InsertDocument prepares the dialog, and accept() calls OnFileNameOK, which leaves RTF in
 * m_strImported. That string is the only result: when it is empty nothing is inserted, even if the
 * dialog was accepted. Both directions work on the "rtfData" of a report element inside the
 * document tree.
 */
#include "gui/reports/eTXTDlgImportDoc.h"

#include <QApplication>
#include <QGridLayout>
#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "platform/choice/Choice.h"
#include "reports/DocAttr.h"
#include "platform/choice/FileChoice.h"
#include "foundation/Folders.h"
#include "gui/framework/FormGlue.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "platform/base/PathEdge.h"
#include "gui/framework/QtFileChoice.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/translate/TXL.h"
#include "gui/reports/editor_dialog_ids.h"
#include "reports/eTXTSubData.h"

namespace {

using pile::choice::MB_ICONERROR;
using pile::choice::MB_ICONINFORMATION;
using pile::choice::MB_OK;

std::string Tr(const char* section, const char* text) { return pile::Translate("fermo_i_eTXT", section, text); }

void Tell(const std::string& text, unsigned icon) { pile::choice::MessageBox(text, "", MB_OK | icon); }

std::string PositionFilter() { return Tr("SubDlg", "KV-FERMO Positionen|*.kvx||"); }

// Closes the document however the scope is left.
struct OpenDoc {
  TD_HANDLE doc;
  explicit OpenDoc(const std::string& path) : doc(TREEDOC_OpenDoc(path.c_str())) {}
  ~OpenDoc() {
    if (doc) TREEDOC_CloseDoc(doc);
  }
  // A copy would close the same document handle a second time in its destructor.
  OpenDoc(const OpenDoc&) = delete;
  OpenDoc& operator=(const OpenDoc&) = delete;
};

CRtfBuffer Buffer(const std::string& rtf) {
  CRtfBuffer b;
  b.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
  return b;
}

}  // namespace

CeTXTDlgImportDoc::CeTXTDlgImportDoc(QWidget* parent) : QFileDialog(parent) {
  setObjectName(QStringLiteral("CeTXTDlgImportDoc"));
  // The preview is added to the dialog's own Qt layout, and a native dialog would not show it.
  setOption(QFileDialog::DontUseNativeDialog, true);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { OnFileNameChange(path); });
}

CeTXTDlgImportDoc::~CeTXTDlgImportDoc() = default;

void CeTXTDlgImportDoc::OnInitDialog() {
  // May be called repeatedly: InsertDocument calls it before showing the dialog, and OnFileNameOK
  // calls it again to be sure that a preview exists.
  if (m_pPreview) return;
  // Taken before the preview is added, so the final resize starts from the dialog's original size.
  const QSize old = size();
  m_pPreview = new COleRichEditCtrl(this);
  m_pPreview->setProperty(pile::dialogs::kCtrlId, IDC_IMPORT_DOC_PREVIEW);
  m_pPreview->setObjectName(QStringLiteral("IDC_IMPORT_DOC_PREVIEW"));
  // The frame grows by 500 pixels; the preview takes most of it.
  m_pPreview->setMinimumHeight(400);
  // rowCount() is the first row below the existing ones, and the preview spans all columns there.
  // Without a grid layout it is placed by hand: a dialog of 600 by 400 gives x 8, y 350, width 677
  // and height 510.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(m_pPreview, grid->rowCount(), 0, 1, grid->columnCount());
  else
    m_pPreview->setGeometry(8, old.height() - 50, old.width() + 77, 510);
  resize(old.width() + 100, old.height() + 500);
  m_pPreview->LoadDefaultTemplate();
  m_pPreview->setReadOnly(true);
  setLabelText(QFileDialog::Accept, QString::fromStdString(Tr("DlgImportDoc", "Importieren")));
}

unsigned CeTXTDlgImportDoc::FindReport(unsigned doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE input = root ? TREEDOC_FindFirstChild(root, "input") : 0;
  if (!input) return 0;
  const char* prog = TREEDOC_GetString(root, "progname");
  // The null check on progname comes first because building a std::string from null is undefined.
  // Version 2.05 of "eTXT" yields "input" itself, while version 2.1 goes on to look for the child
  // element.
  if (prog && std::string(prog) == "eTXT" && TREEDOC_GetDouble(root, "version") < 2.099) return input;
  return TREEDOC_FindFirstChild(input, "eTXT");
}

void CeTXTDlgImportDoc::OnFileNameChange(const QString& path) {
  // Remembered before the early returns below, so ChosenFile has its fallback even when there is
  // no preview or the file is not a position.
  m_strCurrent = path.toStdString();
  if (!m_pPreview) return;
  // Resets the preview first. A folder, another file type or a file without a report then does not
  // leave the previous file's text on show.
  m_pPreview->LoadDefaultTemplate();
  if (QFileInfo(path).suffix().compare(QLatin1String("kvx"), Qt::CaseInsensitive) != 0) return;
  OpenDoc doc(path.toStdString());
  const TD_HANDLE report = doc.doc ? FindReport(doc.doc) : 0;
  if (!report) return;
  CRtfBuffer b = Buffer(reports_doc::Binary(report, "rtfData"));
  m_pPreview->SetRtf(b, false);
  // Page width; a hidden preview has no width to fit.
  const int zoom = static_cast<int>(m_pPreview->viewport()->width() / 650.0 * 100);
  // The zoom is a percentage of a page 650 pixels wide, so a viewport of 325 pixels gives 50. A
  // result of 0 is skipped.
  if (zoom > 0) m_pPreview->SetZoom(zoom);
  m_pPreview->setEnabled(true);
}

// Gets the RTF from the preview's selection in both cases: either the engineer's mark, or the
// whole report loaded and then selected. A file without a report returns true with m_strImported
// empty, so the dialog closes and the caller inserts nothing.
bool CeTXTDlgImportDoc::OnFileNameOK() {
  // Cleared first so that text from an earlier confirmation cannot be inserted for this file.
  m_strImported.clear();
  m_strPath = ChosenFile();
  OpenDoc doc(m_strPath);
  const TD_HANDLE report = doc.doc ? FindReport(doc.doc) : 0;
  if (!report) {
    Tell(fmt::format("Die Datei '{}' enthält keinen Bericht.", m_strPath), MB_ICONINFORMATION);
    return true;
  }
  OnInitDialog();
  long start = 0, end = 0;
  if (!m_pPreview->GetSelection(start, end)) {
    // The whole report with its input parameters; read without an owner,
    // so its taken-over values do not join the editor's position.
    CeTXTSubData temporary(nullptr);
    temporary.ReadData(report);
    // Has to run between reading the data and copying the buffer, so that the copied text is taken
    // after the parameters were entered. The callback is optional.
    if (m_InputParameters) m_InputParameters(temporary);
    CRtfBuffer text;
    text.Copy(temporary.GetRtfBuffer());
    m_pPreview->SetRtf(text, false);
    m_pPreview->selectAll();
  }
  CRtfBuffer selection;
  m_pPreview->GetRtf(selection, true);
  // Copied into a string of its own because the buffer ends with this method while the caller
  // reads the result after the dialog closes.
  m_strImported = std::string(selection.Text(0));
  return true;
}

std::string CeTXTDlgImportDoc::ChosenFile() const {
  const QStringList chosen = selectedFiles();
  // An empty entry or a folder does not count as a choice; the last file reported by the change
  // signal is used instead.
  if (!chosen.isEmpty() && !chosen.front().isEmpty() && !QFileInfo(chosen.front()).isDir())
    return chosen.front().toStdString();
  return m_strCurrent;
}

void CeTXTDlgImportDoc::accept() {
  // A folder is opened, not imported.
  const QStringList chosen = selectedFiles();
  // For a folder the base class does the navigation. For a file QDialog::accept is called
  // directly, so QFileDialog's own acceptance steps do not run after the text was read.
  if (!chosen.isEmpty() && QFileInfo(chosen.front()).isDir()) {
    QFileDialog::accept();
    return;
  }
  if (OnFileNameOK()) QDialog::accept();
}

// ---- The editor's commands --------------------------------------------------------------

std::string ImportFolder(int folder, const std::string& projectFolder) {
  switch (folder) {
    case 0: return projectFolder;
    case 1: return GetCommonDataDir() + "/Vorlagen/Anwendervorlagen";
    case 2: return GetCommonDataDir() + "/Vorlagen/KV-eTXT Bibliotheken";
    // An empty path means no start folder; InsertDocument refuses such numbers before it gets
    // here.
    default: return {};
  }
}

bool InsertDocument(COleRichEditCtrl& ctrl, int folder, const std::string& projectFolder,
                    const CeTXTDlgImportDoc::InputParameters& inputParameters, QWidget* parent) {
  if (folder < 0 || folder > 2) return false;
  // No user to choose: nothing is imported.
  if (!QApplication::instance() || !pile::choice::CurrentHandler()) return false;
  CCurrentDirGuard guard;
  CeTXTDlgImportDoc dlg(parent ? parent : &ctrl);
  pile::choice::FileQuestion q;
  q.filter = PositionFilter();
  q.startFolder = ImportFolder(folder, projectFolder);
  q.overwritePrompt = true;
  pile::dialogs::PrepareFileDialog(dlg, q);
  dlg.setObjectName(QStringLiteral("CeTXTDlgImportDoc"));
  // Set before exec(), since OnFileNameOK calls it while the dialog is still running.
  dlg.m_InputParameters = inputParameters;
  dlg.OnInitDialog();
  if (dlg.exec() != QDialog::Accepted || dlg.m_strImported.empty()) return false;
  CRtfBuffer b = Buffer(dlg.m_strImported);
  ctrl.SetRtf(b, true);
  ctrl.setFocus();
  return true;
}

bool SaveBuildingBlock(COleRichEditCtrl& ctrl, QWidget*) {
  CCurrentDirGuard guard;
  long start = 0, end = 0;
  // Checked before the file question, so nobody chooses a name only to learn that nothing is
  // marked.
  if (!ctrl.GetSelection(start, end)) {
    Tell(Tr("SubDlg", "Bitte zunächst den gewünschten Bereich markieren!"), MB_ICONINFORMATION);
    return false;
  }
  pile::choice::FileQuestion q;
  q.save = true;
  q.defaultSuffix = ".kvx";
  q.filter = PositionFilter();
  q.overwritePrompt = true;
  const std::optional<std::string> path = pile::dialogs::AskFile(q);
  if (!path) return false;
  CRtfBuffer selection;
  ctrl.GetRtf(selection, true);
  const std::string preset = GetCommonDataDir() + "/Vorlagen/KV-eTXT Vorbelegung.kvx";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(pile::FromStoredPath(preset), ec)) {
    Tell(fmt::format("Datei '{}' nicht gefunden!", preset), MB_ICONERROR);
    return false;
  }
  // The preset only serves as the frame. Its report text is replaced in the open document, which
  // is then saved under the chosen path.
  OpenDoc doc(preset);
  const TD_HANDLE root = doc.doc ? TREEDOC_GetRootElement(doc.doc) : 0;
  const TD_HANDLE input = root ? TREEDOC_FindFirstChild(root, "input") : 0;
  // Looks for the "eTXT" child directly instead of using FindReport, so a preset in the old form,
  // with the report in "input" itself, is refused here.
  const TD_HANDLE report = input ? TREEDOC_FindFirstChild(input, "eTXT") : 0;
  if (!report) {
    Tell(fmt::format("Die Datei '{}' enthält keinen Bericht.", preset), MB_ICONERROR);
    return false;
  }
  // A view, not a copy: `selection` has to stay alive and unchanged until the data has been handed
  // to the document.
  const std::string_view rtf = selection.Text(0);
  TREEDOC_SetBinData(report, "rtfData", static_cast<int>(rtf.size()), rtf.data(), 0);
  // The store saves atomically: a failed save keeps an older file.
  if (TREEDOC_SaveDocAs(doc.doc, path->c_str()) != 1) {
    Tell(fmt::format("Der Baustein '{}' kann nicht gespeichert werden.", *path), MB_ICONERROR);
    return false;
  }
  return true;
}

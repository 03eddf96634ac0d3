// The editor window's commands that run the report editor's dialogs:
// special characters, tables, database values, report import and building
// blocks, search and replace, settings and macro files.
#include "host/BaseData.h"
#include "reports/ValueImport.h"
#include "gui/reports/eTXTDialogCommands.h"
#include "gui/reports/eTXTDlgImportDoc.h"
#include "gui/reports/eTXTDlgSymbol.h"
#include "gui/reports/eTXTGridDlg.h"
#include "gui/reports/eTXTMatDlg.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/eTXTSubDlg.h"
#include "gui/reports/editor_dialog_ids.h"

void CeTXTSubDlg::ShowSymbolDialog() {
  if (!m_pCtrl) return;
  // The palette is built on first use and then kept, so later calls only show it again. Its
  // callback clears the open flag, while m_bSymbolDlgCreated stays set.
  if (!m_pSymbolDlg) {
    m_pSymbolDlg = std::make_unique<CeTXTDlgSymbol>();
    m_pSymbolDlg->SetEditor(this, m_pCtrl, [this] { m_bSymbolDlgOpen = false; });
    m_pSymbolDlg->Create(IDD_ETXT_SYMBOL, this);
    m_bSymbolDlgCreated = true;
  }
  m_bSymbolDlgOpen = true;
  m_pSymbolDlg->show();
  m_pSymbolDlg->raise();
}

// Leaves m_bSymbolDlgOpen alone and does not look at it: a caller that passes true must check
// first that the palette was open.
void CeTXTSubDlg::ShowSymbolWindow(bool show) {
  if (m_pSymbolDlg) m_pSymbolDlg->setVisible(show);
}

void CeTXTSubDlg::InsertDocument(int folder) {
  if (!m_pCtrl) return;
  // Without position data the folder is looked up with handle 0. The callback asks for the input
  // values of the report being imported, not of the one in the window.
  const std::string project = pile::reports::ProjectFolderOf(m_pData ? m_pData->GetReportDocument() : 0);
  ::InsertDocument(*m_pCtrl, folder, project, [this](CeTXTSubData& report) { ApplyInputParameters(1, &report); },
                   this);
}

void CeTXTSubDlg::SaveBuildingBlock() {
  if (!m_pCtrl) return;
  // Brings the report data up to the state of the control before the block is saved.
  TransferData(true);
  ::SaveBuildingBlock(*m_pCtrl, this);
}

void CeTXTSubDlg::InsertDatabaseValues() {
  if (m_pCtrl && m_pReport) ::InsertDatabaseValues(*m_pCtrl, *m_pReport, this);
}

void CeTXTSubDlg::InsertNewTable() {
  if (m_pCtrl && m_pReport) ::InsertNewTable(*m_pCtrl, *m_pReport, this);
}

void CeTXTSubDlg::EditTable() {
  if (m_pCtrl) ::EditTable(*m_pCtrl, this);
}

void CeTXTSubDlg::OnFind() {
  if (m_pCtrl && m_pReport) SearchCommand(*m_pCtrl, *m_pReport, this);
}

void CeTXTSubDlg::OnReplace() {
  if (m_pCtrl && m_pReport) ReplaceCommand(*m_pCtrl, *m_pReport, this);
}

void CeTXTSubDlg::OnFindNext() {
  if (m_pCtrl && m_pReport) SearchAgainCommand(*m_pCtrl, *m_pReport);
}

void CeTXTSubDlg::OnReplaceNext() {
  if (m_pCtrl && m_pReport) ReplaceAgainCommand(*m_pCtrl, *m_pReport);
}

// Needs only the report, not the control, and so does OnMacros.
void CeTXTSubDlg::OnSettings() {
  if (m_pReport) SettingsCommand(*m_pReport, this);
}

void CeTXTSubDlg::OnMacros() {
  if (m_pReport) MacroFilesCommand(*m_pReport, this);
}

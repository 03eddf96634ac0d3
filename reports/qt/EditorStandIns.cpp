// The editor window's commands that open the dialogs not built here; each
// runs its stand-in.
#include "EditorStandIns.h"

#include "eTXTSubDlg.h"

void ShowSymbolWindow(CeTXTSubDlg*, bool) {}

void CeTXTSubDlg::ShowSymbolDialog() {
  if (!m_pSymbolDlg) m_pSymbolDlg = std::make_unique<CeTXTDlgSymbol>(this);
  m_bSymbolDlgCreated = true;
  m_pSymbolDlg->DoModal();
}

void CeTXTSubDlg::InsertDocument(int) { CeTXTDlgImportDoc(this).DoModal(); }
void CeTXTSubDlg::SaveBuildingBlock() { CeTXTDlgImportDoc(this).DoModal(); }
void CeTXTSubDlg::InsertDatabaseValues() { CeTXTMatDlg(this).DoModal(); }
void CeTXTSubDlg::InsertNewTable() { CeTXTGridDlg(this).DoModal(); }
void CeTXTSubDlg::EditTable() { CeTXTGridDlg(this).DoModal(); }
void CeTXTSubDlg::OnFind() { CeTXTDlgSearch(this).DoModal(); }
void CeTXTSubDlg::OnReplace() { CeTXTDlgReplace(this).DoModal(); }
void CeTXTSubDlg::OnFindNext() { CeTXTDlgSearch(this).DoModal(); }
void CeTXTSubDlg::OnReplaceNext() { CeTXTDlgReplace(this).DoModal(); }
void CeTXTSubDlg::OnSettings() { CeTXTDlgSettings(this).DoModal(); }
void CeTXTSubDlg::OnMacros() { CeTXTDlgVBS(this).DoModal(); }

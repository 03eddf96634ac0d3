#include "gui/pile/PileLastDlg.h"

#include "gui/reports/DlgImportVal.h"
#include "gui/reports/DlgVarDef.h"
#include "loads/LKData.h"
#include "gui/loads/LKDlg.h"
#include "gui/pile/PileDlg.h"
#include "gui/pile/PileLastGrid.h"
#include "gui/pile/PileTeilDlg.h"
#include "gui/pile/dialog_ids.h"

CPileLastDlg::CPileLastDlg(QWidget* parent) : CPilePageDlg(IDD_PILE_LAST, "PileLast", parent) {
  ui.setupUi(this);
  ui.IDC_LAST_GRID->SetRowList(true);
  ui.IDC_LAST_GRID->SetHeaderStrip(true);
  OnCommandId(IDC_LAST_TAKEOVER, [this] { OnLoadTakeOver(); });
  OnCommandId(IDC_LAST_PARTIAL, [this] { OnPartialSafetyFactors(); });
  OnCommandId(IDC_LAST_ACTIONS, [this] { OnDefineActions(); });
}

bool CPileLastDlg::OnInitDialog() {
  CPilePageDlg::OnInitDialog();
  AttachGrid(ui.IDC_LAST_GRID, m_pData);
  CLKDlg::CLKLastfallGrid* cases = ui.IDC_LAST_LOADCASES;
  cases->SetLKData(&m_pData->m_LKData);
  cases->InitGrid();
  cases->TransferData(false);
  cases->SetLastfallCount(1);
  LinkGrids({ui.IDC_LAST_GRID, cases});
  // The load table takes the page's room; the buttons and the load cases
  // keep their column at its right edge, the load cases down to the bottom.
  m_Resize.AnchorControl(ui.IDC_LAST_GRID, size(), 0, 0, 100, 100);
  for (QWidget* button : {ui.IDC_LAST_TAKEOVER, ui.IDC_LAST_PARTIAL, ui.IDC_LAST_ACTIONS})
    m_Resize.AnchorControl(button, size(), 100, 0, 100, 0);
  m_Resize.AnchorControl(cases, size(), 100, 0, 100, 100);
  return false;
}

void CPileLastDlg::UpdateAll(bool bSave) {
  ui.IDC_LAST_GRID->TransferData(bSave);
  ui.IDC_LAST_LOADCASES->TransferData(bSave);
  UpdateData(bSave);
}

void CPileLastDlg::Refresh() {
  UpdateAll(true);
  UpdateAll(false);
  ui.IDC_LAST_GRID->ApplyEnabling();
}

CTEVOGridCtrl* CPileLastDlg::GetPageGrid(pile::PageGrid grid) {
  return grid == pile::PageGrid::Loads ? ui.IDC_LAST_GRID : nullptr;
}

void CPileLastDlg::OnLoadTakeOver() {
  UpdateAll(true);
  CDlgImportVal dlg(this);
  dlg.SetData(m_pData);
  if (dlg.DoModal() != IDOK) return;
  // The values taken over are variables now: every page shows them.
  if (CPileDlg* main = m_pData->GetInputDlg()) {
    if (CDlgVarDef* varDef = main->GetPages().varDef) {
      varDef->TransferData(false);
      varDef->TransferData(true);
    }
    main->UpdateAllPages(0);
  }
  m_pData->UpdatePreview(0);
}

void CPileLastDlg::OnPartialSafetyFactors() {
  CPileTeilDlg dlg(this);
  dlg.SetData(m_pData);
  dlg.DoModal();
}

void CPileLastDlg::OnDefineActions() {
  ui.IDC_LAST_LOADCASES->TransferData(true);
  CLKDlg dlg(this);
  CLKData& data = m_pData->m_LKData;
  dlg.SetLKData(&data);
  // What a cancelled definition leaves, the default actions included.
  const CLKData before = data;
  data.CreateDefaultActions();
  // The dialog takes its result over itself.
  if (dlg.DoModal() != IDOK) data = before;
}

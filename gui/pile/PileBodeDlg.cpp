/*
 * Runs the soil page, where a combo sets whether wall friction is entered in degrees or as a
 * fraction of phi and a table holds the layers. OnInitDialog attaches the table to the position's
 * data and binds the combo to in_grad. UpdateAll then carries both in either direction, the combo
 * through DoDataExchange and the table through its own TransferData.
 */
#include "gui/pile/PileBodeDlg.h"

#include <QComboBox>

#include "foundation/qt/ChoiceCombo.h"
#include "gui/framework/DataExchange.h"
#include "gui/pile/PileBodeGrid.h"
#include "gui/pile/dialog_ids.h"

CPileBodeDlg::CPileBodeDlg(QWidget* parent) : CPilePageDlg(IDD_PILE_BODE, "PileBode", parent) {
  ui.setupUi(this);
  ui.IDC_BODE_GRID->SetRowList(true);
  connect(ui.IDC_BODE_DELTA_MODE, &QComboBox::activated, this, [this] { OnSelChangeDeltaMode(); });
}

bool CPileBodeDlg::OnInitDialog() {
  CPilePageDlg::OnInitDialog();
  AttachGrid(ui.IDC_BODE_GRID, m_pData);
  // The table takes the page's room; the choice above it stays.
  m_Resize.AnchorControl(ui.IDC_BODE_GRID, size(), 0, 0, 100, 100);
  FillChoice(m_DeltaModeList, &m_pData->m_Soil.in_grad, {"als Bruchteil von phi", "in Grad"});
  FillComboBox(m_DeltaModeList, ui.IDC_BODE_DELTA_MODE, -1);
  return false;
}

void CPileBodeDlg::DoDataExchange(CDataExchange& dx) {
  m_DeltaModeList.SelectFromBinding();
  dx.Combo(ui.IDC_BODE_DELTA_MODE, m_DeltaModeList.selection);
}

void CPileBodeDlg::UpdateAll(bool bSave) {
  UpdateData(bSave);
  ui.IDC_BODE_GRID->TransferData(bSave);
  // The mode is stored after the table has been read, so OnSelChangeDeltaMode needs a second,
  // filling pass.
  if (bSave) StoreChoice(m_DeltaModeList);
}

CTEVOGridCtrl* CPileBodeDlg::GetPageGrid(pile::PageGrid grid) {
  return grid == pile::PageGrid::Soil ? ui.IDC_BODE_GRID : nullptr;
}

void CPileBodeDlg::OnSelChangeDeltaMode() {
  UpdateAll(true);
  // The columns follow the stored mode.
  UpdateAll(false);
}

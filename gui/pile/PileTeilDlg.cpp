/*
 * Edits the partial safety factors on a working copy: OnInitDialog fills m_pEditData from the
 * position and hands it to the grid, and OnOK is the step that writes it back.
 */
#include "gui/pile/PileTeilDlg.h"

#include "gui/framework/FormGlue.h"
#include "gui/pile/PileTeilGrid.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"
#include "gui/pile/PileDlg.h"

CPileTeilDlg::CPileTeilDlg(QWidget* parent)
    : CDlgBasePile(IDD_PILE_TEIL, parent), m_pEditData(std::make_unique<CPileData>()) {
  ui.setupUi(this);
}

CPileTeilDlg::~CPileTeilDlg() = default;

bool CPileTeilDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileTeil", this);
  if (m_pData) *m_pEditData = *m_pData;
  AttachGrid(ui.IDC_TEIL_GRID, m_pEditData.get());
  return false;
}

void CPileTeilDlg::OnOK() {
  // The cells are read into the copy first, as the assignment below takes whatever the copy holds.
  UpdateAll(true);
  if (m_pData) *m_pData = *m_pEditData;
  EndDialog(IDOK);
}

void CPileTeilDlg::UpdateAll(bool bSave) {
  ui.IDC_TEIL_GRID->TransferData(bSave);
  UpdateData(bSave);
}

bool CPileTeilDlg::OnHelpInfo() {
  CPileDlg::ShowHelpOfTab(this, CPileDlg::kLoadsTab);
  return true;
}

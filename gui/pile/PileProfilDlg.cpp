/*
 * Lets the user choose a profile and a steel grade on a working copy. OnInitDialog copies the
 * position into m_pEditData and attaches the grid to that copy, so grid edits reach only the copy,
 * and the grid calls DrawPreview through m_pOwner. Nothing goes back to m_pData unless OnOK runs.
 */
#include "gui/pile/PileProfilDlg.h"

#include "gui/framework/FormGlue.h"
#include "gui/pile/PileCanvas.h"
#include "gui/pile/PileProfilGrid.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"
#include "gui/pile/PileDlg.h"

CPileProfilDlg::CPileProfilDlg(QWidget* parent)
    : CDlgBasePile(IDD_PILE_PROFIL, parent), m_pEditData(std::make_unique<CPileData>()) {
  ui.setupUi(this);
  ui.IDC_PROFIL_GRID->SetHeaderStrip(true);
  pile::dialogs::CreateCanvasIn(m_Preview, ui.IDC_PROFIL_PREVIEW, IDC_PROFIL_PREVIEW);
  m_Preview.SetOwner(this);
}

CPileProfilDlg::~CPileProfilDlg() = default;

bool CPileProfilDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PileProfil", this);
  if (m_pData) *m_pEditData = *m_pData;
  ui.IDC_PROFIL_GRID->m_pOwner = this;
  AttachGrid(ui.IDC_PROFIL_GRID, m_pEditData.get());
  UpdateAll(false);
  DrawPreview();
  return false;
}

void CPileProfilDlg::UpdateAll(bool bSave) {
  ui.IDC_PROFIL_GRID->TransferData(bSave);
  UpdateData(bSave);
}

void CPileProfilDlg::OnOK() {
  // The grid is read into the copy first, because the assignment below hands back whatever the
  // copy holds at that moment.
  UpdateAll(true);
  if (m_pData) *m_pData = *m_pEditData;
  EndDialog(IDOK);
}

void CPileProfilDlg::DrawPreview() { m_pEditData->DrawProfilePreview(&m_Preview); }

void CPileProfilDlg::ElementClicked(int id, double x, double y, int shift, int control) {
  OnElementClicked(id, x, y, shift != 0, control != 0);
}

void CPileProfilDlg::OnElementClicked(int, double, double, bool, bool) {}

bool CPileProfilDlg::OnHelpInfo() {
  CPileDlg::ShowHelpOfTab(this, CPileDlg::kGeometryTab);
  return true;
}

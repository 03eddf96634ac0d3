/*
 * Runs the geometry page: five grids on one shared position, and two commands that open dialogs
 * for the slip joint's anchor and the profile. UpdateAll moves values between the controls and the
 * position, then shows or hides the anchor table and fits the layout to the rows left visible.
 * Both commands store the page before their dialog opens and refill it afterwards.
 */
#include "gui/pile/PileGeomDlg.h"

#include "gui/framework/ResizeCtrl.h"
#include "gui/pile/PileGeomAnkerDlg.h"
#include "gui/pile/PileGeomGrids.h"
#include "gui/pile/PileProfilDlg.h"
#include "gui/pile/dialog_ids.h"

CPileGeomDlg::CPileGeomDlg(QWidget* parent) : CPilePageDlg(IDD_PILE_GEOM, "PileGeom", parent) {
  ui.setupUi(this);
  for (CTEVOGridCtrl* grid : std::initializer_list<CTEVOGridCtrl*>{
           ui.IDC_GEOM_WALL, ui.IDC_GEOM_TERRAIN, ui.IDC_GEOM_ANCHOR, ui.IDC_GEOM_FURTHER, ui.IDC_GEOM_PROFILE})
    grid->SetHeaderStrip(true);
  OnCommandId(IDC_GEOM_TGF_ANCHOR, [this] { OnSlipJointAnchor(); });
  OnCommandId(IDC_GEOM_PROFIL_MATERIAL, [this] { OnProfilMaterial(); });
  // The rectangles are taken once, before anything is moved. FitTablesToRows starts from them each
  // time, so repeated fits do not add up.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    m_Form.emplace_back(control, control->geometry());
}

bool CPileGeomDlg::OnInitDialog() {
  CPilePageDlg::OnInitDialog();
  AttachGrid(ui.IDC_GEOM_WALL, m_pData);
  AttachGrid(ui.IDC_GEOM_TERRAIN, m_pData);
  AttachGrid(ui.IDC_GEOM_ANCHOR, m_pData);
  AttachGrid(ui.IDC_GEOM_FURTHER, m_pData);
  AttachGrid(ui.IDC_GEOM_PROFILE, m_pData);
  LinkGrids({ui.IDC_GEOM_WALL, ui.IDC_GEOM_TERRAIN, ui.IDC_GEOM_ANCHOR, ui.IDC_GEOM_FURTHER, ui.IDC_GEOM_PROFILE});
  return false;
}

void CPileGeomDlg::UpdateAll(bool bSave) {
  // A wall of variant "G3" is anchored, never strutted.
  ui.IDC_GEOM_ANCHOR->FillTypeList(pile::IsVariant(m_pData->m_strModuleName, "G3"));
  for (CTEVOGridCtrlPile* grid : std::initializer_list<CTEVOGridCtrlPile*>{
           ui.IDC_GEOM_WALL, ui.IDC_GEOM_TERRAIN, ui.IDC_GEOM_ANCHOR, ui.IDC_GEOM_FURTHER, ui.IDC_GEOM_PROFILE})
    grid->TransferData(bSave);
  UpdateData(bSave);
  const int system = m_pData->system;
  ui.IDC_GEOM_ANCHOR->setVisible(system >= 1 && system <= 3);
  ui.IDC_GEOM_TGF_ANCHOR->show();
  // Has to come last: the transfers decide which rows are shown, and a hidden anchor table must
  // count with no growth.
  FitTablesToRows();
}

void CPileGeomDlg::FitTablesToRows() {
  std::vector<QRect> form;
  std::vector<int> growth;
  // Every control gets an entry in both lists, even one deleted meanwhile, so that placed[i] still
  // belongs to m_Form[i]. A table drawn 100 high whose rows need 120 enters a growth of 20.
  for (const auto& [control, rect] : m_Form) {
    form.push_back(rect);
    const auto* grid = dynamic_cast<const CTEVOGridCtrl*>(control.data());
    // A table is as tall as its rows: one whose rows the position hides
    // (the rounding of a check) leaves no empty row, the page below stays.
    growth.push_back(grid && !grid->isHidden() ? grid->GetBoxHeightForRows() - rect.height() : 0);
  }
  const std::vector<QRect> placed = GrowDown(form, growth);
  for (size_t i = 0; i < m_Form.size(); ++i) {
    QWidget* control = m_Form[i].first;
    if (auto* grid = dynamic_cast<CTEVOGridCtrl*>(control))
      grid->PlaceInBox(placed[i]);
    else if (control)
      control->setGeometry(placed[i]);
  }
}

void CPileGeomDlg::Refresh() {
  // Stored first, since the refill would otherwise overwrite entries not yet saved.
  UpdateAll(true);
  UpdateAll(false);
}

CTEVOGridCtrl* CPileGeomDlg::GetPageGrid(pile::PageGrid grid) {
  switch (grid) {
    case pile::PageGrid::Wall: return ui.IDC_GEOM_WALL;
    case pile::PageGrid::Terrain: return ui.IDC_GEOM_TERRAIN;
    case pile::PageGrid::Anchor: return ui.IDC_GEOM_ANCHOR;
    case pile::PageGrid::FurtherData: return ui.IDC_GEOM_FURTHER;
    case pile::PageGrid::Profile: return ui.IDC_GEOM_PROFILE;
    default: return nullptr;
  }
}

void CPileGeomDlg::OnSlipJointAnchor() {
  // The dialog starts from a copy of the position, so what is typed on the page must be stored
  // before it opens.
  UpdateAll(true);
  CPileGeomAnkerDlg dlg(this);
  dlg.SetData(m_pData);
  // The dialog takes its values over itself on OK.
  dlg.DoModal();
  UpdateAll(false);
  // Refilling the grids does not update the preview, so it is asked for here.
  m_pData->UpdatePreview(0);
}

void CPileGeomDlg::OnProfilMaterial() {
  UpdateAll(true);
  CPileProfilDlg dlg(this);
  dlg.SetData(m_pData);
  // The dialog works on a copy and takes it over itself on OK.
  dlg.DoModal();
  UpdateAll(false);
}

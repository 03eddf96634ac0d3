/*
 * Shows the stored profile and grade as drop-downs and writes the choices back into m_Material.
 * FillLists builds the choice lists, and TransferData moves values between cells and data,
 * refilling the lists on each load. A changed drop-down or the editor's button leads to a save and
 * a later load, after which the owning dialog is asked to redraw its preview.
 */
#include "gui/pile/PileProfilGrid.h"

#include "grid/ChoiceListGrid.h"
#include "host/PileData.h"
#include "gui/pile/PileMaterialLists.h"
#include "gui/pile/PileProfilDlg.h"
#include "catalogues/StdProfile.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileProfil", text); }

}  // namespace

CPileProfilGrid01::CPileProfilGrid01(QWidget* parent) : CTEVOGridCtrlPile(parent) {}

void CPileProfilGrid01::FillLists() {
  // Nothing fills the series: its row stays hidden.
  m_SeriesList.Clear();
  m_ProfileList = pile::dialogs::SheetPileProfiles();
  pile::dialogs::SteelGrades(m_GradeList, m_GradeShortList);
  FillGridCombo(m_SeriesList, this, kRowSeries, kValueCol, -1);
  FillGridCombo(m_ProfileList, this, kRowProfile, kValueCol, -1);
  FillGridCombo(m_GradeList, this, kRowGrade, kValueCol, -1);
}

void CPileProfilGrid01::InitGrid() {
  Setup(5, 3, 1, 0);
  FillLists();
  SetColTitle(0, Tr("Spundwandprofil und -material"));
  SetColWidthFactor(0, 35);
  SetColWidthFactor(1, 5);
  SetColWidthFactor(2, 65);
  const char* const labels[] = {"Serie", "Profil", "Stahlgüte", "Profileditor"};
  // Rows count from 1 and labels from 0: kRowSeries (1) takes labels[0], "Serie", and kRowEditor
  // (4) takes labels[3], "Profileditor".
  for (int row = kRowSeries; row <= kRowEditor; ++row) SetCellText(row, 0, Tr(labels[row - 1]));
  ShowRow(0, false);
  ShowRow(kRowEditor, false);
  SetColReadOnly(0, true);
  SetColReadOnly(1, true);
  ShowRow(kRowSeries, false);
  AdjustColumnWidths();
}

void CPileProfilGrid01::SetRowFormat(int nRow) {
  if (nRow >= kRowSeries && nRow <= kRowGrade) {
    SetCellType(nRow, kValueCol, ctComboList);
  } else if (nRow == kRowEditor) {
    SetCellType(nRow, kValueCol, ctButton);
    SetButtonText(nRow, kValueCol, Tr("KV-XSCT"));
  }
}

void CPileProfilGrid01::TransferData(bool bSave) {
  if (!m_pData) return;
  MaterialChoice& m = m_pData->m_Material;
  // The filling flag is cleared again at the end, so an early return added in between would leave
  // it set.
  SetFilling(true);
  if (bSave) {
    // A series nobody can see or choose stays as stored.
    if (IsRowShown(kRowSeries) && GetComboIndex(kRowSeries, kValueCol) >= 0)
      ReadGridText(m_SeriesList, this, kRowSeries, kValueCol, &m.serie);
    pile::dialogs::ReadProfileCell(m_ProfileList, this, kRowProfile, kValueCol, &m.profil);
    pile::dialogs::ReadGradeCell(m_GradeList, m_GradeShortList, this, kRowGrade, kValueCol, &m.stahlguete,
                                 &m.stahlguete_txt);
    ShowRow(kRowSeries, false);
  } else {
    // The lists are refilled before the stored values are written, so that the cells are matched
    // against the current entries.
    FillLists();
    if (m_SeriesList.GetCount() > 0) WriteGridText(m_SeriesList, this, kRowSeries, kValueCol, m.serie, " ");
    pile::dialogs::WriteProfileCell(m_ProfileList, this, kRowProfile, kValueCol, m.profil);
    pile::dialogs::WriteGradeCell(m_GradeList, this, kRowGrade, kValueCol, m.stahlguete);
  }
  SetFilling(false);
  Redraw();
}

void CPileProfilGrid01::OnComboSelChange(int nRow, int, int) {
  // The save must come first: loading rewrites the cells from m_Material and would drop the new
  // choice.
  TransferData(true);
  TransferData(false);
  if (nRow == kRowSeries) TransferData(true);
  if (m_pOwner) m_pOwner->DrawPreview();
}

void CPileProfilGrid01::OnButtonClicked(int nRow, int) {
  if (nRow != kRowEditor || !m_pData) return;
  TransferData(true);
  int series = -1, profile = -1;
  // The look-up uses the series and profile that TransferData(true) has just saved, so it follows
  // what the grid shows.
  g_StdProfile().FindProfile(m_pData->m_Material.serie, m_pData->m_Material.profil, &series, &profile);
  g_StdProfile().EditUserProfile(series, profile, true, false, "");
  TransferData(false);
  if (m_pOwner) m_pOwner->DrawPreview();
}

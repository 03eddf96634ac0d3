/*
 * Implements the five tables of the geometry page on one common grid. Constant row tables pair
 * each label, symbol and format with a pointer to a WallGeometry member, and TransferValues moves
 * those members between cells and position. Rows with a null member hold a list, a check box or a
 * button and are handled by the derived grid. When geometry is saved, cells are first compared
 * with the stored values, and only a difference is written and updates the preview. The profile
 * grid has no member rows and stores its choices directly in the material.
 */
#include "gui/pile/PileGeomGrids.h"

#include <array>

#include "catalogues/AloyHandler.h"
#include "catalogues/WallMaterial.h"
#include "grid/ChoiceListGrid.h"
#include "gui/pile/PileMaterialLists.h"
#include "host/PileInputs.h"
#include "foundation/CodeTables.h"
#include "foundation/Routines.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileGeom", text); }

constexpr int kLabel = 0;
constexpr int kSymbol = 1;
constexpr int kValue = 2;

using Row = CPileGeomGrid::Row;
using G = WallGeometry;

constexpr std::array kWallRows{
    Row{"Talsohle bez.auf Wandkopf", "h\\sub  ts", "%.3lf m", &G::wand_hw},
    Row{"Neigung", "\\symbol a\\symbol0\\sub  w", "%.2lf °", &G::wand_neigung},
    Row{"Einbindetiefe", "et", "%.3lf m", &G::einbindetiefe},
    Row{"Rundung", "r", "%.2lf cm", &G::rundung},
    Row{"Neigung der Ersatzkraft", "c", "%.2lf °", &G::ersatz_neigung},
};
// Row numbers in the grid count from 1 because row 0 is the title: the third entry of kWallRows is
// row 3. Reordering a row table means changing these constants and the row numbers in the
// OnSelectCell methods too.
constexpr int kEinbindetiefe = 3;
constexpr int kRundung = 4;
constexpr int kErsatzNeigung = 5;

constexpr std::array kTerrainRows{
    Row{"Neigung", "\\symbol b\\symbol0\\sub  G", "%.2lf °", &G::gela_neigung},
    Row{"mit Berme", "j/n", "", nullptr},
    Row{"Bermenabstand", "ab\\sub  B", "%.3lf m", &G::berme_abstand},
    Row{"Bermendicke", "d\\sub  B", "%.3lf m", &G::berme_dicke},
    Row{"Bermenneigung", "\\symbol b\\symbol0\\sub  B", "%.2lf °", &G::berme_neigung},
    Row{"spez. Gewicht der Berme", "\\symbol g", "%.2lf kN/m³", &G::berme_gamma},
};
constexpr int kMitBerme = 2;

constexpr std::array kAnchorRows{
    Row{"Typ", "", "", nullptr},
    Row{"Tiefe", "t\\sub  a", "%.3lf m", &G::tiefe_anker},
    Row{"Länge", "l\\sub  a", "%.3lf m", &G::ankerlaenge},
    Row{"Neigung", "\\symbol a\\symbol0\\sub  a", "%.2lf °", &G::ankerneigung},
    Row{"Abstand in Querrichtung", "a\\sub  q", "%.3lf m", &G::ankerabstand},
};
constexpr int kAnchorType = 1;

constexpr std::array kFurtherRows{
    Row{"Höhenkote Wandkopf", "h", "%.3lf m", &G::hoehenkote},
    Row{"Anpassungsfaktor für Erdwiderstand", "\\symbol h", "%.2lf", &G::eta_p},
    Row{"Grundwassertiefe vor der Wand", "gw\\sub  vw", "%.3lf m", &G::tgv},
    Row{"Grundwassertiefe hinter der Wand", "gw\\sub  hw", "%.3lf m", &G::tgh},
};

constexpr std::array kProfileRows{
    Row{"Profil", "", "", nullptr},
    Row{"Stahlgüte", "", "", nullptr},
    Row{"Materialeditor", "", "", nullptr},
};
constexpr int kProfile = 1;
constexpr int kGrade = 2;
constexpr int kEditor = 3;

// Where the material database keeps the sheet piles.
std::string SheetPileNorm() { return GetNormName(pile::kWallMaterialNorm, false); }

}  // namespace

// ---- The common grid ----------------------------------------------------------------

void CPileGeomGrid::SetupRows(const char* caption, int width0, int width1, int width2) {
  const int nRows = static_cast<int>(m_Rows.size());
  // One row more than the table has entries, for the title row.
  Setup(nRows + 1, 3, 1, 0);
  SetColTitle(kLabel, Tr(caption));
  SetColWidthFactor(kLabel, width0);
  SetColWidthFactor(kSymbol, width1);
  SetColWidthFactor(kValue, width2);
  for (int row = 1; row <= nRows; ++row) {
    const Row& r = m_Rows[static_cast<size_t>(row - 1)];
    SetCellText(row, kLabel, Tr(r.label));
    if (*r.symbol) {
      SetCellType(row, kSymbol, ctRich);
      SetRichText(row, kSymbol, Tr(r.symbol));
    }
  }
  SetColReadOnly(kLabel, true);
  SetColReadOnly(kSymbol, true);
  // The strip takes the caption's height from the title row before it goes.
  AdjustColumnWidths();
  ShowRow(0, false);
}

void CPileGeomGrid::SetRowFormat(int nRow) {
  if (nRow < 1 || nRow > static_cast<int>(m_Rows.size())) return;
  const Row& r = m_Rows[static_cast<size_t>(nRow - 1)];
  // Rows without a member get no cell type here. The derived grids set it in their own
  // SetRowFormat.
  if (r.member) SetCellTypeAndFormat(nRow, kValue, ctValue, r.format);
}

// `othersChanged` and `readOthers` let a derived grid add a cell that has no member to the same
// save. If only the berm's check box was switched, othersChanged is true: the comparison loop is
// skipped, all member cells are read, readOthers stores the check, and the preview is updated
// once. With no difference at all, neither the position nor the preview is touched.
void CPileGeomGrid::TransferValues(bool bSave, bool othersChanged, const std::function<void()>& readOthers) {
  WallGeometry& g = Geometry();
  if (!bSave) {
    for (int row = 1; row <= static_cast<int>(m_Rows.size()); ++row)
      if (auto member = m_Rows[static_cast<size_t>(row - 1)].member) WriteCDouble(row, kValue, &(g.*member), true);
    Redraw();
    return;
  }
  bool changed = othersChanged;
  // Stops at the first difference. The comparison needs the old values, so it has to be over
  // before the first cell is read.
  for (int row = 1; row <= static_cast<int>(m_Rows.size()) && !changed; ++row)
    if (auto member = m_Rows[static_cast<size_t>(row - 1)].member)
      changed = IsCDoubleChanged(row, kValue, g.*member, true);
  if (changed) {
    for (int row = 1; row <= static_cast<int>(m_Rows.size()); ++row)
      if (auto member = m_Rows[static_cast<size_t>(row - 1)].member) ReadCDouble(row, kValue, &(g.*member), true);
    // Read before the preview is updated, so that it shows the derived grid's cell together with
    // the numbers.
    if (readOthers) readOthers();
    m_pData->UpdatePreview(0);
  }
  Redraw();
}

// ---- The wall -------------------------------------------------------------------

CPileGeomGrid01::CPileGeomGrid01(QWidget* parent) : CPileGeomGrid(parent, kWallRows) {}

void CPileGeomGrid01::InitGrid() { SetupRows("Spundwand", 62, 12, 28); }

void CPileGeomGrid01::TransferData(bool bSave) {
  // Comes before the question which values are read, so that after a save the answer rests on the
  // values just stored.
  TransferValues(bSave);
  // The rows of the values the calculation reads (a design rounds, a fixed
  // wall has an equivalent force); the others keep their values. A design
  // finds the embedment: the one given is kept, greyed, for a check.
  const std::vector<pile::solver::ValueRead> reads = pile::solver::ValuesRead(pile::ShapeOf(*m_pData));
  EnableCell(kEinbindetiefe, kValue, pile::solver::FindRead(reads, "einbindetiefe", 0, 0) != nullptr);
  ShowRow(kRundung, pile::solver::FindRead(reads, "rundung", 0, 0) != nullptr);
  ShowRow(kErsatzNeigung, pile::solver::FindRead(reads, "ersatz_neigung", 0, 0) != nullptr);
  Redraw();
}

void CPileGeomGrid01::OnSelectCell(int nRow, int nCol) {
  CPileGeomGrid::OnSelectCell(nRow, nCol);
  // Value cells in rows 1 and 3 name the sketch items 1 and 2; every other cell passes 0. The
  // further data use items 3 and 4 and the terrain 5 and 6, so no number serves two grids.
  HighlightSketchItem(nCol != kValue ? 0 : nRow == 1 ? 1 : nRow == 3 ? 2 : 0);
}

// ---- Terrain and berm -------------------------------------------------------------

CPileGeomGrid02::CPileGeomGrid02(QWidget* parent) : CPileGeomGrid(parent, kTerrainRows) {}

void CPileGeomGrid02::InitGrid() { SetupRows("Gelände", 60, 12, 28); }

void CPileGeomGrid02::SetRowFormat(int nRow) {
  CPileGeomGrid::SetRowFormat(nRow);
  if (nRow == kMitBerme) SetCellType(kMitBerme, kValue, ctCheck);
}

void CPileGeomGrid02::TransferData(bool bSave) {
  WallGeometry& g = Geometry();
  if (!bSave) {
    TransferValues(false);
    WriteCheck(kMitBerme, kValue, &g.mitberme, true);
    Redraw();
    return;
  }
  // The check box is compared while g.mitberme still holds the old value. The lambda reads it only
  // if the box or one of the numbers differs.
  TransferValues(true, IsIntChanged(kMitBerme, kValue, g.mitberme, true),
                 [&] { ReadCheck(kMitBerme, kValue, &g.mitberme, true); });
  for (int row = kMitBerme + 1; row <= static_cast<int>(m_Rows.size()); ++row) EnableCell(row, kValue, g.mitberme == 1);
  Redraw();
}

void CPileGeomGrid02::OnCheckChanged(int nRow, int nCol) {
  TransferData(true);
  OnCellChanged(nRow, nCol, ctComboList);
  TransferData(false);
}

void CPileGeomGrid02::OnSelectCell(int nRow, int nCol) {
  CPileGeomGrid::OnSelectCell(nRow, nCol);
  HighlightSketchItem(nCol != kValue ? 0 : nRow == 3 ? 5 : nRow == 4 ? 6 : 0);
}

// ---- Anchor or strut ----------------------------------------------------------------

CPileGeomGrid03::CPileGeomGrid03(QWidget* parent) : CPileGeomGrid(parent, kAnchorRows) {}

// List index and stored id are not the same thing. With both entries the strut is index 0 and the
// anchor index 1, but with bAnchorOnly the anchor, id 1, is at index 0. Transfers therefore go
// through the list's id lookups, and the list has to be filled before them.
void CPileGeomGrid03::FillTypeList(bool bAnchorOnly) {
  m_TypeList.Clear();
  if (!bAnchorOnly) m_TypeList.Add(0, Tr("Steife"));
  m_TypeList.Add(1, Tr("Anker"));
  FillGridCombo(m_TypeList, this, kAnchorType, kValue, -1);
}

void CPileGeomGrid03::InitGrid() {
  SetupRows("Anker", 62, 12, 28);
  FillTypeList(false);
}

void CPileGeomGrid03::SetRowFormat(int nRow) {
  CPileGeomGrid::SetRowFormat(nRow);
  if (nRow == kAnchorType) SetCellTypeAndFormat(kAnchorType, kValue, ctComboList, "");
}

void CPileGeomGrid03::TransferData(bool bSave) {
  WallGeometry& g = Geometry();
  if (bSave) {
    // The cell holds an index, so the stored id is turned into one for the comparison. In the
    // anchor-only list a stored 1 becomes index 0, and a stored 0 becomes -1, which matches no
    // entry.
    TransferValues(true, IsIntChanged(kAnchorType, kValue, m_TypeList.IndexOfId(g.anker, -1), true),
                   [&] { ReadGridId(m_TypeList, this, kAnchorType, kValue, &g.anker); });
    // Follows the save because the enabling depends on the type just read.
    ApplyEnabling();
  } else {
    ApplyEnabling();
    WriteListId(m_TypeList, kAnchorType, kValue, g.anker,
                m_TypeList.TextOfIndex(m_TypeList.IndexOfId(g.anker, -1), " "));
    TransferValues(false);
  }
  Redraw();
}

void CPileGeomGrid03::ApplyEnabling() {
  const WallGeometry& g = Geometry();
  const bool anchored = g.mitanker == 1;
  // The column is switched as a whole first, then narrowed row by row; the other way round it
  // would undo the rows' own state. With mitanker 1 and anker 0, the type and depth stay open
  // while rows 3 to 5 are closed.
  EnableGridCols(kSymbol + 1, anchored);  // labels and symbols stay read-only
  EnableCell(kAnchorType, kValue, anchored);
  // Length, inclination and spacing belong to an anchor, not to a strut.
  for (int row = 3; row <= 5; ++row) EnableCell(row, kValue, anchored && g.anker == 1);
}

// ---- Further data ----------------------------------------------------------------

CPileGeomGrid04::CPileGeomGrid04(QWidget* parent) : CPileGeomGrid(parent, kFurtherRows) {}

void CPileGeomGrid04::InitGrid() { SetupRows("Sonstige Angaben", 60, 10, 30); }

void CPileGeomGrid04::TransferData(bool bSave) { TransferValues(bSave); }

std::string CPileGeomGrid04::CellTip(int nRow, int /*nCol*/) const {
  // Stored positions keep 0 for a wall without water: the depth is
  // measured from the wall head, so water at the head itself cannot be
  // given (a few millimetres below it can).
  if (nRow == 3 || nRow == 4)
    return Tr("Tiefe des Wasserspiegels unter dem Wandkopf; 0 bedeutet: kein Grundwasser");
  return {};
}

void CPileGeomGrid04::OnSelectCell(int nRow, int nCol) {
  CPileGeomGrid::OnSelectCell(nRow, nCol);
  HighlightSketchItem(nCol != kValue ? 0 : nRow == 3 ? 3 : nRow == 4 ? 4 : 0);
}

// ---- Profile and steel grade ----------------------------------------------------------

CPileGeomGrid05::CPileGeomGrid05(QWidget* parent) : CPileGeomGrid(parent, kProfileRows) {}

// Needs the position, whose stored profile it looks up, so data must be attached before InitGrid
// runs. The lists are built anew on each filling of the grid, which brings in changes to the
// database.
void CPileGeomGrid05::FillLists() {
  std::vector<std::string> names;
  g_AloyHandler().GetObjectNames(pile::kSheetPileCategory, pile::kSheetPileGroup, SheetPileNorm(), names);
  SortStringArray(names, true);
  m_ProfileList.Clear();
  for (const std::string& name : names) m_ProfileList.Add(name);
  m_nMissingProfile = -1;
  const std::string& stored = m_pData->m_Material.profil;
  if (!stored.empty() && m_ProfileList.IndexOfText(stored, -1) < 0) {
    // A stored profile the database lacks is appended after the sorted names and its index
    // remembered. With 40 names at 0 to 39 it gets index 40. If the stored name is empty or found,
    // m_nMissingProfile stays -1.
    m_nMissingProfile = m_ProfileList.GetCount();
    m_ProfileList.Add(stored + " " + Tr("(nicht vorhanden)"));
  }
  pile::dialogs::SteelGrades(m_GradeList, m_GradeShortList);
  FillGridCombo(m_ProfileList, this, kProfile, kValue, -1);
  FillGridCombo(m_GradeList, this, kGrade, kValue, -1);
}

void CPileGeomGrid05::InitGrid() {
  SetupRows("Spundwandprofil und -material", 35, 5, 65);
  FillLists();
  SetButtonText(kEditor, kValue, "KV-ALOY");
}

void CPileGeomGrid05::SetRowFormat(int nRow) {
  if (nRow == kProfile || nRow == kGrade) SetCellTypeAndFormat(nRow, kValue, ctComboList, "");
  if (nRow == kEditor) SetCellType(kEditor, kValue, ctButton);
}

void CPileGeomGrid05::TransferData(bool bSave) {
  MaterialChoice& m = m_pData->m_Material;
  if (bSave) {
    // Only a profile of the database replaces the stored one: a name the
    // database lacks, or none at all, stays.
    int shown = -1;
    ReadGridIndex(this, kProfile, kValue, &shown);
    // The entry for a missing profile is skipped because its text carries the added note, which
    // would otherwise end up in the stored name.
    if (shown >= 0 && shown != m_nMissingProfile) m.profil = m_ProfileList.TextOfIndex(shown, m.profil);
    ReadGridId(m_GradeList, this, kGrade, kValue, &m.stahlguete);
    // The short text is looked up by the grade's id, so that it follows the grade. A grade missing
    // from the short list leaves the previous text.
    const int grade = m_GradeShortList.IndexOfId(m.stahlguete, -1);
    if (grade >= 0) m.stahlguete_txt = m_GradeShortList.TextOfIndex(grade, m.stahlguete_txt);
  } else {
    // Must come before the selection below, which falls back on m_nMissingProfile: a stored name
    // not in the database then selects its marked entry, and an empty one selects nothing.
    FillLists();
    if (IsCellEditable(kProfile, kValue))
      SetComboIndex(kProfile, kValue, m_ProfileList.IndexOfText(m.profil, m_nMissingProfile));
    else
      SetCellText(kProfile, kValue, "");
    WriteListId(m_GradeList, kGrade, kValue, m.stahlguete, "");
  }
  Redraw();
}

void CPileGeomGrid05::OnButtonClicked(int nRow, int nCol) {
  CPileGeomGrid::OnButtonClicked(nRow, nCol);
  // Stored first, so that the editor is called with the profile now chosen and the refill
  // afterwards does not bring back the old one.
  TransferData(true);
  g_AloyHandler().RunMaterialEditor(pile::kSheetPileCategory, pile::kSheetPileGroup, SheetPileNorm(),
                                    m_pData->m_Material.profil, false);
  // The database may have changed meanwhile.
  TransferData(false);
  Redraw();
}

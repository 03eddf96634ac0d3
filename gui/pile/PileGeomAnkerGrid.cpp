/*
 * Shows the anchor values of one CPileData as a table of label, symbol and value, and reads them
 * back. The row table describes the rows and ValueOfRow names the value behind each, so the two
 * must keep the same order. TransferData moves the values in both directions, while
 * ApplyRowVisibility shows the rows that go with the stored type. Changes that shape the sketch
 * and newly selected cells are passed to the owning dialog.
 */
#include "gui/pile/PileGeomAnkerGrid.h"

#include "grid/ChoiceListGrid.h"
#include "host/PileData.h"
#include "gui/pile/PileGeomAnkerDlg.h"
#include "platform/translate/TXL.h"

namespace {

const char* const kSection = "PileGeomAnker";

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", kSection, text); }

// kGrouted rows are shown for anchor type 0, kTieRod rows for type 1; kAlways rows are left alone
// when the type changes.
enum Shown { kAlways, kGrouted, kTieRod };

struct AnchorRow {
  const char* label;
  const char* symbol;
  const char* format;
  Shown shown;
};

// Rows 1 to 21.
const AnchorRow kRowsOfGrid[] = {
    {"Ankertyp", "", "", kAlways},
    {"Tiefe", "t\\sub a", "%.3lf m", kAlways},
    {"Länge", "l\\sub a", "%.3lf m", kAlways},
    {"Neigung", "\\symbol a\\symbol0\\sub a", "%.2lf °", kAlways},
    {"Länge des Verpresskörpers", "l\\sub vk", "%.3lf m", kGrouted},
    {"Durchmesser des Verpresskörpers", "d\\sub vk", "%.2lf cm", kGrouted},
    {"Durchmesser des Gewinderohrs (innen)", "d\\sub i", "%.2lf cm", kGrouted},
    {"Durchmesser des Gewinderohrs (außen)", "d\\sub a", "%.2lf cm", kGrouted},
    {"Querschnittsfläche des Stahlzuggliedes", "A\\sub S", "%.2lf cm²", kGrouted},
    {"char. Spannung Zugglied bei 0.1%", "f\\sub t,0.1", "%.2lf N/mm²", kGrouted},
    {"Teilsicherheitsbeiwert für Verpressanker", "\\symbol g\\symbol0\\sub M", "%.2lf", kGrouted},
    {"Breite der Ankertafel", "b\\sub at", "%.3lf m", kTieRod},
    {"Höhe der Ankertafel", "h\\sub at", "%.3lf m", kTieRod},
    {"Teilsicherheitsbeiwert im Ankerschaft", "\\symbol g\\symbol0\\sub M0", "%.2lf", kTieRod},
    {"Teilsicherheitsbeiwert im Gewindebereich", "\\symbol g\\symbol0\\sub Mb", "%.2lf", kTieRod},
    {"Querschnittsfläche im Schaftbereich", "A\\sub Sch", "%.2lf cm²", kTieRod},
    {"Kernquerschnittsfläche im Gewindebereich", "A\\sub Kern", "%.2lf cm²", kTieRod},
    {"Streckgrenze vom Stahl", "f\\sub y,k", "%.2lf N/mm²", kTieRod},
    {"Zugfestigkeit", "f\\sub ua,k", "%.2lf N/mm²", kTieRod},
    {"Mantelreibung", "", "%.2lf kN bzw. kN/m²", kAlways},
    {"Kerbfaktor", "k\\sub t*", "%.2lf", kTieRod},
};

// Grid row 0 is the title, so row 1 is entry 0 of the table and row 21 is entry 20. There is no
// range check: callers keep to 1 up to kRows - 1.
const AnchorRow& RowOf(int row) { return kRowsOfGrid[row - 1]; }

// The rows whose values shape the sketch: a change there redraws it.
bool ShapesSketch(int row) { return (row >= 2 && row <= 8) || row == 12 || row == 13; }

}  // namespace

CPileGeomAnkerGrid01::CPileGeomAnkerGrid01(QWidget* parent) : CTEVOGridCtrlPile(parent) { SetHeaderStrip(true); }

CDouble& CPileGeomAnkerGrid01::ValueOfRow(CPileData& d, int row) {
  AnchorData& a = d.m_Material.anker;
  // Same order as the row table, starting at row 2 because row 1 is the type. Row 2 gives entry 0
  // (tiefe_anker), row 20 gives entry 18 (qsk) and row 21 gives entry 19 (kt). A row put in
  // between shifts this list, kRows, kRowSkinFriction, ShapesSketch and the dialog's cell table
  // alike.
  CDouble* const values[] = {&d.m_Geometry.tiefe_anker,
                             &d.m_Geometry.ankerlaenge,
                             &d.m_Geometry.ankerneigung,
                             &a.lv,
                             &a.d_vk,
                             &a.di,
                             &a.da,
                             &a.as_min,
                             &a.ft01k,
                             &a.gamma_m,
                             &a.ankertafel_b,
                             &a.ankertafel_h,
                             &a.gamma_m0,
                             &a.gamma_mb,
                             &a.a_schaft,
                             &a.a_kern,
                             &a.fyk,
                             &a.fuak,
                             &a.qsk,
                             &a.kt};
  return *values[row - 2];
}

void CPileGeomAnkerGrid01::InitGrid() {
  Setup(kRows, 3, 1, 0);
  SetColTitle(0, Tr("Ankerangaben"));
  SetColWidthFactor(0, 61);
  SetColWidthFactor(1, 9);
  SetColWidthFactor(2, 30);
  for (int row = 1; row < kRows; ++row) {
    SetCellText(row, 0, Tr(RowOf(row).label));
    if (*RowOf(row).symbol) SetRichText(row, 1, Tr(RowOf(row).symbol));
  }
  ShowRow(0, false);
  SetColReadOnly(0, true);
  SetColReadOnly(1, true);
  m_TypeList.Clear();
  m_TypeList.Add(0, "Verpressanker");
  m_TypeList.Add(1, "Rundstahlanker");
  FillGridCombo(m_TypeList, this, kRowType, kValueCol, -1);
  ApplyRowVisibility();
  AdjustColumnWidths();
}

void CPileGeomAnkerGrid01::SetRowFormat(int nRow) {
  if (nRow == kRowType) {
    SetCellType(nRow, kValueCol, ctComboList);
  } else if (nRow > kRowType && nRow < kRows) {
    SetCellType(nRow, kValueCol, ctValue);
    SetCellFormat(nRow, kValueCol, "%lf", RowOf(nRow).format, 1.0);
  }
}

void CPileGeomAnkerGrid01::ApplyRowVisibility() {
  // Without a position there is no type to go by, so the rows stay as they are.
  if (!m_pData) return;
  const int typ = m_pData->m_Material.anker.typ;
  for (int row = 2; row < kRows; ++row) {
    switch (RowOf(row).shown) {
      case kAlways: break;
      case kGrouted: ShowRow(row, typ == 0); break;
      case kTieRod: ShowRow(row, typ == 1); break;
    }
  }
  // The skin friction has another unit for each type: "qsk" in kN/m² for type 0, "Qsk" in kN for
  // type 1. This replaces the format from the row table, which names both units.
  if (typ == 0 || typ == 1) {
    SetRichText(kRowSkinFriction, 1, Tr(typ == 0 ? "qsk" : "Qsk"));
    SetCellFormat(kRowSkinFriction, kValueCol, "%lf", typ == 0 ? "%.2lf kN/m²" : "%.2lf kN", 1.0);
  }
}

void CPileGeomAnkerGrid01::TransferData(bool bSave) {
  // The flag stops re-entry: a combo change reported while the cells are being filled would call
  // TransferData(true) and read back a table that is only half filled.
  if (IsFilling() || !m_pData) return;
  SetFilling(true);
  CPileData& d = *m_pData;
  AnchorData& a = d.m_Material.anker;
  // Editing the slip joint's anchor makes the position anchored by an
  // anchor.
  d.m_Geometry.mitanker = 1;
  d.m_Geometry.anker = 1;
  if (bSave) {
    const int shown = GetComboIndex(kRowType, kValueCol);
    // Changes are looked for before anything is stored, as afterwards cells and values would
    // agree. With type 0 stored and the second entry chosen, shown is 1 against index 0, which
    // counts as a change; with no entry selected, shown is -1 and the type is left out of the
    // comparison.
    bool changed = shown >= 0 && shown != m_TypeList.IndexOfId(a.typ, -1);
    for (int row = 2; row < kRows; ++row)
      if (ShapesSketch(row) && IsCDoubleChanged(row, kValueCol, ValueOfRow(d, row), true)) changed = true;
    // The type and its name change only when another type is chosen: a
    // stored type the list lacks, or the stored name of an anchor product,
    // stays.
    if (shown >= 0 && m_TypeList.IdOfIndex(shown, a.typ) != a.typ) {
      a.typ = m_TypeList.IdOfIndex(shown, a.typ);
      a.Name = m_TypeList.TextOfIndex(shown, "");
    }
    // Hidden rows are read as well, so the values of the type not shown survive a switch there and
    // back. The reading has to come before DrawSketch, which draws from the values stored here.
    for (int row = 2; row < kRows; ++row) ReadCDouble(row, kValueCol, &ValueOfRow(d, row), true);
    if (changed && m_pOwner) m_pOwner->DrawSketch();
    ApplyRowVisibility();
  } else {
    SetComboIndex(kRowType, kValueCol, m_TypeList.IndexOfId(a.typ, -1));
    // Hidden and read-only cells hold their values too.
    for (int row = 2; row < kRows; ++row) SetCDouble(row, kValueCol, ValueOfRow(d, row));
  }
  SetFilling(false);
  Redraw();
}

// The whole grid is stored, not just the type, so that the visible rows, the skin friction's unit
// and the sketch follow the new choice at once.
void CPileGeomAnkerGrid01::OnComboSelChange(int, int, int) { TransferData(true); }

void CPileGeomAnkerGrid01::OnSelectCell(int nRow, int nCol) {
  CTEVOGridCtrlPile::OnSelectCell(nRow, nCol);
  if (m_pOwner) m_pOwner->HighlightCell(nRow, nCol);
}

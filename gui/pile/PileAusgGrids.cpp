/*
 * Fills the grids of the output option dialogs and stores what the user enters in them. The switch
 * grids are driven by a list of rows, each pairing a label with a function that finds its switch
 * in a position; the concrete grids only supply that list, and CPileSwitchGrid lays it out and
 * moves the ticks both ways. A tick in the report's grids also drops the preset and has the owning
 * dialog refresh itself. The compaction grid has fixed rows instead, with a button that works out
 * evh from the wall type and the width.
 */
#include "gui/pile/PileAusgGrids.h"

#include <cmath>

#include "gui/pile/PileAusgDlg.h"
#include "host/PileData.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* section, const char* text) { return pile::Translate("fermo_i_pile", section, text); }

// Each row's switch in the position.
#define PILE_OUTPUT(field) [](CPileData& d) -> int& { return d.m_Output.field; }
// The function returns a reference, so one row entry serves both loading and storing. It is bound
// to no position until TransferData passes one in.
#define PILE_SKETCH(field) [](CPileData& d) -> int& { return d.m_SketchOptions.field; }

}  // namespace

// ---- Switch grids ---------------------------------------------------------------

CPileSwitchGrid::CPileSwitchGrid(QWidget* parent, const char* section, const char* caption, std::vector<Row> rows,
                                 std::vector<int> hidden)
    : CTEVOGridCtrlPile(parent), m_szSection(section), m_szCaption(caption), m_Rows(std::move(rows)),
      m_Hidden(std::move(hidden)) {
  SetHeaderStrip(true);
}

void CPileSwitchGrid::InitGrid() {
  // Row 0 takes the title, so switch i stands in row i + 1: nine switches need ten rows and fill
  // rows 1 to 9.
  Setup(static_cast<int>(m_Rows.size()) + 1, 2, 1, 0);
  SetColTitle(0, Tr(m_szSection, m_szCaption));
  SetColWidthFactor(0, 60);
  SetColWidthFactor(1, 20);
  for (size_t i = 0; i < m_Rows.size(); ++i) SetCellText(static_cast<int>(i) + 1, 0, Tr(m_szSection, m_Rows[i].label));
  ShowRow(0, false);
  // These are grid rows counted from 1, not indices into m_Rows. Hidden rows are still
  // transferred, so their switches keep their values.
  for (int row : m_Hidden) ShowRow(row, false);
  SetColReadOnly(0, true);
  AdjustColumnWidths();
}

void CPileSwitchGrid::SetRowFormat(int nRow) { SetCellType(nRow, 1, ctCheck); }

void CPileSwitchGrid::TransferData(bool bSave) {
  // Returns before SetFilling(true), so that the flag is not left on.
  if (!m_pData) return;
  SetFilling(true);
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    // Refers to the switch inside the position itself, so ReadCheck stores there directly.
    int& field = m_Rows[i].field(*m_pData);
    const int row = static_cast<int>(i) + 1;
    if (bSave)
      ReadCheck(row, 1, &field, true);
    else
      WriteCheck(row, 1, &field, true);
  }
  SetFilling(false);
  Redraw();
}

// ---- The output switches ---------------------------------------------------------

CPileAusgGrid01::CPileAusgGrid01(QWidget* parent)
    : CPileAusgGrid01(parent, "Textausgabe",
                      {{"Eingabeprotokoll", PILE_OUTPUT(txt_eingabe)},
                       {"Teilsicherheitsbeiwerte", PILE_OUTPUT(txt_teilsicherheit)},
                       {"Erddruckbeiwerte", PILE_OUTPUT(txt_druck_beiwerte)},
                       {"Erddruckordinaten", PILE_OUTPUT(txt_druck_ordinaten)},
                       {"Wasserdruck", PILE_OUTPUT(txt_wasserdruck)},
                       {"Tragsicherheitsnachweise", PILE_OUTPUT(txt_tragnachweise)},
                       {"Profilwahl", PILE_OUTPUT(txt_profilwahl)},
                       {"alle Lastfallkombinationen", PILE_OUTPUT(alle_lastfaelle)},
                       {"relevante Lastfallkombinationen", PILE_OUTPUT(relevante_lastfaelle)}},
                      {}) {}

CPileAusgGrid01::CPileAusgGrid01(QWidget* parent, const char* caption, std::vector<Row> rows, std::vector<int> hidden)
    : CPileSwitchGrid(parent, "PileAusg", caption, std::move(rows), std::move(hidden)) {}

// Called for a tick in the text grid or the graphics grid, whose class derives from this one. With
// "maximal" chosen, taking away "Wasserdruck" sets the preset to 0 and leaves the other switches
// as "maximal" had them.
void CPileAusgGrid01::OnCheckChanged(int, int) {
  if (!m_pData) return;
  // Any tick leaves the preset: the switches are the user's own.
  m_pData->m_Output.vorgabe = 0;
  // Must come before ShowSwitches, which refills the grids from the copy and would undo the new
  // tick.
  TransferData(true);
  if (m_pOwner) m_pOwner->ShowSwitches();
}

// The two sketch rows live in m_SketchOptions, the others in m_Output. The hidden rows 6, 7 and 8
// are "Momentenverlauf", "Querkraftverlauf" and "Verdrehung".
CPileAusgGrid02::CPileAusgGrid02(QWidget* parent)
    : CPileAusgGrid01(parent, "Grafikausgabe",
                      {{"2D Skizze", PILE_SKETCH(skizze2d)},
                       {"3D Skizze", PILE_SKETCH(skizze3d)},
                       {"System", PILE_OUTPUT(grafik_system)},
                       {"char. Erddruck-Beanspruchung", PILE_OUTPUT(grafik_druck_beanspr)},
                       {"Design Schnittgrößen", PILE_OUTPUT(grafik_schnittgroessen)},
                       {"Momentenverlauf", PILE_OUTPUT(grafik_momentenverlauf)},
                       {"Querkraftverlauf", PILE_OUTPUT(grafik_querkraftverlauf)},
                       {"Verdrehung", PILE_OUTPUT(grafik_verdrehung)}},
                      {6, 7, 8}) {}

// ---- The deep slip joint ------------------------------------------------------------

CPileAusgTgfGrid01::CPileAusgTgfGrid01(QWidget* parent)
    : CPileAusgTgfGrid01(parent, "Textausgabe",
                         {{"Erddruckbeiwerte", PILE_OUTPUT(txt_tgf_druck_beiwerte)},
                          {"Erddruckordinaten", PILE_OUTPUT(txt_tgf_druck_ordinaten)},
                          {"Innere Tragsicherheit: Materialversagen", PILE_OUTPUT(txt_tgf_materialversagen)},
                          {"Nachweis gegen Herausziehen", PILE_OUTPUT(txt_tgf_herausziehen)},
                          {"Nachweis der Ankerkraft", PILE_OUTPUT(txt_tgf_ankerkraft)}}) {}

// Builds on CPileSwitchGrid and not on CPileAusgGrid01, so the reset of the preset in that class's
// OnCheckChanged does not apply to these switches.
CPileAusgTgfGrid01::CPileAusgTgfGrid01(QWidget* parent, const char* caption, std::vector<Row> rows)
    : CPileSwitchGrid(parent, "PileAusgTgf", caption, std::move(rows), {}) {}

CPileAusgTgfGrid02::CPileAusgTgfGrid02(QWidget* parent)
    : CPileAusgTgfGrid01(parent, "Grafikausgabe",
                         {{"char. Erddruck-Beanspruchung", PILE_OUTPUT(grafik_tgf_darstellung)}}) {}

// ---- Compaction earth pressure --------------------------------------------------------

namespace {

const char* const kVerd = "PileAusgVerd";

}  // namespace

CPileAusgVerdGrid::CPileAusgVerdGrid(QWidget* parent) : CTEVOGridCtrlPile(parent) {}

void CPileAusgVerdGrid::InitGrid() {
  Setup(5, 2, 1, 0);
  SetColWidthFactor(0, 60);
  SetColWidthFactor(1, 20);
  const char* const labels[] = {"mit Verdichtungserddruck", "Breite des zu verfüllenden Raumes", "evh ermitteln",
                                "evh [kN/m²] Verdichtungserddruck horizontal"};
  // labels[row - 1] needs the row constants to run from 1 to 4 without a gap, in the order of the
  // labels. A new row has to be added to the constants, the labels and the row count in Setup.
  for (int row = kRowSwitch; row <= kRowEvh; ++row) SetCellText(row, 0, Tr(kVerd, labels[row - 1]));
  ShowRow(0, false);
  SetColReadOnly(0, true);
  AdjustColumnWidths();
}

void CPileAusgVerdGrid::SetRowFormat(int nRow) {
  switch (nRow) {
    case kRowSwitch: SetCellType(nRow, 1, ctCheck); break;
    case kRowWidth:
      SetCellType(nRow, 1, ctValue);
      // One format is the bare number, the other has two decimals and the unit: 2.5 becomes "2.50
      // m".
      SetCellFormat(nRow, 1, "%lf", "%.2lf m", 1.0);
      break;
    case kRowButton: SetCellType(nRow, 1, ctButton); break;
    case kRowEvh:
      SetCellType(nRow, 1, ctValue);
      SetCellFormat(nRow, 1, "%lf", "%.2lf kN/m²", 1.0);
      break;
    default: break;
  }
}

void CPileAusgVerdGrid::TransferData(bool bSave) {
  if (!m_pData) return;
  CPileData& d = *m_pData;
  SetFilling(true);
  if (bSave) {
    ReadCheck(kRowSwitch, 1, &d.mitverd, true);
    ReadCDouble(kRowWidth, 1, &d.bp, true);
    ReadCDouble(kRowEvh, 1, &d.eg, true);
  } else {
    WriteCheck(kRowSwitch, 1, &d.mitverd, true);
    WriteCDouble(kRowWidth, 1, &d.bp, true);
    // The button row has no field in the position, so it takes part only in loading.
    SetButtonText(kRowButton, 1, Tr(kVerd, "Berechnen"));
    WriteCDouble(kRowEvh, 1, &d.eg, true);
  }
  SetFilling(false);
  Redraw();
}

void CPileAusgVerdGrid::OnButtonClicked(int nRow, int) {
  // Row and position are checked first because nwstand and the parser are read from the position
  // below.
  if (nRow != kRowButton || !m_pData) return;
  double evh = 0.0;
  switch (m_pData->nwstand) {
    case 0:
    case 1: evh = 25.0; break;
    case 2:
    case 3: {
      // Read from the cell and not from m_pData->bp, so a width typed but not yet stored already
      // counts. A width of 1.6 gives 40 - 0.6 / 1.5 * 15 = 34; a width of zero falls under the
      // lower limit and gives 40.
      const double b = GetCDouble(kRowWidth, 1).GetValue();
      // Without a finite width the evh cell keeps its value.
      if (!std::isfinite(b)) return;
      // Linear from 40 at a width of 1.0 m to 25 at 2.5 m.
      evh = b < 1.001 ? 40.0 : b > 2.499 ? 25.0 : 40.0 - (b - 1.0) / 1.5 * 15.0;
      break;
    }
    // For another nwstand there is no value to propose, so the cell stays as it is.
    default: return;
  }
  // A plain value, which the next transfer stores.
  SetCDouble(kRowEvh, 1, CDouble(evh, &m_pData->m_Parser));
  Redraw();
}

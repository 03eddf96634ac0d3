#include "gui/pile/PileLastGrid.h"

#include <algorithm>
#include <array>

#include "grid/ChoiceListGrid.h"
#include "gui/reports/DlgImportVal.h"
#include "gui/reports/DlgVarDef.h"
#include "gui/loads/LKDlg.h"
#include "gui/pile/PileDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "host/PileInputs.h"
#include "platform/solver/InputRule.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileLast", text); }

enum Column { kNumber, kType, kLastfall, kName, kV, kH, kM, kDistance, kWidth, kDepth, kPosition, kColumns };

constexpr std::array<int, kColumns> kWidths{7, 22, 14, 22, 22, 22, 23, 18, 18, 18, 24};

// The value columns, with their display formats.
constexpr std::array<std::pair<int, const char*>, 6> kValueColumns{{{kV, "%.2lf kN/m"},
                                                                    {kH, "%.2lf kN/m"},
                                                                    {kM, "%.2lf kNm/m"},
                                                                    {kDistance, "%.2lf m"},
                                                                    {kWidth, "%.2lf m"},
                                                                    {kDepth, "%.2lf m"}}};

CDouble LoadEntry::*ValueOf(int col) {
  switch (col) {
    case kV: return &LoadEntry::v;
    case kH: return &LoadEntry::h;
    case kM: return &LoadEntry::m;
    case kDistance: return &LoadEntry::x;
    case kWidth: return &LoadEntry::b;
    case kDepth: return &LoadEntry::y;
    default: return nullptr;
  }
}

// The document key of a column's value, or null for a column every load
// has.
const char* KeyOf(int col) {
  switch (col) {
    case kV: return "v";
    case kH: return "h";
    case kM: return "m";
    case kDistance: return "x";
    case kWidth: return "b";
    case kDepth: return "y";
    case kPosition: return "stelle";
    default: return nullptr;
  }
}

// Whether a load of a kind (0 crown, 1 area, 2 partial area, 3 line load)
// takes the value of a column: what the calculation reads of it.
bool TakesColumn(int type, int col, bool anchored) {
  const char* key = KeyOf(col);
  return !key || pile::solver::LoadReads(type, key, anchored);
}

// Area loads act per square metre.
bool IsAreaLoad(int type) { return type == 1 || type == 2; }

// The most load cases a position holds.
constexpr int kMaxLastfall = 9999;

}  // namespace

CPileLastGrid01::CPileLastGrid01(QWidget* parent) : CPileListGrid<LoadEntry>(parent) {}

void CPileLastGrid01::InitGrid() {
  m_TypeList.Clear();
  int id = 0;
  for (const char* text : {"Kronenl.", "Flächenl.", "Teilfl.", "Linienl."}) m_TypeList.Add(id++, Tr(text));
  m_PositionList.Clear();
  m_PositionList.Add(0, Tr("Wandkopf"));
  m_PositionList.Add(1, Tr("Ankerkopf"));
  m_strTakeOver = Tr("Lastübernahme");
  Setup(2, kColumns, 1, 1);
  static constexpr std::array<const char*, kColumns> kTitles{"",  "Lastart", "Lastfall", "Bezeichnung", "V",     "H",
                                                             "M", "Abstand", "Breite",   "Tiefe",       "Stelle"};
  for (int col = 0; col < kColumns; ++col) {
    SetColWidthFactor(col, kWidths[static_cast<size_t>(col)]);
    if (col > kNumber) SetCenteredText(0, col, Tr(kTitles[static_cast<size_t>(col)]));
  }
  SetColTitle(0, Tr("Flächen-, Teilflächen-, Linien- und Kronenlasten"));
  AdjustColumnWidths();
  Redraw();
}

void CPileLastGrid01::SetRowFormat(int nRow) {
  SetCellTypeAndFormat(nRow, kType, ctComboList, "");
  SetCellTypeAndFormat(nRow, kLastfall, ctInteger, "");
  SetCellTypeAndFormat(nRow, kName, ctText, "");
  for (const auto& [col, format] : kValueColumns) SetCellTypeAndFormat(nRow, col, ctValue, format);
  SetCellTypeAndFormat(nRow, kPosition, ctComboList, "");
  AddRowMenuAll();
  // The values of every load above the empty row can be taken over.
  const CCellRange values(1, kV, nRow - 1, kM);
  AddMenuItem(values, "Separator", static_cast<unsigned>(-1));
  AddMenuItem(values, m_strTakeOver, kTakeOverValue);
  FillGridCombo(m_TypeList, this, nRow, kType, -1);
  FillGridCombo(m_PositionList, this, nRow, kPosition, -1);
}

std::vector<LoadEntry>& CPileLastGrid01::Records() { return m_pData->m_Loads; }

LoadEntry CPileLastGrid01::EmptyRecord() const {
  LoadEntry load;
  load.lf = 1;
  load.Bind(&m_pData->m_Parser);
  return load;
}

void CPileLastGrid01::WriteRecord(int nRow, const LoadEntry& load) {
  SetCellFormat(nRow, kV, "%lf", IsAreaLoad(load.art) ? "%.2lf kN/m²" : "%.2lf kN/m", 1.0);
  WriteListId(m_TypeList, nRow, kType, load.art);
  WriteListId(m_PositionList, nRow, kPosition, load.stelle);
  WriteInt(nRow, kLastfall, &load.lf, true);
  WriteCellText(nRow, kName, &load.bez, true);
  for (const auto& [col, format] : kValueColumns) WriteCDouble(nRow, col, &(load.*ValueOf(col)), true);
}

bool CPileLastGrid01::ReadRecord(int nRow, LoadEntry& load) {
  bool changed = IsIntChanged(nRow, kType, m_TypeList.IndexOfId(load.art, -1), true) ||
                 IsIntChanged(nRow, kPosition, m_PositionList.IndexOfId(load.stelle, -1), true);
  for (const auto& [col, format] : kValueColumns)
    changed = changed || IsCDoubleChanged(nRow, col, load.*ValueOf(col), true);
  ReadGridId(m_TypeList, this, nRow, kType, &load.art);
  ReadInt(nRow, kLastfall, &load.lf, true);
  ReadCellText(nRow, kName, &load.bez, true);
  for (const auto& [col, format] : kValueColumns) ReadCDouble(nRow, col, &(load.*ValueOf(col)), true);
  ReadGridId(m_PositionList, this, nRow, kPosition, &load.stelle);
  return changed;
}

void CPileLastGrid01::KeepColumn(const LoadEntry& from, LoadEntry& to, int col) const {
  if (CDouble LoadEntry::*value = ValueOf(col)) to.*value = from.*value;
  switch (col) {
    case kType: to.art = from.art; break;
    case kLastfall: to.lf = from.lf; break;
    case kName: to.bez = from.bez; break;
    case kPosition: to.stelle = from.stelle; break;
    default: break;
  }
}

bool CPileLastGrid01::SameRecord(const LoadEntry& a, const LoadEntry& b) const {
  for (const auto& [col, format] : kValueColumns)
    if (!(a.*ValueOf(col) == b.*ValueOf(col))) return false;
  return a.art == b.art && a.lf == b.lf && a.bez == b.bez && a.stelle == b.stelle;
}

void CPileLastGrid01::AfterSave() {
  // The load-case grid lists the load cases up to the largest one, within
  // the bound every position keeps; the loads keep theirs.
  int largest = 0;
  for (const LoadEntry& load : Records()) largest = std::max(largest, load.lf);
  if (auto* page = qobject_cast<CPileLastDlg*>(parentWidget()))
    page->ui.IDC_LAST_LOADCASES->SetLastfallCount(std::clamp(largest, 0, kMaxLastfall));
}

bool CPileLastGrid01::HasFormula(const LoadEntry& load) const {
  return std::any_of(kValueColumns.begin(), kValueColumns.end(),
                     [&](const auto& column) { return !(load.*ValueOf(column.first)).IsValue(); });
}

// The rows the transfer left as they were show their cells' states already.
void CPileLastGrid01::AfterTransfer(bool) { ApplyEnabling(FirstWrittenRow()); }

void CPileLastGrid01::ApplyEnabling(int fromRow) {
  if (IsStale()) return;
  const bool anchored = pile::ShapeOf(*m_pData).Anchored();
  for (int row = std::max(fromRow, 1); row <= GetRowCount() - 2; ++row) {
    // A kind outside the list counts as a crown load.
    const int type = m_TypeList.IdOfIndex(GetComboIndex(row, kType), 0);
    for (int col = kV; col <= kPosition; ++col) {
      const bool takes = TakesColumn(type, col, anchored);
      EnableCell(row, col, takes);
      if (!takes && !GetItemText(row, col).empty()) SetCellText(row, col, "");
    }
  }
  ShowColumn(kPosition, anchored);
  Redraw();
}

void CPileLastGrid01::OnSelectCell(int nRow, int nCol) {
  CPileListGrid<LoadEntry>::OnSelectCell(nRow, nCol);
  // The load's element of the sketch.
  if (nRow >= 1) HighlightSketchItem(0x2000 + (nRow - 1));
}

void CPileLastGrid01::OnMenuCommand(int nRow, int nCol, unsigned nID) {
  if (nID != kTakeOverValue) {
    CPileListGrid<LoadEntry>::OnMenuCommand(nRow, nCol, nID);
    return;
  }
  TakeOverValue(nRow, nCol);
  m_pData->UpdatePreview(0);
}

void CPileLastGrid01::TakeOverValue(int nRow, int nCol) {
  CDlgSimpleImportVal dlg(this);
  dlg.SetData(m_pData);
  if (dlg.DoModal() != IDOK) return;
  TransferData(true);
  // The position knows the value first, so that its name is a formula the
  // parser evaluates; then the cell gets the name as its formula, and the
  // next save reads it into the load.
  dlg.TakeOverValue(m_pData);
  CDouble value = GetCDouble(nRow, nCol);
  value.SetParser(&m_pData->m_Parser);
  if (value.SetText(dlg.m_Chosen.varName.c_str())) SetCDouble(nRow, nCol, value);
  MarkEdited();
  GotoCell(nRow, nCol);
  // The variable definitions may hold the value taken over.
  if (CPileDlg* main = m_pData->GetInputDlg())
    if (CDlgVarDef* varDef = main->GetPages().varDef) varDef->TransferData(false);
}

/*
 * Shows the soil layers as table rows and reads edits back into the position's layer vector. The
 * list grid base class works through the overrides here, which supply the records and write, read,
 * compare and copy a single layer. One table of value columns and the member pointers from ValueOf
 * drive formatting, writing, reading and comparison, so a column's cell and its field stay paired.
 * After a transfer, AfterTransfer derives the depths and picks the wall-friction columns from
 * in_grad.
 */
#include "gui/pile/PileBodeGrid.h"

#include <algorithm>
#include <array>

#include "grid/ChoiceListGrid.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileBode", text); }

// The values are the grid's column indices and also index kWidths, so a new column needs its width
// at the same place. kColumns has to stay last, as it is the count.
enum Column {
  kNumber,
  kThickness,  // "sd"
  kSum,
  kShort,  // "kurz"
  kName,   // "bez"
  kGamma,
  kGammaMoist,
  kPhi,
  kDelta,
  kDeltp,
  kDeltaPhi,
  kDeltpPhi,
  kCohesion,
  kColumns
};

constexpr std::array<int, kColumns> kWidths{4, 10, 10, 4, 16, 10, 10, 10, 10, 10, 10, 10, 10};

// The value columns, with their display formats.
constexpr std::array<std::pair<int, const char*>, 7> kValueColumns{{{kThickness, "%.2lf m"},
                                                                    {kGamma, "%.2lf kN/m³"},
                                                                    {kGammaMoist, "%.2lf kN/m³"},
                                                                    {kPhi, "%.2lf °"},
                                                                    {kDelta, "%.2lf °"},
                                                                    {kDeltp, "%.2lf °"},
                                                                    {kCohesion, "%.2lf kN/m²"}}};

// Gives null for columns that hold no CDouble. The loops over kValueColumns dereference the result
// unchecked, so each column listed there needs a case here; KeepColumn passes arbitrary columns
// and tests for null.
CDouble SoilLayer::*ValueOf(int col) {
  switch (col) {
    case kThickness: return &SoilLayer::sd;
    case kGamma: return &SoilLayer::gamma;
    case kGammaMoist: return &SoilLayer::gamma_feucht;
    case kPhi: return &SoilLayer::phi;
    case kDelta: return &SoilLayer::delta;
    case kDeltp: return &SoilLayer::deltp;
    case kCohesion: return &SoilLayer::coh;
    default: return nullptr;
  }
}

}  // namespace

CPileBodeGrid01::CPileBodeGrid01(QWidget* parent) : CPileListGrid<SoilLayer>(parent) {}

void CPileBodeGrid01::InitGrid() {
  // Emptied first, so that a repeated InitGrid does not double the entries. The ids run from 0 in
  // list order, "- phi" being 0, "0" being 4 and "+ phi" being 8, and delta_phi and deltp_phi hold
  // these ids: reordering the texts would change the meaning of layers already entered.
  m_FrictionList.Clear();
  int id = 0;
  for (const char* text :
       {"- phi", "- 2/3 phi", "- 1/2 phi", "- 1/3 phi", "0", "+ 1/3 phi", "+ 1/2 phi", "+ 2/3 phi", "+ phi"})
    m_FrictionList.Add(id++, Tr(text));
  Setup(2, kColumns, 1, 1);
  for (int col = 0; col < kColumns; ++col) SetColWidthFactor(col, kWidths[static_cast<size_t>(col)]);
  SetCenteredText(0, kThickness, Tr("Schichtdicke"));
  SetCenteredText(0, kSum, Tr("Summe"));
  SetCenteredText(0, kName, Tr("Bezeichnung"));
  SetCenteredText(0, kCohesion, Tr("Kohäsion"));
  SetRichTitle(0, kGamma, "\\symbol g");
  SetRichTitle(0, kGammaMoist, Tr("\\symbol g\\symbol0\\sub  feucht"));
  SetRichTitle(0, kPhi, "\\symbol j");
  SetRichTitle(0, kDelta, "\\symbol d\\symbol0\\sub  a");
  SetRichTitle(0, kDeltp, "\\symbol d\\symbol0\\sub  p");
  SetRichTitle(0, kDeltaPhi, "\\symbol d\\symbol0\\sub  a");
  SetRichTitle(0, kDeltpPhi, "\\symbol d\\symbol0\\sub  p");
  AdjustColumnWidths();
  Redraw();
}

void CPileBodeGrid01::SetRowFormat(int nRow) {
  for (const auto& [col, format] : kValueColumns) SetCellTypeAndFormat(nRow, col, ctValue, format);
  SetCellTypeAndFormat(nRow, kSum, ctDouble, "%.2lf m");
  SetCellTypeAndFormat(nRow, kShort, ctText, "");
  SetCellTypeAndFormat(nRow, kName, ctText, "");
  for (int col : {kDeltaPhi, kDeltpPhi}) {
    SetCellTypeAndFormat(nRow, col, ctComboList, "");
    FillGridCombo(m_FrictionList, this, nRow, col, -1);
  }
  AddRowMenuAll();
  // The depth is computed in AfterTransfer and has no field in the layer, so typing here could not
  // be stored.
  SetCellReadOnly(nRow, kSum, true);
}

std::vector<SoilLayer>& CPileBodeGrid01::Records() { return m_pData->m_Soil.layers; }

// A new layer starts 1.00 m thick and is bound to the position's parser before it is handed out.
SoilLayer CPileBodeGrid01::EmptyRecord() const {
  SoilLayer layer;
  layer.sd.SetValue(1.0);
  layer.Bind(&m_pData->m_Parser);
  return layer;
}

void CPileBodeGrid01::WriteRecord(int nRow, const SoilLayer& layer) {
  for (const auto& [col, format] : kValueColumns) WriteCDouble(nRow, col, &(layer.*ValueOf(col)), true);
  WriteCellText(nRow, kShort, &layer.kurz, true);
  WriteCellText(nRow, kName, &layer.bez, true);
  WriteListId(m_FrictionList, nRow, kDeltaPhi, layer.delta_phi);
  WriteListId(m_FrictionList, nRow, kDeltpPhi, layer.deltp_phi);
}

bool CPileBodeGrid01::ReadRecord(int nRow, SoilLayer& layer) {
  // Compared before the reads below overwrite the layer; afterwards cell and field would agree and
  // no edit would be seen. Only thickness and gamma count: a new phi is stored, but the result
  // stays false.
  const bool changed =
      IsCDoubleChanged(nRow, kThickness, layer.sd, true) || IsCDoubleChanged(nRow, kGamma, layer.gamma, true);
  for (const auto& [col, format] : kValueColumns) ReadCDouble(nRow, col, &(layer.*ValueOf(col)), true);
  ReadCellText(nRow, kShort, &layer.kurz, true);
  ReadCellText(nRow, kName, &layer.bez, true);
  ReadGridId(m_FrictionList, this, nRow, kDeltaPhi, &layer.delta_phi);
  ReadGridId(m_FrictionList, this, nRow, kDeltpPhi, &layer.deltp_phi);
  return changed;
}

// Copies the one field behind the column and leaves the rest of the target alone. The row number
// and the depth have no field, so for them nothing is copied.
void CPileBodeGrid01::KeepColumn(const SoilLayer& from, SoilLayer& to, int col) const {
  if (CDouble SoilLayer::*value = ValueOf(col)) to.*value = from.*value;
  switch (col) {
    case kShort: to.kurz = from.kurz; break;
    case kName: to.bez = from.bez; break;
    case kDeltaPhi: to.delta_phi = from.delta_phi; break;
    case kDeltpPhi: to.deltp_phi = from.deltp_phi; break;
    default: break;
  }
}

// The depth is left out, since it follows from the thicknesses and not from this layer alone.
bool CPileBodeGrid01::SameRecord(const SoilLayer& a, const SoilLayer& b) const {
  for (const auto& [col, format] : kValueColumns)
    if (!(a.*ValueOf(col) == b.*ValueOf(col))) return false;
  return a.kurz == b.kurz && a.bez == b.bez && a.delta_phi == b.delta_phi && a.deltp_phi == b.deltp_phi;
}

bool CPileBodeGrid01::HasFormula(const SoilLayer& layer) const {
  return std::any_of(kValueColumns.begin(), kValueColumns.end(),
                     [&](const auto& column) { return !(layer.*ValueOf(column.first)).IsValue(); });
}

void CPileBodeGrid01::AfterTransfer(bool) {
  // The depth of each layer's base below the top of the first; the rows
  // above the first one written keep theirs.
  double depth = 0.0;
  const std::vector<SoilLayer>& layers = Records();
  // Grid rows count from 1 and layers from 0; the clamp keeps a first row of 0 from turning into a
  // huge index.
  const size_t first = static_cast<size_t>(std::max(FirstWrittenRow() - 1, 0));
  for (size_t i = 0; i < layers.size(); ++i) {
    // Layers above the first written row still add their thickness. With 2.0, 3.0 and 1.5 m and
    // first row 2, row 1 is skipped and rows 2 and 3 get 5.00 and 6.50 m.
    depth += layers[i].sd.GetValue();
    if (i >= first) WriteDouble(static_cast<int>(i) + 1, kSum, &depth, false);
  }
  // The pair of wall-friction columns the input mode asks for; a mode that
  // is neither shows none.
  const int inGrad = m_pData->m_Soil.in_grad;
  ShowColumn(kDelta, inGrad == 1);
  ShowColumn(kDeltp, inGrad == 1);
  ShowColumn(kDeltaPhi, inGrad == 0);
  ShowColumn(kDeltpPhi, inGrad == 0);
}

// Only a thickness cell below the header marks a sketch element: row 3 gives 0x1000 + 2 = 0x1002.
// Any other cell passes 0.
void CPileBodeGrid01::OnSelectCell(int nRow, int nCol) {
  CPileListGrid<SoilLayer>::OnSelectCell(nRow, nCol);
  // The layer's element of the sketch.
  HighlightSketchItem(nCol == kThickness && nRow >= 1 ? 0x1000 + (nRow - 1) : 0);
}

/*
 * Shows nine factors as a three by three block of value cells and moves them to and from
 * m_PartialFactors. The column headings depend on the design code that InitGrid finds in the
 * position, or on 0 if none is attached.
 */
#include "gui/pile/PileTeilGrid.h"

#include "host/PileData.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileTeil", text); }

}  // namespace

CPileTeilGrid01::CPileTeilGrid01(QWidget* parent) : CTEVOGridCtrlPile(parent) {}

void CPileTeilGrid01::InitGrid() {
  Setup(4, 4, 1, 0);
  SetColWidthFactor(0, 60);
  for (int col = 1; col <= 3; ++col) SetColWidthFactor(col, 20);
  const char* const labels[] = {"Erdwiderstand", "Grundbruchwiderstand", "Gleitwiderstand"};
  for (int row = 1; row <= 3; ++row) SetCellText(row, 0, Tr(labels[row - 1]));
  const int norm = m_pData ? m_pData->m_nNorm : 0;
  for (int col = 1; col <= 3; ++col) SetCenteredText(0, col, Tr(pile::PartialFactorColumn(norm, col)));
  SetColReadOnly(0, true);
  AdjustColumnWidths();
  Redraw();
}

void CPileTeilGrid01::SetRowFormat(int nRow) {
  for (int col = 1; col <= 3; ++col) SetCellTypeAndFormat(nRow, col, ctValue, "%.2lf");
}

void CPileTeilGrid01::TransferData(bool bSave) {
  if (!m_pData) return;
  SetFilling(true);
  for (int row = 1; row <= 3; ++row) {
    for (int col = 1; col <= 3; ++col) {
      // Factors are stored row by row: row 1, column 1 is index 0, row 2, column 3 is (2 - 1) * 3
      // + 2 = 5, and row 3, column 3 is 8.
      CDouble& factor = m_pData->m_PartialFactors[static_cast<size_t>((row - 1) * 3 + (col - 1))];
      if (bSave)
        factor = GetCDouble(row, col);
      else
        SetCDouble(row, col, factor);
    }
  }
  SetFilling(false);
  Redraw();
}

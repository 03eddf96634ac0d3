/*
 * Keeps the taken-over values as records and mirrors them into a grid of three columns. Adding and
 * removing change the records first and then refill the rows, so row n shows record n - 1. Only
 * the variable names travel back from the cells, when a caller asks for a store. Removal through
 * the context menu also has the dialog collect the values and rebuild its tree.
 */
#include "gui/reports/ImportValGrid.h"

#include <fmt/printf.h>

#include "gui/reports/DlgImportVal.h"
#include "platform/translate/TXL.h"

namespace {
std::string Tr(const char* text) { return pile::Translate("fermo_i_common", "ImportValGrid", text); }
}  // namespace

void CImportValGrid::InitGrid() {
  Setup(1, 3, 1, 0);
  const int widths[] = {60, 20, 20};
  const char* titles[] = {"Beschreibung", "Variable", "Wert/Einheit"};
  for (int col = 0; col < 3; ++col) {
    SetColWidthFactor(col, widths[col]);
    SetCenteredText(0, col, Tr(titles[col]));
  }
  AdjustColumnWidths();
}

void CImportValGrid::SetRowFormat(int nRow) {
  for (int col = 0; col < 3; ++col) SetCellType(nRow, col, ctText);
  SetCellReadOnly(nRow, 0, true);
  SetCellReadOnly(nRow, 2, true);
}

int CImportValGrid::TransferData(bool bSave) {
  if (bSave) {
    for (std::size_t i = 0; i < m_Values.size(); ++i)
      m_Values[i].varName = GetCellText(static_cast<int>(i) + 1, 1);
    return 1;
  }
  // One row more than there are records, for the titles; an empty list leaves just that row.
  SetRows(static_cast<int>(m_Values.size()) + 1);
  for (std::size_t i = 0; i < m_Values.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const CImportData::ImpVal& v = m_Values[i];
    SetCellText(row, 0, v.varPath);
    SetCellText(row, 1, v.varName);
    SetCellText(row, 2, fmt::sprintf("%.2lf %s", v.value, v.unit));
  }
  // Set up anew with each fill, since the range depends on the record count; an empty grid gets no
  // entry.
  ClearMenuItems();
  if (!m_Values.empty())
    AddMenuItem(CCellRange(1, 0, static_cast<int>(m_Values.size()), 3), Tr("Wert löschen"), kRemoveValue);
  Redraw();
  return 1;
}

void CImportValGrid::AddValue(const CImportData::ImpVal& value) {
  for (CImportData::ImpVal& v : m_Values)
    if (v.varPath == value.varPath) {
      v = value;
      TransferData(false);
      return;
    }
  m_Values.push_back(value);
  TransferData(false);
}

void CImportValGrid::RemoveValue(const std::string& varPath) {
  std::erase_if(m_Values, [&](const CImportData::ImpVal& v) { return v.varPath == varPath; });
  TransferData(false);
}

void CImportValGrid::RemoveAll() {
  m_Values.clear();
  TransferData(false);
}

void CImportValGrid::GetValues(std::vector<CImportData::ImpVal>& values) {
  TransferData(true);
  values = m_Values;
}

void CImportValGrid::OnMenuCommand(int nRow, int, unsigned nID) {
  if (nID != kRemoveValue || nRow < 1 || nRow > static_cast<int>(m_Values.size())) return;
  m_Values.erase(m_Values.begin() + (nRow - 1));
  TransferData(false);
  // Comes after the erase, so the dialog collects the list without the record before it shows the
  // tree again.
  if (m_pDlg) {
    m_pDlg->TransferData(true);
    m_pDlg->ShowSelectedPosition();
  }
}

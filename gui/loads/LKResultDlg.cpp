// The combinations generated for a position: the dialog and its grid.
#include "gui/loads/LKResultDlg.h"

#include "host/BaseData.h"
#include "loads/LKData.h"
#include "loads/LoadsText.h"
#include "gui/loads/loads_ids.h"
#include "ui_lk_result_511.h"

namespace {

constexpr const char* kSection = "LKDlg";

enum Col { kNumber = 1, kType, kRule, kCols };

}  // namespace

// ---- The grid --------------------------------------------------------------

CLKResultDlg::CLKResultGrid::CLKResultGrid(QWidget* parent) : CLKGrid(parent) {}

void CLKResultDlg::CLKResultGrid::InitGrid() {
  // The number of rows comes from the results, so the data must be set before this call.
  if (!m_pData) return;
  Setup(static_cast<int>(m_pData->results.size()) + 1, kCols, 1, 1);
  // The rules take most of the width; no column is set narrower than its
  // longest text, so the checks' names ("GZT ständig/vorübergehend") stay
  // whole.
  static constexpr int kFactorsOfCols[kCols] = {0, 10, 15, 60};
  for (int col = 0; col < kCols; ++col) SetColWidthFactor(col, kFactorsOfCols[col]);
  SetCenteredText(0, kNumber, pile::loads::Tr(kSection, "Kollektiv"));
  SetCenteredText(0, kType, pile::loads::Tr(kSection, "Nachweis"));
  SetCenteredText(0, kRule, pile::loads::Tr(kSection, "Bildungsvorschrift"));
  AdjustColumnWidths();
}

void CLKResultDlg::CLKResultGrid::SetRowFormat(int nRow) {
  if (!m_pData) return;
  SetCellType(nRow, kNumber, ctInteger);
  SetCellType(nRow, kType, ctText);
  SetCellType(nRow, kRule, ctText);
  // Without permission to edit, the cells are locked and no menu is built.
  if (!m_pData->combinationsEditable) {
    for (int col = kNumber; col < kCols; ++col) SetCellReadOnly(nRow, col, true);
    return;
  }
  ClearMenuItems();
  const CCellRange rows(1, 0, GetRowCount(), kRule);
  AddMenuItem(rows, pile::loads::Tr(kSection, "Einwirkung löschen"), 1);
  AddMenuItem(rows, pile::loads::Tr(kSection, "Einwirkung kopieren"), 2);
}

// Stores nothing unless the combinations may be edited. Filling numbers the rows from 1 by their
// place in the list, so the number column is display only and is not read back.
void CLKResultDlg::CLKResultGrid::TransferData(bool bSave) {
  if (!m_pData) return;
  std::vector<CLKData::LK_ResultType>& results = m_pData->results;
  if (bSave) {
    if (!m_pData->combinationsEditable) return;
    std::vector<CLKData::LK_ResultType> rows;
    for (int row = 1; row < GetRowCount(); ++row) {
      CLKData::LK_ResultType r;
      r.art = GetCellText(row, kType);
      // The check decides whether a row is a combination; the empty last row has none and is left
      // out.
      if (r.art.empty()) continue;
      // The cell shows regelUser, and its text is stored in both fields.
      r.regel = r.regelUser = GetCellText(row, kRule);
      rows.push_back(std::move(r));
    }
    results = std::move(rows);
    return;
  }
  SetFilling(true);
  // Titles and an empty row are added: two combinations make four rows.
  SetRows(static_cast<int>(results.size()) + 2);
  for (size_t i = 0; i < results.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    SetInt(row, kNumber, row);
    SetCellText(row, kType, results[i].art);
    SetCellText(row, kRule, results[i].regelUser);
  }
  const int last = GetRowCount() - 1;
  for (int col = kNumber; col < kCols; ++col) SetCellText(last, col, "");
  SetFilling(false);
  Redraw();
}

// An entry in the last row adds a new empty row below it. A number of 0 or an empty text is no
// entry. The rows are then stored after every change.
void CLKResultDlg::CLKResultGrid::OnCellChanged(int nRow, int nCol, int) {
  if (!m_pData || !m_pData->combinationsEditable || IsFilling()) return;
  if (nRow == GetRowCount() - 1) {
    const bool entry = nCol == kNumber ? GetInt(nRow, kNumber) != 0 : !GetCellText(nRow, nCol).empty();
    if (entry) {
      AddRow();
      m_pData->results.emplace_back();
    }
  }
  TransferData(true);
}

void CLKResultDlg::CLKResultGrid::OnMenuCommand(int nRow, int, unsigned nID) {
  if (!m_pData || !m_pData->combinationsEditable) return;
  // Storing first brings the typed texts into the list before an entry is removed or copied;
  // otherwise the refill would overwrite them. Row n shows results[n - 1].
  TransferData(true);
  if (RemoveOrCopy(m_pData->results, nRow - 1, nID)) TransferData(false);
}

// ---- The dialog --------------------------------------------------------------

CLKResultDlg::CLKResultDlg(QWidget* parent)
    : CDlgBase(IDD_LK_RESULT, parent), ui(std::make_unique<Ui::IDD_LK_RESULT>()) {
  ui->setupUi(this);
  m_Grid = ui->IDC_LK_RESULT_GRID;
}

CLKResultDlg::~CLKResultDlg() = default;

void CLKResultDlg::SetData(CBaseData* data) { m_pData = data ? &data->m_LKData : nullptr; }

bool CLKResultDlg::OnInitDialog() {
  CDlgBase::OnInitDialog();
  // The order matters: InitGrid does nothing without data, and TransferData needs the columns
  // InitGrid sets up.
  m_Grid->SetLKData(m_pData);
  m_Grid->InitGrid();
  m_Grid->TransferData(false);
  return true;
}

void CLKResultDlg::OnOK() {
  // Has no effect where the combinations are not editable.
  m_Grid->TransferData(true);
  EndDialog(IDOK);
}

void CLKResultDlg::OnCancel() { EndDialog(IDCANCEL); }

/*
 * Lets the engineer mark formula variables as exports or inputs and type new values for the
 * inputs. Both dialogs work on vectors that the caller owns and sets before OnInitDialog, which
 * hands them to the grid or copies their values. OnOK writes the edits back, so closing a dialog
 * without it leaves those vectors as they were.
 */
#include "gui/reports/FormulaDlg.h"

#include <cstdlib>
#include <fmt/printf.h>

#include "gui/framework/FormGlue.h"
#include "platform/translate/TXL.h"
#include "gui/reports/etxt_ids.h"
#include "gui/framework/framework_ids.h"

namespace {

// Column order of the grid, with kCols as the count; the widths and titles in InitGrid follow the
// same order.
enum { kDesc, kName, kExpression, kResult, kUnit, kExport, kInput, kCols };

}  // namespace

// ---- CFormulaGrid -------------------------------------------------------------------------

void CFormulaGrid::InitGrid() {
  Setup(1, kCols, 1, 0);
  // The grid widens a column whose share is narrower than its title.
  const int widths[] = {20, 10, 20, 5, 5, 5, 5};
  const char* titles[] = {"Bezeichnung", "Variable", "Ausdruck", "Ergebnis", "Einheit", "Export", "Eingabe"};
  for (int col = 0; col < kCols; ++col) {
    SetColWidthFactor(col, widths[col]);
    SetCenteredText(0, col, pile::Translate("fermo_i_eTXT", "FormulaGrid", titles[col]));
  }
  AdjustColumnWidths();
}

void CFormulaGrid::UpdateEditable(int nRow) {
  // One mark is enough to unlock description and unit. When both are gone the cells are locked
  // again, but their text stays.
  const bool marked = GetCheck(nRow, kExport) || GetCheck(nRow, kInput);
  SetCellReadOnly(nRow, kDesc, !marked);
  SetCellReadOnly(nRow, kUnit, !marked);
}

void CFormulaGrid::OnCheckChanged(int nRow, int nCol) {
  CTEVOGridCtrl::OnCheckChanged(nRow, nCol);
  // Row 0 holds the titles and has no marks to evaluate.
  if (nRow < 1) return;
  UpdateEditable(nRow);
  Redraw();
}

void CFormulaGrid::TransferData(bool bSave) {
  // All three lists are needed; if one is not set, neither direction does anything.
  if (!m_pFormulas || !m_pExports || !m_pInputs) return;
  if (bSave) {
    // The lists are rebuilt from the rows alone. A row with both marks goes into both lists, and
    // an entry whose name matches no row is gone afterwards.
    m_pExports->clear();
    m_pInputs->clear();
    for (int row = 1; row < GetRowCount(); ++row) {
      const CeTXTSubData::CVariableDef value{GetCellText(row, kDesc), GetCellText(row, kName),
                                             GetCellText(row, kUnit), GetDouble(row, kResult)};
      if (GetCheck(row, kExport)) m_pExports->push_back(value);
      if (GetCheck(row, kInput)) m_pInputs->push_back(value);
    }
    return;
  }
  SetRows(static_cast<int>(m_pFormulas->size()) + 1);
  for (std::size_t i = 0; i < m_pFormulas->size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const CeTXTRichEditRtf::CFormula& f = (*m_pFormulas)[i];
    SetCellType(row, kDesc, ctText);
    SetCellType(row, kName, ctText);
    SetCellType(row, kExpression, ctText);
    SetCellType(row, kResult, ctDouble);
    SetCellType(row, kUnit, ctText);
    for (int col : {kName, kExpression, kResult}) SetCellReadOnly(row, col, true);
    SetCellType(row, kExport, ctCheck);
    SetCellType(row, kInput, ctCheck);
    if (f.m_nKind == 3) {
      // A check has no name to export.
      for (int col : {kExport, kDesc, kUnit}) SetCellReadOnly(row, col, true);
    } else {
      SetCellText(row, kName, f.m_strName);
      // Finds the variable by its name, so a mark is kept as long as the name is. If a list holds
      // the name twice, the last entry supplies description and unit.
      const auto mark = [&](const std::vector<CeTXTSubData::CVariableDef>& list, int col) {
        for (const CeTXTSubData::CVariableDef& v : list) {
          if (v.varName != f.m_strName) continue;
          SetCheck(row, col, 1);
          SetCellText(row, kDesc, v.desc);
          SetCellText(row, kUnit, v.unit);
        }
      };
      mark(*m_pExports, kExport);
      mark(*m_pInputs, kInput);
      // Has to follow both mark calls, because it reads the check cells they set.
      UpdateEditable(row);
    }
    SetCellText(row, kExpression, f.m_strExpression);
    // strtod takes the leading number and yields 0 for text without one: "12 kN" becomes 12.
    SetDouble(row, kResult, std::strtod(f.m_strResult.c_str(), nullptr));
  }
  Redraw();
}

// ---- CeTXTDlgFormula ----------------------------------------------------------------------

CeTXTDlgFormula::CeTXTDlgFormula(QWidget* parent) : CDlgBase(IDD_ETXT_FORMULA, parent) { ui.setupUi(this); }

bool CeTXTDlgFormula::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "DlgFormula", this);
  CFormulaGrid* grid = ui.IDC_ETXT_FORMULA_GRID;
  // The lists go in before TransferData, which returns at once without them.
  grid->m_pFormulas = m_pFormulas;
  grid->m_pExports = m_pExports;
  grid->m_pInputs = m_pInputs;
  grid->InitGrid();
  grid->TransferData(false);
  return true;
}

void CeTXTDlgFormula::OnOK() {
  ui.IDC_ETXT_FORMULA_GRID->TransferData(true);
  EndDialog(IDOK);
}

// ---- CeTXTDlgInputVal ---------------------------------------------------------------------

CeTXTDlgInputVal::CeTXTDlgInputVal(QWidget* parent) : CDlgBase(IDD_ETXT_INPUTVAL, parent) { ui.setupUi(this); }

bool CeTXTDlgInputVal::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "DlgInputVal", this);
  CSimpleGrid* grid = ui.IDC_ETXT_INPUTVAL_GRID;
  m_Values.clear();
  if (m_pInputs)
    for (const CeTXTSubData::CVariableDef& v : *m_pInputs) m_Values.push_back(v.val);
  // The grid binds to addresses: the list is complete before the first.
  for (std::size_t i = 0; m_pInputs && i < m_pInputs->size(); ++i)
    grid->AddDouble((*m_pInputs)[i].desc, &m_Values[i], fmt::sprintf("%%.2lf [%s]", (*m_pInputs)[i].unit), 1.0);
  grid->InitGrid();
  grid->TransferData(false);
  grid->SetColWidthFactor(0, 75);
  grid->SetColWidthFactor(1, 25);
  grid->AdjustColumnWidths();
  return true;
}

void CeTXTDlgInputVal::OnOK() {
  // First the grid stores the typed numbers through the bound addresses into m_Values, then the
  // loop copies them by index.
  ui.IDC_ETXT_INPUTVAL_GRID->TransferData(true);
  if (m_pInputs)
    for (std::size_t i = 0; i < m_pInputs->size() && i < m_Values.size(); ++i) (*m_pInputs)[i].val = m_Values[i];
  EndDialog(IDOK);
}

// CFormulaGrid: the formulas of the report with their expression and
// result; the engineer marks variables for export and as input values,
// with a description and a unit (editable only while a mark is set).
#pragma once
#include <vector>

#include "grid/TEVOGridCtrl.h"
#include "reports/eTXTRichEditRtf.h"
#include "reports/eTXTSubData.h"

class CFormulaGrid : public CTEVOGridCtrl {
 public:
  explicit CFormulaGrid(QWidget* parent = nullptr) : CTEVOGridCtrl(parent) {}

  void OnCheckChanged(int nRow, int nCol) override;
  void InitGrid() override;
  // FALSE fills the grid from the three lists, TRUE rebuilds the export and
  // input lists from it.
  void TransferData(bool bSave);

  std::vector<CeTXTRichEditRtf::CFormula>* m_pFormulas = nullptr;  // not owned
  std::vector<CeTXTSubData::CVariableDef>* m_pExports = nullptr;   // not owned
  std::vector<CeTXTSubData::CVariableDef>* m_pInputs = nullptr;    // not owned

 private:
  void UpdateEditable(int nRow);
};

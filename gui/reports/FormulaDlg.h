// The formula overview (form 11505) and the input-parameter dialog (form
// 11622) of the report editor.
#pragma once
#include <vector>

#include "gui/framework/DlgBase.h"
#include "gui/reports/FormulaGrid.h"
#include "ui_etxt_formula_11505.h"
#include "ui_etxt_input_val_11622.h"

class CeTXTDlgFormula : public CDlgBase {
  Q_OBJECT

 public:
  explicit CeTXTDlgFormula(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTDlgFormula"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void OnOK() override;

  std::vector<CeTXTRichEditRtf::CFormula>* m_pFormulas = nullptr;  // not owned
  std::vector<CeTXTSubData::CVariableDef>* m_pExports = nullptr;   // not owned
  std::vector<CeTXTSubData::CVariableDef>* m_pInputs = nullptr;    // not owned
  Ui::IDD_ETXT_FORMULA ui;
};

class CeTXTDlgInputVal : public CDlgBase {
  Q_OBJECT

 public:
  explicit CeTXTDlgInputVal(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTDlgInputVal"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void OnOK() override;

  std::vector<CeTXTSubData::CVariableDef>* m_pInputs = nullptr;  // not owned
  Ui::IDD_ETXT_INPUTVAL ui;

 private:
  // The values typed, stored into the input values only on OK.
  std::vector<double> m_Values;
};

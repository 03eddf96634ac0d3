// CImportValGrid: the values a CDlgImportVal has taken over, one row each:
// description path, variable name (the one editable column) and value with
// unit. The grid owns its records; its context menu removes one.
#pragma once
#include <string>
#include <vector>

#include "reports/ImportData.h"
#include "grid/TEVOGridCtrl.h"

class CDlgImportVal;

class CImportValGrid : public CTEVOGridCtrl {
 public:
  static constexpr unsigned kRemoveValue = 1;

  explicit CImportValGrid(QWidget* parent = nullptr) : CTEVOGridCtrl(parent) {}

  void InitGrid() override;
  void OnCellChanged(int, int, int) override {}
  void SetRowFormat(int nRow) override;
  void OnMenuCommand(int nRow, int nCol, unsigned nID) override;
  // FALSE fills the rows from the records, TRUE takes the names back.
  int TransferData(bool bSave);

  // A value of the same path (exact text) is replaced, any other appended.
  void AddValue(const CImportData::ImpVal& value);
  void RemoveValue(const std::string& varPath);
  void RemoveAll();
  // Stores the grid, then copies its records into `values`.
  void GetValues(std::vector<CImportData::ImpVal>& values);
  const std::vector<CImportData::ImpVal>& Values() const { return m_Values; }

  CDlgImportVal* m_pDlg = nullptr;  // not owned

 private:
  std::vector<CImportData::ImpVal> m_Values;
};

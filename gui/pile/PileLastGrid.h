// CPileLastGrid01: the loads, one row each: kind, load case, name, the
// values the kind asks for and, on an anchored wall, where a crown load
// acts.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/pile/PileListGrid.h"

class CPileLastGrid01 : public CPileListGrid<LoadEntry> {
 public:
  // The row-menu entry that takes one value over from another position.
  static constexpr unsigned kTakeOverValue = 6;

  explicit CPileLastGrid01(QWidget* parent = nullptr);

  void OnSelectCell(int nRow, int nCol) override;
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void OnMenuCommand(int nRow, int nCol, unsigned nID) override;
  // Which values each load's kind asks for, in the rows from `fromRow` on;
  // the point of action only on an anchored wall.
  void ApplyEnabling(int fromRow = 1);

  ChoiceList m_TypeList;
  ChoiceList m_PositionList;
  std::string m_strTakeOver;  // the take-over's menu entry, translated

 protected:
  std::vector<LoadEntry>& Records() override;
  LoadEntry EmptyRecord() const override;
  void WriteRecord(int nRow, const LoadEntry& load) override;
  bool ReadRecord(int nRow, LoadEntry& load) override;
  void KeepColumn(const LoadEntry& from, LoadEntry& to, int col) const override;
  void AfterSave() override;
  void AfterTransfer(bool bSave) override;
  bool SameRecord(const LoadEntry& a, const LoadEntry& b) const override;
  bool HasFormula(const LoadEntry& load) const override;

 private:
  void TakeOverValue(int nRow, int nCol);
};

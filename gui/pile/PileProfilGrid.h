// The grid of the profile dialog: the sheet pile profile and the steel
// grade; the series row and the profile editor's button row stay hidden.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/framework/TEVOGridCtrlPile.h"

class CPileProfilDlg;

class CPileProfilGrid01 : public CTEVOGridCtrlPile {
 public:
  enum { kRowSeries = 1, kRowProfile = 2, kRowGrade = 3, kRowEditor = 4, kValueCol = 2 };

  explicit CPileProfilGrid01(QWidget* parent = nullptr);

  void OnComboSelChange(int nRow, int nCol, int nIndex) override;
  void OnButtonClicked(int nRow, int nCol) override;
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
  // The lists from the catalogue, into the drop-downs without a choice.
  void FillLists();

  CPileProfilDlg* m_pOwner = nullptr;  // not owned
  ChoiceList m_SeriesList;
  ChoiceList m_ProfileList;
  ChoiceList m_GradeList;
  ChoiceList m_GradeShortList;
};

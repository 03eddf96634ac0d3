// CPileLastDlg: the loads page (tab 4): the loads with their load cases,
// the load-case grid beside them, and the dialogs of the take-over, the
// partial safety factors and the actions.
#pragma once
#include "gui/pile/PilePageDlg.h"
#include "ui_pile_last_5007.h"

class CPileLastDlg : public CPilePageDlg {
  Q_OBJECT

 public:
  explicit CPileLastDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CPileLastDlg"; }

  bool OnInitDialog() override;
  void UpdateAll(bool bSave) override;
  void Refresh() override;
  CTEVOGridCtrl* GetPageGrid(pile::PageGrid grid) override;

  void OnLoadTakeOver();
  void OnPartialSafetyFactors();
  void OnDefineActions();

  Ui::IDD_PILE_LAST ui;
};

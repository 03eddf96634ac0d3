// CPileSteuDlg: the settings page (tab 1): standard, system, calculation
// mode, design situation, earth pressure and the output option dialogs.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/pile/PilePageDlg.h"
#include "ui_pile_steu_5001.h"

class CPileSteuDlg : public CPilePageDlg {
  Q_OBJECT

 public:
  explicit CPileSteuDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CPileSteuDlg"; }

  bool OnInitDialog() override;
  void UpdateAll(bool bSave) override;
  void Refresh() override;
  void DoDataExchange(CDataExchange& dx) override;

  void OnCalcMode();
  void OnDesignSituation();
  void OnSystem();
  void OnSelChangeActivePressure();
  void OnSelChangePassivePressure();
  void OnNoRedistribution();
  void OnSelChangeNationalAnnex();
  void OnGeneralSettings();
  void OnOutputOptions();
  void OnSlipJointOutput();
  void OnCompactionPressure();

  // Which inputs the earth pressure, the system and the variant leave open.
  void ApplyEnabling();

  Ui::IDD_PILE_STEU ui;
  ChoiceList m_CalcModeList;
  ChoiceList m_DesignSituationList;
  ChoiceList m_SystemList;
  ChoiceList m_ActivePressureList;
  ChoiceList m_PassivePressureList;
  // The checked standard: 0 "DIN 1054/18800", 1 "DIN EN 1997/1993",
  // 2 "DIN EN 1997/1993/NA"; -1 none.
  int m_nStandard = -1;

 private:
  // After an option dialog closed, whatever closed it.
  void AfterOutputOptions();
};

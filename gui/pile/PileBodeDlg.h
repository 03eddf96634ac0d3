// CPileBodeDlg: the soil-layer page (tab 3): the layers with their unit
// weights, friction, wall friction and cohesion.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/pile/PilePageDlg.h"
#include "ui_pile_bode_5006.h"

class CPileBodeDlg : public CPilePageDlg {
  Q_OBJECT

 public:
  explicit CPileBodeDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CPileBodeDlg"; }

  bool OnInitDialog() override;
  void UpdateAll(bool bSave) override;
  CTEVOGridCtrl* GetPageGrid(pile::PageGrid grid) override;
  void DoDataExchange(CDataExchange& dx) override;

  // The wall friction in degrees or as fractions: the other pair of
  // columns.
  void OnSelChangeDeltaMode();

  Ui::IDD_PILE_BODE ui;
  ChoiceList m_DeltaModeList;
};

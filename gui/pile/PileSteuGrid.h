// CPileSteuGrid01: the redistribution grid of the settings page: after
// which recommendation ("EAB", "EAU") the earth pressure is redistributed,
// and whether the site lies on land or on water.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/framework/TEVOGridCtrlPile.h"

class CPileSteuGrid01 : public CTEVOGridCtrlPile {
 public:
  explicit CPileSteuGrid01(QWidget* parent = nullptr);

  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
  // The whole grid is off without a redistribution (excluded, or the earth
  // pressure at rest); the site counts only after "EAU".
  void ApplyEnabling();

  ChoiceList m_BasisList;
  ChoiceList m_SiteList;
};

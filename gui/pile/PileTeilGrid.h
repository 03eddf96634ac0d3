// The grid of the partial safety factors of the resistances: earth
// resistance, bearing resistance and sliding resistance (rows) for three
// load cases or design situations (columns), each a value or formula.
#pragma once
#include "gui/framework/TEVOGridCtrlPile.h"

class CPileTeilGrid01 : public CTEVOGridCtrlPile {
 public:
  explicit CPileTeilGrid01(QWidget* parent = nullptr);

  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
};

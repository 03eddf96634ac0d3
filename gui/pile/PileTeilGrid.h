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
  // The column titles: load cases for the DIN standard (codes 1 and 7),
  // design situations otherwise.
  static const char* ColumnTitle(int norm, int col);
};

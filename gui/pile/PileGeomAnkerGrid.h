// The grid of the anchor dialog of the deep slip joint: the anchor's type,
// its position (shared with the geometry page) and the values of the
// grouted anchor or of the round steel tie rod; only the rows of the
// chosen type are shown.
#pragma once
#include "foundation/ChoiceList.h"
#include "gui/framework/TEVOGridCtrlPile.h"

class CPileGeomAnkerDlg;
class CPileData;

class CPileGeomAnkerGrid01 : public CTEVOGridCtrlPile {
 public:
  static constexpr int kRowType = 1;
  static constexpr int kRowSkinFriction = 20;
  static constexpr int kRows = 22;
  static constexpr int kValueCol = 2;

  explicit CPileGeomAnkerGrid01(QWidget* parent = nullptr);

  void OnComboSelChange(int nRow, int nCol, int nIndex) override;
  void OnSelectCell(int nRow, int nCol) override;
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
  // The rows of the position's anchor type; a type that is neither hides
  // every row of a type and leaves row 20 as it is.
  void ApplyRowVisibility();

  // The value a row edits in the position (rows 2 to 21).
  static CDouble& ValueOfRow(CPileData& data, int row);

  CPileGeomAnkerDlg* m_pOwner = nullptr;  // not owned
  ChoiceList m_TypeList;
};

// CGridCellButton: a cell drawn as a push button with its text on the
// face; a click on the face or Space goes to the grid's OnButtonClicked.
#pragma once
#include "grid/GridCell.h"

class CGridCellButton : public CGridCell {
 public:
  CGridCellButton() = default;
  using CGridCellBase::operator=;
  static CGridCellBase* CreateObject() { return new CGridCellButton; }
  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  // The face: the last drawn rectangle less one pixel on every side.
  QRect GetButtonRect() const { return m_rcCell.adjusted(1, 1, -1, -1); }

  bool Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd = true) override;
  bool GetTextRect(QRect* pRect) override;
  QSize GetCellExtent(QPainter* pDC) override;
  bool IsTabStop() const override { return true; }
  bool OnKeyActivate() override;
  void OnClick(QPoint pointCellRelative) override;

 protected:
  QRect m_rcCell;  // the rectangle of the last drawing; empty before
};

// CGridCellCheck: a cell with a check box at its top, centred, toggled by
// a click in the box or by Space; each toggle by the user goes to the
// grid's OnCheckChanged.
#pragma once
#include "grid/GridCell.h"

class CGridCellCheck : public CGridCell {
 public:
  CGridCellCheck() = default;
  using CGridCellBase::operator=;
  static CGridCellBase* CreateObject() { return new CGridCellCheck; }
  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  // Both return the previous value and repaint a cell drawn before.
  bool SetCheck(bool bChecked = true);
  bool GetCheck() const { return m_bChecked; }
  bool SetDisabled(bool bDisabled = true);
  bool GetDisabled() const { return m_bDisabled; }
  // The box in the grid's client coordinates (Windows numbers).
  QRect GetCheckPlacement();

  bool Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd = true) override;
  bool GetTextRect(QRect* pRect) override;
  QSize GetCellExtent(QPainter* pDC) override;
  bool IsTabStop() const override { return !m_bDisabled; }
  bool OnKeyActivate() override;
  void OnClick(QPoint pointCellRelative) override;

 protected:
  bool m_bChecked = false;
  bool m_bDisabled = false;
  QRect m_rcCell;  // the rectangle of the last drawing; empty before
};

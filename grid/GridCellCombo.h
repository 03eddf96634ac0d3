// CGridCellCombo: a cell edited in a drop-down list of options (typed text
// allowed with style CBS_DROPDOWN, list items only with CBS_DROPDOWNLIST);
// an editable one shows a drop-down arrow at its right.
#pragma once
#include <string>
#include <vector>

#include "grid/GridCell.h"

class CGridCellCombo : public CGridCell {
 public:
  CGridCellCombo() = default;
  using CGridCellBase::operator=;
  static CGridCellBase* CreateObject() { return new CGridCellCombo; }
  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  void SetOptions(const std::vector<std::string>& ar) { m_strOptions = ar; }
  int GetOptions(std::vector<std::string>& ar) const {
    ar = m_strOptions;
    return static_cast<int>(ar.size());
  }
  // The style of the list (2: the text may be typed, 3: items only).
  void SetStyle(std::uint32_t dwStyle) { m_dwStyle = dwStyle; }
  std::uint32_t GetStyle() const { return m_dwStyle; }

  bool Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd = true) override;
  bool Edit(int nRow, int nCol, QRect rect, QPoint point, unsigned nID, unsigned nChar) override;
  void EndEdit() override;
  QSize GetCellExtent(QPainter* pDC) override;
  // The edit part of an open editable list; null otherwise.
  QWidget* GetEditWnd() const override;

 protected:
  std::vector<std::string> m_strOptions;
  std::uint32_t m_dwStyle = 2;
};

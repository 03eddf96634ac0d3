// The check-box, push-button and drop-down cells.
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "grid/GridCellButton.h"
#include "grid/GridCellCheck.h"
#include "grid/GridCellCombo.h"
#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceList.h"

using namespace pile::grid;

namespace {

// A cell never drawn holds a default QRect, whose right edge lies left of its left edge; it counts
// as empty here.
bool IsWinEmpty(const QRect& r) { return WinWidth(r) <= 0 || WinHeight(r) <= 0; }
// The right and bottom edges lie outside, unlike with QRect::contains: a rectangle from x 10 to 26
// holds 10 to 25.
bool WinContains(const QRect& r, QPoint p) {
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}
QStyle* StyleOf(CGridCtrl* pGrid) { return pGrid ? pGrid->style() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- check ----

const pile::GridCellClass* CGridCellCheck::Class() {
  // The record is static, so its address stays valid for a grid that keeps it as its default cell
  // class. SetCellType compares the names, not the addresses, so the name must differ from that of
  // the other cell classes.
  static const pile::GridCellClass k{"CGridCellCheck", &CGridCellCheck::CreateObject};
  return &k;
}
const pile::GridCellClass* CGridCellCheck::GetRuntimeClass() const { return Class(); }

// Does not send OnCheckChanged: that is left to OnKeyActivate and OnClick, so code that sets the
// box is not answered with a notification of its own change.
bool CGridCellCheck::SetCheck(bool bChecked) {
  const bool bPrev = m_bChecked;
  m_bChecked = bChecked;
  // The rectangle is empty until the first drawing, and then there is nothing on the screen to
  // repaint.
  if (!IsWinEmpty(m_rcCell) && GetGrid()) GetGrid()->InvalidateRect(m_rcCell);
  return bPrev;
}

bool CGridCellCheck::SetDisabled(bool bDisabled) {
  const bool bPrev = m_bDisabled;
  m_bDisabled = bDisabled;
  if (!IsWinEmpty(m_rcCell) && GetGrid()) GetGrid()->InvalidateRect(m_rcCell);
  return bPrev;
}

// Works from the last drawn rectangle, so the result means something only after Draw. With a box
// of 16, a margin of 3 and a cell from x 0 to 50, the box starts at 2 and moves right by (50 - 16)
// / 2 = 17, to 19. In a cell narrower than the box it stays at the margin.
QRect CGridCellCheck::GetCheckPlacement() {
  const int w = GetSystemMetrics(SM_CXHSCROLL);
  const int m = static_cast<int>(GetMargin());
  QRect place = m_rcCell.translated(m - 1, m - 1);
  place.setRight(place.left() + w);
  place.setBottom(place.top() + w);
  const int d = (WinWidth(m_rcCell) - w) / 2;
  if (d > 0) place.translate(d, 0);
  return place;
}

bool CGridCellCheck::Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd) {
  const bool bResult = CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  // Stored even without a painter, and before the box is placed: GetCheckPlacement here and in a
  // later click reads it.
  m_rcCell = rect;
  if (!pDC) return bResult;
  const QRect box = GetCheckPlacement();
  QStyleOptionButton opt;
  opt.rect = Px(box.adjusted(0, 0, -1, -1));
  opt.state = m_bChecked ? QStyle::State_On : QStyle::State_Off;
  if (!m_bDisabled) opt.state |= QStyle::State_Enabled;
  if (QStyle* style = StyleOf(GetGrid())) style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, pDC, GetGrid());
  return bResult;
}

bool CGridCellCheck::GetTextRect(QRect* pRect) {
  const bool bResult = CGridCellBase::GetTextRect(pRect);
  if (bResult && pRect) {
    const int total = GetSystemMetrics(SM_CXHSCROLL) + 2 * static_cast<int>(GetMargin());
    // The text starts right of the box and its two margins. The limit keeps the rectangle from
    // turning inside out: with left 10, right 25 and 22 to add, left becomes 25.
    pRect->setLeft(std::min(pRect->left() + total, pRect->right()));
  }
  return bResult;
}

QSize CGridCellCheck::GetCellExtent(QPainter* pDC) {
  const int total = GetSystemMetrics(SM_CXHSCROLL) + 2 * static_cast<int>(GetMargin());
  return CGridCellBase::GetCellExtent(pDC) + QSize(total, total);
}

// Returns true for a disabled box too; the key then changes nothing and sends nothing. The new
// value is set before the notification, so the handler reads the state after the toggle.
bool CGridCellCheck::OnKeyActivate() {
  if (!m_bDisabled) {
    SetCheck(!GetCheck());
    if (GetGrid()) GetGrid()->OnCheckChanged(m_nRow, m_nCol);
  }
  return true;
}

void CGridCellCheck::OnClick(QPoint pointCellRelative) {
  if (m_bDisabled) return;
  // The click is relative to the cell and the box is in client coordinates, so the cell's corner
  // is added before the two are compared.
  const QPoint point = pointCellRelative + m_rcCell.topLeft();
  if (!WinContains(GetCheckPlacement(), point)) return;
  m_bChecked = !m_bChecked;
  if (CGridCtrl* pGrid = GetGrid()) {
    pGrid->InvalidateRect(m_rcCell);
    pGrid->OnCheckChanged(m_nRow, m_nCol);
  }
}

// --------------------------------------------------------------- button ----

const pile::GridCellClass* CGridCellButton::Class() {
  static const pile::GridCellClass k{"CGridCellButton", &CGridCellButton::CreateObject};
  return &k;
}
const pile::GridCellClass* CGridCellButton::GetRuntimeClass() const { return Class(); }

// Paints in three layers: the cell with its background, the button face over it, then the cell
// once more without erasing, so that the text lies on the face. The rectangle is stored first
// because GetButtonRect reads it.
bool CGridCellButton::Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd) {
  m_rcCell = rect;
  CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  if (pDC) {
    QStyleOptionButton opt;
    opt.rect = Px(GetButtonRect());
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (QStyle* style = StyleOf(GetGrid())) style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, pDC, GetGrid());
  }
  return CGridCellBase::Draw(pDC, nRow, nCol, rect, false);
}

bool CGridCellButton::GetTextRect(QRect* pRect) {
  const bool bResult = CGridCellBase::GetTextRect(pRect);
  if (bResult && pRect) {
    const int m = static_cast<int>(GetMargin());
    // The top edge stays where it is; the other three move in by the margin.
    pRect->adjust(m, 0, -m, -m);
  }
  return bResult;
}

QSize CGridCellButton::GetCellExtent(QPainter* pDC) {
  const int total = GetSystemMetrics(SM_CXHSCROLL) + 2 * static_cast<int>(GetMargin());
  return CGridCellBase::GetCellExtent(pDC) + QSize(total, total);
}

// The row and column sent are those of the last SetCoords, so the grid must renumber its cells
// whenever rows or columns move.
bool CGridCellButton::OnKeyActivate() {
  if (GetGrid()) GetGrid()->OnButtonClicked(m_nRow, m_nCol);
  return true;
}

void CGridCellButton::OnClick(QPoint pointCellRelative) {
  const QPoint point = pointCellRelative + m_rcCell.topLeft();
  // Before the first drawing the face is an inverted rectangle that contains no point, so such a
  // click is dropped.
  if (!WinContains(GetButtonRect(), point)) return;
  if (CGridCtrl* pGrid = GetGrid()) {
    pGrid->InvalidateRect(m_rcCell);
    pGrid->OnButtonClicked(m_nRow, m_nCol);
  }
}

// ---------------------------------------------------------------- combo ----

const pile::GridCellClass* CGridCellCombo::Class() {
  static const pile::GridCellClass k{"CGridCellCombo", &CGridCellCombo::CreateObject};
  return &k;
}
const pile::GridCellClass* CGridCellCombo::GetRuntimeClass() const { return Class(); }

bool CGridCellCombo::Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd) {
  CGridCtrl* pGrid = GetGrid();
  if (pGrid && pDC && pGrid->IsCellEditable(nRow, nCol) && !IsEditing()) {
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    // The arrow needs a cell larger than its height both ways: with a height of 17, a cell 17 high
    // shows none and one 18 high does.
    if (cy < WinWidth(rect) && cy < WinHeight(rect)) {
      const QRect button = WinRect(rect.right() - cx, rect.top(), rect.right(), rect.top() + cy);
      QStyleOption opt;
      opt.rect = Px(button);
      opt.state = QStyle::State_Enabled | QStyle::State_Raised;
      opt.palette = pGrid->palette();
      if (QStyle* style = StyleOf(pGrid)) {
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, pDC, pGrid);
        QStyleOption arrow = opt;
        arrow.rect = opt.rect.adjusted(3, 3, -3, -3);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, pDC, pGrid);
      }
      // The base class gets the rest of the cell only; with the full rectangle it would paint over
      // the arrow just drawn.
      rect.setRight(button.left());
    }
  }
  if (!IsEditing()) return CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  // The open list shows the text; the cell below it draws none.
  std::string text = GetText();
  // GetText points into m_strText, so the text was copied before this clears it. It must be put
  // back after drawing, or the cell would lose its value.
  m_strText.Clear();
  const bool bResult = CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  m_strText.Assign(text);
  return bResult;
}

bool CGridCellCombo::Edit(int nRow, int nCol, QRect rect, QPoint, unsigned nID, unsigned nChar) {
  // If the cell is still marked as editing but its list is gone, the QPointer is null and a new
  // list opens.
  if (IsEditing() && m_pExtras && m_pExtras->editWnd) return true;  // one list at a time
  SetEditing(true, nullptr);
  if (CGridCtrl* pGrid = GetGrid()) {
    auto* pList = new CInPlaceList(pGrid, rect, m_dwStyle, nID, nRow, nCol, m_strOptions, GetText(), nChar);
    // The mark is tested again after the list was built: if the edit has ended by then, the list
    // is not recorded as the open one.
    if (m_pExtras && m_pExtras->bEditing) m_pExtras->editWnd = pList;
  }
  return true;
}

void CGridCellCombo::EndEdit() {
  // Without an open list the cast gives null and nothing happens.
  if (auto* pList = qobject_cast<CInPlaceList*>(m_pExtras ? m_pExtras->editWnd.data() : nullptr)) pList->EndEdit();
}

QSize CGridCellCombo::GetCellExtent(QPainter* pDC) {
  return CGridCellBase::GetCellExtent(pDC) +
         QSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
}

QWidget* CGridCellCombo::GetEditWnd() const {
  auto* pList = qobject_cast<CInPlaceList*>(m_pExtras ? m_pExtras->editWnd.data() : nullptr);
  if (pList && pList->GetStyle() != CInPlaceList::CBS_DROPDOWNLIST) return pList->GetEdit();
  return nullptr;
}

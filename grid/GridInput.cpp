// The grid window's input: the focus cell, the selection of cells, rows and
// columns, the mouse state machine (selecting, sizing rows and columns,
// preparing edits and drags), the keyboard, and the start and end of
// in-place editing.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"

using namespace pile::grid;

namespace {

// The left and top edges count as inside, the values of right() and bottom() do not: with left 10
// and right 20, x from 10 to 19 is inside and 20 is not.
bool WinContains(const QRect& r, QPoint p) {
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

QPoint ToPoint(QSize s) { return QPoint(s.width(), s.height()); }

// Unpacks a key that holds the row in its upper 32 bits and the column in its lower 32:
// 0x0000000300000005 gives row 3, column 5.
CCellID CellOfKey(std::uint64_t key) {
  return CCellID(static_cast<int>(static_cast<std::uint32_t>(key >> 32)), static_cast<int>(static_cast<std::uint32_t>(key)));
}

// The selected cells in reading order, so that work over them runs in the
// same order every time.
std::vector<CCellID> SortedCells(const std::unordered_set<std::uint64_t>& keys) {
  // The keys are copied out, so a caller may change the set while it walks the result, as
  // SetSelectedRange does when it erases from m_selectedCells. With the row in the high half of a
  // key, plain number order sorts by row, then by column: (0, 9) comes before (1, 0).
  std::vector<std::uint64_t> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<CCellID> cells;
  cells.reserve(sorted.size());
  for (std::uint64_t key : sorted) cells.push_back(CellOfKey(key));
  return cells;
}

}  // namespace

// --------------------------------------------------- focus, selection ----

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol) {
  // The caller gets the former focus cell back, whether or not anything changed.
  const CCellID prev = m_focusCell;
  if (CCellID(nRow, nCol) == prev) return prev;
  // The focus cell is never a fixed cell.
  if (nRow != -1 && nRow < m_nFixedRowCount) nRow = m_nFixedRowCount;
  // A value of -1 passes both clamps untouched, because (-1, -1) stands for no focus cell. With
  // one fixed row and one fixed column, (0, 0) becomes (1, 1).
  if (nCol != -1 && nCol < m_nFixedColCount) nCol = m_nFixedColCount;
  // Stored before the old cell is cleared, since the comparisons below need the new position to
  // tell which headings changed.
  m_focusCell = CCellID(nRow, nCol);

  // Redraws the fixed cells that head the given cell, but only along the direction in which the
  // focus moved. From (3, 2) to (3, 4) the column headings 2 and 4 are redrawn and the heading of
  // row 3 is left alone.
  auto track = [this](const CCellID& cell, bool bColChanged, bool bRowChanged) {
    if (!m_bTrackFocus) return;
    if (bColChanged)
      for (int row = 0; row < m_nFixedRowCount; ++row) RedrawCell(row, cell.col);
    if (bRowChanged)
      for (int col = 0; col < m_nFixedColCount; ++col) RedrawCell(cell.row, col);
  };
  if (IsValid(prev)) {
    SetItemState(prev.row, prev.col, GetItemState(prev.row, prev.col) & ~static_cast<std::uint32_t>(cellFocused));
    RedrawCell(prev);
    track(prev, prev.col != m_focusCell.col, prev.row != m_focusCell.row);
  }
  if (IsValid(m_focusCell)) {
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) | cellFocused);
    RedrawCell(m_focusCell);
    track(m_focusCell, prev.col != m_focusCell.col, prev.row != m_focusCell.row);
  }
  return prev;
}

// With bSelectCells true this replaces the selection: the old cells are cleared, the cells
// remembered in m_prevSelectedCells come back, and the range is added. With false only the range
// is deselected and the rest stays. A range with a negative number adds and restores nothing, so
// with bSelectCells true it simply clears.
void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, bool bForceRepaint,
                                 bool bSelectCells) {
  if (!m_bSelectionEnabled) return;
  (void)bForceRepaint;  // every repaint goes through the paint event
  const CCellRange vis = IsWindow() ? GetVisibleRange() : CCellRange();
  const CCellRange fixedVis = IsWindow() && (m_nFixedRowCount > 0 || m_nFixedColCount > 0)
                                  ? CCellRange(0, 0, vis.maxRow, vis.maxCol)
                                  : CCellRange();
  // Only cells on show are invalidated. A fixed cell may lie before the scrolled part, so it is
  // tested against a range that starts at (0, 0): with rows 20 to 40 in view, a heading in row 0
  // fails the first test and can pass the second.
  auto repaint = [&](int row, int col) {
    if ((vis.IsValid() && vis.InRange(row, col)) || (fixedVis.IsValid() && IsCellFixed(row, col) &&
                                                     fixedVis.InRange(row, col)))
      InvalidateCell(row, col);
  };
  // Selections begin below and right of the fixed cells.
  if (nMinRow >= 0 && nMinRow < m_nFixedRowCount) nMinRow = m_nFixedRowCount;
  // Negative numbers are left as they are, so an incomplete range stays incomplete after the
  // clamps.
  if (nMaxRow >= 0 && nMaxRow < m_nFixedRowCount) nMaxRow = m_nFixedRowCount;
  if (nMinCol >= 0 && nMinCol < m_nFixedColCount) nMinCol = m_nFixedColCount;
  if (nMaxCol >= 0 && nMaxCol < m_nFixedColCount) nMaxCol = m_nFixedColCount;
  const bool bComplete = nMinRow >= 0 && nMinCol >= 0 && nMaxRow >= 0 && nMaxCol >= 0;
  const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);

  if (bSelectCells) {
    // The loop runs over a sorted copy, which allows the erase inside it. Cells that also lie in
    // the new range are not repainted here, because they are selected and repainted again further
    // down.
    for (const CCellID& cell : SortedCells(m_selectedCells)) {
      if (!IsValid(cell)) {
        // A key outside the table has no cell whose state could be cleared, so it is taken out of
        // the set directly.
        m_selectedCells.erase(pile::CellKey(cell.row, cell.col));
        continue;
      }
      SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~static_cast<std::uint32_t>(cellSelected));
      if (!range.InRange(cell.row, cell.col)) repaint(cell.row, cell.col);
    }
    // The remembered cells are put back on each call, so an older selection survives while a Ctrl
    // drag grows and shrinks its range. Single-row list mode skips this, as only the one row may
    // stay selected.
    if (!(m_bSingleRowSel && m_bListMode) && bComplete) {
      for (const CCellID& cell : SortedCells(m_prevSelectedCells)) {
        if (!IsValid(cell)) continue;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | cellSelected);
        repaint(cell.row, cell.col);
      }
    }
  }

  // A range that is reversed or reaches past the table is ignored as a whole, not clipped. In a
  // table whose only row is fixed, SelectAllCells passes rows 1 to 0; the clamp turns that into 1
  // to 1, and 1 < 1 fails, so nothing is selected.
  if (bComplete && nMaxRow < GetRowCount() && nMaxCol < GetColumnCount() && nMinRow <= nMaxRow &&
      nMinCol <= nMaxCol) {
    for (int row = nMinRow; row <= nMaxRow; ++row)
      for (int col = nMinCol; col <= nMaxCol; ++col) {
        if (IsCellSelected(row, col) == bSelectCells) continue;
        const std::uint32_t state = GetItemState(row, col);
        SetItemState(row, col, bSelectCells ? state | cellSelected : state & ~static_cast<std::uint32_t>(cellSelected));
        repaint(row, col);
      }
  }
}

void CGridCtrl::ResetSelectedRange() {
  // Cleared as well, or a later selection would bring the remembered cells back.
  m_prevSelectedCells.clear();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
}

CCellRange CGridCtrl::GetSelectedRange() const {
  // The result is the box around the selected cells and may hold unselected ones: (1, 1) and (3,
  // 4) give rows 1 to 3, columns 1 to 4. With nothing selected the start values remain, such as
  // (10, 4, -1, -1) for a table of 10 rows and 4 columns, so callers must check before they loop
  // over it.
  CCellRange range(GetRowCount(), GetColumnCount(), -1, -1);
  for (std::uint64_t key : m_selectedCells) {
    const CCellID cell = CellOfKey(key);
    range.minRow = std::min(range.minRow, cell.row);
    range.minCol = std::min(range.minCol, cell.col);
    range.maxRow = std::max(range.maxRow, cell.row);
    range.maxCol = std::max(range.maxCol, cell.col);
  }
  return range;
}

bool CGridCtrl::IsCellSelected(int nRow, int nCol) const {
  if (!m_bSelectionEnabled) return false;
  // A virtual grid answers from the set of keys; otherwise the state of the cell object decides,
  // and a missing cell counts as not selected.
  if (m_bVirtual) return m_selectedCells.count(pile::CellKey(nRow, nCol)) != 0;
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell && (pCell->GetState() & cellSelected);
}

void CGridCtrl::SelectAllCells() {
  if (!m_bSelectionEnabled) return;
  SetSelectedRange(m_nFixedRowCount, m_nFixedColCount, GetRowCount() - 1, GetColumnCount() - 1);
}

// The range spans from m_selStartCell to the cell in whichever direction it lies: start (5, 4) and
// cell (2, 6) give rows 2 to 5, columns 4 to 6. A start cell of -1 makes the range incomplete, so
// no cell gets selected.
void CGridCtrl::SelectCellRange(const CCellID& cell, bool bForceRedraw, bool bSelectCells) {
  if (!m_bSelectionEnabled || cell.row < m_nFixedRowCount || cell.col < m_nFixedColCount || !IsValid(cell)) return;
  SetSelectedRange(std::min(m_selStartCell.row, cell.row), std::min(m_selStartCell.col, cell.col),
                   std::max(m_selStartCell.row, cell.row), std::max(m_selStartCell.col, cell.col), bForceRedraw,
                   bSelectCells);
}

void CGridCtrl::SelectColumnRange(const CCellID& cell, bool bForceRedraw, bool bSelectCells) {
  if (!m_bSelectionEnabled || cell.col < m_nFixedColCount || !IsValid(cell)) return;
  // With single-column selection the start cell is ignored, so dragging moves the one selected
  // column instead of widening the range.
  const int from = m_bSingleColSel ? cell.col : m_selStartCell.col;
  SetSelectedRange(GetFixedRowCount(), std::min(from, cell.col), GetRowCount() - 1, std::max(from, cell.col),
                   bForceRedraw, bSelectCells);
}

void CGridCtrl::SelectRowRange(const CCellID& cell, bool bForceRedraw, bool bSelectCells) {
  if (!m_bSelectionEnabled || cell.row < m_nFixedRowCount || !IsValid(cell)) return;
  // Here both flags are needed to hold the selection to one row; single-row selection outside list
  // mode still extends from the start cell.
  const int from = (m_bSingleRowSel && m_bListMode) ? cell.row : m_selStartCell.row;
  SetSelectedRange(std::min(from, cell.row), GetFixedColumnCount(), std::max(from, cell.row),
                   GetColumnCount() - 1, bForceRedraw, bSelectCells);
}

// What gets selected depends on m_nMouseMode, so callers set the mode first; the click handlers
// and OnKeyDown do this just before the call. The OnSelectCell hook runs even when selection is
// disabled.
void CGridCtrl::OnSelecting(const CCellID& currentCell) {
  OnSelectCell(currentCell.row, currentCell.col);
  if (!m_bSelectionEnabled) return;
  switch (m_nMouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumnRange(currentCell, false, true); break;
    case MOUSE_SELECT_ROW: SelectRowRange(currentCell, false, true); break;
    case MOUSE_SELECT_CELLS: SelectCellRange(currentCell, false, true); break;
    default: break;
  }
}

void CGridCtrl::OnFixedRowClick(CCellID& cell) {
  if (!IsValid(cell)) return;
  if (m_bSortOnHeaderClick) {
    // A click on the column that is already sorted ascending passes false for the order; a click
    // on another column, or on one sorted descending, passes true.
    SortItems(cell.col, !(cell.col == m_nSortCol && m_bSortAscending));
    Refresh();
  }
  if (m_bFixedRowSelectsCols) {
    // A click above the fixed columns is in the corner and selects the whole table.
    m_nMouseMode = cell.col < m_nFixedColCount ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    OnSelecting(cell);
  }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell) {
  if (!IsValid(cell) || !m_bFixedColSelectsRows) return;
  m_nMouseMode = cell.row < m_nFixedRowCount ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  OnSelecting(cell);
}

void CGridCtrl::SetListMode(bool bEnableListMode) {
  // Switching the mode in either direction drops the selection, the focus and the sort column, and
  // turns off row selection from the fixed columns. A caller that wants the latter must set it
  // again afterwards.
  ResetSelectedRange();
  SetSortColumn(-1);
  m_bListMode = bEnableListMode;
  m_bFixedColSelectsRows = false;
  Refresh();
}

void CGridCtrl::OnEditSelectAll() {
  SendMessageToParent(m_clickDownCell.row, m_clickDownCell.col, LVN_ITEMCHANGING);
  SelectAllCells();
  SendMessageToParent(m_focusCell.row, m_focusCell.col, LVN_ITEMCHANGED);
}

bool CGridCtrl::OnUpdateEditSelectAll() const { return m_bSelectionEnabled; }

bool CGridCtrl::FindNextCell(const CCellID& from, int dRow, int dCol, CCellID& next, bool bTabStopsOnly) {
  // Walks in steps of (dRow, dCol) and wraps at the edges, staying off the fixed cells. In a 3 by
  // 3 table with one fixed row and column, a step right from (2, 2) reaches column 3, wraps to
  // column 1 of row 3, and that row wraps to 1, giving (1, 1). Whenever the result is false, next
  // equals from, so OnKeyDown can use it without looking at the result.
  next = from;
  const int rows = GetRowCount(), cols = GetColumnCount();
  if (rows <= m_nFixedRowCount || cols <= m_nFixedColCount || (dRow == 0 && dCol == 0)) return false;
  // A walk from anywhere comes back to its start after every cell of the
  // table; past that the start was not on the walk.
  const long long limit = static_cast<long long>(rows) * cols + 2;
  for (long long steps = 0; steps < limit; ++steps) {
    next.col += dCol;
    next.row += dRow;
    if (next.col >= cols) {
      next.col = m_nFixedColCount;
      ++next.row;
    }
    if (next.row >= rows) next.row = m_nFixedRowCount;
    if (next.col < m_nFixedColCount) {
      next.col = cols - 1;
      --next.row;
    }
    if (next.row < m_nFixedRowCount) next.row = rows - 1;
    // Tested before the hidden check, so that a walk that began on a hidden cell also ends when it
    // comes back there.
    if (next == from) return false;
    if (GetRowHeight(next.row) == 0 || GetColumnWidth(next.col) == 0) continue;
    if (!bTabStopsOnly) return true;
    CGridCellBase* pCell = GetCell(next.row, next.col);
    if (pCell && pCell->IsTabStop()) return true;
  }
  next = from;
  return false;
}

// -------------------------------------------------------------- mouse ----

bool CGridCtrl::IsOverColumnDivider(QPoint point) {
  // Columns are sized only from the fixed rows. The left edge of a column counts as the border of
  // the one before it, which column 0 lacks. With a resize range of 3 and a column from x 100 to
  // 150, points 100 to 102 and 148 onwards hit, while 103 to 147 do not.
  if (point.y() >= GetFixedRowHeight()) return false;
  const CCellID cell = GetCellFromPt(point);
  QPoint start;
  if (!GetCellOrigin(cell, &start)) return false;
  const int endx = start.x() + GetColumnWidth(cell.col);
  return (point.x() - start.x() < m_nResizeRange && cell.col != 0) || endx - point.x() < m_nResizeRange;
}

bool CGridCtrl::IsOverRowDivider(QPoint point) {
  // The same test turned on its side: rows are sized only from the fixed columns, and the top edge
  // of row 0 is no border.
  if (point.x() >= GetFixedColumnWidth()) return false;
  const CCellID cell = GetCellFromPt(point);
  QPoint start;
  if (!GetCellOrigin(cell, &start)) return false;
  const int endy = start.y() + GetRowHeight(cell.row);
  return (point.y() - start.y() < m_nResizeRange && cell.row != 0) || endy - point.y() < m_nResizeRange;
}

void CGridCtrl::SetCursorShape(Qt::CursorShape shape) {
  // Mouse moves ask for the same shape again and again, so the cursor is set only when it differs.
  if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

void CGridCtrl::ShowTrackLine(QPoint point, bool bColumn) {
  const QRect client = GetClientRect();
  // The old line and the new one are painted again.
  if (m_trackLine.x() >= 0 || m_trackLine.y() >= 0) {
    if (m_bTrackColumn)
      viewport()->update(QRect(m_trackLine.x(), 0, 2, WinHeight(client)));
    else
      viewport()->update(QRect(0, m_trackLine.y(), WinWidth(client), 2));
  }
  // Changed only after the old line was invalidated, since that step needs the direction the old
  // line had. Callers pass -1 for the coordinate that plays no part; two negative ones take the
  // line away.
  m_bTrackColumn = bColumn;
  if (point.x() < 0 && point.y() < 0) {
    m_trackLine = QPoint(-1, -1);
    return;
  }
  m_trackLine = bColumn ? QPoint(point.x(), -1) : QPoint(-1, point.y());
  if (bColumn)
    viewport()->update(QRect(point.x(), 0, 2, WinHeight(client)));
  else
    viewport()->update(QRect(0, point.y(), WinWidth(client), 2));
}

// The upper limit is raised to at least the lower one, as std::clamp requires. When the fixed
// columns are wider than the window this matters: origin 0, width 100 and 150 fixed give 0 + 1 +
// 100 - 150 = -49, and the limit becomes 0. Outside the sizing modes the point comes back
// unchanged.
QPoint CGridCtrl::ClampToTrack(QPoint point) const {
  // The pointer cannot leave the strip the sizing started in; the line
  // follows it only within.
  if (m_nMouseMode == MOUSE_SIZING_COL) point.setX(std::clamp(point.x(), m_nTrackMin, std::max(m_nTrackMin, m_nTrackMax)));
  if (m_nMouseMode == MOUSE_SIZING_ROW) point.setY(std::clamp(point.y(), m_nTrackMin, std::max(m_nTrackMin, m_nTrackMax)));
  return point;
}

// For a near border *pIndex is left one past the column or row found, because OnLButtonDown then
// steps back by one. Pressing the left border of column 4, with column 3 hidden and column 2
// shown, leaves 3 here and the caller goes on to size 2. The result is false when nothing shown
// lies before the border.
bool CGridCtrl::FindShownToSize(const pile::SizeAxis& axis, int offsetInCell, int* pIndex) const {
  // A hidden row or column stays hidden: the border pressed belongs to the
  // nearest shown one before it. The far border of the last one is its own.
  const bool bFarBorder = offsetInCell >= m_nResizeRange;
  if (bFarBorder && *pIndex + 1 >= axis.Count()) return true;
  const int offset = bFarBorder ? 0 : 1;
  while (*pIndex - offset >= 0) {
    if (axis.At(*pIndex - offset) > 0) return true;
    --*pIndex;
  }
  return false;
}

// Decides what the press may become and records it in m_nMouseMode; OnMouseMove and OnLButtonUp
// act on that mode. The pressed cell is stored even when it is invalid, and both of them test it
// again.
void CGridCtrl::OnLButtonDown(unsigned nFlags, QPoint point) {
  if (focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
  m_ptClickDown = point;
  m_bLButtonDown = true;
  m_clickDownCell = GetCellFromPt(point);
  if (!IsValid(m_clickDownCell)) return;

  // Shift keeps the earlier start cell so the selection extends from there; if there is none, the
  // focus cell takes its place.
  if (!(nFlags & MK_SHIFT))
    m_selStartCell = m_clickDownCell;
  else if (!IsValid(m_selStartCell))
    m_selStartCell = m_focusCell;

  // An open editor is closed before the cell is looked up and before the focus moves. Ending an
  // edit can store text and send messages, whose handlers may change the table, and EndEditing
  // reaches the editor through the focus cell.
  EndEditing();
  CGridCellBase* pCell = GetCell(m_clickDownCell.row, m_clickDownCell.col);
  if (pCell) pCell->OnClickDown(ToPoint(GetPointInCell(m_clickDownCell.row, m_clickDownCell.col, point)));
  bool bInTextArea = false;
  QRect rect;
  if (pCell && GetCellRect(m_clickDownCell, &rect) && pCell->GetTextRect(&rect)) bInTextArea = WinContains(rect, point);

  // A press on the text of the focus cell only prepares an edit: releasing the button opens the
  // editor, moving first turns it into a drag.
  if (m_clickDownCell == m_focusCell && !(nFlags & MK_CONTROL) && bInTextArea && IsCellEditable(m_clickDownCell)) {
    m_nMouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (IsCellSelected(m_clickDownCell)) {
    SetFocusCell(m_clickDownCell);
    if (nFlags & MK_CONTROL) {
      if (m_bListMode)
        SelectRowRange(m_clickDownCell, true, false);
      else
        SelectCellRange(m_clickDownCell, true, false);
      return;
    }
    // The selection is kept for now, because the press may begin a drag; if it is released without
    // one, OnLButtonUp clears it. With drag and drop off the mode stays as it was, and the press
    // selects anew below.
    if (m_bDragDrop) m_nMouseMode = MOUSE_PREPARE_DRAG;
  } else if (m_nMouseMode != MOUSE_OVER_COL_DIVIDE && m_nMouseMode != MOUSE_OVER_ROW_DIVIDE) {
    if (m_clickDownCell.row >= m_nFixedRowCount && m_clickDownCell.col >= m_nFixedColCount)
      SetFocusCell(m_clickDownCell);
    else
      SetFocusCell(-1, -1);
  }

  // The press may come without a mouse move before it, so the borders are tested here too.
  if (m_nMouseMode == MOUSE_NOTHING) {
    if (m_bColResize && IsOverColumnDivider(point)) {
      SetCursorShape(Qt::SizeHorCursor);
      m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
    } else if (m_bRowResize && IsOverRowDivider(point)) {
      SetCursorShape(Qt::SizeVerCursor);
      m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
  }

  const QRect client = GetClientRect();
  if (m_nMouseMode == MOUSE_OVER_COL_DIVIDE) {
    m_nMouseMode = MOUSE_SIZING_COL;
    const int last = GetColumnCount() - 1;
    // A last column narrower than the resize range, perhaps of width 0, is hard to hit. A press
    // close to the right edge of the visible cells is therefore taken as meant for it, which lets
    // it be widened again.
    if (GetColumnWidth(last) < m_nResizeRange) {
      QRect visRect;
      GetVisibleRange(&visRect);
      if (std::abs(point.x() - visRect.right()) < m_nResizeRange) m_clickDownCell.col = last;
    }
    QPoint start;
    if (!GetCellOrigin(0, m_clickDownCell.col, &start)) return;
    if (!m_bUnhideColumns && !FindShownToSize(m_colWidths, point.x() - start.x(), &m_clickDownCell.col)) return;
    ShowTrackLine(QPoint(point.x(), -1), true);
    // start still belongs to the column first pressed, so this tells which of its borders was hit.
    // The near one belongs to the column before. A very narrow last column is exempt: nearly all
    // its points are close to its left edge, and stepping back would size its neighbour.
    if (point.x() - start.x() < m_nResizeRange) {
      if (m_clickDownCell.col < last || GetColumnWidth(last) >= m_nResizeRange) {
        if (!GetCellOrigin(0, --m_clickDownCell.col, &start)) return;
      }
    }
    // The border may be dragged back onto the column's origin: a width of
    // 0 hides the column.
    m_nTrackMin = start.x();
    // For an origin of 120, a window 500 wide and 60 of fixed columns the limit is 120 + 1 + 500 -
    // 60 = 561.
    m_nTrackMax = start.x() + 1 + WinWidth(client) - GetFixedColumnWidth();
  } else if (m_nMouseMode == MOUSE_OVER_ROW_DIVIDE) {
    m_nMouseMode = MOUSE_SIZING_ROW;
    const int last = GetRowCount() - 1;
    if (GetRowHeight(last) < m_nResizeRange) {
      QRect visRect;
      GetVisibleRange(&visRect);
      if (std::abs(point.y() - visRect.bottom()) < m_nResizeRange) m_clickDownCell.row = last;
    }
    QPoint start;
    if (!GetCellOrigin(m_clickDownCell, &start)) return;
    // Mirrors the column case: the index found may be one past the row to size, and the step back
    // below corrects it.
    if (!m_bUnhideRows && !FindShownToSize(m_rowHeights, point.y() - start.y(), &m_clickDownCell.row)) return;
    ShowTrackLine(QPoint(-1, point.y()), false);
    if (point.y() - start.y() < m_nResizeRange) {
      if (m_clickDownCell.row < last || GetRowHeight(last) >= m_nResizeRange) {
        if (!GetCellOrigin(--m_clickDownCell.row, m_clickDownCell.col, &start)) return;
      }
    }
    m_nTrackMin = start.y();
    m_nTrackMax = start.y() + 1 + WinHeight(client) - GetFixedRowHeight();
  } else if (m_nMouseMode != MOUSE_PREPARE_DRAG) {
    SendMessageToParent(m_clickDownCell.row, m_clickDownCell.col, LVN_ITEMCHANGING);
    m_prevSelectedCells.clear();
    // Ctrl adds to the selection: SetSelectedRange puts these cells back each time the dragged
    // range changes. Without Ctrl the set is empty and the new range replaces everything.
    if (nFlags & MK_CONTROL) m_prevSelectedCells = m_selectedCells;
    if (m_clickDownCell.row < m_nFixedRowCount) {
      OnFixedRowClick(m_clickDownCell);
    } else if (m_clickDownCell.col < m_nFixedColCount) {
      OnFixedColumnClick(m_clickDownCell);
    } else {
      m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
      OnSelecting(m_clickDownCell);
      // The drag-selection timer: nothing routes its ticks, so it only
      // marks the selecting press until the release.
      m_nTimerId = kTimerId;
    }
  }
  m_ptLastMouse = point;
}

void CGridCtrl::OnMouseMove(unsigned nFlags, QPoint point) {
  (void)nFlags;
  const QRect client = GetClientRect();
  // Sizing goes on outside the window, where ClampToTrack pulls the point back into the strip.
  // Selecting stands still until the pointer returns.
  if (m_nMouseMode != MOUSE_DRAGGING && !WinContains(client, point) &&
      m_nMouseMode != MOUSE_SIZING_COL && m_nMouseMode != MOUSE_SIZING_ROW)
    return;

  // With no press under way, moving the pointer only sets the mode for a border or clears it. The
  // next press relies on that mode to tell sizing from selecting.
  if (!m_bLButtonDown || m_nMouseMode == MOUSE_NOTHING) {
    if (m_bColResize && IsOverColumnDivider(point)) {
      if (m_nMouseMode != MOUSE_OVER_COL_DIVIDE) {
        SetCursorShape(Qt::SizeHorCursor);
        m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
      }
    } else if (m_bRowResize && IsOverRowDivider(point)) {
      if (m_nMouseMode != MOUSE_OVER_ROW_DIVIDE) {
        SetCursorShape(Qt::SizeVerCursor);
        m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
      }
    } else if (m_nMouseMode != MOUSE_NOTHING) {
      SetCursorShape(Qt::ArrowCursor);
      m_nMouseMode = MOUSE_NOTHING;
    }
    if (m_nMouseMode == MOUSE_NOTHING && (!m_bVirtual || m_bTitleTips)) {
      const CCellID cell = GetCellFromPt(point);
      CGridCellBase* pCell = GetCell(cell.row, cell.col);
      if (pCell) pCell->OnMouseOver();
      OfferTitleTip(cell, pCell);
    }
    m_ptLastMouse = point;
    return;
  }

  if (!IsValid(m_clickDownCell)) {
    m_ptLastMouse = point;
    return;
  }
  switch (m_nMouseMode) {
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
      const CCellID cell = GetCellFromPt(point);
      if (!IsValid(cell)) return;
      // Moves within the focus cell are skipped, so the selection is not rebuilt for each pixel.
      if (cell != m_focusCell) {
        OnSelecting(cell);
        // In cell mode a fixed cell does not take the focus. In row and column mode SetFocusCell
        // moves it inwards: over heading (0, 3), with one fixed row, the focus goes to (1, 3).
        if ((cell.row >= m_nFixedRowCount && cell.col >= m_nFixedColCount) || m_nMouseMode == MOUSE_SELECT_COL ||
            m_nMouseMode == MOUSE_SELECT_ROW)
          SetFocusCell(cell);
      }
      break;
    }
    case MOUSE_SIZING_COL: {
      const QPoint p = ClampToTrack(point);
      ShowTrackLine(QPoint(p.x(), -1), true);
      point = p;
      break;
    }
    case MOUSE_SIZING_ROW: {
      const QPoint p = ClampToTrack(point);
      ShowTrackLine(QPoint(-1, p.y()), false);
      point = p;
      break;
    }
    case MOUSE_PREPARE_EDIT:
    case MOUSE_PREPARE_DRAG:
      // The first move with the button down gives up a prepared edit in favour of a drag.
      m_nMouseMode = MOUSE_PREPARE_DRAG;
      OnBeginDrag();
      break;
    default:
      break;
  }
  m_ptLastMouse = point;
}

void CGridCtrl::OnLButtonUp(unsigned nFlags, QPoint point) {
  m_bLButtonDown = false;
  m_nTimerId = 0;
  // Clamped while the mode still says sizing, so the size computed below matches the line last
  // shown.
  if (m_nMouseMode == MOUSE_SIZING_COL || m_nMouseMode == MOUSE_SIZING_ROW) point = ClampToTrack(point);
  const QPoint focusRel = ToPoint(GetPointInCell(m_focusCell.row, m_focusCell.col, point));

  switch (m_nMouseMode) {
    case MOUSE_PREPARE_EDIT:
      OnEditCell(m_focusCell.row, m_focusCell.col, focusRel, VK_LBUTTON);
      break;
    case MOUSE_PREPARE_DRAG: {
      if (CGridCellBase* pCell = GetCell(m_focusCell.row, m_focusCell.col)) pCell->OnClick(focusRel);
      SendMessageToParent(m_clickDownCell.row, m_clickDownCell.col, NM_CLICK);
      SendMessageToParent(m_clickDownCell.row, m_clickDownCell.col, LVN_ITEMCHANGING);
      // No drag came of the press, so the selection goes. This also sets the focus to (-1, -1),
      // and the LVN_ITEMCHANGED that follows carries those numbers.
      ResetSelectedRange();
      SendMessageToParent(m_focusCell.row, m_focusCell.col, LVN_ITEMCHANGED);
      break;
    }
    case MOUSE_SIZING_COL: {
      ShowTrackLine(QPoint(-1, -1), true);
      // A release where the press began changes nothing; otherwise a click at 148 on a border at
      // 150 would take two pixels off the column.
      if (m_ptClickDown != point && (point.x() != 0 || point.y() != 0)) {
        QPoint start;
        if (!GetCellOrigin(m_clickDownCell, &start)) return;
        // The width is the distance from the column's origin: origin 100 and release at 175 give
        // 75. Dragged right back to the origin it becomes 0 where zero widths are allowed and 1
        // elsewhere.
        SetColumnWidth(m_clickDownCell.col, std::max(point.x() - start.x(), m_bZeroWidthColumns ? 0 : 1));
        ResetScrollBars();
        Refresh();
      }
      break;
    }
    case MOUSE_SIZING_ROW: {
      ShowTrackLine(QPoint(-1, -1), false);
      if (m_ptClickDown != point && (point.x() != 0 || point.y() != 0)) {
        QPoint start;
        if (!GetCellOrigin(m_clickDownCell, &start)) return;
        SetRowHeight(m_clickDownCell.row, std::max(point.y() - start.y(), m_bZeroHeightRows ? 0 : 1));
        ResetScrollBars();
        Refresh();
      }
      break;
    }
    default: {
      SendMessageToParent(m_focusCell.row, m_focusCell.col, LVN_ITEMCHANGED);
      if (CGridCellBase* pCell = GetCell(m_focusCell.row, m_focusCell.col)) pCell->OnClick(focusRel);
      SendMessageToParent(m_clickDownCell.row, m_clickDownCell.col, NM_CLICK);
      break;
    }
  }

  if (m_bEditOnClick && m_nMouseMode != MOUSE_PREPARE_EDIT && IsValid(m_clickDownCell) &&
      IsCellEditable(m_clickDownCell) && !IsCellFixed(m_clickDownCell.row, m_clickDownCell.col)) {
    // The pressed cell is the focus cell now: pressing it again opens it.
    m_bEditOnClick = false;
    // The flag is off during the second pass, so its release cannot start a third. The editor
    // opens only if the point is on the cell's text, since only then does the press prepare an
    // edit. Both passes send their own messages.
    OnLButtonDown(nFlags, point);
    OnLButtonUp(nFlags, point);
    m_bEditOnClick = true;
  }

  m_nMouseMode = MOUSE_NOTHING;
  SetCursorShape(Qt::ArrowCursor);
  if (IsValid(m_clickDownCell)) PostClickCommand();
}

void CGridCtrl::OnLButtonDblClk(unsigned nFlags, QPoint point) {
  (void)nFlags;
  CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;

  if (m_nMouseMode == MOUSE_OVER_COL_DIVIDE) {
    QPoint start;
    if (!GetCellOrigin(0, cell.col, &start)) return;
    // As with sizing, a point near the left edge means the column before; hidden columns are then
    // passed over, so a shown one is fitted.
    if (point.x() - start.x() < m_nResizeRange) --cell.col;
    while (cell.col >= 0 && GetColumnWidth(cell.col) <= 0) --cell.col;
    if (cell.col < 0) return;
    FitColumnToContents(cell.col, m_nAutoSizeStyle, true);
    Refresh();
  } else if (m_nMouseMode == MOUSE_OVER_ROW_DIVIDE) {
    QPoint start;
    if (!GetCellOrigin(cell.row, 0, &start)) return;
    if (point.y() - start.y() < m_nResizeRange) --cell.row;
    while (cell.row >= 0 && GetRowHeight(cell.row) <= 0) --cell.row;
    if (cell.row < 0) return;
    FitRowToContents(cell.row, true);
    Refresh();
  } else if (m_nMouseMode == MOUSE_NOTHING) {
    const QPoint rel = ToPoint(GetPointInCell(cell.row, cell.col, point));
    CGridCellBase* pCell = GetCell(cell.row, cell.col);
    bool bInTextArea = false;
    QRect rect;
    if (pCell && GetCellRect(cell, &rect) && pCell->GetTextRect(&rect)) bInTextArea = WinContains(rect, point);
    const bool bFixed = cell.row < m_nFixedRowCount || cell.col < m_nFixedColCount;
    // Fixed cells are not opened by a double click. In list mode OnEditCell is called even if the
    // pressed cell is not editable, but it checks the cell itself and returns.
    if (!bFixed && IsValid(m_clickDownCell) && bInTextArea && IsCellEditable(m_clickDownCell))
      OnEditCell(cell.row, cell.col, rel, VK_LBUTTON);
    else if (m_bListMode && !bFixed && bInTextArea)
      OnEditCell(cell.row, cell.col, rel, VK_LBUTTON);
    // The cell may be gone with an editor that changed the table.
    if ((pCell = GetCell(cell.row, cell.col))) pCell->OnDblClick(rel);
    SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
  }
}

void CGridCtrl::OnRButtonDown(unsigned, QPoint) { m_bRButtonDown = true; }

void CGridCtrl::OnRButtonUp(unsigned, QPoint point) {
  m_bRButtonDown = false;
  const CCellID cell = GetCellFromPt(point);
  EndEditing();
  if (!IsValid(cell)) {
    SendMessageToParent(-1, -1, NM_RCLICK);
    return;
  }
  // Dropping the focus first ensures that SetFocusCell(target) marks and redraws the cell even if
  // it had the focus already.
  SetFocusCell(-1, -1);
  // A click on a heading selects and focuses the nearest ordinary cell, such as (1, 3) for (0, 3)
  // with one fixed row, while OnRClick and the message still go to the cell clicked.
  const CCellID target(std::max(cell.row, m_nFixedRowCount), std::max(cell.col, m_nFixedColCount));
  OnSelecting(target);
  SetFocusCell(target);
  if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
    pCell->OnRClick(ToPoint(GetPointInCell(cell.row, cell.col, point)));
  SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

bool CGridCtrl::OnSetCursor() {
  switch (m_nMouseMode) {
    case MOUSE_OVER_ROW_DIVIDE:
    case MOUSE_SIZING_ROW: SetCursorShape(Qt::SizeVerCursor); break;
    case MOUSE_OVER_COL_DIVIDE:
    case MOUSE_SIZING_COL: SetCursorShape(Qt::SizeHorCursor); break;
    case MOUSE_DRAGGING: break;
    default: {
      if (!m_bVirtual) {
        const CCellID cell = GetCellFromPt(viewport()->mapFromGlobal(QCursor::pos()));
        if (CGridCellBase* pCell = GetCell(cell.row, cell.col)) return pCell->OnSetCursor();
      }
      SetCursorShape(Qt::ArrowCursor);
      break;
    }
  }
  return true;
}

void CGridCtrl::OnCaptureChanged() {
  // Only a drag ends here; selecting and sizing keep their mode until the button is released.
  m_nTimerId = 0;
  if (m_nMouseMode == MOUSE_DRAGGING) m_nMouseMode = MOUSE_NOTHING;
}

void CGridCtrl::OnTimer(unsigned) {
  // Nothing routes the drag-selection timer's ticks here.
}

// ----------------------------------------------------------- keyboard ----

unsigned CGridCtrl::OnGetDlgCode() {
  unsigned code = 0x01 | 0x80;  // arrows and characters
  // 0x02 asks for Tab as well: the code is 0x83 with it and 0x81 without. Holding Ctrl leaves Tab
  // to the dialog.
  if (m_bWantTab && !IsKeyDown(VK_CONTROL)) code |= 0x02;
  return code;
}

void CGridCtrl::OnChar(unsigned nChar, unsigned, unsigned) {
  if (IsKeyDown(VK_CONTROL) || m_nMouseMode != MOUSE_NOTHING || nChar == VK_ESCAPE || (nChar == VK_TAB && m_bWantTab))
    return;
  // The former value is put back rather than false, so a nested call does not end the typing state
  // of the outer one.
  const bool bWasTyping = m_bTypingChar;
  m_bTypingChar = true;
  OnEditCell(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), nChar);
  m_bTypingChar = bWasTyping;
}

LRESULT CGridCtrl::OnImeChar(unsigned nChar) {
  OnChar(nChar);
  return 0;
}

void CGridCtrl::OnKeyDown(unsigned nChar, unsigned, unsigned) {
  if (!IsValid(m_focusCell)) return;
  CCellID next = m_focusCell;
  bool bHorzScroll = false, bVertScroll = false;
  const bool bCtrl = IsKeyDown(VK_CONTROL);
  const bool bShift = IsKeyDown(VK_SHIFT);

  // There is no return after these. Letters and Insert leave through the default of the next
  // switch, while Home and End go on there and look at bCtrl again.
  if (bCtrl) {
    switch (nChar) {
      case 'A': OnEditSelectAll(); break;
      case 'X': OnEditCut(); break;
      case VK_INSERT:
      case 'C': OnEditCopy(); break;
      case 'V': OnEditPaste(); break;
      default: break;
    }
  }
  if (bShift && nChar == VK_INSERT) {
    OnEditPaste();
    return;
  }

  // The next cell in a direction: a tab stop first, any shown cell else.
  auto find = [this](int dRow, int dCol, CCellID& found) {
    if (!FindNextCell(m_focusCell, dRow, dCol, found, true)) FindNextCell(m_focusCell, dRow, dCol, found, false);
  };
  CCellID found;
  switch (nChar) {
    case VK_SPACE:
      if (CGridCellBase* pCell = GetCell(m_focusCell.row, m_focusCell.col)) pCell->OnKeyActivate();
      return;
    case VK_DELETE:
      CutSelectedText();
      break;
    case VK_DOWN:
    case VK_UP:
      find(nChar == VK_DOWN ? 1 : -1, 0, found);
      next.row = found.row;
      break;
    case VK_RIGHT:
    case VK_LEFT:
      find(0, nChar == VK_RIGHT ? 1 : -1, found);
      // Only the column is taken from the search, so the arrow wraps within its row where Tab
      // moves on. In a table of three rows and columns, the first of each fixed, the search from
      // (1, 2) finds (2, 1): Right goes to (1, 1), Tab to (2, 1).
      next.col = found.col;
      break;
    case VK_TAB:
      if (m_bTabHook && OnTabKey(m_focusCell.row, m_focusCell.col, bShift)) return;
      find(0, bShift ? -1 : 1, found);
      next = found;
      break;
    case VK_NEXT:
    case VK_PRIOR: {
      const int before = GetFirstVisibleCell().row;
      OnVScroll(nChar == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0);
      const int after = GetFirstVisibleCell(true).row;
      if (nChar == VK_NEXT)
        next.row = after != before ? std::min(GetRowCount() - 1, next.row + (after - before)) : GetRowCount() - 1;
      else
        next.row = after != before ? std::max(m_nFixedRowCount, next.row + (after - before)) : m_nFixedRowCount;
      bVertScroll = true;
      break;
    }
    case VK_HOME:
      if (bCtrl) {
        OnVScroll(SB_TOP, 0);
        next.row = m_nFixedRowCount;
        bVertScroll = true;
      }
      OnHScroll(SB_LEFT, 0);
      bHorzScroll = true;
      // The column moves right past hidden ones, stopping at the last column at the latest.
      next.col = m_nFixedColCount;
      while (next.col < GetColumnCount() - 1 && GetColumnWidth(next.col) == 0) ++next.col;
      while (next.row < GetRowCount() - 1 && GetRowHeight(next.row) == 0) ++next.row;
      break;
    case VK_END:
      if (bCtrl) {
        OnVScroll(SB_BOTTOM, 0);
        next.row = GetRowCount() - 1;
        bVertScroll = true;
      }
      OnHScroll(SB_RIGHT, 0);
      bHorzScroll = true;
      next.col = GetColumnCount() - 1;
      while (next.col > m_nFixedColCount + 1 && GetColumnWidth(next.col) == 0) --next.col;
      while (next.row > m_nFixedRowCount + 1 && GetRowHeight(next.row) == 0) --next.row;
      break;
    case VK_F2:
      // VK_LBUTTON is what a mouse release passes too, so F2 opens the editor as a click does and
      // not as a typed character would.
      OnEditCell(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), VK_LBUTTON);
      break;
    default:
      return;
  }

  if (next != m_focusCell) {
    if (m_nMouseMode == MOUSE_NOTHING) {
      m_prevSelectedCells.clear();
      // OnSelecting chooses by mode, so a selecting mode is set for the length of the call and
      // taken back afterwards. While a mouse action is under way this is skipped and only the
      // focus moves.
      m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
      // Without Shift the start cell moves along and one cell or row stays selected. With Shift it
      // stays put: Down twice from (2, 1) selects (2, 1) to (4, 1). Tab is the exception, as Shift
      // only reverses its direction.
      if (!bShift || nChar == VK_TAB) m_selStartCell = next;
      SendMessageToParent(next.row, next.col, LVN_ITEMCHANGING);
      OnSelecting(next);
      SendMessageToParent(next.row, next.col, LVN_ITEMCHANGED);
      m_nMouseMode = MOUSE_NOTHING;
    }
    SetFocusCell(next);
    if (!IsCellVisible(next)) {
      switch (nChar) {
        case VK_TAB:
          OnHScroll(bShift ? SB_LINELEFT : SB_LINERIGHT, 0);
          bHorzScroll = true;
          break;
        case VK_LEFT:
        case VK_RIGHT:
          OnHScroll(nChar == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
          bHorzScroll = true;
          break;
        case VK_UP:
        case VK_DOWN:
          OnVScroll(nChar == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
          bVertScroll = true;
          break;
        default:
          break;
      }
      EnsureVisible(next);
      Refresh();
    }
    EnsureVisible(next);
    if (bHorzScroll) OnHScroll(SB_ENDSCROLL, 0);
    if (bVertScroll) OnVScroll(SB_ENDSCROLL, 0);
  }
  OnAfterKeyDown(next.row, next.col, nChar);
}

// ------------------------------------------------------------ editing ----

bool CGridCtrl::IsCellEditable(int nRow, int nCol) const {
  return m_bEditable && IsValid(nRow, nCol) && !(GetItemState(nRow, nCol) & cellReadOnly);
}

bool CGridCtrl::IsCellEditing(int nRow, int nCol) const {
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell && pCell->IsEditing();
}

void CGridCtrl::OnEditCell(int nRow, int nCol, QPoint point, unsigned nChar) {
  m_titleTip.Hide();
  if (!IsCellEditable(nRow, nCol)) return;
  // Scrolled into view first, because the editor is placed on the cell's rectangle; a cell that is
  // still not visible cannot be edited.
  EnsureVisible(nRow, nCol);
  QRect rect;
  if (!IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect)) return;
  // A negative answer refuses the edit. The cell is looked up only after the message, whose
  // handler may have changed the table.
  if (SendMessageToParent(nRow, nCol, LVN_BEGINLABELEDIT) < 0) return;
  if (CGridCellBase* pCell = GetCell(nRow, nCol)) pCell->Edit(nRow, nCol, rect, point, kInPlaceEditId, nChar);
}

void CGridCtrl::EndEditing() {
  // Only the focus cell is asked to close its editor, so this must run before the focus moves, as
  // both mouse button handlers do.
  if (!IsValid(m_focusCell)) return;
  if (CGridCellBase* pCell = GetCell(m_focusCell.row, m_focusCell.col)) pCell->EndEdit();
}

bool CGridCtrl::ValidateEdit(int nRow, int nCol, const char* str) {
  CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->ValidateEdit(str) : true;
}

LRESULT CGridCtrl::OnEndInPlaceEdit(GridDispInfo* pDispInfo) {
  if (!pDispInfo || !IsWindow()) return 0;
  const GridItem& item = pDispInfo->item;
  // The text is stored before the ending key is handled, because that key may move the focus to
  // another cell.
  OnEndEditCell(item.row, item.col, item.strText);
  unsigned key = static_cast<unsigned>(item.lParam);
  // Return goes on as the return key stands for; Tab and navigation keys
  // as they are; any other end (Escape, a click elsewhere) stops here.
  if (key == VK_RETURN)
    key = m_nReturnKey;
  else if (key != VK_TAB && !IsNavigationKey(key))
    return 0;
  // If m_nReturnKey is VK_DOWN, Return stores the text, moves the focus one cell down, and the
  // next call opens the editor there.
  OnKeyDown(key);
  OnEditCell(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), key);
  return 0;
}

CGridCtrl::EditUndo CGridCtrl::SaveForEdit(int nRow, int nCol) const {
  // Must be taken before the new text is set, since setting it changes the marks saved here.
  return EditUndo{GetItemText(nRow, nCol), GetModified(nRow, nCol), m_bModified, m_nSortCol};
}

void CGridCtrl::RestoreAfterRefusedEdit(int nRow, int nCol, const EditUndo& undo) {
  // The text goes first; marks restored before it would be changed again by this call.
  SetItemText(nRow, nCol, undo.text.c_str());
  // The text is back; so are the marks that setting it changed.
  const std::uint32_t state = GetItemState(nRow, nCol);
  SetItemState(nRow, nCol, undo.cellModified ? state | cellModified : state & ~static_cast<std::uint32_t>(cellModified));
  m_bModified = undo.gridModified;
  m_nSortCol = undo.sortCol;
}

bool CGridCtrl::StoreEditedText(int nRow, int nCol, const std::string& str) {
  const EditUndo undo = SaveForEdit(nRow, nCol);
  // Unchanged text ends here with false, without validation, a message or a modified mark.
  if (str == undo.text) return false;
  SetItemText(nRow, nCol, str.c_str());
  // The new text is already in the cell, so a handler that reads the cell sees it. If the cell
  // refuses, the parent is not asked; a negative answer from the parent refuses as well.
  if (ValidateEdit(nRow, nCol, str.c_str()) && SendMessageToParent(nRow, nCol, LVN_ENDLABELEDIT) >= 0) {
    SetModified(true, nRow, nCol);
    RedrawCell(nRow, nCol);
    return true;
  }
  RestoreAfterRefusedEdit(nRow, nCol, undo);
  return false;
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, const std::string& str) {
  StoreEditedText(nRow, nCol, str);
  // The cell is told that editing ended even when the text was refused, and is looked up again
  // because a handler may have changed the table.
  if (CGridCellBase* pCell = GetCell(nRow, nCol)) pCell->OnEndEdit();
}

bool CGridCtrl::ReplaceCellText(int nRow, int nCol, const char* str) {
  // Takes the same steps as an edit by hand, only without an editor, so read-only cells and
  // refusals by the parent are respected. Null counts as empty text.
  if (!IsCellEditable(nRow, nCol)) return false;
  if (SendMessageToParent(nRow, nCol, LVN_BEGINLABELEDIT) < 0) return false;
  return StoreEditedText(nRow, nCol, str ? str : "");
}

void CGridCtrl::CutSelectedText() {
  if (!m_bEditable) return;
  // Each cell is asked for separately: one that refuses keeps its text and the loop goes on.
  for (const CCellID& cell : SortedCells(m_selectedCells)) ReplaceCellText(cell.row, cell.col, "");
}

// Hidden rows and columns keep their text. Fixed cells inside the range are cleared too where
// IsCellEditable allows it. In a table of 10 rows, a range from row -1 to 99 covers rows 0 to 9.
void CGridCtrl::ClearRange(const CCellRange& range) {
  // Only the part of the range inside the table has cells to clear.
  const int maxRow = std::min(range.maxRow, GetRowCount() - 1), maxCol = std::min(range.maxCol, GetColumnCount() - 1);
  for (int row = std::max(range.minRow, 0); row <= maxRow; ++row)
    for (int col = std::max(range.minCol, 0); col <= maxCol; ++col)
      if (GetRowHeight(row) > 0 && GetColumnWidth(col) > 0) ReplaceCellText(row, col, "");
  Refresh();
}

// ------------------------------------------------------- empty hooks ----

void CGridCtrl::OnCheckChanged(int, int) {}
void CGridCtrl::OnComboSelChange(int, int, int) {}
void CGridCtrl::OnButtonClicked(int, int) {}
void CGridCtrl::OnSelectCell(int, int) {}
void CGridCtrl::OnAfterKeyDown(int, int, unsigned) {}
const char* CGridCtrl::GetTitleTipText(int, int) { return ""; }
// True tells OnKeyDown that Tab was dealt with, so with m_bTabHook set this answer keeps the focus
// where it is.
bool CGridCtrl::OnTabKey(int, int, bool) { return true; }

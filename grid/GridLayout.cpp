// The grid window's layout: row and column sizes with their running sums,
// cell geometry and hit testing, scroll bars and scrolling, painting of the
// visible cells, fitting sizes to contents or to the window, title tips,
// and the answers to font and system-colour changes.
#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"

using namespace pile::grid;

namespace {

// Sizes are summed in 64 bits and cut to the int range only at the end. 3,000,000 rows of 1,000
// pixels give 3,000,000,000, which becomes 2,147,483,647 and does not wrap to a negative height.
int Saturate(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

// ------------------------------------------------------------ SizeAxis ----

namespace pile {

// P(k) is the sum of the first k sizes: sizes 20, 30, 40 give P = 0, 20, 50, 90. A change of size
// i leaves P(0) to P(i) good, so the running sums have to be redone only after i. The total is
// adjusted by the difference, before the old size is overwritten.
void SizeAxis::Set(int i, int size) {
  m_total += static_cast<long long>(size) - m_sizes[static_cast<std::size_t>(i)];
  m_sizes[static_cast<std::size_t>(i)] = size;
  Touch(i);
}

// Growing keeps the sums already built, since new sizes come after them. Shrinking takes the
// dropped sizes off the total while they can still be read. Going from 3 to 5 entries with fill 10
// adds 20 to the total.
void SizeAxis::Resize(int n, int fill) {
  const int old = Count();
  GrowFor(m_prefix, static_cast<std::size_t>(n) + 1);
  if (n < old) {
    for (int i = n; i < old; ++i) m_total -= m_sizes[static_cast<std::size_t>(i)];
    Touch(n);
  } else {
    m_total += static_cast<long long>(n - old) * fill;
  }
  m_sizes.resize(static_cast<std::size_t>(n), fill);
  if (m_valid > m_sizes.size()) m_valid = m_sizes.size();
}

// i may equal the count, which appends. The sizes from i on move up by one, so their sums are out
// of date.
void SizeAxis::Insert(int i, int size) {
  m_sizes.insert(m_sizes.begin() + i, size);
  m_total += size;
  Touch(i);
}

// i must name an existing entry; it is read for the total before it is removed.
void SizeAxis::Erase(int i) {
  m_total -= m_sizes[static_cast<std::size_t>(i)];
  m_sizes.erase(m_sizes.begin() + i);
  Touch(i);
  if (m_valid > m_sizes.size()) m_valid = m_sizes.size();
}

void SizeAxis::Clear() {
  m_sizes.clear();
  m_total = 0;
  m_valid = 0;
}

// A swap leaves the total alone, and the sums up to the smaller index stay good.
void SizeAxis::Swap(int i, int j) {
  std::swap(m_sizes[static_cast<std::size_t>(i)], m_sizes[static_cast<std::size_t>(j)]);
  Touch(std::min(i, j));
}

// Builds the running sums on demand, from the last good one up to k, so many changes in a row cost
// one rebuild at the next query. It is const but writes to the cache. k must lie from 0 to the
// count.
long long SizeAxis::Prefix(int k) const {
  const std::size_t want = static_cast<std::size_t>(k);
  if (m_prefix.size() < m_sizes.size() + 1) m_prefix.resize(m_sizes.size() + 1);
  if (m_valid < want) {
    // Entry 0 is not written here: it stays 0, the sum of no sizes, and the others build on it.
    for (std::size_t i = m_valid; i < want; ++i) m_prefix[i + 1] = m_prefix[i] + m_sizes[i];
    m_valid = want;
  }
  return m_prefix[want];
}

// Sum of the sizes from `from` up to but not including `to`. Indices outside the axis are clamped
// and an empty or reversed span gives 0, so callers need not check.
long long SizeAxis::Sum(int from, int to) const {
  from = std::clamp(from, 0, Count());
  to = std::clamp(to, 0, Count());
  if (to <= from) return 0;
  return Prefix(to) - Prefix(from);
}

// Turns a scroll position into the first row or column shown. With sizes 20, 30, 40 from index 0,
// position 20 gives 1 and position 25 gives 2: a position inside a row moves on to the next one.
// The result does not pass `last`, and with nothing to scroll `from` comes back.
int SizeAxis::FirstReaching(int from, long long pos, int last) const {
  if (from >= last) return from;
  if (pos <= 0) return from;
  // The search reads m_prefix directly, so the sums up to `last` must be built before it.
  Prefix(last);
  const long long base = Prefix(from);
  // m_prefix is ascending from `from` on; find the first k with P(k) - P(from) >= pos.
  auto first = m_prefix.begin() + from;
  auto end = m_prefix.begin() + last + 1;
  auto it = std::lower_bound(first, end, base + pos);
  if (it == end) return last;
  return static_cast<int>(it - m_prefix.begin());
}

// Finds the entry that covers a pixel offset. Searching for a sum strictly above the target passes
// over hidden entries: with sizes 20, 0, 30, offset 19 gives 0 and offset 20 gives 2. An offset at
// or past the end gives -1.
int SizeAxis::IndexAt(int from, long long offset) const {
  if (from < 0 || from >= Count() || offset < 0) return -1;
  Prefix(Count());
  const long long target = m_prefix[static_cast<std::size_t>(from)] + offset;
  // The first k > from with P(k) > target; the index is k - 1.
  auto it = std::upper_bound(m_prefix.begin() + from + 1, m_prefix.begin() + Count() + 1, target);
  if (it == m_prefix.begin() + Count() + 1) return -1;
  return static_cast<int>(it - m_prefix.begin()) - 1;
}

// Finds the entry whose end first reaches `need` pixels and stores the sum up to and including it.
// With sizes 20, 30, 40 from 0, a need of 45 gives index 1 and sum 50. If the sizes run out, the
// count is returned with the sum of what there was, so callers must compare the result with the
// count before using it as an index.
int SizeAxis::SpanEnd(int from, long long need, long long* pSum) const {
  const int count = Count();
  if (from < 0 || from >= count) {
    *pSum = 0;
    return std::max(from, count);
  }
  if (need <= 0) {
    *pSum = At(from);
    return from;
  }
  Prefix(count);
  const long long base = m_prefix[static_cast<std::size_t>(from)];
  auto first = m_prefix.begin() + from + 1;
  auto end = m_prefix.begin() + count + 1;
  auto it = std::lower_bound(first, end, base + need);
  if (it == end) {
    *pSum = m_prefix[static_cast<std::size_t>(count)] - base;
    return count;
  }
  *pSum = *it - base;
  return static_cast<int>(it - m_prefix.begin()) - 1;
}

}  // namespace pile


// ------------------------------------------------------------ geometry ----

int CGridCtrl::GetColumnWidth(int nCol) const {
  // -1 means there is no such column, 0 a hidden one. Callers that test for <= 0 skip both.
  return nCol < 0 || nCol >= GetColumnCount() ? -1 : m_colWidths.At(nCol);
}

int CGridCtrl::GetRowHeight(int nRow) const { return nRow < 0 || nRow >= GetRowCount() ? -1 : m_rowHeights.At(nRow); }

bool CGridCtrl::SetColumnWidth(int nCol, int width) {
  // A width of 0 is allowed and hides the column; a negative one is refused.
  if (nCol < 0 || nCol >= GetColumnCount() || width < 0) return false;
  m_colWidths.Set(nCol, width);
  // New sizes change both the scroll range and the cell a scroll position leads to.
  // ResetScrollBars recomputes the first and forgets the stored top-left cell.
  ResetScrollBars();
  return true;
}

bool CGridCtrl::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= GetRowCount() || height < 0) return false;
  m_rowHeights.Set(nRow, height);
  ResetScrollBars();
  return true;
}

int CGridCtrl::GetFixedColumnWidth() const { return Saturate(m_colWidths.Sum(0, m_nFixedColCount)); }
int CGridCtrl::GetFixedRowHeight() const { return Saturate(m_rowHeights.Sum(0, m_nFixedRowCount)); }
int CGridCtrl::GetTotalWidth() const { return Saturate(m_colWidths.Total()); }
int CGridCtrl::GetTotalHeight() const { return Saturate(m_rowHeights.Total()); }

// The right and bottom of this rectangle are one past the last pixel, while those of a cell's
// rectangle are its last pixel. Comparisons between the two depend on this.
QRect CGridCtrl::GetClientRect() const {
  if (!testAttribute(Qt::WA_PendingResizeEvent)) return WinRect(0, 0, viewport()->width(), viewport()->height());
  // A grid sized but not shown since: its viewport is placed only when it
  // shows, and takes the inside of the frame less the scroll bars shown.
  const QRect inside = contentsRect();
  int width = inside.width(), height = inside.height();
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) width -= verticalScrollBar()->sizeHint().width();
  if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) height -= horizontalScrollBar()->sizeHint().height();
  return WinRect(0, 0, std::max(width, 0), std::max(height, 0));
}

CCellID CGridCtrl::GetFirstVisibleCell(bool bForce) {
  // m_topLeftCell is a cache, and -1 in either index marks it as out of date. It is worked out
  // from the scroll positions, which count pixels beyond the fixed cells, so the search starts at
  // the first unfixed row and column.
  if (bForce || m_topLeftCell.row < 0 || m_topLeftCell.col < 0) {
    const int hpos = GetScrollPosition(SB_HORZ);
    const int vpos = GetScrollPosition(SB_VERT);
    m_topLeftCell.col = m_colWidths.FirstReaching(m_nFixedColCount, hpos, GetColumnCount() - 1);
    m_topLeftCell.row = m_rowHeights.FirstReaching(m_nFixedRowCount, vpos, GetRowCount() - 1);
  }
  return m_topLeftCell;
}

// The range takes in a last row or column that is only partly shown. With a client height of 100,
// a fixed height of 20 and rows of 30, the need is 80 and the sums are 30, 60, 90, so the third
// row is the last. Fixed cells are not part of the range, but the rectangle starts at 0 and covers
// them.
CCellRange CGridCtrl::GetVisibleRange(QRect* pRect, bool bForce) {
  const QRect client = GetClientRect();
  const CCellID topLeft = GetFirstVisibleCell(bForce);

  const int fixedHeight = GetFixedRowHeight();
  long long sum = 0;
  const int row = m_rowHeights.SpanEnd(topLeft.row, static_cast<long long>(client.bottom()) - fixedHeight, &sum);
  // If the rows run out first, the rectangle ends with the last row and not with the window;
  // FillBackground paints what lies beyond it. `sum` is used again for the columns, so the bottom
  // must be worked out before that.
  const int bottom = row < GetRowCount() ? client.bottom() : Saturate(fixedHeight + sum);
  const int maxRow = std::min(row, GetRowCount() - 1);

  const int fixedWidth = GetFixedColumnWidth();
  const int col = m_colWidths.SpanEnd(topLeft.col, static_cast<long long>(client.right()) - fixedWidth, &sum);
  const int right = col < GetColumnCount() ? client.right() : Saturate(fixedWidth + sum);
  const int maxCol = std::min(col, GetColumnCount() - 1);

  if (pRect) *pRect = WinRect(0, 0, right, bottom);
  return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

CCellRange CGridCtrl::GetFullyVisibleRange(bool bForce) {
  const QRect client = GetClientRect();
  const CCellID topLeft = GetFirstVisibleCell(bForce);
  long long sum = 0;
  const int fixedHeight = GetFixedRowHeight();
  const int row = m_rowHeights.SpanEnd(topLeft.row, static_cast<long long>(client.bottom()) - fixedHeight, &sum);
  int maxRow = std::min(row, GetRowCount() - 1);
  // Drops a last row that is cut off. In the case of rows of 30 under a fixed height of 20, 20 +
  // 90 is more than 100, so the range ends one row earlier. Row 0 is kept even when it does not
  // fit.
  if (maxRow > 0 && fixedHeight + sum > client.bottom()) --maxRow;
  const int fixedWidth = GetFixedColumnWidth();
  const int col = m_colWidths.SpanEnd(topLeft.col, static_cast<long long>(client.right()) - fixedWidth, &sum);
  int maxCol = std::min(col, GetColumnCount() - 1);
  if (maxCol > 0 && fixedWidth + sum > client.right()) --maxCol;
  return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

// Gives the window position of a cell. Fixed cells are placed from 0 and do not scroll; the others
// follow the fixed area, counted from the top-left cell. It fails for cells scrolled off to the
// left or above, but cells beyond the right or bottom edge still get an origin.
bool CGridCtrl::GetCellOrigin(int nRow, int nCol, QPoint* p) {
  if (!p || !IsValid(nRow, nCol)) return false;
  const CCellID topLeft = GetFirstVisibleCell();
  long long x, y;
  if (nCol < m_nFixedColCount) {
    x = m_colWidths.Sum(0, nCol);
  } else {
    if (nCol < topLeft.col) return false;
    x = GetFixedColumnWidth() + m_colWidths.Sum(topLeft.col, nCol);
  }
  if (nRow < m_nFixedRowCount) {
    y = m_rowHeights.Sum(0, nRow);
  } else {
    if (nRow < topLeft.row) return false;
    y = GetFixedRowHeight() + m_rowHeights.Sum(topLeft.row, nRow);
  }
  *p = QPoint(Saturate(x), Saturate(y));
  return true;
}

bool CGridCtrl::GetCellRect(int nRow, int nCol, QRect* pRect) {
  QPoint origin;
  // The rectangle ends on the cell's last pixel: an origin of 30 and a width of 20 give a right
  // edge of 49.
  if (!pRect || !GetCellOrigin(nRow, nCol, &origin)) return false;
  *pRect = WinRect(origin.x(), origin.y(), origin.x() + GetColumnWidth(nCol) - 1,
                   origin.y() + GetRowHeight(nRow) - 1);
  return true;
}

QRect CGridCtrl::ShownCellRect(int nRow, int nCol) {
  QRect rect;
  if (!IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect)) return {};
  return Px(rect);
}

QString CGridCtrl::ShownCellText(int nRow, int nCol) const {
  return QString::fromStdString(GetItemText(nRow, nCol));
}

bool CGridCtrl::CellTakesInput(int nRow, int nCol) const {
  // Check and button cells are read-only for typing but take clicks.
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  return IsCellEditable(nRow, nCol) || (pCell && pCell->IsTabStop());
}

// Built from the origins of the first and last cell, so it fails if either is scrolled off to the
// left or above. Callers with larger ranges cut them to the visible range first, as
// InvalidateRange does.
bool CGridCtrl::GetRangeRect(const CCellRange& cellRange, QRect* lpRect) {
  QPoint minOrigin, maxOrigin;
  if (!lpRect || !GetCellOrigin(cellRange.minRow, cellRange.minCol, &minOrigin)) return false;
  if (!GetCellOrigin(cellRange.maxRow, cellRange.maxCol, &maxOrigin)) return false;
  *lpRect = WinRect(minOrigin.x(), minOrigin.y(), maxOrigin.x() + GetColumnWidth(cellRange.maxCol) - 1,
                    maxOrigin.y() + GetRowHeight(cellRange.maxRow) - 1);
  return true;
}

// Covers the visible columns that hold at least one editable cell among the visible rows. The
// result is clipped to the viewport and given in the grid widget's coordinates.
QRect CGridCtrl::ValueCellsRect() {
  const CCellRange shown = GetVisibleRange();
  QRect area;
  if (!shown.IsValid()) return area;
  for (int col = shown.minCol; col <= shown.maxCol; ++col) {
    bool values = false;
    // One editable cell settles the column, so the search stops there. The column then counts over
    // its whole visible height, by joining its first and last cell.
    for (int row = shown.minRow; row <= shown.maxRow && !values; ++row) values = IsCellEditable(row, col);
    QRect cell;
    if (values && GetCellRect(shown.minRow, col, &cell)) area |= cell;
    if (values && GetCellRect(shown.maxRow, col, &cell)) area |= cell;
  }
  return (area & viewport()->rect()).translated(viewport()->pos());
}

bool CGridCtrl::GetCellTextRect(int nRow, int nCol, QRect* pRect) {
  CGridCellBase* pCell = GetCell(nRow, nCol);
  // GetCellRect fills the rectangle first, as the cell works out its text area from what is passed
  // in. It also refuses a null pointer.
  if (!pCell || !GetCellRect(nRow, nCol, pRect)) return false;
  return pCell->GetTextRect(pRect);
}

QSize CGridCtrl::GetCellTextExtent(int nRow, int nCol, const char* str) {
  CGridCellBase* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->GetTextExtent(str) : QSize(0, 0);
}

// The two axes are searched separately, so one index can be -1 while the other is good; callers
// must test both. With a fixed width of 30, x = 45 is looked up as offset 15 from the first
// visible column, and x = 10 as offset 10 from column 0.
CCellID CGridCtrl::GetCellFromPt(QPoint point, bool bAllowFixed) {
  const CCellID topLeft = GetFirstVisibleCell();
  // With no data cell at the top left there is nothing to hit but fixed cells, so the search goes
  // on only if those are allowed.
  if (!bAllowFixed && !IsValid(topLeft)) return CCellID(-1, -1);
  CCellID cell;

  const int fixedWidth = GetFixedColumnWidth();
  if (point.x() < 0 || (!bAllowFixed && point.x() < fixedWidth))
    cell.col = -1;
  else if (point.x() < fixedWidth)
    cell.col = m_colWidths.IndexAt(0, point.x());
  else
    cell.col = m_colWidths.IndexAt(topLeft.col, point.x() - fixedWidth);

  const int fixedHeight = GetFixedRowHeight();
  if (point.y() < 0 || (!bAllowFixed && point.y() < fixedHeight))
    cell.row = -1;
  else if (point.y() < fixedHeight)
    cell.row = m_rowHeights.IndexAt(0, point.y());
  else
    cell.row = m_rowHeights.IndexAt(topLeft.row, point.y() - fixedHeight);
  return cell;
}

// (0, 0) is returned both for a point on the cell's origin and for a cell that has no origin at
// present.
QSize CGridCtrl::GetPointInCell(int nRow, int nCol, QPoint point) {
  QPoint origin;
  if (!GetCellOrigin(nRow, nCol, &origin)) return QSize(0, 0);
  return QSize(point.x() - origin.x(), point.y() - origin.y());
}

// A cell counts as visible when its origin lies inside the client area, even if the rest is cut
// off. The size is not tested, so a hidden cell can also pass; IsCellHidden answers that question.
bool CGridCtrl::IsCellVisible(int nRow, int nCol) {
  if (!IsWindow() || !IsValid(nRow, nCol)) return false;
  const CCellID topLeft = GetFirstVisibleCell();
  if (nCol >= m_nFixedColCount && nCol < topLeft.col) return false;
  if (nRow >= m_nFixedRowCount && nRow < topLeft.row) return false;
  const QRect client = GetClientRect();
  const long long x = nCol < m_nFixedColCount ? m_colWidths.Sum(0, nCol)
                                               : GetFixedColumnWidth() + m_colWidths.Sum(topLeft.col, nCol);
  const long long y = nRow < m_nFixedRowCount ? m_rowHeights.Sum(0, nRow)
                                               : GetFixedRowHeight() + m_rowHeights.Sum(topLeft.row, nRow);
  return x < client.right() && y < client.bottom();
}

// A cell outside the grid has size -1 and so is not reported as hidden.
bool CGridCtrl::IsCellHidden(const CCellID& cell) const {
  return GetRowHeight(cell.row) == 0 || GetColumnWidth(cell.col) == 0;
}

// The indices are not checked against the grid. A negative row or column also counts as fixed.
bool CGridCtrl::IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRowCount || nCol < m_nFixedColCount; }

// ----------------------------------------------------------- scrolling ----

void CGridCtrl::ApplyScrollBar(int nBar, bool bShow, int nMax, int nPage) {
  QScrollBar* bar = nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  // The bar's maximum position is that of a Windows bar with this range
  // and page: the last page ends at nMax.
  const int qtMax = nMax > 0 ? std::max(0, nMax + 1 - nPage) : 0;
  bar->setRange(0, qtMax);
  bar->setPageStep(std::max(1, nPage));
  bar->setSingleStep(1);
  bar->setEnabled(qtMax > 0);
  if (nBar == SB_HORZ)
    setHorizontalScrollBarPolicy(bShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  else
    setVerticalScrollBarPolicy(bShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void CGridCtrl::ShowScrollBars(int nBar, bool bShow) {
  const int flagH = 0x1, flagV = 0x2;
  if (nBar == SB_HORZ || nBar == SB_BOTH) {
    // The flag is flipped only when it differs from the wanted state, so a repeated call does not
    // turn it back.
    if (bool(m_nScrollBars & flagH) != bShow) m_nScrollBars ^= flagH;
    setHorizontalScrollBarPolicy(bShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  if (nBar == SB_VERT || nBar == SB_BOTH) {
    if (bool(m_nScrollBars & flagV) != bShow) m_nScrollBars ^= flagV;
    setVerticalScrollBarPolicy(bShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
}

// Decides which bars are needed and sets their ranges. It has to run after each change of a size,
// a count or the window, because the ranges are stored and not derived when scrolling.
void CGridCtrl::ResetScrollBars() {
  // The stored top-left cell is dropped even when the rest is skipped, since the sizes it was
  // worked out from may have changed.
  m_topLeftCell = CCellID(-1, -1);
  if (!m_bAllowDraw || !IsWindow()) return;
  const QRect client = GetClientRect();
  if (WinWidth(client) <= 0 || WinHeight(client) <= 0) return;

  const int barWidth = verticalScrollBar()->sizeHint().width();
  const int barHeight = horizontalScrollBar()->sizeHint().height();
  // The area without bars is what the frame holds: the client area and
  // the bars that are really there.
  const QMargins margins = viewportMargins();
  const long long areaWidth = contentsRect().width() - margins.left() - margins.right();
  const long long areaHeight = contentsRect().height() - margins.top() - margins.bottom();
  const long long fixedWidth = GetFixedColumnWidth();
  const long long fixedHeight = GetFixedRowHeight();
  if (areaWidth <= fixedWidth || areaHeight <= fixedHeight) {
    // No room beside the fixed cells: the bars go, their flags stay.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return;
  }

  const long long scrollHeight = m_rowHeights.Total() - fixedHeight;
  const long long scrollWidth = m_colWidths.Total() - fixedWidth;
  long long freeWidth = areaWidth - fixedWidth;
  long long freeHeight = areaHeight - fixedHeight;
  // A vertical bar takes width, which can make a horizontal one necessary, which in turn takes
  // height. With no fixed cells, an area of 200 by 100, contents of 195 by 150 and bars of 15, the
  // width falls to 185, below 195, and the height then to 85: both bars are shown.
  if (freeHeight < scrollHeight) freeWidth -= barWidth;
  if (freeWidth < scrollWidth) freeHeight -= barHeight;

  const bool bVert = freeHeight < scrollHeight;
  const bool bHorz = freeWidth < scrollWidth;
  // The maximum is the last pixel, not the count. In that example it is 149 with a page of 85, so
  // the bar ends at 65 and the last 85 pixels fill the view.
  m_nVScrollMax = bVert ? Saturate(scrollHeight - 1) : 0;
  m_nHScrollMax = bHorz ? Saturate(scrollWidth - 1) : 0;
  if (bVert != bool(m_nScrollBars & 0x2)) m_nScrollBars ^= 0x2;
  if (bHorz != bool(m_nScrollBars & 0x1)) m_nScrollBars ^= 0x1;
  // The bars follow their flags again, also after they were hidden for
  // lack of room.
  ApplyScrollBar(SB_HORZ, bHorz, m_nHScrollMax, m_nHScrollMax > 0 ? Saturate(freeWidth) : 0);
  ApplyScrollBar(SB_VERT, bVert, m_nVScrollMax, m_nVScrollMax > 0 ? Saturate(freeHeight) : 0);
  // Setting a range can move a bar's value into it, so a top-left cell stored during the calls
  // above may no longer fit.
  m_topLeftCell = CCellID(-1, -1);
}

int CGridCtrl::GetScrollPosition(int nBar, bool bGetTrackPos) const {
  const QScrollBar* bar = nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  // The slider position can run ahead of the value while a scroll action is being handled; the
  // value is what the layout uses.
  return bGetTrackPos ? bar->sliderPosition() : bar->value();
}

bool CGridCtrl::SetScrollPosition(int nBar, int nPos, bool bRedraw) {
  // One index at -1 is enough to have both worked out again. The bar itself keeps the position
  // within its range, so callers may pass one beyond the end.
  m_topLeftCell.row = -1;
  QScrollBar* bar = nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  bar->setValue(nPos);
  if (bRedraw) Refresh();
  return true;
}

// Nothing is shifted by the distances given. The view starts on a whole row and column, so the
// pixels moved can differ from the change of the bar, and the viewport is painted anew.
void CGridCtrl::scrollContentsBy(int, int) {
  m_topLeftCell = CCellID(-1, -1);
  if (m_bAllowDraw) viewport()->update();
}

void CGridCtrl::OnScrollAction(int nBar, int action) {
  unsigned code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
  }
  // The bar moved its slider already; the grid's own step replaces it.
  QScrollBar* bar = nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  const int track = bar->sliderPosition();
  // Qt has set the slider to its own step but not yet the value. Putting the slider back lets
  // OnScroll start from the old position; afterwards the slider takes the grid's new value, or Qt
  // would carry out its own step on returning. A dragged slider is left alone, since its position
  // is the one wanted.
  if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
  if (nBar == SB_HORZ)
    OnHScroll(code, static_cast<unsigned>(track));
  else
    OnVScroll(code, static_cast<unsigned>(track));
  if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
}

void CGridCtrl::OnHScroll(unsigned nSBCode, unsigned) { OnScroll(SB_HORZ, nSBCode); }
void CGridCtrl::OnVScroll(unsigned nSBCode, unsigned) { OnScroll(SB_VERT, nSBCode); }

void CGridCtrl::OnScroll(int nBar, unsigned nSBCode) {
  if (nSBCode == SB_ENDSCROLL) return;
  // The editor and the title tip are placed over a cell and would stay behind when the cells move.
  EndEditing();
  m_titleTip.Hide();

  const bool bVert = nBar == SB_VERT;
  const pile::SizeAxis& axis = bVert ? m_rowHeights : m_colWidths;
  const int fixedCount = bVert ? m_nFixedRowCount : m_nFixedColCount;
  const int count = axis.Count();
  const int scrollMax = bVert ? m_nVScrollMax : m_nHScrollMax;
  const int pos = GetScrollPosition(nBar);
  const CCellID topLeft = GetFirstVisibleCell();
  int first = bVert ? topLeft.row : topLeft.col;
  const QRect client = GetClientRect();
  // A page is the part of the window beside or below the fixed cells, since only that part
  // scrolls.
  const int page = bVert ? client.bottom() - GetFixedRowHeight() : client.right() - GetFixedColumnWidth();

  switch (nSBCode) {
    case SB_LINEUP:
      if (pos > 0 && first > fixedCount) {
        // The step is the size of the row or column before the first shown one, so that it comes
        // into view whole. With rows of 20, position 60 goes to 40.
        int k = first - 1;
        while (k > fixedCount && axis.At(k) < 1) --k;  // hidden ones are passed over
        SetScrollPosition(nBar, std::max(0, pos - axis.At(k)), false);
      }
      break;
    case SB_LINEDOWN:
      if (pos < scrollMax && first < count) {
        while (first < count - 1 && axis.At(first) < 1) ++first;
        SetScrollPosition(nBar, pos + axis.At(first), false);
      }
      break;
    case SB_PAGEUP:
      if (pos > 0) SetScrollPosition(nBar, std::max(0, pos - page), false);
      break;
    case SB_PAGEDOWN:
      if (pos < scrollMax) SetScrollPosition(nBar, std::min(scrollMax, pos + page), false);
      break;
    case SB_TOP:
      if (pos > 0) SetScrollPosition(nBar, 0, false);
      break;
    case SB_BOTTOM:
      if (pos < scrollMax) SetScrollPosition(nBar, scrollMax, false);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPosition(nBar, GetScrollPosition(nBar, true), false);
      break;
    default:
      break;
  }
}

int CGridCtrl::GetMouseScrollLines() const {
  const int lines = QApplication::wheelScrollLines();
  // A system setting of 0 or less would leave the wheel without effect, so 3 lines are used.
  return lines > 0 ? lines : 3;
}

bool CGridCtrl::OnMouseWheel(unsigned, int zDelta, QPoint) {
  if (m_nWheelLines == -1) {
    // A wheel notch is 120 units. When m_nWheelLines is -1, each full notch scrolls by a page.
    const int pages = zDelta / 120;
    for (int i = 0; i < std::abs(pages); ++i) OnVScroll(pages > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
  } else {
    // Multiplying before dividing keeps part of a notch: 3 lines and a delta of 40 give one step,
    // where dividing first would give none. A delta of -240 gives six steps down.
    const int lines = m_nWheelLines * zDelta / 120;
    for (int i = 0; i < std::abs(lines); ++i) OnVScroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  }
  return true;
}

// Scrolls by the same steps as the scroll bar until the cell is in view. It does nothing while
// drawing is off.
void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  if (!m_bAllowDraw || !IsValid(nRow, nCol)) return;
  // Scrolling ends editing, which can move the focus or delete the widget that has it. QPointer
  // turns null in the second case, and the focus is put back at the end only if the widget still
  // exists.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const CCellRange vis = GetVisibleRange();

  // Each step moves by one shown row or column; a step that moves nothing
  // ends its loop.
  auto step = [this](int nBar, unsigned code) {
    const int before = GetScrollPosition(nBar);
    if (nBar == SB_HORZ)
      OnHScroll(code, 0);
    else
      OnVScroll(code, 0);
    return GetScrollPosition(nBar) != before;
  };
  // The visible range was read once, and one step is made for each shown column between its edge
  // and the cell. Hidden columns get no step, as a step passes over them by itself.
  for (int col = vis.maxCol + 1; col <= nCol; ++col)
    if (GetColumnWidth(col) > 0 && !step(SB_HORZ, SB_LINERIGHT)) break;
  for (int col = nCol; col < vis.minCol; ++col)
    if (GetColumnWidth(col) > 0 && !step(SB_HORZ, SB_LINELEFT)) break;
  for (int row = vis.maxRow + 1; row <= nRow; ++row)
    if (GetRowHeight(row) > 0 && !step(SB_VERT, SB_LINEDOWN)) break;
  for (int row = nRow; row < vis.minRow; ++row)
    if (GetRowHeight(row) > 0 && !step(SB_VERT, SB_LINEUP)) break;

  QRect rect;
  const QRect client = GetClientRect();
  // A step moves by the width of the first visible column, which may be less than the cell needs,
  // so the cell can still be cut off. Stepping goes on until it fits or until it touches the fixed
  // cells; a cell wider than the window stops there.
  while (GetCellRect(nRow, nCol, &rect) && rect.right() > client.right() && rect.left() > GetFixedColumnWidth())
    if (!step(SB_HORZ, SB_LINERIGHT)) break;
  while (GetCellRect(nRow, nCol, &rect) && rect.bottom() > client.bottom() && rect.top() > GetFixedRowHeight())
    if (!step(SB_VERT, SB_LINEDOWN)) break;

  if (focus && focus != QApplication::focusWidget()) focus->setFocus(Qt::OtherFocusReason);
}

void CGridCtrl::OnSize() {
  // Showing or hiding a bar resizes the client area: no re-entry.
  if (m_bInOnSize) return;
  m_bInOnSize = true;
  if (IsWindow()) {
    // Editing ends before the layout changes, while the editor still lies over its cell.
    EndEditing();
    ResetScrollBars();
  }
  m_bInOnSize = false;
}

// ------------------------------------------------------------ painting ----

void CGridCtrl::OnPaint() {
  // Paints at once, unlike Refresh, which leaves the painting to the next paint event.
  if (IsWindow()) viewport()->repaint();
}

void CGridCtrl::paintEvent(QPaintEvent* e) {
  QPainter painter(viewport());
  // The clip is set before OnDraw, which reads it to pass over cells outside the area to be
  // painted.
  painter.setClipRect(e->rect());
  OnDraw(&painter);
  // Both coordinates are negative when no size is being dragged. The line comes last because it
  // inverts what has already been painted.
  if (m_trackLine.x() >= 0 || m_trackLine.y() >= 0) {
    // The sizing line, inverted over what lies below it.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const QRect client = GetClientRect();
    if (m_bTrackColumn)
      painter.fillRect(QRect(m_trackLine.x(), 0, 2, WinHeight(client)), Qt::black);
    else
      painter.fillRect(QRect(0, m_trackLine.y(), WinWidth(client), 2), Qt::black);
  }
}

void CGridCtrl::FillBackground(QPainter* pDC) {
  const QRect clipPx = pDC->hasClipping() ? pDC->clipBoundingRect().toAlignedRect() : viewport()->rect();
  const int cl = clipPx.left(), ct = clipPx.top(), cr = clipPx.left() + clipPx.width(),
            cb = clipPx.top() + clipPx.height();
  QRect visRect;
  GetVisibleRange(&visRect);
  const int fixedWidth = GetFixedColumnWidth();
  const int fixedHeight = GetFixedRowHeight();

  if (cl < fixedWidth && ct < fixedHeight)
    FillWinRect(*pDC, WinRect(cl, ct, fixedWidth, fixedHeight), m_defCornerCell.GetBackClr());
  if (cl < fixedWidth && ct < visRect.bottom())
    FillWinRect(*pDC, WinRect(cl, ct, fixedWidth, visRect.bottom()), m_defFixedColCell.GetBackClr());
  if (cl < visRect.right() && ct < fixedHeight)
    FillWinRect(*pDC, WinRect(fixedWidth - 1, ct, visRect.right(), fixedHeight), m_defFixedRowCell.GetBackClr());
  const int il = std::max(std::max(cl, 0), fixedWidth), it = std::max(std::max(ct, 0), fixedHeight);
  const int ir = std::min(cr, visRect.right()), ib = std::min(cb, visRect.bottom());
  // The data area is cut to the clip box and to the visible cells, so the default colour does not
  // run on past the last row or column.
  if (il < ir && it < ib) FillWinRect(*pDC, WinRect(il, it, ir, ib), m_defCell.GetBackClr());
  if (visRect.right() < cr) FillWinRect(*pDC, WinRect(visRect.right(), ct, cr, cb), m_crGridBk);
  // The strip on the right takes the full clip height, so the one at the bottom ends where the
  // cells end and does not paint that corner twice.
  if (visRect.bottom() < cb && cl < visRect.right())
    FillWinRect(*pDC, WinRect(cl, visRect.bottom(), visRect.right(), cb), m_crGridBk);
}

void CGridCtrl::OnDraw(QPainter* pDC) {
  if (!m_bAllowDraw || !pDC) return;
  const QRect clipPx = pDC->hasClipping() ? pDC->clipBoundingRect().toAlignedRect() : viewport()->rect();
  if (clipPx.isEmpty()) return;
  // The clip box in Windows numbers.
  const int clipLeft = clipPx.left(), clipTop = clipPx.top();
  const int clipRight = clipPx.left() + clipPx.width(), clipBottom = clipPx.top() + clipPx.height();

  FillBackground(pDC);
  QRect visRect;
  const CCellRange vis = GetVisibleRange(&visRect);
  // In virtual mode the owner is told the visible range before the first cell is asked for, so
  // that it can prepare the data. The hint of -1 values at the end closes the range again.
  if (m_bVirtual) SendCacheHint(vis);

  const int fixedWidth = GetFixedColumnWidth();
  const int fixedHeight = GetFixedRowHeight();
  auto drawCell = [&](int row, int col, const QRect& rect) {
    if (CGridCellBase* pCell = GetCell(row, col)) {
      // The coordinates are set before every drawing, because in virtual mode one cell stands for
      // all positions.
      pCell->SetCoords(row, col);
      pCell->Draw(pDC, row, col, rect, false);
    }
  };
  // Rows [fromRow, toRow] starting at y = top, by columns [fromCol, toCol]
  // starting at x = left; rows and columns outside the clip box are passed.
  auto drawBlock = [&](int fromRow, int toRow, int top, int fromCol, int toCol, int left) {
    // `bottom` is the last pixel of the row before, so heights of 20 from top 0 give 0 to 19 and
    // 20 to 39. Hidden rows leave it unchanged. Rows above the clip box must still be added up
    // before they are passed over, or those below would be drawn too high.
    int bottom = top - 1;
    for (int row = fromRow; row <= toRow; ++row) {
      const int height = GetRowHeight(row);
      if (height <= 0) continue;
      const int rowTop = bottom + 1;
      bottom = rowTop + height - 1;
      if (rowTop > clipBottom) break;
      if (bottom < clipTop) continue;
      int right = left - 1;
      for (int col = fromCol; col <= toCol; ++col) {
        const int width = GetColumnWidth(col);
        if (width <= 0) continue;
        const int colLeft = right + 1;
        right = colLeft + width - 1;
        if (colLeft > clipRight) break;
        if (right < clipLeft) continue;
        drawCell(row, col, WinRect(colLeft, rowTop, right, bottom));
      }
    }
  };

  drawBlock(0, m_nFixedRowCount - 1, 0, 0, m_nFixedColCount - 1, 0);
  // The visible range starts at the top-left cell, so its first row belongs directly below the
  // fixed rows, and its first column directly beside the fixed columns.
  drawBlock(vis.minRow, vis.maxRow, fixedHeight, 0, m_nFixedColCount - 1, 0);
  drawBlock(0, m_nFixedRowCount - 1, 0, vis.minCol, vis.maxCol, fixedWidth);
  drawBlock(vis.minRow, vis.maxRow, fixedHeight, vis.minCol, vis.maxCol, fixedWidth);

  // Lines are drawn after the cells, which would otherwise cover them. Each runs along the last
  // pixel of its column, x - 1, which is the right edge GetCellRect gives. Fixed cells get no
  // lines here.
  if (m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_VERT) {
    int x = fixedWidth;
    for (int col = vis.minCol; col <= vis.maxCol; ++col) {
      const int width = GetColumnWidth(col);
      if (width <= 0) continue;
      x += width;
      if (x - 1 < clipLeft) continue;
      if (x - 1 > clipRight) break;
      WinLine(*pDC, QPoint(x - 1, fixedHeight), QPoint(x - 1, visRect.bottom()), m_crGridLines);
    }
  }
  if (m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_HORZ) {
    int y = fixedHeight;
    for (int row = vis.minRow; row <= vis.maxRow; ++row) {
      const int height = GetRowHeight(row);
      if (height <= 0) continue;
      y += height;
      if (y - 1 < clipTop) continue;
      if (y - 1 > clipBottom) break;
      WinLine(*pDC, QPoint(fixedWidth, y - 1), QPoint(visRect.right(), y - 1), m_crGridLines);
    }
  }
  if (m_bVirtual) SendCacheHint(CCellRange(-1, -1, -1, -1));
}

bool CGridCtrl::RedrawCell(int nRow, int nCol, QPainter* pDC) {
  if (!m_bAllowDraw || !IsCellVisible(nRow, nCol)) return false;
  QRect rect;
  if (!GetCellRect(nRow, nCol, &rect)) return false;
  // Without a painter the cell is only marked, and true means that it was marked, not that it has
  // been drawn.
  if (!pDC) {
    // Painting happens in the paint event: the cell is marked for it.
    InvalidateRect(rect.adjusted(0, 0, 1, 1));
    return true;
  }
  CGridCellBase* pCell = GetCell(nRow, nCol);
  bool bResult = true;
  if (pCell) {
    pCell->SetCoords(nRow, nCol);
    bResult = pCell->Draw(pDC, nRow, nCol, rect, true);
  }
  // Drawing the cell covers the line pixels in its last row and column, so they are drawn again.
  // This must match the lines in OnDraw, or a single redrawn cell would look different.
  if (!IsCellFixed(nRow, nCol)) {
    if (m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_HORZ)
      WinLine(*pDC, QPoint(rect.left(), rect.bottom()), QPoint(rect.right() + 1, rect.bottom()), m_crGridLines);
    if (m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_VERT)
      WinLine(*pDC, QPoint(rect.right(), rect.top()), QPoint(rect.right(), rect.bottom() + 1), m_crGridLines);
  }
  return bResult;
}

bool CGridCtrl::RedrawRow(int row) {
  bool bResult = true;
  // The call stands before bResult so that && cannot skip it: the remaining cells are redrawn even
  // after one has failed. A cell out of view also makes the result false.
  for (int col = 0; col < GetColumnCount(); ++col) bResult = RedrawCell(row, col) && bResult;
  return bResult;
}

bool CGridCtrl::RedrawColumn(int col) {
  bool bResult = true;
  for (int row = 0; row < GetRowCount(); ++row) bResult = RedrawCell(row, col) && bResult;
  return bResult;
}

void CGridCtrl::InvalidateRect(const QRect& winRect) {
  if (IsWindow()) viewport()->update(Px(winRect));
}

bool CGridCtrl::InvalidateCell(int nRow, int nCol) {
  if (!IsWindow() || !m_bAllowDraw || !IsValid(nRow, nCol) || !IsCellVisible(nRow, nCol)) return false;
  QRect rect;
  if (!GetCellRect(nRow, nCol, &rect)) return false;
  // A cell's rectangle ends on its last pixel, so one is added to each side to have that pixel
  // repainted, where the grid line lies.
  InvalidateRect(rect.adjusted(0, 0, 1, 1));
  return true;
}

bool CGridCtrl::InvalidateRange(const CCellRange& cellRange) {
  if (!IsWindow() || !m_bAllowDraw || !IsValid(cellRange)) return false;
  const CCellRange vis = GetVisibleRange();
  // The range is cut to the visible one, since cells scrolled off have no origin and the rectangle
  // could not be built. Rows 0 to 1000 with 10 to 30 in view become 10 to 30. Fixed cells lie
  // outside the visible range, so a range made up only of them returns false.
  const CCellRange part(std::max(cellRange.minRow, vis.minRow), std::max(cellRange.minCol, vis.minCol),
                        std::min(cellRange.maxRow, vis.maxRow), std::min(cellRange.maxCol, vis.maxCol));
  QRect rect;
  if (!part.IsValid() || !GetRangeRect(part, &rect)) return false;
  InvalidateRect(rect.adjusted(0, 0, 1, 1));
  return true;
}

void CGridCtrl::Refresh() {
  if (IsWindow() && m_bAllowDraw) viewport()->update();
}

void CGridCtrl::SetRedraw(bool bAllowDraw, bool bResetScrollBars) {
  if (bAllowDraw && !m_bAllowDraw) {
    // The flag must be set before Refresh, which does nothing while drawing is off. Only the
    // change from off to on repaints.
    m_bAllowDraw = true;
    Refresh();
  }
  m_bAllowDraw = bAllowDraw;
  if (bResetScrollBars) ResetScrollBars();
}

void CGridCtrl::SetGridLines(int nWhichLines) {
  m_nGridLines = nWhichLines;
  Refresh();
}

// ----------------------------------------------------------- fitting ----

namespace {
// The rows a fitting style covers: fixed rows (flag 1) and data rows (2).
void StyleRows(int style, int fixedRows, int rows, int* first, int* last) {
  *first = (style & CGridCtrl::AUTOSIZE_HEADER) ? 0 : fixedRows;
  *last = (style & CGridCtrl::AUTOSIZE_DATA) ? rows - 1 : fixedRows - 1;
}
}  // namespace

bool CGridCtrl::FitColumnToContents(int nCol, int nAutoSizeStyle, bool bResetScroll) {
  if (nCol < 0 || nCol >= GetColumnCount() || GetColumnWidth(nCol) <= 0) return false;
  if (nAutoSizeStyle == 0) nAutoSizeStyle = m_nAutoSizeStyle;
  int first, last;
  // With one fixed row and ten rows, the header style gives row 0, the data style rows 1 to 9, and
  // both together rows 0 to 9.
  StyleRows(nAutoSizeStyle, m_nFixedRowCount, GetRowCount(), &first, &last);
  if (m_bVirtual) SendCacheHint(CCellRange(first, nCol, last, nCol));
  int width = 0;
  QSize size;
  for (int row = first; row <= last; ++row) {
    if (CGridCellBase* pCell = GetCell(row, nCol)) size = pCell->GetCellExtent(nullptr);
    width = std::max(width, size.width());
  }
  if (m_bVirtual) SendCacheHint(CCellRange(-1, -1, -1, -1));
  // The width is set on the axis directly, as SetColumnWidth would recompute the scroll bars each
  // time. FitColumnsToContents passes false and does that once, after the last column.
  m_colWidths.Set(nCol, width);
  if (bResetScroll) ResetScrollBars();
  return true;
}

void CGridCtrl::FitColumnsToContents(int nAutoSizeStyle) {
  for (int col = 0; col < GetColumnCount(); ++col)
    if (GetColumnWidth(col) > 0) FitColumnToContents(col, nAutoSizeStyle, false);
  ResetScrollBars();
}

bool CGridCtrl::FitRowToContents(int nRow, bool bResetScroll) {
  if (nRow < 0 || nRow >= GetRowCount() || GetRowHeight(nRow) <= 0) return false;
  if (m_bVirtual) SendCacheHint(CCellRange(nRow, 0, nRow, GetColumnCount() - 1));
  int height = 0;
  QSize size;
  for (int col = 0; col < GetColumnCount(); ++col) {
    // Rows are measured over all their columns, fixed and hidden ones included; the fitting style
    // does not apply here.
    if (CGridCellBase* pCell = GetCell(nRow, col)) size = pCell->GetCellExtent(nullptr);
    height = std::max(height, size.height());
  }
  if (m_bVirtual) SendCacheHint(CCellRange(-1, -1, -1, -1));
  m_rowHeights.Set(nRow, height);
  if (bResetScroll) ResetScrollBars();
  return true;
}

void CGridCtrl::FitRowsToContents() {
  for (int row = 0; row < GetRowCount(); ++row)
    if (GetRowHeight(row) > 0) FitRowToContents(row, false);
  ResetScrollBars();
}

void CGridCtrl::FitToContents(int nAutoSizeStyle) {
  if (nAutoSizeStyle == 0) nAutoSizeStyle = m_nAutoSizeStyle;
  int first, last;
  StyleRows(nAutoSizeStyle, m_nFixedRowCount, GetRowCount(), &first, &last);
  if (m_bVirtual) SendCacheHint(CCellRange(first, 0, last, GetColumnCount() - 1));
  for (int row = first; row <= last; ++row)
    if (GetRowHeight(row) > 0) m_rowHeights.Set(row, 1);
  QSize size;
  for (int col = 0; col < GetColumnCount(); ++col) {
    if (GetColumnWidth(col) <= 0) continue;
    int width = 0;
    for (int row = first; row <= last; ++row) {
      if (GetRowHeight(row) <= 0) continue;
      if (CGridCellBase* pCell = GetCell(row, col)) size = pCell->GetCellExtent(nullptr);
      width = std::max(width, size.width());
      if (size.height() > GetRowHeight(row)) m_rowHeights.Set(row, size.height());
    }
    m_colWidths.Set(col, width);
  }
  if (m_bVirtual) SendCacheHint(CCellRange(-1, -1, -1, -1));
  ResetScrollBars();
  Refresh();
}

namespace {
// Spreads d pixels over the shown sizes from `first` on: d / n each, and
// one more (or less) for the first |d| % n of them, hidden ones counted
// but left alone. A size never drops below 0: what it cannot give is taken
// from the shown sizes after it, and then from those before.
void Spread(pile::SizeAxis& axis, int first, long long d) {
  int n = 0;
  for (int i = first; i < axis.Count(); ++i)
    if (axis.At(i) > 0) ++n;
  if (n == 0) return;
  // d = 10 over three shown sizes gives each 3 with 1 left over, so they grow by 4, 3 and 3. The
  // remainder is taken from |d|, so that d = -10 shrinks them by 4, 3 and 3.
  const long long each = d / n;
  const long long leftOver = (d >= 1 ? d : -d) % n;
  long long shortfall = 0;
  int counted = 0;
  std::vector<int> shown;
  for (int i = first; i < axis.Count(); ++i, ++counted) {
    if (axis.At(i) <= 0) continue;
    long long size = axis.At(i) + each - shortfall;
    if (counted < leftOver) size += d >= 1 ? 1 : -1;
    // What a size cannot give passes to the next one. Sizes 5, 50, 50 with d = -30 give 0 with 5
    // missing, then 50 - 10 - 5 = 35, then 40: 75 in all, which is 105 - 30.
    shortfall = size < 0 ? -size : 0;
    axis.Set(i, static_cast<int>(std::clamp<long long>(size, 0, INT_MAX)));
    shown.push_back(i);
  }
  // A shortfall is left here when the last sizes were too small. Sizes 50, 50, 5 with d = -30
  // become 40, 40, 0 with 5 missing, which the first one gives up, ending at 35.
  for (int i : shown) {
    if (shortfall <= 0) break;
    const long long take = std::min<long long>(shortfall, axis.At(i));
    axis.Set(i, static_cast<int>(axis.At(i) - take));
    shortfall -= take;
  }
}
}  // namespace

void CGridCtrl::ExpandColumns(bool bExpandFixed) {
  if (GetColumnCount() <= 0 || (!bExpandFixed && GetColumnCount() <= m_nFixedColCount)) return;
  ShowScrollBars(SB_HORZ, false);
  const int first = bExpandFixed ? 0 : m_nFixedColCount;
  // The difference is taken against all columns, fixed ones included, even when only the others
  // change. A window of 300 and columns of 240 leave 60 to share out; a negative difference
  // shrinks the columns.
  Spread(m_colWidths, first, static_cast<long long>(WinWidth(GetClientRect())) - m_colWidths.Total());
  Refresh();
  ResetScrollBars();
}

void CGridCtrl::ExpandRows(bool bExpandFixed) {
  if (GetRowCount() <= 0 || (!bExpandFixed && GetRowCount() <= m_nFixedRowCount)) return;
  ShowScrollBars(SB_VERT, false);
  const int first = bExpandFixed ? 0 : m_nFixedRowCount;
  Spread(m_rowHeights, first, static_cast<long long>(WinHeight(GetClientRect())) - m_rowHeights.Total());
  Refresh();
  ResetScrollBars();
}

void CGridCtrl::ExpandAll(bool bExpandFixed) {
  ExpandColumns(bExpandFixed);
  ExpandRows(bExpandFixed);
  // Fitting the rows takes the vertical bar away, which can make the client area wider, so the
  // columns are fitted a second time.
  ExpandColumns(bExpandFixed);
  Refresh();
}

void CGridCtrl::ExpandLastColumn() {
  int col = GetColumnCount() - 1;
  while (col >= 0 && GetColumnWidth(col) <= 0) --col;
  // Column 0 is not widened, even when it is the only one shown.
  if (col <= 0) return;
  ShowScrollBars(SB_HORZ, false);
  const long long diff = static_cast<long long>(WinWidth(GetClientRect())) - m_colWidths.Total();
  // The column only grows. If the columns already fill the window its width stays, and
  // ResetScrollBars brings back a bar that is needed.
  if (diff > 0) {
    m_colWidths.Set(col, Saturate(GetColumnWidth(col) + diff));
    Refresh();
  }
  ResetScrollBars();
}

// --------------------------------------------------------- title tips ----

void CGridCtrl::OfferTitleTip(const CCellID& cell, CGridCellBase* pCell) {
  if (!m_bTitleTips || !pCell) return;
  const char* own = GetTitleTipText(cell.row, cell.col);
  // A text supplied by the grid for this cell goes before the cell's own; an empty one counts as
  // none.
  const std::string text = own && *own ? std::string(own) : std::string(pCell->GetTipText());
  QRect textRect, cellRect;
  if (m_bRButtonDown || text.empty() || pCell->IsEditing() || !GetCellRect(cell.row, cell.col, &textRect)) return;
  // The full cell rectangle is kept aside before GetTipTextRect changes textRect, because the tip
  // is given both.
  cellRect = textRect;
  if (!pCell->GetTipTextRect(&textRect)) return;
  m_titleTip.Show(textRect, text.c_str(), 0, &cellRect, pCell->GetFont(), m_crTipText, m_crTipBack);
}

// ----------------------------------------------------- fonts, colours ----

void CGridCtrl::OnSysColorChange() {
  const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  for (CGridDefaultCell* cell : {&m_defCell, &m_defFixedRowCell, &m_defFixedColCell, &m_defCornerCell}) {
    // Colours the program chose stay; those that followed the system follow it.
    if (cell->GetTextClr() == m_crSysWindowText) cell->SetTextClr(windowText);
    if (cell->GetBackClr() == m_crSysWindow) cell->SetBackClr(window);
  }
  // The background beyond the cells is replaced without such a test, so a colour set for it before
  // does not outlast a system colour change.
  m_crGridBk = GetSysColor(COLOR_BTNFACE);
  m_crSysWindowText = windowText;
  m_crSysWindow = window;
  m_crSys3DFace = GetSysColor(COLOR_3DFACE);
  m_crSysShadow = GetSysColor(COLOR_3DSHADOW);
  Refresh();
}

void CGridCtrl::OnSettingChange() {
  OnSysColorChange();
  m_nWheelLines = GetMouseScrollLines();
}

void CGridCtrl::OnSetFont(const LOGFONT* plf) {
  if (!plf) return;
  // Only the four default cells take the font here; fonts set on single cells are not touched.
  for (CGridDefaultCell* cell : {&m_defCell, &m_defFixedRowCell, &m_defFixedColCell, &m_defCornerCell})
    cell->SetFont(plf);
  Refresh();
}

// The default data cell answers for the grid, since OnSetFont gives the four default cells the
// same font.
const QFont* CGridCtrl::OnGetFont() const { return m_defCell.GetFontObject(); }

// The suite grid's table layout: set-up, rows that grow and shrink with
// their type records, proportional column widths, hidden rows and columns,
// and the header strip of merged column titles above the grid.
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>

#include "grid/GridPaint.h"
#include "grid/TEVOGridCtrl.h"

using namespace pile::grid;

namespace {

// The font record of a widget font, as the grid's default cells take it.
LOGFONT LogFontOf(const QFont& f, const QWidget& w) {
  LOGFONT lf;
  lf.lfFaceName = f.family().toStdString();
  int px = f.pixelSize();
  if (px <= 0) px = static_cast<int>(f.pointSizeF() * w.logicalDpiY() / 72.0 + 0.5);
  lf.lfHeight = -px;
  lf.lfWeight = f.weight();
  lf.lfItalic = f.italic() ? 1 : 0;
  lf.lfUnderline = f.underline() ? 1 : 0;
  lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
  return lf;
}

// The grid and its header strip: no frame, no focus tracking in the fixed
// cells, no selection, no sizing by the mouse.
void PlainTable(CGridCtrl& grid, QWidget* pFontSource) {
  if (pFontSource) {
    grid.setFont(pFontSource->font());
    const LOGFONT lf = LogFontOf(pFontSource->font(), *pFontSource);
    grid.OnSetFont(&lf);
  }
  grid.setFrameShape(QFrame::NoFrame);
  grid.SetTrackFocusCell(false);
  grid.ResetSelectedRange();
  grid.SetSelectionEnabled(false);
  grid.SetRowResize(false);
  grid.SetColumnResize(false);
}

}  // namespace

void CTEVOGridCtrl::Setup(int nRows, int nCols, int nFixedRows, int nFixedCols) {
  if (nRows < 0 || nCols < 0 || nFixedRows < 0 || nFixedCols < 0 || nFixedRows > nRows || nFixedCols > nCols) return;
  PlainTable(*this, parentWidget());
  m_defCell.SetBackClr(kEditableBack);

  m_nRows = nRows;
  m_nCols = nCols;
  m_nFixedRows = nFixedRows;
  m_nFixedCols = nFixedCols;
  SetReturnKey(VK_TAB);
  m_colWidthFactors.assign(static_cast<std::size_t>(nCols), 0);
  m_colVisible.assign(static_cast<std::size_t>(nCols), 1);
  m_savedRowHeights.assign(static_cast<std::size_t>(nRows), 0);

  CGridCtrl::SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
  for (int row = 0; row < nRows; ++row) m_savedRowHeights[static_cast<std::size_t>(row)] = GetRowHeight(row);
  for (int row = nFixedRows; row < nRows; ++row) SetRowFormat(row);
  m_colTitles.assign(static_cast<std::size_t>(nCols), std::string());

  if (m_bHeaderStrip && parentWidget() && !m_headerGrid) {
    const QRect rc = geometry();
    const int h = GetFixedRowHeight();
    m_rcGrid = QRect(rc.left(), rc.top() + h + 1, rc.width(), std::max(0, rc.height() - h - 1));
    auto* header = new CGridCtrl(0, 0, 0, 0, parentWidget());
    header->Create(QRect(rc.left(), rc.top(), rc.width(), h), parentWidget(), 0,
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    PlainTable(*header, parentWidget());
    // Only titles: a tab stop there would catch Tab, which a grid without
    // a walk of its own never hands on.
    header->setFocusPolicy(Qt::NoFocus);
    header->SetGridBkColor(FromQColor(header->palette().color(QPalette::Window)));
    m_headerGrid = header;
    setGeometry(m_rcGrid);
    // The strip scrolls with the grid.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header, [this] { BuildHeaderStrip(); });
  }
  m_bSetupDone = true;
}

void CTEVOGridCtrl::SetColWidthFactor(int nCol, int factor) {
  if (nCol < 0 || nCol >= m_nCols || factor < 0) return;
  m_colWidthFactors[static_cast<std::size_t>(nCol)] = factor;
}

void CTEVOGridCtrl::SetColTitle(int nCol, const std::string& text) {
  if (nCol < 0 || static_cast<std::size_t>(nCol) >= m_colTitles.size()) return;
  m_colTitles[static_cast<std::size_t>(nCol)] = text;
}

int CTEVOGridCtrl::ColumnTextWidth(int nCol, int firstRow, int lastRow) {
  int width = 0;
  auto measure = [&](int from, int to) {
    for (int row = std::max(from, 0); row <= std::min(to, GetRowCount() - 1); ++row) {
      if (GetRowHeight(row) <= 0) continue;
      if (CGridCellBase* pCell = GetCell(row, nCol)) width = std::max(width, pCell->GetCellExtent(nullptr).width());
    }
  };
  measure(0, GetFixedRowCount() - 1);
  measure(std::max(firstRow, GetFixedRowCount()), lastRow);
  return width;
}

std::pair<int, int> CTEVOGridCtrl::RowsToMeasure() {
  // A grid nobody sees has no view: every row counts.
  if (!isVisible()) return {0, GetRowCount() - 1};
  const CCellRange view = GetVisibleRange(nullptr, true);
  return {view.minRow, view.maxRow};
}

void CTEVOGridCtrl::AdjustColumnWidths() {
  if (!m_bSetupDone || m_nRows == 0) return;
  const int nCols = std::min(m_nCols, GetColumnCount());
  m_colTextWidths.assign(static_cast<std::size_t>(nCols), 0);
  // Only the rows in view: a long table costs what its window shows.
  const auto [first, last] = RowsToMeasure();
  for (int col = 0; col < nCols; ++col)
    if (m_colVisible[static_cast<std::size_t>(col)])
      m_colTextWidths[static_cast<std::size_t>(col)] = ColumnTextWidth(col, first, last);
  SpreadColumnWidths();
}

void CTEVOGridCtrl::FitRowsInView() {
  if (!m_bSetupDone || m_nRows == 0 || m_bFitting) return;
  const int nCols = std::min(m_nCols, GetColumnCount());
  if (static_cast<int>(m_colTextWidths.size()) != nCols) return;
  const auto [first, last] = RowsToMeasure();
  bool bWider = false;
  for (int col = 0; col < nCols; ++col) {
    if (!m_colVisible[static_cast<std::size_t>(col)]) continue;
    const int need = ColumnTextWidth(col, first, last);
    int& width = m_colTextWidths[static_cast<std::size_t>(col)];
    if (need > width) {
      width = need;
      bWider = true;
    }
  }
  if (!bWider) return;
  // Spreading may move the bars, which brings this back.
  m_bFitting = true;
  SpreadColumnWidths();
  m_bFitting = false;
}

void CTEVOGridCtrl::scrollContentsBy(int dx, int dy) {
  CGridCtrl::scrollContentsBy(dx, dy);
  // Rows scrolled into view widen the columns their texts need.
  if (dy != 0) FitRowsInView();
}

void CTEVOGridCtrl::OnSize() {
  CGridCtrl::OnSize();
  FitRowsInView();
}

void CTEVOGridCtrl::SpreadColumnWidths() {
  if (!m_bSetupDone || m_nRows == 0) return;
  const int nCols = std::min(m_nCols, GetColumnCount());
  m_colTextWidths.resize(static_cast<std::size_t>(nCols), 0);
  long long sum = 0;
  for (int col = 0; col < nCols; ++col)
    if (m_colVisible[static_cast<std::size_t>(col)]) sum += m_colWidthFactors[static_cast<std::size_t>(col)];

  // The shown columns share the width in proportion to their factors
  // (factors that add up to nothing share it equally); a column of factor
  // 0 among others stays 0 wide. A column whose share is narrower than its
  // widest text keeps that text's width, and the others share what is
  // left; when the texts need more than there is, the grid scrolls.
  struct Share {
    int col;
    double factor;
    int need;
    bool atNeed = false;
  };
  std::vector<Share> shares;
  for (int col = 0; col < nCols; ++col) {
    const int factor = m_colWidthFactors[static_cast<std::size_t>(col)];
    if (!m_colVisible[static_cast<std::size_t>(col)] || (sum > 0 && factor == 0)) continue;
    shares.push_back({col, sum > 0 ? static_cast<double>(factor) : 1.0, m_colTextWidths[static_cast<std::size_t>(col)]});
  }
  const int width = WinWidth(GetClientRect());
  double rest = width, factors = 0;
  for (bool bAgain = true; bAgain;) {
    bAgain = false;
    rest = width;
    factors = 0;
    for (const Share& s : shares) {
      if (s.atNeed)
        rest -= s.need;
      else
        factors += s.factor;
    }
    for (Share& s : shares) {
      if (s.atNeed || s.factor / factors * rest >= s.need) continue;
      s.atNeed = true;
      bAgain = true;
    }
  }
  std::vector<int> widths(static_cast<std::size_t>(nCols), 0);
  for (const Share& s : shares) {
    const bool bLast = &s == &shares.back();
    // The last column takes what the others leave (below).
    const int w = s.atNeed || bLast ? s.need : static_cast<int>(s.factor / factors * rest + 0.5);
    widths[static_cast<std::size_t>(s.col)] = std::max(w, 1);
  }
  for (int col = 0; col < nCols; ++col) SetColumnWidth(col, widths[static_cast<std::size_t>(col)]);
  // The base grid widens every shown last column but the first one.
  const int last = shares.empty() ? -1 : shares.back().col;
  if (last == 0)
    SetColumnWidth(0, std::max({1, width, shares.back().need}));
  else if (last > 0)
    ExpandLastColumn();
  Redraw(true);

  if (m_bHeaderStrip && m_headerGrid) {
    PlaceHeaderStrip();
    BuildHeaderStrip();
  }
}

void CTEVOGridCtrl::PlaceHeaderStrip() {
  int first = 0;
  while (first < GetRowCount() && GetRowHeight(first) == 0) ++first;
  if (first >= GetRowCount()) return;
  // Hidden title rows leave the strip the height of the first shown row.
  int h = GetFixedRowCount() > 0 ? GetFixedRowHeight() : 0;
  if (h == 0) h = GetRowHeight(first);
  const QRect rc = geometry();
  m_headerGrid->setGeometry(rc.left(), rc.top() - (h + 1), rc.width(), h + 1);
  if (m_headerGrid->GetRowCount() > 0) m_headerGrid->SetRowHeight(0, h);
}

void CTEVOGridCtrl::BuildHeaderStrip() {
  // The strip shows what the grid shows of each column: the fixed ones
  // whole, the others as far as the horizontal scrolling leaves them in
  // view; it never scrolls itself. A column without a title widens the
  // strip column before it.
  const int client = WinWidth(GetClientRect());
  const int firstCol = GetFirstVisibleCell(true).col;
  long long x = 0;
  std::vector<std::pair<std::string, int>> merged;
  for (int col = 0; col < std::min(m_nCols, GetColumnCount()); ++col) {
    const long long w = col >= GetFixedColumnCount() && col < firstCol ? 0 : GetColumnWidth(col);
    const int shown = static_cast<int>(std::clamp<long long>(std::min<long long>(x + w, client) - x, 0, w));
    x += w;
    const std::string& title = m_colTitles[static_cast<std::size_t>(col)];
    if (!title.empty() || merged.empty())
      merged.emplace_back(title, shown);
    else
      merged.back().second += shown;
  }
  CGridCtrl& strip = *m_headerGrid;
  const int n = static_cast<int>(merged.size());
  if (strip.GetColumnCount() == 0) {
    strip.SetRowCount(1);
    strip.SetFixedRowCount(1);
    strip.SetColumnCount(n);
    for (int i = 0; i < n; ++i) {
      strip.SetItemFormat(0, i, kCentredFormat);
      strip.SetItemText(0, i, merged[static_cast<std::size_t>(i)].first.c_str());
    }
    PlaceHeaderStrip();
  }
  const int nStrip = strip.GetColumnCount();
  for (int i = 0; i < std::min(n, nStrip); ++i) strip.SetColumnWidth(i, merged[static_cast<std::size_t>(i)].second);
  if (nStrip > 1) strip.ExpandLastColumn();
  strip.Refresh();
}

void CTEVOGridCtrl::SetRows(int nRows) {
  if (nRows < 0) return;
  const int nOld = GetRowCount();
  if (!CGridCtrl::SetRowCount(nRows)) return;
  m_nRows = nRows;
  m_savedRowHeights.resize(static_cast<std::size_t>(nRows), 0);
  for (int row = nRows; row < nOld; ++row)
    for (int col = 0; col < GetColumnCount(); ++col) DeleteInfo(row, col);
  if (nRows == nOld) return;
  for (int row = nOld; row < nRows; ++row) {
    // Saved before SetRowFormat, which may hide the row.
    m_savedRowHeights[static_cast<std::size_t>(row)] = GetRowHeight(row);
    SetRowFormat(row);
  }
  // New rows are empty: the texts measured last still hold, and rows
  // grown one at a time cost no measuring of the others.
  SpreadColumnWidths();
}

void CTEVOGridCtrl::ResetRow(int nRow) {
  if (nRow < GetFixedRowCount() || nRow >= GetRowCount() || GetVirtualMode()) return;
  for (int col = 0; col < GetColumnCount(); ++col) {
    DeleteInfo(nRow, col);
    DestroyCell(nRow, col);
    SetCell(nRow, col, CreateCell(nRow, col));
  }
  SetRowFormat(nRow);
  RedrawRow(nRow);
}

void CTEVOGridCtrl::ShowRow(int nRow, bool bShow) {
  if (nRow < 0 || nRow >= m_nRows || nRow >= GetRowCount() || IsRowShown(nRow) == bShow) return;
  const std::size_t i = static_cast<std::size_t>(nRow);
  SetRowHeight(nRow, bShow ? (i < m_savedRowHeights.size() ? m_savedRowHeights[i] : 0) : 0);
  Redraw(true);
}

void CTEVOGridCtrl::ShowColumn(int nCol, bool bShow, bool bAdjust) {
  if (nCol < 0 || nCol >= m_nCols || (m_colVisible[static_cast<std::size_t>(nCol)] != 0) == bShow) return;
  m_colVisible[static_cast<std::size_t>(nCol)] = bShow ? 1 : 0;
  if (bAdjust) AdjustColumnWidths();
}

bool CTEVOGridCtrl::IsRowShown(int nRow) const { return GetRowHeight(nRow) > 0; }

bool CTEVOGridCtrl::IsColumnShown(int nCol) const {
  return nCol >= 0 && nCol < m_nCols && m_colVisible[static_cast<std::size_t>(nCol)] != 0;
}

bool CTEVOGridCtrl::IsCellShown(int nRow, int nCol) { return IsCellVisible(nRow, nCol) && IsRowShown(nRow); }

int CTEVOGridCtrl::GetHeaderHeight() const {
  if (!m_bHeaderStrip) return 0;
  if (GetFixedRowCount() > 0 && GetFixedRowHeight() > 0) return GetFixedRowHeight();
  for (int row = 0; row < GetRowCount(); ++row)
    if (GetRowHeight(row) != 0) return GetRowHeight(row);
  return 0;
}

int CTEVOGridCtrl::GetTotalRowHeight() const { return GetTotalHeight(); }

int CTEVOGridCtrl::HeaderStripHeight() const { return m_bHeaderStrip && m_headerGrid ? GetHeaderHeight() + 1 : 0; }

int CTEVOGridCtrl::GetBoxHeightForRows() const { return HeaderStripHeight() + GetTotalRowHeight() + 2 * frameWidth(); }

void CTEVOGridCtrl::PlaceInBox(const QRect& box) {
  const int strip = HeaderStripHeight();
  setGeometry(box.adjusted(0, strip, 0, 0));
  if (strip > 0) PlaceHeaderStrip();
}

void CTEVOGridCtrl::SetHeaderText(int nCol, const std::string& text) {
  if (!m_headerGrid) return;
  m_headerGrid->SetItemText(0, nCol, text.c_str());
  m_headerGrid->Refresh();
}

void CTEVOGridCtrl::showEvent(QShowEvent* e) {
  CGridCtrl::showEvent(e);
  if (m_bHeaderStrip && m_headerGrid) m_headerGrid->show();
}

void CTEVOGridCtrl::hideEvent(QHideEvent* e) {
  CGridCtrl::hideEvent(e);
  if (m_bHeaderStrip && m_headerGrid) m_headerGrid->hide();
}

// The suite grid's table layout: set-up, rows that grow and shrink with
// their type records, proportional column widths, hidden rows and columns,
// and the header strip of merged column titles above the grid.
#include <QShowEvent>

#include "GridPaint.h"
#include "TEVOGridCtrl.h"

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

void CTEVOGridCtrl::AdjustColumnWidths() {
  if (!m_bSetupDone || m_nRows == 0) return;
  const int nCols = std::min(m_nCols, GetColumnCount());
  long long sum = 0;
  int nShown = 0, last = -1;
  for (int col = 0; col < nCols; ++col) {
    if (!m_colVisible[static_cast<std::size_t>(col)]) continue;
    sum += m_colWidthFactors[static_cast<std::size_t>(col)];
    ++nShown;
    last = col;
  }
  const int width = WinWidth(GetClientRect());
  for (int col = 0; col < nCols; ++col) {
    int w = 0;
    if (col == last) {
      w = 1;
    } else if (m_colVisible[static_cast<std::size_t>(col)]) {
      // Factors that add up to nothing share the width equally.
      const double share = sum > 0 ? static_cast<double>(m_colWidthFactors[static_cast<std::size_t>(col)]) / sum
                                   : 1.0 / nShown;
      w = static_cast<int>(share * width + 0.5);
    }
    SetColumnWidth(col, w);
  }
  // The base grid widens every shown last column but the first one.
  if (last == 0)
    SetColumnWidth(0, std::max(1, width));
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
  // A column without a title widens the strip column before it.
  std::vector<std::pair<std::string, int>> merged;
  for (int col = 0; col < std::min(m_nCols, GetColumnCount()); ++col) {
    const std::string& title = m_colTitles[static_cast<std::size_t>(col)];
    if (!title.empty() || merged.empty())
      merged.emplace_back(title, GetColumnWidth(col));
    else
      merged.back().second += GetColumnWidth(col);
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
      strip.SetColumnWidth(i, merged[static_cast<std::size_t>(i)].second);
    }
    PlaceHeaderStrip();
    if (n > 1) {
      strip.SetColumnWidth(n - 1, 1);
      strip.ExpandLastColumn();
    }
  } else {
    const int nStrip = strip.GetColumnCount();
    for (int i = 0; i < std::min(n, nStrip); ++i) strip.SetColumnWidth(i, merged[static_cast<std::size_t>(i)].second);
    if (n < nStrip) strip.ExpandLastColumn();
  }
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
  AdjustColumnWidths();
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

// Printing the grid window's table: pagination in bands of rows (and of
// columns when the screen proportions are kept), page header and footer,
// fixed rows and columns repeated on every page.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <ctime>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"

using namespace pile::grid;

namespace {

// The window text of the nearest ancestor that has one.
QString AncestorTitle(const QWidget* w) {
  // The walk begins at the parent, so the widget's own title is not looked at. A null w ends the
  // loop at once and gives the empty string.
  for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (!p->windowTitle().isEmpty()) return p->windowTitle();
  return QString();
}

// Moves the painter's window origin: logical (x, y) lands on the top left
// of the paper, the window keeping its size.
void SetWindowOrg(QPainter* p, const QSize& logical, int x, int y) {
  // Because the window keeps its size, the scale to the viewport stays the same and only the
  // origin moves. The signs are turned round: with x = -20, logical 0 lands 20 units in from the
  // left edge of the paper.
  p->setWindow(QRect(x, y, logical.width(), logical.height()));
}

}  // namespace

// Runs a whole job: printer, pagination, one OnPrint per page, clean-up. The result is false when
// the user cancels the dialog, when the job does not open or when a new page fails.
bool CGridCtrl::Print(QPrinter* pPrinter) {
  std::unique_ptr<QPrinter> own;
  if (!pPrinter) {
    own = std::make_unique<QPrinter>();
    QPrintDialog dialog(own.get(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return false;
    pPrinter = own.get();
  }
  QString name = QCoreApplication::applicationName();
  if (name.isEmpty()) name = AncestorTitle(this);
  pPrinter->setDocName(name);

  // Declared after own, the painter is destroyed first and so never outlives a printer created
  // here.
  QPainter painter;
  if (!painter.begin(pPrinter)) return false;  // the job did not open
  CPrintInfo info;
  info.m_pPrinter = pPrinter;
  info.m_rectDraw = QRect(0, 0, pPrinter->width(), pPrinter->height());
  // Pagination has to run before the loop, since it is what passes the page count to info through
  // SetMaxPage.
  OnBeginPrinting(&painter, &info);
  bool bGood = true;
  for (int page = info.GetFromPage(); page <= info.GetToPage() && bGood; ++page) {
    // The first sheet is there once the painter has begun, so a new page is asked for only between
    // pages: printing 2 to 4 calls newPage before 3 and before 4.
    if (page > info.GetFromPage()) bGood = pPrinter->newPage();
    if (!bGood) break;
    info.m_nCurPage = page;
    OnPrint(&painter, &info);
  }
  // Runs after a failed page too, so that the printer font is released either way.
  OnEndPrinting(&painter, &info);
  if (!bGood) pPrinter->abort();
  painter.end();
  return bGood;
}

// Works out everything OnPrint relies on: the font, the character size, the logical page, the room
// for cells and the number of bands. The results stay in members, so this must run before the
// first page and again when sizes, margins or the scale mode change.
void CGridCtrl::OnBeginPrinting(QPainter* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo || !pDC->device()) return;
  QPaintDevice* device = pDC->device();
  // The resolutions are divisors further down, hence the lower limit of 1. Without a screen, 96
  // dots per inch are assumed.
  const int printerDpiX = std::max(1, device->logicalDpiX());
  const int printerDpiY = std::max(1, device->logicalDpiY());
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenDpiX = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
  const int screenDpiY = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;

  LOGFONT lf;
  // Ten pixels here are ten logical units; the window-to-viewport mapping set in OnPrint scales
  // them to the paper.
  lf.lfHeight = -10;
  lf.lfWeight = 400;
  lf.lfFaceName = "Arial";
  m_printerFont = std::make_unique<QFont>(ToQFont(lf));
  const QFontMetrics fm(*m_printerFont);
  // This string is the measure of the average character, as it stands.
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ").left(52);
  // This size is the unit of the page layout: side margins count in average character widths,
  // header, footer and gap in line heights.
  m_charSize = QSize(fm.horizontalAdvance(letters) / 52, fm.height());

  m_paperSize = QSize(device->width(), device->height());
  if (m_bPrintToScreenScale) {
    // Paper pixels are turned into screen pixels and then cut to three quarters, which makes the
    // print a third larger. A width of 4800 at 600 dpi on a 96 dpi screen gives 4800 * 96 / 600 =
    // 768, then 576. Multiplying before dividing keeps the precision.
    m_logicalPage = QSize(m_paperSize.width() * screenDpiX / printerDpiX * 3 / 4,
                          m_paperSize.height() * screenDpiY / printerDpiY * 3 / 4);
  } else {
    // Without the screen scale, the logical page is made as wide as all columns plus the side
    // margins, so the table always fits across one sheet.
    const long long width = m_colWidths.Total() + static_cast<long long>(m_nLeftMargin + m_nRightMargin) * m_charSize.width();
    // The height follows the paper's proportions, and adding half the divisor rounds it to the
    // nearest unit. A width of 1000 on paper of 2100 by 2970 gives (2970000 + 1050) / 2100 = 1414.
    // The products are 64 bits wide and are limited to INT_MAX afterwards.
    const long long height = m_paperSize.width() > 0
                                 ? (width * m_paperSize.height() + m_paperSize.width() / 2) / m_paperSize.width()
                                 : 0;
    m_logicalPage = QSize(static_cast<int>(std::min<long long>(width, INT_MAX)),
                          static_cast<int>(std::min<long long>(height, INT_MAX)));
  }

  // What is left for scrolling rows after header, footer, a gap on both sides and the repeated
  // fixed rows. With a height of 1000, lines of 12, two header and two footer lines, a gap of 1
  // and fixed rows of 20, that is 1000 - 72 - 20 = 908.
  m_nPageHeight = m_logicalPage.height() - (m_nFooterLines + 2 * m_nGap + m_nHeaderLines) * m_charSize.height() -
                  GetFixedRowHeight();
  int pagesDown = 1;
  long long sum = 0;
  for (int row = m_nFixedRowCount; row < GetRowCount(); ++row) {
    sum += GetRowHeight(row);
    // A row that does not fit opens the next page and is the first height counted there. With room
    // for 100, three rows of 40 reach 40, 80 and 120, so the third starts page two with a sum of
    // 40.
    if (sum > m_nPageHeight) {
      ++pagesDown;
      sum = GetRowHeight(row);
    }
  }
  m_nPageWidth = m_logicalPage.width() - GetFixedColumnWidth() - (m_nLeftMargin + m_nRightMargin) * m_charSize.width();
  m_nPagesAcross = 1;
  // Only the screen scale can make the table wider than the sheet; otherwise one band of columns
  // holds them all.
  if (m_bPrintToScreenScale) {
    sum = 0;
    for (int col = m_nFixedColCount; col < GetColumnCount(); ++col) {
      sum += GetColumnWidth(col);
      if (sum > m_nPageWidth) {
        ++m_nPagesAcross;
        sum = GetColumnWidth(col);
      }
    }
  }
  m_nPages = pagesDown * m_nPagesAcross;
  pInfo->SetMaxPage(m_nPages);
  pInfo->m_nCurPage = 1;
}

// Finds the first row of a band by repeating the count of OnBeginPrinting, so the two must break
// pages by the same rule. Band 1 starts right after the fixed rows; a band past the last gives
// GetRowCount(), for which OnPrint draws no cells.
int CGridCtrl::PrintPageRowStart(int nBand) const {
  int row = m_nFixedRowCount;
  int pages = 1;
  long long sum = 0;
  while (row < GetRowCount() && pages < nBand) {
    sum += GetRowHeight(row);
    if (sum > m_nPageHeight) {
      ++pages;
      if (pages == nBand) break;
      sum = GetRowHeight(row);
    }
    ++row;
  }
  return row;
}

int CGridCtrl::PrintPageColStart(int nBand) const {
  int col = m_nFixedColCount;
  long long sum = 0;
  for (int band = 1; band < nBand; ++band) {
    for (int c = col; c < GetColumnCount(); ++c) {
      sum += GetColumnWidth(c);
      if (sum > m_nPageWidth) {
        col = c;
        // The sum restarts at zero because the next pass begins at column c itself and adds its
        // width there.
        sum = 0;
        break;
      }
    }
  }
  return col;
}

// Draws one page by moving the window origin from part to part, so that each part can draw from
// its own (0, 0). The order is header, fixed columns, fixed rows, cells, footer. It does nothing
// until OnBeginPrinting has made the font.
void CGridCtrl::OnPrint(QPainter* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo || !m_printerFont) return;
  pDC->save();
  pDC->setFont(*m_printerFont);
  pDC->setViewport(QRect(QPoint(0, 0), m_paperSize));
  const int cx = m_charSize.width(), cy = m_charSize.height();
  int orgX = -m_nLeftMargin * cx, orgY = 0;
  SetWindowOrg(pDC, m_logicalPage, orgX, orgY);

  pInfo->m_rectDraw = WinRect(0, 0, m_logicalPage.width() - (m_nLeftMargin + m_nRightMargin) * cx, m_nHeaderLines * cy);
  PrintHeader(pDC, pInfo);
  // A more negative origin lies further down the paper. Logical y 0 is now the top of the first
  // scrolling row, with the space for the fixed rows left free above it.
  orgY -= m_nHeaderLines * cy + m_nGap * cy + GetFixedRowHeight();
  SetWindowOrg(pDC, m_logicalPage, orgX, orgY);

  const int across = std::max(1, m_nPagesAcross);
  const int page = pInfo->m_nCurPage;
  // Pages run across first, then down. With three bands across, page 5 gives row band (5 + 2) / 3
  // = 2 and column band 5 % 3 = 2; page 6 is row band 2 and its remainder 0 stands for band 3.
  const int rowBand = (page + across - 1) / across;
  int colBand = page % across;
  if (colBand == 0) colBand = across;
  m_nPrintRow = PrintPageRowStart(rowBand);
  m_nPrintCol = PrintPageColStart(colBand);

  // Must come before the cell loop, which moves m_nPrintRow on while it draws.
  PrintRowButtons(pDC, pInfo);

  const int fixedWidth = GetFixedColumnWidth();
  const int fixedHeight = GetFixedRowHeight();
  // The fixed rows above the page's cells, led by the fixed columns; on
  // the first band of columns they are the table's first columns anyway.
  pInfo->m_rectDraw.setBottom(fixedHeight);
  orgY += fixedHeight;
  SetWindowOrg(pDC, m_logicalPage, orgX, orgY);
  const int printCol = m_nPrintCol;
  // On the first band the headings start at column 0, so fixed and scrolling columns are drawn in
  // one run.
  if (m_nPrintCol == m_nFixedColCount) m_nPrintCol = 0;
  // The headings are measured from the left edge of the fixed columns, while m_nPageWidth leaves
  // these out. The width is lent for this one call and taken back.
  m_nPageWidth += fixedWidth;
  PrintColumnHeadings(pDC, pInfo);
  m_nPageWidth -= fixedWidth;
  m_nPrintCol = printCol;
  // Moves x 0 to the right of the fixed columns and y 0 back to the first scrolling row, where the
  // cells begin.
  orgX -= fixedWidth;
  orgY -= fixedHeight;
  SetWindowOrg(pDC, m_logicalPage, orgX, orgY);

  if (m_nPrintRow < GetRowCount()) {
    const bool bHorz = m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_HORZ;
    const bool bVert = m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_VERT;
    const COLORREF black = pile::Rgb(0, 0, 0);
    bool bFirstRow = true;
    int bottom = -1;
    while (m_nPrintRow < GetRowCount()) {
      const int top = bottom + 1;
      bottom = top + GetRowHeight(m_nPrintRow) - 1;
      if (bottom > m_nPageHeight) break;
      int right = -1;
      for (int col = m_nPrintCol; col < GetColumnCount(); ++col) {
        const int left = right + 1;
        right = left + GetColumnWidth(col) - 1;
        if (right > m_nPageWidth) break;
        const QRect rect = WinRect(left, top, right, bottom);
        if (CGridCellBase* pCell = GetCell(m_nPrintRow, col)) pCell->PrintCell(pDC, m_nPrintRow, col, rect);
        if (bHorz) {
          // WinLine leaves out its end point, so each line starts one pixel early to close the
          // gap. A cell from 0 to 19 is underlined from 0 to 18, and the next one begins its line
          // at 19.
          const int overlap = col == 0 ? 0 : 1;
          WinLine(*pDC, QPoint(left - overlap, bottom), QPoint(right, bottom), black);
          if (m_nPrintRow == 0) WinLine(*pDC, QPoint(left - overlap, top), QPoint(right, top), black);
        }
        if (bVert) {
          const int overlap = bFirstRow ? 0 : 1;
          WinLine(*pDC, QPoint(right, top - overlap), QPoint(right, bottom), black);
          if (col == 0) WinLine(*pDC, QPoint(left, top - overlap), QPoint(left, bottom), black);
        }
      }
      ++m_nPrintRow;
      bFirstRow = false;
    }
  }

  pInfo->m_rectDraw = WinRect(0, 0, m_logicalPage.width() - (m_nLeftMargin + m_nRightMargin) * cx, m_nFooterLines * cy);
  // Puts logical y 0 at the footer's height above the paper's bottom edge: a page of 1000 with two
  // lines of 12 gets the origin -976.
  SetWindowOrg(pDC, m_logicalPage, -m_nLeftMargin * cx, -m_logicalPage.height() + m_nFooterLines * cy);
  PrintFooter(pDC, pInfo);
  pDC->restore();
}

// Without the font, OnPrint, PrintHeader and PrintFooter return at once until the next
// OnBeginPrinting.
void CGridCtrl::OnEndPrinting(QPainter*, CPrintInfo*) { m_printerFont.reset(); }

void CGridCtrl::PrintColumnHeadings(QPainter* pDC, CPrintInfo*) {
  QRect rect = WinRect(0, -1, 0, -1);
  bool bFirst = true;
  for (int row = 0; row < m_nFixedRowCount; ++row) {
    const int top = rect.bottom() + 1;
    // The right edge starts at -1 because PrintFixedRowCells places each cell one pixel after the
    // last right edge, which puts the first one at 0.
    rect = WinRect(0, top, -1, top + GetRowHeight(row) - 1);
    if (m_nPrintCol >= m_nFixedColCount) {
      const bool bSaved = bFirst;
      PrintFixedRowCells(0, m_nFixedColCount, row, rect, pDC, bFirst);
      bFirst = bSaved;
    }
    PrintFixedRowCells(m_nPrintCol, GetColumnCount(), row, rect, pDC, bFirst);
  }
}

// rect carries the position along the row: it comes in with its right edge just before the first
// cell and goes out at the last cell reached. A second call for the same row therefore carries on
// where the first one stopped.
void CGridCtrl::PrintFixedRowCells(int nStartCol, int nStopCol, int& row, QRect& rect, QPainter* pDC, bool& bFirst) {
  const bool bHorz = m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_HORZ;
  const bool bVert = m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_VERT;
  const COLORREF black = pile::Rgb(0, 0, 0);
  for (int col = nStartCol; col < nStopCol; ++col) {
    const int left = rect.right() + 1;
    rect.setLeft(left);
    rect.setRight(left + GetColumnWidth(col) - 1);
    if (rect.right() > m_nPageWidth) break;
    if (CGridCellBase* pCell = GetCell(row, col)) pCell->PrintCell(pDC, row, col, rect);
    if (bHorz) {
      const int overlap = col == 0 ? 0 : 1;
      WinLine(*pDC, QPoint(rect.left() - overlap, rect.bottom()), QPoint(rect.right(), rect.bottom()), black);
      if (row == 0) WinLine(*pDC, QPoint(rect.left() - overlap, rect.top()), QPoint(rect.right(), rect.top()), black);
    }
    if (bVert) {
      const int overlap = row == 0 ? 0 : 1;
      WinLine(*pDC, QPoint(rect.right(), rect.top() - overlap), QPoint(rect.right(), rect.bottom()), black);
      if (bFirst) {
        WinLine(*pDC, QPoint(rect.left(), rect.top() - overlap), QPoint(rect.left(), rect.bottom()), black);
        bFirst = false;
      }
    }
  }
}

// Draws the fixed columns beside the page's rows. It counts with a row of its own, so m_nPrintRow
// is still at the page's start for the cell loop.
void CGridCtrl::PrintRowButtons(QPainter* pDC, CPrintInfo*) {
  const bool bHorz = m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_HORZ;
  const bool bVert = m_nGridLines == GRID_LINES_BOTH || m_nGridLines == GRID_LINES_VERT;
  const COLORREF black = pile::Rgb(0, 0, 0);
  int left = 0;
  for (int col = 0; col < m_nFixedColCount; ++col) {
    const int right = left + GetColumnWidth(col) - 1;
    int bottom = -1;
    bool bFirstRow = true;
    for (int row = m_nPrintRow; row < GetRowCount(); ++row) {
      const int top = bottom + 1;
      bottom = top + GetRowHeight(row) - 1;
      // The same test as in OnPrint's cell loop, so that the fixed columns and the cells end at
      // the same row.
      if (bottom > m_nPageHeight) break;
      const QRect rect = WinRect(left, top, right, bottom);
      if (CGridCellBase* pCell = GetCell(row, col)) pCell->PrintCell(pDC, row, col, rect);
      if (bHorz) {
        WinLine(*pDC, QPoint(left, bottom), QPoint(right, bottom), black);
        if (bFirstRow) WinLine(*pDC, QPoint(left, top), QPoint(right, top), black);
      }
      if (bVert) {
        WinLine(*pDC, QPoint(right, top), QPoint(right, bottom), black);
        if (col == 0) WinLine(*pDC, QPoint(left, top), QPoint(left, bottom), black);
      }
      bFirstRow = false;
    }
    left = right + 1;
  }
}

void CGridCtrl::PrintHeader(QPainter* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo || !m_printerFont) return;
  const QRect rc = pInfo->m_rectDraw;
  QFont bold = *m_printerFont;
  bold.setWeight(QFont::Bold);
  pDC->save();
  pDC->setFont(bold);
  pDC->setPen(Qt::black);
  const QString center = AncestorTitle(this);
  const QString right = QCoreApplication::applicationName();
  if (!center.isEmpty()) DrawTextDT(*pDC, rc, center, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  if (!right.isEmpty()) DrawTextDT(*pDC, rc, right, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  pDC->restore();
  // Drawn after the restore, since the line takes its colour as an argument and needs neither the
  // bold font nor the pen.
  WinLine(*pDC, QPoint(rc.left(), rc.bottom()), QPoint(rc.right(), rc.bottom()), pile::Rgb(0, 0, 0));
}

void CGridCtrl::PrintFooter(QPainter* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo || !m_printerFont) return;
  const QRect rc = pInfo->m_rectDraw;
  WinLine(*pDC, QPoint(rc.left(), rc.top()), QPoint(rc.right(), rc.top()), pile::Rgb(0, 0, 0));
  QFont bold = *m_printerFont;
  bold.setWeight(QFont::Bold);
  pDC->save();
  pDC->setFont(bold);
  pDC->setPen(Qt::black);
  const QString page = QString::asprintf("Page %d of %d", pInfo->m_nCurPage, pInfo->GetToPage());
  // Starts empty, so a failing localtime_r leaves the right side of the footer blank.
  char date[128] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%c", &local);
  DrawTextDT(*pDC, rc, page, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  // strftime writes in the encoding of the C locale, hence the conversion from local 8-bit text.
  DrawTextDT(*pDC, rc, QString::fromLocal8Bit(date), DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  pDC->restore();
}

// A negative argument keeps the present value. Header, footer and gap count in text lines, the
// side margins in average character widths. Set them before OnBeginPrinting: the page count is
// worked out there and does not follow a later change.
void CGridCtrl::SetPrintMargins(int nHeaderHeight, int nFooterHeight, int nLeftMargin, int nRightMargin,
                                int nTopMargin, int nBottomMargin, int nGap) {
  if (nHeaderHeight >= 0) m_nHeaderLines = nHeaderHeight;
  if (nFooterHeight >= 0) m_nFooterLines = nFooterHeight;
  if (nLeftMargin >= 0) m_nLeftMargin = nLeftMargin;
  if (nRightMargin >= 0) m_nRightMargin = nRightMargin;
  if (nTopMargin >= 0) m_nTopMargin = nTopMargin;
  if (nBottomMargin >= 0) m_nBottomMargin = nBottomMargin;
  if (nGap >= 0) m_nGap = nGap;
}

// The values come back in the units and the order SetPrintMargins takes, so they can be saved and
// handed back unchanged.
void CGridCtrl::GetPrintMargins(int& nHeaderHeight, int& nFooterHeight, int& nLeftMargin, int& nRightMargin,
                                int& nTopMargin, int& nBottomMargin, int& nGap) const {
  nHeaderHeight = m_nHeaderLines;
  nFooterHeight = m_nFooterLines;
  nLeftMargin = m_nLeftMargin;
  nRightMargin = m_nRightMargin;
  nTopMargin = m_nTopMargin;
  nBottomMargin = m_nBottomMargin;
  nGap = m_nGap;
}

// The cell contract, the text cell and the default cell: properties with
// their fallbacks, drawing, measuring, printing and in-place editing.
#include "grid/GridCell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"
#include "platform/rtfkit/RtfCharsets.h"

using namespace pile::grid;

namespace {

// Gives grid cells their behaviour: resolving colours, font and margin, painting on screen and
// paper, measuring, and opening an editor. What a cell does not set itself comes from the grid's
// default cell for its kind of row and column, so Draw and PrintCell refuse to work without a
// grid. A text cell holds its rarer properties in a pooled extras object, made when one of them
// first leaves its default. Editing runs from Edit, which marks the cell and creates the editor,
// to OnEndEdit, which clears the mark.
bool IsPrinting(const QPainter* p) { return p->device() && p->device()->devType() == QInternal::Printer; }

// Escapement counts tenths of a degree, so 900 is a quarter turn. Both directions swap the width
// and height of a measured text.
bool IsVerticalFont(const LOGFONT* lf) { return lf && (lf->lfEscapement == 900 || lf->lfEscapement == -900); }

// The text a cell in the "Symbol" face shows: its letters are that font's
// codes (an "a" is an alpha), drawn by their Unicode characters.
QString ShownText(const char* text, const LOGFONT* lf) {
  if (!lf || QString::fromStdString(lf->lfFaceName).compare(QLatin1String("Symbol"), Qt::CaseInsensitive) != 0)
    return QString::fromUtf8(text);
  QString s;
  for (const char* c = text; *c; ++c) {
    const auto b = static_cast<unsigned char>(*c);
    const char32_t cp = b < 0x80 ? rtf::SymbolToUnicode(b) : b;
    s += QString::fromUcs4(&cp, 1);
  }
  return s;
}

// Text of a cell in its rectangle; an escapement of 900 runs it upwards.
void DrawCellText(QPainter* p, const QRect& rect, const char* text, std::uint32_t format, const LOGFONT* lf,
                  bool bWave = false) {
  const QString s = ShownText(text, lf);
  if (lf && lf->lfEscapement == 900) {
    const QRect px = Px(rect);
    p->save();
    p->translate(px.left(), px.top() + px.height());
    p->rotate(-90);
    DrawTextDT(*p, QRect(0, 0, px.height(), px.width()), s, format, bWave);
    p->restore();
    return;
  }
  DrawTextDT(*p, rect, s, format, bWave);
}

// The raised look of a fixed cell: light at top and left, dark at right
// and bottom, drawn like Windows lines without their end points.
void DrawRaised(QPainter* p, const QRect& rect) {
  const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
  WinLine(*p, QPoint(r, t), QPoint(l, t), light);
  WinLine(*p, QPoint(l, t), QPoint(l, b), light);
  WinLine(*p, QPoint(r, t), QPoint(r, b), dark);
  WinLine(*p, QPoint(r, b), QPoint(l, b), dark);
}

}  // namespace

// ---------------------------------------------------------------- base ----

CGridCellBase::~CGridCellBase() = default;

const pile::GridCellClass* CGridCellBase::Class() {
  // The second member creates a cell of the class; it is null here, so the base cannot be made
  // through its record.
  static const pile::GridCellClass k{"CGridCellBase", nullptr};
  return &k;
}

const pile::GridCellClass* CGridCellBase::GetRuntimeClass() const { return Class(); }

// Null for a cell outside a grid, which callers must check.
CGridCellBase* CGridCellBase::GetDefaultCell() const {
  CGridCtrl* pGrid = GetGrid();
  return pGrid ? pGrid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

// The values pass through the getters, so a source that is a text cell hands over its resolved
// format and margin, and the copy then holds them as its own.
CGridCellBase& CGridCellBase::operator=(const CGridCellBase& cell) {
  if (&cell == this) return *this;
  SetGrid(cell.GetGrid());
  SetText(cell.GetText());
  SetImage(cell.GetImage());
  SetData(cell.GetData());
  SetState(cell.GetState());
  SetFormat(cell.GetFormat());
  SetTextClr(cell.GetTextClr());
  SetBackClr(cell.GetBackClr());
  // A null font leaves the copy on its default cell's font, so it follows later changes there.
  SetFont(cell.IsDefaultFont() ? nullptr : cell.GetFont());
  SetMargin(cell.GetMargin());
  return *this;
}

// False, with pSize untouched, when there is no list or the index lies outside it. The size has
// one extra pixel each way: a 16 by 16 image answers 17 by 17, which the callers' sums rely on.
bool CGridCellBase::ImageSize(QSize* pSize) const {
  CGridCtrl* pGrid = GetGrid();
  const int nImage = GetImage();
  if (!pGrid || nImage < 0 || !pGrid->GetImageList()) return false;
  const pile::GridImageList& list = *pGrid->GetImageList();
  if (static_cast<std::size_t>(nImage) >= list.size()) return false;
  const QSize s = list[static_cast<std::size_t>(nImage)].size();
  *pSize = QSize(s.width() + 1, s.height() + 1);
  return true;
}

bool CGridCellBase::Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd) {
  CGridCtrl* pGrid = GetGrid();
  if (!pGrid || !pDC) return false;
  if (WinWidth(rect) <= 0 || WinHeight(rect) <= 0) return false;
  CGridCellBase* pDefaultCell = GetDefaultCell();
  if (!pDefaultCell) return false;

  COLORREF textClr = GetTextClr() == CLR_DEFAULT ? pDefaultCell->GetTextClr() : GetTextClr();
  COLORREF backClr = GetBackClr() == CLR_DEFAULT ? pDefaultCell->GetBackClr() : GetBackClr();
  // A colour of the cell's own has to be painted even when the caller did not ask for the
  // background.
  if (GetBackClr() != CLR_DEFAULT) bEraseBkgnd = true;
  const bool bGridLines = pGrid->GetGridLines() != CGridCtrl::GRID_LINES_NONE;

  // A focused cell that is not selected keeps its colours and is told apart by the frame alone.
  if (IsFocused() || IsDropHighlighted()) {
    if (IsSelected()) {
      backClr = GetSysColor(COLOR_HIGHLIGHT);
      textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
      bEraseBkgnd = true;
    }
    // From edges 0,0,10,10 the fill reaches 11,11, covering the line beside the cell. The frame
    // ends at 10,10 with grid lines and at 11,11 without them; both ways leave 0,1,9,9 for the
    // content.
    rect.adjust(0, 0, 1, 1);
    if (bEraseBkgnd) FillWinRect(*pDC, rect, backClr);
    if (bGridLines) rect.adjust(0, 0, -1, -1);
    if (pGrid->GetFrameFocusCell()) FrameWinRect(*pDC, rect, textClr);
    if (!bGridLines) rect.adjust(0, 0, -1, -1);
    rect.adjust(0, 1, -1, -1);
  } else if (IsSelected()) {
    FillWinRect(*pDC, rect.adjusted(0, 0, 1, 1), GetSysColor(COLOR_HIGHLIGHT));
    textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (bEraseBkgnd) {
    FillWinRect(*pDC, rect.adjusted(0, 0, 1, 1), backClr);
  }
  pDC->setPen(ToQColor(textClr));

  if (IsFixed() && bGridLines) {
    const CCellID focus = pGrid->GetFocusCell();
    if (pGrid->GetTrackFocusCell() && pGrid->IsValid(focus) && (focus.row == nRow || focus.col == nCol)) {
      // The sunken inner edge marks the heading of the focus row or column.
      const QRect e = rect.adjusted(0, 0, 1, 1);
      const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
      const COLORREF light = GetSysColor(COLOR_3DLIGHT);
      WinLine(*pDC, QPoint(e.left(), e.top()), QPoint(e.right() - 1, e.top()), dark);
      WinLine(*pDC, QPoint(e.left(), e.top()), QPoint(e.left(), e.bottom() - 1), dark);
      WinLine(*pDC, QPoint(e.left(), e.bottom() - 1), QPoint(e.right(), e.bottom() - 1), light);
      WinLine(*pDC, QPoint(e.right() - 1, e.top()), QPoint(e.right() - 1, e.bottom()), light);
    } else {
      DrawRaised(pDC, rect);
    }
    // Both edge styles take one pixel on each side, so the content moves inside them.
    rect.adjust(1, 1, -1, -1);
  }

  // On a printer the painter keeps the font its caller has set. On screen the font is set only
  // when it differs.
  if (!IsPrinting(pDC)) {
    if (const QFont* f = GetFontObject()) {
      if (pDC->font() != *f) pDC->setFont(*f);
    }
  }

  const int margin = static_cast<int>(GetMargin());
  rect.adjust(margin, 0, -margin, 0);

  QSize imageSize;
  if (ImageSize(&imageSize)) {
    // The image may run past the narrowed rectangle by two margins: with left 0, right 20 and a
    // margin of 4, a size of up to 28 is drawn and a wider one is left out.
    if (rect.left() + imageSize.width() <= rect.right() + 2 * margin &&
        rect.top() + imageSize.height() <= rect.bottom() + 2 * margin)
      pDC->drawPixmap(rect.topLeft(), (*pGrid->GetImageList())[static_cast<std::size_t>(GetImage())]);
  }

  if (pGrid->GetSortColumn() == nCol && nRow == 0) {
    const LOGFONT* lf = GetFont();
    const bool bVertical = lf && lf->lfEscapement == 900;
    // The arrow is 4 pixels smaller than the font height, or than the cell when that is too low: a
    // font of 16 gives 12, but in a cell 10 high the arrow gets 6. Nothing is drawn when no size
    // remains.
    int s = pDC->fontMetrics().height() - 4;
    if (s >= WinHeight(rect)) s = WinHeight(rect) - 4;
    if (s > 0 && rect.left() + s < rect.right() + 2 * margin) {
      const int x = bVertical ? (rect.left() + rect.right() - s) / 2 : rect.right() - s;
      const int y = rect.bottom() - s - 2;
      const QPen oldPen = pDC->pen();
      const QColor light = ToQColor(GetSysColor(COLOR_3DHIGHLIGHT));
      const QColor shadow = ToQColor(GetSysColor(COLOR_3DSHADOW));
      auto tri = [&](const QColor& c, QPoint a, QPoint b, QPoint d) {
        pDC->setPen(QPen(c, 0));
        pDC->drawLine(a, b);
        pDC->drawLine(b, d);
        pDC->drawLine(d, a);
      };
      if (pGrid->GetSortAscending()) {
        // The light triangle lies one pixel right of and below the dark one, which gives the
        // relief. With s = 10 the dark one joins (0,10), (5,0) and (10,10) relative to x and y, so
        // ascending points up.
        tri(light, QPoint(x + 1, y + s + 1), QPoint(x + s / 2 + 1, y + 1), QPoint(x + s + 1, y + s + 1));
        tri(shadow, QPoint(x, y + s), QPoint(x + s / 2, y), QPoint(x + s, y + s));
      } else {
        tri(light, QPoint(x + 1, y + 1), QPoint(x + s / 2 + 1, y + s + 1), QPoint(x + s + 1, y + 1));
        tri(shadow, QPoint(x, y), QPoint(x + s / 2, y + s), QPoint(x + s, y));
      }
      // The text below is drawn with the pen set from textClr, so the arrow's colours must not
      // stay.
      pDC->setPen(oldPen);
      // Level text gives up the arrow's width so as not to run beneath it; with vertical text the
      // arrow sits centred at the bottom and the width stays whole.
      if (!bVertical) rect.setRight(rect.right() - s);
    }
  }

  GetTextRect(&rect);
  // DT_NOPREFIX keeps an ampersand as a character, so "R&D" is shown as typed. The warning state
  // only switches on the wave.
  DrawCellText(pDC, rect, GetText(), GetFormat() | DT_NOPREFIX, GetFont(), (GetState() & cellWarning) != 0);
  return true;
}

// Only the left edge moves: an image 16 wide with a margin of 4 shifts it by 17 + 4 = 21. Without
// an image the rectangle stays as it is, and the answer is still true.
bool CGridCellBase::GetTextRect(QRect* pRect) {
  QSize imageSize;
  if (pRect && ImageSize(&imageSize)) pRect->setLeft(pRect->left() + imageSize.width() + static_cast<int>(GetMargin()));
  return true;
}

QSize CGridCellBase::GetTextExtent(const char* szText, QPainter* pDC) {
  // Null asks for the default cell's standard size instead of a measurement; an empty text is
  // measured like any other.
  if (!szText) {
    CGridDefaultCell* pDefCell = dynamic_cast<CGridDefaultCell*>(GetDefaultCell());
    return pDefCell ? QSize(pDefCell->GetWidth(), pDefCell->GetHeight()) : QSize(0, 0);
  }

  const QFont* f = GetFontObject();
  // Measuring for the painter's device matters because the same font can take far more pixels on a
  // printer than on screen.
  const QFontMetrics fm = !f ? QFontMetrics(QApplication::font())
                          : (pDC && pDC->device()) ? QFontMetrics(*f, pDC->device())
                                                   : QFontMetrics(*f);
  const std::uint32_t nFormat = GetFormat();
  const QString text = QString::fromUtf8(szText);
  QSize size;
  if ((nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE)) {
    // The widest line becomes the wrapping width, so the text breaks only where it has line breaks
    // of its own. The added pixel keeps that widest line from wrapping.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    size = CalcTextRect(fm, text, nFormat, widest + 1);
  } else {
    size = QSize(fm.horizontalAdvance(text), fm.height());
  }
  const int margin = static_cast<int>(GetMargin());
  size += QSize(4 * margin, 2 * margin);
  // A text of 60 by 16 with a margin of 4 has grown to 76 by 24 by now. Turned, it is 24 by 76,
  // and the extra margins along the text make the height 92.
  if (IsVerticalFont(GetFont())) {
    size.transpose();
    size.rheight() += 4 * margin;
  }
  return size;
}

// Image and text stand side by side, so their widths add up while the taller one sets the height.
QSize CGridCellBase::GetCellExtent(QPainter* pDC) {
  QSize size = GetTextExtent(GetText(), pDC);
  QSize imageSize;
  if (ImageSize(&imageSize)) {
    size.rwidth() += imageSize.width();
    size.setHeight(std::max(size.height(), imageSize.height()));
  }
  return size;
}

// The base has no editor; false tells the caller that none was opened.
bool CGridCellBase::Edit(int, int, QRect, QPoint, unsigned, unsigned) { return false; }

bool CGridCellBase::ValidateEdit(const char*) { return true; }

// Prints without any mark of selection, focus or sorting. Text is black unless the grid asks for
// shading, which also needs a default cell.
bool CGridCellBase::PrintCell(QPainter* pDC, int, int, QRect rect) {
  CGridCtrl* pGrid = GetGrid();
  if (!pGrid || !pDC || WinWidth(rect) <= 0 || WinHeight(rect) <= 0) return false;

  COLORREF textClr = pile::Rgb(0, 0, 0);
  if (pGrid->GetShadedPrintOut()) {
    CGridCellBase* pDefaultCell = GetDefaultCell();
    if (!pDefaultCell) return false;
    bool bBack = false;
    COLORREF backClr = 0;
    if (IsFixed()) {
      backClr = GetBackClr() == CLR_DEFAULT ? pDefaultCell->GetBackClr() : GetBackClr();
      // Fixed cells are filled whenever shading is on, others only if their own colour differs
      // from the default, so ordinary cells leave the paper bare.
      bBack = true;
    } else if (GetBackClr() != CLR_DEFAULT && GetBackClr() != pDefaultCell->GetBackClr()) {
      backClr = GetBackClr();
      bBack = true;
    }
    // The cell's text colour counts only together with a background of its own; otherwise the
    // default cell's colour is taken.
    textClr = GetBackClr() != CLR_DEFAULT ? GetTextClr() : pDefaultCell->GetTextClr();
    if (textClr == CLR_DEFAULT) textClr = pDefaultCell->GetTextClr();
    if (bBack) {
      FillWinRect(*pDC, rect.adjusted(0, 0, 1, 1), backClr);
    } else {
      const auto* printer = dynamic_cast<const QPrinter*>(pDC->device());
      // Reached only without a filled background. The products are cut to whole numbers, so white
      // becomes 76, 150, 28.
      if (printer && printer->colorMode() == QPrinter::GrayScale) {
        // Each channel on its own, as a two-colour device gets it.
        textClr = pile::Rgb(static_cast<int>(pile::RedOf(textClr) * 0.30),
                            static_cast<int>(pile::GreenOf(textClr) * 0.59),
                            static_cast<int>(pile::BlueOf(textClr) * 0.11));
      }
    }
  }
  pDC->setPen(ToQColor(textClr));
  if (const QFont* f = GetFontObject()) {
    QFont pf = *f;
    pDC->setFont(pf);
  }

  if (IsFixed() && pGrid->GetGridLines() != CGridCtrl::GRID_LINES_NONE) {
    DrawRaised(pDC, rect);
    rect.adjust(1, 1, -1, -1);
  }

  const int margin = static_cast<int>(GetMargin());
  rect.adjust(margin, 0, -margin, 0);
  QSize imageSize;
  if (ImageSize(&imageSize)) {
    pDC->drawPixmap(rect.topLeft(), (*pGrid->GetImageList())[static_cast<std::size_t>(GetImage())]);
    // The pixel added by ImageSize is taken off again: an image 16 wide and a margin of 4 move the
    // text by 17 - 1 + 4 = 20.
    rect.setLeft(rect.left() + imageSize.width() - 1 + margin);
  }
  DrawCellText(pDC, rect, GetText(), GetFormat() | DT_NOPREFIX, GetFont(), (GetState() & cellWarning) != 0);
  return true;
}

void CGridCellBase::OnClick(QPoint) {}
void CGridCellBase::OnClickDown(QPoint) {}
void CGridCellBase::OnRClick(QPoint) {}
void CGridCellBase::OnDblClick(QPoint) {}

bool CGridCellBase::OnSetCursor() {
  if (CGridCtrl* pGrid = GetGrid()) pGrid->viewport()->setCursor(Qt::ArrowCursor);
  return true;
}

LRESULT CGridCellBase::SendMessageToParent(int nRow, int nCol, int nMessage) {
  CGridCtrl* pGrid = GetGrid();
  return pGrid ? pGrid->SendMessageToParent(nRow, nCol, nMessage) : 0;
}

// ----------------------------------------------------------- text cell ----

CGridCell::CGridCell() = default;
CGridCell::~CGridCell() = default;

const pile::GridCellClass* CGridCell::Class() {
  static const pile::GridCellClass k{"CGridCell", &CGridCell::CreateObject};
  return &k;
}

const pile::GridCellClass* CGridCell::GetRuntimeClass() const { return Class(); }

// A text cell costs 48 bytes plus its pointer in the grid's row.
static_assert(sizeof(CGridCell) == 48);

CGridCell::Extras& CGridCell::MakeExtras() { return m_pExtras.make(); }

// As in the setters below, a default value creates no extras, which keeps plain cells small. Once
// extras exist even the default is written, because it has to replace an earlier value.
void CGridCell::SetImage(int nImage) {
  if (m_pExtras || nImage != -1) MakeExtras().nImage = nImage;
}

void CGridCell::SetData(LPARAM lParam) {
  if (m_pExtras || lParam != 0) MakeExtras().lParam = lParam;
}

void CGridCell::SetTextClr(COLORREF clr) {
  if (m_pExtras || clr != CLR_DEFAULT) MakeExtras().crText = clr;
}

void CGridCell::SetBackClr(COLORREF clr) {
  if (m_pExtras || clr != CLR_DEFAULT) MakeExtras().crBack = clr;
}

void CGridCell::SetMargin(unsigned nMargin) {
  // The margin arrives unsigned, so the cast turns 0xFFFFFFFF back into -1, the mark for "use the
  // default cell's".
  if (m_pExtras || static_cast<int>(nMargin) != -1) MakeExtras().nMargin = static_cast<int>(nMargin);
}

// The LOGFONT and the QFont built from it are set and dropped together, since GetFont and
// GetFontObject each fall back on their own. Null drops both but keeps the extras, which may hold
// other properties.
void CGridCell::SetFont(const LOGFONT* plf) {
  if (!plf) {
    if (m_pExtras) {
      m_pExtras->pLogFont.reset();
      m_pExtras->font.reset();
    }
    return;
  }
  Extras& e = MakeExtras();
  if (e.pLogFont && *e.pLogFont == *plf && e.font) return;  // the same font: keep the built one
  if (e.pLogFont)
    *e.pLogFont = *plf;
  else
    e.pLogFont = std::make_unique<LOGFONT>(*plf);
  e.font = std::make_unique<QFont>(ToQFont(*plf));
}

std::uint32_t CGridCell::GetFormat() const {
  // All bits set means that no format was chosen. Without a default cell to ask, the mark itself
  // is returned.
  if (m_nFormat == 0xFFFFFFFF) {
    if (CGridCellBase* pDefaultCell = GetDefaultCell()) return pDefaultCell->GetFormat();
  }
  return m_nFormat;
}

// The result belongs to this cell or to its default cell, so it must not be kept beyond a Reset or
// a dropped font there.
const LOGFONT* CGridCell::GetFont() const {
  if (m_pExtras && m_pExtras->pLogFont) return m_pExtras->pLogFont.get();
  CGridCellBase* pDefaultCell = GetDefaultCell();
  return pDefaultCell ? pDefaultCell->GetFont() : nullptr;
}

const QFont* CGridCell::GetFontObject() const {
  if (m_pExtras && m_pExtras->font) return m_pExtras->font.get();
  CGridCellBase* pDefaultCell = GetDefaultCell();
  return pDefaultCell ? pDefaultCell->GetFontObject() : nullptr;
}

unsigned CGridCell::GetMargin() const {
  const int own = m_pExtras ? m_pExtras->nMargin : -1;
  // An own margin of 0 is a real value; only -1 leads to the default cell.
  if (own != -1) return static_cast<unsigned>(own);
  CGridCellBase* pDefaultCell = GetDefaultCell();
  return pDefaultCell ? pDefaultCell->GetMargin() : 0;
}

// The cell also loses its grid and with it every fallback, so it must be attached again before it
// can be drawn.
void CGridCell::Reset() {
  CGridCellBase::Reset();
  m_strText.Clear();
  m_pGrid = nullptr;
  m_nFormat = 0xFFFFFFFF;
  m_pExtras.reset();
}

void CGridCell::SetEditing(bool bEditing, QWidget* pEditWnd) {
  // Ending an edit that never made extras has nothing to clear, so none are created for it.
  if (!bEditing && !m_pExtras) return;
  Extras& e = MakeExtras();
  e.bEditing = bEditing;
  e.editWnd = pEditWnd;
}

bool CGridCell::Edit(int nRow, int nCol, QRect rect, QPoint, unsigned nID, unsigned nChar) {
  if (IsEditing()) {
    // A second start while the editor is open hands it the key.
    if (auto* pEdit = qobject_cast<CInPlaceEdit*>(GetEditWnd())) pEdit->OnChar(nChar);
    return true;
  }
  const std::uint32_t nFormat = GetFormat();
  std::uint32_t dwStyle = CInPlaceEdit::ES_LEFT;
  // When a format holds both bits, right wins over centre.
  if (nFormat & DT_RIGHT)
    dwStyle = CInPlaceEdit::ES_RIGHT;
  else if (nFormat & DT_CENTER)
    dwStyle = CInPlaceEdit::ES_CENTER;
  // The mark is set before the editor exists, so that an end of editing during its construction
  // can clear it again.
  SetEditing(true, nullptr);
  if (CGridCtrl* pGrid = GetGrid()) {
    auto* pEdit = new CInPlaceEdit(pGrid, rect, dwStyle, nID, nRow, nCol, GetText(), nChar);
    // The pointer is stored only while the mark still stands; an edit already over must not leave
    // the cell pointing at its editor.
    if (m_pExtras && m_pExtras->bEditing) m_pExtras->editWnd = pEdit;
  }
  return true;
}

// Only asks the editor to finish; the cell's mark goes when OnEndEdit is called. Without an open
// CInPlaceEdit nothing happens.
void CGridCell::EndEdit() {
  if (auto* pEdit = qobject_cast<CInPlaceEdit*>(GetEditWnd())) pEdit->EndEdit();
}

void CGridCell::OnEndEdit() { SetEditing(false, nullptr); }

// --------------------------------------------------------- default cell ----

CGridDefaultCell::CGridDefaultCell() {
  // A default cell needs a complete format: left unset, GetFormat would ask the grid's default
  // cell, which can be this very one.
  m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  const LOGFONT lf = MessageFont();
  SetFont(&lf);
}

const pile::GridCellClass* CGridDefaultCell::Class() {
  static const pile::GridCellClass k{"CGridDefaultCell", []() -> CGridCellBase* { return new CGridDefaultCell; }};
  return &k;
}

const pile::GridCellClass* CGridDefaultCell::GetRuntimeClass() const { return Class(); }

void CGridDefaultCell::SetFont(const LOGFONT* plf) {
  // Null means "use the default" elsewhere, but here there is nothing further to fall back on, so
  // the present font stays.
  if (!plf) return;
  m_Font = ToQFont(*plf);
  CGridCell::SetFont(plf);
  const QFontMetrics fm(m_Font);
  // The margin follows the font as the width of one blank and replaces any margin set before.
  SetMargin(static_cast<unsigned>(fm.horizontalAdvance(QLatin1Char(' '))));
  // These two are the size GetTextExtent answers for a null text; a font height of 16 gives a row
  // of 24.
  m_nWidth = fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX "));
  m_nHeight = fm.height() * 3 / 2;
}

// Answers from its own extras alone, so the search for a font ends here and cannot come round to
// this cell again.
const LOGFONT* CGridDefaultCell::GetFont() const {
  return m_pExtras && m_pExtras->pLogFont ? m_pExtras->pLogFont.get() : nullptr;
}

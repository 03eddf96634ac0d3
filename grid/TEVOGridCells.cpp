// The radio cell and the rich-text cell.
#include "grid/TEVOGridCells.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "platform/richedit/MarkupRtf.h"
#include "platform/richedit/RtfReader.h"

using namespace pile::grid;

// ---------------------------------------------------------------- radio ----

const pile::GridCellClass* CTEVOGridCellRadio::Class() {
  // One static record serves the class for the whole process, so its address identifies the class:
  // the grid compares these pointers to tell whether a cell object fits its type.
  static const pile::GridCellClass k{"CTEVOGridCellRadio", &CTEVOGridCellRadio::CreateObject};
  return &k;
}
const pile::GridCellClass* CTEVOGridCellRadio::GetRuntimeClass() const { return Class(); }

bool CTEVOGridCellRadio::Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd) {
  // The call goes straight to CGridCellBase and passes over any drawing of the check cell in
  // between; the round indicator is added below.
  const bool bResult = CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  m_rcCell = rect;
  CGridCtrl* pGrid = GetGrid();
  if (!pDC || !pGrid) return bResult;
  QStyleOptionButton opt;
  opt.rect = Px(GetCheckPlacement().adjusted(0, 0, -1, -1));
  opt.state = m_bChecked ? QStyle::State_On : QStyle::State_Off;
  if (!m_bDisabled) opt.state |= QStyle::State_Enabled;
  opt.palette = pGrid->palette();
  // The state flag tells the style that the button is disabled, the colour group gives it the
  // matching colours.
  if (m_bDisabled) opt.palette.setCurrentColorGroup(QPalette::Disabled);
  pGrid->style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, pDC, pGrid);
  return bResult;
}

// ------------------------------------------------------------ rich text ----

CTEVOGridCellRich::CTEVOGridCellRich() = default;
CTEVOGridCellRich::~CTEVOGridCellRich() = default;

const pile::GridCellClass* CTEVOGridCellRich::Class() {
  static const pile::GridCellClass k{"CTEVOGridCellRich", &CTEVOGridCellRich::CreateObject};
  return &k;
}
const pile::GridCellClass* CTEVOGridCellRich::GetRuntimeClass() const { return Class(); }

bool CTEVOGridCellRich::UpdateDocument(const std::string& markup) {
  CGridCtrl* pGrid = GetGrid();
  if (!pGrid) return false;
  Key key;
  key.markup = markup;
  // The face comes from the grid's default cell, not from this cell, so a font set on the cell
  // alone does not lead to a new document.
  const LOGFONT* gridFont = pGrid->GetDefaultCell(false, false)->GetFont();
  key.face = gridFont ? gridFont->lfFaceName : std::string();
  key.text = GetTextClr();
  key.back = GetBackClr();
  key.format = GetFormat();
  // The flag is needed beside the key: a first call whose key equals the default one must still
  // build the document.
  if (m_bCreated && key == m_key) return false;
  m_key = key;
  m_rtf = richedit::BuildMarkupRtf(key.markup, key.face, key.text, key.back, key.format);
  if (!m_doc) {
    m_doc = std::make_unique<QTextDocument>();
    m_doc->setDocumentMargin(1);
  }
  m_bCreated = true;
  return true;
}

bool CTEVOGridCellRich::Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd) {
  // The plain cell without its text: the document shows the text.
  const std::string markup = GetText();
  // The text is emptied only for the base drawing and put back straight after it, since the
  // mark-up is what GetText must return to everyone else.
  m_strText.Clear();
  const bool bResult = CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  m_strText.Assign(markup);
  // The cell counts as being edited from now on, so that no title tip and
  // no editor covers the document.
  SetEditing(true, nullptr);
  if (!pDC || !GetGrid() || !bResult) return bResult;
  const bool bRead = UpdateDocument(markup);
  // The document exists here: with a grid present, UpdateDocument has either just made it or found
  // it made earlier.
  PaintRichText(*pDC, rect.adjusted(2, 2, 0, 0), m_rtf, m_key.back, *m_doc, bRead);
  return bResult;
}

QSize CTEVOGridCellRich::GetCellExtent(QPainter* pDC) {
  // The mark-up is no text of the cell's: what it needs is the document's
  // width, 2 pixels in from the left, and the plain cell's margins.
  const std::string markup = GetText();
  if (!GetGrid() || markup.empty()) return CGridCell::GetCellExtent(pDC);
  // UpdateDocument reports a change only once. When measuring comes before drawing, the RTF must
  // be read here, or Draw would paint the old document.
  if (UpdateDocument(markup)) richedit::ReadRtf(m_rtf, *m_doc);
  // A width of -1 turns line wrapping off, so the ideal width is that of the unbroken text.
  m_doc->setTextWidth(-1);
  const QSizeF ideal = m_doc->size();
  const int margin = static_cast<int>(GetMargin());
  // With an ideal width of 57.3, a height of 15.2 and a margin of 3 this gives 58 + 2 + 12 = 72 by
  // 16 + 2 + 6 = 24.
  return QSize(static_cast<int>(std::ceil(m_doc->idealWidth())) + 2 + 4 * margin,
               static_cast<int>(std::ceil(ideal.height())) + 2 + 2 * margin);
}

namespace pile::grid {

void PaintRichText(QPainter& p, const QRect& winRect, const std::string& rtf, COLORREF back, QTextDocument& doc,
                   bool bRead) {
  // Reading comes before the test for an empty rectangle, because the caller will not announce
  // this change again.
  if (bRead) richedit::ReadRtf(rtf, doc);
  const QRect px = Px(winRect);
  if (px.isEmpty()) return;
  p.save();
  p.fillRect(px, ToQColor(richedit::MarkupBackColor(back)));
  // Laid out anew only when the width differs, which also undoes the unwrapped width GetCellExtent
  // leaves behind.
  if (doc.textWidth() != px.width()) doc.setTextWidth(px.width());
  p.translate(px.topLeft());
  // Intersecting keeps the clip the caller has set; the rectangle starts at (0, 0) because the
  // painter has been moved.
  p.setClipRect(QRect(QPoint(0, 0), px.size()), Qt::IntersectClip);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, 0, px.width(), px.height());
  doc.documentLayout()->draw(&p, context);
  p.restore();
}

}  // namespace pile::grid

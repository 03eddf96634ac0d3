// The two cells that complete the suite grid's cell types: the radio cell
// (a round option button, the check cell's twin, with no group logic of
// its own) and the rich-text cell (a short formatted title written in the
// backslash mark-up, painted through the RTF document built from it).
#pragma once
#include <QTextDocument>
#include <memory>
#include <string>

#include "grid/GridCellCheck.h"

class CTEVOGridCellRadio : public CGridCellCheck {
 public:
  CTEVOGridCellRadio() = default;
  using CGridCellBase::operator=;
  static CGridCellBase* CreateObject() { return new CTEVOGridCellRadio; }
  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  bool Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd = true) override;
};

class CTEVOGridCellRich : public CGridCell {
 public:
  CTEVOGridCellRich();
  ~CTEVOGridCellRich() override;
  using CGridCellBase::operator=;
  static CGridCellBase* CreateObject() { return new CTEVOGridCellRich; }
  static const pile::GridCellClass* Class();
  const pile::GridCellClass* GetRuntimeClass() const override;

  // Draws the plain cell, then the document over it, 2 pixels in from the
  // left and the top. The cell's text stays the mark-up; the document is
  // built anew only when the text, the font's face, the colours or the
  // alignment changed since the last drawing.
  bool Draw(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBkgnd = true) override;
  // The size of the document the mark-up gives, with the cell's margins.
  QSize GetCellExtent(QPainter* pDC) override;

  // The RTF document last built from the mark-up ("" before it).
  const std::string& GetDrawnRtf() const { return m_rtf; }

 private:
  // What the document was built from.
  struct Key {
    std::string markup;
    std::string face;
    COLORREF text = 0;
    COLORREF back = 0;
    std::uint32_t format = 0;
    bool operator==(const Key&) const = default;
  };
  // Builds the document's RTF anew when what it is built from changed;
  // true then (the document must read it).
  bool UpdateDocument(const std::string& markup);

  bool m_bCreated = false;  // a document was built
  Key m_key;
  std::string m_rtf;
  std::unique_ptr<QTextDocument> m_doc;
};

namespace pile::grid {

// Paints an RTF document into a cell's rectangle (Windows numbers) over
// the background colour: the document is read into `doc` first when
// `bRead`, then laid out to the rectangle's width and drawn clipped to it.
void PaintRichText(QPainter& p, const QRect& winRect, const std::string& rtf, COLORREF back, QTextDocument& doc,
                   bool bRead);

}  // namespace pile::grid

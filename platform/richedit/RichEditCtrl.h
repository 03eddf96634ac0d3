// The rich edit control on QTextEdit: the old control's messages as
// methods, with its structures and constants in their old values, so
// literal masks in the callers keep their meaning.
//
// - Content moves in and out as RTF through the model of pile_rtf.
//   StreamOut cannot fail: an empty document is the header, "\pard\par"
//   and "}"; an empty selection the header and "}". StreamIn of a selection
//   widens it to whole table rows as StreamOut does, so what was read out
//   is replaced exactly; the caret ends at the start of the inserted text.
// - Positions are those of QTextCursor. A selection to the end (end -1 or
//   beyond the text) takes the final paragraph mark too and reports its
//   end as characterCount(): an empty document selects 0..1.
// - Zoom lays the document out for a device of 96 × zoom/100 dots per inch,
//   so fonts, indents, tables and pictures grow together and clicks land
//   where they are drawn.
// - Keys the old control handled itself: Ctrl+L/E/R alignment, Ctrl+'+'
//   subscript, Ctrl+'*' superscript, Ctrl+Z/Y, Ctrl+A, Ctrl+X/C/V; what a
//   derived class takes first (PreTranslateKey) and the owner (OnKey)
//   come before them. Ctrl+wheel zooms by 10 %, then tells the owner.
//   The right button goes to the owner; there is no context menu. A
//   read-only control takes only the keys that move, select and copy.
// - A document the editor cannot lay out in reasonable time (LongestText)
//   is only shown (ShowReadOnly), as the report view shows it.
// - The clipboard carries "text/rtf", "application/rtf" and plain text;
//   pasting prefers RTF, then PNG and JPEG pictures, then HTML through Qt's
//   importer, then plain text.
#pragma once
#include <QTextEdit>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtfkit/RtfDocument.h"

namespace richedit {

// CHARFORMAT2 masks, effects and SETCHARFORMAT flags.
constexpr std::uint32_t CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_STRIKEOUT = 0x8,
                        CFM_HIDDEN = 0x100, CFM_SUBSCRIPT = 0x30000, CFM_SUPERSCRIPT = 0x30000,
                        CFM_ANIMATION = 0x40000, CFM_UNDERLINETYPE = 0x800000, CFM_BACKCOLOR = 0x4000000,
                        CFM_FACE = 0x20000000, CFM_COLOR = 0x40000000, CFM_SIZE = 0x80000000;
constexpr std::uint32_t CFE_BOLD = 0x1, CFE_ITALIC = 0x2, CFE_UNDERLINE = 0x4, CFE_STRIKEOUT = 0x8,
                        CFE_HIDDEN = 0x100, CFE_SUBSCRIPT = 0x10000, CFE_SUPERSCRIPT = 0x20000,
                        CFE_AUTOBACKCOLOR = 0x4000000, CFE_AUTOCOLOR = 0x40000000;
constexpr unsigned SCF_DEFAULT = 0x0, SCF_SELECTION = 0x1, SCF_USEUIRULES = 0x8;
// Underline kinds (bUnderlineType).
constexpr std::uint8_t CFU_UNDERLINE = 1, CFU_UNDERLINEWORD = 2, CFU_UNDERLINEDOUBLE = 3,
                       CFU_UNDERLINEDOTTED = 4, CFU_UNDERLINEDASH = 5, CFU_UNDERLINEWAVE = 8,
                       CFU_UNDERLINETHICK = 9;

// PARAFORMAT2 masks, alignments and numbering kinds.
constexpr std::uint32_t PFM_STARTINDENT = 0x1, PFM_RIGHTINDENT = 0x2, PFM_OFFSET = 0x4, PFM_ALIGNMENT = 0x8,
                        PFM_TABSTOPS = 0x10, PFM_NUMBERING = 0x20, PFM_SPACEBEFORE = 0x40,
                        PFM_SPACEAFTER = 0x80, PFM_LINESPACING = 0x100, PFM_STYLE = 0x400,
                        PFM_NUMBERINGSTYLE = 0x2000, PFM_NUMBERINGTAB = 0x4000, PFM_NUMBERINGSTART = 0x8000;
constexpr std::uint16_t PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4;
constexpr std::uint16_t PFN_BULLET = 1, PFN_ARABIC = 2, PFN_LCLETTER = 3, PFN_UCLETTER = 4, PFN_LCROMAN = 5,
                        PFN_UCROMAN = 6;

struct CharFormat2 {
  std::uint32_t dwMask = 0, dwEffects = 0;
  std::int32_t yHeight = 0;  // twips
  std::uint32_t crTextColor = 0, crBackColor = 0;  // 0x00BBGGRR
  std::string szFaceName;
  std::uint8_t bUnderlineType = 0;
};

struct ParaFormat2 {
  std::uint32_t dwMask = 0;
  std::uint16_t wAlignment = 0, wNumbering = 0, wNumberingStyle = 0, wNumberingTab = 0, wNumberingStart = 0;
  std::int32_t dxStartIndent = 0, dxOffset = 0, dxRightIndent = 0, dySpaceBefore = 0, dySpaceAfter = 0,
               dyLineSpacing = 0;
  std::uint8_t bLineSpacingRule = 0;
  std::int16_t sStyle = -1, cTabCount = 0;
  std::array<std::int32_t, 32> rgxTabs{};
};

// Who is told of selection changes, keys, the zoom wheel and the right button.
class Owner {
 public:
  virtual ~Owner() = default;
  virtual void OnSelChange() {}
  virtual void OnCtrlWheel(int /*keyFlags*/) {}
  virtual bool OnKey(QKeyEvent*) { return false; }
  virtual void OnRightButton(QPoint /*global*/) {}
};

class RichEditCtrl : public QTextEdit {
 public:
  explicit RichEditCtrl(QWidget* parent = nullptr);
  ~RichEditCtrl() override;

  // ---- content
  std::string StreamOut(bool selection) const;
  void StreamIn(std::string_view rtf, bool selection);
  // The same, of RTF already read.
  void StreamIn(const rtf::Document& model, bool selection);
  // Text beginning with "{\rtf" is RTF, put in place of the selection with
  // the caret after it; other text goes in with the format of the first
  // selected character (of the insertion point when nothing is selected),
  // as Symbol codes in a Symbol run, each line end a paragraph. One undo step.
  void SetTextEx(std::string_view utf8);
  // All text, hidden text too; paragraphs joined by CR LF, objects as
  // U+FFFC, Symbol runs as the font's codes. UTF-8.
  std::string GetText() const;
  // The model of the content (or of the selection, widened to rows).
  rtf::Document Model(bool selection) const;
  // Shows the model read-only, laid out as the report view lays it out
  // (break chances in long words, long table cells in pieces of their row),
  // for a model the editor cannot lay out in reasonable time. Until the
  // next StreamIn of the whole, the content reads back as the model (not as
  // shown), copies as the plain text shown, and takes no text (SetTextEx, StreamIn
  // of a selection).
  void ShowReadOnly(std::shared_ptr<const rtf::Document> model);
  bool IsShownOnly() const { return shown_ != nullptr; }

  // ---- selection
  void ExGetSel(long& start, long& end) const;
  void ExSetSel(long start, long end);

  // ---- formats
  void GetCharFormat(CharFormat2& cf, bool deflt) const;
  void SetCharFormat(const CharFormat2& cf, unsigned scf);
  void GetParaFormat(ParaFormat2& pf) const;
  void SetParaFormat(const ParaFormat2& pf);
  // The range widened to whole paragraphs (the end after the last
  // paragraph's mark, or at the end of the text).
  void ExpandToParagraphs(long& start, long& end) const;
  // The paragraphs of the range get the style: -1 normal, -2 to -10 the
  // headings 1 to 9.
  void SetRangeStyle(long start, long end, int tomStyle);

  // ---- search: from the selection (one character on when the selection is
  // the text itself), forward to the end or backward to the start, without
  // wrapping; the match becomes the selection.
  bool FindText(std::string_view utf8, bool matchCase = false, bool wholeWord = false, bool forward = true);

  // ---- view
  void SetZoom(int numerator, int denominator);
  void GetZoom(int& numerator, int& denominator) const;
  void SetTargetLineWidth(int twips);  // lines wrap at this width, whatever the window's
  void SetFormatRect(int left, int top);
  void SetOwner(Owner* owner) { owner_ = owner; }
  Owner* GetOwner() const { return owner_; }

 protected:
  // A key for the derived class first; true when taken.
  virtual bool PreTranslateKey(QKeyEvent* event);
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

  // The current selection as [start, end) of the text cursor.
  void Selection(int& start, int& end) const;

 private:
  void ApplyZoom();
  void ToggleEffect(std::uint32_t mask);

  Owner* owner_ = nullptr;
  std::shared_ptr<const rtf::Document> shown_;  // ShowReadOnly's model
  bool readOnlyBeforeShown_ = false;
  int zoom_ = 100;                 // percent
  int lineWidthTwips_ = 0;         // 0: lines wrap at the window
  bool selectedToEnd_ = false;     // ExSetSel(…, -1): the final paragraph mark belongs to it
  class ZoomDevice;
  ZoomDevice* device_ = nullptr;
};

// COLORREF (0x00BBGGRR) and QColor.
QColor FromColorRef(std::uint32_t c);
std::uint32_t ToColorRef(const QColor& c);

}  // namespace richedit

// The rich edit control.
#include "platform/richedit/RichEditCtrl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/richedit/RichTextConvert.h"
#include "platform/richedit/RichTextStore.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfPicture.h"

namespace richedit {

// The device the document is laid out for when zoomed: only its dots per
// inch count.
class RichEditCtrl::ZoomDevice {
 public:
  // 96 dots per inch scaled by the percentage, over 0.0254 metres per inch: 100 percent gives 3780
  // dots per metre, 200 percent gives 7559.
  explicit ZoomDevice(int percent) : image(1, 1, QImage::Format_ARGB32) {
    const int dotsPerMeter = static_cast<int>(std::lround(96.0 * percent / 100.0 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
  }
  // The document layout is handed a pointer to this image, so the object must stay alive until the
  // layout gets another device or none.
  QImage image;
};

namespace {

// Tried in this order when pasting; the first type present is used.
const char* const kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool IsSymbol(const QTextCharFormat& f) {
  const QStringList fam = f.fontFamilies().toStringList();
  // Either our own mark or the first family name decides; a Symbol further back in the family list
  // does not count.
  return f.boolProperty(kSymbol) || (!fam.isEmpty() && fam.front().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0);
}

// Fragments of the document that lie in [start, end), cut to it.
template <typename F>
void ForEachFragment(const QTextDocument& doc, int start, int end, F&& f) {
  // Starts in the block that holds `start`. The break between two blocks belongs to no fragment,
  // so f does not see paragraph marks.
  for (QTextBlock b = doc.findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      // A fragment at 10 to 20 with the range 15 to 30 is passed on as 15 to 20; an empty overlap
      // is skipped.
      const int from = std::max(frag.position(), start), to = std::min(frag.position() + frag.length(), end);
      if (from < to) f(frag, from, to);
    }
  }
}

// None and styles without a counterpart here both give 0.
std::uint8_t UnderlineType(rtf::Underline u) {
  switch (u) {
    case rtf::Underline::Single: return CFU_UNDERLINE;
    case rtf::Underline::Word: return CFU_UNDERLINEWORD;
    case rtf::Underline::Double: return CFU_UNDERLINEDOUBLE;
    case rtf::Underline::Dotted: return CFU_UNDERLINEDOTTED;
    case rtf::Underline::Dash: return CFU_UNDERLINEDASH;
    case rtf::Underline::Wave: return CFU_UNDERLINEWAVE;
    case rtf::Underline::Thick: return CFU_UNDERLINETHICK;
    default: return 0;
  }
}

// The way back. A number not listed still means some underline, so it becomes Single rather than
// None.
rtf::Underline FromUnderlineType(std::uint8_t t) {
  switch (t) {
    case 0: return rtf::Underline::None;
    case CFU_UNDERLINEWORD: return rtf::Underline::Word;
    case CFU_UNDERLINEDOUBLE: return rtf::Underline::Double;
    case CFU_UNDERLINEDOTTED: return rtf::Underline::Dotted;
    case CFU_UNDERLINEDASH: return rtf::Underline::Dash;
    case CFU_UNDERLINEWAVE: return rtf::Underline::Wave;
    case CFU_UNDERLINETHICK: return rtf::Underline::Thick;
    default: return rtf::Underline::Single;
  }
}

// One character format in the old structure, every mask bit set.
CharFormat2 Describe(const rtf::CharFormat& f, const rtf::Document& fonts) {
  // Automatic colours and an unresolved font leave the matching value fields as CharFormat2
  // initialises them.
  CharFormat2 cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_HIDDEN | CFM_SUBSCRIPT | CFM_UNDERLINETYPE |
              CFM_BACKCOLOR | CFM_FACE | CFM_COLOR | CFM_SIZE;
  if (f.bold) cf.dwEffects |= CFE_BOLD;
  if (f.italic) cf.dwEffects |= CFE_ITALIC;
  if (f.underline != rtf::Underline::None) cf.dwEffects |= CFE_UNDERLINE;
  if (f.strike) cf.dwEffects |= CFE_STRIKEOUT;
  if (f.hidden) cf.dwEffects |= CFE_HIDDEN;
  if (f.valign == rtf::VAlign::Sub) cf.dwEffects |= CFE_SUBSCRIPT;
  if (f.valign == rtf::VAlign::Super) cf.dwEffects |= CFE_SUPERSCRIPT;
  // A missing colour is reported through the effect bit, not through a colour value; Apply reads
  // it back the same way.
  if (!f.fg) cf.dwEffects |= CFE_AUTOCOLOR;
  if (!f.bg) cf.dwEffects |= CFE_AUTOBACKCOLOR;
  cf.bUnderlineType = UnderlineType(f.underline);
  // Half points to twips: 24 half points, which is 12 point, give 240.
  cf.yHeight = f.halfPoints * 10;
  // Packed as 0x00BBGGRR, so pure red is 0x000000FF.
  if (f.fg) cf.crTextColor = static_cast<std::uint32_t>(f.fg->r | f.fg->g << 8 | f.fg->b << 16);
  if (f.bg) cf.crBackColor = static_cast<std::uint32_t>(f.bg->r | f.bg->g << 8 | f.bg->b << 16);
  // A negative index means the character names no font, so the document's default font is
  // described.
  const int font = f.font >= 0 ? f.font : fonts.defaultFont;
  if (font >= 0 && font < static_cast<int>(fonts.fonts.size())) cf.szFaceName = fonts.fonts[static_cast<std::size_t>(font)].name;
  return cf;
}

// Clears the mask bits where `other` differs, and a mixed effect's bits.
void Intersect(CharFormat2& acc, const CharFormat2& other) {
  // Works over any number of formats in turn: a mask bit once cleared is not set again, so a later
  // format that happens to agree cannot hide an earlier difference.
  const auto differs = [&](std::uint32_t mask, std::uint32_t effects) {
    if ((acc.dwEffects & effects) == (other.dwEffects & effects)) return;
    acc.dwMask &= ~mask;
    acc.dwEffects &= ~effects;
  };
  differs(CFM_BOLD, CFE_BOLD);
  differs(CFM_ITALIC, CFE_ITALIC);
  differs(CFM_UNDERLINE, CFE_UNDERLINE);
  differs(CFM_STRIKEOUT, CFE_STRIKEOUT);
  differs(CFM_HIDDEN, CFE_HIDDEN);
  // Subscript and superscript share one mask bit, so they are compared as a pair.
  differs(CFM_SUBSCRIPT, CFE_SUBSCRIPT | CFE_SUPERSCRIPT);
  // A colour counts as common only if both the automatic flag here and the value compared below
  // agree.
  differs(CFM_COLOR, CFE_AUTOCOLOR);
  differs(CFM_BACKCOLOR, CFE_AUTOBACKCOLOR);
  if (acc.bUnderlineType != other.bUnderlineType) acc.dwMask &= ~CFM_UNDERLINETYPE;
  if (acc.yHeight != other.yHeight) acc.dwMask &= ~CFM_SIZE;
  if (acc.crTextColor != other.crTextColor) acc.dwMask &= ~CFM_COLOR;
  if (acc.crBackColor != other.crBackColor) acc.dwMask &= ~CFM_BACKCOLOR;
  if (acc.szFaceName != other.szFaceName) acc.dwMask &= ~CFM_FACE;
}

// The masked attributes of `cf` applied to a model format.
void Apply(const CharFormat2& cf, rtf::CharFormat& f, rtf::Document& fonts) {
  const std::uint32_t m = cf.dwMask, e = cf.dwEffects;
  if (m & CFM_BOLD) f.bold = e & CFE_BOLD;
  if (m & CFM_ITALIC) f.italic = e & CFE_ITALIC;
  // The plain underline bit comes first and the type after it, so with both mask bits set the type
  // decides, 0 included, which removes the underline.
  if (m & CFM_UNDERLINE) f.underline = e & CFE_UNDERLINE ? rtf::Underline::Single : rtf::Underline::None;
  if (m & CFM_UNDERLINETYPE) f.underline = FromUnderlineType(cf.bUnderlineType);
  if (m & CFM_STRIKEOUT) f.strike = e & CFE_STRIKEOUT;
  if (m & CFM_HIDDEN) f.hidden = e & CFE_HIDDEN;
  // With both effects set, superscript wins.
  if (m & CFM_SUBSCRIPT)
    f.valign = e & CFE_SUPERSCRIPT ? rtf::VAlign::Super : e & CFE_SUBSCRIPT ? rtf::VAlign::Sub : rtf::VAlign::Normal;
  // Twips to half points: 240 gives 24. Zero or a negative height leaves the size as it was, and
  // the result is kept within 1 to 3276.
  if (m & CFM_SIZE && cf.yHeight > 0) f.halfPoints = std::clamp(cf.yHeight / 10, 1, 3276);
  if (m & CFM_COLOR) {
    // No colour in the model stands for the automatic one.
    if (e & CFE_AUTOCOLOR) f.fg.reset();
    else f.fg = rtf::Color{static_cast<std::uint8_t>(cf.crTextColor), static_cast<std::uint8_t>(cf.crTextColor >> 8),
                           static_cast<std::uint8_t>(cf.crTextColor >> 16)};
  }
  if (m & CFM_BACKCOLOR) {
    if (e & CFE_AUTOBACKCOLOR) f.bg.reset();
    else f.bg = rtf::Color{static_cast<std::uint8_t>(cf.crBackColor), static_cast<std::uint8_t>(cf.crBackColor >> 8),
                           static_cast<std::uint8_t>(cf.crBackColor >> 16)};
  }
  if (m & CFM_FACE && !cf.szFaceName.empty())
    f.font = fonts.FontIndex(cf.szFaceName, rtf::EqualNoCase(cf.szFaceName, "Symbol"));
}

// The keys of QTextCharFormat that belong to the object, not the look.
void KeepObject(const QTextCharFormat& from, QTextCharFormat& to) {
  // SetCharFormat builds a fresh format from the model, which would otherwise lose the object's
  // type and id and cut the character off from its object.
  if (from.objectType() == kObjectType) {
    to.setObjectType(kObjectType);
    to.setProperty(kObjectId, from.intProperty(kObjectId));
  }
  if (from.hasProperty(kField)) to.setProperty(kField, from.intProperty(kField));
}

int DefaultHalfPoints(const QTextDocument& doc) {
  // Qt returns -1 for a font that is sized in pixels; 24 half points, or 12 point, stand in then.
  const double pt = doc.defaultFont().pointSizeF();
  return pt > 0 ? static_cast<int>(std::lround(pt * 2)) : 24;
}

}  // namespace

QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The inverse of FromColorRef; the alpha value is dropped.
std::uint32_t ToColorRef(const QColor& c) {
  return static_cast<std::uint32_t>(c.red() | c.green() << 8 | c.blue() << 16);
}

RichEditCtrl::RichEditCtrl(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  // Tab goes into the text instead of moving to the next widget.
  setTabChangesFocus(false);
  // What RTF assumes where it says nothing: 12 point; the report's face.
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(12);
  document()->setDefaultFont(font);
  PrepareDocument(*document());
  // The owner may be unset. One cursor move can raise both this signal and the next, so the owner
  // may be told twice.
  connect(this, &QTextEdit::selectionChanged, this, [this] {
    if (owner_) owner_->OnSelChange();
  });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
    // Every caret move forgets that the selection reached past the last character, so ExSetSel
    // sets the flag only after it has moved the cursor.
    selectedToEnd_ = false;
    if (owner_) owner_->OnSelChange();
  });
}

RichEditCtrl::~RichEditCtrl() {
  // The layout must not keep a device that goes with this object.
  if (device_) document()->documentLayout()->setPaintDevice(nullptr);
  // Deleted only after the layout has let go of the image. The pointer is null at 100 percent,
  // where the delete does nothing.
  delete device_;
}

// ---- content -------------------------------------------------------------------

rtf::Document RichEditCtrl::Model(bool selection) const {
  // While a model is shown, that model itself is the answer; the document built for it is not
  // converted back.
  if (!selection && shown_) return *shown_;
  if (!selection) return FromDocument(*document());
  int s, e;
  Selection(s, e);
  // An empty selection gives a model without a body, which StreamOut relies on.
  if (s == e) return rtf::Document();
  return FromDocument(*document(), s, e);
}

std::string RichEditCtrl::StreamOut(bool selection) const {
  const rtf::Document model = Model(selection);
  std::string rtf = rtf::Write(model);
  if (selection && model.body.empty()) {
    // An empty selection has no paragraph, not even an empty one.
    const std::string_view empty = "\\pard\\par\r\n}";
    if (rtf.size() >= empty.size() && rtf.compare(rtf.size() - empty.size(), empty.size(), empty) == 0)
      rtf.replace(rtf.size() - empty.size(), empty.size(), "}");
  }
  // Only a tail that matches exactly was cut, so any other output of the writer is returned as
  // written.
  return rtf;
}

void RichEditCtrl::StreamIn(std::string_view rtf, bool selection) { StreamIn(rtf::Read(rtf), selection); }

void RichEditCtrl::StreamIn(const rtf::Document& model, bool selection) {
  // A shown model cannot be edited in part; only a stream for the whole content replaces it.
  if (selection && shown_) return;
  if (!selection) {
    // Restores the read-only state from before ShowReadOnly, and has to look at shown_ before the
    // reset below clears it.
    if (shown_) setReadOnly(readOnlyBeforeShown_);
    shown_.reset();
    ToDocument(model, *document());
    // A new cursor stands at position 0, so the caret and the view start at the top.
    QTextCursor c(document());
    setTextCursor(c);
    ApplyZoom();
    return;
  }
  QTextCursor c = textCursor();
  // InsertAt returns where the new content begins, and the caret is put there, in front of it.
  // SetTextEx instead keeps the cursor as InsertAt leaves it.
  const int begin = InsertAt(c, model);
  c.setPosition(begin);
  setTextCursor(c);
}

void RichEditCtrl::ShowReadOnly(std::shared_ptr<const rtf::Document> model) {
  QTextDocument& doc = *document();
  // Built whole with the layout off, then laid out from the top as far as
  // the view shows, the rest while the window waits for input.
  doc.setLayoutEnabled(false);
  // The limit is the largest int so that one call adds everything. The pointer is copied here and
  // moved into shown_ only further down.
  DocumentBuild(model, doc).Add(std::numeric_limits<int>::max());
  doc.setLayoutEnabled(true);
  // Only on the first of several calls in a row; a second one would record the read-only state
  // this method itself had set.
  if (!shown_) readOnlyBeforeShown_ = isReadOnly();
  shown_ = std::move(model);
  // Comes before the interaction flags, because QTextEdit replaces them with its own choice
  // whenever the read-only state is set.
  setReadOnly(true);
  // Read with the keys as with the mouse: moved through, selected, copied.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTextCursor(QTextCursor(&doc));
  ApplyZoom();
}

void RichEditCtrl::SetTextEx(std::string_view utf8) {
  if (shown_) return;
  // The first five characters alone decide between RTF and plain text; insertFromMimeData builds
  // its strings to pass this test.
  if (utf8.substr(0, 5) == "{\\rtf") {
    QTextCursor c = textCursor();
    InsertAt(c, rtf::Read(utf8));
    setTextCursor(c);
    return;
  }
  QTextCursor c = textCursor();
  // The format of the first selected character, or of the insertion point.
  QTextCharFormat f = c.charFormat();
  if (c.hasSelection()) {
    QTextCursor first(document());
    // A cursor reports the format of the character before it, so it has to stand one past the
    // first selected character.
    first.setPosition(c.selectionStart() + 1);
    f = first.charFormat();
  }
  // Text typed next to or over an object would otherwise take on the object's type and id.
  if (f.objectType() == kObjectType) {
    f.setObjectType(QTextFormat::NoObject);
    f.clearProperty(kObjectId);
  }
  QString text = Utf8(utf8);
  if (IsSymbol(f)) text = SymbolText(utf8);
  // Pairs first, then single carriage returns: the other way round "\r\n" would give two
  // paragraphs.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace('\r', '\n');
  // Removing and inserting form one undo step.
  c.beginEditBlock();
  c.removeSelectedText();
  const QStringList lines = text.split('\n');
  // "a\nb" gives two pieces with one new block between them. Empty text gives one empty piece, so
  // the call just deletes the selection.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) c.insertBlock();
    c.insertText(lines[i], f);
  }
  c.endEditBlock();
  setTextCursor(c);
}

std::string RichEditCtrl::GetText() const {
  std::string out;
  bool firstBlock = true;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    // The break is written before each block but the first, so the text does not end in one.
    if (!firstBlock) out += "\r\n";
    firstBlock = false;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      // Symbol characters go back to the font's codes, the reverse of what SetTextEx does on the
      // way in.
      out += IsSymbol(f.charFormat()) ? SymbolCodes(f.text()) : f.text().toStdString();
    }
  }
  return out;
}

// ---- selection -----------------------------------------------------------------

void RichEditCtrl::Selection(int& start, int& end) const {
  const QTextCursor c = textCursor();
  start = c.selectionStart();
  end = c.selectionEnd();
}

void RichEditCtrl::ExGetSel(long& start, long& end) const {
  int s, e;
  Selection(s, e);
  start = s;
  end = e;
  // The cursor cannot go past the final paragraph mark, though the caller may have asked for it.
  // For "abc" the last position is 3 and the count is 4, so a selection to the end is reported as
  // 4.
  if (selectedToEnd_ && e == document()->characterCount() - 1) end = document()->characterCount();
}

void RichEditCtrl::ExSetSel(long start, long end) {
  // characterCount includes the final paragraph mark, so the last place for a cursor is one less.
  const int last = document()->characterCount() - 1;
  // A negative end means up to the end, as in ExSetSel(0, -1), which selects everything.
  const bool toEnd = end < 0 || end >= document()->characterCount();
  if (start < 0) start = end = last;  // no selection, the caret at the end
  if (toEnd) end = last;
  QTextCursor c = textCursor();
  c.setPosition(static_cast<int>(std::clamp<long>(start, 0, last)));
  // The anchor stays at `start` and the caret goes to `end`; both are clamped, since QTextCursor
  // refuses positions outside the document.
  c.setPosition(static_cast<int>(std::clamp<long>(end, 0, last)), QTextCursor::KeepAnchor);
  setTextCursor(c);
  // After setTextCursor, because the cursorPositionChanged handler clears the flag.
  selectedToEnd_ = toEnd && start >= 0;
}

// ---- character format --------------------------------------------------------

void RichEditCtrl::GetCharFormat(CharFormat2& cf, bool deflt) const {
  // A scratch font table, used only to turn the font numbers of the converted formats back into
  // face names.
  rtf::Document fonts;
  fonts.defaultFont = fonts.FontIndex(document()->defaultFont().family().toStdString(), false);
  const int halfPoints = DefaultHalfPoints(*document());
  if (deflt) {
    QTextCharFormat f;
    f.setFont(document()->defaultFont());
    cf = Describe(FromCharFormat(f, fonts, halfPoints), fonts);
    return;
  }
  int s, e;
  Selection(s, e);
  // Without a selection the format at the insertion point is described, with the full mask.
  if (s == e) {
    cf = Describe(FromCharFormat(textCursor().charFormat(), fonts, halfPoints), fonts);
    return;
  }
  bool first = true;
  // The first fragment sets the result and each further one narrows it, so the mask that remains
  // names what the whole selection has in common.
  ForEachFragment(*document(), s, e, [&](const QTextFragment& frag, int, int) {
    const CharFormat2 one = Describe(FromCharFormat(frag.charFormat(), fonts, halfPoints), fonts);
    if (first) cf = one;
    else Intersect(cf, one);
    first = false;
  });
  // A selection that holds only paragraph marks has no fragments; the format at the caret is used.
  if (first) cf = Describe(FromCharFormat(textCursor().charFormat(), fonts, halfPoints), fonts);
}

void RichEditCtrl::SetCharFormat(const CharFormat2& cf, unsigned scf) {
  rtf::Document fonts;
  const int halfPoints = DefaultHalfPoints(*document());
  // Goes through the model and back, so `cf` is applied by the same rules whatever the source
  // format; KeepObject then restores what the model format does not carry.
  const auto change = [&](const QTextCharFormat& q) {
    rtf::CharFormat f = FromCharFormat(q, fonts, halfPoints);
    Apply(cf, f, fonts);
    QTextCharFormat out = ToCharFormat(f, fonts);
    KeepObject(q, out);
    return out;
  };
  if (!(scf & SCF_SELECTION)) {
    // The default format: the document's default font, and what new text gets.
    QTextCharFormat base;
    base.setFont(document()->defaultFont());
    const QTextCharFormat changed = change(base);
    document()->setDefaultFont(changed.font());
    return;
  }
  int s, e;
  Selection(s, e);
  if (s == e) {
    // Changes no existing text, only the format that the next typed characters get.
    setCurrentCharFormat(change(textCursor().charFormat()));
    return;
  }
  // Fragment by fragment, so each keeps what the change does not touch;
  // text entering or leaving a Symbol face changes its characters with it.
  struct Piece {
    int from, to;
    QTextCharFormat format;
    QString text;
  };
  // Collected before anything is edited, because changing formats splits and joins fragments while
  // the document would still be walked.
  std::vector<Piece> pieces;
  ForEachFragment(*document(), s, e, [&](const QTextFragment& frag, int from, int to) {
    // Only the selected part of the text: for a fragment at 10 and a range 12 to 15 this is mid(2,
    // 3).
    pieces.push_back({from, to, frag.charFormat(), frag.text().mid(from - frag.position(), to - from)});
  });
  QTextCursor c(document());
  c.beginEditBlock();
  for (const Piece& p : pieces) {
    const QTextCharFormat out = change(p.format);
    c.setPosition(p.from);
    c.setPosition(p.to, QTextCursor::KeepAnchor);
    const bool was = IsSymbol(p.format), is = IsSymbol(out);
    // An object's character is a placeholder, not text, so it is never translated.
    if (was != is && p.format.objectType() != kObjectType) {
      const QString text = is ? SymbolText(p.text.toStdString()) : Utf8(SymbolCodes(p.text));
      // The replacement must keep its length, or the positions of the later pieces and the final
      // selection would be off. If it does not, only the format changes.
      if (text.size() == p.text.size()) {
        c.insertText(text, out);
        continue;
      }
    }
    c.setCharFormat(out);
  }
  c.endEditBlock();
  QTextCursor keep = textCursor();
  // Replacing text moves the widget's own cursor, so the selection is put back from the saved
  // positions.
  keep.setPosition(s);
  keep.setPosition(e, QTextCursor::KeepAnchor);
  setTextCursor(keep);
}

// ---- paragraph format ----------------------------------------------------------

namespace {

ParaFormat2 DescribeBlock(const QTextBlock& b) {
  const QTextBlockFormat bf = b.blockFormat();
  ParaFormat2 pf;
  pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING |
              PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING | PFM_STYLE | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB |
              PFM_NUMBERINGSTART;
  // The vertical bits are masked off before the horizontal ones are compared.
  const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
  pf.wAlignment = a & Qt::AlignHCenter ? PFA_CENTER : a & Qt::AlignJustify ? PFA_JUSTIFY
                  : a & (Qt::AlignRight | Qt::AlignTrailing) ? PFA_RIGHT : PFA_LEFT;
  // Pixels at 96 per inch and twips at 1440 per inch make 15 twips per pixel.
  const auto twips = [](double px) { return static_cast<std::int32_t>(std::lround(px * 15)); };
  // The start indent is that of the first line and the offset is how far later lines stand beyond
  // it. A left margin of 48 pixels with a text indent of -24 gives an offset of 360 and a start of
  // 720 - 360 = 360.
  pf.dxOffset = -twips(bf.textIndent());
  pf.dxStartIndent = twips(bf.leftMargin()) - pf.dxOffset;
  pf.dxRightIndent = twips(bf.rightMargin());
  pf.dySpaceBefore = twips(bf.topMargin());
  pf.dySpaceAfter = twips(bf.bottomMargin());
  if (bf.lineHeightType() == QTextBlockFormat::ProportionalHeight) {
    // Nearest of single, one and a half and double: 100 percent gives 0, 150 gives 1 and 200 gives
    // 2. Other height types leave the rule at its initial value.
    pf.bLineSpacingRule = bf.lineHeight() >= 175 ? 2 : bf.lineHeight() >= 125 ? 1 : 0;
  }
  pf.dyLineSpacing = pf.bLineSpacingRule * 10 + 20;
  // Heading 1 is style -2, heading 9 is -10, and body text is -1.
  pf.sStyle = static_cast<std::int16_t>(bf.headingLevel() > 0 ? -1 - bf.headingLevel() : -1);
  const QList<QTextOption::Tab> tabs = bf.tabPositions();
  // At most 32 stops are reported; later ones are left out.
  pf.cTabCount = static_cast<std::int16_t>(std::min<qsizetype>(tabs.size(), 32));
  for (int i = 0; i < pf.cTabCount; ++i) pf.rgxTabs[static_cast<std::size_t>(i)] = twips(tabs[i].position);
  if (const QTextList* list = b.textList()) {
    switch (list->format().style()) {
      case QTextListFormat::ListDisc:
      case QTextListFormat::ListCircle:
      case QTextListFormat::ListSquare: pf.wNumbering = PFN_BULLET; break;
      case QTextListFormat::ListLowerAlpha: pf.wNumbering = PFN_LCLETTER; break;
      case QTextListFormat::ListUpperAlpha: pf.wNumbering = PFN_UCLETTER; break;
      case QTextListFormat::ListLowerRoman: pf.wNumbering = PFN_LCROMAN; break;
      case QTextListFormat::ListUpperRoman: pf.wNumbering = PFN_UCROMAN; break;
      // Decimal and every style not listed above count as Arabic numbers.
      default: pf.wNumbering = PFN_ARABIC; break;
    }
    pf.wNumberingStyle = 0x200;
    pf.wNumberingTab = static_cast<std::uint16_t>(bf.intProperty(kNumberIndent));
    // A list that carries no start number of its own begins at 1.
    pf.wNumberingStart = static_cast<std::uint16_t>(list->format().hasProperty(kListStart)
                                                        ? list->format().intProperty(kListStart)
                                                        : 1);
  }
  return pf;
}

}  // namespace

void RichEditCtrl::GetParaFormat(ParaFormat2& pf) const {
  int s, e;
  Selection(s, e);
  bool first = true;
  // The `first` test lets a bare caret still report its paragraph. After that, a paragraph that
  // begins exactly at the end of the selection is not included.
  for (QTextBlock b = document()->findBlock(s); b.isValid() && (first || b.position() < e); b = b.next()) {
    const ParaFormat2 one = DescribeBlock(b);
    if (first) {
      pf = one;
      first = false;
      continue;
    }
    // Where paragraphs differ, only the mask bit goes; the field keeps the first paragraph's
    // value, so callers have to check the mask.
    const auto differs = [&](bool d, std::uint32_t mask) {
      if (d) pf.dwMask &= ~mask;
    };
    differs(pf.wAlignment != one.wAlignment, PFM_ALIGNMENT);
    differs(pf.dxStartIndent != one.dxStartIndent, PFM_STARTINDENT);
    differs(pf.dxOffset != one.dxOffset, PFM_OFFSET);
    differs(pf.dxRightIndent != one.dxRightIndent, PFM_RIGHTINDENT);
    differs(pf.dySpaceBefore != one.dySpaceBefore, PFM_SPACEBEFORE);
    differs(pf.dySpaceAfter != one.dySpaceAfter, PFM_SPACEAFTER);
    differs(pf.bLineSpacingRule != one.bLineSpacingRule, PFM_LINESPACING);
    differs(pf.sStyle != one.sStyle, PFM_STYLE);
    differs(pf.wNumbering != one.wNumbering, PFM_NUMBERING);
    differs(pf.cTabCount != one.cTabCount || pf.rgxTabs != one.rgxTabs, PFM_TABSTOPS);
  }
}

void RichEditCtrl::SetParaFormat(const ParaFormat2& pf) {
  int s, e;
  Selection(s, e);
  QTextCursor c(document());
  c.beginEditBlock();
  std::vector<QTextBlock> blocks;
  // Same range as in GetParaFormat: at least the paragraph of the caret, and none that begins at
  // or after the end.
  for (QTextBlock b = document()->findBlock(s); b.isValid() && (blocks.empty() || b.position() < e); b = b.next())
    blocks.push_back(b);
  // Shared by all the paragraphs of this call, so they join one list and number on instead of each
  // starting its own.
  QTextList* list = nullptr;
  for (const QTextBlock& b : blocks) {
    c.setPosition(b.position());
    QTextBlockFormat bf = b.blockFormat();
    const std::uint32_t m = pf.dwMask;
    if (m & PFM_ALIGNMENT) {
      static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                             Qt::AlignJustify};
      // Index 0 falls back to left, and anything above 4 is treated as justified.
      bf.setAlignment(kAlign[std::min<std::uint16_t>(pf.wAlignment, 4)]);
    }
    // The left margin depends on both start and offset, so when only one is given the other is
    // taken from the paragraph. With 360 and 360 now, setting the offset to 0 gives a margin of 24
    // pixels and no text indent.
    const ParaFormat2 now = DescribeBlock(b);
    const std::int32_t start = m & PFM_STARTINDENT ? pf.dxStartIndent : now.dxStartIndent;
    const std::int32_t offset = m & PFM_OFFSET ? pf.dxOffset : now.dxOffset;
    if (m & (PFM_STARTINDENT | PFM_OFFSET)) {
      bf.setLeftMargin((start + offset) / 15.0);
      bf.setTextIndent(-offset / 15.0);
    }
    if (m & PFM_RIGHTINDENT) bf.setRightMargin(pf.dxRightIndent / 15.0);
    if (m & PFM_SPACEBEFORE) bf.setTopMargin(pf.dySpaceBefore / 15.0);
    if (m & PFM_SPACEAFTER) bf.setBottomMargin(pf.dySpaceAfter / 15.0);
    if (m & PFM_LINESPACING) {
      // Rules 0, 1 and 2 become 100, 150 and 200 percent; higher rules are treated as 2.
      bf.setLineHeight(100.0 + 50.0 * std::min<std::uint8_t>(pf.bLineSpacingRule, 2),
                       QTextBlockFormat::ProportionalHeight);
      bf.clearProperty(kLineSpacing);
      bf.clearProperty(kLineMultiple);
    }
    // Styles -2 to -10 become headings 1 to 9, any other value removes the heading.
    if (m & PFM_STYLE) bf.setHeadingLevel(pf.sStyle <= -2 && pf.sStyle >= -10 ? -1 - pf.sStyle : 0);
    if (m & PFM_TABSTOPS) {
      QList<QTextOption::Tab> tabs;
      // The clamp keeps a count from the caller within the 32 entries read here.
      for (int i = 0; i < std::clamp<int>(pf.cTabCount, 0, 32); ++i)
        tabs.append(QTextOption::Tab(pf.rgxTabs[static_cast<std::size_t>(i)] / 15.0, QTextOption::LeftTab));
      bf.setTabPositions(tabs);
      // Leaders stored for the old stops would not fit the new ones.
      bf.clearProperty(kTabLeaders);
    }
    if (m & PFM_NUMBERINGTAB) bf.setProperty(kNumberIndent, pf.wNumberingTab);
    // Written before the list step, which reads the block's format back from the document and
    // builds on it.
    c.setBlockFormat(bf);
    if (m & PFM_NUMBERING) {
      // Taken out of its old list first, also when it is about to join a new one.
      if (QTextList* old = b.textList()) old->remove(b);
      if (pf.wNumbering >= PFN_BULLET && pf.wNumbering <= PFN_UCROMAN) {
        static const QTextListFormat::Style kStyle[] = {
            QTextListFormat::ListDisc,       QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
            QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman,
            QTextListFormat::ListUpperRoman};
        if (list) {
          list->add(b);
        } else {
          QTextListFormat lf;
          // The entry at index 0 only fills the place, as numbering starts at PFN_BULLET here.
          lf.setStyle(kStyle[pf.wNumbering]);
          if (pf.wNumbering > PFN_BULLET) lf.setNumberSuffix(QStringLiteral("."));
          lf.setProperty(kListStart, m & PFM_NUMBERINGSTART ? std::max<int>(pf.wNumberingStart, 1) : 1);
          // createList puts the cursor's paragraph into the new list; the following ones are added
          // to it by the branch above.
          list = c.createList(lf);
        }
      } else {
        // Out of a list: the block's own indent stays.
        QTextBlockFormat plain = c.blockFormat();
        // QTextList::remove adds the list's indent to the block, so it is reset here and the
        // margins alone decide the position.
        plain.setObjectIndex(-1);
        plain.setIndent(0);
        c.setBlockFormat(plain);
      }
    }
  }
  c.endEditBlock();
}

void RichEditCtrl::ExpandToParagraphs(long& start, long& end) const {
  const QTextDocument* doc = document();
  const QTextBlock first = doc->findBlock(static_cast<int>(std::max<long>(start, 0)));
  const int last = doc->characterCount() - 1;
  // `end` is exclusive. With "ab" at 0 and "cd" at 3, the range 0 to 3 probes 2 and stays in the
  // first paragraph, while 0 to 4 probes 3 and grows to 0 to 6.
  const long probe = end > start ? end - 1 : end;
  const QTextBlock lastBlock = doc->findBlock(static_cast<int>(std::clamp<long>(probe, 0, last)));
  start = first.position();
  end = std::min(lastBlock.position() + lastBlock.length(), doc->characterCount());
}

void RichEditCtrl::SetRangeStyle(long start, long end, int tomStyle) {
  const int level = tomStyle <= -2 && tomStyle >= -10 ? -1 - tomStyle : 0;
  QTextCursor c(document());
  c.beginEditBlock();
  for (QTextBlock b = document()->findBlock(static_cast<int>(std::max<long>(start, 0))); b.isValid();
       b = b.next()) {
    // The second test keeps the paragraph of an empty range: with start and end both at its first
    // character, it is still styled.
    if (b.position() >= end && b.position() > start) break;
    QTextBlockFormat bf = b.blockFormat();
    bf.setHeadingLevel(level);
    // A style name left from before would no longer match the new level.
    bf.clearProperty(kStyleName);
    c.setPosition(b.position());
    c.setBlockFormat(bf);
  }
  c.endEditBlock();
}

// ---- search --------------------------------------------------------------------

bool RichEditCtrl::FindText(std::string_view utf8, bool matchCase, bool wholeWord, bool forward) {
  const QString text = Utf8(utf8);
  if (text.isEmpty()) return false;
  const QTextCursor sel = textCursor();
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (wholeWord) flags |= QTextDocument::FindWholeWords;
  if (!forward) flags |= QTextDocument::FindBackward;
  // A selection that is the text itself moves the next search on by one.
  const bool repeat = sel.selectedText().compare(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
  int from = sel.selectionStart();
  // One past the start, not past the end, so overlapping hits are found: in "aaa" the search for
  // "aa" goes from 0 to 1.
  if (forward && repeat) from += 1;
  QTextCursor at(document());
  at.setPosition(from);
  const QTextCursor found = document()->find(text, at, flags);
  if (found.isNull()) return false;
  // No wrap: a forward search never finds behind its start, nor a backward one ahead.
  if (forward ? found.selectionStart() < from : found.selectionStart() >= sel.selectionStart()) return false;
  // The hit becomes the selection, from which the next call continues.
  setTextCursor(found);
  return true;
}

// ---- view ----------------------------------------------------------------------

void RichEditCtrl::SetZoom(int numerator, int denominator) {
  int percent = 100;
  // 3 over 2 gives 150 percent. A zero or negative part means no zoom, that is 100.
  if (numerator > 0 && denominator > 0) percent = static_cast<int>(std::lround(numerator * 100.0 / denominator));
  zoom_ = std::clamp(percent, 10, 500);
  ApplyZoom();
}

void RichEditCtrl::GetZoom(int& numerator, int& denominator) const {
  // Gives the percentage over 100, not the pair that was set: 3 over 2 comes back as 150 over 100.
  numerator = zoom_;
  denominator = 100;
}

void RichEditCtrl::ApplyZoom() {
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  // Kept until the layout has its new device, so that it never points at a deleted image.
  ZoomDevice* old = device_;
  device_ = zoom_ == 100 ? nullptr : new ZoomDevice(zoom_);
  layout->setPaintDevice(device_ ? &device_->image : nullptr);
  delete old;
  // Pixels at 96 per inch times the zoom: 9360 twips are 624 pixels, and 936 at 150 percent. Lines
  // thus break at the same words at any zoom, as far as rounding allows.
  if (lineWidthTwips_ > 0) setLineWrapColumnOrWidth(static_cast<int>(std::lround(lineWidthTwips_ / 15.0 * zoom_ / 100.0)));
  PrepareDocument(*document());
  // The whole text is laid out anew, since its measures depend on the device's resolution.
  document()->markContentsDirty(0, document()->characterCount());
  viewport()->update();
}

void RichEditCtrl::SetTargetLineWidth(int twips) {
  // Kept in twips without the zoom, so ApplyZoom can work out the pixels again. Zero or less wraps
  // at the width of the widget.
  lineWidthTwips_ = std::max(twips, 0);
  if (lineWidthTwips_ == 0) {
    setLineWrapMode(QTextEdit::WidgetWidth);
    return;
  }
  setLineWrapMode(QTextEdit::FixedPixelWidth);
  setLineWrapColumnOrWidth(static_cast<int>(std::lround(lineWidthTwips_ / 15.0 * zoom_ / 100.0)));
}

void RichEditCtrl::SetFormatRect(int left, int top) { setViewportMargins(left, top, 0, 0); }

// ---- input ---------------------------------------------------------------------

bool RichEditCtrl::PreTranslateKey(QKeyEvent*) { return false; }

void RichEditCtrl::ToggleEffect(std::uint32_t mask) {
  CharFormat2 now;
  GetCharFormat(now, false);
  CharFormat2 cf;
  cf.dwMask = mask;
  // The mask bit is missing when the selection is mixed, so a mixed selection is switched on as a
  // whole first. `mask` doubles as the effect bit, so the two must have the same value for the
  // attribute passed in.
  const bool has = (now.dwMask & mask) && (now.dwEffects & mask);
  cf.dwEffects = has ? 0 : mask;
  SetCharFormat(cf, SCF_SELECTION);
}

void RichEditCtrl::keyPressEvent(QKeyEvent* event) {
  const bool editable = !isReadOnly();
  // The subclass hook comes first, but only when editing is possible; the owner gets the key in
  // either state, and whoever returns true ends the handling.
  if (editable && PreTranslateKey(event)) return;
  if (owner_ && owner_->OnKey(event)) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Read-only, the keys go to QTextEdit, which moves, selects and copies.
  if (ctrl && editable) {
    const auto align = [&](std::uint16_t a) {
      ParaFormat2 pf;
      pf.dwMask = PFM_ALIGNMENT;
      pf.wAlignment = a;
      SetParaFormat(pf);
    };
    const auto script = [&](std::uint32_t effect) {
      CharFormat2 now;
      GetCharFormat(now, false);
      CharFormat2 cf;
      cf.dwMask = CFM_SUBSCRIPT;
      // Pressed again on text that has the effect throughout, it returns to normal. Setting one
      // script replaces the other, as both are under the same mask bit.
      cf.dwEffects = (now.dwMask & CFM_SUBSCRIPT) && (now.dwEffects & effect) ? 0 : effect;
      SetCharFormat(cf, SCF_SELECTION);
    };
    switch (event->key()) {
      case Qt::Key_L: align(PFA_LEFT); return;
      case Qt::Key_E: align(PFA_CENTER); return;
      case Qt::Key_R: align(PFA_RIGHT); return;
      case Qt::Key_Plus: script(CFE_SUBSCRIPT); return;
      case Qt::Key_Asterisk: script(CFE_SUPERSCRIPT); return;
      case Qt::Key_Z: undo(); return;
      case Qt::Key_Y: redo(); return;
      // The end of -1 also marks the selection as reaching past the last character for ExGetSel.
      case Qt::Key_A: ExSetSel(0, -1); return;
      case Qt::Key_X: cut(); return;
      case Qt::Key_C: copy(); return;
      case Qt::Key_V: paste(); return;
      default: break;
    }
  }
  // Typed into a Symbol face: the font's character for the key's code.
  const QString typed = event->text();
  if (!ctrl && typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() <= 0xFF &&
      IsSymbol(textCursor().charFormat()) && editable) {
    // SetTextEx replaces the selection and turns the code into the Symbol character, as the format
    // at the caret is a Symbol one.
    SetTextEx(typed.toStdString());
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void RichEditCtrl::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QTextEdit::wheelEvent(event);
    return;
  }
  // A usual wheel notch is 120. Smaller movements divide to 0 and do not zoom.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) SetZoom(std::clamp(zoom_ + 10 * steps, 10, 500), 100);
  event->accept();
  // Told after the zoom is applied, so GetZoom already returns the new value; also called when no
  // step was made.
  if (owner_) owner_->OnCtrlWheel(static_cast<int>(event->modifiers()));
}

void RichEditCtrl::mousePressEvent(QMouseEvent* event) {
  // Kept from QTextEdit, so a right click does not move the caret or drop the selection.
  if (event->button() == Qt::RightButton) {
    if (owner_) owner_->OnRightButton(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTextEdit::mousePressEvent(event);
}

// Accepted without showing anything, which suppresses QTextEdit's own menu; the owner reacts to
// the right button instead.
void RichEditCtrl::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

QMimeData* RichEditCtrl::createMimeDataFromSelection() const {
  // What is shown is not the model: its selection does not read back.
  // Copied as plain text, without the break chances the layout got.
  if (shown_) {
    // Qt takes ownership of the returned object.
    auto* data = new QMimeData;
    data->setText(textCursor().selection().toPlainText().remove(kBreakChance));
    return data;
  }
  auto* data = new QMimeData;
  // The same RTF is offered under two type names, with plain text for programs that read neither.
  const std::string rtf = StreamOut(true);
  const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
  data->setData(QStringLiteral("text/rtf"), bytes);
  data->setData(QStringLiteral("application/rtf"), bytes);
  data->setText(textCursor().selection().toPlainText());
  return data;
}

bool RichEditCtrl::canInsertFromMimeData(const QMimeData* source) const {
  for (const char* type : kRtfTypes)
    if (source->hasFormat(QLatin1String(type))) return true;
  // Pictures are accepted here because insertFromMimeData turns them into RTF itself.
  return source->hasImage() || source->hasFormat(QStringLiteral("image/png")) ||
         source->hasFormat(QStringLiteral("image/jpeg")) || QTextEdit::canInsertFromMimeData(source);
}

void RichEditCtrl::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly()) return;
  for (const char* type : kRtfTypes) {
    if (!source->hasFormat(QLatin1String(type))) continue;
    const QByteArray bytes = source->data(QLatin1String(type));
    // Data without the RTF header is wrapped in a group of its own, so that SetTextEx reads it as
    // RTF and not as plain text.
    SetTextEx(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())).substr(0, 5) == "{\\rtf"
                  ? std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))
                  : "{\\rtf1 " + std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())) + "}");
    // Only the richest form is inserted: RTF, then a picture, then HTML, then plain text.
    return;
  }
  // Pictures as PNG or JPEG groups.
  QByteArray picture;
  // PNG is preferred; JPEG is read only if no PNG bytes were found.
  for (const char* type : {"image/png", "image/jpeg"})
    if (picture.isEmpty() && source->hasFormat(QLatin1String(type))) picture = source->data(QLatin1String(type));
  // A bare image without encoded bytes is encoded as PNG first, since the RTF group is built from
  // encoded data.
  if (picture.isEmpty() && source->hasImage()) {
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(source->imageData()).save(&buffer, "PNG");
  }
  if (!picture.isEmpty()) {
    // Data not recognised as a picture falls through to HTML and text.
    if (const auto info = rtf::SniffPicture(std::string_view(picture.constData(), static_cast<std::size_t>(picture.size())))) {
      SetTextEx("{\\rtf1 " + rtf::PictureGroup(*info, 0, 0) + "}");
      return;
    }
  }
  if (source->hasHtml()) {
    // Qt's importer reads the HTML; our model makes it ours.
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(QTextDocumentFragment::fromHtml(source->html(), &scratch));
    // The RTF written here starts the usual path, so pasted HTML ends up with the same formats as
    // pasted RTF.
    SetTextEx(rtf::Write(FromDocument(scratch)));
    return;
  }
  if (source->hasText()) SetTextEx(source->text().toStdString());
}

}  // namespace richedit

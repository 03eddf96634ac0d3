// Converting between the RTF model and QTextDocument.
#include "platform/richedit/RichTextConvert.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/richedit/RichTextStore.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfPicture.h"
#include "platform/richedit/RtfReader.h"

namespace richedit {
namespace {

constexpr double kTwipsPerPixel = 15.0;  // at 96 dots per inch
constexpr std::size_t kMaxColumns = 64;   // wider unions of cell borders start a new table
// Long text in a document that is only shown or printed: Qt looks for the
// end of a word at every line it breaks inside it, and lays a block out
// whole. A word longer than kLongWord characters gets a break chance of no
// width after every kLongWord (the line then breaks inside the word where
// it is full, as before, having looked ahead no further); a paragraph goes
// on in a block of its own at a break chance or blank after kLongBlock
// characters, so that a view lays out only the blocks it shows.
constexpr int kLongWord = 1024;
constexpr int kLongBlock = 16384;
// Long text in a table cell of such a document: Qt lays a table out whole
// and draws every block of a cell on each page it touches, so a cell of
// megabytes took time square in its length. A cell's text goes on in a
// table of its own (the same columns, one row: a piece of the row) after
// at most kLongCell bytes, so that a view lays out only the pieces it shows
// and a page draws only its own. A word in a cell gets its break chances
// at least every kCellWordTwips of the cell's width (in characters), so
// that a narrow cell does not look ahead over many of its lines at each.
constexpr std::size_t kLongCell = 4096;
constexpr int kCellWordTwips = 20;
constexpr int kShortestCellWord = 32;
// Qt lays a block out at a cost that grows with the square of its lines,
// so blocks and pieces hold fewer characters where the text is narrow:
// about what 170 lines of ten-point text take, 17 characters per ten twips
// of the width (the whole 16384 at the text width of A4, 9638 twips).
int LongBlockFor(int widthTwips) { return std::clamp(widthTwips / 10 * 17, 1024, kLongBlock); }
std::size_t LongCellFor(int widthTwips) {
  return static_cast<std::size_t>(std::clamp(widthTwips / 10 * 17, 256, static_cast<int>(kLongCell)));
}
const QColor kHiddenColor(128, 128, 128);

double Px(int twips) { return twips / kTwipsPerPixel; }
int Twips(double px) { return static_cast<int>(std::lround(px * kTwipsPerPixel)); }

QColor ToQColor(const rtf::Color& c) { return QColor(c.r, c.g, c.b); }
rtf::Color FromQColor(const QColor& c) {
  return rtf::Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                    static_cast<std::uint8_t>(c.blue())};
}

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// ---- formats -----------------------------------------------------------------

QTextBlockFormat ToBlockFormat(const rtf::ParaFormat& pf, bool breakBefore) {
  QTextBlockFormat b;
  // RTF paragraphs run left to right unless marked otherwise. Said outright,
  // the layout need not scan each paragraph's text for its direction, which
  // it did for every paragraph after the caret on each key typed.
  b.setLayoutDirection(Qt::LeftToRight);
  static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
  b.setAlignment(kAlign[static_cast<int>(pf.align)]);
  b.setLeftMargin(Px(pf.leftIndent));
  b.setRightMargin(Px(pf.rightIndent));
  b.setTextIndent(Px(pf.firstIndent));
  b.setTopMargin(Px(pf.spaceBefore));
  b.setBottomMargin(Px(pf.spaceAfter));
  if (pf.lineSpacing != 0 || pf.lineMultiple) {
    b.setProperty(kLineSpacing, pf.lineSpacing);
    b.setProperty(kLineMultiple, pf.lineMultiple);
    if (pf.lineMultiple && pf.lineSpacing > 0)
      b.setLineHeight(pf.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (pf.lineSpacing > 0)
      b.setLineHeight(Px(pf.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (pf.lineSpacing < 0)
      b.setLineHeight(Px(-pf.lineSpacing), QTextBlockFormat::FixedHeight);
  }
  // \keep keeps the lines on one page (the print loop's business); Qt's
  // "non-breakable lines" would stop the paragraph from wrapping at all.
  if (pf.keep) b.setProperty(kKeep, true);
  if (pf.keepNext) b.setProperty(kKeepNext, true);
  if (pf.pageBreakBefore) b.setProperty(kPageBreakWord, true);
  if (breakBefore) b.setProperty(kBreakBefore, true);
  if (pf.pageBreakBefore || breakBefore) b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  if (pf.heading > 0) b.setHeadingLevel(pf.heading);
  QList<QTextOption::Tab> tabs;
  QList<QVariant> leaders;
  bool anyLeader = false;
  for (const rtf::TabStop& t : pf.tabs) {
    static const QTextOption::TabType kType[] = {QTextOption::LeftTab, QTextOption::CenterTab, QTextOption::RightTab,
                                                 QTextOption::DelimiterTab};
    tabs.append(QTextOption::Tab(Px(t.pos), kType[t.kind], t.kind == rtf::TabStop::Decimal ? QChar('.') : QChar()));
    leaders.append(t.dotLeader);
    anyLeader = anyLeader || t.dotLeader;
  }
  if (!tabs.isEmpty()) b.setTabPositions(tabs);
  if (anyLeader) b.setProperty(kTabLeaders, leaders);
  if (pf.numbering.kind > 0) b.setProperty(kNumberIndent, pf.numbering.indent);
  return b;
}

QTextListFormat ToListFormat(const rtf::Numbering& n) {
  static const QTextListFormat::Style kStyle[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDisc,
                                                  QTextListFormat::ListDecimal,    QTextListFormat::ListLowerAlpha,
                                                  QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman,
                                                  QTextListFormat::ListUpperRoman};
  QTextListFormat f;
  f.setStyle(kStyle[std::clamp(n.kind, 0, 6)]);
  f.setProperty(kListStart, n.start);  // Qt 6.4 numbers from 1: kept, not shown
  if (n.kind > 1) f.setNumberSuffix(QStringLiteral("."));
  return f;
}

rtf::Numbering FromList(const QTextList* list, const QTextBlockFormat& b) {
  rtf::Numbering n;
  if (!list) return n;
  switch (list->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: n.kind = 1; break;
    case QTextListFormat::ListLowerAlpha: n.kind = 3; break;
    case QTextListFormat::ListUpperAlpha: n.kind = 4; break;
    case QTextListFormat::ListLowerRoman: n.kind = 5; break;
    case QTextListFormat::ListUpperRoman: n.kind = 6; break;
    default: n.kind = 2; break;
  }
  n.start = list->format().hasProperty(kListStart) ? list->format().intProperty(kListStart) : 1;
  n.indent = b.hasProperty(kNumberIndent) ? b.intProperty(kNumberIndent) : 360;
  return n;
}

rtf::ParaFormat FromBlockFormat(const QTextBlockFormat& b, const QTextList* list, rtf::Document& model) {
  rtf::ParaFormat pf;
  const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) pf.align = rtf::Align::Center;
  else if (a & Qt::AlignJustify) pf.align = rtf::Align::Justify;
  else if (a & (Qt::AlignRight | Qt::AlignTrailing)) pf.align = rtf::Align::Right;
  pf.leftIndent = Twips(b.leftMargin());
  pf.rightIndent = Twips(b.rightMargin());
  pf.firstIndent = Twips(b.textIndent());
  pf.spaceBefore = Twips(b.topMargin());
  pf.spaceAfter = Twips(b.bottomMargin());
  // Line spacing as read, unless it was changed here since.
  const QTextBlockFormat kept = ToBlockFormat([&] {
    rtf::ParaFormat p;
    p.lineSpacing = b.intProperty(kLineSpacing);
    p.lineMultiple = b.boolProperty(kLineMultiple);
    return p;
  }(), false);
  const bool same = kept.lineHeightType() == b.lineHeightType() && kept.lineHeight() == b.lineHeight();
  if ((b.hasProperty(kLineSpacing) || b.hasProperty(kLineMultiple)) && same) {
    pf.lineSpacing = b.intProperty(kLineSpacing);
    pf.lineMultiple = b.boolProperty(kLineMultiple);
  } else if (b.lineHeightType() == QTextBlockFormat::ProportionalHeight && b.lineHeight() != 100.0) {
    pf.lineSpacing = static_cast<int>(std::lround(b.lineHeight() * 240.0 / 100.0));
    pf.lineMultiple = true;
  } else if (b.lineHeightType() == QTextBlockFormat::MinimumHeight) {
    pf.lineSpacing = Twips(b.lineHeight());
  } else if (b.lineHeightType() == QTextBlockFormat::FixedHeight) {
    pf.lineSpacing = -Twips(b.lineHeight());
  }
  pf.keep = b.boolProperty(kKeep);
  pf.keepNext = b.boolProperty(kKeepNext);
  pf.pageBreakBefore = b.boolProperty(kPageBreakWord);
  pf.heading = std::clamp(b.headingLevel(), 0, 9);
  if (b.hasProperty(kStyleName)) {
    const std::string name = b.stringProperty(kStyleName).toStdString();
    const auto it = std::find(model.styles.begin(), model.styles.end(), name);
    pf.style = static_cast<int>(it - model.styles.begin());
    if (it == model.styles.end()) model.styles.push_back(name);
  }
  const QList<QVariant> leaders = b.property(kTabLeaders).toList();
  const QList<QTextOption::Tab> tabs = b.tabPositions();
  for (qsizetype i = 0; i < tabs.size(); ++i) {
    rtf::TabStop t;
    t.pos = Twips(tabs[i].position);
    switch (tabs[i].type) {
      case QTextOption::CenterTab: t.kind = rtf::TabStop::Center; break;
      case QTextOption::RightTab: t.kind = rtf::TabStop::Right; break;
      case QTextOption::DelimiterTab: t.kind = rtf::TabStop::Decimal; break;
      default: break;
    }
    t.dotLeader = i < leaders.size() && leaders[i].toBool();
    pf.tabs.push_back(t);
  }
  pf.numbering = FromList(list, b);
  return pf;
}

bool IsBreakBefore(const QTextFormat& f) {
  return f.boolProperty(kBreakBefore) ||
         ((f.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore) &&
          !f.boolProperty(kPageBreakWord));
}

// ---- model to document -------------------------------------------------------

class Builder {
 public:
  // `merge`: the model goes into text; its last paragraph joins what
  // follows the cursor and keeps that paragraph's format (`original`).
  // `shown`: the document is only shown or printed, never read back.
  Builder(QTextCursor& cursor, const rtf::Document& model, RichTextStore& store, bool merge,
          const QTextBlockFormat& original = {}, int printWidth = 0, bool shown = false)
      : c(cursor), m(model), store(store), merge(merge), original(original), printWidth(printWidth), shown(shown),
        longBlock(printWidth > 0 ? LongBlockFor(printWidth) : kLongBlock) {}

  void Blocks(const std::vector<rtf::Block>& blocks) {
    Blocks(blocks, [] { return true; });
  }

  // Where a cell's text goes on: its paragraph, run and byte.
  struct CellPos {
    std::size_t paragraph = 0, run = 0, byte = 0;
  };

  // Builds on from where the last call stopped, while `more()` allows one
  // more paragraph or table row (asked before each); true once every block
  // is in. A table is inserted with the rows of this call and grows by the
  // rows of the next ones, so the document is the same however it is cut.
  template <class More>
  bool Blocks(const std::vector<rtf::Block>& blocks, More&& more) {
    for (;;) {
      if (!tableRows.empty()) {
        if (!more()) return false;
        // A table the document dropped meanwhile leaves nothing to build into.
        if (!TableRows(more)) return true;
        if (tableNext < tableRows.size()) return false;
        EndTable();
        continue;
      }
      if (!pieceFrom.empty()) {
        if (!more()) return false;
        Piece();
        continue;
      }
      if (next >= blocks.size()) return true;
      if (const auto* p = std::get_if<rtf::Paragraph>(&blocks[next])) {
        if (!more()) return false;
        last = merge && next + 1 == blocks.size();
        Paragraph(*p);
        ++next;
        continue;
      }
      // A run of rows (asked for row by row above); a page break starts
      // another table, and a row whose text goes on in pieces ends it. The
      // editor, which reads its tables back, lays a run out on the union of
      // its borders (up to kMaxColumns). A shown or printed document lays
      // each row out on its own borders, as word processors do: a row of
      // other borders goes on in a table of its own right below, one
      // table with the rows before it (its header rows, its rows kept
      // together), so that no narrow sliver of a column the others make
      // widens a row past its borders.
      std::vector<const rtf::Row*> rows;
      std::set<std::int32_t> union_;
      const bool goesOn = next > 0 && std::holds_alternative<rtf::Row>(blocks[next - 1]) &&
                          !std::get<rtf::Row>(blocks[next]).breakBefore;
      while (next < blocks.size() && std::holds_alternative<rtf::Row>(blocks[next])) {
        const rtf::Row& r = std::get<rtf::Row>(blocks[next]);
        std::set<std::int32_t> joined = union_;
        for (const std::int32_t x : rtf::LayoutRights(r)) joined.insert(x);
        const bool other = shown ? !rows.empty() && !SameBorders(*rows.front(), r) : joined.size() > kMaxColumns;
        if (!rows.empty() && (r.breakBefore || other)) break;
        union_ = std::move(joined);
        rows.push_back(&r);
        ++next;
        if (shown && InPieces(r)) break;
      }
      StartTable(std::move(rows), union_, goesOn);
    }
  }

 private:
  // The last few of what was made, given again: formats and word lists
  // repeat from row to row, and a format made once is found at once in the
  // document's collection.
  template <class Key, class Value>
  struct Recent {
    std::vector<std::pair<Key, Value>> items;  // the newest last
    template <class Make>
    Value Get(const Key& key, Make&& make) {
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->first == key) return it->second;
      if (items.size() == 16) items.erase(items.begin());
      items.emplace_back(key, make());
      return items.back().second;
    }
  };

  QTextBlockFormat BlockFormat(const rtf::ParaFormat& pf, bool breakBefore) {
    return blockFormats.Get({pf, breakBefore}, [&] {
      QTextBlockFormat f = ToBlockFormat(pf, breakBefore);
      // Printed, the print loop makes the page breaks; Qt, which lays the
      // text out as one tall page, would move the text below them down by
      // that page's height.
      if (printWidth > 0) f.clearProperty(QTextFormat::PageBreakPolicy);
      return f;
    });
  }
  QTextCharFormat CharFormat(const rtf::CharFormat& f) {
    return charFormats.Get(f, [&] { return ToCharFormat(f, m); });
  }
  // The store keeps one copy of each list: they are only read.
  int Words(const std::vector<rtf::Word>& words) {
    return wordIds.Get(words, [&] { return store.AddWords(words); });
  }

  void Paragraph(const rtf::Paragraph& p) {
    QTextBlockFormat bf = last ? original : BlockFormat(p.format, p.breakBefore);
    if (!last) SetMark(bf, p);
    // Qt drops the space before a block that follows a table straight away;
    // printed, an empty block between them (Qt tucks it into the table's
    // edge) keeps the heading's space.
    if (printWidth > 0 && afterTable && useCurrent && !last && p.format.spaceBefore > 0) useCurrent = false;
    afterTable = false;
    if (useCurrent) {
      if (!last) c.setBlockFormat(bf);
    } else {
      c.insertBlock(bf, CharFormat(p.mark));
    }
    useCurrent = false;
    if (!last) {
      if (p.runs.empty()) c.setBlockCharFormat(CharFormat(p.mark));
      Numbering(p.format.numbering);
    }
    objectRoom = printWidth > 0 ? Room(p.format, printWidth) : 0;
    Runs(p, c);
  }

  // The width a paragraph's lines have at least (twips): a box's less its indents.
  static int Room(const rtf::ParaFormat& pf, int width) {
    return std::max(width - std::max(pf.leftIndent, 0) - std::max(pf.rightIndent, 0) - std::max(pf.firstIndent, 0), 1);
  }

  // The paragraph mark's own format, where it is not that of the last run.
  void SetMark(QTextBlockFormat& bf, const rtf::Paragraph& p) {
    if (!p.runs.empty() && !(p.mark == p.runs.back().format)) bf.setProperty(kMarkId, store.AddMark(CharFormat(p.mark)));
  }

  void Numbering(const rtf::Numbering& n) {
    if (n.kind == 0) {
      list = nullptr;
      return;
    }
    if (list && n == listNumbering) {
      list->add(c.block());
      return;
    }
    list = c.createList(ToListFormat(n));
    listNumbering = n;
  }

  void Runs(const rtf::Paragraph& p, QTextCursor& at) {
    std::size_t all = std::numeric_limits<std::size_t>::max();
    Runs(p, at, CellPos{}, all);
  }

  // The paragraph's runs from `from` (its run and byte) on, as many bytes
  // of text as `budget` allows (an object counts one); takes them off the
  // budget and gives where it stopped: after the last run when all are in.
  CellPos Runs(const rtf::Paragraph& p, QTextCursor& at, CellPos from, std::size_t& budget) {
    wordLength = blockLength = 0;
    for (std::size_t k = from.run; k < p.runs.size(); ++k) {
      const rtf::Run& r = p.runs[k];
      QTextCharFormat f = CharFormat(r.format);
      if (IsObject(r)) {
        if (budget == 0) return CellPos{from.paragraph, k, 0};
        f.setObjectType(kObjectType);
        const rtf::Object& object = m.objects[static_cast<std::size_t>(r.object)];
        // Printed, a picture wider than its line is set to the line's width.
        if (objectRoom > 0 && object.ShownWidth() > objectRoom)
          f.setProperty(kObjectScale, static_cast<double>(objectRoom) / object.ShownWidth());
        f.setProperty(kObjectId, store.AddObject(object));
        at.insertText(QString(QChar::ObjectReplacementCharacter), f);
        --budget;
        continue;
      }
      if (r.field != rtf::Field::None) f.setProperty(kField, static_cast<int>(r.field));
      const std::size_t begin = k == from.run ? from.byte : 0;
      std::size_t end = r.text.size();
      if (end - begin > budget) {
        end = PieceEnd(r.text, begin, begin + budget);
        if (end == begin) return CellPos{from.paragraph, k, begin};
      }
      const std::string_view text = std::string_view(r.text).substr(begin, end - begin);
      const bool symbol = m.IsSymbolFont(r.format.font);
      InsertText(at, symbol ? SymbolText(text) : Utf8(text), f);
      budget -= std::min(budget, end - begin);
      if (end < r.text.size()) return CellPos{from.paragraph, k, end};
    }
    return CellPos{from.paragraph, p.runs.size(), 0};
  }

  bool IsObject(const rtf::Run& r) const { return r.object >= 0 && r.object < static_cast<int>(m.objects.size()); }

  // Where a piece of a UTF-8 text ends at or before `at`, not before
  // `begin`: after a blank shortly before, else where a character starts
  // that is no combining mark (a run of marks longer than a few is cut all
  // the same).
  static std::size_t PieceEnd(std::string_view text, std::size_t begin, std::size_t at) {
    constexpr std::size_t kLookBack = 256;
    for (std::size_t i = at; i > begin && at - i < kLookBack; --i)
      if (text[i - 1] == ' ' || text[i - 1] == '\t') return i;
    const auto starts = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80; };
    std::size_t end = at;
    while (end > begin && !starts(end)) --end;
    std::size_t back = end;
    for (int marks = 0; marks < 8 && back > begin; ++marks) {
      char32_t cp = 0;
      rtf::DecodeUtf8(text.substr(back), &cp);
      if (!IsMark(cp)) return back;
      do --back;
      while (back > begin && !starts(back));
    }
    return end;
  }

  static bool IsMark(char32_t cp) {
    const QChar::Category kind = QChar::category(cp);
    return kind == QChar::Mark_NonSpacing || kind == QChar::Mark_SpacingCombining || kind == QChar::Mark_Enclosing;
  }

  // A character of no width that only says where a line may or may not
  // break: a word joiner, a break chance. The report's face has no glyph
  // for it, and Qt would take one from another face, which a printed
  // report would then carry.
  static bool IsInvisibleBreakControl(QChar ch) {
    return ch == QChar(0x2060) || ch == QChar(0x200B) || ch == QChar(0xFEFF);
  }

  static QTextCharFormat OwnFaceOnly(QTextCharFormat f) {
    f.setFontStyleStrategy(QFont::NoFontMerging);
    return f;
  }

  void InsertText(QTextCursor& at, const QString& text, const QTextCharFormat& f) {
    if (!shown) {
      at.insertText(text, f);
      return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text[i];
      if (IsInvisibleBreakControl(ch)) {
        at.insertText(text.mid(from, i - from), f);
        at.insertText(QString(ch), OwnFaceOnly(f));
        from = i + 1;
        continue;
      }
      const bool blank = ch.isSpace();
      // Never inside a character of two units or before a combining mark.
      const bool between = !ch.isLowSurrogate() && !IsMark(ch.unicode());
      if (!blank && wordLength >= longWord && between) {
        at.insertText(text.mid(from, i - from), f);
        from = i;
        if (blockLength >= longBlock) {
          ContinueBlock(at);
        } else {
          at.insertText(QString(kBreakChance), OwnFaceOnly(f));
        }
        wordLength = 0;
      }
      ++blockLength;
      wordLength = blank ? 0 : wordLength + 1;
      if (blank && blockLength >= longBlock) {
        at.insertText(text.mid(from, i + 1 - from), f);
        from = i + 1;
        ContinueBlock(at);
      }
    }
    at.insertText(text.mid(from), f);
  }

  // The paragraph goes on in a block of its own: no space, indent, number
  // or page break between the two.
  void ContinueBlock(QTextCursor& at) {
    QTextBlockFormat before = at.blockFormat(), after = before;
    before.setBottomMargin(0);
    at.setBlockFormat(before);
    ContinuedFormat(after);
    at.insertBlock(after, at.charFormat());
    blockLength = wordLength = 0;
  }

  // The format of a block that goes on with the paragraph of the one before.
  static void ContinuedFormat(QTextBlockFormat& f) {
    f.setTopMargin(0);
    f.setTextIndent(0);
    f.setObjectIndex(-1);
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    for (const int id : {kPageBreakWord, kBreakBefore, kNumberIndent}) f.clearProperty(id);
  }

  static bool SameBorders(const rtf::Row& a, const rtf::Row& b) {
    return rtf::LayoutRights(a) == rtf::LayoutRights(b) && WordValue(a.words, "trleft", 0) == WordValue(b.words, "trleft", 0);
  }

  // `goesOn`: the rows go on with the table of the rows just before (a
  // shown document's row of other borders).
  void StartTable(std::vector<const rtf::Row*> rows, const std::set<std::int32_t>& borderSet, bool goesOn) {
    list = nullptr;
    tableRows = std::move(rows);
    tableNext = 0;
    borders.assign(borderSet.begin(), borderSet.end());
    QTextTableFormat tf;
    if (printWidth > 0) {
      PrintTableFormat(*tableRows.front(), borders, tf);
    } else {
      QList<QTextLength> widths;
      std::int32_t left = 0;
      for (const std::int32_t x : borders) {
        widths.append(QTextLength(QTextLength::FixedLength, Px(x - left)));
        left = x;
      }
      tf.setColumnWidthConstraints(widths);
      tf.setCellSpacing(0);
      tf.setCellPadding(2);
      // Shown with thin grey lines; what the row words say is kept, not drawn.
      tf.setBorder(0.5);
      tf.setBorderBrush(QColor(160, 160, 160));
      tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    }
    tf.setAlignment(Qt::AlignLeft);
    if (tableRows.front()->breakBefore) {
      if (printWidth == 0) tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      tf.setProperty(kBreakBefore, true);
    }
    if (shown) {
      if (!goesOn) ++tableRun;
      tf.setProperty(kTableRun, tableRun);
    }
    tableFormat = tf;
    fillerBefore = !merge && useCurrent && c.block().length() == 1;
    fillerBetween = shown && goesOn;
    // Printed, a part of other borders right below a row that draws a line
    // along its foot, where this one draws one along its head, is to draw
    // one line there, not two side by side.
    if (printWidth > 0 && fillerBetween && rowAbove) {
      int above = 0, below = 0;
      for (const rtf::Cell& cell : rowAbove->cells) above = std::max(above, BorderWidth(cell, 'b'));
      for (const rtf::Cell& cell : tableRows.front()->cells) below = std::max(below, BorderWidth(cell, 't'));
      if (std::min(above, below) > 0) tableFormat.setProperty(kJoinLine, std::min(above, below));
    }
  }

  // The table's next rows: the first one, and more while `more()` allows,
  // asked before each row; they go in in batches, so that a time budget is
  // looked at while the work is done. False when the document dropped the
  // table.
  template <class More>
  bool TableRows(More&& more) {
    constexpr std::size_t kBatch = 16;
    bool allowed = true;  // the caller allowed the first row
    while (allowed && tableNext < tableRows.size()) {
      std::size_t end = tableNext + 1;
      while (end < tableRows.size() && end - tableNext < kBatch && (allowed = more())) ++end;
      if (tableNext == 0) {
        table = c.insertTable(static_cast<int>(end), static_cast<int>(borders.size()), tableFormat);
        const QTextBlock before = table->firstCursorPosition().block().previous();
        if (fillerBetween) MarkBetween(before);
        else if (fillerBefore) MarkFiller(before);
      } else if (!table) {
        return false;
      } else {
        table->appendRows(static_cast<int>(end - tableNext));
      }
      for (; tableNext < end; ++tableNext) Row(*tableRows[tableNext], static_cast<int>(tableNext));
      if (allowed && tableNext < tableRows.size()) allowed = more();
    }
    return true;
  }

  // Row `r` of the table: the model's row, or (`piece`) a piece of it that
  // goes on where the one before stopped. In a shown document a cell takes
  // at most LongCellFor(its width) bytes of its text, and the row goes on
  // in a piece of its own (Piece) while any cell has more.
  void Row(const rtf::Row& row, int r, bool piece = false) {
    const std::vector<std::int32_t> rights = rtf::LayoutRights(row);
    if (!piece) pieceFrom.assign(row.cells.size(), CellPos{});
    pieceNumber = piece ? pieceNumber + 1 : 0;
    std::vector<QTextTableCell> cells;
    bool more = false;
    int column = 0;
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      const int end = static_cast<int>(std::lower_bound(borders.begin(), borders.end(), rights[k]) - borders.begin());
      if (end > column) table->mergeCells(r, column, 1, end - column + 1);
      QTextTableCell cell = table->cellAt(r, column);
      const rtf::Cell& src = row.cells[k];
      const CellPos from = pieceFrom[k];
      const int width = rights[k] - (k > 0 ? rights[k - 1] : 0);
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      cf.setProperty(kCellRight, src.right);
      if (!src.words.empty()) cf.setProperty(kCellWordsId, Words(src.words));
      if (k == 0 && !row.words.empty()) cf.setProperty(kRowWordsId, Words(row.words));
      for (const rtf::Word& w : src.words)
        if (w.name == "clcbpat" && w.color) cf.setBackground(ToQColor(*w.color));
      if (printWidth > 0) PrintCellFormat(row, src, width, cf);
      cellRoom = width - Twips(cf.leftPadding() + cf.rightPadding());
      if (piece) {
        cf.setTopBorder(0);  // the cell goes on from the piece above
        cf.setProperty(kRowPiece, pieceNumber);
      }
      // The first block's own character format is the cell's format: an
      // empty first paragraph's mark goes into it.
      if (from.paragraph < src.paragraphs.size() && src.paragraphs[from.paragraph].runs.empty())
        cf.merge(CharFormat(src.paragraphs[from.paragraph].mark));
      cell.setFormat(cf);
      longWord = shown ? std::clamp(width / kCellWordTwips, kShortestCellWord, kLongWord) : kLongWord;
      pieceFrom[k] = Cell(src, cell.firstCursorPosition(), from, width);
      more = more || pieceFrom[k].paragraph < src.paragraphs.size();
      cells.push_back(cell);
      column = end + 1;
    }
    longWord = kLongWord;
    rowAbove = &row;
    if (!more) {
      pieceFrom.clear();
      pieceRow = nullptr;
      return;
    }
    // The row goes on below: no line between its pieces.
    pieceRow = &row;
    for (QTextTableCell& cell : cells) {
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      cf.setBottomBorder(0);
      cf.setProperty(kRowPiece, pieceNumber);
      cell.setFormat(cf);
    }
  }

  // A cell's paragraphs from `from` on (a piece of the cell starts inside
  // a paragraph where the piece above stopped): all of them, or in a shown
  // document those of about LongCellFor(its width) bytes. Gives where it
  // stopped.
  CellPos Cell(const rtf::Cell& src, QTextCursor at, CellPos from, int widthTwips) {
    std::size_t budget = shown ? LongCellFor(widthTwips) : std::numeric_limits<std::size_t>::max();
    for (std::size_t j = from.paragraph; j < src.paragraphs.size(); ++j) {
      const rtf::Paragraph& p = src.paragraphs[j];
      QTextBlockFormat bf = BlockFormat(p.format, false);
      SetMark(bf, p);
      const bool goesOn = j == from.paragraph && (from.run > 0 || from.byte > 0);
      if (goesOn) ContinuedFormat(bf);
      if (j == from.paragraph) {
        at.setBlockFormat(bf);
      } else {
        at.insertBlock(bf, CharFormat(p.mark));
        if (p.runs.empty()) at.setBlockCharFormat(CharFormat(p.mark));
      }
      objectRoom = printWidth > 0 ? Room(p.format, cellRoom) : 0;
      const CellPos stop = Runs(p, at, j == from.paragraph ? from : CellPos{j, 0, 0}, budget);
      if (stop.run < p.runs.size()) {
        // The paragraph goes on in the next piece: no space below it here.
        QTextBlockFormat before = at.blockFormat();
        before.setBottomMargin(0);
        at.setBlockFormat(before);
        return stop;
      }
    }
    return CellPos{src.paragraphs.size(), 0, 0};
  }

  // Whether a row of a shown document goes on in pieces: a cell of more
  // bytes of text than LongCellFor(its width) (an object counts one), as
  // Cell counts.
  bool InPieces(const rtf::Row& row) const {
    const std::vector<std::int32_t> rights = rtf::LayoutRights(row);
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      std::size_t bytes = 0;
      for (const rtf::Paragraph& p : row.cells[k].paragraphs)
        for (const rtf::Run& r : p.runs) bytes += IsObject(r) ? 1 : r.text.size();
      if (bytes > LongCellFor(rights[k] - (k > 0 ? rights[k - 1] : 0))) return true;
    }
    return false;
  }

  // The next piece of a row whose cells go on: a table of its own below
  // the one before, the same columns and cell formats, with the cells'
  // text from where the piece above stopped. Nothing but a block of no
  // height lies between the two.
  void Piece() {
    QTextTableFormat tf = tableFormat;
    tf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    tf.clearProperty(kBreakBefore);
    table = c.insertTable(1, static_cast<int>(borders.size()), tf);
    MarkBetween(table->firstCursorPosition().block().previous());
    Row(*pieceRow, 0, true);
    EndTable();
  }

  void EndTable() {
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    if (!merge && c.block().length() == 1) MarkFiller(c.block());
    useCurrent = true;
    afterTable = true;
    table = nullptr;
    tableRows.clear();
  }

  // Printing: the row's left edge (\trleft) as the table's margin, the
  // columns as wide as their \cellx say, the whole within the text width.
  void PrintTableFormat(const rtf::Row& first, const std::vector<std::int32_t>& borders, QTextTableFormat& tf) const {
    const double fit = borders.empty() || borders.back() <= printWidth ? 1.0 : double(printWidth) / borders.back();
    const std::int32_t left = std::clamp(WordValue(first.words, "trleft", 0), 0, borders.empty() ? 0 : borders.front() - 1);
    QList<QTextLength> widths;
    std::int32_t x0 = left;
    for (const std::int32_t x : borders) {
      widths.append(QTextLength(QTextLength::FixedLength, Px(x - x0) * fit));
      x0 = x;
    }
    tf.setColumnWidthConstraints(widths);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setPadding(0);
    tf.setMargin(0);
    tf.setLeftMargin(Px(left) * fit);
    tf.setBorder(0);
    tf.setBorderCollapse(true);
    if (fit < 1) tf.setProperty(kFitted, fit);
  }

  // Printing: the cell gap as padding left and right, the cell's borders
  // (\clbrdrt … with \brdrw, none unless the cell names them).
  static void PrintCellFormat(const rtf::Row& row, const rtf::Cell& cell, std::int32_t cellWidth, QTextTableCellFormat& cf) {
    const int gap = std::max(WordValue(row.words, "trgaph", 0), 0);
    const auto padding = [&](const char* word) {
      const bool twips = WordValue(row.words, std::string(word).replace(0, 6, "trpaddf").c_str(), 0) == 3;
      return Px(twips ? std::max(WordValue(row.words, word, gap), 0) : gap);
    };
    // A gap wider than the cell leaves would widen the column: at most a
    // quarter of the cell each side.
    const double most = std::min(Px(cellWidth) / 4, 20.0);
    cf.setLeftPadding(std::min(padding("trpaddl"), most));
    cf.setRightPadding(std::min(padding("trpaddr"), most));
    cf.setTopPadding(0);
    cf.setBottomPadding(0);
    cf.setTopBorder(Px(BorderWidth(cell, 't')));
    cf.setBottomBorder(Px(BorderWidth(cell, 'b')));
    cf.setLeftBorder(Px(BorderWidth(cell, 'l')));
    cf.setRightBorder(Px(BorderWidth(cell, 'r')));
    cf.setBorderBrush(QColor(Qt::black));
    cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  }

  // The width of a cell's border on a side ('t', 'b', 'l', 'r') in twips, 0
  // when it has none (\clbrdrt … with \brdrw, \brdrnone).
  static int BorderWidth(const rtf::Cell& cell, char side) {
    bool on = false;
    int width = 0;
    for (const rtf::Word& w : cell.words) {
      if (w.name.size() == 7 && w.name.compare(0, 6, "clbrdr") == 0) {
        on = w.name[6] == side;
        if (on) width = 10;  // a line of half a point unless \brdrw says otherwise
      } else if (on && w.name == "brdrw" && w.hasParam) {
        width = std::clamp(w.param, 1, 255);
      } else if (on && w.name == "brdrnone") {
        width = 0;
      } else if (w.name == "cellx" || w.name.compare(0, 2, "cl") == 0) {
        on = false;
      }
    }
    return width;
  }

  static int WordValue(const std::vector<rtf::Word>& words, const char* name, int fallback) {
    for (const rtf::Word& w : words)
      if (w.name == name) return w.hasParam ? w.param : fallback;
    return fallback;
  }

  static void MarkFiller(const QTextBlock& block, bool noHeight = false) {
    QTextCursor at(block);
    QTextBlockFormat f;
    f.setProperty(kFiller, true);
    if (noHeight) f.setLineHeight(0, QTextBlockFormat::FixedHeight);
    at.setBlockFormat(f);
  }

  // The block between two tables that make one: nothing of height.
  static void MarkBetween(const QTextBlock& block) { MarkFiller(block, true); }

  QTextCursor& c;
  const rtf::Document& m;
  RichTextStore& store;
  bool merge;
  QTextBlockFormat original;
  int printWidth = 0;     // twips; 0: the editor's view
  bool shown = false;
  int wordLength = 0;   // shown: characters since the last break chance
  int blockLength = 0;  // shown: characters in the current block
  int longWord = kLongWord;  // shown: characters of a word between break chances
  int longBlock;             // shown: characters of a paragraph's block
  int cellRoom = 0;          // printed: the width of the cell being built less its gap (twips)
  int objectRoom = 0;        // printed: the width of the paragraph's lines (twips), 0 in the editor
  // Shown: the row whose cells go on in the next piece, and where each does.
  const rtf::Row* pieceRow = nullptr;
  std::vector<CellPos> pieceFrom;
  int pieceNumber = 0;  // of the row being built: 0 its first piece
  bool last = false;      // the paragraph being built is that last one
  bool useCurrent = true; // the cursor's block takes the next paragraph
  bool afterTable = false;  // the paragraph being built follows a table
  QTextList* list = nullptr;
  rtf::Numbering listNumbering;
  std::size_t next = 0;  // the next block to build
  // The table being built: its rows, the next of them, its column borders
  // and format; null until its first rows are in, and when the document
  // dropped it.
  QPointer<QTextTable> table;
  std::vector<const rtf::Row*> tableRows;
  std::size_t tableNext = 0;
  std::vector<std::int32_t> borders;
  QTextTableFormat tableFormat;
  bool fillerBefore = false;
  bool fillerBetween = false;  // the block before it lies between two tables that make one
  const rtf::Row* rowAbove = nullptr;  // the row built last
  int tableRun = 0;  // shown: the table the rows make, counted
  Recent<std::pair<rtf::ParaFormat, bool>, QTextBlockFormat> blockFormats;
  Recent<rtf::CharFormat, QTextCharFormat> charFormats;
  Recent<std::vector<rtf::Word>, int> wordIds;
};

// ---- document to model -------------------------------------------------------

class Reader {
 public:
  Reader(const QTextDocument& doc, int start, int end) : doc(doc), start(start), end(end) {
    store = RichTextStore::Find(doc);
    const QFont font = doc.defaultFont();
    const std::string family = font.family().toStdString();
    model.defaultFont =
        model.FontIndex(family, (store && store->defaultSymbol) || rtf::EqualNoCase(family, "Symbol"));
    defaultHalfPoints = font.pointSizeF() > 0 ? static_cast<int>(std::lround(font.pointSizeF() * 2)) : 24;
  }

  rtf::Document Run() {
    Frame(doc.rootFrame(), model.body);
    return std::move(model);
  }

 private:
  bool Whole() const { return start == 0 && end == std::numeric_limits<int>::max(); }
  bool InRange(int from, int to) const { return from < end && to > start; }

  // A fragment's format in the model; formats are few, fragments many.
  const rtf::CharFormat& CharFormatOf(const QTextFragment& f) {
    const auto [it, added] = charFormats.try_emplace(f.charFormatIndex());
    if (added) it->second = FromCharFormat(f.charFormat(), model, defaultHalfPoints);
    return it->second;
  }

  void Frame(const QTextFrame* frame, std::vector<rtf::Block>& out) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        if (!Whole() && !InRange(child->firstPosition(), child->lastPosition() + 1)) continue;
        if (const auto* table = qobject_cast<const QTextTable*>(child)) Table(*table, out);
        else Frame(child, out);
        continue;
      }
      const QTextBlock b = it.currentBlock();
      if (!Whole() && !InRange(b.position(), b.position() + b.length())) continue;
      if (b.blockFormat().boolProperty(kFiller) && b.length() == 1) continue;
      out.emplace_back(Paragraph(b));
    }
  }

  // A block, or of it what lies in the range (`whole`: all of it).
  rtf::Paragraph Paragraph(const QTextBlock& b, bool whole = false) {
    const int from0 = whole ? 0 : start, to0 = whole ? std::numeric_limits<int>::max() : end;
    rtf::Paragraph p;
    const QTextBlockFormat bf = b.blockFormat();
    if (const QTextList* list = b.textList()) {
      p.format = FromBlockFormat(bf, list, model);
    } else {
      const auto [it, added] = paraFormats.try_emplace(b.blockFormatIndex());
      if (added) it->second = FromBlockFormat(bf, nullptr, model);
      p.format = it->second;
    }
    p.breakBefore = IsBreakBefore(bf);
    const bool clip = !whole && !Whole();
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!clip) {
        Fragment(f, f.text(), p);
        continue;
      }
      const int from = std::max(f.position(), from0), to = std::min(f.position() + f.length(), to0);
      if (from < to) Fragment(f, f.text().mid(from - f.position(), to - from), p);
    }
    if (const QTextCharFormat* mark = store ? store->MarkAt(bf.intProperty(kMarkId)) : nullptr;
        mark && bf.hasProperty(kMarkId)) {
      p.mark = FromCharFormat(*mark, model, defaultHalfPoints);
    } else if (!p.runs.empty()) {
      p.mark = p.runs.back().format;
    } else {
      p.mark = FromCharFormat(b.charFormat(), model, defaultHalfPoints);
    }
    return p;
  }

  void Fragment(const QTextFragment& frag, const QString& text, rtf::Paragraph& p) {
    const QTextCharFormat cf = frag.charFormat();
    if (cf.objectType() == kObjectType) {
      const rtf::Object* o = store ? store->ObjectAt(cf.intProperty(kObjectId)) : nullptr;
      for (qsizetype i = 0; i < text.size(); ++i) {
        if (!o) continue;
        model.objects.push_back(*o);
        p.runs.push_back(rtf::Run{FromCharFormat(cf, model, defaultHalfPoints), {},
                                  static_cast<int>(model.objects.size() - 1), rtf::Field::None});
      }
      return;
    }
    if (cf.isImageFormat()) {
      for (qsizetype i = 0; i < text.size(); ++i) Image(cf.toImageFormat(), p);
      return;
    }
    rtf::Run r;
    r.format = CharFormatOf(frag);
    r.field = static_cast<rtf::Field>(cf.intProperty(kField));
    QString shown = text;
    shown.replace(QChar::ObjectReplacementCharacter, QString());  // objects of other kinds
    r.text = model.IsSymbolFont(r.format.font) ? SymbolCodes(shown) : shown.toStdString();
    if (r.text.empty()) return;
    if (!p.runs.empty() && p.runs.back().object < 0 && p.runs.back().format == r.format &&
        p.runs.back().field == r.field && r.field == rtf::Field::None) {
      p.runs.back().text += r.text;
      return;
    }
    p.runs.push_back(std::move(r));
  }

  // A picture Qt's own importers put in (pasted HTML): embedded as PNG.
  void Image(const QTextImageFormat& f, rtf::Paragraph& p) {
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage img = res.value<QImage>();
    if (img.isNull()) img = res.value<QPixmap>().toImage();
    if (img.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const auto info = rtf::SniffPicture(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (!info) return;
    const auto twips = [](double px, int fallback) { return px > 0 ? Twips(px) : fallback * 15; };
    const rtf::Document wrapped = rtf::Read(
        "{\\rtf1 " + rtf::PictureGroup(*info, twips(f.width(), img.width()), twips(f.height(), img.height())) + "}");
    if (wrapped.objects.empty()) return;
    model.objects.push_back(wrapped.objects.front());
    p.runs.push_back(rtf::Run{FromCharFormat(f, model, defaultHalfPoints), {},
                              static_cast<int>(model.objects.size() - 1), rtf::Field::None});
  }

  void Table(const QTextTable& t, std::vector<rtf::Block>& out) {
    const QTextTableFormat tf = t.format();
    // Right borders of the grid's columns (tables made elsewhere: an inch each).
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    std::vector<std::int32_t> rights;
    for (int col = 0; col < t.columns(); ++col) {
      const bool fixed = col < widths.size() && widths[col].type() == QTextLength::FixedLength;
      rights.push_back((rights.empty() ? 0 : rights.back()) + (fixed ? Twips(widths[col].rawValue()) : 1440));
    }
    for (int r = 0; r < t.rows(); ++r) {
      // Whole rows, when any of their cells lies in the range.
      bool touched = Whole();
      for (int col = 0; col < t.columns() && !touched; ++col) {
        const QTextTableCell cell = t.cellAt(r, col);
        touched = InRange(cell.firstPosition(), cell.lastPosition() + 1);
      }
      if (!touched) continue;
      rtf::Row row;
      row.breakBefore = r == 0 && IsBreakBefore(tf);
      bool anyKnown = false;
      for (int col = 0; col < t.columns(); ++col) anyKnown = anyKnown || t.cellAt(r, col).format().hasProperty(kCellRight);
      for (int col = 0; col < t.columns(); ++col) {
        const QTextTableCell cell = t.cellAt(r, col);
        if (cell.row() != r || cell.column() != col) continue;  // covered by a merged cell
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        if (anyKnown && !cf.hasProperty(kCellRight)) continue;  // a cell only the grid has
        rtf::Cell c;
        const int lastColumn = std::min(col + cell.columnSpan(), t.columns()) - 1;
        c.right = cf.hasProperty(kCellRight) ? cf.intProperty(kCellRight) : rights[static_cast<std::size_t>(lastColumn)];
        if (const auto* w = store ? store->WordsAt(cf.intProperty(kCellWordsId)) : nullptr;
            w && cf.hasProperty(kCellWordsId))
          c.words = *w;
        if (const auto* w = store ? store->WordsAt(cf.intProperty(kRowWordsId)) : nullptr;
            w && cf.hasProperty(kRowWordsId))
          row.words = *w;
        const QTextBlock last = cell.lastCursorPosition().block();
        for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
          c.paragraphs.push_back(Paragraph(b, true));
          if (b == last) break;
        }
        if (c.paragraphs.empty()) c.paragraphs.emplace_back();
        for (rtf::Paragraph& p : c.paragraphs) p.breakBefore = false;
        col = lastColumn;
        row.cells.push_back(std::move(c));
      }
      if (!row.cells.empty()) out.emplace_back(std::move(row));
    }
  }

  const QTextDocument& doc;
  const RichTextStore* store = nullptr;
  int start, end;
  rtf::Document model;
  int defaultHalfPoints = 24;
  std::unordered_map<int, rtf::CharFormat> charFormats;  // by the document's format index
  std::unordered_map<int, rtf::ParaFormat> paraFormats;  // of blocks in no list
};

}  // namespace

QString SymbolText(std::string_view codes) {
  QString out;
  out.reserve(static_cast<qsizetype>(codes.size()));
  for (std::size_t i = 0; i < codes.size();) {
    char32_t cp = 0;
    std::size_t n = rtf::DecodeUtf8(codes.substr(i), &cp);
    if (n == 0) {
      cp = static_cast<unsigned char>(codes[i]);
      n = 1;
    }
    i += n;
    if (cp <= 0xFF) cp = rtf::SymbolToUnicode(static_cast<unsigned char>(cp));
    out += QString::fromUcs4(&cp, 1);
  }
  return out;
}

std::string SymbolCodes(const QString& shown) {
  std::string out;
  for (const char32_t cp : shown.toUcs4()) {
    const int code = rtf::UnicodeToSymbol(cp);
    rtf::AppendUtf8(out, code >= 0 ? static_cast<char32_t>(code) : cp);
  }
  return out;
}

QTextCharFormat ToCharFormat(const rtf::CharFormat& f, const rtf::Document& m) {
  QTextCharFormat q;
  const int font = f.font >= 0 ? f.font : m.defaultFont;
  if (font >= 0 && font < static_cast<int>(m.fonts.size())) {
    const rtf::Font& rf = m.fonts[static_cast<std::size_t>(font)];
    q.setFontFamilies(QStringList{QString::fromStdString(rf.name)});
    if (rf.symbol && !rtf::EqualNoCase(rf.name, "Symbol")) q.setProperty(kSymbol, true);
  }
  q.setFontPointSize(f.halfPoints / 2.0);
  if (f.fg) q.setForeground(ToQColor(*f.fg));
  if (f.bg) q.setBackground(ToQColor(*f.bg));
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontStrikeOut(f.strike);
  switch (f.underline) {
    case rtf::Underline::None: q.setUnderlineStyle(QTextCharFormat::NoUnderline); break;
    case rtf::Underline::Dotted: q.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case rtf::Underline::Dash: q.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case rtf::Underline::Wave: q.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    case rtf::Underline::Single: q.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    default:  // double, thick, words: drawn single, kept as they were
      q.setUnderlineStyle(QTextCharFormat::SingleUnderline);
      q.setProperty(kUnderlineKind, static_cast<int>(f.underline));
      break;
  }
  static const QTextCharFormat::VerticalAlignment kAlign[] = {
      QTextCharFormat::AlignNormal, QTextCharFormat::AlignSuperScript, QTextCharFormat::AlignSubScript};
  q.setVerticalAlignment(kAlign[static_cast<int>(f.valign)]);
  if (f.raise != 0) q.setProperty(kRaise, f.raise);
  q.setFontCapitalization(f.caps ? QFont::AllUppercase : f.smallCaps ? QFont::SmallCaps : QFont::MixedCase);
  if (f.hidden) {
    // Qt cannot hide characters: hidden text shows, grey and dotted.
    q.setProperty(kHidden, true);
    if (f.fg) q.setProperty(kOrigForeground, ToQColor(*f.fg));
    q.setProperty(kOrigUnderline, static_cast<int>(f.underline));
    q.setForeground(kHiddenColor);
    q.setUnderlineStyle(QTextCharFormat::DotLine);
  }
  return q;
}

rtf::CharFormat FromCharFormat(const QTextCharFormat& q, rtf::Document& m, int defaultHalfPoints) {
  rtf::CharFormat f;
  const QStringList families = q.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.front().isEmpty()) {
    const std::string name = families.front().toStdString();
    f.font = m.FontIndex(name, q.boolProperty(kSymbol) || rtf::EqualNoCase(name, "Symbol"));
    if (f.font == m.defaultFont) f.font = -1;
  }
  f.halfPoints = q.hasProperty(QTextFormat::FontPointSize) ? static_cast<int>(std::lround(q.fontPointSize() * 2))
                                                            : defaultHalfPoints;
  f.hidden = q.boolProperty(kHidden);
  if (f.hidden) {
    if (q.hasProperty(kOrigForeground)) f.fg = FromQColor(q.colorProperty(kOrigForeground));
  } else if (q.foreground().style() != Qt::NoBrush) {
    f.fg = FromQColor(q.foreground().color());
  }
  if (q.background().style() != Qt::NoBrush) f.bg = FromQColor(q.background().color());
  f.bold = q.fontWeight() >= QFont::DemiBold;
  f.italic = q.fontItalic();
  f.strike = q.fontStrikeOut();
  if (f.hidden) {
    f.underline = static_cast<rtf::Underline>(std::clamp(q.intProperty(kOrigUnderline), 0, 7));
  } else if (q.hasProperty(kUnderlineKind) && q.underlineStyle() == QTextCharFormat::SingleUnderline) {
    f.underline = static_cast<rtf::Underline>(std::clamp(q.intProperty(kUnderlineKind), 0, 7));
  } else {
    switch (q.underlineStyle()) {
      case QTextCharFormat::NoUnderline: break;
      case QTextCharFormat::DotLine: f.underline = rtf::Underline::Dotted; break;
      case QTextCharFormat::DashUnderline:
      case QTextCharFormat::DashDotLine:
      case QTextCharFormat::DashDotDotLine: f.underline = rtf::Underline::Dash; break;
      case QTextCharFormat::WaveUnderline:
      case QTextCharFormat::SpellCheckUnderline: f.underline = rtf::Underline::Wave; break;
      default: f.underline = rtf::Underline::Single; break;
    }
  }
  if (q.verticalAlignment() == QTextCharFormat::AlignSuperScript) f.valign = rtf::VAlign::Super;
  if (q.verticalAlignment() == QTextCharFormat::AlignSubScript) f.valign = rtf::VAlign::Sub;
  f.raise = q.intProperty(kRaise);
  f.caps = q.fontCapitalization() == QFont::AllUppercase;
  f.smallCaps = q.fontCapitalization() == QFont::SmallCaps;
  return f;
}

namespace {

// Empties the document and takes the model's default font.
RichTextStore& Reset(const rtf::Document& model, QTextDocument& doc) {
  doc.clear();
  PrepareDocument(doc);
  RichTextStore& store = RichTextStore::Of(doc);
  store.Clear();
  store.defaultSymbol = false;
  if (model.defaultFont >= 0 && model.defaultFont < static_cast<int>(model.fonts.size())) {
    const rtf::Font& f = model.fonts[static_cast<std::size_t>(model.defaultFont)];
    QFont font = doc.defaultFont();
    font.setFamilies(QStringList{QString::fromStdString(f.name)});
    doc.setDefaultFont(font);
    store.defaultSymbol = f.symbol;
  }
  return store;
}

}  // namespace

void ToDocument(const rtf::Document& model, QTextDocument& doc, int printWidth) {
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  RichTextStore& store = Reset(model, doc);
  QTextCursor c(&doc);
  c.beginEditBlock();
  if (printWidth > 0) {
    // A word longer than its line or cell is broken, as a word processor
    // does; kept whole it would push the column or the line past the margin.
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
  }
  Builder(c, model, store, false, {}, printWidth, printWidth > 0).Blocks(model.body);
  c.endEditBlock();
  doc.setUndoRedoEnabled(undo);
}

struct DocumentBuild::State {
  std::shared_ptr<const rtf::Document> model;
  QPointer<QTextDocument> doc;
  QTextCursor cursor;
  std::unique_ptr<Builder> builder;
  bool done = false;
};

DocumentBuild::DocumentBuild(std::shared_ptr<const rtf::Document> model, QTextDocument& doc)
    : s_(std::make_unique<State>()) {
  s_->model = std::move(model);
  s_->doc = &doc;
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  RichTextStore& store = Reset(*s_->model, doc);
  doc.setUndoRedoEnabled(undo);
  s_->cursor = QTextCursor(&doc);
  s_->builder = std::make_unique<Builder>(s_->cursor, *s_->model, store, false, QTextBlockFormat(), 0, true);
}

DocumentBuild::~DocumentBuild() = default;

template <class More>
bool DocumentBuild::Step(More&& more) {
  if (s_->done) return true;
  if (!s_->doc) return s_->done = true;
  QTextDocument& doc = *s_->doc;
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  // One change per step: the layout sees one insertion, not one per piece.
  s_->cursor.beginEditBlock();
  s_->done = s_->builder->Blocks(s_->model->body, more);
  s_->cursor.endEditBlock();
  doc.setUndoRedoEnabled(undo);
  return s_->done;
}

bool DocumentBuild::Add(int units) {
  int left = std::max(units, 1);
  return Step([&] { return left-- > 0; });
}

bool DocumentBuild::AddFor(std::chrono::nanoseconds budget) {
  const auto end = std::chrono::steady_clock::now() + budget;
  bool first = true;
  return Step([&] { return std::exchange(first, false) || std::chrono::steady_clock::now() < end; });
}

bool DocumentBuild::Done() const { return s_->done; }

int InsertAt(QTextCursor& cursor, const rtf::Document& model) {
  QTextDocument& doc = *cursor.document();
  PrepareDocument(doc);
  cursor.beginEditBlock();
  int s = cursor.selectionStart(), e = cursor.selectionEnd();
  if (s != e) {
    WidenToRows(doc, s, e);
    cursor.setPosition(s);
    cursor.setPosition(e, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  const int begin = cursor.position();
  Builder(cursor, model, RichTextStore::Of(doc), true, cursor.blockFormat()).Blocks(model.body);
  cursor.endEditBlock();
  return begin;
}

rtf::Document FromDocument(const QTextDocument& doc, int start, int end) {
  if (end < 0) end = std::numeric_limits<int>::max();
  if (start != 0 || end != std::numeric_limits<int>::max()) WidenToRows(doc, start, end);
  return Reader(doc, start, end).Run();
}

void WidenToRows(const QTextDocument& doc, int& start, int& end) {
  const auto widen = [&](int pos, bool atStart) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(std::clamp(pos, 0, doc.characterCount() - 1));
    const QTextTable* t = c.currentTable();
    if (!t) return pos;
    const int row = t->cellAt(c).row();
    if (row < 0) return pos;
    const QTextTableCell first = t->cellAt(row, 0);
    const QTextTableCell last = t->cellAt(row, t->columns() - 1);
    return atStart ? first.firstPosition() : last.lastPosition() + 1;
  };
  const int s = widen(start, true);
  const int e = end > start ? widen(end - 1, false) : end;
  start = s;
  end = std::max(e, end);
}

LongestText Longest(const rtf::Document& model) {
  LongestText longest;
  std::size_t word = 0;
  // The characters of the paragraph, taking the longest word on.
  const auto paragraph = [&](const rtf::Paragraph& p) {
    std::size_t chars = 0;
    word = 0;
    for (const rtf::Run& r : p.runs) {
      if (r.object >= 0) {
        ++chars;
        word = 0;
        continue;
      }
      for (std::size_t i = 0; i < r.text.size();) {
        char32_t cp = 0;
        const std::size_t n = std::max<std::size_t>(rtf::DecodeUtf8(std::string_view(r.text).substr(i), &cp), 1);
        i += n;
        ++chars;
        word = QChar::isSpace(cp) ? 0 : word + 1;
        longest.word = std::max(longest.word, word);
      }
    }
    return chars;
  };
  for (const rtf::Block& b : model.body) {
    if (const auto* p = std::get_if<rtf::Paragraph>(&b)) {
      paragraph(*p);
      continue;
    }
    for (const rtf::Cell& c : std::get<rtf::Row>(b).cells) {
      std::size_t chars = 0;
      for (const rtf::Paragraph& p : c.paragraphs) chars += paragraph(p);
      longest.cell = std::max(longest.cell, chars);
    }
  }
  return longest;
}

void ReadRtf(std::string_view rtf, QTextDocument& doc) { ToDocument(rtf::Read(rtf), doc); }

}  // namespace richedit

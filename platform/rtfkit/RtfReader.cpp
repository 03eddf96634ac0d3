// The RTF reader: a stack of group states over the tokenizer, the header
// tables, and sinks that collect paragraphs and table rows of the body,
// the header and the footer.
//
// Rules that make Write(Read(x)) a fixed point after one pass:
// - the outermost group's closing brace ends the document; what follows
//   (a trailing NUL, line ends, garbage) is ignored; a document cut short
//   is read as far as it goes;
// - a final \par (followed only by format words and the brace) ends the
//   last paragraph and opens no empty one;
// - pictures and objects are kept as their groups, line ends outside
//   binary data removed;
// - raw bytes of valid UTF-8 are read as UTF-8, other bytes as
//   Windows-1252; text in a Symbol font keeps the font's codes.
// Groups nested deeper than 1000 levels are skipped as text-less; every
// number saturates; memory stays proportional to the input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfTokenizer.h"

namespace rtf {
namespace {

constexpr int kDefaultHalfPoints = 24;
constexpr int kMinHalfPoints = 2;     // 1 point: smaller sizes are damage, and Qt draws none
constexpr int kMaxHalfPoints = 3276;  // 1638 point, the largest size RTF writers give
constexpr std::int32_t kDefaultCellWidth = 1440;
constexpr char32_t kReplacement = 0xFFFD;

enum class Dest : std::uint8_t {
  Body,           // text of the current sink
  Skip,           // nothing of it is read
  FontTable,
  ColorTable,
  StyleSheet,
  Numbering,      // {\*\pn ...}
  FieldInst,      // {\*\fldinst ...}
  Shape,          // {\shp ...}: only its {\shprslt} is read
  ListTable,
  ListOverrides,
};

enum class Act : std::uint8_t {
  // destinations
  FontTable, ColorTable, StyleSheet, Skip, Picture, Object, ShapePicture, Shape, ShapeResult,
  PnGroup, Field, FieldInst, FieldResult, Header, Footer, ListTable, ListOverrides,
  // header
  Deff, PaperW, PaperH, MargL, MargR, MargT, MargB, Landscape, PgnStart, TitlePg,
  FontCharset, Red, Green, Blue, ListId, ListNfc, ListStart, ListLevel, ListOverrideLs, List, ListOverride,
  // paragraph
  Pard, Par, Page, Sect, Line, Tab, Style, AlignLeft, AlignCenter, AlignRight, AlignJustify,
  LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple,
  Keep, KeepNext, PageBreakBefore, InTable, Itap, TabRight, TabCenter, TabDecimal, TabDot, TabPos,
  ListNumber, PnBullet, PnBody, PnCont, PnDec, PnLcltr, PnUcltr, PnLcrm, PnUcrm, PnStart, PnIndent,
  // table
  RowDef, CellX, Cell, Row, NestCell, NestRow,
  // character
  Plain, Font, FontSize, Bold, Italic, Strike, Hidden, Caps, SmallCaps,
  Underline, UnderlineDouble, UnderlineThick, UnderlineWord, UnderlineDotted, UnderlineDash, UnderlineWave,
  UnderlineNone, Super, Sub, NoSuperSub, Up, Down, TextColor, BackColor, Unicode, UnicodeSkip, Char, PageNumber,
};

struct WordAct {
  Act act;
  char32_t ch = 0;  // Act::Char: the character the word stands for
};

const std::unordered_map<std::string_view, WordAct>& Words() {
  static const std::unordered_map<std::string_view, WordAct> table = [] {
    std::unordered_map<std::string_view, WordAct> t = {
        {"fonttbl", {Act::FontTable}}, {"colortbl", {Act::ColorTable}}, {"stylesheet", {Act::StyleSheet}},
        {"pict", {Act::Picture}}, {"object", {Act::Object}}, {"shppict", {Act::ShapePicture}},
        {"shp", {Act::Shape}}, {"shprslt", {Act::ShapeResult}}, {"pn", {Act::PnGroup}},
        {"field", {Act::Field}}, {"fldinst", {Act::FieldInst}}, {"fldrslt", {Act::FieldResult}},
        {"header", {Act::Header}}, {"headerr", {Act::Header}}, {"headerl", {Act::Header}},
        {"footer", {Act::Footer}}, {"footerr", {Act::Footer}}, {"footerl", {Act::Footer}},
        {"listtable", {Act::ListTable}}, {"listoverridetable", {Act::ListOverrides}},
        {"deff", {Act::Deff}}, {"paperw", {Act::PaperW}}, {"paperh", {Act::PaperH}},
        {"pgwsxn", {Act::PaperW}}, {"pghsxn", {Act::PaperH}},
        {"margl", {Act::MargL}}, {"margr", {Act::MargR}}, {"margt", {Act::MargT}}, {"margb", {Act::MargB}},
        {"marglsxn", {Act::MargL}}, {"margrsxn", {Act::MargR}}, {"margtsxn", {Act::MargT}},
        {"margbsxn", {Act::MargB}}, {"landscape", {Act::Landscape}}, {"lndscpsxn", {Act::Landscape}},
        {"pgnstarts", {Act::PgnStart}}, {"pgnstart", {Act::PgnStart}}, {"titlepg", {Act::TitlePg}},
        {"fcharset", {Act::FontCharset}}, {"red", {Act::Red}}, {"green", {Act::Green}}, {"blue", {Act::Blue}},
        {"list", {Act::List}}, {"listid", {Act::ListId}}, {"levelnfc", {Act::ListNfc}},
        {"levelnfcn", {Act::ListNfc}}, {"levelstartat", {Act::ListStart}}, {"listlevel", {Act::ListLevel}},
        {"listoverride", {Act::ListOverride}}, {"ls", {Act::ListNumber}},
        {"pard", {Act::Pard}}, {"par", {Act::Par}}, {"page", {Act::Page}}, {"sect", {Act::Sect}},
        {"line", {Act::Line}}, {"tab", {Act::Tab}}, {"s", {Act::Style}},
        {"ql", {Act::AlignLeft}}, {"qc", {Act::AlignCenter}}, {"qr", {Act::AlignRight}},
        {"qj", {Act::AlignJustify}}, {"qd", {Act::AlignJustify}},
        {"li", {Act::LeftIndent}}, {"lin", {Act::LeftIndent}}, {"ri", {Act::RightIndent}},
        {"rin", {Act::RightIndent}}, {"fi", {Act::FirstIndent}}, {"sb", {Act::SpaceBefore}},
        {"sa", {Act::SpaceAfter}}, {"sl", {Act::LineSpacing}}, {"slmult", {Act::LineMultiple}},
        {"keep", {Act::Keep}}, {"keepn", {Act::KeepNext}}, {"pagebb", {Act::PageBreakBefore}},
        {"intbl", {Act::InTable}}, {"itap", {Act::Itap}}, {"tqr", {Act::TabRight}}, {"tqc", {Act::TabCenter}},
        {"tqdec", {Act::TabDecimal}}, {"tldot", {Act::TabDot}}, {"tx", {Act::TabPos}},
        {"pnlvlblt", {Act::PnBullet}}, {"pnlvlbody", {Act::PnBody}}, {"pnlvlcont", {Act::PnCont}},
        {"pndec", {Act::PnDec}}, {"pnlcltr", {Act::PnLcltr}}, {"pnucltr", {Act::PnUcltr}},
        {"pnlcrm", {Act::PnLcrm}}, {"pnucrm", {Act::PnUcrm}}, {"pnstart", {Act::PnStart}},
        {"pnindent", {Act::PnIndent}},
        {"trowd", {Act::RowDef}}, {"cellx", {Act::CellX}}, {"cell", {Act::Cell}}, {"row", {Act::Row}},
        {"nestcell", {Act::NestCell}}, {"nestrow", {Act::NestRow}}, {"nesttableprops", {Act::NestRow}},
        {"plain", {Act::Plain}}, {"f", {Act::Font}}, {"fs", {Act::FontSize}}, {"b", {Act::Bold}},
        {"i", {Act::Italic}}, {"strike", {Act::Strike}}, {"striked", {Act::Strike}}, {"v", {Act::Hidden}},
        {"caps", {Act::Caps}}, {"scaps", {Act::SmallCaps}},
        {"ul", {Act::Underline}}, {"uldb", {Act::UnderlineDouble}}, {"ulth", {Act::UnderlineThick}},
        {"ulw", {Act::UnderlineWord}}, {"uld", {Act::UnderlineDotted}}, {"ulthd", {Act::UnderlineDotted}},
        {"uldash", {Act::UnderlineDash}}, {"uldashd", {Act::UnderlineDash}}, {"uldashdd", {Act::UnderlineDash}},
        {"ulldash", {Act::UnderlineDash}}, {"ulthdash", {Act::UnderlineDash}},
        {"ulwave", {Act::UnderlineWave}}, {"ulhwave", {Act::UnderlineWave}}, {"ululdbwave", {Act::UnderlineWave}},
        {"ulnone", {Act::UnderlineNone}}, {"super", {Act::Super}}, {"sub", {Act::Sub}},
        {"nosupersub", {Act::NoSuperSub}}, {"up", {Act::Up}}, {"dn", {Act::Down}},
        {"cf", {Act::TextColor}}, {"cb", {Act::BackColor}}, {"highlight", {Act::BackColor}},
        {"chcbpat", {Act::BackColor}}, {"u", {Act::Unicode}}, {"uc", {Act::UnicodeSkip}},
        {"chpgn", {Act::PageNumber}},
        {"emdash", {Act::Char, 0x2014}}, {"endash", {Act::Char, 0x2013}}, {"emspace", {Act::Char, 0x2003}},
        {"enspace", {Act::Char, 0x2002}}, {"bullet", {Act::Char, 0x2022}}, {"lquote", {Act::Char, 0x2018}},
        {"rquote", {Act::Char, 0x2019}}, {"ldblquote", {Act::Char, 0x201C}},
        {"rdblquote", {Act::Char, 0x201D}},
    };
    // Destinations whose content is no text of the document.
    for (std::string_view w : {"info", "headerf", "footerf", "footnote", "pntext", "pntxta", "pntxtb", "listtext",
                               "nonshppict", "filetbl", "revtbl", "rsidtbl", "xmlnstbl", "themedata",
                               "colorschememapping", "datastore", "latentstyles", "defchp", "defpap", "mmathPr",
                               "pgdsctbl", "generator", "leveltext", "levelnumbers", "listname", "annotation",
                               "atnid", "atnauthor", "shpinst", "userprops", "private", "nonesttables"})
      t.emplace(w, WordAct{Act::Skip});
    return t;
  }();
  return table;
}

// Words of a table row's definition, kept as read; and those that name a
// colour.
bool IsRowWord(std::string_view w) {
  return w.starts_with("tr") || w.starts_with("tbl") || w.starts_with("tapr") || w == "irow" ||
         w == "irowband" || w == "lastrow" || w == "ltrrow" || w == "rtlrow" || w == "tscbandsh" ||
         w.starts_with("tdfrmtxt") || w == "tabsnoovrlp";
}
bool IsCellWord(std::string_view w) { return w.starts_with("cl"); }
bool IsBorderWord(std::string_view w) { return w.starts_with("brdr") || w == "brsp"; }
bool IsColorWord(std::string_view w) {
  return w == "clcbpat" || w == "clcfpat" || w == "clcbpatraw" || w == "clcfpatraw" || w == "brdrcf" ||
         w == "trcbpat" || w == "trcfpat";
}

// A heading style name ("heading 3", any case): its level, else 0.
int HeadingLevel(std::string_view name) {
  if (name.size() != 9 || !EqualNoCase(name.substr(0, 8), "heading ")) return 0;
  const char d = name[8];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

struct CharState {
  int font = -1;  // RTF font number; -1 the default font
  int halfPoints = kDefaultHalfPoints;
  int textColor = 0, backColor = 0;  // colour table entries; 0 automatic
  bool bold = false, italic = false, strike = false, hidden = false, caps = false, smallCaps = false;
  Underline underline = Underline::None;
  VAlign valign = VAlign::Normal;
  int raise = 0;
};

struct ParaState {
  ParaFormat format;
  int style = 0;          // \sN as read
  int list = 0;           // \lsN as read; 0 none
  bool inTable = false;   // \intbl
  int nesting = 0;        // \itap
  TabStop pendingTab;     // kind and leader for the next \tx
};

struct State {
  Dest dest = Dest::Body;
  CharState chr;
  ParaState para;
  int unicodeSkip = 1;
  int sink = 0;        // where paragraphs go: 0 body, 1 header, 2 footer
  int field = -1;      // the field group we are in
  Field fieldKind = Field::None;  // inside a field's result
};

// The definition of the row being read.
struct RowDef {
  std::vector<Word> words;
  std::vector<Cell> cells;  // words and right border only
  std::vector<Word> pendingCell;  // cell words before their \cellx
  bool borderOfCell = false;      // border words go to the pending cell
  bool open = false;              // after \trowd, before the row's text
};

struct Sink {
  std::vector<Block> blocks;
  Paragraph cur;
  Row row;                 // cells finished so far
  std::vector<Paragraph> cellParagraphs;  // paragraphs of the cell being read
  bool rowOpen = false;
};

struct ListInfo {
  int id = 0;
  int nfc = 0;
  int start = 1;
  bool levelSeen = false;
};

class Reader {
 public:
  explicit Reader(std::string_view input) : in(input), tok(input) { sinks.resize(3); }
  Document Run();

 private:
  void OnGroupOpen(const Token& t);
  void OnGroupClose(const Token& t);
  void OnWord(const Token& t);
  bool OnDestination(const WordAct& w, const Token& t);
  void OnHeaderWord(Act act, const Token& t);
  void OnBodyWord(const WordAct& w, const Token& t);
  bool OnRowDefWord(const Token& t);
  void OnSymbol(char c);
  void OnText(std::string_view text);
  void OnByte(unsigned char b);
  void OnUnicode(char32_t cp);
  void OnTableText(char32_t cp);
  void Append(char32_t cp);
  void AppendAscii(std::string_view text);
  void FlushHigh();
  std::string& RunText();
  void EndFontEntry();
  const CharFormat& CurFormat();
  void AppendObject(std::string verbatim);
  void EndParagraph();
  void PageBreak();
  void EndCell();
  void EndRow();
  void FinishSink(int which);
  void FinishDocument();
  void Capture(const Token& t);
  CharFormat Format() const;
  ParaFormat FinishParaFormat();
  int ModelFont(int number) const;
  int DefaultFont() const;
  std::optional<Color> TableColor(int entry) const;
  bool InSymbolFont() {
    CurFormat();
    return cachedSymbol;
  }
  bool SymbolFontNow() const;
  Sink& CurSink() { return sinks[static_cast<std::size_t>(st.sink)]; }

  std::vector<Sink> sinks;
  CharFormat cachedFormat;
  bool formatValid = false;
  bool cachedSymbol = false;

  std::string_view in;
  Tokenizer tok;
  Document doc;
  State st;
  std::vector<State> stack;
  std::size_t tooDeep = 0;  // open groups beyond kMaxGroupDepth
  bool ended = false;

  // The group just opened: where its brace stands and whether a word came yet.
  std::size_t groupOffset = 0;
  bool groupStart = false;
  bool optionalDest = false;  // \* before the first word

  // A picture or object being kept whole.
  bool capturing = false;
  std::size_t captureDepth = 0;
  std::string captured;
  bool captureWordOpen = false;  // the last word kept has no blank after it

  std::unordered_map<int, int> fontNumbers;  // RTF number → model index
  int deffNumber = 0;
  static constexpr int kUnresolved = -2;
  mutable int defaultFont = kUnresolved;  // model index of the default font, once text needed it
  int tableFont = -1;  // RTF number of the font entry being read
  std::unordered_map<int, std::string> fontNames;
  std::unordered_map<int, int> fontCharsets;
  std::vector<std::optional<Color>> colors;
  int red = 0, green = 0, blue = 0;
  bool colorGiven = false;
  std::unordered_map<int, std::string> styleNames;
  int styleNumber = 0;
  std::string styleName;
  bool styleNameDone = false;
  std::vector<ListInfo> lists;
  std::unordered_map<int, int> listOverrides;  // \ls → \listid
  int overrideLs = 0, overrideId = 0;

  std::vector<std::string> fieldInstructions;
  RowDef def;
  int skipChars = 0;  // fallback characters after \u still to drop
  bool newRun = false;  // the next text starts a run of its own
  char32_t pendingHigh = 0;  // the first half of a surrogate pair given by \u
  bool headerTaken = false, footerTaken = false;
};

Document Reader::Run() {
  for (Token t = tok.Next(); t.kind != Token::End && !ended; t = tok.Next()) {
    if (capturing) {
      Capture(t);
      continue;
    }
    if (t.kind == Token::GroupOpen) {
      OnGroupOpen(t);
      continue;
    }
    if (t.kind == Token::GroupClose) {
      OnGroupClose(t);
      continue;
    }
    if (tooDeep > 0 || st.dest == Dest::Skip) continue;
    if (optionalDest && t.kind != Token::Word) {
      // \* before something that is no word: the group is skipped.
      optionalDest = groupStart = false;
      st.dest = Dest::Skip;
      continue;
    }
    const bool first = groupStart;
    groupStart = false;
    switch (t.kind) {
      case Token::Word:
        groupStart = first;  // OnWord looks at it
        OnWord(t);
        groupStart = false;
        optionalDest = false;
        break;
      case Token::Symbol:
        if (t.word[0] == '*' && first) {
          optionalDest = true;
          groupStart = true;  // the destination word is still to come
        } else {
          OnSymbol(t.word[0]);
        }
        break;
      case Token::Hex: OnByte(t.hex); break;
      case Token::Text: OnText(t.text); break;
      default: break;  // binary data outside pictures
    }
  }
  if (capturing) {
    // A picture cut short: closed, so it stays one group.
    for (; captureDepth > 0; --captureDepth) captured += '}';
    capturing = false;
    AppendObject(std::move(captured));
  }
  FinishDocument();
  return std::move(doc);
}

void Reader::OnGroupOpen(const Token& t) {
  skipChars = 0;
  formatValid = false;
  if (tooDeep > 0 || stack.size() >= kMaxGroupDepth) {
    ++tooDeep;
    return;
  }
  stack.push_back(st);
  groupOffset = t.begin;
  groupStart = true;
  optionalDest = false;
}

void Reader::OnGroupClose(const Token&) {
  skipChars = 0;
  groupStart = false;
  optionalDest = false;
  if (tooDeep > 0) {
    --tooDeep;
    return;
  }
  if (stack.empty()) return;
  formatValid = false;
  const State closing = st;
  // Entries of the header tables end with their group.
  if (closing.dest == Dest::FontTable && tableFont >= 0 && stack.back().dest == Dest::FontTable) EndFontEntry();
  if (closing.dest == Dest::StyleSheet && stack.back().dest == Dest::StyleSheet) {
    if (!styleNameDone && !styleName.empty()) styleNames[styleNumber] = std::string(TrimBlanks(styleName));
    styleName.clear();
    styleNumber = 0;
    styleNameDone = false;
  }
  if (stack.size() == 1) {
    // The outermost group's end is the document's end.
    FinishDocument();
    return;
  }
  // A header or footer ends with its group.
  if (closing.sink != stack.back().sink) FinishSink(closing.sink);
  st = stack.back();
  stack.pop_back();
  // Numbering read in {\*\pn} belongs to the paragraph around it.
  if (closing.dest == Dest::Numbering && st.dest == Dest::Body) st.para.format.numbering = closing.para.format.numbering;
  if (closing.dest == Dest::ListOverrides && st.dest == Dest::ListOverrides && overrideLs > 0) {
    listOverrides[overrideLs] = overrideId;
    overrideLs = overrideId = 0;
  }
}

// Inside a picture or object: every token is kept, line ends dropped.
void Reader::Capture(const Token& t) {
  // A line end that ended a word becomes the blank that ends it.
  if (t.kind == Token::Text && !captured.empty() && captureWordOpen) {
    const char c = t.text.front();
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') captured += ' ';
  }
  if (t.kind == Token::Word && t.word == "par" && t.end - t.begin <= 2) {
    captured += "\\par ";  // a backslash before a line end
  } else if (t.kind == Token::Binary) {
    // Data cut short by the end of the input: the count says what is there.
    captured += "\\bin" + std::to_string(t.text.size()) + " ";
    captured.append(t.text);
  } else {
    captured.append(in.substr(t.begin, t.end - t.begin));
  }
  captureWordOpen = t.kind == Token::Word && captured.back() != ' ';
  if (t.kind == Token::GroupOpen) ++captureDepth;
  if (t.kind != Token::GroupClose || --captureDepth > 0) return;
  capturing = false;
  std::string verbatim = std::move(captured);
  captured.clear();
  if (!stack.empty()) {
    st = stack.back();
    stack.pop_back();
  }
  formatValid = false;
  AppendObject(std::move(verbatim));
}

void Reader::OnWord(const Token& t) {
  const auto& words = Words();
  const auto it = words.find(t.word);
  if (it == words.end()) {
    if (st.dest == Dest::Body && def.open) OnRowDefWord(t);
    if (optionalDest) st.dest = Dest::Skip;
    return;
  }
  if (OnDestination(it->second, t)) return;
  if (optionalDest) {  // \* before a word that opens nothing
    st.dest = Dest::Skip;
    return;
  }
  if (st.dest != Dest::Body && (it->second.act == Act::Unicode || it->second.act == Act::UnicodeSkip)) {
    OnBodyWord(it->second, t);  // names in the header tables may hold them too
    return;
  }
  switch (st.dest) {
    case Dest::Body: OnBodyWord(it->second, t); break;
    case Dest::Shape: break;
    default: OnHeaderWord(it->second.act, t); break;
  }
}

// Words that open a destination; true when the word was one.
bool Reader::OnDestination(const WordAct& w, const Token& t) {
  const bool atStart = groupStart;
  if (w.act == Act::NestRow && t.word == "nesttableprops") {
    if (st.dest == Dest::Body) OnBodyWord(w, t);
    st.dest = Dest::Skip;
    return true;
  }
  switch (w.act) {
    case Act::FontTable: st.dest = Dest::FontTable; return true;
    case Act::ColorTable: st.dest = Dest::ColorTable; return true;
    case Act::StyleSheet: st.dest = Dest::StyleSheet; return true;
    case Act::ListTable: st.dest = Dest::ListTable; return true;
    case Act::ListOverrides: st.dest = Dest::ListOverrides; return true;
    case Act::Skip: st.dest = Dest::Skip; return true;
    case Act::Picture:
    case Act::Object:
      if (!atStart || st.dest != Dest::Body) {
        st.dest = Dest::Skip;
        return true;
      }
      // Kept whole from its opening brace; line ends between brace and word dropped.
      capturing = true;
      captureDepth = 1;
      captured.clear();
      for (const char c : in.substr(groupOffset, t.end - groupOffset))
        if (c != '\r' && c != '\n') captured += c;
      captureWordOpen = captured.back() != ' ';
      return true;
    case Act::ShapePicture: return true;  // its {\pict} is the picture
    case Act::Shape:
      st.dest = Dest::Shape;
      return true;
    case Act::ShapeResult:
      if (st.dest == Dest::Shape) st.dest = Dest::Body;
      return true;
    case Act::PnGroup:
      if (st.dest != Dest::Body) {
        st.dest = Dest::Skip;
        return true;
      }
      st.dest = Dest::Numbering;
      st.para.format.numbering = Numbering();
      st.para.format.numbering.kind = 2;
      return true;
    case Act::Field:
      if (st.dest != Dest::Body) return true;
      st.field = static_cast<int>(fieldInstructions.size());
      fieldInstructions.emplace_back();
      return true;
    case Act::FieldInst:
      st.dest = st.field >= 0 ? Dest::FieldInst : Dest::Skip;
      return true;
    case Act::FieldResult: {
      if (st.field < 0) return true;
      newRun = true;  // two fields side by side stay two
      // PAGE and NUMPAGES fields stay fields in headers and footers.
      std::string_view inst = fieldInstructions[static_cast<std::size_t>(st.field)];
      while (!inst.empty() && (inst.front() == ' ' || inst.front() == '\t')) inst.remove_prefix(1);
      const std::string_view name = inst.substr(0, inst.find_first_of(" \\"));
      if (st.sink != 0 && EqualNoCase(name, "PAGE")) st.fieldKind = Field::Page;
      else if (st.sink != 0 && (EqualNoCase(name, "NUMPAGES") || EqualNoCase(name, "SECTIONPAGES")))
        st.fieldKind = Field::NumPages;
      return true;
    }
    case Act::Header:
    case Act::Footer: {
      bool& taken = w.act == Act::Header ? headerTaken : footerTaken;
      if (taken || st.sink != 0 || st.dest != Dest::Body) {
        st.dest = Dest::Skip;
        return true;
      }
      taken = true;
      st.sink = w.act == Act::Header ? 1 : 2;
      st.para = ParaState();
      return true;
    }
    default: return false;
  }
}

void Reader::OnHeaderWord(Act act, const Token& t) {
  switch (st.dest) {
    case Dest::FontTable:
      if (act == Act::Font) {
        tableFont = t.param;
        fontNames[tableFont].clear();
        fontCharsets[tableFont] = 0;
      } else if (act == Act::FontCharset && tableFont >= 0) {
        fontCharsets[tableFont] = t.param;
      }
      break;
    case Dest::ColorTable: {
      const int v = std::clamp(t.param, 0, 255);
      if (act == Act::Red) red = v;
      if (act == Act::Green) green = v;
      if (act == Act::Blue) blue = v;
      if (act == Act::Red || act == Act::Green || act == Act::Blue) colorGiven = true;
      break;
    }
    case Dest::StyleSheet:
      if (act == Act::Style) styleNumber = t.param;
      break;
    case Dest::Numbering: {
      Numbering& n = st.para.format.numbering;
      switch (act) {
        case Act::PnBullet: n.kind = 1; break;
        case Act::PnCont: n.kind = 0; break;
        case Act::PnDec: n.kind = 2; break;
        case Act::PnLcltr: n.kind = 3; break;
        case Act::PnUcltr: n.kind = 4; break;
        case Act::PnLcrm: n.kind = 5; break;
        case Act::PnUcrm: n.kind = 6; break;
        case Act::PnStart: n.start = std::clamp(t.param, 0, 32767); break;
        case Act::PnIndent: n.indent = std::clamp(t.param, -31680, 31680); break;
        default: break;
      }
      break;
    }
    case Dest::ListTable:
      if (act == Act::List) {
        lists.emplace_back();
      } else if (!lists.empty()) {
        ListInfo& l = lists.back();
        if (act == Act::ListId) l.id = t.param;
        if (act == Act::ListLevel) {
          if (l.levelSeen) st.dest = Dest::Skip;  // only the first level counts
          l.levelSeen = true;
        }
        if (act == Act::ListNfc) l.nfc = t.param;
        if (act == Act::ListStart) l.start = std::clamp(t.param, 0, 32767);
      }
      break;
    case Dest::ListOverrides:
      if (act == Act::ListId) overrideId = t.param;
      if (act == Act::ListNumber) overrideLs = t.param;
      break;
    default: break;
  }
}

// Row and cell definition words are kept as read; false when the word is none.
bool Reader::OnRowDefWord(const Token& t) {
  const std::string_view w = t.word;
  Word word{std::string(w), t.hasParam, t.param, IsColorWord(w), std::nullopt};
  if (word.colorWord) word.color = TableColor(t.param);
  if (IsCellWord(w)) {
    def.pendingCell.push_back(std::move(word));
    def.borderOfCell = true;
  } else if (IsRowWord(w)) {
    if (w.starts_with("trbrdr")) def.borderOfCell = false;
    def.words.push_back(std::move(word));
  } else if (IsBorderWord(w)) {
    (def.borderOfCell ? def.pendingCell : def.words).push_back(std::move(word));
  } else {
    return false;
  }
  return true;
}

void Reader::EndFontEntry() {
  std::string& name = fontNames[tableFont];
  name = std::string(TrimBlanks(name));
  const bool symbol = fontCharsets[tableFont] == 2 || EqualNoCase(name, "Symbol");
  fontNumbers[tableFont] = doc.FontIndex(name, symbol);
  tableFont = -1;
}

void Reader::OnBodyWord(const WordAct& w, const Token& t) {
  skipChars = 0;
  formatValid = false;
  CharState& c = st.chr;
  ParaState& p = st.para;
  ParaFormat& pf = p.format;
  const bool on = !t.hasParam || t.param != 0;
  const auto twips = [&](int limit) { return std::clamp(t.param, -limit, limit); };
  constexpr int kIndentLimit = 31680;  // 22 inches
  switch (w.act) {
    case Act::Deff: deffNumber = t.param; break;
    case Act::PaperW: doc.page.paperWidth = twips(kIndentLimit * 2); break;
    case Act::PaperH: doc.page.paperHeight = twips(kIndentLimit * 2); break;
    case Act::MargL: doc.page.marginLeft = twips(kIndentLimit); break;
    case Act::MargR: doc.page.marginRight = twips(kIndentLimit); break;
    case Act::MargT: doc.page.marginTop = twips(kIndentLimit); break;
    case Act::MargB: doc.page.marginBottom = twips(kIndentLimit); break;
    case Act::Landscape: doc.page.landscape = true; break;
    case Act::PgnStart: doc.page.firstPageNumber = std::clamp(t.param, 0, 32767); break;
    case Act::TitlePg: doc.page.titlePage = true; break;
    case Act::Plain: c = CharState(); break;
    case Act::Pard: p = ParaState(); break;
    case Act::Par: EndParagraph(); break;
    case Act::Page:
    case Act::Sect: PageBreak(); break;
    case Act::Line: Append(0x2028); break;
    case Act::Tab: Append('\t'); break;
    case Act::Style: p.style = t.param; break;
    case Act::AlignLeft: pf.align = Align::Left; break;
    case Act::AlignCenter: pf.align = Align::Center; break;
    case Act::AlignRight: pf.align = Align::Right; break;
    case Act::AlignJustify: pf.align = Align::Justify; break;
    case Act::LeftIndent: pf.leftIndent = twips(kIndentLimit); break;
    case Act::RightIndent: pf.rightIndent = twips(kIndentLimit); break;
    case Act::FirstIndent: pf.firstIndent = twips(kIndentLimit); break;
    case Act::SpaceBefore: pf.spaceBefore = twips(kIndentLimit); break;
    case Act::SpaceAfter: pf.spaceAfter = twips(kIndentLimit); break;
    case Act::LineSpacing: pf.lineSpacing = twips(kIndentLimit); break;
    case Act::LineMultiple: pf.lineMultiple = on; break;
    case Act::Keep: pf.keep = on; break;
    case Act::KeepNext: pf.keepNext = on; break;
    case Act::PageBreakBefore: pf.pageBreakBefore = on; break;
    case Act::InTable: p.inTable = true; break;
    case Act::Itap:
      p.nesting = std::clamp(t.param, 0, 64);
      p.inTable = p.nesting > 0;
      break;
    case Act::TabRight: p.pendingTab.kind = TabStop::Right; break;
    case Act::TabCenter: p.pendingTab.kind = TabStop::Center; break;
    case Act::TabDecimal: p.pendingTab.kind = TabStop::Decimal; break;
    case Act::TabDot: p.pendingTab.dotLeader = true; break;
    case Act::TabPos:
      if (pf.tabs.size() < 64) {
        p.pendingTab.pos = twips(kIndentLimit * 2);
        pf.tabs.push_back(p.pendingTab);
      }
      p.pendingTab = TabStop();
      break;
    case Act::ListNumber: p.list = t.param; break;
    case Act::RowDef:
      def = RowDef();
      def.open = true;
      break;
    case Act::CellX:
      if (def.cells.size() < 256) {
        Cell cell;
        cell.words = std::move(def.pendingCell);
        cell.right = t.param;
        def.cells.push_back(std::move(cell));
      }
      def.pendingCell.clear();
      def.borderOfCell = false;
      break;
    case Act::Cell:
      if (p.nesting > 1) Append('\t');
      else EndCell();
      break;
    case Act::NestCell: Append('\t'); break;
    case Act::Row:
      EndRow();
      // What follows a row belongs to a table only when it says so again.
      p.inTable = false;
      p.nesting = 0;
      break;
    case Act::NestRow: {
      // A nested row becomes a paragraph of the outer cell, its cells
      // separated by tabs.
      Paragraph& cur = CurSink().cur;
      if (!cur.runs.empty() && cur.runs.back().object < 0 && cur.runs.back().text.ends_with('\t'))
        cur.runs.back().text.pop_back();
      if (!cur.runs.empty() && cur.runs.back().object < 0 && cur.runs.back().text.empty()) cur.runs.pop_back();
      EndParagraph();
      break;
    }
    case Act::Font: c.font = t.param; break;
    // A size of 0 or less is no size; the text keeps the one it has.
    case Act::FontSize:
      if (t.param > 0) c.halfPoints = std::clamp(t.param, kMinHalfPoints, kMaxHalfPoints);
      break;
    case Act::Bold: c.bold = on; break;
    case Act::Italic: c.italic = on; break;
    case Act::Strike: c.strike = on; break;
    case Act::Hidden: c.hidden = on; break;
    case Act::Caps: c.caps = on; break;
    case Act::SmallCaps: c.smallCaps = on; break;
    case Act::Underline: c.underline = on ? Underline::Single : Underline::None; break;
    case Act::UnderlineDouble: c.underline = on ? Underline::Double : Underline::None; break;
    case Act::UnderlineThick: c.underline = on ? Underline::Thick : Underline::None; break;
    case Act::UnderlineWord: c.underline = on ? Underline::Word : Underline::None; break;
    case Act::UnderlineDotted: c.underline = on ? Underline::Dotted : Underline::None; break;
    case Act::UnderlineDash: c.underline = on ? Underline::Dash : Underline::None; break;
    case Act::UnderlineWave: c.underline = on ? Underline::Wave : Underline::None; break;
    case Act::UnderlineNone: c.underline = Underline::None; break;
    case Act::Super: c.valign = on ? VAlign::Super : VAlign::Normal; break;
    case Act::Sub: c.valign = on ? VAlign::Sub : VAlign::Normal; break;
    case Act::NoSuperSub: c.valign = VAlign::Normal; break;
    case Act::Up: c.raise = t.hasParam ? std::clamp(t.param, 0, kMaxHalfPoints) : 6; break;
    case Act::Down: c.raise = -(t.hasParam ? std::clamp(t.param, 0, kMaxHalfPoints) : 6); break;
    case Act::TextColor: c.textColor = std::max(t.param, 0); break;
    case Act::BackColor: c.backColor = std::max(t.param, 0); break;
    case Act::Unicode: {
      const std::int64_t v = t.param < 0 ? std::int64_t{t.param} + 65536 : t.param;
      skipChars = 0;
      if (v >= 0xD800 && v <= 0xDBFF) {
        // The first half of a pair of 16-bit escapes: the second completes it.
        FlushHigh();
        pendingHigh = static_cast<char32_t>(v);
      } else if (v >= 0xDC00 && v <= 0xDFFF && pendingHigh) {
        const char32_t cp = 0x10000 + ((pendingHigh - 0xD800) << 10) + (static_cast<char32_t>(v) - 0xDC00);
        pendingHigh = 0;
        OnUnicode(cp);
      } else {
        OnUnicode(v >= 0 && v <= 0x10FFFF ? static_cast<char32_t>(v) : kReplacement);
      }
      skipChars = st.unicodeSkip;
      break;
    }
    case Act::UnicodeSkip: st.unicodeSkip = std::clamp(t.param, 0, 16); break;
    case Act::Char: Append(w.ch); break;
    case Act::PageNumber:
      if (st.sink != 0) {
        Paragraph& cur = CurSink().cur;
        cur.runs.push_back(rtf::Run{Format(), "1", -1, Field::Page});
        newRun = true;
      }
      break;
    default:
      if (def.open) OnRowDefWord(t);
      break;
  }
}

void Reader::OnSymbol(char c) {
  skipChars = 0;
  if (st.dest != Dest::Body) {
    if (c == '\\' || c == '{' || c == '}') OnByte(static_cast<unsigned char>(c));
    return;
  }
  switch (c) {
    case '\\':
    case '{':
    case '}': OnByte(static_cast<unsigned char>(c)); return;
    case '~': OnTableText(0x00A0); return;
    case '_': OnTableText(0x2011); return;
    default: return;  // \- optional hyphen and the rest show nothing
  }
}

void Reader::OnText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII in the body goes in as a whole (the common case).
    if (skipChars == 0 && st.dest == Dest::Body && !InSymbolFont()) {
      std::size_t j = i;
      while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x20 &&
             static_cast<unsigned char>(text[j]) < 0x80)
        ++j;
      if (j > i) {
        AppendAscii(text.substr(i, j - i));
        i = j;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    const std::size_t n = b >= 0x80 && skipChars == 0 ? DecodeUtf8(text.substr(i), &cp) : 0;
    if (n > 1) {
      OnUnicode(cp);
      i += n;
    } else {
      OnByte(b);
      ++i;
    }
  }
}

// One byte of text (plain or \'xx) in the current font's character set.
void Reader::OnByte(unsigned char b) {
  if (skipChars > 0) {
    --skipChars;
    return;
  }
  if (st.dest == Dest::Body && InSymbolFont()) OnTableText(b);
  else OnTableText(Cp1252ToUnicode(b));
}

// A character given by its code point (\uN or UTF-8): in a Symbol font the
// code of the font that shows it, where there is one.
void Reader::OnUnicode(char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;  // a lone surrogate
  if (st.dest == Dest::Body && InSymbolFont()) {
    if (cp >= 0xF000 && cp <= 0xF0FF) cp -= 0xF000;
    else if (const int code = UnicodeToSymbol(cp); code >= 0) cp = static_cast<char32_t>(code);
  }
  OnTableText(cp);
}

// Text goes into the document, or into the table being read.
void Reader::OnTableText(char32_t cp) {
  switch (st.dest) {
    case Dest::Body: Append(cp); break;
    case Dest::FontTable: {
      if (tableFont < 0) break;
      std::string& name = fontNames[tableFont];
      if (cp == ';') {
        EndFontEntry();
      } else if (cp >= 0x20 && name.size() < 256) {
        AppendUtf8(name, cp);
      }
      break;
    }
    case Dest::ColorTable:
      if (cp == ';' && colors.size() < 4096) {
        colors.push_back(colorGiven ? std::optional<Color>(Color{static_cast<std::uint8_t>(red),
                                                                 static_cast<std::uint8_t>(green),
                                                                 static_cast<std::uint8_t>(blue)})
                                    : std::nullopt);
        red = green = blue = 0;
        colorGiven = false;
      }
      break;
    case Dest::StyleSheet:
      if (styleNameDone) break;
      if (cp == ';') {
        styleNames[styleNumber] = std::string(TrimBlanks(styleName));
        styleNameDone = true;
      } else if (cp >= 0x20 && styleName.size() < 256) {
        AppendUtf8(styleName, cp);
      }
      break;
    case Dest::FieldInst:
      if (st.field >= 0 && fieldInstructions[static_cast<std::size_t>(st.field)].size() < 256)
        AppendUtf8(fieldInstructions[static_cast<std::size_t>(st.field)], cp);
      break;
    default: break;
  }
}

// The run that text in the current format goes into.
std::string& Reader::RunText() {
  def.open = false;
  Paragraph& cur = CurSink().cur;
  const Field field = st.fieldKind;
  const CharFormat& f = CurFormat();
  if (newRun || cur.runs.empty() || cur.runs.back().object >= 0 || cur.runs.back().field != field ||
      !(cur.runs.back().format == f))
    cur.runs.push_back(rtf::Run{f, {}, -1, field});
  newRun = false;
  return cur.runs.back().text;
}

// Half a surrogate pair that nothing completes shows as U+FFFD.
void Reader::FlushHigh() {
  if (!pendingHigh) return;
  pendingHigh = 0;
  AppendUtf8(RunText(), kReplacement);
}

void Reader::Append(char32_t cp) {
  if (cp < 0x20 && cp != '\t') return;
  FlushHigh();
  AppendUtf8(RunText(), cp);
}

void Reader::AppendAscii(std::string_view text) {
  FlushHigh();
  RunText().append(text);
}

void Reader::AppendObject(std::string verbatim) {
  if (st.dest != Dest::Body) return;
  def.open = false;
  // What display needs: the first picture's words and where its data lies.
  Object o;
  o.rtf = std::move(verbatim);
  Tokenizer t(o.rtf);
  int depth = 0, pictDepth = -1;
  bool inObject = false;
  for (Token k = t.Next(); k.kind != Token::End; k = t.Next()) {
    if (k.kind == Token::GroupOpen) {
      ++depth;
      continue;
    }
    if (k.kind == Token::GroupClose) {
      if (depth == pictDepth) pictDepth = -2;  // the first picture is done
      --depth;
      continue;
    }
    if (k.kind == Token::Word) {
      if (k.word == "object" && depth == 1) inObject = true;
      if (k.word == "pict" && pictDepth == -1) {
        pictDepth = depth;
        continue;
      }
      const std::int32_t v = k.param;
      if (inObject && pictDepth == -1) {
        if (k.word == "objw") o.goalw = v;
        if (k.word == "objh") o.goalh = v;
        continue;
      }
      if (depth != pictDepth) continue;
      const std::string_view w = k.word;
      if (w == "pngblip") o.format = Object::Png;
      else if (w == "jpegblip") o.format = Object::Jpeg;
      else if (w == "emfblip") o.format = Object::Emf;
      else if (w == "wmetafile") o.format = Object::Wmf;
      else if (w == "dibitmap") o.format = Object::Dib;
      else if (w == "wbitmap") o.format = Object::Bitmap;
      else if (w == "picw") o.picw = v;
      else if (w == "pich") o.pich = v;
      else if (w == "picwgoal") o.goalw = v;
      else if (w == "pichgoal") o.goalh = v;
      else if (w == "picscalex") o.scalex = v;
      else if (w == "picscaley") o.scaley = v;
      else if (w == "piccropl") o.cropl = v;
      else if (w == "piccropt") o.cropt = v;
      else if (w == "piccropr") o.cropr = v;
      else if (w == "piccropb") o.cropb = v;
    }
    if ((k.kind == Token::Text || k.kind == Token::Binary) && depth == pictDepth) {
      o.binary = k.kind == Token::Binary;
      o.dataOffset = o.binary ? k.end - k.text.size() : k.begin;
      o.dataLength = k.text.size();
    }
  }
  doc.objects.push_back(std::move(o));
  Paragraph& cur = CurSink().cur;
  cur.runs.push_back(rtf::Run{Format(), {}, static_cast<int>(doc.objects.size() - 1), Field::None});
}

// The paragraph's format when it ends: styles and lists resolved.
ParaFormat Reader::FinishParaFormat() {
  ParaFormat pf = st.para.format;
  if (st.para.style != 0) {
    const auto it = styleNames.find(st.para.style);
    if (it != styleNames.end()) {
      pf.heading = HeadingLevel(it->second);
      if (pf.heading == 0 && !it->second.empty() && !EqualNoCase(it->second, "Normal")) {
        const auto found = std::find(doc.styles.begin(), doc.styles.end(), it->second);
        pf.style = static_cast<int>(found - doc.styles.begin());
        if (found == doc.styles.end()) doc.styles.push_back(it->second);
      }
    }
  }
  if (st.para.list > 0 && pf.numbering.kind == 0) {
    const auto ov = listOverrides.find(st.para.list);
    const int id = ov == listOverrides.end() ? 0 : ov->second;
    const auto l = std::find_if(lists.begin(), lists.end(), [&](const ListInfo& i) { return i.id == id; });
    int nfc = 23;  // without its table a list shows bullets
    if (l != lists.end()) {
      nfc = l->nfc;
      pf.numbering.start = l->start;
    }
    switch (nfc) {
      case 0: pf.numbering.kind = 2; break;
      case 1: pf.numbering.kind = 6; break;
      case 2: pf.numbering.kind = 5; break;
      case 3: pf.numbering.kind = 4; break;
      case 4: pf.numbering.kind = 3; break;
      case 255: pf.numbering.kind = 0; break;
      case 23: pf.numbering.kind = 1; break;
      default: pf.numbering.kind = 2; break;
    }
    pf.numbering.indent = pf.firstIndent < 0 ? -pf.firstIndent : 360;
  }
  if (pf.numbering.kind == 0) pf.numbering = Numbering();
  return pf;
}

// RTF gives a paragraph its properties when it ends.
void Reader::EndParagraph() {
  if (st.dest != Dest::Body) return;
  Sink& s = CurSink();
  def.open = false;
  s.cur.format = FinishParaFormat();
  s.cur.mark = Format();
  if (st.para.inTable) {
    s.cellParagraphs.push_back(std::move(s.cur));
  } else {
    if (s.rowOpen) EndRow();  // cells without their \row
    s.blocks.emplace_back(std::move(s.cur));
  }
  s.cur = Paragraph();
}

void Reader::PageBreak() {
  Sink& s = CurSink();
  if (st.para.inTable) return;  // no page breaks inside a table row
  if (!s.cur.Empty()) EndParagraph();
  s.cur.breakBefore = true;
}

void Reader::EndCell() {
  Sink& s = CurSink();
  def.open = false;
  s.cur.format = FinishParaFormat();
  s.cur.mark = Format();
  s.cellParagraphs.push_back(std::move(s.cur));
  s.cur = Paragraph();
  Cell cell;
  cell.paragraphs = std::move(s.cellParagraphs);
  s.cellParagraphs.clear();
  if (s.row.cells.size() < 256) s.row.cells.push_back(std::move(cell));
  s.rowOpen = true;
}

void Reader::EndRow() {
  Sink& s = CurSink();
  if (!s.cur.Empty() || !s.cellParagraphs.empty()) EndCell();
  if (!s.rowOpen) return;
  Row row = std::move(s.row);
  s.row = Row();
  s.rowOpen = false;
  row.words = def.words;
  // Cells take their definitions in order; missing ones are made up and
  // cells defined but not given are empty.
  std::int32_t right = 0;
  for (std::size_t i = 0; i < std::max(row.cells.size(), def.cells.size()); ++i) {
    if (i >= row.cells.size()) {
      Cell empty;
      empty.paragraphs.emplace_back();
      empty.paragraphs.back().mark = Format();
      row.cells.push_back(std::move(empty));
    }
    Cell& c = row.cells[i];
    if (i < def.cells.size()) {
      c.words = def.cells[i].words;
      c.right = def.cells[i].right;
    } else {
      c.right = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{right} + kDefaultCellWidth, INT32_MAX));
    }
    right = c.right;
  }
  Paragraph& first = row.cells.front().paragraphs.front();
  row.breakBefore = first.breakBefore;
  for (Cell& c : row.cells)
    for (Paragraph& p : c.paragraphs) p.breakBefore = false;
  def.open = false;
  s.blocks.emplace_back(std::move(row));
}

// Called with the state of the sink's own group.
void Reader::FinishSink(int which) {
  Sink& s = sinks[static_cast<std::size_t>(which)];
  if (!s.cur.Empty() || s.cur.breakBefore) {
    s.cur.format = FinishParaFormat();
    s.cur.mark = Format();
    if (st.para.inTable) {
      s.cellParagraphs.push_back(std::move(s.cur));
    } else {
      if (s.rowOpen) EndRow();
      s.blocks.emplace_back(std::move(s.cur));
    }
    s.cur = Paragraph();
  }
  if (s.rowOpen || !s.cellParagraphs.empty()) EndRow();
  std::vector<Block>& target = which == 0 ? doc.body : which == 1 ? doc.header : doc.footer;
  target = std::move(s.blocks);
  s.blocks.clear();
}

void Reader::FinishDocument() {
  if (ended) return;
  ended = true;
  if (st.sink != 0) FinishSink(st.sink);  // a header cut short
  st.sink = 0;
  FinishSink(0);
  doc.defaultFont = DefaultFont();
}

const CharFormat& Reader::CurFormat() {
  if (!formatValid) {
    cachedFormat = Format();
    cachedSymbol = SymbolFontNow();
    formatValid = true;
  }
  return cachedFormat;
}

CharFormat Reader::Format() const {
  const CharState& c = st.chr;
  CharFormat f;
  f.font = ModelFont(c.font < 0 ? deffNumber : c.font);
  f.halfPoints = c.halfPoints;
  f.fg = TableColor(c.textColor);
  f.bg = TableColor(c.backColor);
  f.bold = c.bold;
  f.italic = c.italic;
  f.strike = c.strike;
  f.hidden = c.hidden;
  f.caps = c.caps;
  f.smallCaps = c.smallCaps;
  f.underline = c.underline;
  f.valign = c.valign;
  f.raise = c.raise;
  return f;
}

// The default font is fixed when the first text needs it: a font table
// that comes later cannot change what text before it meant.
int Reader::DefaultFont() const {
  if (defaultFont == kUnresolved) {
    const auto it = fontNumbers.find(deffNumber);
    defaultFont = it == fontNumbers.end() ? -1 : it->second;
  }
  return defaultFont;
}

// The model's font for an RTF font number; the default font (and an
// unknown number, which RTF reads in the default font) is written as "no
// font", so it reads the same both ways.
int Reader::ModelFont(int number) const {
  const auto it = fontNumbers.find(number);
  if (it == fontNumbers.end() || it->second == DefaultFont()) return -1;
  return it->second;
}

std::optional<Color> Reader::TableColor(int entry) const {
  if (entry <= 0 || entry >= static_cast<int>(colors.size())) return std::nullopt;
  return colors[static_cast<std::size_t>(entry)];
}

bool Reader::SymbolFontNow() const {
  int font = ModelFont(st.chr.font < 0 ? deffNumber : st.chr.font);
  if (font < 0) font = DefaultFont();
  return font >= 0 && doc.fonts[static_cast<std::size_t>(font)].symbol;
}

}  // namespace

Document Read(std::string_view rtf) { return Reader(rtf).Run(); }

}  // namespace rtf

// The RTF document model: paragraphs of runs, table rows of cells, opaque
// objects and the few header data a report needs. Free of Qt.
//
// Text is UTF-8. Runs in a Symbol font keep the font's own codes
// (U+0000..U+00FF, an "a" is the alpha), mapped to Greek only for display.
// Colours are resolved to RGB when read and numbered again when written, so
// documents with different colour tables can be joined by joining models.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rtf {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

enum class Underline : std::uint8_t { None, Single, Double, Thick, Word, Dotted, Dash, Wave };
enum class VAlign : std::uint8_t { Normal, Super, Sub };
enum class Align : std::uint8_t { Left, Center, Right, Justify };

struct Font {
  std::string name;
  bool symbol = false;  // \fcharset2 or the name "Symbol": text holds the font's codes
  bool operator==(const Font&) const = default;
};

struct CharFormat {
  int font = -1;  // index into Document::fonts; -1 the document's default font
  int halfPoints = 24;
  std::optional<Color> fg, bg;  // none: automatic
  bool bold = false, italic = false, strike = false, hidden = false, caps = false, smallCaps = false;
  Underline underline = Underline::None;
  VAlign valign = VAlign::Normal;
  int raise = 0;  // \upN (positive) or \dnN (negative), half-points
  bool operator==(const CharFormat&) const = default;
};

struct TabStop {
  enum Kind : std::uint8_t { Left, Center, Right, Decimal };
  int pos = 0;  // twips
  Kind kind = Left;
  bool dotLeader = false;
  bool operator==(const TabStop&) const = default;
};

// Paragraph numbering in the old form (\pn): 0 none, 1 bullet, 2 decimal,
// 3 lower-case letters, 4 upper-case letters, 5 lower roman, 6 upper roman
// (the numbering codes of the rich edit control).
struct Numbering {
  int kind = 0;
  int start = 1;
  int indent = 0;  // twips from the number to the text
  bool operator==(const Numbering&) const = default;
};

struct ParaFormat {
  Align align = Align::Left;
  int leftIndent = 0, rightIndent = 0, firstIndent = 0;  // twips
  int spaceBefore = 0, spaceAfter = 0;
  int lineSpacing = 0;  // \slN; 0 single
  bool lineMultiple = false;  // \slmult1
  bool keep = false, keepNext = false, pageBreakBefore = false;  // \keep \keepn \pagebb
  int heading = 0;  // 1..9: the style "heading N"
  int style = -1;   // other named style: index into Document::styles
  std::vector<TabStop> tabs;
  Numbering numbering;
  bool operator==(const ParaFormat&) const = default;
};

// A page number field of a header or footer.
enum class Field : std::uint8_t { None, Page, NumPages };

struct Run {
  CharFormat format;
  std::string text;  // UTF-8; tab "\t", line break U+2028
  int object = -1;   // index into Document::objects: the run stands for that object alone
  Field field = Field::None;  // text: the field's last result
};

struct Paragraph {
  ParaFormat format;
  CharFormat mark;  // the paragraph mark's own format (height of an empty paragraph)
  std::vector<Run> runs;
  bool breakBefore = false;  // a page break (\page, \sect) stands before it
  bool Empty() const { return runs.empty(); }
};

// A control word kept as read (row and cell definitions). A word that names
// a colour keeps the colour, so it is numbered anew when written.
struct Word {
  std::string name;
  bool hasParam = false;
  std::int32_t param = 0;
  bool colorWord = false;      // its number names a colour ...
  std::optional<Color> color;  // ... this one (none: automatic)
  bool operator==(const Word&) const = default;
};

struct Cell {
  std::vector<Word> words;  // cell definition words before its \cellx
  std::int32_t right = 0;   // \cellx: right border, twips from the row's left edge
  std::vector<Paragraph> paragraphs;
};

struct Row {
  std::vector<Word> words;  // row definition words after \trowd
  std::vector<Cell> cells;
  bool breakBefore = false;
};

using Block = std::variant<Paragraph, Row>;

// The row's cell borders for laying it out: rising by at least a twip and
// within 0..200000 twips, whatever the text said (the cells keep theirs).
std::vector<std::int32_t> LayoutRights(const Row& row);

// A picture or embedded object: its RTF group kept byte for byte (line
// ends outside binary data removed), and what display needs of it.
struct Object {
  enum Format : std::uint8_t { Unknown, Png, Jpeg, Emf, Wmf, Dib, Bitmap };
  std::string rtf;  // "{\pict ...}" or "{\object ...}"
  Format format = Unknown;
  std::int32_t picw = 0, pich = 0;          // picture size (pixels, or 0.01 mm for metafiles)
  std::int32_t goalw = 0, goalh = 0;        // wanted size, twips
  std::int32_t scalex = 100, scaley = 100;  // percent
  std::int32_t cropl = 0, cropt = 0, cropr = 0, cropb = 0;  // twips
  // Where the picture data lies in `rtf`: hex digits, or raw bytes of \bin.
  std::size_t dataOffset = 0, dataLength = 0;
  bool binary = false;
  bool IsObject() const { return rtf.compare(0, 8, "{\\object") == 0; }
  // Shown size in twips (goal size, or picture size, scaled; never below 1).
  std::int32_t ShownWidth() const;
  std::int32_t ShownHeight() const;
};

// The picture's bytes (hex decoded; odd or broken digits end the data).
std::string PictureBytes(const Object& object);

// Page set-up words; only those given are written back.
struct Page {
  std::optional<int> paperWidth, paperHeight, marginLeft, marginRight, marginTop, marginBottom;
  std::optional<int> firstPageNumber;  // \pgnstarts
  bool landscape = false, titlePage = false;
  bool operator==(const Page&) const = default;
};

struct Document {
  std::vector<Font> fonts;
  int defaultFont = -1;  // \deff: index into fonts
  std::vector<std::string> styles;  // names of other paragraph styles
  Page page;
  std::vector<Block> body;
  std::vector<Block> header, footer;  // kept for printing; the editor drops them
  std::vector<Object> objects;

  // Index of a font with this name (and Symbol flag), added when missing.
  int FontIndex(std::string_view name, bool symbol);
  bool IsSymbolFont(int font) const;
};

// Reads any bytes as RTF (see RtfReader.cpp for the rules): never fails,
// text after the outermost group is ignored, a damaged document is read
// as far as it goes. Groups nested deeper than kMaxGroupDepth are skipped
// (GroupDepth of RtfInput.h tells beforehand).
inline constexpr std::size_t kMaxGroupDepth = 1000;
Document Read(std::string_view rtf);

// The canonical text of a document: one form for a model, so that
// Write(Read(Write(d))) == Write(d).
std::string Write(const Document& doc);

// The page set-up as control words ("\paperw11906\paperh16838…").
std::string PageWords(const Page& page);

// The literal that opens the generator group; the export preparation cuts
// the header at this text.
inline constexpr std::string_view kGeneratorPrefix = "{\\*\\generator Msftedit";
inline constexpr std::string_view kGeneratorGroup = "{\\*\\generator Msftedit 5.41.15.1503;}";

// The formula colour of reports; always in a written colour table.
inline constexpr Color kFormulaColor{7, 13, 255};

}  // namespace rtf

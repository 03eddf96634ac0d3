// The RTF writer: one canonical text per model, in the conventions the
// report's byte scanners rely on:
// - "{\rtf1\ansi\ansicpg1252\deff0", then the font, colour and style
//   tables, then the generator group and "\viewkind4\uc1";
// - fonts numbered by position, the default font first, then by first use;
//   colours by first use, the formula colour always present; no panose or
//   alternative-name groups;
// - every paragraph ends with "\par" and CR LF, and CR and LF stand
//   nowhere else; the paragraph mark's own format changes come before it;
// - a control word before text ends with one blank, before a backslash
//   with none; at one place the order is paragraph words, \f, \fs, \cf,
//   \cb, then the effects;
// - a table row is "\trowd", row words, cell words and "\cellxN" per cell,
//   "\pard\intbl", the paragraph words, the first cell, then "\cell " and
//   the next cell ..., the last cell closed by "\cell\row"; no braces;
// - text: "\\ \{ \}" escaped, Windows-1252 characters as \'xx, others as
//   \uN?, Symbol runs as the font's own codes;
// - the text ends with "}" and nothing after it.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfEscape.h"

namespace rtf {
namespace {

constexpr std::string_view kStandInFont = "Arial";

// The font family word that goes with a face name.
const char* FamilyOf(const Font& f) {
  if (f.symbol) return "\\fnil\\fcharset2";
  static constexpr std::pair<std::string_view, const char*> kKnown[] = {
      {"Arial", "\\fswiss"},       {"Tahoma", "\\fswiss"},      {"Verdana", "\\fswiss"},
      {"Helvetica", "\\fswiss"},   {"Calibri", "\\fswiss"},     {"Segoe UI", "\\fswiss"},
      {"DejaVu Sans", "\\fswiss"}, {"Times New Roman", "\\froman"}, {"Georgia", "\\froman"},
      {"Cambria", "\\froman"},     {"DejaVu Serif", "\\froman"}, {"Courier New", "\\fmodern"},
      {"Consolas", "\\fmodern"},   {"DejaVu Sans Mono", "\\fmodern"},
  };
  for (const auto& [name, family] : kKnown)
    if (EqualNoCase(f.name, name)) return family;
  return "\\fnil";
}

class Writer {
 public:
  explicit Writer(const Document& d) : doc(d) {}
  std::string Run();

 private:
  // Numbers of fonts, colours and styles, given at first use.
  int FontNumber(int font);
  int ColorNumber(const std::optional<Color>& c);

  void Header();
  void Blocks(const std::vector<Block>& blocks);
  void BodyParagraph(const Paragraph& p);
  void TableRow(const Row& row);
  void Content(const Paragraph& p);
  void Text(std::string_view utf8, bool symbol);
  void Words(const std::vector<Word>& words);
  void ParaWords(const ParaFormat& f);
  int StyleNumber(const ParaFormat& f);
  bool ParaDeltas(const ParaFormat& from, const ParaFormat& to);
  void CharDeltas(const CharFormat& to);
  void NumberingGroup(const Numbering& n);

  // A control word; text after it needs a blank.
  void Control(std::string_view word) {
    out += word;
    delimit = true;
  }
  void Control(std::string_view word, long value) {
    out += word;
    out += std::to_string(value);
    delimit = true;
  }
  // Raw text that is not a control word.
  void Raw(std::string_view s) {
    out += s;
    delimit = false;
  }
  void Literal(char c) {
    if (delimit) out += ' ';
    out += c;
    delimit = false;
  }

  const Document& doc;
  std::string out;
  bool delimit = false;

  std::vector<int> fontOrder;        // model index (-1 the default) in output order
  std::map<int, int> fontNumbers;    // model index → output number
  std::vector<Color> colors;         // output colour n is colors[n - 1]
  std::vector<int> styleOrder;       // model style index in output order
  bool headingUsed[10] = {};

  CharFormat cur;            // the format in force
  ParaFormat curPara;
  bool paraKnown = false;    // false: the next paragraph starts with \pard
};

std::string Writer::Run() {
  fontOrder.push_back(-1);
  fontNumbers[-1] = 0;
  if (doc.defaultFont >= 0) {
    fontNumbers[doc.defaultFont] = 0;
  } else {
    // Without a default font Arial stands in; a font of that name is it.
    for (std::size_t i = 0; i < doc.fonts.size(); ++i)
      if (!doc.fonts[i].symbol && EqualNoCase(doc.fonts[i].name, kStandInFont)) fontNumbers[static_cast<int>(i)] = 0;
  }
  // One pass over the model: fonts, colours and styles are numbered as the
  // text first needs them; the tables go in front afterwards.
  delimit = true;  // what follows "\viewkind4\uc1"
  const auto group = [&](const char* word, const std::vector<Block>& blocks) {
    if (blocks.empty()) return;
    const CharFormat saved = cur;
    Raw("{");
    Control(word);
    paraKnown = false;
    Blocks(blocks);
    Raw("}");
    cur = saved;
    paraKnown = false;
  };
  group("\\header", doc.header);
  group("\\footer", doc.footer);
  if (doc.body.empty()) {
    Blocks({Block(Paragraph())});
  } else {
    Blocks(doc.body);
  }
  Raw("}");
  if (std::find(colors.begin(), colors.end(), kFormulaColor) == colors.end()) colors.push_back(kFormulaColor);
  std::string body = std::move(out);
  out.clear();
  Header();
  out.reserve(out.size() + body.size());
  out += body;
  return std::move(out);
}

int Writer::FontNumber(int font) {
  if (font < 0 || font >= static_cast<int>(doc.fonts.size())) font = -1;
  const auto [it, added] = fontNumbers.emplace(font, static_cast<int>(fontOrder.size()));
  if (added) fontOrder.push_back(font);
  return it->second;
}

int Writer::ColorNumber(const std::optional<Color>& c) {
  if (!c) return 0;
  auto it = std::find(colors.begin(), colors.end(), *c);
  if (it == colors.end()) it = colors.insert(colors.end(), *c);
  return static_cast<int>(it - colors.begin()) + 1;
}

void Writer::Header() {
  Raw("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
  for (std::size_t n = 0; n < fontOrder.size(); ++n) {
    const int index = fontOrder[n];
    Font font;
    if (index >= 0) font = doc.fonts[static_cast<std::size_t>(index)];
    else if (doc.defaultFont >= 0 && doc.defaultFont < static_cast<int>(doc.fonts.size()))
      font = doc.fonts[static_cast<std::size_t>(doc.defaultFont)];
    else font.name = std::string(kStandInFont);
    std::string name;
    for (const char c : font.name)
      if (c != ';') name += c;
    Raw("{\\f" + std::to_string(n) + FamilyOf(font) + (font.symbol ? "" : "\\fcharset0") + " " +
        EscapeText(name) + ";}");
  }
  Raw("}{\\colortbl ;");
  for (const Color& c : colors)
    Raw("\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" + std::to_string(c.b) + ";");
  Raw("}");
  const bool anyHeading = std::find(std::begin(headingUsed), std::end(headingUsed), true) != std::end(headingUsed);
  if (anyHeading || !styleOrder.empty()) {
    Raw("{\\stylesheet{ Normal;}");
    for (int level = 1; level <= 9; ++level)
      if (headingUsed[level]) Raw("{\\s" + std::to_string(level) + " heading " + std::to_string(level) + ";}");
    for (std::size_t k = 0; k < styleOrder.size(); ++k) {
      std::string name;
      for (const char c : doc.styles[static_cast<std::size_t>(styleOrder[k])])
        if (c != ';') name += c;
      Raw("{\\s" + std::to_string(10 + k) + " " + EscapeText(name) + ";}");
    }
    Raw("}");
  }
  Raw(PageWords(doc.page));
  Raw(kGeneratorGroup);
  Control("\\viewkind4\\uc1");
}

void Writer::Blocks(const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    if (const auto* p = std::get_if<Paragraph>(&b)) BodyParagraph(*p);
    else TableRow(std::get<Row>(b));
  }
}

void Writer::BodyParagraph(const Paragraph& p) {
  if (p.breakBefore) Control("\\page");
  if (!paraKnown || !(p.format == curPara)) {
    Control("\\pard");
    ParaWords(p.format);
    curPara = p.format;
    paraKnown = true;
  }
  Content(p);
  Raw("\\par\r\n");
}

void Writer::TableRow(const Row& row) {
  if (row.cells.empty()) return;
  if (row.breakBefore) Control("\\page");
  Control("\\trowd");
  Words(row.words);
  for (const Cell& c : row.cells) {
    Words(c.words);
    Control("\\cellx", c.right);
  }
  static const Paragraph kEmpty;
  bool first = true;
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    const Cell& cell = row.cells[i];
    const std::size_t count = std::max<std::size_t>(cell.paragraphs.size(), 1);
    for (std::size_t j = 0; j < count; ++j) {
      const Paragraph& p = j < cell.paragraphs.size() ? cell.paragraphs[j] : kEmpty;
      if (first || !ParaDeltas(curPara, p.format)) {
        // Within a row only its first paragraph starts with \pard, unless
        // a change cannot be said otherwise (tabs or numbering removed).
        Control("\\pard\\intbl");
        ParaWords(p.format);
      }
      curPara = p.format;
      first = false;
      Content(p);
      if (j + 1 < count) Raw("\\par\r\n");
    }
    if (i + 1 < row.cells.size()) Raw("\\cell ");
    else Raw("\\cell");
  }
  Control("\\row");
  paraKnown = false;
}

// The runs and the format change of the paragraph mark.
void Writer::Content(const Paragraph& p) {
  for (const rtf::Run& r : p.runs) {
    CharDeltas(r.format);
    if (r.object >= 0) {
      if (r.object < static_cast<int>(doc.objects.size())) Raw(doc.objects[static_cast<std::size_t>(r.object)].rtf);
      continue;
    }
    if (r.field != Field::None) {
      Raw(r.field == Field::Page ? "{\\field{\\*\\fldinst PAGE }{\\fldrslt" : "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt");
      delimit = true;
      Text(r.text, doc.IsSymbolFont(r.format.font));
      Raw("}}");
      continue;
    }
    Text(r.text, doc.IsSymbolFont(r.format.font));
  }
  CharDeltas(p.mark);
}

void Writer::Text(std::string_view s, bool symbol) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    std::size_t n = DecodeUtf8(s.substr(i), &cp);
    if (n == 0) {
      cp = Cp1252ToUnicode(static_cast<unsigned char>(s[i]));
      n = 1;
    }
    i += n;
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
      delimit = false;
    } else if (cp == '\t') {
      Control("\\tab");
    } else if (cp == 0x2028) {
      Control("\\line");
    } else if (cp < 0x20) {
      continue;
    } else if (cp < 0x7F) {
      Literal(static_cast<char>(cp));
    } else if (symbol && cp <= 0xFF) {
      AppendHexEscape(out, static_cast<unsigned char>(cp));
      delimit = false;
    } else if (const int b = symbol ? -1 : UnicodeToCp1252(cp); b >= 0) {
      AppendHexEscape(out, static_cast<unsigned char>(b));
      delimit = false;
    } else {
      AppendUnicodeEscape(out, cp);
      delimit = false;
    }
  }
}

void Writer::Words(const std::vector<Word>& words) {
  for (const Word& w : words) {
    out += '\\';
    out += w.name;
    if (w.colorWord) out += std::to_string(ColorNumber(w.color));
    else if (w.hasParam) out += std::to_string(w.param);
    delimit = true;
  }
}

void Writer::ParaWords(const ParaFormat& f) {
  static const ParaFormat kPlain;
  ParaDeltas(kPlain, f);
}

// Headings are styles 1 to 9, other named styles 10 on; 0 is "Normal".
int Writer::StyleNumber(const ParaFormat& f) {
  if (f.heading >= 1 && f.heading <= 9) {
    headingUsed[f.heading] = true;
    return f.heading;
  }
  if (f.style < 0 || f.style >= static_cast<int>(doc.styles.size())) return 0;
  auto it = std::find(styleOrder.begin(), styleOrder.end(), f.style);
  if (it == styleOrder.end()) it = styleOrder.insert(styleOrder.end(), f.style);
  return 10 + static_cast<int>(it - styleOrder.begin());
}

// The words that change paragraph format `from` into `to` without \pard;
// false when that cannot be said (then nothing is written).
bool Writer::ParaDeltas(const ParaFormat& from, const ParaFormat& to) {
  if (!(from.tabs == to.tabs) && !from.tabs.empty()) return false;
  if (!(from.numbering == to.numbering) && to.numbering.kind == 0) return false;
  if (StyleNumber(from) != StyleNumber(to)) Control("\\s", StyleNumber(to));
  if (from.align != to.align) {
    static const char* kAlign[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    Control(kAlign[static_cast<int>(to.align)]);
  }
  const auto flag = [&](bool a, bool b, const char* on, const char* off) {
    if (a != b) Control(b ? on : off);
  };
  flag(from.keep, to.keep, "\\keep", "\\keep0");
  flag(from.keepNext, to.keepNext, "\\keepn", "\\keepn0");
  flag(from.pageBreakBefore, to.pageBreakBefore, "\\pagebb", "\\pagebb0");
  const auto number = [&](int a, int b, const char* word) {
    if (a != b) Control(word, b);
  };
  number(from.firstIndent, to.firstIndent, "\\fi");
  number(from.leftIndent, to.leftIndent, "\\li");
  number(from.rightIndent, to.rightIndent, "\\ri");
  number(from.spaceBefore, to.spaceBefore, "\\sb");
  number(from.spaceAfter, to.spaceAfter, "\\sa");
  if (from.lineSpacing != to.lineSpacing || from.lineMultiple != to.lineMultiple) {
    Control("\\sl", to.lineSpacing);
    Control("\\slmult", to.lineMultiple ? 1 : 0);
  }
  if (!(from.tabs == to.tabs)) {
    for (const TabStop& t : to.tabs) {
      static const char* kKind[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
      if (t.kind != TabStop::Left) Control(kKind[t.kind]);
      if (t.dotLeader) Control("\\tldot");
      Control("\\tx", t.pos);
    }
  }
  if (!(from.numbering == to.numbering)) NumberingGroup(to.numbering);
  return true;
}

void Writer::NumberingGroup(const Numbering& n) {
  static const char* kKind[] = {"", "\\pnlvlblt", "\\pndec", "\\pnlcltr", "\\pnucltr", "\\pnlcrm", "\\pnucrm"};
  if (n.kind < 1 || n.kind > 6) return;
  Raw("{\\*\\pn");
  Control(n.kind == 1 ? "\\pnlvlblt" : "\\pnlvlbody");
  Control("\\pnindent", n.indent);
  Control("\\pnstart", n.start);
  if (n.kind > 1) Control(kKind[n.kind]);
  Raw(n.kind == 1 ? "{\\pntxtb\\'b7}}" : "{\\pntxta.}}");
}

void Writer::CharDeltas(const CharFormat& to) {
  CharFormat& c = cur;
  if (FontNumber(c.font) != FontNumber(to.font)) Control("\\f", FontNumber(to.font));
  if (c.halfPoints != to.halfPoints) Control("\\fs", to.halfPoints);
  if (c.fg != to.fg) Control("\\cf", ColorNumber(to.fg));
  if (c.bg != to.bg) Control("\\cb", ColorNumber(to.bg));
  const auto flag = [&](bool a, bool b, const char* on, const char* off) {
    if (a != b) Control(b ? on : off);
  };
  flag(c.bold, to.bold, "\\b", "\\b0");
  flag(c.italic, to.italic, "\\i", "\\i0");
  if (c.underline != to.underline) {
    static const char* kUnderline[] = {"\\ulnone", "\\ul", "\\uldb", "\\ulth", "\\ulw", "\\uld", "\\uldash", "\\ulwave"};
    Control(kUnderline[static_cast<int>(to.underline)]);
  }
  flag(c.strike, to.strike, "\\strike", "\\strike0");
  if (c.valign != to.valign) {
    static const char* kAlign[] = {"\\nosupersub", "\\super", "\\sub"};
    Control(kAlign[static_cast<int>(to.valign)]);
  }
  flag(c.hidden, to.hidden, "\\v", "\\v0");
  if (c.raise != to.raise) {
    if (to.raise >= 0) Control("\\up", to.raise);
    else Control("\\dn", -to.raise);
  }
  flag(c.caps, to.caps, "\\caps", "\\caps0");
  flag(c.smallCaps, to.smallCaps, "\\scaps", "\\scaps0");
  c = to;
}

}  // namespace

std::string Write(const Document& doc) { return Writer(doc).Run(); }

std::string PageWords(const Page& pg) {
  std::string out;
  const auto word = [&](const char* w, const std::optional<int>& v) {
    if (v) out += std::string(w) + std::to_string(*v);
  };
  word("\\paperw", pg.paperWidth);
  word("\\paperh", pg.paperHeight);
  word("\\margl", pg.marginLeft);
  word("\\margr", pg.marginRight);
  word("\\margt", pg.marginTop);
  word("\\margb", pg.marginBottom);
  if (pg.landscape) out += "\\landscape";
  word("\\pgnstarts", pg.firstPageNumber);
  if (pg.titlePage) out += "\\titlepg";
  return out;
}

}  // namespace rtf

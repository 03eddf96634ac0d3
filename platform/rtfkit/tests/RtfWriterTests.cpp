// The writer's canonical form: the exact text the report's byte scanners
// find formulas, tables, line ends and header tables in.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtfkit/RtfDocument.h"

using namespace rtf;

namespace {


// Font 1 is flagged as a symbol font, so runs that use it are written with the font's own codes.
Document TwoFonts() {
  Document d;
  d.fonts = {Font{"Arial", false}, Font{"Symbol", true}};
  d.defaultFont = 0;
  return d;
}

// 20 half points are 10 pt. That differs from the size the writer starts with, which is why the
// expected bodies begin with \fs20.
CharFormat Fmt(int halfPoints = 20) {
  CharFormat f;
  f.halfPoints = halfPoints;
  return f;
}

// The object index -1 marks a plain text run.
rtf::Run R(std::string text, CharFormat f = Fmt()) { return rtf::Run{std::move(f), std::move(text), -1, Field::None}; }

// The mark is the format of the paragraph end. With a plain mark the writer goes back to plain
// before \par; a test that expects the colour to last up to \par passes the run's format here too.
Paragraph P(std::vector<Run> runs, CharFormat mark = Fmt()) {
  Paragraph p;
  p.runs = std::move(runs);
  p.mark = mark;
  return p;
}

// The body: what follows "\viewkind4\uc1", up to the closing brace.
std::string Body(const std::string& rtf) {
  const std::string lead = "\\viewkind4\\uc1";
  const auto at = rtf.find(lead);
  // The replacement text matches no expected body, so a missing lead or closing brace shows up as
  // a plain mismatch.
  if (at == std::string::npos || rtf.empty() || rtf.back() != '}') return "<no body>";
  // The last - 1 drops the brace that closes the document.
  return rtf.substr(at + lead.size(), rtf.size() - at - lead.size() - 1);
}

}  // namespace

TEST(RtfWriter, HeaderTablesThenGeneratorThenViewKind) {
  Document d = TwoFonts();
  // Index 1 is the Symbol font of TwoFonts.
  CharFormat sym = Fmt();
  sym.font = 1;
  CharFormat blue = Fmt();
  blue.fg = Color{0, 0, 255};
  Paragraph heading = P({R("Titel")});
  heading.format.heading = 2;
  d.body = {heading, P({R("a", sym), R("x", blue)})};
  const std::string rtf = Write(d);
  EXPECT_EQ(rtf.substr(0, rtf.find("\\viewkind4\\uc1") + 14),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
            "{\\colortbl ;\\red0\\green0\\blue255;\\red7\\green13\\blue255;}"
            "{\\stylesheet{ Normal;}{\\s2 heading 2;}}"
            "{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1");
  // \pard resets the paragraph format only, so \fs20 carries over from the heading and is not
  // written again.
  EXPECT_EQ(Body(rtf), "\\pard\\s2\\fs20 Titel\\par\r\n\\pard\\f1 a\\f0\\cf1 x\\cf0\\par\r\n");
}

TEST(RtfWriter, BodyConventions) {
  CharFormat formula = Fmt();
  formula.fg = kFormulaColor;
  CharFormat wave = formula;
  // A copy of the formula format, so going from one to the other changes the underline alone.
  wave.underline = Underline::Wave;
  CharFormat sym = Fmt();
  sym.font = 1;
  CharFormat bold = Fmt();
  bold.bold = true;
  CharFormat hidden = Fmt();
  hidden.hidden = true;
  CharFormat sub = Fmt();
  sub.valign = VAlign::Sub;
  Paragraph page = P({R("neu")});
  page.breakBefore = true;
  Paragraph right = P({R("r")});
  right.format.align = Align::Right;
  right.format.spaceAfter = 120;

  // Formats are written as changes against what is already in force, which is why \fs20 stands
  // once per body. Two equal paragraphs share one \pard; leaving \qr\sa120 takes a new \pard,
  // since that word clears both.
  const struct {
    const char* what;
    std::vector<Block> body;
    const char* expected;
  } cases[] = {
      {"every paragraph ends with \\par CR LF, the last one too", {P({R("a")}), P({R("b")})},
       "\\pard\\fs20 a\\par\r\nb\\par\r\n"},
      {"an empty paragraph", {P({R("a")}), P({})}, "\\pard\\fs20 a\\par\r\n\\par\r\n"},
      {"colour before the effects; the mark's own format before \\par",
       {P({R("a = ", formula), R("[(Fehler)]", wave)}, formula)},
       "\\pard\\fs20\\cf1 a = \\ulwave [(Fehler)]\\ulnone\\par\r\n"},
      {"the wave opens inside the coloured run", {P({R("x", wave)}, Fmt())},
       "\\pard\\fs20\\cf1\\ulwave x\\cf0\\ulnone\\par\r\n"},
      {"a word before a non-letter ends with a blank", {P({R("x", bold), R("=5")})},
       "\\pard\\fs20\\b x\\b0 =5\\par\r\n"},
      {"a word before a backslash needs no blank", {P({R("a", bold), R("\xc3\xbc")})},
       "\\pard\\fs20\\b a\\b0\\'fc\\par\r\n"},
      {"Windows-1252 as \\'xx, others as \\uN?, specials escaped",
       {P({R("\xc3\xbc\xe2\x82\xac \xce\xb1 \\{} \ttab")})},
       "\\pard\\fs20\\'fc\\'80 \\u945? \\\\\\{\\} \\tab tab\\par\r\n"},
      {"Symbol runs keep the font's codes", {P({R("a \xc2\xb3", sym)})}, "\\pard\\f1\\fs20 a \\'b3\\f0\\par\r\n"},
      {"punctuation stays literal", {P({R("[m] = /* x */ $FC2$ \"#@\" (1;2)")})},
       "\\pard\\fs20 [m] = /* x */ $FC2$ \"#@\" (1;2)\\par\r\n"},
      {"hidden text and subscripts as words", {P({R("$C_LT(\"a\")", hidden), R("2", sub)})},
       "\\pard\\fs20\\v $C_LT(\"a\")\\sub\\v0 2\\nosupersub\\par\r\n"},
      {"a page break before a paragraph", {P({R("alt")}), page}, "\\pard\\fs20 alt\\par\r\n\\page neu\\par\r\n"},
      {"paragraph words after \\pard, only when they change", {right, right, P({R("l")})},
       "\\pard\\qr\\sa120\\fs20 r\\par\r\nr\\par\r\n\\pard l\\par\r\n"},
      {"a line break", {P({R("a\xe2\x80\xa8" "b")})}, "\\pard\\fs20 a\\line b\\par\r\n"},
  };
  for (const auto& c : cases) {
    // A new document for each case, so no body carries over to the next.
    Document d = TwoFonts();
    d.body = c.body;
    EXPECT_EQ(Body(Write(d)), c.expected) << c.what;
  }
}

TEST(RtfWriter, HiddenAndSubscriptOrder) {
  // \sub after \v? The effects come in one fixed order: underline, strike,
  // vertical position, hidden.
  CharFormat both = Fmt();
  both.hidden = true;
  both.valign = VAlign::Super;
  both.underline = Underline::Single;
  Document d = TwoFonts();
  d.body = {P({R("x", both)})};
  // The words that end the effects keep the same order as those that start them.
  EXPECT_EQ(Body(Write(d)), "\\pard\\fs20\\ul\\super\\v x\\ulnone\\nosupersub\\v0\\par\r\n");
}

TEST(RtfWriter, TableRows) {
  Document d = TwoFonts();
  CharFormat formula = Fmt();
  formula.fg = kFormulaColor;
  Row row;
  row.words = {Word{"trgaph", true, 28, false, {}}, Word{"trpaddl", true, 28, false, {}}};
  Cell a, b;
  a.right = 1000;
  a.paragraphs = {P({R("Höhe")})};
  b.right = 2500;
  // The mark has the formula colour too, so no \cf0 comes between the text and \cell.
  Paragraph second = P({R("h = 2,50", formula)}, formula);
  second.format.align = Align::Right;
  b.paragraphs = {second};
  row.cells = {a, b};
  // A full copy, so the two rows differ only in the shading word added below.
  Row shaded = row;
  // The index 9 is deliberately not the one written: the colour decides, and it comes out as
  // \clcbpat2 because the formula colour has index 1.
  shaded.cells[0].words = {Word{"clcbpat", true, 9, true, Color{200, 200, 200}}};
  d.body = {row, shaded, P({R("nach")})};
  // The character format lasts across \row and \pard: the second row has to write \cf0 before
  // "Höhe", because the first one ended in \cf1. The right alignment needs no such step, as \pard
  // clears it.
  EXPECT_EQ(Body(Write(d)),
            "\\trowd\\trgaph28\\trpaddl28\\cellx1000\\cellx2500\\pard\\intbl\\fs20 H\\'f6he\\cell \\qr\\cf1 h = 2,50\\cell\\row"
            "\\trowd\\trgaph28\\trpaddl28\\clcbpat2\\cellx1000\\cellx2500\\pard\\intbl\\cf0 H\\'f6he\\cell \\qr\\cf1 h = 2,50"
            "\\cell\\row\\pard\\cf0 nach\\par\r\n");
  const std::string rtf = Write(d);
  EXPECT_NE(rtf.find("{\\colortbl ;\\red7\\green13\\blue255;\\red200\\green200\\blue200;}"), std::string::npos) << rtf;
}

TEST(RtfWriter, CellParagraphsAndEmptyCells) {
  Document d = TwoFonts();
  Row row;
  Cell a, b;
  a.right = 1000;
  // Within a cell the first paragraph ends with \par and a line end, the last one with \cell
  // alone.
  a.paragraphs = {P({R("1")}), P({R("2")})};
  b.right = 2000;
  // An empty cell is one paragraph without runs and comes out as a bare \cell.
  b.paragraphs = {P({})};
  row.cells = {a, b};
  d.body = {row};
  EXPECT_EQ(Body(Write(d)), "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\fs20 1\\par\r\n2\\cell \\cell\\row");
}

TEST(RtfWriter, EmptyDocumentIsOneEmptyParagraph) {
  const std::string rtf = Write(Document());
  EXPECT_EQ(Body(rtf), "\\pard\\par\r\n");
  // 30 characters reach up to the brace that opens the next group, so nothing may stand between
  // \deff0 and the font table.
  EXPECT_EQ(rtf.substr(0, 30), "{\\rtf1\\ansi\\ansicpg1252\\deff0{");
  // The default font of a document without fonts is Arial; the formula colour is always there.
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}"), std::string::npos)
      << rtf;
}

TEST(RtfWriter, NoLineEndsOutsideParagraphEnds) {
  // An old picture's hex wrapped in lines loses its line ends when read.
  const std::string old =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard a{\\pict\\pngblip\\picw1\\pich1\r\n89504e47\r\n0d0a1a0a}b\\par\r\n}";
  const std::string rtf = Write(Read(old));
  std::string rest = Body(rtf);
  for (std::size_t at = rest.find("\\par\r\n"); at != std::string::npos; at = rest.find("\\par\r\n"))
    rest.erase(at, 6);
  EXPECT_EQ(rest.find_first_of("\r\n"), std::string::npos) << rtf;
  // The digits 0d0a in the picture are hex text and stay, while the real line ends around them go.
  EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.back(), '}');
}

TEST(RtfWriter, HeaderAndFooterWithPageField) {
  Document d = TwoFonts();
  // Inside a TEST body plain Run would name a member of testing::Test, so the type needs its
  // namespace.
  Paragraph footer = P({R("Seite "), rtf::Run{Fmt(), "1", -1, Field::Page}});
  d.footer = {footer};
  d.page.firstPageNumber = 5;
  d.body = {P({R("x")})};
  const std::string rtf = Write(d);
  EXPECT_NE(rtf.find("\\pgnstarts5{\\*\\generator"), std::string::npos) << rtf;
  // Formats set inside the footer group end at its brace, so the body starts again with
  // \pard\fs20. The run's text "1" becomes the stored field result.
  EXPECT_NE(rtf.find("\\viewkind4\\uc1{\\footer\\pard\\fs20 Seite {\\field{\\*\\fldinst PAGE }{\\fldrslt 1}}\\par\r\n}"
                     "\\pard\\fs20 x"),
            std::string::npos)
      << rtf;
}

// The reader: the literals the report and the grid write, old documents,
// pasted word-processor text, broken input; and the round trip: one pass
// through reader and writer gives a text that the next pass keeps byte for
// byte, objects included.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/rtfkit/RtfDocument.h"
#include "testsupport/TestSupport.h"

using namespace rtf;

namespace {

std::string Fixture(const char* name) {
  return pile::test::ReadFile(pile::test::SourceDir() / "tests" / "fixtures" / name);
}

// The text of the body: paragraphs joined by "\n", cells by "|", rows end in "|\n".
std::string Text(const std::vector<Block>& blocks, const Document& d) {
  std::string out;
  const auto para = [&](const Paragraph& p) {
    // A run with an object index of 0 or more shows as "<obj>" instead of its text, so the
    // expected strings also pin down where an object stands between the words.
    for (const rtf::Run& r : p.runs) out += r.object >= 0 ? "<obj>" : r.text;
  };
  for (const Block& b : blocks) {
    if (const auto* p = std::get_if<Paragraph>(&b)) {
      para(*p);
      out += "\n";
      continue;
    }
    // A block that is not a Paragraph is taken for a Row; std::get would throw on a third kind of
    // block.
    for (const Cell& c : std::get<Row>(b).cells) {
      // Several paragraphs in one cell are joined by "/", so "in1\tin2/|" is a cell whose second
      // paragraph is empty.
      for (std::size_t i = 0; i < c.paragraphs.size(); ++i) {
        if (i) out += "/";
        para(c.paragraphs[i]);
      }
      out += "|";
    }
    out += "\n";
  }
  (void)d;
  return out;
}

// Covers the body only; headers and footers go through the overload above with their own block
// lists.
std::string Text(const Document& d) { return Text(d.body, d); }

// Both at() and std::get throw, so a wrong index or a block of the other kind fails the test
// instead of reading a wrong object.
const Paragraph& Para(const Document& d, std::size_t i) { return std::get<Paragraph>(d.body.at(i)); }
const Row& RowAt(const Document& d, std::size_t i) { return std::get<Row>(d.body.at(i)); }

// write(read(x)) is a fixed point of one more pass.
void ExpectStable(const std::string& in, const std::string& what) {
  // The first pass may change the text, so input without a known expected output, such as damaged
  // fixtures, can be checked as well: only the second pass has to change nothing.
  const std::string once = Write(Read(in));
  const std::string twice = Write(Read(once));
  EXPECT_EQ(once, twice) << what;
}

}  // namespace

TEST(RtfReader, TheTableBuilderLiteral) {
  const Document d = Read(Fixture("build_table.rtf"));
  // ASSERT rather than EXPECT where a size is checked before indexing: the test stops here instead
  // of reading past the end.
  ASSERT_EQ(d.body.size(), 3u);
  const Row& row = RowAt(d, 0);
  ASSERT_EQ(row.cells.size(), 3u);
  // The values are positions of right edges, not widths: 1000, 2500 and 4500 stand for cells 1000,
  // 1500 and 2000 wide.
  EXPECT_EQ(row.cells[0].right, 1000);
  EXPECT_EQ(row.cells[1].right, 2500);
  EXPECT_EQ(row.cells[2].right, 4500);
  ASSERT_EQ(row.words.size(), 5u);
  // The parts of a Word: its name, whether a number follows, the number, whether that number is a
  // colour index, and the colour it stands for.
  EXPECT_EQ(row.words[0], (Word{"trgaph", true, 28, false, {}}));
  EXPECT_EQ(row.cells[0].paragraphs[0].runs[0].format.fg, kFormulaColor);
  EXPECT_EQ(row.cells[2].paragraphs[0].format.align, Align::Right);
  // The three blocks are two rows and an empty paragraph. "b|||" is a filled cell and two empty
  // ones, and the last "\n" alone is the paragraph.
  EXPECT_EQ(Text(d), "a|==|1,50|\nb|||\n\n");
  // The cells' font is Arial, the document's default Times New Roman.
  EXPECT_EQ(d.fonts.at(static_cast<std::size_t>(d.defaultFont)).name, "Times New Roman");
  EXPECT_EQ(d.fonts.at(static_cast<std::size_t>(row.cells[0].paragraphs[0].runs[0].format.font)).name, "Arial");
}

TEST(RtfReader, TheGridCellLiteral) {
  const std::string cell =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Tahoma;}"
      "{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}{\\f2\\froman\\fcharset2\\fprq2"
      "{\\*\\panose 05050102010706020507}Symbol;}}{\\colortbl;\\red1\\green2\\blue3;\\red255\\green255\\blue255;}"
      "\\deflang1033\\pard\\tx360\\tx720\\plain\\f0\\fs16\\cf1\\cb2\\qc \\f2 a\\f0 \\sub \\fs20 w\\par }";
  const Document d = Read(cell);
  ASSERT_EQ(d.body.size(), 1u);
  const Paragraph& p = Para(d, 0);
  EXPECT_EQ(p.format.align, Align::Center);
  ASSERT_EQ(p.format.tabs.size(), 2u);
  EXPECT_EQ(p.format.tabs[1].pos, 720);
  // The blanks after \f0, \sub and \par only end those words. Read as text they would add runs
  // here or a second paragraph above.
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[0].text, "a");  // the Symbol font's code, not the alpha
  EXPECT_TRUE(d.IsSymbolFont(p.runs[0].format.font));
  EXPECT_EQ(p.runs[0].format.fg, (Color{1, 2, 3}));
  EXPECT_EQ(p.runs[0].format.bg, (Color{255, 255, 255}));
  EXPECT_EQ(p.runs[1].format.valign, VAlign::Sub);
  EXPECT_EQ(p.runs[1].format.halfPoints, 20);
  // The text says \f0, the font \deff0 names, and the reader stores -1 for it rather than index 0.
  EXPECT_EQ(p.runs[1].format.font, -1);  // the default font
  // The digits of the nested \*\panose group must not run into the font's name.
  EXPECT_EQ(d.fonts.at(static_cast<std::size_t>(d.defaultFont)).name, "Tahoma");
}

TEST(RtfReader, TextCharactersAndEncodings) {
  // The head leaves its group open, and each body below closes it. Only the case that switches to
  // \f1 uses the Symbol font.
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard ";
  const struct {
    std::string body;
    const char* text;
  } cases[] = {
      {"Gr\\'fc\\'dfe \\'80}", "Grüße €"},
      {"Gr\xc3\xbc\xc3\x9f" "e}", "Grüße"},         // UTF-8 spliced into the text
      {"Gr\xfc\xdf" "e}", "Grüße"},                 // Windows-1252 bytes
      {"\\f1 a\\'b3\\u945?\\u-3999?\xce\xb2}", "a\xc2\xb3" "aab"},  // Symbol: the font's codes
      {"\\uc2\\u8364\\'80\\'80x}", "€x"},
      {"\\uc0\\u8364 x}", "€x"},
      {"\\u-10179?\\u-8704?}", "\xf0\x9f\x98\x80"},                  // a pair of 16-bit escapes
      {"\\u-8704?\\u-10179?x}", "\xef\xbf\xbd\xef\xbf\xbdx"},          // lone halves
      {"{\\*\\unknown x}{\\unknownword y}z}", "yz"},
      {"\\~\\_\\-x\\emdash\\bullet\\tab y}", "\xc2\xa0\xe2\x80\x91x\xe2\x80\x94\xe2\x80\xa2\ty"},
      {"a\\line b}", "a\xe2\x80\xa8" "b"},
      {"x\x01\x1f" "y}", "xy"},
  };
  // The added "\n" also checks that each body gives exactly one paragraph.
  for (const auto& c : cases) EXPECT_EQ(Text(Read(head + c.body)), std::string(c.text) + "\n") << c.body;
}

TEST(RtfReader, EndOfInput) {
  // The length 14 covers the 13 characters and the NUL; without it the string would stop before
  // the NUL. What follows the brace that closes the first group is ignored, and groups or a cell
  // left open at the end still keep their text.
  const struct {
    std::string in;
    const char* text;
  } cases[] = {
      {std::string("{\\rtf1 a\\par}\0", 14), "a\n"},  // the report buffer's trailing NUL
      {"{\\rtf1 a\\par}\r\n}}garbage{\\rtf1 b}", "a\n"},
      {"{\\rtf1 a\\par\\par}", "a\n\n"},
      {"{\\rtf1 a\\par\\pard\\plain\\b}", "a\n"},  // the final \par opens no paragraph
      {"{\\rtf1 a\\par b}", "a\nb\n"},
      {"{\\rtf1 {\\b a\\par {\\i b", "a\nb\n"},  // cut short
      {"{\\rtf1 a}}}}", "a\n"},
      {"{\\rtf1}", ""},
      {"", ""},
      {"{\\rtf1 \\trowd\\cellx100\\pard\\intbl x\\cell", "x|\n"},  // a row without \row
  };
  // An expected "" means a body with no blocks at all, not one empty paragraph, which would show
  // as "\n".
  for (const auto& c : cases) EXPECT_EQ(Text(Read(c.in)), c.text) << c.in;
}

TEST(RtfReader, PicturesAndObjects) {
  // Six \pict groups give five objects: the \shppict group and its \nonshppict twin count once,
  // and the picture inside \result belongs to its \object.
  const std::string in =
      "{\\rtf1 a{\\pict\\pngblip\\picw10\\pich5\\picwgoal150\\pichgoal75\\picscalex200\r\n8950\r\n4e47}"
      "{\\pict\\jpegblip\\bin4 \xff\xd8\r\n}"
      "{\\pict\\emfblip\\picw2540\\pich1270 0102030}"  // odd digit count
      "{\\*\\shppict{\\pict\\wmetafile8\\picw100\\pich100 0a0b}}{\\nonshppict{\\pict\\wmetafile8 0c}}"
      "{\\object\\objemb\\objw300\\objh200{\\*\\objdata 01}{\\result{\\pict\\dibitmap0\\picwgoal90\\pichgoal45 ab}}}b}";
  const Document d = Read(in);
  ASSERT_EQ(d.objects.size(), 5u);
  EXPECT_EQ(Text(d), "a<obj><obj><obj><obj><obj>b\n");
  const Object& png = d.objects[0];
  // The line end after \picscalex200 becomes the blank that ends the word, and the one between the
  // hex digits disappears.
  EXPECT_EQ(png.rtf, "{\\pict\\pngblip\\picw10\\pich5\\picwgoal150\\pichgoal75\\picscalex200 89504e47}");
  EXPECT_EQ(png.format, Object::Png);
  EXPECT_EQ(PictureBytes(png), "\x89PNG");
  // The goal width of 150 at 200 percent gives 300; the height has no scale word and stays 75.
  EXPECT_EQ(png.ShownWidth(), 300);
  EXPECT_EQ(png.ShownHeight(), 75);
  const Object& jpeg = d.objects[1];
  EXPECT_EQ(jpeg.format, Object::Jpeg);
  EXPECT_TRUE(jpeg.binary);
  // \bin4 takes the four bytes behind its blank, so CR and LF are data here, while between hex
  // digits they are dropped.
  EXPECT_EQ(PictureBytes(jpeg), "\xff\xd8\r\n");  // binary bytes are kept as they are
  const Object& emf = d.objects[2];
  EXPECT_EQ(emf.format, Object::Emf);
  // Seven digits make three bytes; the single digit left over is dropped.
  EXPECT_EQ(PictureBytes(emf), std::string("\x01\x02\x03"));
  // Without a goal size the extent counts: 25.4 mm are one inch, or 1440 twips.
  EXPECT_EQ(emf.ShownWidth(), 1440);  // 2540 hundredths of a millimetre
  EXPECT_EQ(d.objects[3].format, Object::Wmf);
  const Object& ole = d.objects[4];
  EXPECT_TRUE(ole.IsObject());
  EXPECT_EQ(ole.format, Object::Dib);  // from its result picture
  // The width is the result picture's \picwgoal90, not the \objw300 of the object.
  EXPECT_EQ(ole.ShownWidth(), 90);
  // Objects are written back byte for byte.
  const std::string out = Write(d);
  for (const Object& o : d.objects) EXPECT_NE(out.find(o.rtf), std::string::npos) << o.rtf;
}

TEST(RtfReader, OldReportDocument) {
  const Document d = Read(Fixture("old_report.rtf"));
  // The indexes below count blocks from 0, with a table row as one block: the heading is 0, the
  // list items are 8 to 10, the rows 12 and 13, and "Seite zwei" is 15.
  EXPECT_EQ(Text(d),
            "1 Bemessung der Spundwand\nWandhöhe und Einbindung:\nh = 5,50 [m]\ng = 18,5 [kN/m\xc2\xb3]\n"
            "ea = 0,5 g h = 50,88 [(Fehler)]\n/*S+*/12,5\n7,5\n/*S-*/s = SUMME() = 20,00 [kN]\nerster Punkt\n"
            "zweiter Punkt\neins\n$C_LT(\"Pos 1\\a\",\"a\")Text mit kursiv, durch und Marker.\nA|B|\n1|x = 2 [m]|\n"
            "Bild: <obj>\nSeite zwei\n<obj>\n");
  EXPECT_EQ(Para(d, 0).format.heading, 1);
  EXPECT_TRUE(Para(d, 0).runs[0].format.bold);
  // 240 is single spacing when the value is a multiple, so 276 is 1.15 lines.
  EXPECT_EQ(Para(d, 1).format.lineSpacing, 276);
  EXPECT_TRUE(Para(d, 1).format.lineMultiple);
  EXPECT_EQ(Para(d, 2).runs[0].format.fg, kFormulaColor);
  EXPECT_EQ(Para(d, 4).runs.back().format.underline, Underline::Wave);
  // The paragraph mark has a format of its own, so the wave under the last run does not spread to
  // it.
  EXPECT_EQ(Para(d, 4).mark.underline, Underline::None);
  EXPECT_EQ(Para(d, 8).format.numbering.kind, 1);
  EXPECT_EQ(Para(d, 9).format.numbering.kind, 1);
  EXPECT_EQ(Para(d, 10).format.numbering.kind, 2);
  EXPECT_TRUE(Para(d, 11).runs[0].format.hidden);
  EXPECT_EQ(Para(d, 11).runs.back().format.bg, std::nullopt);
  for (const rtf::Run& r : Para(d, 11).runs)
    if (r.text == "Marker") {
      EXPECT_EQ(r.format.bg, (Color{255, 0, 0}));  // \highlight
    }
  const Row& row = RowAt(d, 12);
  EXPECT_EQ(row.cells[0].words.front(), (Word{"clbrdrt", false, 0, false, {}}));
  // A colour word keeps the index it was read with and the colour itself, since the index means
  // nothing outside the colour table it came from.
  EXPECT_EQ(row.cells[0].words.back(), (Word{"clcbpat", true, 3, true, Color{255, 0, 0}}));
  EXPECT_EQ(row.cells[1].words, (std::vector<Word>{Word{"clvertalc", false, 0, false, {}}}));
  EXPECT_TRUE(Para(d, 15).breakBefore);
}

TEST(RtfReader, PastedWordProcessorText) {
  const Document d = Read(Fixture("word_paste.rtf"));
  EXPECT_EQ(Text(d), "Absatz mit Farbe und €uro.\nListe drei\nListe vier\naußen|in1\tin2/|\n<obj>Verweis \nErsatz\n");
  // The paper width is that of A4, 210 mm in twips, and the margin is 20 mm.
  EXPECT_EQ(d.page.paperWidth, 11906);
  EXPECT_EQ(d.page.marginBottom, 1134);
  EXPECT_EQ(d.page.firstPageNumber, 3);
  // \ls lists take their kind and start from the list table.
  EXPECT_EQ(Para(d, 1).format.numbering.kind, 3);
  // Item numbers live in the paragraph format; the expected text above has none in front of the
  // list items.
  EXPECT_EQ(Para(d, 1).format.numbering.start, 3);
  EXPECT_EQ(RowAt(d, 3).cells[1].right, 4000);
  EXPECT_EQ(RowAt(d, 3).cells[1].words.size(), 2u);
  EXPECT_EQ(d.objects.size(), 1u);
  EXPECT_EQ(d.objects[0].format, Object::Png);
  EXPECT_EQ(Text(d.header, d), "Kopf 3\n");
  EXPECT_EQ(Text(d.footer, d), "Fuß1\n");
  const Paragraph& head = std::get<Paragraph>(d.header.at(0));
  // A page number is a run marked as a field, with the stored result as its text. That is why a
  // digit shows up in the header and footer text.
  EXPECT_EQ(head.runs.back().field, Field::Page);
  EXPECT_EQ(std::get<Paragraph>(d.footer.at(0)).runs.back().field, Field::Page);
}

// The inputs go to the edges: a \bin count far beyond the three bytes left, numbers outside the
// integer range, negative indexes, tables cut off in the middle, cells without a row and very deep
// nesting. Read has to come back from each of them, and the result has to be stable after one
// pass.
TEST(RtfReader, DamagedInputEndsQuickly) {
  const std::vector<std::string> inputs = {
      "{\\rtf1\\bin999999999 ab}", "{\\rtf1\\bin-5 ab}", "{\\rtf1{\\pict\\bin99999 x",
      "{\\rtf1\\u-99999999999999 \\u99999999 \\uc-4\\u65 x}", "{\\rtf1\\f-2147483648\\fs-1\\cf-9\\cb99999999999 x}",
      "{\\rtf1{\\fonttbl{\\f1 \\fcharset2 Symbol;}{\\f-1 x;}{\\f2", "{\\rtf1{\\colortbl;\\red999\\green-5\\blue;;;}\\cf3 x",
      std::string(100000, '{') + "deep" + std::string(100000, '}'), std::string(200000, '\\'),
      "{\\rtf1\\cellx5\\cellx-7\\row\\row\\cell\\cell\\nestrow\\nestcell}", "{\\rtf1{\\header{\\footer{\\header x",
      "{\\rtf1\\" + std::string(5000, 'a') + "1 text}",
      "{\\rtf1{\\*\\pn\\pnlvlblt}{\\*\\pn{\\*\\pn\\pndec}}\\ls99\\s99 x\\par}",
  };
  for (const std::string& in : inputs) {
    const Document d = Read(in);
    // Some inputs are 200,000 characters long, so a failure message shows only the first 60.
    ExpectStable(in, in.substr(0, 60));
  }
  // Groups within the limit keep their text; deeper ones are skipped.
  EXPECT_EQ(Text(Read(std::string(900, '{') + "in" + std::string(900, '}'))), "in\n");
  // The braces of skipped groups are still counted: "b" belongs to the outer group again and has
  // to be kept.
  EXPECT_EQ(Text(Read("{a" + std::string(2000, '{') + "lost" + std::string(2000, '}') + "b}")), "ab\n");
}

TEST(RtfReader, RoundTripIsAFixedPointAfterOnePass) {
  std::vector<std::string> inputs = {Fixture("old_report.rtf"), Fixture("word_paste.rtf"), Fixture("build_table.rtf")};
  for (const std::string& in : inputs) ExpectStable(in, in.substr(0, 80));
  // The fixtures damaged at random stay stable too.
  std::mt19937 rng(14);
  for (int i = 0; i < 400; ++i) {
    std::string s = inputs[static_cast<std::size_t>(i) % inputs.size()];
    // The + 1 lets the whole text through as well and keeps the divisor above zero for an empty
    // one.
    s = s.substr(0, rng() % (s.size() + 1));
    // Mostly characters with a meaning in RTF, so that the damage hits the structure and not just
    // the words.
    static constexpr char kDamage[] = "{}\\;0-9 a\xff\r\n'*";
    // A cut to length 0 leaves nothing to overwrite and would divide by zero. The - 1 leaves out
    // the literal's closing NUL.
    for (int k = 0; k < 6 && !s.empty(); ++k) s[rng() % s.size()] = kDamage[rng() % (sizeof kDamage - 1)];
    ExpectStable(s, "damaged #" + std::to_string(i));
  }
}

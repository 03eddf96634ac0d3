// Header tables of report RTF, renumbering and the export preparation.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/choice/Choice.h"
#include "reports/tests/ReportFixtures.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfKit.h"
#include "testsupport/TestSupport.h"
#include "reports/eTXTRichEditRtf.h"

namespace {

using Rtf = CeTXTRichEditRtf;

using reports_test::Buffer;

// The test pins the text span as well as the entries, since a table is written back by replacing
// exactly what Parse measured.
TEST(HeaderTablesTest, ColourEntriesAreNumberedByPosition) {
  const std::string text = "{\\rtf1{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\\cf2 x}";
  Rtf::CRtfColorTable t;
  int start = 0, end = 0;
  t.Parse(text, "\\colortbl", start, end);
  ASSERT_EQ(t.GetCount(), 3);
  // The first entry keeps the blank after \colortbl. It has no colour words, so its key is
  // "default", and as entry 0 it pushes the first real colour to number 1.
  EXPECT_EQ(t.m_Entries, (std::vector<std::string>{" ;", "\\red0\\green0\\blue0;", "\\red7\\green13\\blue255;"}));
  EXPECT_EQ(t.m_Keys[0], "default");
  EXPECT_EQ(t.m_Keys[2], "\\red7\\green13\\blue255");
  EXPECT_EQ(t.m_Numbers, (std::vector<int>{0, 1, 2}));
  // Start is the backslash of \colortbl, not the brace before it: "{\rtf1" takes 0 to 5 and the
  // brace 6. End lies one past the closing brace.
  EXPECT_EQ(start, 7);
  EXPECT_EQ(text[static_cast<std::size_t>(end) - 1], '}');
  EXPECT_EQ(text.substr(static_cast<std::size_t>(end)), "\\cf2 x}");
  EXPECT_EQ(t.GetNextFreeNumber(), 3);
  // The built text has no opening brace but does have the closing one, so it fits the span from
  // start to end. Two blanks follow the control word: one that BuildText sets and one kept in the
  // first entry.
  EXPECT_EQ(t.BuildText(), "\\colortbl  ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}");
  Rtf::CRtfColorTable none;
  none.Parse("{\\rtf1 x}", "\\colortbl", start, end);
  // A missing table overwrites both positions with -1, although they still hold the values of the
  // parse before.
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
}

// Each repeat gets the fewest underscores that make its key unique, also
// past keys that bring their own; thousands of equal keys read in one pass.
TEST(HeaderTablesTest, RepeatedKeysTakeTheNextFreeUnderscores) {
  Rtf::CRtfFontTable fonts;
  int start = 0, end = 0;
  // Traced: the third entry "a" finds "a_" taken and becomes "a__", the fourth "a___". The fifth
  // brings "a__" itself, which is taken by now, and ends as "a____". The sixth starts at "a_" and
  // needs four more underscores.
  fonts.Parse("{\\fonttbl{\\f0 a;}{\\f1 a_;}{\\f2 a;}{\\f3 a;}{\\f4 a__;}{\\f5 a_;}}", "\\fonttbl", start, end);
  EXPECT_EQ(fonts.m_Keys, (std::vector<std::string>{"a", "a_", "a__", "a___", "a____", "a_____"}));

  constexpr int kRepeats = 5000;
  const std::string text = "{\\rtf1{\\colortbl " + std::string(kRepeats, ';') + "}x}";
  Rtf::CRtfColorTable colours;
  colours.Parse(text, "\\colortbl", start, end);
  ASSERT_EQ(colours.GetCount(), kRepeats);
  EXPECT_EQ(colours.m_Keys[1], "default_");
  EXPECT_EQ(colours.m_Keys[kRepeats - 1], "default" + std::string(kRepeats - 1, '_'));
  // The index holds as many keys as there are entries, so no two entries share one.
  EXPECT_EQ(colours.m_Index.size(), static_cast<std::size_t>(kRepeats));
  EXPECT_EQ(text.substr(static_cast<std::size_t>(end)), "x}");
}

TEST(HeaderTablesTest, FontKeysAreTheNamesAndRepeatedOnesGetAnUnderscore) {
  const std::string text =
      "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f3\\froman\\fprq2{\\*\\panose 02020603050405020304}"
      "Times New Roman;}{\\f5\\fnil\\fcharset2{\\*\\panose 05050102010706020507} Symbol;}{\\f7\\fswiss Arial;}}"
      "\\f0 x}";
  Rtf::CRtfFontTable t;
  int start = 0, end = 0;
  t.Parse(text, "\\fonttbl", start, end);
  // The key is the bare name: control words, the \panose group and the blank before "Symbol" are
  // left out.
  EXPECT_EQ(t.m_Keys, (std::vector<std::string>{"Arial", "Times New Roman", "Symbol", "Arial_"}));
  // Fonts take their number from the \f word, not from their position as colours do.
  EXPECT_EQ(t.m_Numbers, (std::vector<int>{0, 3, 5, 7}));
  // Here end stands on the table's closing brace, while for the colour table it stands behind it.
  // Code that cuts or skips a span has to respect the difference.
  EXPECT_EQ(text.substr(static_cast<std::size_t>(end)), "}\\f0 x}");
  // The lowest gap counts, not the highest number plus one: 0, 3, 5 and 7 are used, so 1 is free.
  EXPECT_EQ(t.GetNextFreeNumber(), 1);
  // Lookup gives the position in the lists, not the font number: "Arial_" stands at 3 but is font
  // 7.
  EXPECT_EQ(t.Lookup("Arial_"), 3);
  EXPECT_EQ(t.Lookup("Courier"), -1);
  // An added entry carries its number in its own text.
  EXPECT_EQ(t.Add(12, "{\\f2\\fmodern Courier;}", "Courier"), 4);
  // Add replaced the 2 in the given text by 12, so the entry and m_Numbers agree.
  EXPECT_EQ(t.m_Entries[4], "{\\f12\\fmodern Courier;}");

  Rtf::CRtfStyleTable styles;
  styles.Parse("{\\stylesheet{ Normal;}{\\s1\\b heading 1;}{\\*\\cs10 \\additive Default Paragraph Font;}}", "\\stylesheet",
               start, end);
  EXPECT_EQ(styles.m_Keys, (std::vector<std::string>{"Normal", "heading 1", "Default Paragraph Font"}));
  // Only an \s word gives a style its number. "Normal" has none and \cs10 is not read as one, so
  // both show 0, and numbers in this table are not unique.
  EXPECT_EQ(styles.m_Numbers, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(styles.GetNextFreeNumber(), 2);
  // A style entry without its number word gets one when renumbered.
  styles.SetEntryNumber(0, 4);
  EXPECT_EQ(styles.m_Entries[0], "{\\s4 Normal;}");
}

// The range 0 to 21 ends on the font table's closing brace, the same place where the font table's
// Parse puts its end.
TEST(HeaderTablesTest, RenumberingReadsWholeNumbersAndSkipsTheTableAndEscapedText) {
  CRtfBuffer b = Buffer("{\\fonttbl{\\f1 Arial;}}\\f1 a\\fs20\\fi-200 b\\f1234 c\\\\f1 d\\f1\\fonttbl x}");
  ASSERT_TRUE(Rtf::RenumberReferences({1, 1234}, {12345678, 5}, "\\f", b, 0, 21));
  // \f1234 is matched as a whole and becomes 5, not 12345678 followed by 234. \fs20 and \fi-200
  // are other words, "\\f1" is an escaped backslash with plain text behind it, and \fonttbl has no
  // number. The new numbers are longer than the old ones, so the text grows.
  EXPECT_EQ(b.RtfText(), "{\\fonttbl{\\f1 Arial;}}\\f12345678 a\\fs20\\fi-200 b\\f5 c\\\\f1 d\\f12345678\\fonttbl x}");
  EXPECT_EQ(b.GetBlockCount(), 1);
  // The last position of a number among the old ones wins.
  CRtfBuffer c = Buffer("\\cf2 x\\cb2 y");
  // With -1 for both positions no table is skipped; these are the values Parse leaves when it
  // finds none.
  Rtf::RenumberReferences({2, 2}, {7, 9}, "\\cf", c, -1, -1);
  EXPECT_EQ(c.RtfText(), "\\cf9 x\\cb2 y");
}

// Sizes are half points as in RTF's \fs word, so 28 means 14 pt and 20 means 10 pt.
rtf::CharFormat Format(int font, int halfPoints, bool bold = false) {
  rtf::CharFormat f;
  f.font = font;
  f.halfPoints = halfPoints;
  f.bold = bold;
  return f;
}

// A report written by our writer with the formula colour, Symbol and a
// heading, in the numbering the writer chose.
std::string OurReport() {
  rtf::Document doc;
  const int arial = doc.FontIndex("Arial", false);
  const int symbol = doc.FontIndex("Symbol", true);
  rtf::Paragraph h;
  h.format.heading = 1;
  h.runs.push_back({Format(arial, 28, true), "Nachweis", -1, rtf::Field::None});
  doc.body.push_back(h);
  rtf::Paragraph p;
  rtf::CharFormat f = Format(arial, 20);
  f.fg = rtf::kFormulaColor;
  p.runs.push_back({f, "x = 2 ", -1, rtf::Field::None});
  f.font = symbol;
  p.runs.push_back({f, "a", -1, rtf::Field::None});
  f.font = arial;
  f.fg = rtf::Color{200, 10, 10};
  f.underline = rtf::Underline::Wave;
  // One run holds three things the export must change: a hidden marker, a page break placeholder
  // and a wavy underline.
  p.runs.push_back({f, " /*versteckt*/ [Seitenumbruch]", -1, rtf::Field::None});
  doc.body.push_back(p);
  rtf::Row row;
  rtf::Cell cell;
  cell.right = 2000;
  cell.paragraphs.push_back(rtf::Paragraph{});
  cell.paragraphs.back().runs.push_back({Format(arial, 20), "Zelle", -1, rtf::Field::None});
  row.cells.push_back(cell);
  doc.body.push_back(row);
  return rtf::Write(doc);
}

// The numbers of the template and the report differ on purpose, so a reference left as it was
// would point to the wrong font or colour.
TEST(HeaderTablesTest, ExportPreparationFitsTheBodyToTheTemplate) {
  // The template: the formula colour as entry 5, Arial as font 0, Symbol
  // lacking, fonts 0, 1, 3 used.
  const std::string templ =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}{\\f3\\fmodern Courier;}}"
      "{\\colortbl ;\\red0\\green0\\blue0;\\red1\\green1\\blue1;\\red2\\green2\\blue2;\\red3\\green3\\blue3;"
      "\\red7\\green13\\blue255;}{\\stylesheet{ Normal;}{\\s1 heading 1;}}\\pard\\par}";
  const auto path = pile::test::WriteFile(pile::test::TempBase() / "Vorlage.rtf", templ);
  const std::string report = OurReport();
  ASSERT_NE(report.find("\\cf1 x = 2"), std::string::npos) << report;  // the writer's numbering
  CRtfBuffer b = Buffer(report);
  Rtf::ExtraTables extra;
  ASSERT_TRUE(Rtf::PrepareRtfForExport(path.string(), b, &extra));
  const std::string body(b.RtfText());
  EXPECT_EQ(body.rfind("{\\*\\generator Msftedit", 0), 0u) << body;  // cut at our generator group
  EXPECT_EQ(body.find("\\fonttbl"), std::string::npos);
  EXPECT_NE(body.find("\\viewkind1"), std::string::npos);
  EXPECT_NE(body.find("\\cf5 x = 2 "), std::string::npos) << body;  // formula colour: 5
  // The writer numbered Symbol 1, which is Times New Roman in the template. The next check makes
  // sure that the old reference is gone.
  EXPECT_NE(body.find("\\f2 a"), std::string::npos) << body;          // Symbol: the free number 2
  EXPECT_EQ(body.find("\\f1 a"), std::string::npos);
  EXPECT_NE(body.find("\\s1"), std::string::npos);
  // The marker's signs turn into \v and \v0 around its text, and [Seitenumbruch] turns into \page.
  EXPECT_NE(body.find("\\v versteckt\\v0  \\page "), std::string::npos) << body;
  EXPECT_EQ(body.find("\\ulwave"), std::string::npos);
  EXPECT_NE(body.find("\\trowd\\trkeep"), std::string::npos);
  EXPECT_NE(body.find("\\fs20"), std::string::npos);  // size words keep their numbers
  // The last brace is cut off, because the body goes inside a document that closes itself.
  EXPECT_NE(body.back(), '}');
  // What the template lacks, as the document must define it.
  EXPECT_EQ(extra.fonts, (std::vector<std::string>{"{\\f2\\fnil\\fcharset2 Symbol;}"}));
  // Black is entry 1 of the template and the formula colour entry 5, so only the red of the last
  // run has to be added.
  EXPECT_EQ(extra.colors, (std::vector<std::string>{"\\red200\\green10\\blue10;"}));
  EXPECT_TRUE(extra.styles.empty());
}

TEST(HeaderTablesTest, AMissingTemplateIsReportedAndTheShippedTablesServe) {
  pile::test::Choices().Expect("Berichtsvorlage", pile::choice::IDOK);
  std::vector<std::string> log;
  // The sink refers to the local log, so it is taken out again before the test ends.
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  CRtfBuffer missing = Buffer(OurReport());
  Rtf::ExtraTables extra;
  // False only reports the unreadable template. The buffer is prepared all the same, with the
  // built-in tables.
  EXPECT_FALSE(Rtf::PrepareRtfForExport((pile::test::TempBase() / "fehlt.rtf").string(), missing, &extra));
  pile::choice::SetLogSink(nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("fehlt.rtf"), std::string::npos);

  // The comparison run reads the built-in template from a real file; both ways must give the same
  // text. It also passes no ExtraTables, which the call accepts.
  const auto path = pile::test::WriteFile(pile::test::TempBase() / "Standard.rtf", std::string(rtfkit::BuiltInTemplate()));
  CRtfBuffer shipped = Buffer(OurReport());
  EXPECT_TRUE(Rtf::PrepareRtfForExport(path.string(), shipped, nullptr));
  EXPECT_EQ(missing.RtfText(), shipped.RtfText());
  // The shipped template: black 1, pure blue 2; the formula colour comes
  // with the report.
  EXPECT_NE(missing.RtfText().find("\\cf3 x"), std::string::npos) << missing.RtfText();
  EXPECT_EQ(extra.colors[0], "\\red7\\green13\\blue255;");
}

TEST(HeaderTablesTest, EveryFontButSymbolBecomesOneFace) {
  CRtfBuffer b;
  const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f3\\froman\\fprq2"
                           "{\\*\\panose 02020603050405020304}Times New Roman;}{\\f5\\fnil\\fcharset2 SYMBOL;}"
                           "{\\f7\\fnil Symbol;}{\\f8\\fswiss Arial;}}";
  const std::string body = "{\\colortbl ;\\red0\\green0\\blue0;}\\f0 Arial\\f5 a}";
  const std::string text = head + body;
  // The split after ten characters falls inside \ansi, so the replacement has to join the blocks
  // before it can read the header.
  b.AddBlock(text.data(), 10);
  b.AddBlock(text.data() + 10, static_cast<int>(text.size()) - 10);
  Rtf::ReplaceFontsExceptSymbol(b);
  ASSERT_EQ(b.GetBlockCount(), 1);
  // Symbol is recognised by its name in any case, with or without \fcharset2. Only the name
  // changes: families, pitch and \panose stay, and so does the word Arial in the body.
  EXPECT_EQ(b.RtfText(),
            "{\\rtf1\\ansi{\\fonttbl {\\f0\\fswiss\\fcharset0 gill sans MT;}{\\f3\\froman\\fprq2"
            "{\\*\\panose 02020603050405020304}gill sans MT;}{\\f5\\fnil\\fcharset2 SYMBOL;}"
            "{\\f7\\fnil Symbol;}{\\f8\\fswiss gill sans MT;}}" +
                body);
  // Without a font table the text stays, as one block.
  CRtfBuffer none;
  none.AddBlock("{\\rtf1 x", 8);
  none.AddBlock("}", 1);
  Rtf::ReplaceFontsExceptSymbol(none);
  ASSERT_EQ(none.GetBlockCount(), 1);
  EXPECT_EQ(none.RtfText(), "{\\rtf1 x}");
}

// An alternate name after the font's own name is a group of the entry: it
// stays whole, and so do the braces around it.
TEST(HeaderTablesTest, AnAlternateNameAfterTheFontNameStaysWhole) {
  CRtfBuffer b;
  const std::string text = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial{\\*\\falt Helvetica};}"
                           "{\\f1\\fnil\\fcharset2 Symbol{\\*\\falt Wingdings};}}\\f0 x}";
  b.AddBlock(text.data(), static_cast<int>(text.size()));
  Rtf::ReplaceFontsExceptSymbol(b);
  const std::string out(b.RtfText());
  // The font's name ends where the \falt group begins. Symbol is therefore still recognised with
  // an alternate name behind it, and Helvetica is not replaced.
  EXPECT_EQ(out, "{\\rtf1{\\fonttbl {\\f0\\fswiss gill sans MT{\\*\\falt Helvetica};}"
                 "{\\f1\\fnil\\fcharset2 Symbol{\\*\\falt Wingdings};}}\\f0 x}");
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), std::count(out.begin(), out.end(), '}'));
}

}  // namespace

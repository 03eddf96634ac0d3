// Formula recognition: which lines are formulas, their plain text, kind,
// name, expression, result and decimals.
#include <gtest/gtest.h>

#include "reports/OleRichEditRtf.h"
#include "reports/tests/ReportFixtures.h"
#include "platform/rtfkit/RtfDocument.h"
#include "reports/eTXTRichEditRtf.h"

namespace {

using Rtf = CeTXTRichEditRtf;
using reports_test::Buffer;
using reports_test::Report;

std::vector<Rtf::CFormula> Formulas(const std::string& text) {
  std::vector<Rtf::CFormula> formulas;
  Rtf::ParseFormulas(Buffer(text), formulas, Rtf::kFormulaColor);
  return formulas;
}

TEST(FormulaTest, LinesAreReadAndClassified) {
  struct Case {
    const char* body;
    const char* text;
    int kind;
    const char* name;
    const char* expression;
    const char* result;
    int decimals;
    const char* unit;
  } cases[] = {
      {"\\cf2 x = 0,50 [m]\\cf0\\par\r\n", "x = 0,50 ", 2, "x", "0,50", "", 2, "m"},
      {"\\cf2 h = a*2 [m]\\cf0\\par\r\n", "h = a*2 ", 2, "h", "a*2", "", 2, "m"},
      {"\\cf2 a*2 = 3.125\\cf0\\par\r\n", "a*2 = 3.125", 3, "", "a*2", "3.125", 3, ""},
      {"\\cf2 q == 12.5\\cf0\\par\r\n", "q == 12.5", 3, "", "q", "12.5", 1, ""},
      {"\\cf2 x = 2*3 = 6.000 [kN]\\cf0\\par\r\n", "x = 2*3 = 6.000 ", 4, "x", "2*3", "6.000", 3, "kN"},
      {"\\cf2 F = 2*3 = #.## [kN]\\cf0\\par\r\n", "F = 2*3 = #.## ", 4, "F", "2*3", "#.##", 2, "kN"},
      {"\\cf2 12,5\\cf0\\par\r\n", "12,5", 1, "", "", "12,5", 2, ""},
      // A Symbol-font a is the alpha; the same letter in Arial an a.
      {"\\cf2\\f1 a\\f0  = 2\\cf0\\par\r\n", "alpha = 2", 2, "alpha", "2", "", 0, ""},
      {"\\cf2 a = 2\\cf0\\par\r\n", "a = 2", 2, "a", "2", "", 0, ""},
      // The Symbol switch right at the formula's start (the writer's order).
      {"\\f1\\cf2 b\\f0  = 2\\cf0\\par\r\n", "beta = 2", 2, "beta", "2", "", 0, ""},
      // The last bracketed text is the unit; brackets are no formula text.
      {"\\cf2 F = 12 [Einwirkung] [kN/m]\\cf0\\par\r\n", "F = 12  ", 2, "F", "12", "", 0, "kN/m"},
      // Escapes read as characters: units, umlauts, Symbol codes.
      {"\\cf2 A = 2 [m\\'b2]\\cf0\\par\r\n", "A = 2 ", 2, "A", "2", "", 0, "m\xc2\xb2"},
      {"\\cf2 L\\'e4nge = 3\\cf0\\par\r\n", "L\xc3\xa4nge = 3", 2, "nge", "3", "", 0, ""},
      {"\\cf2 d = \\f1\\'c6\\f0  2\\cf0\\par\r\n", "d = \xe2\x88\x85 2", 0, "", "", "", 2, ""},
      {"\\cf2 x = \\u945?\\cf0\\par\r\n", "x = \xce\xb1", 0, "", "", "", 2, ""},
      // A left side holding SUMME is no name; more than two "=" no formula.
      {"\\cf2 Summe = 3\\cf0\\par\r\n", "Summe = 3", 3, "", "Summe", "3", 0, ""},
      {"\\cf2 a = b = c = 1\\cf0\\par\r\n", "a = b = c = 1", 0, "", "", "", 2, ""},
      {"\\cf2 2x = 3\\cf0\\par\r\n", "2x = 3", 3, "", "2x", "3", 0, ""},
      {"\\cf2 a b = 3\\cf0\\par\r\n", "a b = 3", 3, "", "a b", "3", 0, ""},
      {"\\cf2 x = 12.5 m\\cf0\\par\r\n", "x = 12.5 m", 2, "x", "12.5 m", "", 1, ""},
      {"\\cf2 x = 1e5 = 3\\cf0\\par\r\n", "x = 1e5 = 3", 4, "x", "1e5", "3", 0, ""},
      // Hidden markers vanish from the text.
      {"\\cf2 x = /*Kommentar*/2\\cf0\\par\r\n", "x = Kommentar2", 2, "x", "Kommentar2", "", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto formulas = Formulas(Report(c.body));
    ASSERT_EQ(formulas.size(), 1u);
    Rtf::CFormula f = formulas[0];
    EXPECT_EQ(f.m_strText, c.text);
    EXPECT_EQ(f.Classify(), c.kind);
    EXPECT_EQ(f.m_strName, c.name);
    EXPECT_EQ(f.m_strExpression, c.expression);
    if (c.kind >= 3) {
      EXPECT_EQ(f.m_strResult, c.result);
    }
    EXPECT_EQ(f.m_nDecimals, c.decimals);
    EXPECT_EQ(f.m_strUnit, c.unit);
    EXPECT_EQ(f.m_nSymbolFont, 1);
    EXPECT_EQ(f.m_nArialFont, 0);
    if (f.m_nResultPos >= 0) {
      EXPECT_EQ(f.m_strRtf.substr(static_cast<std::size_t>(f.m_nResultPos), static_cast<std::size_t>(f.m_nResultLen)),
                f.m_nKind == 2 ? f.m_strExpression : f.m_strResult);
    }
  }
}

TEST(FormulaTest, LongLinesAreNoFormulas) {
  Rtf::CFormula f;
  f.m_strText = "x = " + std::string(252, '1');
  EXPECT_EQ(f.m_strText.size(), 256u);
  EXPECT_EQ(f.Classify(), 0);
  f.m_strText.pop_back();
  EXPECT_EQ(f.Classify(), 2);
}

TEST(FormulaTest, RunsLinesCellsAndSumRanges) {
  const std::string text = Report(
      "Text \\cf2 a = 1\\par\r\nb = 2\\cf1  Ende\\par\r\n"
      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl\\cf2 c\\cell =\\cell 3\\cell\\row"
      "\\pard\\cf0 /*S+*/\\cf2 4\\par\r\n5\\par\r\n\\cf0 /*S-*/\\par\r\n\\cf2 6\\par\r\n\\cf0}");
  const auto f = Formulas(text);
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0].m_strText, "a = 1");
  EXPECT_EQ(f[1].m_strText, "b = 2");
  EXPECT_EQ(f[2].m_strText, "c = 3");  // one blank per cell boundary
  EXPECT_EQ(f[3].m_strText, "4");
  EXPECT_EQ(f[3].m_bInSumRange, 1);
  EXPECT_EQ(f[4].m_bInSumRange, 1);
  EXPECT_EQ(f[5].m_bInSumRange, 0);
  EXPECT_EQ(text.substr(static_cast<std::size_t>(f[0].m_nStart), 6), "\\cf2 a");
  EXPECT_EQ(f[0].m_strRtf, "\\cf2 a = 1");
  EXPECT_EQ(f[1].m_strRtf, "b = 2");
  // Unequal markers: no ranges at all.
  const auto g = Formulas(Report("/*S+*/ /*S+*/\\cf2 4\\par\r\n\\cf0 /*S-*/}"));
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].m_bInSumRange, 0);
}

TEST(FormulaTest, TheDocumentsClosingBraceIsNoLineAndACutReportIsRead) {
  // The last line in the formula colour ends at the document's brace.
  auto f = Formulas(Report("\\cf2 a = 1\\par\r\n"));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].m_strText, "a = 1");
  // A report cut short (its last brace in the header) is read to its end.
  std::string cut = Report("\\cf2 a = 1\\par\r\nb = 2");
  cut.pop_back();
  f = Formulas(cut);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].m_strText, "b = 2");
}

TEST(FormulaTest, TheColourIsFoundByValue) {
  // Colour 20 is not the formula colour 2.
  std::string colours = ";\\red0\\green0\\blue0;\\red7\\green13\\blue255;";
  for (int i = 3; i <= 21; ++i) colours += "\\red" + std::to_string(i) + "\\green0\\blue0;";
  EXPECT_TRUE(Formulas("{\\rtf1{\\colortbl " + colours + "}\\cf20 y = 1\\par\r\n\\cf0}").empty());
  EXPECT_EQ(Formulas("{\\rtf1{\\colortbl " + colours + "}\\cf2 y = 1\\par\r\n\\cf0}").size(), 1u);
  // Wherever it stands, the last entry of the colour counts.
  const auto f = Formulas("{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;\\red1\\green0\\blue0;"
                          "\\red7\\green13\\blue255;}\\cf1 a = 1\\cf3 b = 2\\par\r\n\\cf0}");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].m_strText, "b = 2");
  // Without a table: colour 1.
  EXPECT_EQ(Formulas("{\\rtf1 \\cf1 z = 3\\par\r\n\\cf0}").size(), 1u);
  // Escaped text is no colour switch.
  EXPECT_TRUE(Formulas(Report("\\\\cf2 a = 1\\par\r\n")).empty());
}

// A table built for insertion, with its own colour table, joined into a
// report with another one and written by our writer: the formula in its
// second cells is still found.
TEST(FormulaTest, ATableInsertedUnderAnotherColourTableKeepsItsFormula) {
  std::string table;
  const int widths[] = {3000, 3000};
  COleRichEditRtf::BuildTableRtf(1, 2, widths, {"Aushubtiefe", "\\cf2 h = 6.00\\cf1  [m]"}, table);
  rtf::Document doc = rtf::Read(Report("\\cf0 Vorher \\cf2 rot\\par\r\n"));
  doc.body.clear();
  rtf::Paragraph p;
  rtf::Run r;
  r.format.fg = rtf::Color{200, 0, 0};
  r.text = "Rot";
  p.runs.push_back(r);
  doc.body.push_back(p);
  const rtf::Document inserted = rtf::Read(table);
  for (rtf::Block block : inserted.body) {
    if (auto* row = std::get_if<rtf::Row>(&block))
      for (auto& cell : row->cells)
        for (auto& para : cell.paragraphs)
          for (auto& run : para.runs)
            if (run.format.font >= 0)
              run.format.font = doc.FontIndex(inserted.fonts[static_cast<std::size_t>(run.format.font)].name, false);
    doc.body.push_back(block);
  }
  const std::string written = rtf::Write(doc);
  const auto f = Formulas(written);
  ASSERT_EQ(f.size(), 1u) << written;
  EXPECT_EQ(f[0].m_strText, "h = 6.00");
  Rtf::CFormula g = f[0];
  EXPECT_EQ(g.Classify(), 2);
  EXPECT_EQ(g.m_strName, "h");
}

TEST(FormulaTest, ScanSpanAndTheTests) {
  std::string s = "  ab1 cd  ";
  Rtf::ScanSpan(s, Rtf::kNameChars, false);
  EXPECT_EQ(s, "ab1");
  s = "  ab1 cd  ";
  Rtf::ScanSpan(s, Rtf::kNameChars, true);
  EXPECT_EQ(s, "cd");
  s = " 3 kN ";
  EXPECT_TRUE(Rtf::IsExpression(s));
  EXPECT_EQ(s, "3 kN");
  s = "x_1";
  EXPECT_TRUE(Rtf::IsVariableName(s));
  s = "=";
  EXPECT_FALSE(Rtf::IsExpression(s));
  s = "-1,25";
  EXPECT_TRUE(Rtf::IsResult(s));
  struct {
    const char* text;
    int decimals;
  } decimals[] = {{"0,50", 2}, {"12", 0}, {"-3.125", 3}, {"#.###", 3}, {"a*b", 2}, {" .5", 1}, {"##", 2}};
  for (const auto& d : decimals) EXPECT_EQ(Rtf::GetDecimals(d.text), d.decimals) << d.text;
}

TEST(FormulaTest, CommandsAreCollected) {
  Rtf r;
  r.CollectCommands("Text $C_LT(\"Pos 12\",\"Lasten\\\\q\") mehr $C_LEER() $C_" + std::string(32, 'x') +
                    "(\"a\") $C_OFFEN(\"a\" $C_GUT(\"b\") $C_ZU(\"c\"");
  EXPECT_EQ(r.m_Commands, (std::vector<std::string>{"LT|Pos 12|Lasten\\\\q", "LEER", "OFFEN|a|b"}));
  // Hidden text in our writer's output is still text of the control.
  rtf::Document doc;
  rtf::Paragraph p;
  rtf::Run run;
  run.format.hidden = true;
  run.text = "$C_LT(\"Pos1\",\"q\")";
  p.runs.push_back(run);
  doc.body.push_back(p);
  const rtf::Document back = rtf::Read(rtf::Write(doc));
  std::string plain;
  for (const auto& b : back.body)
    for (const auto& pr : std::get<rtf::Paragraph>(b).runs) plain += pr.text;
  r.CollectCommands(plain);
  EXPECT_EQ(r.m_Commands, (std::vector<std::string>{"LT|Pos1|q"}));
}

TEST(FormulaTest, TheStepsOfTheLineSearchAlone) {
  // The colour index: the last entry of the colour, else 1.
  EXPECT_EQ(Rtf::FindColorIndex(Buffer(Report("")), Rtf::kFormulaColor), 2);
  EXPECT_EQ(Rtf::FindColorIndex(Buffer("{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;\\red1\\green0\\blue0;"
                                       "\\red7\\green13\\blue255;}}"),
                                Rtf::kFormulaColor),
            3);
  EXPECT_EQ(Rtf::FindColorIndex(Buffer("{\\rtf1 x}"), Rtf::kFormulaColor), 1);
  EXPECT_EQ(Rtf::FindColorIndex(Buffer(Report("")), 0x123456), 1);

  // The unit: the last bracketed text, when "[" comes before "]".
  struct {
    const char* rtf;
    const char* unit;
  } units[] = {{"F = 12 [Einwirkung] [kN/m]", "kN/m"}, {"A = 2 [m\\'b2]", "m\xc2\xb2"},
               {"x = 1 ]m[", "vorher"}, {"x = 1", "vorher"}, {"x = [\\b kN\\b0 ]", "kN"}};
  for (const auto& u : units) {
    Rtf::CFormula f;
    f.m_strRtf = u.rtf;
    f.m_strUnit = "vorher";
    Rtf::ReadUnit(f);
    EXPECT_EQ(f.m_strUnit, u.unit) << u.rtf;
  }

  // The mask keeps the text characters at their places.
  struct {
    const char* rtf;
    const char* masked;
  } masks[] = {
      {"\\f1 a\\f0  = 2", "    a     = 2"},
      {"x [kN] = \\'e4\\par\r\n", "x      =         \r\n"},
      {"a\\\\b\\{c", "a \\b {c"},
      {"\\cf2\\b0 h", "        h"},
      // The character that stands in for a Unicode one is no text either.
      {"\\u945?x\\", "      x "},
      {"\\u945\\'3fx", "         x"},
      {"[offen", "      "},
  };
  for (const auto& m : masks) {
    std::string out;
    Rtf::BlankControlWords(out, m.rtf);
    EXPECT_EQ(out, m.masked) << m.rtf;
  }
}

TEST(FormulaTest, ANumberIsANumberRunWithoutEquals) {
  struct {
    const char* text;
    bool number;
    const char* run;
  } cases[] = {{"  12,5 kN", true, "12,5"}, {"-3.25", true, "-3.25"}, {"x = 2", false, "x = 2"},
               {"12 = 12", false, "12 = 12"}, {"kN 12", false, "kN 12"}, {"", false, ""}};
  for (const auto& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(Rtf::IsNumber(t), c.number) << c.text;
    EXPECT_EQ(t, c.run) << c.text;
  }
}

TEST(FormulaTest, ACommandAddedReadsAsACollectedOne) {
  Rtf r;
  r.CollectCommands("$C_LT(\"Pos 1\",\"q\")");
  r.AddCommand("LT", {"Pos 1", "q"});
  r.AddCommand("LEER", {});
  EXPECT_EQ(r.m_Commands, (std::vector<std::string>{"LT|Pos 1|q", "LT|Pos 1|q", "LEER"}));
}

}  // namespace

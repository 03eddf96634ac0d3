// Variable definitions as RTF: the output layout, the conversion into the
// report, and the temporary files both use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/choice/Choice.h"
#include "reports/tests/ReportFixtures.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfFit.h"
#include "platform/rtfkit/RtfFont.h"
#include "platform/rtfkit/RtfKit.h"
#include "reports/RtfScan.h"
#include "testsupport/TestSupport.h"
#include "reports/eTXTRichEditRtf.h"

namespace fs = std::filesystem;

namespace {

using V = CVarDef;
using reports_test::Position;

V::CVarDefVariable* Variable(CVarDef& vd, const char* name, const char* formula) {
  auto* v = static_cast<V::CVarDefVariable*>(vd.AddEntry(CVarDef::MakeVariable(name, std::string("Wert ") + name, "kN/m²", CDouble(0.0), 0)));
  v->val.SetText(formula);
  return v;
}

V::CVarDefImpVal* Imported(CVarDef& vd, const char* path) {
  auto* imp = static_cast<V::CVarDefImpVal*>(vd.AddEntry(CVarDef::CreateEntry(V::kImpVal)));
  imp->impVal.varPath = path;
  imp->impVal.varName = "q";
  imp->impVal.value = 2.5;
  imp->impVal.unit = "kN";
  return imp;
}

std::string Written(CVarDef& vd, int conversion, int firstPage = 1) {
  const fs::path file = pile::test::TempBase() / "vardef.rtf";
  EXPECT_EQ(vd.WriteRtf(file.string(), conversion, firstPage), 1);
  return pile::test::ReadFile(file);
}

// The first right border of each row, in order.
std::vector<std::string> Rows(const std::string& rtf) {
  std::vector<std::string> rows;
  for (std::size_t p = rtf.find("\\trowd"); p != std::string::npos; p = rtf.find("\\trowd", p + 1)) {
    const std::size_t x = rtf.find("\\cellx", p) + 6;
    rows.push_back(rtf.substr(x, rtf.find_first_not_of("0123456789", x) - x));
  }
  return rows;
}

TEST(VarDefRtfTest, TablesOpenAndCloseByKind) {
  CVarDef vd;
  Variable(vd, "a", "1");
  Variable(vd, "b", "a*2");
  Imported(vd, "Pos12\\Lasten\\q");
  Variable(vd, "c", "3");
  const std::string rtf = Written(vd, 0);
  // {6, 10} cm: 3402 twips; {10, 6} cm: 5669.
  EXPECT_EQ(Rows(rtf), (std::vector<std::string>{"3402", "3402", "5669", "3402"}));
  EXPECT_NE(rtf.find("\\ql Wert a\\cell "), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\ql a = 1.00\\~kN/\\u8288?m\\'b2\\cell"), std::string::npos);
  EXPECT_NE(rtf.find("\\ql b = a*2 = 2.00\\~kN/\\u8288?m\\'b2\\cell"), std::string::npos);
  EXPECT_NE(rtf.find("\\ql Pos12 - Lasten - q\\cell"), std::string::npos);
  EXPECT_NE(rtf.find("\\ql q = 2.50\\~kN\\cell"), std::string::npos);
  EXPECT_EQ(rtf.find("{\\page}"), std::string::npos);
}

// A variable or formula row left blank is an empty slot: it defines no
// name (a formula naming it says so instead of taking 0), counts in no sum
// and is no line of the printed table.
TEST(VarDefRtfTest, ARowLeftBlankIsAnEmptySlot) {
  CVarDef vd;
  Variable(vd, "a", "1");
  Variable(vd, "leer", "1")->val.SetEmpty();
  static_cast<V::CVarDefFormula*>(vd.AddEntry(CVarDef::CreateEntry(V::kFormula)))->val.SetEmpty();
  V::CVarDefVariable* b = Variable(vd, "b", "a+1");
  V::CVarDefVariable* c = Variable(vd, "c", "leer+1");
  auto* sum = static_cast<V::CVarDefTableSum*>(vd.AddEntry(CVarDef::CreateEntry(V::kTableSum)));
  sum->varName = "s";
  const std::string rtf = Written(vd, 0);
  EXPECT_EQ(Rows(rtf).size(), 4u) << rtf;  // a, b, c and the sum
  EXPECT_EQ(rtf.find("Wert leer"), std::string::npos) << rtf;
  EXPECT_EQ(b->val.GetWarning(), "");
  EXPECT_EQ(c->val.GetWarning(), "'leer' nicht definiert");
  EXPECT_DOUBLE_EQ(sum->val, 1.0 + 2.0 + 1.0);
  std::vector<std::string> names, descs, units;
  std::vector<double> values;
  vd.GetVariableList(names, descs, values, units);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "s"}));
}

// The pages are numbered from the position's first page number, 1 unless
// it says otherwise; never from 0.
TEST(VarDefRtfTest, PagesAreNumberedFromThePositionsFirstPage) {
  CVarDef vd;
  Variable(vd, "a", "1");
  for (const auto& [first, words] : {std::pair{1, "\\pgnstarts1"}, std::pair{7, "\\pgnstarts7"}}) {
    const std::string rtf = Written(vd, 0, first);
    EXPECT_NE(rtf.find(words), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\fldrslt " + std::to_string(first) + "}"), std::string::npos) << rtf;
  }
  const fs::path file = pile::test::TempBase() / "vardef.rtf";
  ASSERT_EQ(vd.WriteRtf(file.string(), 0), 1);
  EXPECT_NE(pile::test::ReadFile(file).find("\\pgnstarts1"), std::string::npos);
}

TEST(VarDefRtfTest, FormatsHeadingsTextsSumsAndThePageBreak) {
  CVarDef vd;
  auto* v = Variable(vd, "h", "2.5");
  v->format = V::kBold | V::kCentred;
  v->textHeight = 12;
  v->digits = 3;
  auto* header = static_cast<V::CVarDefHeader*>(vd.AddEntry(CVarDef::CreateEntry(V::kHeader)));
  header->title = "Lasten {neu}";
  auto* text = static_cast<V::CVarDefText*>(vd.AddEntry(CVarDef::CreateEntry(V::kText)));
  text->text = "Zeile 1\nZeile 2";
  text->format = V::kItalic;
  Variable(vd, "x", "4");
  vd.AddEntry(CVarDef::CreateEntry(V::kSkizze));  // without bytes: nothing, the table stays open
  auto* f = static_cast<V::CVarDefFormula*>(vd.AddEntry(CVarDef::CreateEntry(V::kFormula)));
  f->desc = "Fläche";
  f->val.SetText("x*2");
  auto* s = static_cast<V::CVarDefTableSum*>(vd.AddEntry(CVarDef::CreateEntry(V::kTableSum)));
  s->varName = "s";
  s->desc = "Summe";
  vd.SetPageBreak(1);
  const std::string rtf = Written(vd, 0);
  // The cell's own alignment first, so the format's centring acts.
  EXPECT_NE(rtf.find("\\ql \\fs24 \\qc \\b Wert h\\cell"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("h = 2.500\\~kN/\\u8288?m\\'b2"), std::string::npos);
  EXPECT_NE(rtf.find("Lasten \\{neu\\}"), std::string::npos);
  EXPECT_NE(rtf.find("\\i Zeile 1\\line Zeile 2"), std::string::npos);
  EXPECT_NE(rtf.find("\\ql x*2 = 8.00 \\cell"), std::string::npos);
  EXPECT_NE(rtf.find("\\ql s = 8.00 \\cell"), std::string::npos);  // the sketch began a block
  EXPECT_EQ(Rows(rtf).size(), 4u);  // h; then x, the line and the sum in one table
  const std::size_t page = rtf.rfind("{\\page}");
  ASSERT_NE(page, std::string::npos);
  EXPECT_EQ(rtf.find("\\cell", page), std::string::npos);
  EXPECT_EQ(rtf.find("\\par", page), std::string::npos);  // the last text before the end
  // The conversion writes no page break.
  EXPECT_EQ(Written(vd, 1).find("{\\page}"), std::string::npos);
}

// The pieces of a cell's or paragraph's text between its line breaks,
// decoded: "\'xx" as the Windows-1252 letter.
std::vector<std::string> Pieces(std::string rtf) {
  for (std::size_t at = rtf.find("\\'"); at != std::string::npos; at = rtf.find("\\'", at)) {
    std::string letter;
    rtf::AppendUtf8(letter, rtf::Cp1252ToUnicode(static_cast<unsigned char>(std::stoi(rtf.substr(at + 2, 2), nullptr, 16))));
    rtf.replace(at, 4, letter);
  }
  std::vector<std::string> pieces;
  for (std::size_t at = 0;;) {
    const std::size_t end = rtf.find("\\line ", at);
    pieces.push_back(rtf.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return pieces;
    at = end + 6;
  }
}

// The lines of the first cell whose text begins with `start`, decoded,
// no-break spaces and word joiners as such; none where no cell does.
std::vector<std::string> CellLines(const std::string& rtf, const std::string& start) {
  const std::size_t at = rtf.find("\\ql " + start);
  if (at == std::string::npos) return {};
  const std::size_t from = at + 4;
  std::string cell = rtf.substr(from, rtf.find("\\cell", from) - from);
  pile::rtfscan::ReplaceAll(cell, "\\~", "\u00A0");
  pile::rtfscan::ReplaceAll(cell, "\\u8288?", "\u2060");
  return Pieces(cell);
}

// A word wider than its cell (a description of one word of 150 letters)
// or than the line (a text, a heading) is broken with a hyphen into pieces
// that fit, measured in the face that prints, at the entry's size and
// weight; the value and its unit stay whole and the conversion into the
// report keeps the word as the engineer typed it.
TEST(VarDefRtfTest, AWordWiderThanItsCellOrLineBreaksWithAHyphen) {
  std::string word;
  for (int i = 0; i < 10; ++i) word += "Messstellenbetr";  // 150 letters
  CVarDef vd;
  Variable(vd, "a", "1")->desc = word;
  auto* text = static_cast<V::CVarDefText*>(vd.AddEntry(CVarDef::CreateEntry(V::kText)));
  text->text = "Lage " + word + " 10 kN/m²";
  auto* header = static_cast<V::CVarDefHeader*>(vd.AddEntry(CVarDef::CreateEntry(V::kHeader)));
  header->title = word;
  auto* big = Variable(vd, "b", "2");
  big->desc = word;
  big->format = V::kBold;
  big->textHeight = 14;
  const std::string rtf = Written(vd, 0);
  struct Case {
    const char* name;
    std::string opener, closer;  // around the text
    double room;                 // twips: {6, 10} cm less the cell's gaps; the text width
    int halfPoints;
    bool bold;
    std::string whole;
  };
  for (const Case& c : {Case{"Zelle", "\\ql ", "\\cell", 3402 - 140, 20, false, word},
                        Case{"Text", "\\sa60\\plain\\f0\\fs20 ", "\\par", 9638, 20, false, "Lage " + word + " 10\u00A0kN/\u2060m²"},
                        Case{"Überschrift", "\\fs24\\b ", "\\par", 9638, 24, true, word},
                        Case{"Zelle fett 14 pt", "\\ql \\fs28 \\b ", "\\cell", 3402 - 140, 28, true, word}}) {
    SCOPED_TRACE(c.name);
    const std::size_t at = rtf.find(c.opener + (c.whole == word ? "Mess" : "Lage"));
    ASSERT_NE(at, std::string::npos) << rtf;
    const std::size_t from = at + c.opener.size();
    std::vector<std::string> pieces = Pieces(rtf.substr(from, rtf.find(c.closer, from) - from));
    ASSERT_GE(pieces.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const bool last = i + 1 == pieces.size();
      std::string& piece = pieces[i];
      if (!last) { EXPECT_EQ(piece.back(), '-') << piece; }
      const std::size_t blank = piece.rfind(' ');
      const std::string broken = last ? piece.substr(0, piece.find(' ')) : piece.substr(blank == std::string::npos ? 0 : blank + 1);
      EXPECT_LE(rtf::TextTwips(broken, c.halfPoints, c.bold), c.room) << broken;
      joined += last ? piece : piece.substr(0, piece.size() - 1);
    }
    // (the unit kept with its number)
    pile::rtfscan::ReplaceAll(joined, "\\u8288?", "\u2060");
    EXPECT_EQ(joined, c.whole);
  }
  EXPECT_NE(rtf.find("\\ql a = 1.00\\~kN/\\u8288?m\\'b2\\cell"), std::string::npos);
  // The report editor lays the converted text out itself.
  const std::string converted = Written(vd, 1);
  EXPECT_EQ(converted.find("\\line"), std::string::npos);
  EXPECT_NE(converted.find(word), std::string::npos);
}

// A formula wider than its column (86 characters), a name wider than its
// column, a long name before a formula with a number in it and a
// taken-over value's path with such a name are set in lines that fit,
// each counted whole (the name and " = " on the first, the value and its
// unit on the last), so that no reader breaks a line again: LibreOffice
// once broke "long_name = …+98765.4321e-" / "3*t_anker+…" where only the
// formula's pieces were measured. A piece ends after an operator where one
// fits, else before an underscore of the name (never inside its words),
// never with a hyphen or a binary minus (either would read as a hyphen);
// a number stays whole.
TEST(VarDefRtfTest, AFormulaOrNameWiderThanItsColumnIsSetInLinesThatFitWithoutAHyphen) {
  std::string formula;
  for (int i = 0; i < 4; ++i) formula += "h_aushub*0+t_anker*0+";
  formula += "10";
  const std::string name = "Ankerkraft_aus_der_Lastfallkombination_mit_Wasserdruck";
  const std::string longName = "Zugkraft_aus_dem_Wasserdruck";
  const std::string withNumber = "h_aushub*0+98765.4321e-3*t_anker+h_aushub*0+t_anker*0+10";
  const std::string path = "Pos12\\" + name + "_links\\q";
  CVarDef vd;
  Variable(vd, "h_aushub", "6");
  Variable(vd, "t_anker", "1.5");
  Variable(vd, "x", formula.c_str());
  Variable(vd, name.c_str(), "h_aushub-t_anker");
  Variable(vd, longName.c_str(), withNumber.c_str());
  Imported(vd, path.c_str());
  const std::string rtf = Written(vd, 0);
  // The room of a 10 cm column (the values' second, the taken-over
  // values' first), for a wider substitute face too.
  const double room = (5669 - 140) / rtf::kSubstituteFace;
  // Each cell's text joined again, with its value and unit.
  for (const std::string& whole :
       {"x = " + formula + " = 10.00\u00A0kN/\u2060m²", name + " = h_aushub-t_anker = 4.50\u00A0kN/\u2060m²",
        longName + " = " + withNumber + " = 158.15\u00A0kN/\u2060m²", "Pos12 - " + name + "_links - q"}) {
    SCOPED_TRACE(whole);
    const std::vector<std::string> lines = CellLines(rtf, whole.substr(0, 4));
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      joined += line;
      if (i + 1 < lines.size() && !line.empty() && !lines[i + 1].empty()) {
        EXPECT_NE(line.back(), '-') << line;
        EXPECT_FALSE(word(line.back()) && word(lines[i + 1].front())) << line << " / " << lines[i + 1];
      }
      // Every line whole, its trailing blank aside (no reader sets it).
      while (!line.empty() && line.back() == ' ') line.pop_back();
      EXPECT_LE(rtf::TextTwips(line, 20, false), room) << line;
      EXPECT_EQ(line.find("98765.4321e-3"), line.find("98765")) << line;
    }
    // Nothing added: no hyphen, no other sign.
    EXPECT_EQ(joined, whole);
  }
  // The formulas break after their operators.
  for (const char* start : {"\\ql x = ", "\\ql Zugkraft_aus_dem_Wasserdruck = "}) {
    const std::size_t at = rtf.find(start);
    for (std::string piece : Pieces(rtf.substr(at + 4, rtf.find("\\cell", at) - at - 4))) {
      if (piece.find("\\~") != std::string::npos) break;
      while (piece.back() == ' ') piece.pop_back();
      EXPECT_NE(std::string("+*=").find(piece.back()), std::string::npos) << piece;
    }
  }
}

// A variable's name wider than its column: one without underscores breaks
// inside its word with a hyphen; one holding a "-" keeps it as part of the
// name, at the end of a line, never at the start of the next, where it
// would read as a minus ("-Tiefe_in_Metern = …"); the formula after it
// keeps its minus a minus. Every line fits its column.
TEST(VarDefRtfTest, ANameWiderThanItsColumnBreaksAsAName) {
  const std::string plain = "BaustellenverkehrOhneLastfaktorUndOhneZuschlagDerBemessung";
  const std::string dashed = "AbstandAnkerkopfMinusAushubsohle-TiefeInMeternDerBaugrube";
  CVarDef vd;
  Variable(vd, "h_aushub", "6");
  Variable(vd, "t_anker", "1.5");
  Variable(vd, plain.c_str(), "2");
  Variable(vd, dashed.c_str(), "h_aushub-t_anker");
  const std::string rtf = Written(vd, 0);
  const double room = (5669 - 140) / rtf::kSubstituteFace;
  for (const std::string& name : {plain, dashed}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = CellLines(rtf, name.substr(0, 8));
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      while (!line.empty() && line.back() == ' ') line.pop_back();
      EXPECT_LE(rtf::TextTwips(line, 20, false), room) << line;
      if (joined.size() < name.size()) {
        EXPECT_NE(lines[i].front(), '-') << lines[i];
      }
      // A hyphen the name does not hold is added.
      const bool added = name == plain && i == 0;
      if (added) { EXPECT_EQ(lines[i].back(), '-') << lines[i]; }
      joined += added ? lines[i].substr(0, lines[i].size() - 1) : lines[i];
    }
    EXPECT_EQ(joined.substr(0, name.size() + 3), name + " = ");
  }
  EXPECT_NE(rtf.find("AbstandAnkerkopfMinusAushubsohle-\\line TiefeInMeternDerBaugrube = "), std::string::npos) << rtf;
}

TEST(VarDefRtfTest, PicturesGoThroughAPrivateFolder) {
  // A 1 × 1 PNG.
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  const fs::path project = pile::test::TempBase() / "Projekt";
  fs::create_directories(project);
  // A user file of the old fixed name stays untouched.
  pile::test::WriteFile(project / "temp.png", "meins");
  const fs::path cwd = fs::current_path();
  fs::current_path(project);
  CVarDef vd;
  Variable(vd, "a", "1");
  for (const char* name : {"Bilder\\Ansicht.png", "ohne Punkt", "kaputt.png"}) {
    auto* pic = static_cast<V::CVarDefPicture*>(vd.AddEntry(CVarDef::CreateEntry(V::kPicture)));
    pic->fileName = name;
    pic->fileBuffer.assign(reinterpret_cast<const char*>(kPng), sizeof kPng);
    pic->dWidth = 4;
    pic->dHeight = 2;
  }
  static_cast<V::CVarDefPicture*>(vd.GetEntry(3))->fileBuffer = "kein Bild";
  std::vector<std::string> log;
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  const std::string rtf = Written(vd, 0);
  pile::choice::SetLogSink(nullptr);
  fs::current_path(cwd);
  // A picture of no known format is named with the reason, its temporary
  // file never.
  const std::string skipped = "Variablendefinitionen: Abbildung \"kaputt.png\" nicht ausgegeben: in keinem bekannten Format";
  EXPECT_EQ(std::count(log.begin(), log.end(), skipped), 1) << ::testing::PrintToString(log);
  for (const std::string& line : log) EXPECT_EQ(line.find("temp.png"), std::string::npos) << line;
  EXPECT_EQ(pile::test::ReadFile(project / "temp.png"), "meins");
  std::size_t pictures = 0;
  for (std::size_t p = rtf.find("\\pngblip"); p != std::string::npos; p = rtf.find("\\pngblip", p + 1)) ++pictures;
  EXPECT_EQ(pictures, 2u);
  EXPECT_NE(rtf.find("\\picwgoal2268"), std::string::npos);  // 4 cm
  // Only the written file is left in the test's folder.
  for (const auto& e : fs::directory_iterator(project)) EXPECT_EQ(e.path().filename(), "temp.png");
}

TEST(VarDefRtfTest, TheConversionBecomesAReportWithFormulas) {
  Position pos(pile::test::TempBase() / "Pos1.kvx");
  Variable(pos.vardef, "a", "1,5");  // a number: shown without formula
  Variable(pos.vardef, "b", "a*2");
  auto* f = static_cast<V::CVarDefFormula*>(pos.vardef.AddEntry(CVarDef::CreateEntry(V::kFormula)));
  f->val.SetText("b+1");
  Imported(pos.vardef, "Pos2\\q");
  auto* s = static_cast<V::CVarDefTableSum*>(pos.vardef.AddEntry(CVarDef::CreateEntry(V::kTableSum)));
  s->varName = "s";
  pos.vardef.ConvertToReport(&pos.report);
  EXPECT_EQ(pos.report.IsEmpty(), 0);
  EXPECT_EQ(pos.report.IsConverted(), 1);
  ASSERT_EQ(pos.report.GetRtfBuffer().GetBlockCount(), 1);
  const std::string text(pos.report.GetRtfBuffer().RtfText());
  EXPECT_EQ(text.find("\\red0\\green0\\blue255"), std::string::npos);
  EXPECT_NE(text.find("\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "Pos1.tmp.rtf"));

  // Its second cells are the report's formulas.
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditRtf::ParseFormulas(pos.report.GetRtfBuffer(), formulas, CeTXTRichEditRtf::kFormulaColor);
  ASSERT_EQ(formulas.size(), 5u) << text;
  const char* texts[] = {"a = 1.50", "b = a*2 = 3.00", "b+1 = 4.00", "q == 2.50", "s = 11.00"};
  const int kinds[] = {2, 4, 3, 3, 2};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(formulas[i].m_strText, texts[i]);
    EXPECT_EQ(formulas[i].Classify(), kinds[i]) << texts[i];
  }
  // Evaluated, the report defines the variables again.
  pos.report.DefineVariables(0);
  ASSERT_NE(pos.parser.FindVariable("b"), nullptr);
  EXPECT_DOUBLE_EQ(pos.parser.FindVariable("b")->value, 3.0);
}

// The message names the temporary folder and the system's reason, never
// the temporary file.
TEST(VarDefRtfTest, AFailedConversionLeavesTheReportEmpty) {
  // A document name so long that its temporary file cannot be made.
  Position pos(pile::test::TempBase() / (std::string(251, 'P') + ".kvx"));
  Variable(pos.vardef, "a", "1");
  std::vector<std::string> log;
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  const std::string message = "Die Variablendefinitionen konnten nicht in den Bericht übernommen werden. Der "
                              "temporäre Ordner " + fs::temp_directory_path().string() +
                              " nimmt sie nicht auf: Name zu lang";
  pile::test::Choices().Expect(message, pile::choice::IDOK);
  pos.vardef.ConvertToReport(&pos.report);
  pile::choice::SetLogSink(nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), message), 1) << ::testing::PrintToString(log);
  for (const std::string& line : log) EXPECT_EQ(line.find("tmp.rtf"), std::string::npos) << line;
  EXPECT_EQ(pos.report.IsEmpty(), 1);
  EXPECT_EQ(pos.report.IsConverted(), 0);
  EXPECT_EQ(pos.report.GetRtfBuffer().GetBlockCount(), 0);
}

}  // namespace

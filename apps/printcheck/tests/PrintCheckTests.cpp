// The read-back check on small made-up pages: what it must find, and what
// it must let pass (a word in two faces on one line, a table's header row
// drawn again on the next page).
#include <gtest/gtest.h>

#include "apps/printcheck/PrintCheck.h"

namespace {

using printcheck::Kind;
using printcheck::PdfText;
using printcheck::PdfWord;

// A4 with 2 cm margins: text from 56.7 pt to 538.6 pt across, 56.7 pt to
// 785.3 pt down.
constexpr const char* kReport =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134"
    "\\f0 Die Ausnutzung 0.364 reicht: Resultierende 691.21\\~kN/m.\\par"
    "\\trowd\\trhdr\\cellx3000\\cellx6000\\pard\\intbl Lamelle\\cell Rest\\cell\\row"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl 1\\cell 0.00\\cell\\row"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl 2\\cell 12.50\\cell\\row"
    "\\pard Streifenfundamentlast Ende\\par}";

// Words on lines 12 pt apart, each 10 pt high, from x = 60 pt.
struct Page {
  PdfText pdf;
  int page = 1;
  double y = 60, x = 60;
  Page& Word(const std::string& text, double width = 30) {
    pdf.pages = std::max(pdf.pages, page);
    pdf.words.push_back(PdfWord{{page, x, y, x + width, y + 10}, text});
    x += width + 3;
    return *this;
  }
  Page& Line() {
    y += 12;
    x = 60;
    return *this;
  }
  Page& NewPage() {
    ++page;
    y = 60;
    x = 60;
    return *this;
  }
};

// The report as a renderer that breaks nothing prints it.
Page Whole() {
  Page p;
  p.Word("Die").Word("Ausnutzung").Word("0.364").Word("reicht:").Word("Resultierende").Word("691.21").Word("kN/m.");
  p.Line().Word("Lamelle").Word("Rest").Line().Word("1").Word("0.00").NewPage().Word("Lamelle").Word("Rest");
  p.Line().Word("2").Word("12.50").Line().Word("Streifenfundamentlast", 100).Word("Ende");
  return p;
}

printcheck::Result Checked(const PdfText& pdf, const std::vector<std::string>& names = {}) {
  return printcheck::Check(rtf::Read(kReport), pdf, names);
}

TEST(PrintCheck, AWholePrintIsClean) {
  const printcheck::Result res = Checked(Whole().pdf);
  for (const printcheck::Problem& p : res.problems) ADD_FAILURE() << printcheck::KindName(p.kind) << ": " << p.text;
  EXPECT_EQ(res.pages, 2);
  EXPECT_EQ(res.words, 17);
}

// What a print gets wrong, each found as what it is.
TEST(PrintCheck, FindsBrokenOutsideAndMissingWords) {
  struct Case {
    const char* what;
    std::function<void(PdfText&)> spoil;
    Kind kind;
    const char* text;
  };
  const auto word = [](PdfText& pdf, const char* text) -> PdfWord& {
    for (PdfWord& w : pdf.words)
      if (w.text == text) return w;
    throw std::runtime_error(text);
  };
  // `text` ends its line; `rest` starts the next.
  const auto broken = [&](const char* text, std::string head, std::string rest) {
    return [=](PdfText& pdf) {
      PdfWord& w = word(pdf, text);
      PdfWord tail = w;
      w.text = head;
      tail.text = rest;
      tail.box.x0 = 60, tail.box.x1 = 80, tail.box.y0 += 12, tail.box.y1 += 12;
      pdf.words.insert(pdf.words.begin() + (&w - pdf.words.data()) + 1, tail);
    };
  };
  const Case cases[] = {
      {"word", broken("Ausnutzung", "Ausnut", "zung"), Kind::BrokenWord, "Ausnutzung"},
      {"number", broken("12.50", "12.5", "0"), Kind::BrokenNumber, "12.50"},
      {"unit", broken("kN/m.", "kN/", "m."), Kind::BrokenNumber, "kN/m."},
      {"unit away from its number",
       [&](PdfText& pdf) {
         PdfWord& unit = word(pdf, "kN/m.");
         unit.box.x0 = 60, unit.box.x1 = 90, unit.box.y0 += 12, unit.box.y1 += 12;
       },
       Kind::BrokenNumber, "691.21 kN/m."},
      {"past the right margin", [&](PdfText& pdf) { word(pdf, "0.00").box.x1 = 542; }, Kind::Outside, "0.00"},
      {"below the paper", [&](PdfText& pdf) { word(pdf, "Ende").box.y1 = 850; }, Kind::Outside, "Ende"},
      {"cut off", [&](PdfText& pdf) { word(pdf, "0.364").text = "0.36"; }, Kind::Missing, "0.364"},
      {"not printed", [&](PdfText& pdf) { pdf.words.erase(pdf.words.begin() + 1); }, Kind::Missing, "Ausnutzung"},
      {"not in the report", [&](PdfText& pdf) { word(pdf, "reicht:").text = "reicht: Zusatz"; }, Kind::Unmatched,
       " Zusatz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page p = Whole();
    c.spoil(p.pdf);
    const printcheck::Result res = Checked(p.pdf);
    ASSERT_EQ(res.problems.size(), 1u) << printcheck::KindName(res.problems.front().kind) << ": " << res.problems.front().text;
    EXPECT_EQ(res.problems[0].kind, c.kind);
    EXPECT_EQ(res.problems[0].text, c.text);
  }
}

// A word in two faces stays one word on its line; a name the engineer
// typed may break with a hyphen, any other word may not.
TEST(PrintCheck, PiecesOnOneLineAndNamesWithAHyphen) {
  Page p = Whole();
  PdfWord& number = p.pdf.words[2];  // 0.364, its last digit in another face
  PdfWord digit = number;
  number.text = "0.36";
  number.box.x1 -= 5;
  digit.text = "4";
  digit.box.x0 = number.box.x1;
  p.pdf.words.insert(p.pdf.words.begin() + 3, digit);
  // ... also in a header row drawn again on the next page.
  for (size_t i = 0; i < p.pdf.words.size(); ++i) {
    PdfWord& head = p.pdf.words[i];
    if (head.text != "Lamelle" || head.box.page != 2) continue;
    PdfWord tail = head;
    head.text = "Lam";
    head.box.x1 = head.box.x0 + 12;
    tail.text = "elle";
    tail.box.x0 = head.box.x1;
    p.pdf.words.insert(p.pdf.words.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    break;
  }
  EXPECT_TRUE(Checked(p.pdf).problems.empty());

  Page q = Whole();
  PdfWord& name = q.pdf.words[q.pdf.words.size() - 2];
  PdfWord rest = name;
  name.text = "Streifen-";
  rest.text = "fundamentlast";
  rest.box.y0 += 12, rest.box.y1 += 12;
  q.pdf.words.insert(q.pdf.words.end() - 1, rest);
  const printcheck::Result plain = Checked(q.pdf);
  ASSERT_EQ(plain.problems.size(), 1u);
  EXPECT_EQ(plain.problems[0].kind, Kind::BrokenWord);
  const printcheck::Result named = Checked(q.pdf, {"Streifenfundamentlast"});
  ASSERT_EQ(named.problems.size(), 1u);
  EXPECT_EQ(named.problems[0].kind, Kind::NameBreak);
  EXPECT_TRUE(named.Clean());
}

TEST(PrintCheck, ReadsPdftotextsWordsAndPages) {
  PdfText pdf;
  ASSERT_TRUE(printcheck::ParseBbox(
      "<doc><page width=\"595\" height=\"842\">\n"
      "<word xMin=\"56.7\" yMin=\"60.5\" xMax=\"80\" yMax=\"70\">A&amp;B&lt;</word>\n</page>\n"
      "<page width=\"595\" height=\"842\"><word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">x</word></page></doc>",
      pdf));
  EXPECT_EQ(pdf.pages, 2);
  ASSERT_EQ(pdf.words.size(), 2u);
  EXPECT_EQ(pdf.words[0].text, "A&B<");
  EXPECT_DOUBLE_EQ(pdf.words[0].box.x0, 56.7);
  EXPECT_DOUBLE_EQ(pdf.words[0].box.y1, 70);
  EXPECT_EQ(pdf.words[1].box.page, 2);
  EXPECT_FALSE(printcheck::ParseBbox("<html>nothing</html>", pdf));
}

TEST(PrintCheck, NumbersAndUnits) {
  for (const char* n : {"0.364", "-15.00", "−3", "32.50°", "50.0%", "(12", "7.68,"}) EXPECT_TRUE(printcheck::IsNumber(n)) << n;
  for (const char* n : {"E_1", "LK", "1.2.x", "-"}) EXPECT_FALSE(printcheck::IsNumber(n)) << n;
  for (const char* u : {"kN/m", "kN/m².", "[kNm/m]", "m,", "cm³/m"}) EXPECT_TRUE(printcheck::IsUnit(u)) << u;
  for (const char* u : {"Meter", "k", "kNm/m/m"}) EXPECT_FALSE(printcheck::IsUnit(u)) << u;
}

}  // namespace

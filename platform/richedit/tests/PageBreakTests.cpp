// Printed pages of reports: a table of layout cases, each laid out for
// printing, then checked line by line: no line and no table wider
// than the text, no line cut by a page break, no table row spread over two
// pages, a \keepn paragraph on the page of what follows it, header rows
// opening every page their table goes on. Further: paper out of bounds,
// documents too long to print, and pictures decoded only while their page
// is drawn. Page pictures go to the build folder for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/richedit/RichTextPrint.h"
#include "platform/richedit/RichTextStore.h"
#include "platform/richedit/tests/PdfText.h"
#include "platform/rtfkit/RtfDocument.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using richedit::PageLayout;

namespace {

// A4, 2 cm margins: 9638 twips of text width.
const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\ftech Symbol;}}\\paperw11906\\paperh16838"
    "\\margl1134\\margr1134\\margt1134\\margb1134 ";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A row as the solver's report writes it: cell gap, borders, \cellx up to
// the text width.
std::string Row(const std::vector<std::pair<int, std::string>>& cells, bool header = false) {
  std::string r = "\\trowd\\trgaph57\\trleft0";
  if (header) r += "\\trhdr";
  for (const auto& c : cells)
    r += "\\clbrdrt\\brdrs\\brdrw5\\clbrdrl\\brdrs\\brdrw5\\clbrdrb\\brdrs\\brdrw5\\clbrdrr\\brdrs\\brdrw5\\cellx" +
         std::to_string(c.first);
  r += "\\pard\\intbl\\plain\\f0\\fs18 ";
  for (const auto& c : cells) r += c.second + "\\cell ";
  return r + "\\row\n";
}

std::string SoilTable(int rows) {
  std::string t = Row({{1400, "Schicht"}, {2800, "\\f1 g\\f0  [kN/m\\'b3]"}, {4200, "\\f1 j\\f0  [\\'b0]"},
                       {5600, "c [kN/m\\'b2]"}, {7000, "K_pch [-]"}, {9637, "e_ph,d [kN/m\\'b2]"}},
                      true);
  for (int i = 0; i < rows; ++i)
    t += Row({{1400, std::to_string(i + 1)}, {2800, "18.50"}, {4200, "32.50"}, {5600, "10.00"}, {7000, "4.317"},
              {9637, "123.456"}});
  return t;
}

// As the solver's report writes a check of the deep slip joint: rows of
// two columns, of ten, of two again, back to back (no paragraph between),
// the values right-aligned up to the text's right edge.
std::string LayoutsBackToBack() {
  return Row({{6813, "Gewicht des Gleitk\\'f6rpers mit Lasten"}, {9638, "\\qr 1373.70 kN/m"}}) +
         Row({{925, "Lamelle"}, {1963, "\\qr x [m]"}, {2932, "\\qr G [kN/m]"}, {3849, "\\qr H [kN/m]"},
              {4521, "\\qr\\f1 j\\f0  [\\'b0]"}, {5490, "\\qr Q [kN/m]"}, {6815, "\\qr X Ankerseite"},
              {8118, "\\qr X Wandseite"}, {9035, "\\qr A [kN/m]"}, {9638, "\\qr Rest"}}) +
         Row({{925, "1"}, {1963, "\\qr 0.00 \\u8211? 11.11"}, {2932, "\\qr 1373.70"}, {3849, "\\qr 0.00"},
              {4521, "\\qr 32.50"}, {5490, "\\qr 1222.83"}, {6815, "\\qr 54.28"}, {8118, "\\qr 193.60"},
              {9035, "\\qr 346.27"}, {9638, "\\qr 0.00"}}) +
         Row({{6914, "m\\'f6gliche Ankerkraft A_m\\'f6gl,k"}, {9638, "\\qr 720.47 kN"}}) +
         Row({{6914, "Ausnutzung A_d / A_m\\'f6gl,d"}, {9638, "\\qr 0.364"}});
}

// A blue picture of w x h pixels shown goalw x goalh twips, as a group.
std::string Picture(int w, int h, int goalw, int goalh) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(20, 60, 160));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return "{\\pict\\pngblip\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" +
         std::to_string(goalw) + "\\pichgoal" + std::to_string(goalh) + " " + png.toHex().toStdString() + "}";
}

// Forty cells too narrow for their letter and gap: laid out, the table is
// wider than the text (the writer's fault).
std::string CellsTooNarrow() {
  std::string cells, texts;
  for (int i = 1; i <= 40; ++i) cells += "\\cellx" + std::to_string(i * 240);
  for (int i = 1; i <= 40; ++i) texts += "W\\cell ";
  return "\\trowd\\trgaph60" + cells + "\\pard\\intbl\\plain\\f0\\fs24 " + texts + "\\row\n";
}

std::string Paragraphs(int n, const std::string& text) {
  return Repeat("\\pard\\plain\\f0\\fs24 " + text + "\\par\n", n);
}

std::string Heading(const std::string& text) {
  return "{\\pard\\plain\\keepn\\f0\\fs24\\b\\sb240\\sa80 " + text + "\\par}\n";
}

struct LayoutCase {
  const char* name;
  std::string body;
};

std::vector<LayoutCase> Cases() {
  const std::string words = "Nachweis der Vertikalkomponente der Erddruckkraft mit dem Wandreibungswinkel";
  return {
      {"soil_table", SoilTable(6)},
      {"narrow_cells",
       Row({{600, "Einwirkungskombination"}, {1100, "Abstand"}, {1600, "Lamelle"}, {9637, "Ankerseite"}}) +
           Row({{600, "-15.0/0"}, {1100, "0.103"}, {1600, "1.000"}, {9637, "links"}})},
      {"word_table_negative_left",
       "\\trowd\\trgaph108\\trleft-108\\cellx4000\\cellx9637\\pard\\intbl a b c\\cell d e f\\cell\\row\n"},
      {"table_wider_than_the_text", "\\trowd\\trgaph70\\cellx8000\\cellx16000\\pard\\intbl links\\cell rechts\\cell\\row\n"},
      {"gap_wider_than_the_cells",
       "\\trowd\\trgaph400" + [] {
         std::string cells, texts;
         for (int i = 1; i <= 30; ++i) cells += "\\cellx" + std::to_string(i * 320);
         for (int i = 1; i <= 30; ++i) texts += std::to_string(i) + ".00\\cell ";
         return cells + "\\pard\\intbl " + texts + "\\row\n";
       }()},
      {"long_word", "\\pard " + Repeat("x", 400) + "\\par\n"},
      {"long_table_with_header", Paragraphs(30, words) + SoilTable(120)},
      {"headings_at_the_foot", Repeat(Paragraphs(13, words) + Heading("Ergebnisse") + Paragraphs(2, words), 6)},
      {"heading_every_second_line", Repeat(Heading("Diagramme") + Paragraphs(1, "Biegemoment"), 90)},
      {"heading_every_third_line", Repeat(Heading("Schnittgr\\'f6\\'dfen") + Paragraphs(2, "Querkraft"), 90)},
      {"heading_before_a_table", Paragraphs(44, words) + Heading("Schnittgr\\'f6\\'dfen") + SoilTable(4)},
      {"kept_paragraph", Paragraphs(40, words) + "\\pard\\keep " + Repeat(words + " ", 12) + "\\par\n"},
      {"page_breaks", Paragraphs(3, words) + "\\page " + SoilTable(3) + "\\pard\\page\\par" + Paragraphs(2, words)},
      {"layouts_back_to_back", Paragraphs(2, words) + LayoutsBackToBack() + Paragraphs(2, words)},
      {"cells_too_narrow", CellsTooNarrow()},
      {"pictures_wider_than_their_line",
       "\\pard " + Picture(40, 20, 17000, 4000) + "\\par\n" + Row({{3000, Picture(40, 20, 5000, 1000)}, {9637, "Skizze"}})},
  };
}

// Where a span of the column is printed: the page whose flow band holds it
// wholly; -1 when none does (a page break cuts it).
int PageOf(const PageLayout& pages, double top, double bottom) {
  for (int p = 0; p < pages.PageCount(); ++p) {
    const PageLayout::Band& b = pages.Pages()[static_cast<std::size_t>(p)].back();
    if (top >= b.top - 0.5 && bottom <= b.bottom + 0.5) return p;
  }
  return -1;
}

struct LineBox {
  double top, bottom, right;
};

std::vector<LineBox> Lines(const QTextDocument& doc, const QTextBlock& b) {
  std::vector<LineBox> out;
  const QTextLayout* tl = b.layout();
  const QRectF r = doc.documentLayout()->blockBoundingRect(b);
  const QPointF origin = r.topLeft() - tl->boundingRect().topLeft();
  for (int i = 0; i < tl->lineCount(); ++i) {
    const QTextLine line = tl->lineAt(i);
    const double right = origin.x() + line.cursorToX(line.textStart()) + line.naturalTextWidth();
    out.push_back(LineBox{origin.y() + line.y(), origin.y() + line.y() + line.height(), right});
  }
  return out;
}

QImage Device() {
  QImage device(1, 1, QImage::Format_ARGB32);
  device.setDotsPerMeterX(11811);  // 300 dots per inch, as a printer (pages are laid out at 288)
  device.setDotsPerMeterY(11811);
  return device;
}

void SavePages(const PageLayout& pages, const std::string& name) {
  const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath("pages");
  QDir().mkpath(dir);
  for (int p = 0; p < pages.PageCount() && p < 3; ++p) {
    const QSizeF mm = pages.PaperMillimetres();
    QImage img(static_cast<int>(mm.width() / 25.4 * 100), static_cast<int>(mm.height() / 25.4 * 100),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.scale(100.0 / 300.0, 100.0 / 300.0);
    pages.Paint(painter, p);
    painter.end();
    img.save(QDir(dir).filePath(QString::fromStdString(name + "_" + std::to_string(p + 1) + ".png")));
  }
}

}  // namespace

TEST(PageBreaks, EveryCaseStaysWithinTheTextAndIsCutOnlyBetweenLinesAndRows) {
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const rtf::Document model = rtf::Read(kHead + c.body + "}");
    QImage device = Device();
    const PageLayout pages(model, device);
    ASSERT_FALSE(pages.TooLong());
    const QTextDocument& doc = pages.Body();
    const double width = pages.TextWidth();
    EXPECT_NEAR(width, 9638 * richedit::kLayoutDpi / 1440.0, 0.5);
    // Each cell's right border: its text's line width and right padding
    // beside where its text starts.
    for (const QTextFrame* f : doc.rootFrame()->childFrames()) {
      const auto* t = qobject_cast<const QTextTable*>(f);
      for (int r = 0; t && r < t->rows(); ++r)
        for (int col = 0; col < t->columns(); ++col) {
          const QTextTableCell cell = t->cellAt(r, col);
          const QTextBlock first = cell.firstCursorPosition().block();
          const double right = doc.documentLayout()->blockBoundingRect(first).left() +
                               first.layout()->lineAt(0).width() + cell.format().toTableCellFormat().rightPadding();
          EXPECT_LE(right, width + 0.5) << "cell " << r << "," << col;
        }
    }
    // A row's page, by table and row.
    std::map<std::pair<const QTextTable*, int>, int> rowPage;
    int keptLastPage = -1;  // page of the last line of a \keepn paragraph
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      const std::vector<LineBox> lines = Lines(doc, b);
      const QTextTable* table = QTextCursor(b).currentTable();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineBox& l = lines[i];
        if (b.length() == 1) continue;  // empty ones draw nothing
        EXPECT_LE(l.right, width + 0.5) << b.text().toStdString();
        const int page = PageOf(pages, l.top, l.bottom);
        EXPECT_GE(page, 0) << "cut: " << b.text().toStdString();
        if (table) {
          const auto key = std::make_pair(table, table->cellAt(b.position()).row());
          const auto [it, added] = rowPage.emplace(key, page);
          EXPECT_EQ(it->second, page) << "row split: " << b.text().toStdString();
        }
        if (i == 0 && keptLastPage >= 0) {
          EXPECT_EQ(page, keptLastPage) << "kept apart from its heading: " << b.text().toStdString();
          keptLastPage = -1;
        }
      }
      if (!lines.empty() && !table && b.blockFormat().boolProperty(richedit::kKeepNext))
        keptLastPage = PageOf(pages, lines.back().top, lines.back().bottom);
    }
    SavePages(pages, c.name);
  }
}

// Two tables with an empty paragraph between them (which Qt tucks into the
// foot of the first), wherever the page ends around them: no row is
// printed on two pages, none is left out.
TEST(PageBreaks, AnEmptyParagraphBetweenTablesCarriesNoRowOntoThePageBefore) {
  // A row of two cells, kept with the next as the report writes it.
  const auto kept = [](const std::string& name, const std::string& value, int left, bool follow) {
    std::string r = "\\trowd\\trgaph57\\trleft0\\trkeep" + std::string(follow ? "\\trkeepfollow" : "");
    for (const int x : {left, 9638})
      r += "\\clbrdrt\\brdrs\\brdrw5\\clbrdrl\\brdrs\\brdrw5\\clbrdrb\\brdrs\\brdrw5\\clbrdrr\\brdrs\\brdrw5\\cellx" +
           std::to_string(x);
    const std::string cell = "\\pard\\intbl\\plain\\f0\\fs18" + std::string(follow ? "\\keepn " : " ");
    return r + "\n" + cell + name + "\\cell " + cell + value + "\\cell \\row\n";
  };
  for (int lines = 40; lines <= 52; ++lines) {
    SCOPED_TRACE(lines);
    std::string body;
    for (int i = 0; i < lines; ++i) body += "{\\pard\\plain\\f0\\fs20\\sa60 Zeile " + std::to_string(i) + " des Textes\\par}\n";
    for (int i = 0; i < 3; ++i) body += kept("A" + std::to_string(i), "1.00", 6000, i < 2);
    body += "\\pard\\plain\\f0\\fs20\n{\\pard\\plain\\f0\\fs8\\sa0\\par}\n";
    for (int i = 0; i < 4; ++i) body += kept("B" + std::to_string(i), "2.00", 5000, i < 3);
    const rtf::Document model = rtf::Read(kHead + body + "}");
    QImage device = Device();
    const PageLayout pages(model, device);
    ASSERT_FALSE(pages.TooLong());
    const QTextDocument& doc = pages.Body();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      if (b.length() == 1) continue;
      for (const LineBox& l : Lines(doc, b)) {
        int shown = 0;  // pages whose flow shows some of the line
        for (const auto& page : pages.Pages())
          for (const PageLayout::Band& band : page)
            if (std::min(band.bottom, l.bottom) - std::max(band.top, l.top) > 1) ++shown;
        EXPECT_EQ(shown, 1) << b.text().toStdString();
      }
    }
  }
}

// A table cell of many pages goes on from page to page as a paragraph
// does: its row starts on the page of what stands before it, and the pages
// are cut only between lines, with no line between the pieces of the row.
TEST(PageBreaks, ALongCellGoesOnFromPageToPageCutOnlyBetweenLines) {
  const std::string words = Repeat("Nachweis der Einbindetiefe ", 1500);
  const rtf::Document model =
      rtf::Read(kHead + Paragraphs(20, "Bemessung") + Row({{2000, "Beschreibung"}, {4835, words}}) + Paragraphs(1, "Ende") + "}");
  QImage device = Device();
  const PageLayout pages(model, device);
  ASSERT_FALSE(pages.TooLong());
  EXPECT_GE(pages.PageCount(), 4);
  const QTextDocument& doc = pages.Body();
  int tables = 0;
  for (const QTextFrame* f : doc.rootFrame()->childFrames()) {
    const auto* t = qobject_cast<const QTextTable*>(f);
    if (!t) continue;
    const QTextTableCellFormat cf = t->cellAt(0, 1).format().toTableCellFormat();
    EXPECT_EQ(cf.topBorder() > 0, tables == 0);
    EXPECT_EQ(cf.bottomBorder() > 0, f == doc.rootFrame()->childFrames().back());
    ++tables;
  }
  EXPECT_GT(tables, 5);
  int firstCellPage = -1;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (const LineBox& l : Lines(doc, b)) {
      const int page = PageOf(pages, l.top, l.bottom);
      EXPECT_GE(page, 0) << "cut: " << b.text().toStdString();
      if (firstCellPage < 0 && b.text().startsWith("Nachweis")) firstCellPage = page;
    }
  }
  EXPECT_EQ(firstCellPage, 0);
  SavePages(pages, "long_cell");
}

TEST(PageBreaks, HeaderRowsOpenEveryPageTheirTableGoesOn) {
  // Also over rows of other borders that go on with the table.
  std::string otherBorders;
  for (int i = 0; i < 150; ++i) otherBorders += Row({{4800, "Auflagerkraft " + std::to_string(i + 1)}, {9637, "123.45 kN/m"}});
  for (const std::string& table : {SoilTable(200), SoilTable(60) + otherBorders}) {
    const rtf::Document model = rtf::Read(kHead + Paragraphs(10, "Vorspann") + table + "}");
    QImage device = Device();
    const PageLayout pages(model, device);
    ASSERT_GE(pages.PageCount(), 3);
    // Pages 2.. begin with a band above their flow: the header row, the same
    // each time, and its height is that of the first row.
    const auto& p1 = pages.Pages()[1];
    ASSERT_EQ(p1.size(), 2u);
    for (int p = 1; p < pages.PageCount(); ++p) {
      const auto& bands = pages.Pages()[static_cast<std::size_t>(p)];
      ASSERT_EQ(bands.size(), 2u) << p;
      EXPECT_DOUBLE_EQ(bands.front().top, p1.front().top);
      EXPECT_DOUBLE_EQ(bands.front().bottom, p1.front().bottom);
    }
    // It is the row that holds "Schicht".
    const QTextDocument& doc = pages.Body();
    const QTextBlock first = doc.find(QStringLiteral("Schicht")).block();
    const QRectF r = doc.documentLayout()->blockBoundingRect(first);
    EXPECT_GE(r.top(), p1.front().top - 0.5);
    EXPECT_LE(r.bottom(), p1.front().bottom + 0.5);
    SavePages(pages, table.size() > otherBorders.size() ? "header_rows_other_borders" : "header_rows");
  }
}

// A small table as the report writes it (every row kept together and with
// the next) stays whole on one page with its heading, wherever the page
// foot falls; also when every other row has other borders.
TEST(PageBreaks, ASmallTableStaysWholeWithItsHeading) {
  const std::string words = "Nachweis der Vertikalkomponente der Erddruckkraft mit dem Wandreibungswinkel";
  for (const int other : {4800, 6000}) {
    std::string table;
    for (int i = 0; i < 8; ++i) {
      std::string row = Row({{i % 2 ? other : 4800, "Auflagerkraft " + std::to_string(i + 1)}, {9637, "123.45 kN/m"}});
      const std::string keep = i < 7 ? "\\trkeep\\trkeepfollow" : "\\trkeep";
      row.insert(row.find("\\clbrdrt"), keep);
      if (i < 7) row.insert(row.find("\\pard\\intbl") + 11, "\\keepn");
      table += row;
    }
    for (int lead = 36; lead <= 48; ++lead) {
      SCOPED_TRACE(std::to_string(other) + " " + std::to_string(lead));
      const rtf::Document model =
          rtf::Read(kHead + Paragraphs(lead, words) + Heading("Auflagerkr\\'e4fte") + table + Paragraphs(2, words) + "}");
      QImage device = Device();
      const PageLayout pages(model, device);
      const QTextDocument& doc = pages.Body();
      const auto pageOf = [&](const QTextBlock& b) {
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        return PageOf(pages, r.top(), r.bottom());
      };
      const int heading = pageOf(doc.find(QStringLiteral("Auflagerkr")).block());
      ASSERT_GE(heading, 0);
      for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(pageOf(doc.find(QString::fromStdString("Auflagerkraft " + std::to_string(i))).block()), heading) << i;
    }
  }
}

// Rows of other borders back to back print within the text, every value
// whole: laid out on the union of their borders, narrow slivers of columns
// widened the table past the right margin, where the page cut it ("0.364"
// printed as "0.36", "720.47 kN" as "720.47 kl"). Read back from the PDF.
TEST(PageBreaks, RowsOfOtherBordersPrintWithinTheTextEveryValueWhole) {
  const fs::path pdf = pile::test::TempBase() / "gleitfuge.pdf";
  std::string error;
  ASSERT_TRUE(richedit::PrintToPdf(kHead + LayoutsBackToBack() + "}", pdf, &error)) << error;
  const double right = (11906 - 1134) / 20.0;  // points
  std::set<std::string> printed;
  for (const pdftext::Word& w : pdftext::Words(pdf)) {
    EXPECT_LE(w.xMax, right + 0.1) << w.text;
    printed.insert(w.text);
  }
  for (const char* value : {"0.364", "720.47", "kN", "1373.70", "kN/m", "Rest", "0.00", "346.27", "Wandseite"})
    EXPECT_EQ(printed.count(value), 1u) << value;
}

// A table still wider than the text once laid out (cells too narrow for
// their letter: the writer's fault) is set smaller to fit, never cut off,
// and the note names it, so that a test of the writer sees it.
TEST(PageBreaks, ATableWiderThanTheTextIsSetSmallerWithANote) {
  const rtf::Document model = rtf::Read(kHead + Paragraphs(2, "Vorspann") + CellsTooNarrow() + "}");
  QImage device = Device();
  const PageLayout pages(model, device);
  EXPECT_NE(pages.Note().find("Tabelle „W“ auf Seite 1 breiter als der Text"), std::string::npos) << pages.Note();
  const fs::path pdf = pile::test::TempBase() / "schmal.pdf";
  std::string error, note;
  ASSERT_TRUE(richedit::PrintToPdf(kHead + CellsTooNarrow() + "}", pdf, &error, &note)) << error;
  EXPECT_NE(note.find("breiter als der Text"), std::string::npos) << note;
  std::size_t letters = 0;
  for (const pdftext::Word& w : pdftext::Words(pdf)) {
    EXPECT_LE(w.xMax, (11906 - 1134) / 20.0 + 0.1) << w.text;
    letters += w.text.size();
  }
  EXPECT_EQ(letters, 40u);
  // A table that fits has no note.
  EXPECT_EQ(PageLayout(rtf::Read(kHead + SoilTable(3) + "}"), device).Note(), "");
}

// Paper and margins out of bounds are set within them with a note; the
// pages stay few.
TEST(PageBreaks, PaperAndMarginsOutOfBoundsAreSetWithinThemWithANote) {
  struct PaperCase {
    const char* words;
    double widthMm, heightMm;  // paper printed on
    double textMm;             // text width at least
    bool note;
  };
  const PaperCase cases[] = {
      {"\\paperw11906\\paperh16838\\margl1134\\margr1134", 210.0, 297.0, 170.0, false},
      {"\\paperw1\\paperh1", 50.0, 50.0, 20.0, true},
      {"\\paperw-5\\paperh0", 210.0, 297.0, 170.0, false},  // no size at all: A4
      {"\\paperw400000\\paperh16838", 1500.0, 297.0, 1400.0, true},
      {"\\paperw11906\\paperh16838\\margl6000\\margr6000\\margt9000\\margb9000", 210.0, 297.0, 20.0, true},
  };
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(c.words);
    rtf::Document model =
        rtf::Read(std::string("{\\rtf1") + c.words + " " + Paragraphs(100, "Absatz mit etwas Text") + "}");
    if (c.widthMm > 1117) model.page.paperWidth = 400000;  // wider than the reader lets through
    QImage device = Device();
    const PageLayout pages(model, device);
    EXPECT_NEAR(pages.PaperMillimetres().width(), c.widthMm, 0.1);
    EXPECT_NEAR(pages.PaperMillimetres().height(), c.heightMm, 0.1);
    EXPECT_GE(pages.TextWidth() / richedit::kLayoutDpi * 25.4, c.textMm - 0.1);
    EXPECT_GE(pages.TextHeight() / richedit::kLayoutDpi * 25.4, 20.0 - 0.1);
    EXPECT_EQ(!pages.Note().empty(), c.note) << pages.Note();
    EXPECT_LE(pages.PageCount(), 100);
  }
}

// Every page is printed, or none: a report longer than the page limit is
// refused and leaves no file; below it each page of the PDF is there.
TEST(PageBreaks, ALongReportIsPrintedWholeOrRefused) {
  const auto breaks = [](int pages) { return "{\\rtf1 " + Repeat("Seite\\par\\page ", pages - 1) + "Ende\\par}"; };
  const fs::path pdf = pile::test::TempBase() / "lang.pdf";
  std::string error;
  ASSERT_TRUE(richedit::PrintToPdf(breaks(200), pdf, &error)) << error;
  const std::string bytes = pile::test::ReadFile(pdf);
  EXPECT_EQ(pile::test::CountOf(bytes, "/Type /Page") - pile::test::CountOf(bytes, "/Type /Pages"), 200u);

  const fs::path refused = pile::test::TempBase() / "zu_lang.pdf";
  EXPECT_FALSE(richedit::PrintToPdf(breaks(richedit::kMaxPages + 1), refused, &error));
  EXPECT_NE(error.find("Seiten"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(refused));
}

// A column longer than the layout can place is refused, saying so, before
// Qt lays it out that far, where its layout never ended: a letter a line
// in a cell a twip wide, and 9000 words at 200 pt (which, laid out at the
// screen's resolution while the document was built, already passed the
// page of 8 388 607 pixels Qt takes a document without page height for).
TEST(PageBreaks, AColumnLongerThanTheLayoutCanPlaceIsRefused) {
  std::string words;
  for (int i = 0; i < 9000; ++i) words += "Spundwand" + std::to_string(i % 10) + " ";
  for (const std::string& body :
       {"\\trowd\\cellx1\\pard\\intbl\\plain\\f0\\fs20 " + std::string(720000, 'x') + "\\cell\\row",
        "\\pard\\plain\\f0\\fs400 " + words + "\\par"}) {
    const rtf::Document model = rtf::Read(kHead + body + "}");
    QImage device = Device();
    const PageLayout pages(model, device);
    EXPECT_TRUE(pages.TooLong());
    EXPECT_NE(pages.Refusal().find("Text zu lang für das Seitenlayout"), std::string::npos) << pages.Refusal();
  }
}

// A column longer than the page Qt assumes for a document without pages
// (8 388 607 pixels): its line loop waited there for a page break that
// never came, and printing never ended. A paragraph of 4000 words at
// 200 pt (a few lines each) and a table of 200 pt rows print whole, a page
// for each three lines or rows.
TEST(PageBreaks, AColumnPastQtsPageOfEightMillionPixelsIsPrinted) {
  std::string words, rows;
  for (int i = 0; i < 4000; ++i) words += "Spundwand" + std::to_string(i % 10) + " ";
  for (int i = 0; i < 9500; ++i) rows += "\\trowd\\cellx6000\\pard\\intbl\\plain\\f0\\fs400 ab\\cell\\row\n";
  for (const std::string& body : {"\\pard\\plain\\f0\\fs400 " + words + "\\par\n", rows}) {
    const rtf::Document model = rtf::Read(kHead + body + "}");
    QImage device = Device();
    const PageLayout pages(model, device);
    ASSERT_FALSE(pages.TooLong());
    EXPECT_GT(pages.Body().size().height(), 8388607.0);
    // Every page is full but for a line or row, and the column ends on the last.
    const double line = pages.TextHeight() / 3;
    for (int p = 0; p + 1 < pages.PageCount(); ++p) {
      const PageLayout::Band& b = pages.Pages()[static_cast<std::size_t>(p)].back();
      EXPECT_GT(b.bottom - b.top, pages.TextHeight() - line) << "page " << p + 1;
    }
    EXPECT_NEAR(pages.Pages().back().back().bottom, pages.Body().size().height(), 1.0);
  }
}

// Pictures are decoded when their page is drawn and released after it: with
// one picture a page, never more than one is held, and none at the end.
TEST(PageBreaks, PicturesAreDecodedPageByPage) {
  const std::string picture = Picture(400, 300, 6000, 4500);
  const rtf::Document model = rtf::Read(kHead + Repeat("\\pard " + picture + "\\par\\page ", 8) + "}");
  QImage device = Device();
  const PageLayout pages(model, device);
  ASSERT_EQ(pages.PageCount(), 9);
  QImage page(827, 1170, QImage::Format_RGB32);
  for (int p = 0; p < pages.PageCount(); ++p) {
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(100.0 / 300.0, 100.0 / 300.0);
    pages.Paint(painter, p);
    painter.end();
    if (p < 8) {  // the picture is drawn
      EXPECT_EQ(page.pixelColor(200, 200), QColor(20, 60, 160)) << "page " << p;
    }
  }
  EXPECT_EQ(pages.PeakDecodedPictures(), 1);
  EXPECT_EQ(richedit::RichTextStore::Find(pages.Body())->DecodedImages(), 0);
}

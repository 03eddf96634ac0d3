// Table rows of report RTF: parsing, writing back, building new tables.
#include <gtest/gtest.h>

#include "platform/choice/Choice.h"
#include "reports/OleRichEditRtf.h"
#include "platform/rtfkit/RtfDocument.h"

namespace {

using Row = COleRichEditRtf::CRtfTableRow;

TEST(TableRowsTest, OneRowIsReadAndWrittenBackExactly) {
  const std::string text = "\\trowd\\trgaph28\\cellx1000\\cellx2500\\pard\\intbl A\\cell B\\cell\\row";
  std::vector<Row> rows;
  ASSERT_EQ(COleRichEditRtf::ParseTableRows(text, rows), 1);
  const Row& r = rows[0];
  // Row properties are what stands between \trowd and the first \cellx, without either of them.
  EXPECT_EQ(r.rowProps, "\\trgaph28");
  // These are the numbers as written, right borders measured from one origin, not widths: the
  // second cell is 1500 wide.
  EXPECT_EQ(r.cellx, (std::vector<int>{1000, 2500}));
  EXPECT_EQ(r.nCells, 2);
  // The space after \intbl and after \cell belongs to the cell text. Trimming it would break the
  // exact write-back checked below.
  EXPECT_EQ(r.cells, (std::vector<std::string>{" A", " B"}));
  EXPECT_EQ(r.start, 0);
  // The end lies one past \row, so end - start is the row's length.
  EXPECT_EQ(r.end, static_cast<int>(text.size()));
  EXPECT_EQ(r.bDeleted, 0);
  std::string out;
  EXPECT_TRUE(r.ToRtf(out));
  EXPECT_EQ(out, text);
}

TEST(TableRowsTest, NoRowsNestedTablesAndTruncatedText) {
  std::vector<Row> rows;
  EXPECT_EQ(COleRichEditRtf::ParseTableRows("{\\rtf1 kein Text\\par}", rows), 0);
  const std::string row = "\\trowd\\cellx500\\pard\\intbl x\\cell\\row";
  // One \nestcell rejects the whole text: two complete rows precede it, yet the result is -1 and
  // no row is handed out.
  EXPECT_EQ(COleRichEditRtf::ParseTableRows(row + row + "\\nestcell", rows), -1);
  EXPECT_TRUE(rows.empty());
  // Parsing stops at the first missing keyword; complete rows count.
  for (std::size_t cut = 0; cut < row.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The tail runs from nothing up to "\ro" at its end, one character short of a second row, so
    // the count stays 1 at every cut.
    EXPECT_EQ(COleRichEditRtf::ParseTableRows(row + row.substr(0, cut), rows), 1);
  }
  EXPECT_EQ(COleRichEditRtf::ParseTableRows(row + row, rows), 2);
  // Offsets count from the start of the whole text, not from the previous row.
  EXPECT_EQ(rows[1].start, static_cast<int>(row.size()));
  // An escaped backslash is text: "\\cell" does not end the cell.
  EXPECT_EQ(COleRichEditRtf::ParseTableRows("\\trowd\\cellx500\\pard\\intbl a\\\\cell b\\cell\\row", rows), 1);
  EXPECT_EQ(rows[0].cells[0], " a\\\\cell b");
  // Digit runs saturate.
  EXPECT_EQ(COleRichEditRtf::ParseTableRows("\\trowd\\cellx99999999999999\\pard\\intbl\\cell\\row", rows), 1);
  // The number is held at the largest int instead of overflowing.
  EXPECT_EQ(rows[0].cellx[0], 2147483647);
}

TEST(TableRowsTest, RowsOfOurWriterAreReproducedByteForByte) {
  rtf::Document doc;
  const int arial = doc.FontIndex("Arial", false);
  for (int r = 0; r < 3; ++r) {
    rtf::Row row;
    rtf::Word gap, left;
    gap.name = "trgaph";
    gap.hasParam = true;
    gap.param = 28;
    left.name = "trleft";
    left.hasParam = true;
    left.param = -28;
    row.words = {gap, left};
    for (int c = 0; c < 3; ++c) {
      rtf::Cell cell;
      // Borders differ from row to row, for example 1501, 3001 and 4501 in row 1, so a border
      // taken from the wrong row would be noticed.
      cell.right = 1500 * (c + 1) + r;
      rtf::Paragraph p;
      if (c == 1) p.format.align = rtf::Align::Right;
      rtf::Run run;
      run.format.font = arial;
      run.format.halfPoints = 20;
      run.format.bold = c == 0;
      if (c == 2) run.format.fg = rtf::kFormulaColor;
      run.text = "Zelle " + std::to_string(r) + "/" + std::to_string(c) + (c == 2 ? " = 1,5 [kN]" : "");
      p.runs.push_back(run);
      cell.paragraphs.push_back(p);
      row.cells.push_back(cell);
    }
    doc.body.push_back(row);
  }
  const std::string text = rtf::Write(doc);
  std::vector<Row> rows;
  ASSERT_EQ(COleRichEditRtf::ParseTableRows(text, rows), 3);
  for (const Row& row : rows) {
    std::string out;
    row.ToRtf(out);
    // Each row is compared with its own slice of the written document, which checks the offsets
    // together with the content.
    EXPECT_EQ(out, text.substr(static_cast<std::size_t>(row.start), static_cast<std::size_t>(row.end - row.start)));
  }
}

// Widths 1000, 1500 and 2000 add up to the borders 1000, 2500 and 4500. The texts fill the cells
// row by row, so the fourth, "x", lands in the first cell of the second row, and the two cells
// left without a text stay empty.
TEST(TableRowsTest, BuildTableWritesCumulativeBordersAndTheTexts) {
  const int widths[] = {1000, 1500, 2000};
  std::string out;
  COleRichEditRtf::BuildTableRtf(2, 3, widths, {"\\cf2 a", "=", "\\qr 1", "x"}, out);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\ansicpg1252{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}", 0), 0u);
  const std::string row = "\\trowd\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3\\cellx1000\\cellx2500\\cellx4500"
                          "\\pard\\intbl";
  // A cell with text gets a space before it, which keeps a text like "=" apart from the control
  // word ahead; an empty cell is a bare \cell.
  EXPECT_NE(out.find("{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1\\f1\\fs20" + row +
                     " \\cf2 a\\cell =\\cell \\qr 1\\cell\\row" + row + " x\\cell\\cell\\cell\\row\\par}"),
            std::string::npos)
      << out;
  std::vector<Row> rows;
  EXPECT_EQ(COleRichEditRtf::ParseTableRows(out, rows), 2);
  // No columns: a row is its definition and the cell start.
  COleRichEditRtf::BuildTableRtf(1, 0, {}, {}, out);
  EXPECT_NE(out.find("\\trpaddfr3\\pard\\intbl\\row\\par}"), std::string::npos);
}

TEST(TableRowsTest, TooFewWidthsGiveNoTableAndALogLine) {
  std::vector<std::string> log;
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  const int widths[] = {1000, 1500};
  // Starts with old content to show that a refused table empties the output instead of leaving it
  // as it was.
  std::string out = "alt";
  COleRichEditRtf::BuildTableRtf(2, 3, widths, {}, out);
  // The sink holds a reference to the local log, so it is removed before the test ends, and before
  // the checks that may return early.
  pile::choice::SetLogSink(nullptr);
  EXPECT_EQ(out, "");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Spaltenbreiten"), std::string::npos);
}

// The second \pard\intbl inside row1 is dropped, while the text before, between and after the rows
// is kept. The result counts the rows found, not those changed: row2 already has the target form
// and still counts.
TEST(TableRowsTest, RowsAreWrittenAnewInOneForm) {
  const std::string row1 = "\\trowd\\trgaph28\\cellx1000\\cellx2500\\pard\\intbl A\\cell\\pard\\intbl B\\cell\\row";
  const std::string row2 = "\\trowd\\cellx1000\\pard\\intbl C\\cell\\row";
  std::string text = "{\\rtf1 vorher\\par " + row1 + "\\pard zwischen\\par " + row2 + " nachher}";
  EXPECT_EQ(COleRichEditRtf::NormaliseTableText(text), 2);
  EXPECT_EQ(text, "{\\rtf1 vorher\\par \\trowd\\trgaph28\\cellx1000\\cellx2500\\pard\\intbl A\\cell B\\cell\\row"
                  "\\pard zwischen\\par " + row2 + " nachher}");
  // Nested tables and text without rows stay.
  std::string nested = row1 + "\\nestcell";
  EXPECT_EQ(COleRichEditRtf::NormaliseTableText(nested), -1);
  EXPECT_EQ(nested, row1 + "\\nestcell");
  std::string plain = "{\\rtf1 x}";
  EXPECT_EQ(COleRichEditRtf::NormaliseTableText(plain), 0);
  EXPECT_EQ(plain, "{\\rtf1 x}");
}

TEST(TableRowsTest, CellWidthsAreReplacedAsWholeNumbersAndOnce) {
  struct {
    // Old and new borders are paired by index.
    std::vector<int> from, to;
    const char* expected;
    int count;
  } cases[] = {
      // 10 is the start of 1000, which stays; escaped text is no boundary.
      {{10}, {20}, "\\cellx20\\cellx1000\\cellx2500\\\\cellx10", 1},
      // Replaced at once: 1000 does not become 2500 and then 4000.
      {{1000, 2500}, {2500, 4000}, "\\cellx10\\cellx2500\\cellx4000\\\\cellx10", 2},
      // Pairs beyond the shorter list are ignored.
      {{2500, 1000}, {3000}, "\\cellx10\\cellx1000\\cellx3000\\\\cellx10", 1},
  };
  for (const auto& c : cases) {
    // Built afresh for each case, because the replacement works in place.
    std::string text = "\\cellx10\\cellx1000\\cellx2500\\\\cellx10";
    // The result counts the replacements made in the text, not the pairs given: in the last case
    // 1000 has no partner, so only 2500 becomes 3000 and the count is 1.
    EXPECT_EQ(COleRichEditRtf::ReplaceCellWidthsInText(text, c.from, c.to), c.count) << c.expected;
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace

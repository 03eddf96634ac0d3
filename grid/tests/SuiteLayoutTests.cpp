// Table set-up: the shape and row formats of Setup, proportional column
// widths, rows that grow and shrink with their type records, hidden rows
// and columns, and the header strip of merged titles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "grid/GridPaint.h"
#include "grid/tests/GridTestSupport.h"
#include "grid/tests/SuiteGridTestSupport.h"

using namespace suitetest;
using G = CTEVOGridCtrl;

namespace {

// A grid 400 pixels wide (its client width) in a shown window.
struct Wide {
  std::unique_ptr<QWidget> window;
  RecordingGrid* grid;
};
Wide MakeWide(bool bHeaderStrip = false) {
  Wide w{MakeWindow(440, 300), nullptr};
  w.grid = AddGrid(w.window.get(), QRect(20, 40, 400, 200));
  w.grid->SetHeaderStrip(bHeaderStrip);
  ShowActive(w.window.get());
  return w;
}

std::vector<int> Widths(CGridCtrl& g) {
  std::vector<int> out;
  for (int col = 0; col < g.GetColumnCount(); ++col) out.push_back(g.GetColumnWidth(col));
  return out;
}

TEST(SuiteLayout, SetupShapesTheGridAndFormatsEveryDataRow) {
  auto w = MakeWide();
  RecordingGrid& g = *w.grid;
  g.Setup(4, 3, 1, 1);
  EXPECT_EQ(g.GetRowCount(), 4);
  EXPECT_EQ(g.GetColumnCount(), 3);
  EXPECT_EQ(g.GetFixedRowCount(), 1);
  EXPECT_EQ(g.GetFixedColumnCount(), 1);
  EXPECT_EQ(g.Calls("format"), (std::vector<Call>{{"format", 1, -1, 0}, {"format", 2, -1, 0}, {"format", 3, -1, 0}}));
  EXPECT_EQ(g.GetReturnKey(), VK_TAB);
  EXPECT_FALSE(g.GetSelectionEnabled());
  EXPECT_FALSE(g.GetTrackFocusCell());
  EXPECT_EQ(g.GetDefaultCell(false, false)->GetBackClr(), 0xFFFFFFu);
  EXPECT_EQ(g.frameShape(), QFrame::NoFrame);
  for (int col = 0; col < 3; ++col) EXPECT_TRUE(g.IsColumnShown(col));

  // Shapes that cannot be are refused.
  for (auto [rows, cols, fixedRows, fixedCols] :
       {std::tuple{-1, 3, 0, 0}, {4, -2, 0, 0}, {2, 3, 3, 0}, {4, 3, 0, 4}, {4, 3, -1, 0}}) {
    g.Setup(rows, cols, fixedRows, fixedCols);
    EXPECT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetColumnCount(), 3);
  }
}

TEST(SuiteLayout, ColumnWidthsFollowTheFactorsOfTheShownColumns) {
  const struct {
    std::vector<int> factors;
    std::vector<int> hidden;
    std::vector<int> widths;
  } cases[] = {
      {{1, 2, 1}, {}, {100, 200, 100}},
      {{1, 2, 1}, {1}, {200, 0, 200}},
      {{1, 2, 1}, {2}, {133, 267, 0}},
      {{3, 1}, {}, {300, 100}},
      // Factors that were never set share the width equally.
      {{0, 0, 0}, {}, {133, 133, 134}},
      // One column alone fills the width.
      {{5}, {}, {400}},
      {{1, 1}, {1}, {400, 0}},
  };
  for (const auto& c : cases) {
    auto w = MakeWide();
    G& g = *w.grid;
    const int n = static_cast<int>(c.factors.size());
    g.Setup(3, n, 0, 0);
    ASSERT_EQ(pile::grid::WinWidth(g.GetClientRect()), 400);
    for (int col = 0; col < n; ++col) g.SetColWidthFactor(col, c.factors[static_cast<std::size_t>(col)]);
    for (int col : c.hidden) g.ShowColumn(col, false, false);
    g.AdjustColumnWidths();
    EXPECT_EQ(Widths(g), c.widths) << ::testing::PrintToString(c.factors) << " hidden "
                                   << ::testing::PrintToString(c.hidden);
  }
}

// A column whose share is narrower than its widest text keeps the text's
// width and the others share the rest in proportion; a grid whose texts
// need more than its width scrolls; the shares follow the grid's width.
TEST(SuiteLayout, NoColumnIsNarrowerThanItsWidestText) {
  auto w = MakeWide();
  G& g = *w.grid;
  g.Setup(3, 4, 1, 0);
  for (int col = 0; col < 4; ++col) g.SetColWidthFactor(col, col == 3 ? 2 : 1);
  const std::string longText = "Sand, schluffig, mitteldicht";
  g.SetCellText(1, 1, longText);
  // A rich title needs the width of what it shows, not of its mark-up.
  g.SetRichTitle(0, 2, "\\symbol g\\symbol0\\sub  feucht");
  auto need = [&g](int row, int col) { return g.GetCell(row, col)->GetCellExtent(nullptr).width(); };
  const int textWidth = need(1, 1);
  ASSERT_GT(textWidth, 80);   // more than its share of 400 / 5
  ASSERT_LT(textWidth, 200);  // and less than half the grid
  EXPECT_LT(need(0, 2), 60);
  g.AdjustColumnWidths();
  const int rest = 400 - textWidth;
  EXPECT_EQ(g.GetColumnWidth(1), textWidth);
  EXPECT_EQ(g.GetColumnWidth(0), static_cast<int>(rest / 4.0 + 0.5));
  EXPECT_EQ(g.GetColumnWidth(2), g.GetColumnWidth(0));
  EXPECT_EQ(g.GetColumnWidth(0) + g.GetColumnWidth(1) + g.GetColumnWidth(2) + g.GetColumnWidth(3), 400);

  // Wider: every column has room for its share again.
  w.window->resize(1040, 300);
  g.resize(1000, 200);
  g.AdjustColumnWidths();
  EXPECT_EQ(Widths(g), (std::vector<int>{200, 200, 200, 400}));

  // Too narrow for the texts: each column its text, the grid scrolls.
  g.SetCellText(2, 0, longText);
  g.SetCellText(2, 2, longText);
  g.SetCellText(2, 3, longText);
  g.resize(300, 200);
  g.AdjustColumnWidths();
  for (int col = 0; col < 4; ++col)
    EXPECT_EQ(g.GetColumnWidth(col), std::max({need(0, col), need(1, col), need(2, col)})) << col;
  EXPECT_TRUE(g.horizontalScrollBar()->isVisible());
}

// A long table is measured where it shows: a text far below the view sets
// no width until it scrolls into view, and then its column makes room for
// it; a table nobody sees counts all its rows.
TEST(SuiteLayout, TheRowsInViewSetTheColumnWidths) {
  auto w = MakeWide();
  G& g = *w.grid;
  g.Setup(500, 3, 1, 0);
  const std::string longText = "Sand, schluffig, mitteldicht";
  g.SetCellText(400, 1, longText);
  const int need = g.GetCell(400, 1)->GetCellExtent(nullptr).width();
  ASSERT_GT(need, 400 / 3);
  g.AdjustColumnWidths();
  EXPECT_LT(g.GetColumnWidth(1), need);
  g.EnsureVisible(400, 1);
  QApplication::processEvents();
  EXPECT_EQ(g.GetColumnWidth(1), need);
  // Back at the top the column keeps its room: nothing jumps while
  // scrolling.
  g.EnsureVisible(1, 1);
  QApplication::processEvents();
  EXPECT_EQ(g.GetColumnWidth(1), need);

  g.hide();
  g.EnsureVisible(1, 1);
  g.AdjustColumnWidths();
  EXPECT_EQ(g.GetColumnWidth(1), need);
}

TEST(SuiteLayout, AGridNotShownYetSpreadsItsWidthAsShown) {
  // Pages lay their grids out before they are shown.
  auto window = MakeWindow(440, 300);
  G* g = AddGrid(window.get(), QRect(20, 40, 400, 200));
  g->Setup(3, 2, 0, 0);
  g->SetColWidthFactor(0, 1);
  g->SetColWidthFactor(1, 3);
  g->AdjustColumnWidths();
  EXPECT_EQ(Widths(*g), (std::vector<int>{100, 300}));
  // A scroll bar it will show takes its room.
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(pile::grid::WinWidth(g->GetClientRect()), 400 - g->verticalScrollBar()->sizeHint().width());
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ShowActive(window.get());
  g->AdjustColumnWidths();
  EXPECT_EQ(Widths(*g), (std::vector<int>{100, 300}));
}

TEST(SuiteLayout, HidingAColumnSpreadsItsWidthAgain) {
  auto w = MakeWide();
  G& g = *w.grid;
  g.Setup(3, 3, 0, 0);
  for (int col = 0; col < 3; ++col) g.SetColWidthFactor(col, col == 1 ? 2 : 1);
  g.AdjustColumnWidths();
  g.ShowColumn(1, false, true);
  EXPECT_EQ(Widths(g), (std::vector<int>{200, 0, 200}));
  EXPECT_FALSE(g.IsColumnShown(1));
  g.ShowColumn(1, true);
  EXPECT_EQ(Widths(g), (std::vector<int>{100, 200, 100}));
  // Outside the set-up: ignored.
  g.ShowColumn(7, false);
  g.ShowColumn(-1, false);
  g.SetColWidthFactor(3, 50);
  g.SetColWidthFactor(0, -4);
  g.AdjustColumnWidths();
  EXPECT_EQ(Widths(g), (std::vector<int>{100, 200, 100}));
  EXPECT_FALSE(g.IsColumnShown(3));
}

TEST(SuiteLayout, NothingIsAdjustedBeforeSetup) {
  auto w = MakeWide();
  G& g = *w.grid;
  g.SetColumnCount(2);
  g.SetRowCount(2);
  g.SetColumnWidth(0, 17);
  g.AdjustColumnWidths();
  g.SetColTitle(0, "x");
  EXPECT_EQ(g.GetColumnWidth(0), 17);
}

TEST(SuiteLayout, RowsTakeAndLoseTheirTypeRecords) {
  auto w = MakeWide();
  RecordingGrid& g = *w.grid;
  g.rowFormat = [&g](int row) { g.SetCellType(row, 1, G::ctDouble); };
  g.Setup(3, 2, 1, 0);
  ASSERT_EQ(g.GetCellType(2, 1), G::ctDouble);
  g.calls.clear();

  g.AddRow();
  EXPECT_EQ(g.GetRowCount(), 4);
  EXPECT_EQ(g.Calls("format"), (std::vector<Call>{{"format", 3, -1, 0}}));
  g.SetDouble(3, 1, 2.5);

  g.RemoveLastRow();
  g.RemoveLastRow();
  EXPECT_EQ(g.GetRowCount(), 2);
  EXPECT_EQ(g.GetCellInfo(2, 1), nullptr);
  EXPECT_EQ(g.GetCellInfo(3, 1), nullptr);
  EXPECT_EQ(g.GetCellType(1, 1), G::ctDouble);

  // Growing again formats the new rows, which start without records.
  g.rowFormat = nullptr;
  g.calls.clear();
  g.SetRows(4);
  EXPECT_EQ(g.Calls("format"), (std::vector<Call>{{"format", 2, -1, 0}, {"format", 3, -1, 0}}));
  EXPECT_EQ(g.GetCellInfo(3, 1), nullptr);

  // The base grid's count alone keeps the records of rows that vanished.
  g.SetCellType(3, 1, G::ctCheck);
  g.SetRowCount(2);
  EXPECT_EQ(g.GetCellType(3, 1), G::ctCheck);
  g.SetRows(-1);  // refused
  EXPECT_EQ(g.GetRowCount(), 2);
}

TEST(SuiteLayout, HiddenRowsComeBackWithTheirHeight) {
  auto w = MakeWide();
  RecordingGrid& g = *w.grid;
  // A row that its format hides can be shown again.
  g.rowFormat = [&g](int row) {
    if (row == 2) g.ShowRow(row, false);
  };
  g.Setup(4, 2, 1, 0);
  const int height = g.GetRowHeight(1);
  ASSERT_GT(height, 0);
  EXPECT_FALSE(g.IsRowShown(2));
  g.ShowRow(2, true);
  EXPECT_EQ(g.GetRowHeight(2), height);
  g.ShowRow(1, false);
  EXPECT_EQ(g.GetRowHeight(1), 0);
  EXPECT_EQ(g.GetTotalRowHeight(), 3 * height);
  g.ShowRow(1, true);
  EXPECT_TRUE(g.IsRowShown(1));
  g.ShowRow(9, false);
  g.ShowRow(-1, false);
  EXPECT_FALSE(g.IsRowShown(9));
  EXPECT_EQ(g.GetTotalRowHeight(), 4 * height);
}

TEST(SuiteLayout, HeaderStripMergesUntitledColumnsIntoTheOneBefore) {
  auto w = MakeWide(true);
  G& g = *w.grid;
  g.Setup(5, 3, 0, 0);
  for (int row = 0; row < 5; ++row) g.SetRowHeight(row, 20);
  CGridCtrl* strip = g.GetHeaderGrid();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->parentWidget(), w.window.get());
  g.SetColWidthFactor(0, 1);
  g.SetColWidthFactor(1, 2);
  g.SetColWidthFactor(2, 1);
  g.SetColTitle(0, "a");
  g.SetColTitle(2, "b");
  g.SetColTitle(3, "beyond");  // ignored
  g.AdjustColumnWidths();
  ASSERT_EQ(strip->GetColumnCount(), 2);
  EXPECT_EQ(strip->GetItemText(0, 0), "a");
  EXPECT_EQ(strip->GetItemText(0, 1), "b");
  EXPECT_EQ(strip->GetColumnWidth(0), 300);
  EXPECT_EQ(strip->GetColumnWidth(1), 100);
  EXPECT_EQ(strip->GetItemFormat(0, 0), 37u);
  // Right above the grid, as wide as it and one row plus a pixel high.
  EXPECT_EQ(strip->geometry(), QRect(g.x(), g.y() - 21, g.width(), 21));
  EXPECT_EQ(g.GetHeaderHeight(), 20);

  // Hiding a column moves the strip's borders with the grid's.
  g.ShowColumn(1, false);
  EXPECT_EQ(strip->GetColumnWidth(0), 200);
  EXPECT_EQ(strip->GetColumnWidth(1), 200);
  g.SetHeaderText(1, "c");
  EXPECT_EQ(strip->GetItemText(0, 1), "c");

  // The strip is shown and hidden with the grid.
  g.hide();
  EXPECT_FALSE(strip->isVisible());
  g.show();
  EXPECT_TRUE(strip->isVisible());
}

// A grid too narrow for its texts scrolls; its header strip shows the
// titles of what the grid shows and never scrolls itself.
TEST(SuiteLayout, HeaderStripScrollsWithTheGrid) {
  auto w = MakeWide(true);
  G& g = *w.grid;
  g.Setup(2, 3, 1, 0);
  for (int col = 0; col < 3; ++col) {
    g.SetColTitle(col, std::string(1, static_cast<char>('a' + col)));
    g.SetCellText(1, col, "Sand, schluffig, mitteldicht, sehr locker gelagert");
  }
  g.AdjustColumnWidths();
  const int colWidth = g.GetColumnWidth(0);
  ASSERT_GT(3 * colWidth, 400);
  ASSERT_TRUE(g.horizontalScrollBar()->isVisible());
  CGridCtrl* strip = g.GetHeaderGrid();
  ASSERT_EQ(strip->GetColumnCount(), 3);
  EXPECT_EQ(strip->GetColumnWidth(0), colWidth);
  EXPECT_EQ(strip->GetColumnWidth(1) + strip->GetColumnWidth(2), 400 - colWidth);
  EXPECT_FALSE(strip->horizontalScrollBar()->isVisible());
  // Scrolled by one column: the first title is out of view.
  g.SetScrollPosition(SB_HORZ, colWidth);
  EXPECT_EQ(strip->GetColumnWidth(0), 0);
  EXPECT_EQ(strip->GetColumnWidth(1), colWidth);
  EXPECT_FALSE(strip->horizontalScrollBar()->isVisible());
}

TEST(SuiteLayout, HeaderStripWhoseFirstColumnHasNoTitle) {
  auto w = MakeWide(true);
  G& g = *w.grid;
  g.Setup(2, 3, 1, 0);
  g.SetColTitle(1, "b");
  g.AdjustColumnWidths();
  CGridCtrl* strip = g.GetHeaderGrid();
  ASSERT_EQ(strip->GetColumnCount(), 2);
  EXPECT_EQ(strip->GetItemText(0, 0), "");
  EXPECT_EQ(strip->GetItemText(0, 1), "b");
  EXPECT_EQ(g.GetHeaderHeight(), g.GetFixedRowHeight());
}

TEST(SuiteLayout, NoHeaderStripWithoutAsking) {
  auto w = MakeWide();
  G& g = *w.grid;
  g.Setup(2, 2, 1, 0);
  g.AdjustColumnWidths();
  EXPECT_EQ(g.GetHeaderGrid(), nullptr);
  EXPECT_EQ(g.GetHeaderHeight(), 0);
  g.SetHeaderText(0, "x");
}

}  // namespace

namespace {

// A dialog sets its grids up before its window is first shown.
TEST(SuiteLayout, ColumnsOfAGridSetUpBeforeItsFirstShowFillItsFrame) {
  auto window = MakeWindow(440, 300);
  G& g = *AddGrid(window.get(), QRect(20, 40, 400, 200));
  g.Setup(3, 2, 1, 0);
  g.SetColWidthFactor(0, 3);
  g.SetColWidthFactor(1, 1);
  g.AdjustColumnWidths();
  const int inside = g.contentsRect().width();
  EXPECT_EQ(g.GetColumnWidth(0), (inside * 3 + 2) / 4);
  EXPECT_EQ(g.GetColumnWidth(0) + g.GetColumnWidth(1), inside);
}

// The header strip stands in for the title row the grid hides.
TEST(SuiteLayout, HeaderStripOverAHiddenTitleRowIsARowHigh) {
  auto w = MakeWindow(440, 300);
  G& g = *AddGrid(w.get(), QRect(20, 40, 400, 200));
  g.SetHeaderStrip(true);
  ShowActive(w.get());
  g.Setup(4, 2, 1, 0);
  g.SetColTitle(0, "Ankerangaben");
  g.ShowRow(0, false);
  g.AdjustColumnWidths();
  const int h = g.GetRowHeight(1);
  ASSERT_GT(h, 0);
  EXPECT_EQ(g.GetHeaderGrid()->geometry(), QRect(g.x(), g.y() - (h + 1), g.width(), h + 1));
  EXPECT_EQ(g.GetHeaderHeight(), h);
}

}  // namespace

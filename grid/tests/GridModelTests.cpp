// The grid window's model: construction, the cell factory, the counts of
// rows and columns, insertion and deletion, and refused indices.
#include <gtest/gtest.h>

#include <climits>

#include "grid/GridCellCheck.h"
#include "grid/tests/GridTestSupport.h"

using namespace gridtest;

namespace {

// Pins the starting values other code may rely on: no cells, unmodified, CLR_DEFAULT for a colour
// nobody has chosen, and (-1, -1) for no focus.
TEST(GridModel, ConstructedWithoutShapeHasNoCells) {
  CGridCtrl grid;
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.GetColumnCount(), 0);
  EXPECT_EQ(grid.GetCell(0, 0), nullptr);
  EXPECT_FALSE(grid.GetModified());
  EXPECT_EQ(grid.GetGridLineColor(), pile::Rgb(192, 192, 192));
  EXPECT_EQ(grid.GetTitleTipBackClr(), CLR_DEFAULT);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
  int h, f, l, r, t, b, g;
  grid.GetPrintMargins(h, f, l, r, t, b, g);
  EXPECT_EQ(std::vector<int>({h, f, l, r, t, b, g}), std::vector<int>({2, 2, 4, 4, 1, 1, 1}));
}

// The grid starts with columns but no rows, and the fixed counts are set after the cells exist, so
// the state bits have to be put on cells already made.
TEST(GridModel, CellsKnowTheirPlaceAndFixedState) {
  CGridCtrl grid(0, 3, 0, 0);
  ASSERT_TRUE(grid.SetRowCount(5));
  ASSERT_TRUE(grid.SetFixedColumnCount(1));
  ASSERT_TRUE(grid.SetFixedRowCount(1));
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) {
      auto* cell = dynamic_cast<CGridCell*>(grid.GetCell(row, col));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetRow(), row);
      EXPECT_EQ(cell->GetCol(), col);
      // The two masks share bit 0x10, so a corner cell has 0x50 | 0x30 = 0x70, a cell such as (2,
      // 0) has 0x50, and a cell such as (2, 1) has 0.
      std::uint32_t expected = 0;
      if (col == 0) expected |= 0x50;
      if (row == 0) expected |= 0x30;
      EXPECT_EQ(cell->GetState(), expected) << row << "," << col;
      EXPECT_EQ(cell->GetGrid(), &grid);
    }
  EXPECT_TRUE(grid.GetModified());
}

TEST(GridModel, NewColumnsTakeTheFixedColumnDefaultWidthCreateTheNormalOne) {
  QWidget parent;
  CGridCtrl& grid = *new CGridCtrl(2, 2, 0, 0);
  auto* fixedCol = dynamic_cast<CGridDefaultCell*>(grid.GetDefaultCell(false, true));
  auto* normal = dynamic_cast<CGridDefaultCell*>(grid.GetDefaultCell(false, false));
  fixedCol->SetWidth(77);
  normal->SetWidth(33);
  // Column 2 is not fixed, yet before Create it takes its width from the fixed column's default
  // cell. Create then sets every column, old and new, to the normal default of 33.
  grid.SetColumnCount(3);
  EXPECT_EQ(grid.GetColumnWidth(2), 77);
  grid.Create(QRect(0, 0, 100, 100), &parent, 1);
  for (int col = 0; col < 3; ++col) EXPECT_EQ(grid.GetColumnWidth(col), 33);
}

// Asking for two fixed rows in a table of one adds the missing row instead of failing, and the
// cells of the new row carry the fixed row bits too.
TEST(GridModel, FixedRowCountRaisesTheRowCount) {
  CGridCtrl grid(1, 2, 0, 0);
  ASSERT_TRUE(grid.SetFixedRowCount(2));
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetItemState(1, 1) & 0x30u, 0x30u);
}

TEST(GridModel, ShrinkingFixedRowsTakesOnlyTheFixedRowBitFromFixedColumns) {
  CGridCtrl grid(3, 3, 2, 1);
  // The colour is set while row 1 is still fixed, to show that a cell leaving the fixed area loses
  // its own background.
  grid.SetItemBkColour(1, 2, pile::Rgb(1, 2, 3));
  ASSERT_TRUE(grid.SetFixedRowCount(1));
  // Row 1 is no longer fixed but column 0 still is, so the state goes from 0x70 to 0x50. The
  // shared bit 0x10 must survive; clearing all of 0x30 would take it away.
  EXPECT_EQ(grid.GetItemState(1, 0), 0x50u);
  EXPECT_EQ(grid.GetItemState(1, 2) & 0x70u, 0u);
  EXPECT_EQ(grid.GetItemBkColour(1, 2), CLR_DEFAULT);
}

// Rows and columns treat the end differently: an index equal to the count is refused for a row and
// appends for a column. Both refuse an index within the fixed part.
TEST(GridModel, InsertRowAndColumnIndices) {
  CGridCtrl grid(3, 3, 1, 1);
  EXPECT_EQ(grid.InsertRow("x", 0), -1);  // into the fixed rows
  EXPECT_EQ(grid.InsertRow("x", 3), -1);  // appending takes -1
  EXPECT_EQ(grid.InsertColumn("x", 0, 0), -1);
  EXPECT_EQ(grid.InsertColumn("x", 0, 4), -1);
  EXPECT_EQ(grid.InsertColumn("c", 0, 3), 3);  // the count itself appends
  EXPECT_EQ(grid.InsertRow("r", 1), 1);
  EXPECT_EQ(grid.GetItemText(1, 0), "r");
  EXPECT_EQ(grid.GetRowCount(), 4);
  // The cell that was at (1, 1) has been pushed down by the new row and must report its new place.
  auto* moved = dynamic_cast<CGridCell*>(grid.GetCell(2, 1));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetRow(), 2);
}

// A row with a heading is as high as that text needs. An empty heading offers nothing to measure,
// so the height comes from the fixed row's default cell.
TEST(GridModel, InsertedRowHeightFollowsItsHeading) {
  CGridCtrl grid(2, 2, 1, 1);
  const int withHeading = grid.InsertRow("Heading");
  const int without = grid.InsertRow("");
  EXPECT_EQ(grid.GetRowHeight(withHeading), grid.GetCellTextExtent(withHeading, 0, "Heading").height());
  EXPECT_EQ(grid.GetRowHeight(without), dynamic_cast<CGridDefaultCell*>(grid.GetDefaultCell(true, false))->GetHeight());
}

TEST(GridModel, ShapeChangesLeaveNeitherFocusNorSelection) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  // The changes run one after another on the same grid. From 5 by 4 it ends at 6 by 4, so the
  // block from (1, 1) to (2, 2) exists in every round.
  const std::vector<std::function<void()>> changes = {
      [&] { grid.InsertRow("a"); },       [&] { grid.InsertRow("b", 2); }, [&] { grid.InsertColumn("c"); },
      [&] { grid.DeleteRow(2); },         [&] { grid.DeleteColumn(2); },
  };
  for (const auto& change : changes) {
    grid.SetFocusCell(1, 1);
    grid.SetSelectedRange(1, 1, 2, 2);
    // Makes sure there is a selection to lose; without it the checks after the change could pass
    // on a grid that had selected nothing.
    ASSERT_EQ(grid.GetSelectedCount(), 4);
    change();
    EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
  }
}

// Deleting a fixed row or column lowers the fixed count along with the total: 5 rows with 2 fixed
// become 4 with 1. Afterwards every remaining cell must name the position it is now stored at.
TEST(GridModel, DeleteKeepsCountsAndCoordinatesInStep) {
  CGridCtrl grid(5, 4, 2, 1);
  ASSERT_TRUE(grid.DeleteRow(0));
  EXPECT_EQ(grid.GetRowCount(), 4);
  EXPECT_EQ(grid.GetFixedRowCount(), 1);
  ASSERT_TRUE(grid.DeleteColumn(0));
  EXPECT_EQ(grid.GetFixedColumnCount(), 0);
  for (int row = 0; row < grid.GetRowCount(); ++row)
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      auto* cell = dynamic_cast<CGridCell*>(grid.GetCell(row, col));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetRow(), row);
      EXPECT_EQ(cell->GetCol(), col);
    }
  ASSERT_TRUE(grid.DeleteNonFixedRows());
  EXPECT_EQ(grid.GetRowCount(), 1);
  ASSERT_TRUE(grid.DeleteAllItems());
  EXPECT_EQ(grid.GetRowCount() + grid.GetColumnCount() + grid.GetFixedRowCount() + grid.GetFixedColumnCount(), 0);
}

TEST(GridModel, IndicesOutsideTheTableAreRefused) {
  CGridCtrl grid(3, 3, 1, 1);
  // Covers one step outside on each side, where the count itself is already invalid, and the
  // extremes of int, where index arithmetic done before the range check could overflow.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {INT_MAX, INT_MAX},
                                                                 {INT_MIN, 1}}) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
    EXPECT_EQ(grid.GetCell(row, col), nullptr);
    EXPECT_FALSE(grid.SetItemText(row, col, "x"));
    EXPECT_EQ(grid.GetItemText(row, col), "");
    EXPECT_FALSE(grid.SetItemState(row, col, cellSelected));
    EXPECT_FALSE(grid.SetCellType(row, col, CGridCellCheck::Class()));
    EXPECT_FALSE(grid.SetCell(row, col, nullptr));
    EXPECT_FALSE(grid.IsCellEditable(row, col));
    EXPECT_FALSE(grid.RedrawCell(row, col));
    // EnsureVisible and OnEditCell give no result to test here; they only have to return without
    // touching a cell that does not exist.
    grid.EnsureVisible(row, col);
    grid.OnEditCell(row, col, QPoint(), 'a');
    EXPECT_FALSE(grid.ReplaceCellText(row, col, "x"));
  }
  // Sizes answer -1 for a missing row or column because 0 is a real size, that of a hidden one.
  for (int index : {-1, 3, INT_MAX, INT_MIN}) {
    EXPECT_EQ(grid.GetRowHeight(index), -1);
    EXPECT_EQ(grid.GetColumnWidth(index), -1);
    EXPECT_FALSE(grid.SetColumnWidth(index, 10));
    EXPECT_FALSE(grid.SetRowHeight(index, 10));
    EXPECT_FALSE(grid.FitColumnToContents(index));
    EXPECT_FALSE(grid.FitRowToContents(index));
  }
  // The refused SetItemState calls asked for cellSelected, so a count above 0 would mean one of
  // them had reached some cell.
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_FALSE(grid.DeleteRow(-1));
  EXPECT_FALSE(grid.DeleteRow(3));
  EXPECT_FALSE(grid.DeleteColumn(INT_MAX));
  EXPECT_FALSE(grid.SetRowCount(-5));
  EXPECT_FALSE(grid.SetColumnCount(-1));
  EXPECT_FALSE(grid.SetFixedRowCount(-1));
  EXPECT_FALSE(grid.SetRowHeight(1, -3));
  // The range reaches past the table on every side. Clearing it must leave the shape alone, as the
  // two counts show.
  grid.ClearRange(CCellRange(-5, -5, INT_MAX, INT_MAX));
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetColumnCount(), 3);
}

TEST(GridModel, HugeCountsFailCleanlyAndKeepTheTable) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetItemText(2, 2, "kept");
  EXPECT_FALSE(grid.SetRowCount(INT_MAX));
  EXPECT_FALSE(grid.SetColumnCount(INT_MAX));
  // Setting the fixed rows can raise the row count, so it has to fail the same way, before any
  // count or cell has changed.
  EXPECT_FALSE(grid.SetFixedRowCount(INT_MAX));
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetColumnCount(), 3);
  EXPECT_EQ(grid.GetItemText(2, 2), "kept");
  // The counts always match the cells: every cell of the table exists.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) EXPECT_NE(grid.GetCell(row, col), nullptr);
}

TEST(GridModel, SetCellTypeKeepsASameClassCellAndCopiesIntoANewOne) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetItemText(1, 1, "text");
  grid.SetItemFgColour(1, 1, pile::Rgb(10, 20, 30));
  CGridCellBase* before = grid.GetCell(1, 1);
  // Asking for the class a cell already has keeps the same object, so pointers to it stay good. A
  // different class puts a new object in its place, and the cell must be fetched again.
  ASSERT_TRUE(grid.SetCellType(1, 1, CGridCell::Class()));
  EXPECT_EQ(grid.GetCell(1, 1), before);
  ASSERT_TRUE(grid.SetCellType(1, 1, CGridCellCheck::Class()));
  auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(1, 1));
  ASSERT_NE(check, nullptr);
  EXPECT_STREQ(check->GetText(), "text");
  EXPECT_EQ(check->GetTextClr(), pile::Rgb(10, 20, 30));
  EXPECT_EQ(check->GetRow(), 1);
  EXPECT_EQ(check->GetCol(), 1);
  EXPECT_TRUE(grid.IsCellClass(1, 1, "CGridCellCheck"));
  EXPECT_FALSE(grid.IsCellClass(1, 1, "cgridcellcheck"));
}

TEST(GridModel, SetCellHandsBackNothingAndTellsCoordinates) {
  CGridCtrl grid(3, 3, 1, 1);
  // SetCell neither deletes the replaced cell nor returns it, so the caller has to take hold of it
  // first. The new cell belongs to the grid and is not deleted here. Being declared after the
  // grid, the old cell is destroyed before it.
  std::unique_ptr<CGridCellBase> old(grid.GetCell(2, 2));
  auto* fresh = new CGridCell;
  ASSERT_TRUE(grid.SetCell(2, 2, fresh));
  EXPECT_EQ(fresh->GetRow(), 2);
  EXPECT_EQ(grid.GetCell(2, 2), fresh);
}

// The arguments are fixed row first, then fixed column, so heading cell (0, 1) pairs with (true,
// false) and (1, 0) with (false, true).
TEST(GridModel, DefaultCellStandsForAPositionByFixedState) {
  CGridCtrl grid(3, 3, 1, 1);
  EXPECT_EQ(grid.GetCell(0, 0)->GetDefaultCell(), grid.GetDefaultCell(true, true));
  EXPECT_EQ(grid.GetCell(0, 1)->GetDefaultCell(), grid.GetDefaultCell(true, false));
  EXPECT_EQ(grid.GetCell(1, 0)->GetDefaultCell(), grid.GetDefaultCell(false, true));
  EXPECT_EQ(grid.GetCell(1, 1)->GetDefaultCell(), grid.GetDefaultCell(false, false));
}

}  // namespace

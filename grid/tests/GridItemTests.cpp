// Cell properties by row and column, the item record, modified flags, the
// search by state, sorting and virtual mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "grid/tests/GridTestSupport.h"
#include "testsupport/TestSupport.h"

using namespace gridtest;

namespace {

// Texts of one column from top to bottom, without the fixed rows. The sort tests compare this
// list, so a heading that moved into the data would show up in it.
std::vector<std::string> Column(CGridCtrl& grid, int col) {
  std::vector<std::string> texts;
  for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) texts.push_back(grid.GetItemText(row, col));
  return texts;
}

TEST(GridItems, ItemRecordReadsAndWritesByMask) {
  CGridCtrl grid(3, 3, 1, 1);
  GridItem item;
  item.row = 1;
  item.col = 2;
  // The mask names the fields that SetItem takes from the record; the others in the record are not
  // written to the cell.
  item.mask = GridItem::maskText | GridItem::maskBkClr | GridItem::maskParam | GridItem::maskState;
  item.strText = "7.5";
  item.crBack = pile::Rgb(255, 192, 128);
  item.lParam = 99;
  item.state = cellSelected | cellReadOnly;
  ASSERT_TRUE(grid.SetItem(&item));
  EXPECT_EQ(grid.GetItemText(1, 2), "7.5");
  // Red sits in the lowest byte of a colour: 128, 192 and 255 are 0x80, 0xC0 and 0xFF, which reads
  // as 0x80C0FF from blue down to red.
  EXPECT_EQ(grid.GetItemBkColour(1, 2), 0x80C0FFu);
  EXPECT_EQ(grid.GetItemData(1, 2), 99);
  EXPECT_TRUE(grid.IsCellSelected(1, 2));
  // A cell selected through its state bits must also appear in the grid's count, so the two
  // records of the selection agree.
  EXPECT_EQ(grid.GetSelectedCount(), 1);
  // A fresh record is used for reading, so that the values compared below come from the cell and
  // not from what was written before.
  GridItem back;
  back.row = 1;
  back.col = 2;
  back.mask = GridItem::maskAll;
  ASSERT_TRUE(grid.GetItem(&back));
  EXPECT_EQ(back.strText, "7.5");
  // Only the two bits set above are compared; the state may carry others.
  EXPECT_EQ(back.state & (cellSelected | cellReadOnly), static_cast<std::uint32_t>(cellSelected | cellReadOnly));
  EXPECT_EQ(back.format, 0x8824u);
  EXPECT_EQ(back.margin, grid.GetCell(1, 2)->GetMargin());
  back.row = 7;
  EXPECT_FALSE(grid.GetItem(&back));
  EXPECT_FALSE(grid.GetItem(nullptr));
  EXPECT_FALSE(grid.SetItem(nullptr));
}

// The cell's text put with FormatItemText over "vorher": whether it was
// set, and the text the cell holds.
template <typename... Args>
std::pair<bool, std::string> Put(CGridCtrl& grid, pile::PrintfFormat<Args...> format, const Args&... args) {
  // Each call starts from a known text. If the formatting is refused, this word must still be
  // there afterwards, which tells an untouched cell from one that was emptied.
  grid.SetItemText(1, 1, "vorher");
  bool set = false;
  // An exception counts as a failure of that one format and is reported with it, so the remaining
  // rows of the table are still checked.
  try {
    set = grid.FormatItemText(1, 1, format, args...);
  } catch (const std::exception& e) {
    ADD_FAILURE() << format.get() << ": " << e.what();
  }
  return {set, grid.GetItemText(1, 1)};
}

// A width or precision given by an argument is checked when the text is
// filled in: one out of range leaves the cell as it was and says so, rather
// than throwing or writing a wrong text.
TEST(GridItems, FormattedTextTakesWidthsAndPrecisionsInRange) {
  CGridCtrl grid(3, 3, 1, 1);
  // All calls write to the same cell. That works because the entries of a braced list are
  // evaluated in order and Put hands back the text before the next call overwrites it. A width of
  // -4 means left-aligned in 4 places, but INT_MIN has no positive counterpart in an int and is
  // refused. A negative precision, which C's printf treats as if it were absent, is refused too.
  const struct {
    std::pair<bool, std::string> got;
    bool set;
    std::string text;
  } rows[] = {
      {Put(grid, "%*d", 4, 7), true, "   7"},
      {Put(grid, "%*d", -4, 7), true, "7   "},
      {Put(grid, "%.*f m", 2, 3.14159), true, "3.14 m"},
      {Put(grid, "%.*s", 2, "abc"), true, "ab"},
      {Put(grid, "%*d", INT_MIN, 7), false, "vorher"},
      {Put(grid, "%*d", 401, 7), false, "vorher"},
      {Put(grid, "%.*f m", -1, 1.5), false, "vorher"},
      {Put(grid, "%.*e", INT_MAX, 1.5), false, "vorher"},
      {Put(grid, "%.*s", -1, "abc"), false, "vorher"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.got.first, r.set) << r.text;
    EXPECT_EQ(r.got.second, r.text);
  }
}

// Reads and writes single properties, and shows what comes back for cells outside the grid: image
// -1, format 0, and for the font that of a default cell.
TEST(GridItems, SingleAccessorsAndTheirFallbacks) {
  CGridCtrl grid(3, 3, 1, 1);
  EXPECT_TRUE(grid.FormatItemText(1, 1, "%.2f m", 3.14159));
  EXPECT_EQ(grid.GetItemText(1, 1), "3.14 m");
  // Too few arguments: such a call does not compile.
  static_assert(!pile::PrintfFits<int>("%d %s"));
  EXPECT_EQ(grid.GetItemText(1, 1), "3.14 m");
  // A desktop with a decimal comma changes nothing.
  if (pile::test::UnderCommaLocale([&] { EXPECT_TRUE(grid.FormatItemText(1, 1, "%.1f", 2.5)); })) {
    EXPECT_EQ(grid.GetItemText(1, 1), "2.5");
  }
  EXPECT_TRUE(grid.SetItemImage(1, 1, 4));
  EXPECT_EQ(grid.GetItemImage(1, 1), 4);
  EXPECT_EQ(grid.GetItemImage(9, 9), -1);
  EXPECT_EQ(grid.GetItemFormat(9, 9), 0u);
  // Column 9 does not exist, but row 0 is a fixed row, so the font comes from the default cell for
  // fixed rows.
  EXPECT_EQ(grid.GetItemFont(0, 9), grid.GetDefaultCell(true, false)->GetFont());
  EXPECT_EQ(grid.GetItemFont(1, 1), grid.GetDefaultCell(false, false)->GetFont());
  LOGFONT lf;
  lf.lfHeight = -16;
  lf.lfWeight = 700;
  ASSERT_TRUE(grid.SetItemFont(1, 1, &lf));
  EXPECT_EQ(grid.GetItemFont(1, 1)->lfWeight, 700);
  EXPECT_EQ(grid.GetCellRange(), CCellRange(0, 0, 2, 2));
}

TEST(GridItems, ModifiedFlagsOfCellsAndGrid) {
  CGridCtrl grid(4, 4, 1, 1);
  grid.SetModified(false);
  EXPECT_FALSE(grid.GetModified());
  grid.SetItemText(0, 2, "heading");  // a fixed cell counts too
  EXPECT_TRUE(grid.GetModified());
  EXPECT_TRUE(grid.GetModified(0, 2));
  grid.SetItemText(2, 2, "x");
  // Clears the flag of one cell. The grid as a whole still counts as modified because the heading
  // in (0,2) keeps its own flag.
  grid.SetModified(false, 2, 2);
  EXPECT_FALSE(grid.GetModified(2, 2));
  EXPECT_TRUE(grid.GetModified(0, 2));
  EXPECT_TRUE(grid.GetModified());
  // Without a cell, the call resets the grid's flag and those of its cells together.
  grid.SetModified(false);
  EXPECT_FALSE(grid.GetModified(0, 2));
  // Colours and formats are no change of the data.
  grid.SetItemBkColour(1, 1, 0);
  grid.SetItemFormat(1, 1, DT_RIGHT);
  EXPECT_FALSE(grid.GetModified());
}

// A sort column is remembered while its texts stay as they were sorted. A change in column 2
// leaves it alone, one in column 1 resets it to -1, which means no sort.
TEST(GridItems, ChangesInTheSortColumnForgetTheSort) {
  CGridCtrl grid(4, 3, 1, 1);
  grid.SortItems(1, true);
  grid.SetItemText(2, 2, "elsewhere");
  EXPECT_EQ(grid.GetSortColumn(), 1);
  grid.SetItemText(2, 1, "here");
  EXPECT_EQ(grid.GetSortColumn(), -1);
}

// Two cells are modified, (4,2) and (2,4), and one is read-only, (3,1). The starting cell itself
// is not a hit: searching left from the modified (2,4) finds nothing. From (3,3) the modified
// (4,2) is missed because it lies further left.
TEST(GridItems, FindCellByStateInEachDirection) {
  CGridCtrl grid(6, 5, 1, 1);
  grid.SetModified(false);
  grid.SetItemText(4, 2, "a");
  grid.SetItemText(2, 4, "b");
  grid.SetItemState(3, 1, cellReadOnly);
  struct Case {
    CCellID from;
    int flags;
    CCellID found;
  };
  for (const Case& c : std::vector<Case>{
           {{1, 2}, CGridCtrl::FIND_MODIFIED | CGridCtrl::FIND_BELOW, {4, 2}},
           {{5, 2}, CGridCtrl::FIND_MODIFIED | CGridCtrl::FIND_ABOVE, {4, 2}},
           {{2, 1}, CGridCtrl::FIND_MODIFIED | CGridCtrl::FIND_RIGHT, {2, 4}},
           {{2, 4}, CGridCtrl::FIND_MODIFIED | CGridCtrl::FIND_LEFT, {-1, -1}},
           {{-1, -1}, CGridCtrl::FIND_MODIFIED | 0xE00, {2, 4}},  // reading order
           {{2, 4}, CGridCtrl::FIND_MODIFIED | 0xE00, {4, 2}},
           {{3, 3}, CGridCtrl::FIND_MODIFIED | 0xA00, {-1, -1}},  // only right of column 3
           {{-1, -1}, static_cast<int>(cellReadOnly) | 0xA00, {3, 1}},
           {{1, 1}, static_cast<int>(cellFixed) | CGridCtrl::FIND_BELOW, {-1, -1}},
       }) {
    EXPECT_EQ(grid.FindCellByState(c.from, c.flags), c.found) << c.from.row << "," << c.from.col << " " << c.flags;
  }
}

// Sorts the same four rows by words in both directions and then by numbers. Numerically " -5x"
// counts as -5, since the blank before and the letter after do no harm, and "1e3" counts as 1,
// since reading stops at the e.
TEST(GridItems, SortingByTextAndByNumber) {
  CGridCtrl grid(5, 3, 1, 1);
  const std::vector<std::pair<const char*, const char*>> rows = {{"10", "ten"}, {"9", "nine"}, {" -5x", "minus"},
                                                                 {"1e3", "one"}};
  for (int i = 0; i < 4; ++i) {
    grid.SetItemText(i + 1, 1, rows[static_cast<std::size_t>(i)].first);
    grid.SetItemText(i + 1, 2, rows[static_cast<std::size_t>(i)].second);
  }
  grid.SetItemText(0, 1, "heading");
  ASSERT_TRUE(grid.SortByText(2, true));
  EXPECT_EQ(Column(grid, 2), std::vector<std::string>({"minus", "nine", "one", "ten"}));
  EXPECT_EQ(Column(grid, 1), std::vector<std::string>({" -5x", "9", "1e3", "10"}));  // rows move whole
  EXPECT_EQ(grid.GetItemText(0, 1), "heading");
  ASSERT_TRUE(grid.SortByText(2, false));
  EXPECT_EQ(Column(grid, 2), std::vector<std::string>({"ten", "one", "nine", "minus"}));
  EXPECT_FALSE(grid.GetSortAscending());
  grid.SetCompareFunction(&CGridCtrl::CompareCellNumeric);
  ASSERT_TRUE(grid.SortItems(1, true));
  EXPECT_EQ(Column(grid, 1), std::vector<std::string>({" -5x", "1e3", "9", "10"}));
  // Sorting moves cells between rows, so every cell must have been told its new row, the heading
  // row included. A stale row number would make the cell act on the wrong place later.
  for (int row = 0; row < grid.GetRowCount(); ++row)
    for (int col = 0; col < grid.GetColumnCount(); ++col)
      EXPECT_EQ(dynamic_cast<CGridCell*>(grid.GetCell(row, col))->GetRow(), row);
  EXPECT_EQ(grid.GetSortColumn(), 1);
  EXPECT_FALSE(grid.SortItems(5, true));
  EXPECT_FALSE(grid.SortItems(-1, true));
}

TEST(GridItems, HeaderClickSortsAndTogglesTheDirection) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetSortOnHeaderClick(true);
  // (row * 3) % 4 gives 3, 2, 1, 0 for rows 1 to 4, so the column starts as d, c, b, a and the
  // first click has to reverse it.
  for (int row = 1; row < 5; ++row) grid.SetItemText(row, 2, std::string(1, static_cast<char>('a' + (row * 3) % 4)).c_str());
  ClickCell(grid, 0, 2);
  EXPECT_EQ(Column(grid, 2), std::vector<std::string>({"a", "b", "c", "d"}));
  ClickCell(grid, 0, 2);
  EXPECT_EQ(Column(grid, 2), std::vector<std::string>({"d", "c", "b", "a"}));
}

// The deepest stack seen by a compare function, below a mark.
const char* g_stackMark = nullptr;
// Kept in globals because the compare function has no parameter free for them: its third one is
// passed on to CompareCellText. Both must be set anew right before the sort.
std::ptrdiff_t g_stackUsed = 0;
// The address of a local variable tells how deep the stack is at this call. The difference to the
// mark comes out positive where the stack grows towards lower addresses. The order itself is that
// of CompareCellText.
int CompareMeasuringStack(LPARAM a, LPARAM b, LPARAM data) {
  const char here = 0;
  g_stackUsed = std::max(g_stackUsed, g_stackMark - &here);
  return CGridCtrl::CompareCellText(a, b, data);
}

TEST(GridItems, SortingAdverseOrdersKeepsTheStackShallow) {
  // An organ pipe is the worst order for a middle pivot: sorting it part
  // by part must not need a stack as deep as the table is long.
  const int n = 6000;
  CGridCtrl grid(n + 1, 2, 1, 1);
  for (int i = 0; i < n; ++i) {
    // The values rise from 0 to 3000 at the middle and fall to 1 at the end. Adding 100000 gives
    // all of them six digits, so that text order and number order agree.
    const int v = i < n / 2 ? i : n - i;
    grid.SetItemText(i + 1, 1, std::to_string(100000 + v).c_str());
  }
  const char mark = 0;
  g_stackMark = &mark;
  g_stackUsed = 0;
  ASSERT_TRUE(grid.SortItems(&CompareMeasuringStack, 1, true));
  std::vector<std::string> texts = Column(grid, 1);
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
  // 64 KB spread over 6000 rows is about 11 bytes a row, too little for one nested call per row. A
  // sort that recursed that deep would exceed the limit.
  EXPECT_LT(g_stackUsed, 64 * 1024) << "stack used: " << g_stackUsed;
}

TEST(GridItems, SelectionOfRowsBeyondSixtyFiveThousandStaysApart) {
  CGridCtrl grid;
  grid.SetVirtualMode(true);
  grid.SetRowCount(70000);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  // 65537 is 65536 + 1, so a selection key that kept only 16 bits of the row would confuse this
  // row with row 1.
  grid.SetSelectedRange(65537, 1, 65537, 1);
  EXPECT_TRUE(grid.IsCellSelected(65537, 1));
  EXPECT_FALSE(grid.IsCellSelected(1, 1));  // 65537 - 65536
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(65537, 1, 65537, 1));
}

// In virtual mode the grid stores no texts; it asks the owner, or the display callback in its
// place, whenever a cell is needed. Writing and sorting are refused for that reason, and switching
// the mode on discards the former contents.
TEST(GridItems, VirtualModeAsksTheOwnerForEveryCell) {
  int calls = 0;  // outlives the grid, whose callback counts into it to the end
  auto shown = MakeShownGrid(0, 0, 0, 0);
  CGridCtrl& grid = *shown->grid;
  grid.SetItemText(0, 0, "gone");
  grid.SetVirtualMode(true);
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_FALSE(grid.IsEditable());
  grid.SetRowCount(100000);
  grid.SetColumnCount(4);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  SetSizes(grid, 20, 50);
  shown->owner.fill = [](GridItem& item) {
    item.strText = "r" + std::to_string(item.row) + "c" + std::to_string(item.col);
    if (item.col == 2) item.crBack = pile::Rgb(255, 0, 0);
  };
  CGridCellBase* a = grid.GetCell(5, 1);
  // The text has to be read before another cell is fetched: the next GetCell fills the same object
  // with the contents of the other cell.
  EXPECT_STREQ(a->GetText(), "r5c1");
  CGridCellBase* b = grid.GetCell(99999, 3);
  EXPECT_EQ(a, b);  // one shared cell
  EXPECT_STREQ(b->GetText(), "r99999c3");
  EXPECT_EQ(grid.GetItemText(7, 2), "r7c2");
  EXPECT_EQ(grid.GetItemBkColour(7, 2), pile::Rgb(255, 0, 0));
  EXPECT_FALSE(grid.SetItemText(5, 1, "x"));
  EXPECT_FALSE(grid.SortItems(1, true));  // the owner's data is the owner's to sort
  EXPECT_EQ(grid.GetSortColumn(), -1);
  grid.SetFocusCell(3, 3);
  EXPECT_TRUE(grid.GetCell(3, 3)->IsFocused());

  // Painting asks for the shown cells only, between two cache hints.
  shown->owner.Clear();
  Picture(grid);
  // An assertion and not an expectation, since front() and back() on an empty list would be
  // undefined.
  ASSERT_GE(shown->owner.hints.size(), 2u);
  EXPECT_EQ(shown->owner.hints.front(), grid.GetVisibleRange());
  EXPECT_EQ(shown->owner.hints.back(), CCellRange(-1, -1, -1, -1));
  // At most two requests for each of 5 x 4 shown cells, 40 in all, out of the 400,000 cells of the
  // table.
  EXPECT_LE(shown->owner.displayRequests, 5 * 4 * 2);

  // The display callback takes the owner's place.
  grid.SetDisplayCallback(
      [&calls](GridDispInfo* info, LPARAM param) {
        ++calls;
        info->item.strText = std::to_string(param);
        return true;
      },
      42);
  shown->owner.Clear();
  EXPECT_EQ(grid.GetItemText(10, 1), "42");
  // One read of a text asks the callback once. As the callback returned true, the owner is not
  // asked as well.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(shown->owner.displayRequests, 0);
}

// The four cells in rows 8 and 9 stay recorded as selected after the table shrinks to 5 rows. The
// range then fails IsValid, and copying yields null instead of asking for rows that no longer
// exist.
TEST(GridItems, VirtualRowCountShrinkKeepsSelectionOfGoneRowsHarmless) {
  CGridCtrl grid;
  grid.SetVirtualMode(true);
  grid.SetRowCount(10);
  grid.SetColumnCount(3);
  grid.SetSelectedRange(8, 1, 9, 2);
  grid.SetRowCount(5);
  EXPECT_FALSE(grid.IsValid(grid.GetSelectedRange()));
  EXPECT_EQ(grid.CopyTextFromGrid(), nullptr);
  grid.SetSelectedRange(1, 1, 1, 1);  // entries of gone cells go with the next selection
  EXPECT_EQ(grid.GetSelectedCount(), 1);
}

}  // namespace

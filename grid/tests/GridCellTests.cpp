// The cell contract, the text and default cells, and the check, drop-down
// and push-button cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>

#include "grid/GridCellButton.h"
#include "grid/GridCellCheck.h"
#include "grid/GridCellCombo.h"
#include "grid/GridPaint.h"
#include "grid/tests/GridTestSupport.h"
#include "grid/InPlaceList.h"

using namespace gridtest;

namespace {

// Checks what a cell takes from its default cell, what assignment copies, how its size is
// computed, and how check, button and drop-down cells respond to use. The size tests work out
// their expectations from font metrics, margins and system metrics, so they do not depend on one
// particular font. The input tests work on a grid from MakeShownGrid, and two of them count
// callbacks in a derived grid. SetCellType turns a cell into another kind, so cell pointers are
// fetched after it.
TEST(GridCell, NewCellFallsBackToItsDefaultCell) {
  CGridCtrl grid(3, 3, 1, 1);
  CGridCellBase* cell = grid.GetCell(1, 1);
  auto* def = dynamic_cast<CGridDefaultCell*>(grid.GetDefaultCell(false, false));
  ASSERT_NE(def, nullptr);
  EXPECT_STREQ(cell->GetText(), "");
  EXPECT_EQ(cell->GetTextClr(), CLR_DEFAULT);
  EXPECT_EQ(cell->GetImage(), -1);
  EXPECT_TRUE(cell->IsDefaultFont());
  EXPECT_EQ(cell->GetFont(), def->GetFont());
  EXPECT_EQ(cell->GetMargin(), def->GetMargin());
  EXPECT_EQ(cell->GetFormat(), 0x8824u);
  // A cell without its own margin follows a change of the default cell.
  def->SetMargin(9);
  EXPECT_EQ(cell->GetMargin(), 9u);
  // EXPECT_STREQ tells null from empty, so a null text must come back as an empty string.
  cell->SetText(nullptr);
  EXPECT_STREQ(cell->GetText(), "");
}

TEST(GridCell, DefaultCellIsReadOnlyAndIgnoresDataStateAndCoordinates) {
  CGridDefaultCell def;
  def.SetState(cellSelected);
  def.SetData(42);
  EXPECT_EQ(def.GetState(), static_cast<std::uint32_t>(cellReadOnly));
  EXPECT_EQ(def.GetData(), 0);
  EXPECT_EQ(def.GetFormat(), 0x8824u);
  // Its size and margin come from its font: a blank, and " XXXXXXXXXXXX "
  // with half its height again.
  const QFontMetrics fm(*def.GetFontObject());
  EXPECT_EQ(def.GetMargin(), static_cast<unsigned>(fm.horizontalAdvance(QLatin1Char(' '))));
  EXPECT_EQ(def.GetWidth(), fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")));
  // Integer arithmetic: a height of 17 gives 51 / 2 = 25.
  EXPECT_EQ(def.GetHeight(), fm.height() * 3 / 2);
}

TEST(GridCell, AssignmentCopiesPropertiesButNotPlace) {
  CGridCtrl grid(3, 3, 1, 1);
  auto* from = dynamic_cast<CGridCell*>(grid.GetCell(1, 1));
  auto* to = dynamic_cast<CGridCell*>(grid.GetCell(2, 2));
  from->SetText("abc");
  from->SetBackClr(pile::Rgb(1, 2, 3));
  from->SetData(7);
  LOGFONT lf;
  lf.lfHeight = -20;
  lf.lfFaceName = "DejaVu Serif";
  from->SetFont(&lf);
  // The cast picks the assignment of the base class. Row 2 and column 2 must survive it, since
  // they say where the target sits in the grid.
  static_cast<CGridCellBase&>(*to) = *from;
  EXPECT_STREQ(to->GetText(), "abc");
  EXPECT_EQ(to->GetBackClr(), pile::Rgb(1, 2, 3));
  EXPECT_EQ(to->GetData(), 7);
  ASSERT_FALSE(to->IsDefaultFont());
  EXPECT_EQ(to->GetFont()->lfHeight, -20);
  EXPECT_EQ(to->GetRow(), 2);
  EXPECT_EQ(to->GetCol(), 2);
  // Self-assignment must not clear the text before copying it.
  static_cast<CGridCellBase&>(*to) = *to;
  EXPECT_STREQ(to->GetText(), "abc");
}

TEST(GridCell, TextExtentAddsMarginsAndTurnsForVerticalText) {
  CGridCtrl grid(3, 3, 1, 1);
  CGridCellBase* cell = grid.GetCell(1, 1);
  const int m = static_cast<int>(cell->GetMargin());
  const QFontMetrics fm(*cell->GetFontObject());
  // The width takes four margins and the height two: with m = 4, an advance of 30 and a height of
  // 16 this is 46 by 24.
  EXPECT_EQ(cell->GetTextExtent("Wall"), QSize(fm.horizontalAdvance(QStringLiteral("Wall")) + 4 * m, fm.height() + 2 * m));
  LOGFONT lf = *cell->GetFont();
  // lfEscapement counts in tenths of a degree, so 900 turns the text by 90 degrees. The two sizes
  // change places and the long side takes eight margins: an advance of 30, a height of 16 and m =
  // 4 give 24 by 62.
  lf.lfEscapement = 900;
  cell->SetFont(&lf);
  const QSize up = cell->GetTextExtent("Wall");
  EXPECT_EQ(up, QSize(fm.height() + 2 * m, fm.horizontalAdvance(QStringLiteral("Wall")) + 8 * m));
  // Without text, the size of the default cell.
  auto* def = dynamic_cast<CGridDefaultCell*>(cell->GetDefaultCell());
  EXPECT_EQ(cell->GetTextExtent(nullptr), QSize(def->GetWidth(), def->GetHeight()));
}

TEST(GridCell, WordBreakTextMeasuresItsLines) {
  CGridCtrl grid(3, 3, 1, 1);
  CGridCellBase* cell = grid.GetCell(1, 1);
  cell->SetFormat(DT_WORDBREAK);
  const int m = static_cast<int>(cell->GetMargin());
  const QFontMetrics fm(*cell->GetFontObject());
  // The margins count once for the whole block, not per line: a font height of 16 with m = 4 gives
  // 32 + 8 = 40. The longest line alone sets the width.
  const QSize size = cell->GetTextExtent("first line\nsecond");
  EXPECT_EQ(size.width(), fm.horizontalAdvance(QStringLiteral("first line")) + 4 * m);
  EXPECT_EQ(size.height(), 2 * fm.height() + 2 * m);
}

TEST(GridCell, CheckBoxSitsCentredAtTheTopAndTogglesByClickAndSpace) {
  struct CountingGrid : CGridCtrl {
    using CGridCtrl::CGridCtrl;
    int toggles = 0;
    void OnCheckChanged(int, int) override { ++toggles; }
  };
  auto* grid = new CountingGrid;
  auto shown = MakeShownGrid(5, 4, 1, 1, 200, 100, grid);
  grid->SetColumnWidth(2, 60);
  ASSERT_TRUE(grid->SetCellType(1, 2, CGridCellCheck::Class()));
  auto* check = dynamic_cast<CGridCellCheck*>(grid->GetCell(1, 2));
  EXPECT_EQ(check->SetCheck(true), false);  // never drawn: nothing to repaint
  check->SetCheck(false);
  Picture(*grid);  // the cell learns its rectangle by being drawn
  QRect cellRect;
  ASSERT_TRUE(grid->GetCellRect(1, 2, &cellRect));
  const int w = pile::grid::GetSystemMetrics(pile::grid::SM_CXHSCROLL);
  const int m = static_cast<int>(check->GetMargin());
  const QRect box = check->GetCheckPlacement();
  EXPECT_EQ(box.top(), cellRect.top() + m - 1);
  // The box is centred in 59 of the column's 60 pixels: w = 16 gives (59 - 16) / 2 = 21, counted
  // from the margin less one.
  EXPECT_EQ(box.left(), cellRect.left() + m - 1 + (60 - 1 - w) / 2);
  EXPECT_EQ(box.right() - box.left(), w);

  // A click beside the box leaves it; one in the box toggles it (a click
  // on the focus cell's text area prepares an edit, so the focus moves
  // away first).
  Click(*grid, QPoint(cellRect.left() + 1, cellRect.bottom() - 1));
  EXPECT_FALSE(check->GetCheck());
  grid->SetFocusCell(-1, -1);
  Click(*grid, box.center());
  EXPECT_TRUE(check->GetCheck());
  EXPECT_EQ(grid->toggles, 1);
  grid->SetFocusCell(1, 2);
  EXPECT_TRUE(check->OnKeyActivate());
  EXPECT_FALSE(check->GetCheck());
  EXPECT_EQ(grid->toggles, 2);

  // Disabled: no toggling, no tab stop; read-only: still a tab stop.
  check->SetDisabled(true);
  // With the focus elsewhere the click below would toggle the box if the cell were enabled, so the
  // unchanged count shows the effect of the disabled state alone.
  grid->SetFocusCell(-1, -1);
  Click(*grid, box.center());
  check->OnKeyActivate();
  EXPECT_FALSE(check->GetCheck());
  EXPECT_EQ(grid->toggles, 2);
  EXPECT_FALSE(check->IsTabStop());
  check->SetDisabled(false);
  grid->SetItemState(1, 2, grid->GetItemState(1, 2) | cellReadOnly);
  EXPECT_TRUE(check->IsTabStop());
}

TEST(GridCell, CheckAndButtonCellsMakeRoomForTheirControl) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetItemText(1, 1, "On");
  // Measured while the cell is still a plain one; the equalities below hold only if the text "On"
  // survives each change of type.
  const QSize plain = grid.GetCell(1, 1)->GetCellExtent(nullptr);
  const int w = pile::grid::GetSystemMetrics(pile::grid::SM_CXHSCROLL);
  const int m = static_cast<int>(grid.GetCell(1, 1)->GetMargin());
  grid.SetCellType(1, 1, CGridCellCheck::Class());
  EXPECT_EQ(grid.GetCell(1, 1)->GetCellExtent(nullptr), plain + QSize(w + 2 * m, w + 2 * m));
  grid.SetCellType(1, 1, CGridCellButton::Class());
  EXPECT_EQ(grid.GetCell(1, 1)->GetCellExtent(nullptr), plain + QSize(w + 2 * m, w + 2 * m));
  EXPECT_TRUE(grid.GetCell(1, 1)->IsTabStop());
  grid.SetCellType(1, 1, CGridCellCombo::Class());
  // The drop-down cell adds the bare scroll bar sizes, without the two margins the other controls
  // get.
  EXPECT_EQ(grid.GetCell(1, 1)->GetCellExtent(nullptr),
            plain + QSize(pile::grid::GetSystemMetrics(pile::grid::SM_CXVSCROLL),
                          pile::grid::GetSystemMetrics(pile::grid::SM_CYHSCROLL)));
}

TEST(GridCell, ButtonClicksOnItsFaceAndOnSpace) {
  struct CountingGrid : CGridCtrl {
    using CGridCtrl::CGridCtrl;
    std::vector<std::pair<int, int>> clicks;
    void OnButtonClicked(int row, int col) override { clicks.emplace_back(row, col); }
  };
  auto* grid = new CountingGrid;
  auto shown = MakeShownGrid(5, 4, 1, 1, 200, 100, grid);
  grid->SetCellType(2, 1, CGridCellButton::Class());
  // Read-only must not silence the button: both the click and the space key below still have to
  // count.
  grid->SetItemState(2, 1, cellReadOnly);
  Picture(*grid);
  ClickCell(*grid, 2, 1);
  ASSERT_EQ(grid->clicks.size(), 1u);
  EXPECT_EQ(grid->clicks[0], std::make_pair(2, 1));
  grid->SetFocusCell(2, 1);
  // The key goes through the grid, unlike the direct OnKeyActivate call in the check box test, so
  // the focus cell set above matters.
  Key(grid, Qt::Key_Space);
  EXPECT_EQ(grid->clicks.size(), 2u);
}

TEST(GridCell, ComboListShowsBetweenFourAndFifteenLines) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  ASSERT_TRUE(grid.SetCellType(1, 1, CGridCellCombo::Class()));
  auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(1, 1));
  // The number of lines is the number of options held between 4 and 15: 2 is raised to 4, 9 stays,
  // 30 is cut to 15.
  for (const auto& [options, lines] : std::vector<std::pair<int, int>>{{2, 4}, {9, 9}, {30, 15}}) {
    std::vector<std::string> texts;
    for (int i = 0; i < options; ++i) texts.push_back("Option " + std::to_string(i));
    combo->SetOptions(texts);
    grid.SetFocusCell(1, 1);
    grid.OnEditCell(1, 1, QPoint(-1, -1), VK_LBUTTON);
    auto* list = qobject_cast<CInPlaceList*>(OpenEditor(grid));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNumLines(), lines);
    EXPECT_LE(list->GetCorrectDropWidth(), 200);
    grid.EndEditing();
    Pump();
    EXPECT_FALSE(combo->IsEditing());
  }
}

TEST(GridCell, DropWidthNeverExceedsTwoHundredPixels) {
  auto shown = MakeShownGrid();
  CGridCtrl& grid = *shown->grid;
  grid.SetCellType(1, 1, CGridCellCombo::Class());
  auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(1, 1));
  // Even at one pixel a letter this text would be 300 wide, so the limit must take hold and the
  // width is exactly 200.
  combo->SetOptions({std::string(300, 'W'), "short"});
  grid.OnEditCell(1, 1, QPoint(-1, -1), VK_LBUTTON);
  auto* list = qobject_cast<CInPlaceList*>(OpenEditor(grid));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCorrectDropWidth(), 200);
  grid.EndEditing();
  Pump();
}

}  // namespace

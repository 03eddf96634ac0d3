// A picture of the grid window for a person to look at: every cell type,
// a selection and an open editor, written as grid-cells.png beside the
// test program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "grid/GridCellButton.h"
#include "grid/GridCellCheck.h"
#include "grid/GridCellCombo.h"
#include "grid/tests/GridTestSupport.h"

using namespace gridtest;

namespace {

TEST(GridPicture, EveryCellTypeASelectionAndAnEditor) {
  auto shown = MakeShownGrid(8, 5, 1, 1, 520, 200);
  CGridCtrl& grid = *shown->grid;
  // Eight rows of 22 and five columns of 100 take 500 by 176 pixels, so the whole table fits the
  // window and no scroll bar covers part of it.
  SetSizes(grid, 22, 100);
  const char* headings[] = {"", "Text", "Check", "Drop-down", "Button"};
  for (int col = 0; col < 5; ++col) grid.SetItemText(0, col, headings[col]);
  for (int row = 1; row < 8; ++row) {
    grid.SetItemText(row, 0, ("Layer " + std::to_string(row)).c_str());
    grid.SetItemText(row, 1, row == 3 ? "a text wider than its column" : "3,5");
    // The type is set before the cast, because changing the class replaces the cell object.
    grid.SetCellType(row, 2, CGridCellCheck::Class());
    grid.SetItemText(row, 2, "on");
    dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 2))->SetCheck(row % 2 == 0);
    grid.SetCellType(row, 3, CGridCellCombo::Class());
    dynamic_cast<CGridCellCombo*>(grid.GetCell(row, 3))->SetOptions({"Sand", "Gravel", "Clay"});
    grid.SetItemText(row, 3, "Gravel");
    grid.SetCellType(row, 4, CGridCellButton::Class());
    grid.SetItemText(row, 4, "...");
  }
  grid.SetItemBkColour(6, 1, pile::Rgb(255, 255, 192));
  grid.SetItemState(7, 1, cellReadOnly);
  grid.SetSortColumn(1);
  grid.SetSelectedRange(4, 1, 5, 3);
  grid.SetFocusCell(2, 1);
  // The editor has to be open while the picture is taken, so a failure to open ends the test
  // before a misleading file is written.
  grid.OnEditCell(2, 1, QPoint(-1, -1), VK_LBUTTON);
  ASSERT_NE(OpenEditor(grid), nullptr);
  const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("grid-cells.png"));
  // grab renders the window with its child widgets. The test checks only that the file was saved;
  // how it looks is left to the viewer.
  ASSERT_TRUE(shown->window->grab().save(file));
  grid.EndEditing();
  Pump();
}

}  // namespace

// Choice lists in drop-down cells: filling a cell's options, writing ids,
// values, texts and indices into editable and read-only cells, and reading
// the shown choice back.
#include <gtest/gtest.h>

#include "grid/ChoiceListGrid.h"
#include "grid/tests/SuiteGridTestSupport.h"

using namespace suitetest;
using G = CTEVOGridCtrl;

namespace {

// Runs a three-entry list through the functions that fill, write and read combo cells. The ids 7,
// 3 and 9 differ from the indices 0, 1 and 2 and from the values, so an id taken for an index
// shows up as a wrong result. MakeCells gives an editable and a read-only cell filled from that
// list; the tests write or select in them and compare the shown text, the returned flag and the
// target variable. Reads return true only when the target changes.
ChoiceList Soils() {
  ChoiceList list;
  list.Add(7, 0.5, "Sand");
  list.Add(3, 1.5, "Kies");
  list.Add(9, 2.5, "Ton");
  return list;
}

// Row 1: an editable list cell, row 2: a read-only one.
ShownTable MakeCells(const ChoiceList& list) {
  ShownTable t = MakeTable(3, 1);
  for (int row : {1, 2}) {
    t.grid->SetCellType(row, 0, G::ctComboList);
    // The index -1 selects nothing, so the cells start out empty; the "row -1" and "no grid" cases
    // below rely on this.
    FillGridCombo(list, t.grid, row, 0, -1);
  }
  t.grid->SetCellReadOnly(2, 0, true);
  return t;
}

TEST(ChoiceListGrid, WritesShowTheChoiceOrTheReadOnlyText) {
  const ChoiceList list = Soils();
  const struct {
    const char* what;
    std::function<bool(G*, int)> write;
    int row;
    const char* shown;
    bool result;
  } cases[] = {
      {"id", [&](G* g, int r) { return WriteGridId(list, g, r, 0, 3, "fest"); }, 1, "Kies", true},
      {"unknown id", [&](G* g, int r) { return WriteGridId(list, g, r, 0, 42, "fest"); }, 1, "Sand", false},
      {"id, read-only", [&](G* g, int r) { return WriteGridId(list, g, r, 0, 3, "fest"); }, 2, "fest", true},
      {"value", [&](G* g, int r) { return WriteGridValue(list, g, r, 0, 2.5, ""); }, 1, "Ton", true},
      {"near value", [&](G* g, int r) { return WriteGridValue(list, g, r, 0, 2.4999, ""); }, 1, "Sand", false},
      {"text", [&](G* g, int r) { return WriteGridText(list, g, r, 0, "Kies", ""); }, 1, "Kies", true},
      {"text, other case", [&](G* g, int r) { return WriteGridText(list, g, r, 0, "kies", ""); }, 1, "Sand", false},
      {"index", [&](G* g, int r) { return WriteGridIndex(g, r, 0, 2, ""); }, 1, "Ton", true},
      {"index beyond", [&](G* g, int r) { return WriteGridIndex(g, r, 0, 3, ""); }, 1, "Sand", false},
      {"index -1", [&](G* g, int r) { return WriteGridIndex(g, r, 0, -1, ""); }, 1, "Sand", false},
      {"index, read-only", [&](G* g, int r) { return WriteGridIndex(g, r, 0, 1, "S"); }, 2, "S", true},
      {"row -1", [&](G* g, int) { return WriteGridId(list, g, -1, 0, 3, "fest"); }, 1, "", false},
      {"no grid", [&](G*, int) { return WriteGridId(list, nullptr, 1, 0, 3, "fest"); }, 1, "", false},
  };
  // A write that finds no match falls back to the first entry, "Sand", and returns false. That
  // this comes from the write is seen in "row -1" and "no grid", where row 1 stays empty. A
  // read-only cell shows the last argument instead of the choice's own text, hence "fest" for id
  // 3.
  for (const auto& c : cases) {
    // A new table for each case keeps one write from setting the stage for the next.
    ShownTable t = MakeCells(list);
    EXPECT_EQ(c.write(t.grid, c.row), c.result) << c.what;
    EXPECT_EQ(t.grid->GetItemText(c.row, 0), c.shown) << c.what;
  }
}

TEST(ChoiceListGrid, ReadsTakeTheShownChoice) {
  const ChoiceList list = Soils();
  ShownTable t = MakeCells(list);
  G* g = t.grid;
  g->SetComboText(1, 0, "Kies");
  g->SetComboText(2, 0, "Ton");

  int id = 7;
  EXPECT_TRUE(ReadGridId(list, g, 1, 0, &id));
  EXPECT_EQ(id, 3);
  EXPECT_FALSE(ReadGridId(list, g, 1, 0, &id));  // no change
  double value = 0.0;
  EXPECT_TRUE(ReadGridValue(list, g, 1, 0, &value));
  EXPECT_EQ(value, 1.5);
  std::string text;
  EXPECT_TRUE(ReadGridText(list, g, 1, 0, &text));
  EXPECT_EQ(text, "Kies");
  int index = -1;
  EXPECT_TRUE(ReadGridIndex(g, 1, 0, &index));
  EXPECT_EQ(index, 1);
  // The target begins as a formula, so the read must replace it by the plain value 1.5; the second
  // read finds it equal and returns false.
  CDouble formula("2*h");
  EXPECT_TRUE(ReadGridCDouble(list, g, 1, 0, &formula));
  EXPECT_TRUE(formula.IsValue());
  EXPECT_EQ(formula.GetValue(), 1.5);
  EXPECT_FALSE(ReadGridCDouble(list, g, 1, 0, &formula));

  // A read-only cell, a row -1 and a missing target leave everything alone.
  id = 7;
  // The cell shows "Ton" with id 9, so a read that went through would change id from 7.
  EXPECT_FALSE(ReadGridId(list, g, 2, 0, &id));
  EXPECT_FALSE(ReadGridText(list, g, -1, 0, &text));
  EXPECT_FALSE(ReadGridId(list, g, 1, 0, nullptr));
  EXPECT_FALSE(ReadGridIndex(nullptr, 1, 0, &index));
  EXPECT_EQ(id, 7);
  EXPECT_EQ(text, "Kies");

  // No choice shown: the id stays, value and text become "none".
  g->SetComboIndex(1, 0, -1);
  EXPECT_FALSE(ReadGridId(list, g, 1, 0, &id));
  EXPECT_EQ(id, 7);
  EXPECT_TRUE(ReadGridValue(list, g, 1, 0, &value));
  EXPECT_EQ(value, -1.0);
  EXPECT_TRUE(ReadGridText(list, g, 1, 0, &text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ReadGridIndex(g, 1, 0, &index));
  EXPECT_EQ(index, -1);
}

TEST(ChoiceListGrid, FillingAndAPagesRoundTrip) {
  const ChoiceList list = Soils();
  ShownTable t = MakeTable(3, 1);
  G* g = t.grid;
  g->SetCellType(1, 0, G::ctCombo);
  FillGridComboText(list, g, 1, 0, "Ton");
  std::vector<std::string> options;
  EXPECT_EQ(g->GetComboOptions(1, 0, options), 3);
  EXPECT_EQ(g->GetComboText(1, 0), "Ton");
  // Filling with an unknown text leaves the cell empty, where WriteGridText would show the first
  // entry.
  FillGridComboText(list, g, 1, 0, "Lehm");
  EXPECT_EQ(g->GetComboText(1, 0), "");
  FillGridCombo(list, g, 1, 0, 1);
  EXPECT_EQ(g->GetComboText(1, 0), "Kies");
  FillGridCombo(list, nullptr, 1, 0, 1);

  // The page's way: the stored code into the cell, the engineer's choice
  // back into the code, the list's binding following it.
  int stored = 9;
  ChoiceList bound = list;
  // The binding points at the same variable that ReadGridId writes below, so code and list share
  // one value; SelectFromBinding turns 9 into index 2.
  bound.boundId = &stored;
  bound.SelectFromBinding();
  EXPECT_EQ(bound.selection, 2);
  WriteGridId(bound, g, 1, 0, stored, "");
  EXPECT_EQ(g->GetComboText(1, 0), "Ton");
  g->SetComboIndex(1, 0, 0);
  EXPECT_TRUE(ReadGridId(bound, g, 1, 0, &stored));
  EXPECT_EQ(stored, 7);
}

}  // namespace

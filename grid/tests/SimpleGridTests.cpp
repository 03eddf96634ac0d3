// The simple property grid: building the table from its entries and moving
// the bound variables into the cells and back.
#include <gtest/gtest.h>

#include "grid/SimpleGrid.h"
#include "grid/tests/SuiteGridTestSupport.h"

using namespace suitetest;
using G = CTEVOGridCtrl;

namespace {

// The grid is created with the window as its parent, so the window must live as long as the plain
// pointer is used.
struct Shown {
  std::unique_ptr<QWidget> window;
  CSimpleGrid* grid;
};

Shown MakeSimple() {
  Shown s{MakeWindow(400, 400), nullptr};
  s.grid = new CSimpleGrid(s.window.get());
  // The size is set before InitGrid runs: the 380 pixels are shared by two columns, which gives
  // the 190 checked later.
  s.grid->setGeometry(10, 10, 380, 380);
  ShowActive(s.window.get());
  return s;
}

// One variable for each kind of entry. The formula 2*3 has the value 6, and none starts at -1,
// which means no choice.
struct Values {
  std::string text = "Wand 1";
  int count = 3;
  int check = 1;
  std::string button = "...";
  double ratio = 0.25;
  CDouble load = CDouble("2*3");
  std::string soil = "Kies";
  int steel = 1;
  int none = -1;
  double unit = 1.5;
};

// The grid keeps the addresses, not the values, so v must outlive each transfer. The order of the
// calls gives the row numbers the tests use, 0 to 10, and the heading takes row 2 like any other
// entry.
void AddAll(CSimpleGrid& g, Values& v) {
  g.AddText("Bezeichnung", &v.text);
  g.AddInt("Anzahl", &v.count);
  g.AddHeading("Werte");
  g.AddCheck("Mit Anker", &v.check);
  g.AddButton("Profil", &v.button);
  // The factor applies to the shown number: 0.25 * 100 appears as "25.0 %", and reading back
  // divides by it again.
  g.AddDouble("Anteil", &v.ratio, "%.1lf %%", 100.0);
  g.AddCDouble("Last", &v.load, "%.2lf kN");
  g.AddCombo("Boden", &v.soil, {"Sand", "Kies", "Ton"});
  g.AddComboList("Stahl", &v.steel, {"S235", "S355"});
  g.AddComboList("Leer", &v.none, {"a", "b"});
  // A unit "%" that was not doubled makes no usable format.
  g.AddDouble("Einheit", &v.unit, "%.2lf [%]", 1.0);
}

TEST(SimpleGrid, ShowsEveryVariableInItsCell) {
  Shown s = MakeSimple();
  CSimpleGrid& g = *s.grid;
  Values v;
  AddAll(g, v);
  // InitGrid builds the rows from the entries; the transfer after it fills their cells, so it has
  // to come second.
  g.InitGrid();
  ASSERT_TRUE(g.TransferData(false));
  EXPECT_EQ(g.GetRowCount(), 11);
  EXPECT_EQ(g.GetColumnCount(), 2);
  EXPECT_EQ(g.GetFixedRowCount(), 0);
  EXPECT_EQ(g.GetColumnWidth(0), 190);
  // Row 9 is empty because its index is -1. Row 10 falls back to the plain number 1.5, without the
  // unit, since its format cannot be used.
  const struct {
    int row;
    int type;
    const char* shown;
  } cells[] = {
      {0, G::ctText, "Wand 1"}, {1, G::ctInteger, "3"},     {2, G::ctText, ""},
      {3, G::ctCheck, ""},      {4, G::ctButton, "..."},    {5, G::ctDouble, "25.0 %"},
      {6, G::ctValue, "6.00 kN"}, {7, G::ctCombo, "Kies"},  {8, G::ctComboList, "S355"},
      {9, G::ctComboList, ""},  {10, G::ctDouble, "1.5"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(g.GetCellType(c.row, 1), c.type);
    EXPECT_EQ(g.GetItemText(c.row, 1), c.shown);
    EXPECT_TRUE(g.IsCellReadOnly(c.row, 0));
  }
  EXPECT_EQ(g.GetItemText(3, 0), "Mit Anker");
  EXPECT_EQ(g.GetCheck(3, 1), 1);
  // A value entered as a formula is underlined, so the user can tell it from a plain number; the
  // cell itself shows the result.
  EXPECT_EQ(g.GetItemFont(6, 1)->lfUnderline, 1);
  // The heading: a bold title, an empty read-only value cell.
  EXPECT_EQ(g.GetItemFont(2, 0)->lfWeight, 700);
  EXPECT_EQ(g.GetItemFont(2, 0)->lfFaceName, "Arial");
  EXPECT_TRUE(g.IsCellReadOnly(2, 1));
  int titleRow, titleCol, valueRow, valueCol;
  g.GetEntryCells(4, titleRow, titleCol, valueRow, valueCol);
  EXPECT_EQ(std::tuple(titleRow, titleCol, valueRow, valueCol), std::tuple(4, 0, 4, 1));
}

TEST(SimpleGrid, ReadsTheCellsBackIntoTheVariables) {
  Shown s = MakeSimple();
  CSimpleGrid& g = *s.grid;
  Values v;
  AddAll(g, v);
  g.InitGrid();
  g.TransferData(false);

  g.SetCellText(0, 1, "Wand 2");
  // Goes through the cell's editor like a user's input, while SetCellText sets the text directly.
  TypeInto(g, 1, 1, "5");
  g.SetCheck(3, 1, 0);
  g.SetButtonText(4, 1, "HZ 880");
  TypeInto(g, 5, 1, "40");
  TypeInto(g, 6, 1, "2*4");
  g.SetComboText(7, 1, "Ton");
  g.SetComboIndex(8, 1, 0);
  ASSERT_TRUE(g.TransferData(true));
  EXPECT_EQ(v.text, "Wand 2");
  EXPECT_EQ(v.count, 5);
  EXPECT_EQ(v.check, 0);
  EXPECT_EQ(v.button, "...");  // a button's caption is not read back
  // The typed 40 is divided by the factor 100.
  EXPECT_DOUBLE_EQ(v.ratio, 0.4);
  // Both the formula and its value come back: 2*4 and 8.
  EXPECT_EQ(v.load.GetText(), "2*4");
  EXPECT_EQ(v.load.GetValue(), 8.0);
  EXPECT_EQ(v.soil, "Ton");
  EXPECT_EQ(v.steel, 0);
  // Cells nobody touched give their old values back, even the one without a choice.
  EXPECT_EQ(v.none, -1);
  EXPECT_EQ(v.unit, 1.5);

  // Shown again, the formula stays a formula.
  g.TransferData(false);
  EXPECT_EQ(g.GetItemText(6, 1), "8.00 kN");
  EXPECT_EQ(g.GetItemFont(6, 1)->lfUnderline, 1);
}

TEST(SimpleGrid, ChangedEntriesAndTheirLimits) {
  Shown s = MakeSimple();
  CSimpleGrid& g = *s.grid;
  Values v;
  AddAll(g, v);
  double other = 0.5;
  int wrongKind = 7;
  // Entries are changed before InitGrid, so the table is built from the new titles, variables and
  // options.
  g.ChangeEntry(5, "Anteil neu", &other, "%.2lf");
  // The pointer is to an int but entry 5 holds a double, so the whole call is ignored, title
  // included: row 5 still reads "Anteil neu" below.
  g.ChangeEntry(5, "Falsch", &wrongKind);  // the entry holds a number
  // There are 11 entries, so index 99 does not exist; the call neither fails nor adds one, as the
  // count below shows.
  g.ChangeEntry(99, "Weit weg", &other);
  g.ChangeEntry(99, "Weit weg", &v.soil, std::vector<std::string>{"x"});
  g.ChangeEntry(8, "Stahl neu", &v.steel, std::vector<std::string>{"S235", "S355", "S460"});
  g.ChangeEntry(7, "Boden neu", &v.soil, std::vector<std::string>{});  // keeps its options
  g.InitGrid();
  g.TransferData(false);
  EXPECT_EQ(g.GetItemText(5, 0), "Anteil neu");
  // The new variable holds 0.5, and 0.5 * 100 in the new format gives "50.00".
  EXPECT_EQ(g.GetItemText(5, 1), "50.00");  // the entry's factor stays
  std::vector<std::string> options;
  EXPECT_EQ(g.GetComboOptions(8, 1, options), 3);
  EXPECT_EQ(g.GetComboOptions(7, 1, options), 3);
  EXPECT_EQ(g.GetEntryCount(), 11);
  g.RemoveAll();
  EXPECT_EQ(g.GetEntryCount(), 0);
  // With no entries there is nothing to read, and that counts as success.
  EXPECT_TRUE(g.TransferData(true));
}

}  // namespace

// Typed cells: types and their records, formats and factors, the typed
// getters and setters, reading and writing with the read-only flag, states
// and colours, and what typing into a typed cell does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "grid/GridCellButton.h"
#include "grid/GridCellCombo.h"
#include "grid/GridPaint.h"
#include "grid/tests/GridTestSupport.h"
#include "foundation/Parser.h"
#include "grid/tests/SuiteGridTestSupport.h"
#include "grid/TEVOGridCells.h"
#include "testsupport/TestSupport.h"

using namespace suitetest;
using G = CTEVOGridCtrl;

namespace {

const LOGFONT& FontOf(CTEVOGridCtrl& grid, int row, int col) { return *grid.GetItemFont(row, col); }

// A greyed value cell shows nothing and keeps the value written into it;
// enabled it shows and reads that value, whether the value or the state
// came first; greyed again it shows nothing, keeping the value.
TEST(TypedCells, AGreyedValueCellKeepsItsValueInEitherOrder) {
  for (const bool writeFirst : {false, true}) {
    SCOPED_TRACE(writeFirst ? "written, then greyed" : "greyed, then written");
    auto t = MakeTable(3, 1);
    G& g = *t.grid;
    g.SetCellTypeAndFormat(1, 0, G::ctValue, "%.3lf m");
    const CDouble given(4.62);
    if (writeFirst) g.WriteCDouble(1, 0, &given, true);
    g.EnableCell(1, 0, false);
    if (!writeFirst) g.WriteCDouble(1, 0, &given, true);
    EXPECT_EQ(g.GetItemText(1, 0), "");
    CDouble read(-1.0);
    g.ReadCDouble(1, 0, &read, true);
    EXPECT_EQ(read.GetValue(), -1.0);  // a greyed cell decides nothing
    g.EnableCell(1, 0, true);
    EXPECT_EQ(g.GetItemText(1, 0), "4.620 m");
    g.ReadCDouble(1, 0, &read, true);
    EXPECT_EQ(read.GetValue(), 4.62);
    g.EnableCell(1, 0, false);
    EXPECT_EQ(g.GetItemText(1, 0), "");
  }
}

TEST(TypedCells, TypeSetsCellClassAndRecord) {
  auto t = MakeTable(4, 11);
  G& g = *t.grid;
  const struct {
    int type;
    const char* cls;
    bool readOnly;  // the new cell object starts read-only
  } cases[] = {
      {G::ctText, "CGridCell", false},           {G::ctInteger, "CGridCell", false},
      {G::ctDouble, "CGridCell", false},         {G::ctCheck, "CGridCellCheck", true},
      {G::ctCombo, "CGridCellCombo", false},     {G::ctComboList, "CGridCellCombo", false},
      {G::ctButton, "CGridCellButton", true},    {G::ctValue, "CGridCell", false},
      {G::ctRadio, "CTEVOGridCellRadio", true},  {G::ctRich, "CTEVOGridCellRich", false},
  };
  int col = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(g.SetCellType(1, col, c.type), c.type);
    EXPECT_STREQ(g.GetCell(1, col)->GetRuntimeClass()->name, c.cls);
    EXPECT_EQ((g.GetItemState(1, col) & cellReadOnly) != 0, c.readOnly);
    EXPECT_EQ(g.GetCellInfo(1, col) != nullptr, c.type != G::ctText);
    ++col;
  }
  EXPECT_EQ(g.GetItemBkColour(1, 3), 0xE0E0E0u);  // check
  EXPECT_EQ(g.GetItemFormat(1, 6), 37u);          // button
  EXPECT_EQ(g.GetItemBkColour(1, 6), CLR_DEFAULT);
  EXPECT_EQ(dynamic_cast<CGridCellCombo*>(g.GetCell(1, 4))->GetStyle(), 2u);
  EXPECT_EQ(dynamic_cast<CGridCellCombo*>(g.GetCell(1, 5))->GetStyle(), 3u);
  ASSERT_NE(g.GetCellInfo(1, 7)->pValue, nullptr);
  EXPECT_EQ(g.GetCellInfo(1, 7)->pValue->GetValue(), 0.0);
}

TEST(TypedCells, TypeChangesFollowTheTable) {
  auto t = MakeTable(4, 3);
  G& g = *t.grid;
  ASSERT_EQ(g.SetCellType(1, 0, G::ctDouble), G::ctDouble);
  EXPECT_EQ(g.SetCellType(1, 0, G::ctHeading), G::ctDouble);  // changes nothing
  EXPECT_EQ(g.GetCellInfo(1, 0)->strDisplayFormat, "%lg");
  EXPECT_EQ(g.GetCellInfo(1, 0)->strEditFormat, "%lf");
  // Integer resets both formats; back to number keeps them.
  g.SetCellType(1, 0, G::ctInteger);
  g.SetCellType(1, 0, G::ctDouble);
  EXPECT_EQ(g.GetCellInfo(1, 0)->strDisplayFormat, "%ld");
  EXPECT_EQ(g.GetCellInfo(1, 0)->strEditFormat, "%ld");
  // Such a cell still shows numbers: a format of the wrong kind is never used.
  g.SetDouble(1, 0, 2.5);
  EXPECT_EQ(g.GetItemText(1, 0), "2.5");
  EXPECT_EQ(g.GetDouble(1, 0), 2.0);  // read as the integer format reads
  EXPECT_EQ(g.SetCellType(1, 0, G::ctText), G::ctText);
  EXPECT_EQ(g.GetCellInfo(1, 0), nullptr);

  // A value cell turned into a number cell keeps its factor and its value.
  g.SetCellType(2, 0, G::ctValue);
  ASSERT_TRUE(g.SetCellFormat(2, 0, "%lf", "%.2lf", 10.0));
  g.SetCellType(2, 0, G::ctDouble);
  EXPECT_EQ(g.GetCellInfo(2, 0)->dFactor, 10.0);
  EXPECT_NE(g.GetCellInfo(2, 0)->pValue, nullptr);
}

TEST(TypedCells, ArgumentsOutOfRangeAreRefused) {
  auto t = MakeTable(4, 3);
  G& g = *t.grid;
  for (auto [row, col] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {1 << 20, 1 << 20}}) {
    EXPECT_EQ(g.SetCellType(row, col, G::ctDouble), 0);
    EXPECT_EQ(g.GetCellType(row, col), 0);
    EXPECT_EQ(g.GetDouble(row, col), 0.0);
    EXPECT_EQ(g.SetInt(row, col, 3), 0);
    EXPECT_EQ(g.GetCellText(row, col), "");
    EXPECT_FALSE(g.IsCellEditable(row, col));
    g.SetCellReadOnly(row, col, true);
    g.EnableCell(row, col, false);
    g.SetCellAlignment(row, col, 1);
    g.SetCellFontStyle(row, col, true, true, true);
  }
  g.SetCellType(1, 1, G::ctDouble);
  EXPECT_EQ(g.SetCellType(1, 1, 11), G::ctDouble);
  EXPECT_EQ(g.SetCellType(1, 1, -1), G::ctDouble);
  // Formats with anything but one number conversion, and factors that
  // cannot divide, are refused; the cell keeps what it had.
  for (auto [edit, display, factor] : {std::tuple{"%lf", "%s", 1.0}, {"%lf", "%.2lf [%]", 1.0},
                                       {"%n", "%lg", 1.0}, {"%lf", "%lf %lf", 1.0}, {"%lf", "%lg", 0.0},
                                       {"%lf", "%lg", std::nan("")}}) {
    EXPECT_FALSE(g.SetCellFormat(1, 1, edit, display, factor)) << display;
  }
  EXPECT_EQ(g.GetCellInfo(1, 1)->strDisplayFormat, "%lg");
  EXPECT_EQ(g.GetCellInfo(1, 1)->dFactor, 1.0);
  EXPECT_FALSE(g.SetCellFormat(1, 2, "%lf", "%lg", 1.0));  // no number cell
  g.SetCellAlignment(1, 1, 3);                           // no alignment: unchanged
  EXPECT_EQ(g.GetItemFormat(1, 1), g.GetDefaultCell(false, false)->GetFormat());
}

// Every typed cell kind through its setter, getter, read and write, with
// and without the read-only state.
TEST(TypedCells, GettersAndSettersByTypeFormatFactorAndReadOnly) {
  struct Case {
    int type;
    const char* format;
    double factor;
    bool readOnly;
    std::function<void(G&)> set;
    const char* shown;
    std::function<double(G&)> get;
    double expected;
  };
  const Case cases[] = {
      {G::ctInteger, "", 1.0, false, [](G& g) { g.SetInt(1, 0, -42); }, "-42",
       [](G& g) { return g.GetInt(1, 0); }, -42},
      {G::ctInteger, "%04d", 1.0, true, [](G& g) { g.SetInt(1, 0, 7); }, "0007",
       [](G& g) { return g.GetInt(1, 0); }, 7},
      {G::ctDouble, "%.1lf", 100.0, false, [](G& g) { g.SetDouble(1, 0, 0.25); }, "25.0",
       [](G& g) { return g.GetDouble(1, 0); }, 0.25},
      {G::ctDouble, "%.3lf m", 0.001, true, [](G& g) { g.SetDouble(1, 0, 1500.0); }, "1.500 m",
       [](G& g) { return g.GetDouble(1, 0); }, 1500.0},
      {G::ctDouble, "", 1.0, false, [](G& g) { g.SetDouble(1, 0, 1e-7); }, "1e-07",
       [](G& g) { return g.GetDouble(1, 0); }, 1e-7},
      {G::ctValue, "%.2lf", 1.0, false, [](G& g) { g.SetCDouble(1, 0, CDouble(3.14159)); }, "3.14",
       [](G& g) { return g.GetCDouble(1, 0).GetValue(); }, 3.14159},
      {G::ctValue, "%.1lf", 1.0, true, [](G& g) { g.SetCDouble(1, 0, CDouble("2*3")); }, "6.0",
       [](G& g) { return g.GetCDouble(1, 0).GetValue(); }, 6.0},
      {G::ctCheck, "", 1.0, false, [](G& g) { g.SetCheck(1, 0, 1); }, "", [](G& g) { return g.GetCheck(1, 0); }, 1},
      {G::ctCheck, "", 1.0, true, [](G& g) { g.SetCheck(1, 0, 1); }, "", [](G& g) { return g.GetCheck(1, 0); }, 1},
      {G::ctRadio, "", 1.0, false, [](G& g) { g.SetRadio(1, 0, 1); }, "", [](G& g) { return g.GetRadio(1, 0); }, 1},
      {G::ctComboList, "", 1.0, false, [](G& g) { g.SetComboIndex(1, 0, 1); }, "Kies",
       [](G& g) { return g.GetComboIndex(1, 0); }, 1},
      {G::ctCombo, "", 1.0, true, [](G& g) { g.SetComboText(1, 0, "Ton"); }, "Ton",
       [](G& g) { return g.GetComboIndex(1, 0); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " format '" << c.format << "' factor " << c.factor
                                      << (c.readOnly ? " read-only" : ""));
    auto t = MakeTable(3, 1);
    G& g = *t.grid;
    g.SetCellType(1, 0, c.type);
    if (*c.format) {
      ASSERT_TRUE(g.SetCellFormat(1, 0, c.type == G::ctInteger ? "%ld" : "%lf", c.format, c.factor));
    }
    if (c.type == G::ctCombo || c.type == G::ctComboList) g.SetComboOptions(1, 0, {"Sand", "Kies", "Ton"});
    g.SetCellReadOnly(1, 0, c.readOnly);
    c.set(g);
    EXPECT_EQ(g.GetItemText(1, 0), c.shown);
    EXPECT_DOUBLE_EQ(c.get(g), c.expected);
    EXPECT_EQ(g.IsCellEditable(1, 0), !c.readOnly);
    EXPECT_EQ(g.GetCellText(1, 0), "");  // a typed cell has no plain text

    // Reads with the flag leave the variable of a read-only cell alone.
    int i = -5;
    double d = -5.0;
    CDouble v(-5.0);
    switch (c.type) {
      case G::ctInteger: g.ReadInt(1, 0, &i, true); EXPECT_EQ(i, c.readOnly ? -5 : c.expected); break;
      case G::ctDouble: g.ReadDouble(1, 0, &d, true); EXPECT_EQ(d, c.readOnly ? -5.0 : c.expected); break;
      case G::ctValue: g.ReadCDouble(1, 0, &v, true); EXPECT_EQ(v.GetValue(), c.readOnly ? -5.0 : c.expected); break;
      case G::ctCheck: g.ReadCheck(1, 0, &i, true); EXPECT_EQ(i, c.readOnly ? -5 : 1); break;
      case G::ctRadio: g.ReadRadio(1, 0, &i, true); EXPECT_EQ(i, c.readOnly ? -5 : 1); break;
      default: g.ReadComboIndex(1, 0, &i, true); EXPECT_EQ(i, c.readOnly ? -5 : c.expected); break;
    }
    // Writes with the flag empty a read-only cell's text; the states of
    // check, radio and list cells stay.
    const int zero = 0;
    const double half = 0.5;
    const CDouble one(1.0);
    switch (c.type) {
      case G::ctInteger: g.WriteInt(1, 0, &zero, true); break;
      case G::ctDouble: g.WriteDouble(1, 0, &half, true); break;
      case G::ctValue: g.WriteCDouble(1, 0, &one, true); break;
      case G::ctCheck: g.WriteCheck(1, 0, &zero, true); break;
      case G::ctRadio: g.WriteRadio(1, 0, &zero, true); break;
      default: g.WriteComboIndex(1, 0, &zero, true); break;
    }
    if (c.type == G::ctCheck || c.type == G::ctRadio) {
      EXPECT_EQ(c.get(g), c.readOnly ? 1 : 0);
    } else if (c.type == G::ctCombo || c.type == G::ctComboList) {
      EXPECT_EQ(g.GetItemText(1, 0), c.readOnly ? c.shown : "Sand");
    } else {
      EXPECT_EQ(g.GetItemText(1, 0).empty(), c.readOnly);
    }
  }
}

TEST(TypedCells, AccessorsOfAnotherTypeAnswerNeutralValues) {
  auto t = MakeTable(3, 8);
  G& g = *t.grid;
  g.SetCellText(1, 0, "plain");
  g.SetCellType(1, 1, G::ctCheck);
  g.SetCellType(1, 2, G::ctInteger);
  g.SetInt(1, 2, 5);
  g.SetCellType(1, 3, G::ctButton);
  g.SetButtonText(1, 3, "...");
  EXPECT_EQ(g.GetCellText(1, 0), "plain");
  for (int col : {0, 1, 3}) {
    EXPECT_EQ(g.GetInt(1, col), 0);
    EXPECT_EQ(g.GetDouble(1, col), 0.0);
    EXPECT_EQ(g.GetCDouble(1, col).GetValue(), 0.0);
    EXPECT_EQ(g.GetComboIndex(1, col), -1);
    EXPECT_EQ(g.GetComboText(1, col), "");
    EXPECT_EQ(g.GetRichText(1, col), "");
    EXPECT_EQ(g.GetRadio(1, col), 0);
  }
  EXPECT_EQ(g.GetCheck(1, 2), 0);
  EXPECT_EQ(g.GetButtonText(1, 2), "");
  EXPECT_EQ(g.GetButtonText(1, 3), "...");
  // Setters leave cells of another type alone.
  g.SetDouble(1, 2, 9.0);
  g.SetCheck(1, 2, 1);
  g.SetComboIndex(1, 2, 0);
  EXPECT_EQ(g.GetInt(1, 2), 5);
  g.SetInt(1, 1, 9);
  EXPECT_EQ(g.GetItemText(1, 1), "");
  std::vector<std::string> options{"x"};
  EXPECT_EQ(g.GetComboOptions(1, 2, options), 0);
  EXPECT_TRUE(options.empty());
}

TEST(TypedCells, RecordsOfMovedRowsNeverReachAnotherCellClass) {
  auto t = MakeTable(4, 1);
  G& g = *t.grid;
  g.SetCellType(2, 0, G::ctCheck);
  g.SetCheck(2, 0, 1);
  // The base grid moves row 3 up into row 2; the record stays at row 2.
  ASSERT_TRUE(g.DeleteRow(2));
  ASSERT_STREQ(g.GetCell(2, 0)->GetRuntimeClass()->name, "CGridCell");
  EXPECT_EQ(g.GetCellType(2, 0), G::ctCheck);
  EXPECT_EQ(g.GetCheck(2, 0), 0);
  EXPECT_EQ(g.SetCheck(2, 0, 1), 0);
  EXPECT_TRUE(g.IsCellEditable(2, 0));
  // Setting the type again puts the right object in place.
  EXPECT_EQ(g.SetCellType(2, 0, G::ctCheck), G::ctCheck);
  g.SetCheck(2, 0, 1);
  EXPECT_EQ(g.GetCheck(2, 0), 1);
}

TEST(TypedCells, RowsBeyond65535KeepTheirOwnRecords) {
  auto t = MakeTable(65540, 2, 0, 0);
  G& g = *t.grid;
  g.SetCellType(0, 0, G::ctCheck);
  g.SetCellType(65536, 0, G::ctDouble);
  g.SetCellType(1, 1, G::ctInteger);
  g.SetCellType(65537, 1, G::ctValue);
  EXPECT_EQ(g.GetCellType(0, 0), G::ctCheck);
  EXPECT_EQ(g.GetCellType(65536, 0), G::ctDouble);
  EXPECT_EQ(g.GetCellType(1, 1), G::ctInteger);
  EXPECT_EQ(g.GetCellType(65537, 1), G::ctValue);
  EXPECT_EQ(g.GetCellType(32768, 0), G::ctText);
}

TEST(TypedCells, ComboIndexAndOptions) {
  auto t = MakeTable(3, 1);
  G& g = *t.grid;
  g.SetCellType(1, 0, G::ctComboList);
  g.SetComboOptions(1, 0, {"a", "b", "a"});
  g.SetComboText(1, 0, "a");
  EXPECT_EQ(g.GetComboIndex(1, 0), 2);  // the last equal option
  EXPECT_EQ(g.SetComboIndex(1, 0, 1), 2);
  EXPECT_EQ(g.GetComboText(1, 0), "b");
  g.SetComboIndex(1, 0, 5);  // beyond the options: unchanged
  EXPECT_EQ(g.GetComboText(1, 0), "b");
  g.SetComboIndex(1, 0, -1);
  EXPECT_EQ(g.GetComboText(1, 0), "");
  EXPECT_EQ(g.GetComboIndex(1, 0), -1);
  std::vector<std::string> options;
  EXPECT_EQ(g.GetComboOptions(1, 0, options), 3);
}

TEST(TypedCells, ReadOnlyAndEnabledStatesWithTheirColours) {
  auto t = MakeTable(4, 4);
  G& g = *t.grid;
  g.SetCellType(1, 0, G::ctDouble);
  g.SetCellType(1, 1, G::ctCheck);
  g.SetCellType(1, 2, G::ctButton);
  g.SetItemState(1, 3, cellSelected | cellModified);

  g.SetCellReadOnly(1, 0, true);
  EXPECT_EQ(g.GetItemState(1, 0), std::uint32_t{cellReadOnly});
  EXPECT_EQ(g.GetItemBkColour(1, 0), 0xE0E0E0u);
  g.SetCellReadOnly(1, 3, false);  // the state word becomes exactly 0
  EXPECT_EQ(g.GetItemState(1, 3), 0u);
  EXPECT_EQ(g.GetItemBkColour(1, 3), 0xFFFFFFu);

  // A check cell is read-only for text all the time; only its disabled
  // flag makes it not editable.
  EXPECT_TRUE(g.IsCellEditable(1, 1));
  g.SetCellReadOnly(1, 1, true);
  EXPECT_FALSE(g.IsCellEditable(1, 1));
  EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(g.GetCell(1, 1))->GetDisabled());
  EXPECT_TRUE(g.GetItemState(1, 1) & cellReadOnly);

  // A read-only button keeps its default background and greys its text.
  g.SetCellReadOnly(1, 2, true);
  EXPECT_EQ(g.GetItemBkColour(1, 2), CLR_DEFAULT);
  EXPECT_EQ(g.GetItemFgColour(1, 2), 0x808080u);
  g.SetCellReadOnly(1, 2, false);
  EXPECT_EQ(g.GetItemFgColour(1, 2), 0x000000u);
  EXPECT_TRUE(g.GetItemState(1, 2) & cellReadOnly);

  g.EnableCell(1, 0, false);
  EXPECT_EQ(g.GetItemFgColour(1, 0), 0x808080u);
  EXPECT_EQ(g.GetItemBkColour(1, 0), 0xE0E0E0u);
  g.SetCellText(1, 3, "x");
  g.EnableCellBlank(1, 3, false, true);
  EXPECT_EQ(g.GetItemText(1, 3), "");
  g.EnableColumn(0, true);
  EXPECT_EQ(g.GetItemState(1, 0), 0u);
  EXPECT_EQ(g.GetItemFgColour(1, 0), 0x000000u);

  // The whole grid: fixed text greyed, untyped cells disabled, typed ones
  // left as they are, the window disabled.
  g.EnableGrid(false);
  EXPECT_EQ(g.GetDefaultCell(true, false)->GetTextClr(), 0x808080u);
  EXPECT_EQ(g.GetItemFgColour(2, 3), 0x808080u);
  EXPECT_EQ(g.GetItemFgColour(1, 0), 0x000000u);
  EXPECT_FALSE(g.isEnabled());
  // With title columns: typed cells and the title columns' cells are
  // enabled, the title columns then made read-only; other cells stay.
  g.EnableGridCols(2, true);
  EXPECT_TRUE(g.isEnabled());
  EXPECT_EQ(g.GetItemBkColour(2, 1), 0xE0E0E0u);
  EXPECT_TRUE(g.IsCellReadOnly(3, 0));
  EXPECT_EQ(g.GetItemFgColour(3, 0), 0x000000u);
  EXPECT_TRUE(g.IsCellReadOnly(2, 3));
}

TEST(TypedCells, FontsAlignmentAndRichTitle) {
  auto t = MakeTable(3, 3);
  G& g = *t.grid;
  g.SetCellFont(1, 0, "Arial", true, false, -20, 700);
  EXPECT_EQ(FontOf(g, 1, 0).lfFaceName, "Arial");
  EXPECT_EQ(FontOf(g, 1, 0).lfHeight, -20);
  EXPECT_EQ(FontOf(g, 1, 0).lfWeight, 700);
  g.SetCellFontStyle(1, 0, true, false, false);
  EXPECT_EQ(FontOf(g, 1, 0).lfUnderline, 1);
  EXPECT_EQ(FontOf(g, 1, 0).lfItalic, 0);
  EXPECT_EQ(FontOf(g, 1, 0).lfWeight, 400);
  EXPECT_EQ(FontOf(g, 1, 0).lfHeight, -20);
  EXPECT_EQ(g.SetSymbolCellText(1, 1, "a", true), "");
  EXPECT_EQ(FontOf(g, 1, 1).lfFaceName, "Symbol");
  g.SetCellAlignment(1, 2, 2);
  EXPECT_EQ(g.GetItemFormat(1, 2), 0x8826u);
  EXPECT_EQ(g.SetCellTypeAndFormat(2, 0, G::ctDouble, "%.2lf"), G::ctDouble);
  EXPECT_EQ(g.GetCellInfo(2, 0)->strDisplayFormat, "%.2lf");
  EXPECT_EQ(g.GetItemFormat(2, 0), 0x8825u);
  g.SetRichTitle(2, 1, "\\symbol a\\symbol0");
  EXPECT_EQ(g.GetCellType(2, 1), G::ctRich);
  EXPECT_EQ(g.GetItemState(2, 1) & 0x30u, 0x30u);
  EXPECT_EQ(g.GetItemFormat(2, 1), 37u);
  EXPECT_EQ(g.GetRichText(2, 1), "\\symbol a\\symbol0");
}

TEST(TypedCells, SymbolTextShowsGreekLetters) {
  auto t = MakeTable(4, 1);
  G& g = *t.grid;
  g.SetSymbolCellText(1, 0, "a", true);
  g.SetSymbolText(2, 0, "\xce\xb1", false);  // an alpha typed as such
  g.SetCellAlignment(1, 0, 1);
  EXPECT_EQ(g.GetItemText(1, 0), "a");  // the text stays as it was set
  const QImage image = gridtest::Picture(g);
  QRect first, second;
  g.GetCellRect(1, 0, &first);
  g.GetCellRect(2, 0, &second);
  EXPECT_EQ(image.copy(pile::grid::Px(first)), image.copy(pile::grid::Px(second)));
}

// ---------------------------------------------------------- typing ----

TEST(TypedEditing, NumberCellWithFactorTakesACommaAndShowsTheFormat) {
  auto t = MakeTable(3, 2);
  RecordingGrid& g = *t.grid;
  g.SetCellType(1, 0, G::ctDouble);
  ASSERT_TRUE(g.SetCellFormat(1, 0, "%lf", "%.1lf", 100.0));
  g.SetDouble(1, 0, 0.25);
  ASSERT_EQ(g.GetItemText(1, 0), "25.0");

  // The editor starts with every digit and no trailing zeros.
  QLineEdit* editor = OpenByF2(g, 1, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "25");
  g.EndEditing();
  EXPECT_EQ(g.GetItemText(1, 0), "25.0");

  g.calls.clear();
  TypeInto(g, 1, 0, "3,5");
  EXPECT_EQ(g.GetItemText(1, 0), "3.5");
  EXPECT_DOUBLE_EQ(g.GetDouble(1, 0), 0.035);
  EXPECT_EQ(g.Calls("changed"), (std::vector<Call>{{"changed", 1, 0, G::ctDouble}}));
  EXPECT_EQ(g.Calls("edit").size(), 1u);
  EXPECT_TRUE(g.IsFocusCellActive());
}

TEST(TypedEditing, TextThatIsNoNumberIsRefusedAndTheValueKept) {
  auto t = MakeTable(3, 2);
  RecordingGrid& g = *t.grid;
  g.SetCellType(1, 0, G::ctDouble);
  ASSERT_TRUE(g.SetCellFormat(1, 0, "%lf", "%.2lf", 1.0));
  g.SetDouble(1, 0, 1.5);
  g.SetCellType(1, 1, G::ctInteger);
  g.SetInt(1, 1, 4);
  g.calls.clear();

  for (const char* typed : {"3abc", "abc", "2*3", "1,5,2"}) {
    pile::test::Choices().Expect("Bitte eine Zahl eingeben", pile::choice::IDOK);
    TypeInto(g, 1, 0, typed);
    EXPECT_EQ(g.GetItemText(1, 0), "1.50") << typed;
    EXPECT_EQ(g.GetDouble(1, 0), 1.5) << typed;
  }
  for (const char* typed : {"3abc", "2.5"}) {
    pile::test::Choices().Expect("Bitte eine ganze Zahl eingeben", pile::choice::IDOK);
    TypeInto(g, 1, 1, typed);
    EXPECT_EQ(g.GetInt(1, 1), 4) << typed;
  }
  EXPECT_TRUE(g.Calls("changed").empty());
  TypeInto(g, 1, 1, "-12");
  EXPECT_EQ(g.GetInt(1, 1), -12);
  TypeInto(g, 1, 0, "");  // emptying is allowed
  EXPECT_EQ(g.GetItemText(1, 0), "");
  EXPECT_EQ(g.GetDouble(1, 0), 0.0);
  EXPECT_EQ(g.Calls("changed").size(), 2u);
}

TEST(TypedEditing, ValueCellKeepsFormulasUnderlined) {
  auto t = MakeTable(3, 2);
  RecordingGrid& g = *t.grid;
  g.SetCellTypeAndFormat(1, 0, G::ctValue, "%.2lf");
  g.SetCDouble(1, 0, CDouble(1.0));
  const bool bDefaultUnderline = FontOf(g, 1, 0).lfUnderline;

  TypeInto(g, 1, 0, "2*3");
  EXPECT_EQ(g.GetItemText(1, 0), "6.00");
  EXPECT_EQ(FontOf(g, 1, 0).lfUnderline, 1);
  CDouble v = g.GetCDouble(1, 0);
  EXPECT_FALSE(v.IsValue());
  EXPECT_EQ(v.GetText(), "2*3");
  // The grid's own font stays as it was.
  EXPECT_EQ(g.GetDefaultCell(false, false)->GetFont()->lfUnderline, bDefaultUnderline);

  // Editing a formula shows the formula.
  QLineEdit* editor = OpenByF2(g, 1, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "2*3");
  g.EndEditing();
  EXPECT_EQ(g.GetItemText(1, 0), "6.00");

  TypeInto(g, 1, 0, "7,5");
  EXPECT_EQ(g.GetItemText(1, 0), "7.50");
  EXPECT_EQ(FontOf(g, 1, 0).lfUnderline, 0);
  EXPECT_TRUE(g.GetCDouble(1, 0).IsValue());

  // A broken formula is refused with the parser's message.
  pile::test::Choices().Expect("')' erwartet", pile::choice::IDOK);
  TypeInto(g, 1, 0, "2*(3");
  EXPECT_EQ(g.GetItemText(1, 0), "7.50");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 7.5);

  TypeInto(g, 1, 0, "");
  EXPECT_EQ(g.GetItemText(1, 0), "");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 0.0);
  EXPECT_TRUE(g.GetCDouble(1, 0).IsValue());
}

// A value cell cleared holds no value (not 0) and shows none, also when
// written back; a number beyond a double's range is refused with its
// reason, typed or pasted, and the value stays; a number pasted is taken
// as one typed.
TEST(TypedEditing, ValueCellsClearedOrOverflowingKeepNoFalseNumber) {
  auto t = MakeTable(3, 2);
  RecordingGrid& g = *t.grid;
  g.SetCellTypeAndFormat(1, 0, G::ctValue, "%.2lf kN/m³");
  g.SetCDouble(1, 0, CDouble(18.0));
  TypeInto(g, 1, 0, "  ");
  EXPECT_EQ(g.GetItemText(1, 0), "");
  EXPECT_TRUE(g.GetCDouble(1, 0).IsEmpty());
  CDouble shown = g.GetCDouble(1, 0);
  g.WriteCDouble(1, 0, &shown, true);
  EXPECT_EQ(g.GetItemText(1, 0), "");
  EXPECT_EQ(g.Calls("changed").size(), 1u);

  TypeInto(g, 1, 0, "19");
  pile::test::Choices().Expect("Die Zahl 1e400 ist zu groß (keine endliche Zahl).", pile::choice::IDOK);
  TypeInto(g, 1, 0, "1e400");
  EXPECT_EQ(g.GetItemText(1, 0), "19.00 kN/m³");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 19.0);
  pile::test::Choices().Expect("Die Zahl 1e400 ist zu groß (keine endliche Zahl).", pile::choice::IDOK);
  QMimeData pasted;
  pasted.setText(QStringLiteral("1e400"));
  g.PasteTextToGrid(CCellID(1, 0), &pasted, false);
  EXPECT_EQ(g.GetItemText(1, 0), "19.00 kN/m³");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 19.0);
  // A number pasted is the cell's value, shown in its format.
  pasted.setText(QStringLiteral("20,5"));
  g.PasteTextToGrid(CCellID(1, 0), &pasted, false);
  EXPECT_EQ(g.GetItemText(1, 0), "20.50 kN/m³");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 20.5);
}

// An edit ended with the text it started with changes nothing: the value
// keeps every digit the display leaves out, its stored text no number
// stands for, and nothing is told as changed; a number cell reads back
// the number it was given whole while it shows it.
TEST(TypedEditing, AnEditEndedAsItStartedChangesNothing) {
  auto t = MakeTable(4, 2);
  RecordingGrid& g = *t.grid;
  g.SetCellTypeAndFormat(1, 0, G::ctValue, "%.3lf m");
  g.SetCDouble(1, 0, CDouble(14.123456));
  g.SetCellTypeAndFormat(2, 0, G::ctValue, "%.2lf");
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "v", "abc");
  g.SetCDouble(2, 0, ReadCDouble(TREEDOC_GetRootElement(doc), "v"));
  TREEDOC_CloseDoc(doc);
  g.SetCellTypeAndFormat(3, 0, G::ctDouble, "%.1lf cm");
  g.SetDouble(3, 0, 12.3456);
  EXPECT_EQ(g.GetItemText(2, 0), "abc");
  for (int row : {1, 2, 3}) {
    QLineEdit* editor = OpenByF2(g, row, 0);
    ASSERT_NE(editor, nullptr) << row;
    g.EndEditing();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(g.GetItemText(1, 0), "14.123 m");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 14.123456);
  EXPECT_EQ(g.GetItemText(2, 0), "abc");
  EXPECT_TRUE(g.GetCDouble(2, 0).IsUnreadable());
  EXPECT_EQ(g.GetDouble(3, 0), 12.3456);
  EXPECT_TRUE(g.Calls("changed").empty());
  // Another text typed is taken, a number of the digits shown too.
  TypeInto(g, 1, 0, "14.1230");
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 14.123);
  TypeInto(g, 2, 0, "0");
  EXPECT_EQ(g.GetCDouble(2, 0), 0.0);
  TypeInto(g, 3, 0, "12.30");
  EXPECT_EQ(g.GetDouble(3, 0), 12.3);
}

TEST(TypedEditing, FormulaOverTheParsersVariables) {
  CTEVOParser parser;
  parser.SetVariable("Geometrie\\h", "Höhe", "m", 4.0);
  auto t = MakeTable(3, 1);
  RecordingGrid& g = *t.grid;
  g.SetCellType(1, 0, G::ctValue);
  g.SetCDouble(1, 0, CDouble(0.0, &parser));
  TypeInto(g, 1, 0, "h*2");
  EXPECT_EQ(g.GetItemText(1, 0), "8");
  parser.SetVariable("Geometrie\\h", "Höhe", "m", 5.0);
  EXPECT_EQ(g.GetCDouble(1, 0).GetValue(), 10.0);
}

TEST(TypedEditing, ReadOnlyCellsKeepWhatTheyShowWhenAKeyIsTyped) {
  auto t = MakeTable(3, 1);
  RecordingGrid& g = *t.grid;
  g.SetCellType(1, 0, G::ctValue);
  g.SetCDouble(1, 0, CDouble("1+1"));
  g.SetCellReadOnly(1, 0, true);
  g.GotoCell(1, 0);
  QTest::keyClicks(&g, "5");
  EXPECT_EQ(g.GetItemText(1, 0), "2");
  EXPECT_EQ(gridtest::OpenEditor(g), nullptr);
}

TEST(TypedEditing, TabOpensNoDropDownOrRichCell) {
  auto t = MakeTable(3, 3);
  RecordingGrid& g = *t.grid;
  g.SetCellType(1, 0, G::ctCombo);
  g.SetCellType(1, 1, G::ctRich);
  g.SetCellType(1, 2, G::ctInteger);
  for (int col : {0, 1}) {
    g.OnEditCell(1, col, QPoint(-1, -1), VK_TAB);
    EXPECT_EQ(gridtest::OpenEditor(g), nullptr) << col;
  }
  g.OnEditCell(1, 2, QPoint(-1, -1), VK_TAB);
  EXPECT_NE(gridtest::OpenEditor(g), nullptr);
  g.EndEditing();
}

}  // namespace

// The soil-layer and the load pages: records appended by typing into the
// empty row and filled from the one above, running sums, the wall-friction
// columns, the row menu, the kinds of load with their cells, the load-case
// grid in step with the table, and the dialogs of the load page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "gui/framework/ModalScript.h"
#include "gui/framework/TreePaths.h"
#include "gui/reports/DlgImportVal.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "loads/LKData.h"
#include "gui/loads/LKDlg.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileBodeGrid.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileLastGrid.h"
#include "gui/pile/PileListGrid.h"
#include "testsupport/TestSupport.h"

using namespace dlgtest;
using pile::test::Choices;
using G = CTEVOGridCtrl;

namespace {

class ListPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    shown = ShowMain(BuildPosition(7, "list.kvx"));
    soil = shown->dlg->GetPages().bode;
    loads = shown->dlg->GetPages().last;
    ASSERT_NE(soil, nullptr);
    Data().Reset();
  }
  SpyData& Data() { return shown->dlg->Spy(); }
  // The page on its tab: its table is filled as it shows.
  void ShowSoil() { ClickTab(*shown->dlg, 3); }
  void ShowLoads() { ClickTab(*shown->dlg, 4); }
  std::vector<SoilLayer>& Layers() { return Data().m_Soil.layers; }
  std::vector<LoadEntry>& Loads() { return Data().m_Loads; }
  CPileBodeGrid01& SoilGrid() { return *soil->ui.IDC_BODE_GRID; }
  CPileLastGrid01& LoadGrid() { return *loads->ui.IDC_LAST_GRID; }

  // A value typed into a cell, as the grid reports it.
  static void Enter(CTEVOGridCtrl& grid, int row, int col, double value) {
    grid.SetCDouble(row, col, CDouble(value));
    grid.OnCellChanged(row, col, G::ctValue);
  }
  static void Enter(CTEVOGridCtrl& grid, int row, int col, const std::string& text) {
    grid.SetCellText(row, col, text);
    grid.OnCellChanged(row, col, G::ctText);
  }
  static void Choose(CTEVOGridCtrl& grid, int row, int col, int index) {
    grid.SetComboIndex(row, col, index);
    grid.OnComboSelChange(row, col, index);
  }
  std::vector<std::string> SoilNames() {
    std::vector<std::string> names;
    for (const SoilLayer& l : Layers()) names.push_back(l.bez);
    return names;
  }

  std::unique_ptr<Shown> shown;
  CPileBodeDlg* soil = nullptr;
  CPileLastDlg* loads = nullptr;
};

TEST_F(ListPageTest, LayersAreTypedSummedSwitchedAndHandledByTheRowMenu) {
  ShowSoil();
  CPileBodeGrid01& grid = SoilGrid();
  Layers().clear();
  soil->UpdateAll(false);
  ASSERT_EQ(grid.GetRowCount(), 2);
  // Nothing typed into the empty row appends nothing.
  Enter(grid, 1, 1, 0.0);
  EXPECT_TRUE(Layers().empty());
  EXPECT_EQ(grid.GetRowCount(), 2);
  // The first layer takes the defaults, the next ones repeat the layer above.
  Enter(grid, 1, 1, 2.0);
  ASSERT_EQ(Layers().size(), 1u);
  EXPECT_EQ(Layers()[0].sd.GetValue(), 2.0);
  EXPECT_EQ(Layers()[0].gamma.GetValue(), 0.0);
  EXPECT_EQ(Layers()[0].delta_phi, 0);
  EXPECT_EQ(grid.GetFocusRow(), 1);
  EXPECT_EQ(grid.GetFocusCol(), 1);
  Enter(grid, 1, 5, 18.0);
  Enter(grid, 1, 4, "Sand");
  Enter(grid, 2, 4, "Kies");
  ASSERT_EQ(Layers().size(), 2u);
  EXPECT_EQ(Layers()[1].bez, "Kies");
  EXPECT_EQ(Layers()[1].sd.GetValue(), 2.0);
  EXPECT_EQ(Layers()[1].gamma.GetValue(), 18.0);
  EXPECT_EQ(Layers()[1].gamma.GetParser(), &Data().m_Parser);
  Enter(grid, 2, 1, 3.0);
  Enter(grid, 3, 1, 1.5);
  // The depth of each base.
  EXPECT_EQ(grid.GetItemText(1, 2), "2.00 m");
  EXPECT_EQ(grid.GetItemText(2, 2), "5.00 m");
  EXPECT_EQ(grid.GetItemText(3, 2), "6.50 m");
  EXPECT_EQ(grid.GetItemText(3, 0), "3");
  EXPECT_GT(Data().updatePreview, 0);

  // Degrees: the angle columns instead of the fractions, the hidden values
  // kept.
  Layers()[0].delta.SetValue(20);
  Layers()[0].delta_phi = 7;
  soil->UpdateAll(false);
  for (auto [index, degrees] : {std::pair{1, true}, std::pair{0, false}}) {
    soil->ui.IDC_BODE_DELTA_MODE->setCurrentIndex(index);
    emit soil->ui.IDC_BODE_DELTA_MODE->activated(index);
    EXPECT_EQ(Data().m_Soil.in_grad, index);
    EXPECT_EQ(grid.IsColumnShown(8), degrees);
    EXPECT_EQ(grid.IsColumnShown(9), degrees);
    EXPECT_EQ(grid.IsColumnShown(10), !degrees);
    EXPECT_EQ(grid.IsColumnShown(11), !degrees);
    EXPECT_EQ(Layers()[0].delta.GetValue(), 20.0);
    EXPECT_EQ(Layers()[0].delta_phi, 7);
  }

  using namespace pile::dialogs;
  const struct {
    unsigned id;
    int row;
    std::vector<std::string> names;
  } menu[] = {
      {kDuplicateRow, 2, {"Sand", "Kies", "Kies", "Kies"}},
      {kDeleteRow, 1, {"Kies", "Kies", "Kies"}},
      {kInsertEmptyRow, 1, {"", "Kies", "Kies", "Kies"}},
      // On the empty row: nothing to delete or copy; an insert there takes
      // what was copied before, at the end.
      {kDeleteRow, 5, {"", "Kies", "Kies", "Kies"}},
      {kCopyRow, 5, {"", "Kies", "Kies", "Kies"}},
      {kInsertRow, 5, {"", "Kies", "Kies", "Kies", "Kies"}},
  };
  Layers()[1].bez = "Kies";
  Layers()[2].bez = "Kies";
  soil->UpdateAll(false);
  for (const auto& m : menu) {
    grid.OnMenuCommand(m.row, 1, m.id);
    EXPECT_EQ(SoilNames(), m.names) << m.id << " on " << m.row;
    EXPECT_EQ(grid.GetRowCount(), static_cast<int>(m.names.size()) + 2);
  }
  EXPECT_EQ(grid.GetItemText(1, 0), "1");
  EXPECT_EQ(Layers()[0].sd.GetValue(), 1.0);
}

TEST_F(ListPageTest, ACopiedRowSurvivesTheDeletionOfItsSource) {
  using namespace pile::dialogs;
  for (CTEVOGridCtrl* grid : {static_cast<CTEVOGridCtrl*>(&SoilGrid()), static_cast<CTEVOGridCtrl*>(&LoadGrid())}) {
    const bool isSoil = grid == &SoilGrid();
    ClickTab(*shown->dlg, isSoil ? 3 : 4);
    auto names = [&] {
      std::vector<std::string> out;
      if (isSoil)
        for (const SoilLayer& l : Layers()) out.push_back(l.bez);
      else
        for (const LoadEntry& l : Loads()) out.push_back(l.bez);
      return out;
    };
    if (isSoil) {
      Layers()[0].bez = "A";
      Layers()[1].bez = "B";
    } else {
      Loads()[0].bez = "A";
      Loads()[1].bez = "B";
    }
    shown->dlg->UpdateAllPages(0);
    // Nothing copied yet: nothing to insert.
    grid->OnMenuCommand(1, 1, kInsertRow);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"})) << isSoil;
    grid->OnMenuCommand(2, 1, kCopyRow);
    grid->OnMenuCommand(2, 1, kDeleteRow);
    grid->OnMenuCommand(1, 1, kInsertRow);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"})) << isSoil;
  }
}

TEST_F(ListPageTest, ASelectedRowHighlightsItsSketchItem) {
  const struct {
    int tab;
    CTEVOGridCtrl* grid;
    int row, col, item;
  } cases[] = {
      {3, &SoilGrid(), 1, 1, 0x1000}, {3, &SoilGrid(), 2, 1, 0x1001}, {3, &SoilGrid(), 2, 4, 0},
      {4, &LoadGrid(), 1, 3, 0x2000}, {4, &LoadGrid(), 2, 4, 0x2001},
  };
  for (const auto& c : cases) {
    ClickTab(*shown->dlg, c.tab);
    Data().highlights.clear();
    ClickCell(*c.grid, c.row, c.col);
    ASSERT_FALSE(Data().highlights.empty()) << c.row << "," << c.col;
    EXPECT_EQ(Data().highlights.back(), c.item) << c.row << "," << c.col;
  }
}

TEST_F(ListPageTest, ASaveTakesWhatTheRowsShow) {
  // Records changed behind the table's back: the rows win, as they always
  // did, shown or not; rows as they were shown give the records as they
  // are.
  ShowSoil();
  loads->UpdateAll(false);
  soil->UpdateAll(false);
  Loads()[0].bez = "anders";
  Layers()[1].sd.SetValue(99);
  loads->UpdateAll(true);
  soil->UpdateAll(true);
  EXPECT_EQ(Loads()[0].bez, "Verkehrslast");
  EXPECT_EQ(Layers()[1].sd.GetValue(), 12.0);
  EXPECT_EQ(Data().updatePreview, 2);
  const std::vector<SoilLayer> before = Layers();
  soil->UpdateAll(true);
  ASSERT_EQ(Layers().size(), before.size());
  EXPECT_EQ(Layers()[1].bez, before[1].bez);
  EXPECT_EQ(Data().updatePreview, 2);
}

TEST_F(ListPageTest, WallFrictionOutsideItsListsIsKept) {
  ShowSoil();
  Layers()[0].delta_phi = 12;
  Data().m_Soil.in_grad = 2;
  soil->UpdateAll(false);
  EXPECT_EQ(SoilGrid().GetComboText(1, 10), "");
  EXPECT_EQ(soil->ui.IDC_BODE_DELTA_MODE->currentIndex(), -1);
  for (int col = 8; col <= 11; ++col) EXPECT_FALSE(SoilGrid().IsColumnShown(col)) << col;
  soil->UpdateAll(true);
  EXPECT_EQ(Layers()[0].delta_phi, 12);
  EXPECT_EQ(Data().m_Soil.in_grad, 2);
  EXPECT_TRUE(Data().Quiet());
}

TEST_F(ListPageTest, TheKindOfLoadOpensItsCells) {
  ShowLoads();
  CPileLastGrid01& grid = LoadGrid();
  loads->UpdateAll(false);
  // The area load of the position: only V, in kN/m².
  ASSERT_EQ(grid.GetComboText(1, 1), "Flächenl.");
  EXPECT_EQ(grid.GetItemText(1, 4), "10.00 kN/m²");
  const struct {
    int type;
    std::vector<bool> open;  // V, H, M, Abstand, Breite, Tiefe, Stelle
    const char* v;
  } cases[] = {
      {0, {true, true, true, false, false, false, true}, "10.00 kN/m"},
      {2, {true, true, false, true, true, true, false}, "10.00 kN/m²"},
      {3, {true, true, false, true, false, true, false}, "10.00 kN/m"},
      {1, {true, false, false, false, false, false, false}, "10.00 kN/m²"},
  };
  for (const auto& c : cases) {
    Choose(grid, 1, 1, c.type);
    EXPECT_EQ(Loads()[0].art, c.type);
    std::vector<bool> open;
    for (int col = 4; col <= 10; ++col) open.push_back(grid.IsCellEditable(1, col));
    EXPECT_EQ(open, c.open) << c.type;
    EXPECT_EQ(grid.GetItemText(1, 4), c.v) << c.type;
    for (int col = 4; col <= 10; ++col)
      if (!grid.IsCellEditable(1, col)) {
        EXPECT_EQ(grid.GetItemText(1, col), "") << c.type << " " << col;
      }
  }
  // An unknown kind shows none, counts as a crown load and is kept.
  Loads()[0].art = 7;
  Loads()[0].stelle = 4;
  loads->UpdateAll(false);
  EXPECT_EQ(grid.GetComboText(1, 1), "");
  EXPECT_TRUE(grid.IsCellEditable(1, 6));
  EXPECT_EQ(grid.GetComboText(1, 10), "");
  loads->UpdateAll(true);
  EXPECT_EQ(Loads()[0].art, 7);
  EXPECT_EQ(Loads()[0].stelle, 4);
  // "Stelle" only on an anchored wall.
  for (auto [system, shownColumn] : {std::pair{0, false}, std::pair{2, true}}) {
    Data().system = system;
    loads->UpdateAll(false);
    EXPECT_EQ(grid.IsColumnShown(10), shownColumn) << system;
  }
}

// A table filled as its page first shows gives each row the cells its kind
// of load asks for, as an edit in the row leaves them: the area load
// stores values of the other kinds (say, from a kind it had before).
TEST_F(ListPageTest, ALoadRowOpensAsAnEditLeavesIt) {
  shown = ShowMain(BuildPosition(7, "opened.kvx", [](CPileData& d) {
    LoadEntry& area = d.m_Loads[0];
    area.h.SetValue(4);
    area.m.SetValue(3);
    area.x.SetValue(1);
    area.b.SetValue(2);
    area.y.SetValue(1.5);
    area.stelle = 1;
  }));
  loads = shown->dlg->GetPages().last;
  ShowLoads();
  CPileLastGrid01& grid = LoadGrid();
  ASSERT_EQ(grid.GetComboText(1, 1), "Flächenl.");
  constexpr int kName = 3;
  auto states = [&] {
    std::vector<std::tuple<int, int, bool, std::string>> cells;
    for (int row = 1; row <= 2; ++row)
      for (int col = 1; col <= 10; ++col)
        if (col != kName) cells.emplace_back(row, col, grid.IsCellEditable(row, col), grid.GetItemText(row, col));
    return cells;
  };
  const auto opened = states();
  // The area load: V only.
  for (int col = 5; col <= 10; ++col) {
    EXPECT_FALSE(grid.IsCellEditable(1, col)) << col;
    EXPECT_EQ(grid.GetItemText(1, col), "") << col;
  }
  Enter(grid, 1, kName, "Verkehr");
  ASSERT_EQ(Loads()[0].bez, "Verkehr");
  EXPECT_EQ(states(), opened);
}

// The table shows again after the records changed behind it: a row whose
// load changed its kind opens the cells of its new kind with their values,
// a formula shows its variable's new value, the rows that are gone go and
// new rows come.
TEST_F(ListPageTest, ATableShownAgainShowsTheRecordsAsTheyAreNow) {
  ShowLoads();
  CPileLastGrid01& grid = LoadGrid();
  Data().m_Parser.SetVariable("q", "", "", 4.0);
  ASSERT_TRUE(Loads()[0].v.SetText("2*q"));
  loads->UpdateAll(false);
  ASSERT_EQ(grid.GetItemText(1, 4), "8.00 kN/m²");
  ShowSoil();
  Data().m_Parser.SetVariable("q", "", "", 5.0);
  LoadEntry& crown = Loads()[1];
  crown.art = 0;
  crown.h.SetValue(7);
  crown.m.SetValue(2);
  Loads().push_back(Loads()[1]);
  Loads().back().bez = "Dritte";
  ShowLoads();
  EXPECT_EQ(grid.GetItemText(1, 4), "10.00 kN/m²");
  ASSERT_EQ(grid.GetRowCount(), 5);
  for (int row : {2, 3}) {
    EXPECT_EQ(grid.GetComboText(row, 1), "Kronenl.") << row;
    EXPECT_TRUE(grid.IsCellEditable(row, 5)) << row;
    EXPECT_EQ(grid.GetItemText(row, 5), "7.00 kN/m") << row;
    EXPECT_EQ(grid.GetItemText(row, 6), "2.00 kNm/m") << row;
    EXPECT_FALSE(grid.IsCellEditable(row, 7)) << row;
  }
  EXPECT_EQ(grid.GetItemText(3, 0), "3");
  EXPECT_EQ(grid.GetItemText(3, 3), "Dritte");
  EXPECT_EQ(grid.GetItemText(4, 3), "");
  // Fewer records: the last row is the empty one again.
  ShowSoil();
  Loads().resize(1);
  ShowLoads();
  ASSERT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetItemText(2, 3), "");
  EXPECT_EQ(grid.GetItemText(2, 4), "");
  EXPECT_TRUE(grid.IsCellEditable(2, 5));
}

TEST_F(ListPageTest, ALoadTypedBelowRepeatsTheLoadAbove) {
  ShowLoads();
  CPileLastGrid01& grid = LoadGrid();
  Loads().resize(1);
  LoadEntry& line = Loads()[0];
  line.art = 3;
  line.lf = 3;
  line.bez = "Kran";
  line.v.SetValue(40);
  line.x.SetValue(2);
  line.y.SetValue(1.5);
  loads->UpdateAll(false);
  Enter(grid, 2, 4, 25.0);
  ASSERT_EQ(Loads().size(), 2u);
  const LoadEntry& typed = Loads()[1];
  EXPECT_EQ(typed.art, 3);
  EXPECT_EQ(typed.lf, 3);
  EXPECT_EQ(typed.bez, "Kran");
  EXPECT_EQ(typed.v.GetValue(), 25.0);
  EXPECT_EQ(typed.x.GetValue(), 2.0);
  EXPECT_EQ(typed.y.GetValue(), 1.5);
  EXPECT_EQ(grid.GetItemText(2, 0), "2");
  // The first load typed into an empty table takes the defaults: load
  // case 1, a crown load at the wall head.
  Loads().clear();
  loads->UpdateAll(false);
  Enter(grid, 1, 5, 12.0);
  ASSERT_EQ(Loads().size(), 1u);
  EXPECT_EQ(Loads()[0].lf, 1);
  EXPECT_EQ(Loads()[0].art, 0);
  EXPECT_EQ(Loads()[0].h.GetValue(), 12.0);
  // Duplicating the first load puts its copy above it.
  Loads()[0].bez = "Wind";
  loads->UpdateAll(false);
  grid.OnMenuCommand(1, 3, pile::dialogs::kDuplicateRow);
  ASSERT_EQ(Loads().size(), 2u);
  EXPECT_EQ(Loads()[1].bez, "Wind");
  EXPECT_EQ(grid.GetItemText(2, 0), "2");
}

TEST_F(ListPageTest, TheLoadCaseGridFollowsTheLargestLoadCaseAtTheNextSave) {
  ShowLoads();
  CLKDlg::CLKLastfallGrid& cases = *loads->ui.IDC_LAST_LOADCASES;
  Loads().resize(3);
  for (int i = 0; i < 3; ++i) Loads()[static_cast<size_t>(i)].lf = std::array{1, 3, 2}[static_cast<size_t>(i)];
  loads->UpdateAll(false);
  loads->UpdateAll(true);
  EXPECT_EQ(cases.GetLastfallCount(), 3);
  // The row menu refills the table but does not store it.
  LoadGrid().OnMenuCommand(2, 1, pile::dialogs::kDeleteRow);
  EXPECT_EQ(Loads().size(), 2u);
  EXPECT_EQ(cases.GetLastfallCount(), 3);
  loads->UpdateAll(true);
  EXPECT_EQ(cases.GetLastfallCount(), 2);
  // Numbers no position holds: the grid stays within its bound, the loads
  // keep theirs.
  for (auto [lf, count] : {std::pair{2000000000, 9999}, std::pair{-3, 0}}) {
    Loads().assign(1, LoadEntry());
    Loads()[0].lf = lf;
    loads->UpdateAll(false);
    loads->UpdateAll(true);
    EXPECT_EQ(cases.GetLastfallCount(), count) << lf;
    EXPECT_EQ(cases.GetRowCount(), count + 1) << lf;
    EXPECT_EQ(Loads()[0].lf, lf);
  }
  Loads().clear();
  loads->UpdateAll(false);
  loads->UpdateAll(true);
  EXPECT_EQ(cases.GetLastfallCount(), 0);
}

TEST_F(ListPageTest, EveryLoadOffersTheTakeOverOfItsValues) {
  ShowLoads();
  CPileLastGrid01& grid = LoadGrid();
  loads->UpdateAll(false);
  int offered = 0;
  for (const auto& item : grid.GetMenuItems()) {
    if (item.nID != CPileLastGrid01::kTakeOverValue) continue;
    ++offered;
    EXPECT_EQ(item.strText, "Lastübernahme");
    EXPECT_TRUE(item.range.InRange(2, 4));
    EXPECT_TRUE(item.range.InRange(1, 6));
    EXPECT_FALSE(item.range.InRange(1, 7));
    EXPECT_FALSE(item.range.InRange(3, 4));  // the empty row
    EXPECT_FALSE(item.range.InRange(0, 4));  // the titles
  }
  EXPECT_EQ(offered, 1);
  // The take-over dialog cancelled: the value stays.
  ModalScript script;
  script.Expect("IDD_DLG_SIMPLE_IMPORTVAL", ModalScript::Key(Qt::Key_Escape));
  grid.OnMenuCommand(1, 4, CPileLastGrid01::kTakeOverValue);
  EXPECT_EQ(script.StepsLeft(), 0);
  EXPECT_EQ(Loads()[0].v.GetValue(), 10.0);
}

TEST_F(ListPageTest, AValueTakenOverBecomesTheCellsFormula) {
  // A position beside this one that exports a moment of 5 kNm.
  {
    const TD_HANDLE other = TREEDOC_CreateDoc((pile::test::TempBase() / "Decke.kvx").c_str());
    const TD_HANDLE root = TREEDOC_GetRootElement(other);
    TREEDOC_SetString(root, "progname", "PILE");
    TREEDOC_SetString(root, "modulename", "G2");
    TREEDOC_SetString(root, "version", "1.00");
    TREEDOC_AddChildElement(root, "input");
    const TD_HANDLE value = TREEDOC_AddChildElement(TREEDOC_AddChildElement(root, "exports"), "value");
    TREEDOC_SetString(value, "desc", "Moment");
    TREEDOC_SetString(value, "varName", "M");
    TREEDOC_SetString(value, "unit", "kNm");
    TREEDOC_SetDouble(value, "val", 5.0);
    ASSERT_TRUE(TREEDOC_SaveDoc(other));
    TREEDOC_CloseDoc(other);
  }
  ShowLoads();
  CPileLastGrid01& grid = LoadGrid();
  loads->UpdateAll(false);
  ModalScript script;
  script.Expect("IDD_DLG_SIMPLE_IMPORTVAL", [](QWidget* w) {
    auto* dlg = static_cast<CDlgSimpleImportVal*>(w);
    ASSERT_TRUE(dlg->SelectPosition("Decke"));
    QTreeWidgetItem* leaf = nullptr;
    TreeFindPath(&leaf, nullptr, "Moment [kNm] =   5.00", dlg->ui.IDC_IMPORT_TREE, false);
    ASSERT_NE(leaf, nullptr);
    dlg->ui.IDC_IMPORT_TREE->setCurrentItem(leaf);
    dlg->OnOK();
  });
  // The V of the second load (column 4).
  grid.OnMenuCommand(2, 4, CPileLastGrid01::kTakeOverValue);
  EXPECT_EQ(script.StepsLeft(), 0);
  // The parser knows the value, the cell holds its name as its formula.
  const auto* variable = Data().m_Parser.FindVariable("Decke_M");
  ASSERT_NE(variable, nullptr);
  EXPECT_DOUBLE_EQ(variable->value, 5.0);
  const CDouble cell = grid.GetCDouble(2, 4);
  EXPECT_FALSE(cell.IsValue());
  EXPECT_EQ(cell.GetText(), "Decke_M");
  EXPECT_DOUBLE_EQ(cell.GetValue(), 5.0);
  EXPECT_EQ(grid.GetItemText(2, 4), "5.00 kN/m");
  // The next save stores it in the load.
  loads->UpdateAll(true);
  ASSERT_EQ(Loads().size(), 2u);
  EXPECT_EQ(Loads()[1].v.GetText(), "Decke_M");
  EXPECT_DOUBLE_EQ(Loads()[1].v.GetValue(), 5.0);
  EXPECT_DOUBLE_EQ(Loads()[0].v.GetValue(), 10.0);
}

TEST_F(ListPageTest, TheButtonsOfTheLoadPage) {
  ClickTab(*shown->dlg, 4);
  const std::vector<LoadEntry> before = Loads();
  Data().m_LKData.actions.clear();
  {
    ModalScript script;
    script.Expect("IDD_DLG_IMPORTVAL", ModalScript::Key(Qt::Key_Escape));
    Click(loads->ui.IDC_LAST_TAKEOVER);
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  for (const auto& [button, form] : {std::pair{static_cast<QWidget*>(loads->ui.IDC_LAST_PARTIAL), "IDD_PILE_TEIL"},
                                     std::pair{static_cast<QWidget*>(loads->ui.IDC_LAST_ACTIONS), "IDD_LK_DLG"}}) {
    ModalScript script;
    script.Expect(form, ModalScript::Key(Qt::Key_Escape));
    Click(button);
    EXPECT_EQ(script.StepsLeft(), 0) << form;
  }
  EXPECT_EQ(Loads().size(), before.size());
  // The cancelled definition of the actions leaves no default actions.
  EXPECT_TRUE(Data().m_LKData.actions.empty());
  // Cancelled: nothing is refilled or drawn.
  EXPECT_EQ(Data().updatePreview, 0);
}

}  // namespace

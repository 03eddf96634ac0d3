// The four input pages by keyboard alone: Tab walks each page in its
// form's order (one stop per radio group, nothing hidden or disabled,
// linked grids one after the other), and one value per page is edited
// without the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileBodeGrid.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileGeomGrids.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileLastGrid.h"
#include "gui/pile/PileSteuDlg.h"
#include "gui/framework/TabCtrl.h"
#include "testsupport/TestSupport.h"

using namespace dlgtest;

namespace {

class PageKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    shown = ShowMain(OpenExample());
    bar = shown->dlg->GetWindow()->TabCtrl()->TabBar();
  }
  // The tab chosen by keyboard from the tab bar, then the focus on the bar.
  void ToTab(int tab) {
    bar->setFocus(Qt::TabFocusReason);
    while (shown->dlg->GetShownTab() != tab) {
      QTest::keyClick(bar, shown->dlg->GetShownTab() < tab ? Qt::Key_Right : Qt::Key_Left);
      Pump();
    }
    bar->setFocus(Qt::TabFocusReason);
  }
  // The controls Tab visits from the bar until it is back there, each
  // named once however many of its cells it visits.
  std::vector<std::string> TabWalk() {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Pump();
      QWidget* w = QApplication::focusWidget();
      if (!w || w == bar) break;
      // A cell's editor belongs to its grid.
      while (w && !w->objectName().startsWith("IDC_")) w = w->parentWidget();
      const std::string name = w ? w->objectName().toStdString() : "?";
      if (names.size() > 1 && name == names.front()) break;
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  }
  // Tab until the focus is in that grid's cell.
  void TabTo(CTEVOGridCtrl* grid, int row, int col) {
    for (int i = 0; i < 100; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Pump();
      if (grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid)
        if (grid->GetFocusRow() == row && grid->GetFocusCol() == col) return;
    }
    ADD_FAILURE() << "no Tab reaches " << row << "," << col;
  }
  // Tab until that control has the focus.
  void TabTo(QWidget* control) {
    for (int i = 0; i < 100 && QApplication::focusWidget() != control; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Pump();
    }
    ASSERT_EQ(QApplication::focusWidget(), control);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    Pump();
  }
  CPileData& Data() { return shown->dlg->GetData(); }

  std::unique_ptr<Shown> shown;
  QTabBar* bar = nullptr;
};

TEST_F(PageKeyboardTest, SettingsPage) {
  ToTab(1);
  EXPECT_EQ(TabWalk(), (std::vector<std::string>{"IDC_STEU_NORM_0", "IDC_STEU_LAENDERCODE", "IDC_STEU_SYSTEM_1",
                                                 "IDC_STEU_BERART_0", "IDC_STEU_LASTFALL_0", "IDC_STEU_ALLGEMEIN",
                                                 "IDC_STEU_AUSGABE", "IDC_STEU_NWSTAND", "IDC_STEU_KUMLAG",
                                                 "IDC_STEU_NWWAND", "IDC_STEU_VERDICHTUNG"}));
  // A group whose stored value no radio stands for is reached on its
  // first radio; a group's checked radio follows the position.
  Data().m_nNorm = 12;
  Data().system = 2;
  Data().kumlag = 0;
  CPileSteuDlg* page = shown->dlg->GetPages().steu;
  page->UpdateAll(false);
  page->Refresh();
  ToTab(1);
  EXPECT_EQ(TabWalk(),
            (std::vector<std::string>{"IDC_STEU_NORM_0", "IDC_STEU_LAENDERCODE", "IDC_STEU_SYSTEM_2",
                                      "IDC_STEU_EINSPANNUNG", "IDC_STEU_BERART_0", "IDC_STEU_LASTFALL_0",
                                      "IDC_STEU_ALLGEMEIN", "IDC_STEU_AUSGABE", "IDC_STEU_NWSTAND", "IDC_STEU_KUMLAG",
                                      "IDC_STEU_GRID", "IDC_STEU_NWWAND", "IDC_STEU_VERDICHTUNG"}));

  // Arrows in a radio group choose, a typed number is stored with the
  // next tab change, Space ticks, arrows in a drop-down choose.
  ToTab(1);
  TabTo(page->ui.IDC_STEU_SYSTEM_2);
  Key(Qt::Key_Down);
  EXPECT_EQ(Data().system, 3);
  EXPECT_TRUE(page->ui.IDC_STEU_SYSTEM_3->isChecked());
  Key(Qt::Key_Up);
  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), page->ui.IDC_STEU_EINSPANNUNG);
  QTest::keyClicks(page->ui.IDC_STEU_EINSPANNUNG, "40");
  TabTo(page->ui.IDC_STEU_KUMLAG);
  Key(Qt::Key_Space);
  EXPECT_EQ(Data().kumlag, 1);
  TabTo(page->ui.IDC_STEU_NWWAND);
  Key(Qt::Key_Down);
  EXPECT_EQ(Data().nwwand, 1);
  EXPECT_EQ(Data().m_Geometry.einspannung, 40.0);
}

TEST_F(PageKeyboardTest, GeometryPage) {
  ToTab(2);
  // The five grids are linked: Tab walks from one into the next.
  EXPECT_EQ(TabWalk(), (std::vector<std::string>{"IDC_GEOM_WALL", "IDC_GEOM_TERRAIN", "IDC_GEOM_ANCHOR",
                                                 "IDC_GEOM_FURTHER", "IDC_GEOM_PROFILE", "IDC_GEOM_TGF_ANCHOR"}));
  CPileGeomDlg* page = shown->dlg->GetPages().geom;
  ToTab(2);
  TabTo(page->ui.IDC_GEOM_FURTHER, 1, 2);
  QTest::keyClicks(QApplication::focusWidget(), "102,5");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Data().m_Geometry.hoehenkote.GetValue(), 102.5);
  EXPECT_EQ(page->ui.IDC_GEOM_FURTHER->GetItemText(1, 2), "102.500 m");
}

TEST_F(PageKeyboardTest, SoilPage) {
  ToTab(3);
  EXPECT_EQ(TabWalk(), (std::vector<std::string>{"IDC_BODE_DELTA_MODE", "IDC_BODE_GRID"}));
  // Tab on the grid's last cell went on to the tabs.
  EXPECT_EQ(QApplication::focusWidget(), bar);
  CPileBodeDlg* page = shown->dlg->GetPages().bode;
  TabTo(page->ui.IDC_BODE_DELTA_MODE);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), bar);
  ToTab(3);
  TabTo(page->ui.IDC_BODE_DELTA_MODE);
  Key(Qt::Key_Down);
  EXPECT_EQ(Data().m_Soil.in_grad, 1);
  EXPECT_TRUE(page->ui.IDC_BODE_GRID->IsColumnShown(8));
  // A layer typed into the empty row.
  TabTo(page->ui.IDC_BODE_GRID, 3, 1);
  QTest::keyClicks(QApplication::focusWidget(), "4");
  Key(Qt::Key_Tab);
  ASSERT_EQ(Data().m_Soil.layers.size(), 3u);
  EXPECT_EQ(Data().m_Soil.layers[2].sd.GetValue(), 4.0);
  EXPECT_EQ(Data().m_Soil.layers[2].bez, Data().m_Soil.layers[1].bez);
}

TEST_F(PageKeyboardTest, LoadPage) {
  ToTab(4);
  EXPECT_EQ(TabWalk(), (std::vector<std::string>{"IDC_LAST_GRID", "IDC_LAST_TAKEOVER", "IDC_LAST_PARTIAL",
                                                 "IDC_LAST_ACTIONS", "IDC_LAST_LOADCASES"}));
  CPileLastDlg* page = shown->dlg->GetPages().last;
  ToTab(4);
  TabTo(page->ui.IDC_LAST_GRID, 1, 2);
  QTest::keyClicks(QApplication::focusWidget(), "3");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Data().m_Loads[0].lf, 3);
  EXPECT_EQ(page->ui.IDC_LAST_LOADCASES->GetLastfallCount(), 3);
}

// Keys alone, from wherever the window put the focus: every stop that Tab
// makes on a page, cell by cell through the grids, from the tab bar round
// to the tab bar; Shift+Tab makes the same stops backwards. Controls that
// show no text (a drop-down with nothing chosen) are stops too.
class PageTabWalkTest : public PageKeyboardTest {
 protected:
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    Pump();
  }
  // To the tab bar by Tab, then to the tab by arrows.
  void KeysToTab(int tab) {
    for (int i = 0; i < 300 && QApplication::focusWidget() != bar; ++i) Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    while (shown->dlg->GetShownTab() != tab) Press(shown->dlg->GetShownTab() < tab ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), bar);
  }
  // The stops from the bar until the bar again: a control's name, a grid's
  // name with its focus cell.
  std::vector<std::string> Stops(bool bBackwards) {
    std::vector<std::string> stops;
    for (int i = 0; i < 300; ++i) {
      if (bBackwards)
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
      else
        Press(Qt::Key_Tab);
      QWidget* w = QApplication::focusWidget();
      if (!w || w == bar) return stops;
      while (w && !w->objectName().startsWith("IDC_")) w = w->parentWidget();
      std::string stop = w ? w->objectName().toStdString() : "?";
      if (auto* grid = dynamic_cast<CTEVOGridCtrl*>(w))
        stop += " " + std::to_string(grid->GetFocusRow()) + "," + std::to_string(grid->GetFocusCol());
      stops.push_back(stop);
    }
    ADD_FAILURE() << "the walk never came back to the tab bar";
    return stops;
  }
  // Every tab-stop cell of a grid once, in row order.
  static std::vector<std::string> Cells(CTEVOGridCtrl* grid) {
    std::vector<std::string> cells;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
      for (int col = grid->GetFixedColumnCount(); col < grid->GetColumnCount(); ++col)
        if (grid->GetRowHeight(row) > 0 && grid->GetColumnWidth(col) > 0 && grid->GetCell(row, col)->IsTabStop())
          cells.push_back(grid->objectName().toStdString() + " " + std::to_string(row) + "," + std::to_string(col));
    return cells;
  }
  // `stops` names them once the page is shown (a hidden table is filled
  // when it is shown).
  void ExpectWalk(int tab, const std::function<std::vector<std::string>()>& stops) {
    KeysToTab(tab);
    const std::vector<std::string> expected = stops();
    EXPECT_EQ(Stops(false), expected);
    std::vector<std::string> back(expected.rbegin(), expected.rend());
    EXPECT_EQ(Stops(true), back);
  }
};

TEST_F(PageTabWalkTest, SoilPageBothWays) {
  // No wall-friction mode the drop-down offers: it shows no text.
  Data().m_Soil.in_grad = 2;
  CPileBodeDlg* page = shown->dlg->GetPages().bode;
  page->UpdateAll(false);
  ASSERT_TRUE(page->ui.IDC_BODE_DELTA_MODE->currentText().isEmpty());
  ExpectWalk(3, [page] {
    std::vector<std::string> expected{"IDC_BODE_DELTA_MODE"};
    for (const std::string& cell : Cells(page->ui.IDC_BODE_GRID)) expected.push_back(cell);
    EXPECT_EQ(expected.size(), 1u + 3 * 7);  // two layers and the empty row
    return expected;
  });
}

TEST_F(PageTabWalkTest, LoadPageBothWays) {
  CPileLastDlg* page = shown->dlg->GetPages().last;
  ExpectWalk(4, [page] {
    std::vector<std::string> expected = Cells(page->ui.IDC_LAST_GRID);
    for (const char* button : {"IDC_LAST_TAKEOVER", "IDC_LAST_PARTIAL", "IDC_LAST_ACTIONS"})
      expected.push_back(button);
    for (const std::string& cell : Cells(page->ui.IDC_LAST_LOADCASES)) expected.push_back(cell);
    return expected;
  });
}

}  // namespace

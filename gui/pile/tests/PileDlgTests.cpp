// The main dialog: its window and pages, the tab change with the
// calculation on the results tab, the host's commands, help and tips.
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/pile/CommonResultsDlg.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/LiveDialogs.h"
#include "gui/framework/ModalScript.h"
#include "gui/framework/QtChoice.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileSteuDlg.h"
#include "gui/framework/TabCtrl.h"
#include "foundation/CodeTables.h"
#include "foundation/Registry.h"
#include "platform/choice/BrowseForFolder.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"
#include "gui/pile/dialog_ids.h"

namespace fs = std::filesystem;
using namespace dlgtest;
using pile::test::Choices;

namespace {

using Log = std::vector<std::string>;

// The transfers of one tab change: every page in tab order, the one shown
// filled, the others stored.
Log TabChange(int shown) {
  Log log;
  for (int tab = 0; tab < CPileDlg::kTabCount; ++tab) log.push_back(std::to_string(tab) + (tab == shown ? "F" : "S"));
  return log;
}

class MainDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    RecordTips();
  }
  void TearDown() override { g_ShowRtfTip = nullptr; }
};

TEST_F(MainDlgTest, WindowHoldsTheTabsAndPagesLaidOutInIt) {
  auto shown = ShowMain(0);
  SpyDlg& dlg = *shown->dlg;
  CPileDlgWindow* wnd = dlg.GetWindow();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(dlg.GetData().GetInputDlg(), &dlg);
  CTabCtrl* tabs = wnd->TabCtrl();
  ASSERT_EQ(tabs->GetItemCount(), 6);
  const char* titles[] = {"Vortexttabelle", "Steuerwerte", "Geometrie", "Bodenaufbau", "Belastung", "Ergebnisse"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tabs->GetItemText(i).toStdString(), titles[i]);
  // The tab control keeps its margin, the pages fill the pane.
  EXPECT_EQ(tabs->geometry(), QRect(4, 4, 1092, 592));
  const QRect area = wnd->PageArea()->geometry();
  EXPECT_EQ(area, QRect(8, 32, 1084, 560));
  EXPECT_TRUE(wnd->PageArea()->isHidden());
  for (int tab = 0; tab < 6; ++tab) EXPECT_EQ(wnd->Page(tab)->geometry(), area) << tab;
  wnd->resize(800, 500);
  EXPECT_EQ(tabs->geometry(), QRect(4, 4, 792, 492));
  EXPECT_EQ(wnd->Page(3)->geometry(), QRect(8, 32, 784, 460));
  // No page is shown before a position is.
  for (int tab = 0; tab < 6; ++tab) EXPECT_TRUE(wnd->Page(tab)->isHidden()) << tab;
}

TEST_F(MainDlgTest, TabWalkStoresFillsAndCalculatesOncePerEntry) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  SpyData& spy = dlg.Spy();
  EXPECT_EQ(dlg.GetCurSel(), 2);
  EXPECT_EQ(dlg.GetShownTab(), 2);
  EXPECT_FALSE(dlg.GetWindow()->Page(2)->isHidden());
  EXPECT_EQ(Tips(), (std::vector<std::string>{"PileGeomDlg.rtf"}));
  dlg.log.clear();
  Tips().clear();

  ClickTab(dlg, 0);
  EXPECT_EQ(dlg.log, TabChange(0));
  EXPECT_EQ(spy.recalc, 0);

  dlg.log.clear();
  ClickTab(dlg, 5);
  EXPECT_EQ(dlg.log, TabChange(5));
  EXPECT_EQ(spy.recalc, 1);
  EXPECT_TRUE(dlg.GetData().HasCurrentResult());
  auto* results = dlg.GetPages().results;
  QTreeWidget* tree = results->ui.IDC_RESULTS_TREE;
  ASSERT_GT(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Geometrie");
  // The first entry is chosen: its diagram is the one selected.
  EXPECT_EQ(dlg.GetData().m_nResultCode, 0x100);

  dlg.log.clear();
  ClickTab(dlg, 2);
  EXPECT_EQ(dlg.log, TabChange(2));
  EXPECT_EQ(spy.recalc, 1);
  EXPECT_EQ(dlg.GetData().m_nResultCode, -1);

  ClickTab(dlg, 5);
  EXPECT_EQ(spy.recalc, 2);
  ClickTab(dlg, 0);
  EXPECT_EQ(spy.recalc, 2);
  // Tips: the tab's file, and the results' file before and after each run
  // (the entry chosen hands over its own, none here).
  EXPECT_EQ(Tips(), (std::vector<std::string>{"common_stdValDlg.rtf", "PileResuDlg.rtf", "", "PileResuDlg.rtf",
                                              "PileGeomDlg.rtf", "PileResuDlg.rtf", "", "PileResuDlg.rtf",
                                              "common_stdValDlg.rtf"}));
}

TEST_F(MainDlgTest, SelectTabRunsTheChangeOnlyWhereItShould) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  struct Step {
    int index;
    int shownAfter;
    size_t transfers;  // page transfers the call ran
  } steps[] = {
      {0, 0, 6}, {0, 0, 6},  // tab 0 always refreshes
      {3, 3, 6}, {3, 3, 0},  // tab 3 on tab 3 does nothing
      {-1, 3, 0}, {6, 3, 0}, {99, 3, 0},  // no such tab: nothing
  };
  for (const Step& s : steps) {
    dlg.log.clear();
    dlg.SelectTab(s.index);
    EXPECT_EQ(dlg.GetShownTab(), s.shownAfter) << s.index;
    EXPECT_EQ(dlg.GetCurSel(), s.shownAfter) << s.index;
    EXPECT_EQ(dlg.GetWindow()->TabCtrl()->GetCurSel(), s.shownAfter) << s.index;
    EXPECT_EQ(dlg.log.size(), s.transfers) << s.index;
  }
  // The window-less dialog keeps no tab outside the tabs either.
  CPileDlg alone;
  alone.SelectTab(4);
  alone.SelectTab(-1);
  EXPECT_EQ(alone.GetCurSel(), 4);
  EXPECT_EQ(alone.GetShownTab(), 4);
}

TEST_F(MainDlgTest, CancelledPlausibilityLeavesTheEngineerOnTheGeometry) {
  TD_HANDLE doc = OpenExample();
  // A berm steeper than the terrain is refused by the check.
  TD_HANDLE geom = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "geom");
  TREEDOC_SetInt(geom, "mitberme", 1);
  TREEDOC_SetDouble(geom, "gela_neigung", 10);
  TREEDOC_SetDouble(geom, "berme_neigung", 5);
  auto shown = ShowMain(doc);
  SpyDlg& dlg = *shown->dlg;
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Key(Qt::Key_Escape));
  ClickTab(dlg, 5);
  EXPECT_EQ(script.StepsLeft(), 0);
  EXPECT_EQ(dlg.GetShownTab(), 2);
  EXPECT_EQ(dlg.GetWindow()->TabCtrl()->GetCurSel(), 2);
  EXPECT_FALSE(dlg.GetWindow()->Page(2)->isHidden());
  EXPECT_TRUE(dlg.GetWindow()->Page(5)->isHidden());
  // The results page says why there are none.
  QTreeWidget* tree = dlg.GetPages().results->ui.IDC_RESULTS_TREE;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Berechnung abgebrochen");
  QTreeWidget* list = dlg.GetPages().results->ui.IDC_RESULTS_LIST;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Die Bermenneigung darf nicht geringer als die Geländeneigung sein");
  EXPECT_EQ(dlg.Spy().recalc, 1);
}

// Warnings only, the list closed by Escape: the position is calculated, and
// the engineer is taken back to the geometry as after any cancelled check.
TEST_F(MainDlgTest, WarningsClosedByEscapeCalculateAndLeaveTheResults) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  dlg.Spy().warnings = {"Neigung groß"};
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Key(Qt::Key_Escape));
  ClickTab(dlg, 5);
  EXPECT_EQ(script.StepsLeft(), 0);
  EXPECT_TRUE(dlg.GetData().HasCurrentResult());
  EXPECT_EQ(dlg.GetShownTab(), 2);
  EXPECT_EQ(dlg.GetWindow()->TabCtrl()->GetCurSel(), 2);
  EXPECT_TRUE(dlg.GetWindow()->Page(5)->isHidden());
  EXPECT_EQ(dlg.Spy().recalc, 1);
}

TEST_F(MainDlgTest, HelpOpensTheFileAtTheTopicOfTheTab) {
  pile::test::RecordingOpener opener;
  std::vector<std::string> logged;
  pile::choice::SetRecordSink([&](const std::string& line) { logged.push_back(line); });

  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  // Without the file: the engineer is told, naming file and topic, every
  // time (a key that answers once looks dead the next); the log names
  // every request; nothing opened.
  dlg.SelectTab(2);
  for (int press = 0; press < 2; ++press) {
    pile::test::Choices().Expect("Thema: Geometrie_1a)_Kapitel_Übersicht.htm", pile::choice::IDOK);
    QTest::keyClick(dlg.GetWindow()->TabCtrl()->TabBar(), Qt::Key_F1);
    ASSERT_EQ(pile::test::Choices().Pending(), 0u) << press;
    EXPECT_NE(pile::test::Choices().Asked().back().text.find("prog/pile.chm ist nicht installiert"), std::string::npos)
        << pile::test::Choices().Asked().back().text;
  }
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged.back().find("nicht gefunden"), std::string::npos) << logged.back();

  pile::test::WriteFile(pile::test::ProgramRoot() / "prog" / "pile.chm", "help");
  const char* topics[] = {"Vortexttabellen.htm",       "Steuerwerte_1a)_Kapitel_Übersicht.htm",
                          "Geometrie_1a)_Kapitel_Übersicht.htm", "Boden-_und_Wandaufbau.htm",
                          "Flächenlasten.htm",          "Ergebnisse.htm"};
  for (int tab : {0, 1, 2, 3, 4}) {
    dlg.SelectTab(tab);
    logged.clear();
    // F1 from inside the page reaches the dialog.
    QWidget* page = dlg.GetWindow()->Page(tab);
    page->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_F1);
    ASSERT_EQ(logged.size(), 1u) << tab;
    EXPECT_NE(logged[0].find(std::string("Thema ") + topics[tab]), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("pile.chm"), std::string::npos) << logged[0];
  }
  const std::vector<std::string> opened = opener.Opened(1);
  ASSERT_FALSE(opened.empty());
  EXPECT_NE(opened[0].find("/prog/pile.chm"), std::string::npos);
  pile::choice::SetRecordSink(nullptr);
}

TEST_F(MainDlgTest, TabsByKeyboard) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  QTabBar* bar = dlg.GetWindow()->TabCtrl()->TabBar();
  bar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bar, Qt::Key_Right);
  Pump();
  EXPECT_EQ(dlg.GetShownTab(), 3);
  QTest::keyClick(bar, Qt::Key_Left);
  QTest::keyClick(bar, Qt::Key_Left);
  Pump();
  EXPECT_EQ(dlg.GetShownTab(), 1);
  // Ctrl+Tab and Ctrl+PgDn from inside a page, and back.
  QWidget* page = dlg.GetWindow()->Page(1);
  page->setFocus();
  for (auto [key, mods, expected] : {std::tuple<Qt::Key, Qt::KeyboardModifiers, int>{Qt::Key_Tab, Qt::ControlModifier, 2},
                                     std::tuple<Qt::Key, Qt::KeyboardModifiers, int>{Qt::Key_PageDown, Qt::ControlModifier, 3},
                                     std::tuple<Qt::Key, Qt::KeyboardModifiers, int>{Qt::Key_PageUp, Qt::ControlModifier, 2},
                                     std::tuple<Qt::Key, Qt::KeyboardModifiers, int>{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1}}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : page;
    QTest::keyClick(target, key, mods);
    Pump();
    EXPECT_EQ(dlg.GetShownTab(), expected) << key;
  }
  // Several changes before the handler runs: it runs once, for the last.
  dlg.log.clear();
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_Right);
  Pump();
  EXPECT_EQ(dlg.GetShownTab(), 3);
  EXPECT_EQ(dlg.log, TabChange(3));
}

TEST_F(MainDlgTest, AWindowItsHostDeletedLeavesAWindowlessDialog) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  // The dialog's window is the application's main window while it lives
  // (the projects-folder chooser is shown over it).
  EXPECT_EQ(pile::choice::MainWindow(), static_cast<void*>(dlg.GetWindow()->window()));
  delete dlg.GetWindow();
  EXPECT_EQ(pile::choice::MainWindow(), nullptr);
  EXPECT_FALSE(dlg.HasWindow());
  EXPECT_EQ(dlg.GetPages().steu, nullptr);
  dlg.SelectTab(5);
  EXPECT_EQ(dlg.Spy().recalc, 1);
  EXPECT_EQ(dlg.GetShownTab(), 5);
  dlg.OnHostGetData(shown->doc);
  dlg.LayoutPages();
}

TEST_F(MainDlgTest, WithAndWithoutWindowTheDocumentIsWrittenAlike) {
  // Positions built in code, per norm: the pages store what they showed.
  for (int norm : {7, 8, 31}) {
    const TD_HANDLE a = BuildPosition(norm, "a" + std::to_string(norm) + ".kvx");
    const TD_HANDLE b = BuildPosition(norm, "b" + std::to_string(norm) + ".kvx");
    CPileDlg alone;
    alone.OnHostSetData(a);
    alone.OnHostGetData(a);
    auto shown = ShowMain(b);
    shown->dlg->OnHostGetData(b);
    EXPECT_EQ(Bytes(shown->doc), Bytes(a)) << norm;
    TREEDOC_CloseDoc(a);
  }
  // The example: the same, but for the design code 1, which the settings
  // page shows as the code it writes (7).
  const TD_HANDLE a = OpenExample("a.kvx");
  CPileDlg alone;
  alone.OnHostSetData(a);
  alone.OnHostGetData(a);
  auto shown = ShowMain(OpenExample("b.kvx"));
  shown->dlg->OnHostGetData(shown->doc);
  auto normalised = [](TD_HANDLE doc) {
    TD_HANDLE info = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info");
    if (TREEDOC_GetInt(info, "norm") == 1) TREEDOC_SetInt(info, "norm", 7);
    return Bytes(doc);
  };
  EXPECT_EQ(normalised(shown->doc), normalised(a));
  TREEDOC_CloseDoc(a);
}

TEST_F(MainDlgTest, StartOnTheResultsTabCalculatesOnceWithCurrentVariables) {
  TD_HANDLE doc = OpenExample();
  auto shown = ShowMain(0);
  SpyDlg& dlg = *shown->dlg;
  shown->doc = doc;
  dlg.GetData().m_TabOfDoc[doc] = 5;
  // Read first: the tab of the document is the one it was left on.
  TREEDOC_DeleteAttr(TREEDOC_GetRootElement(doc), "bJustLoaded");
  dlg.log.clear();
  dlg.OnHostSetData(doc);
  EXPECT_EQ(dlg.Spy().recalc, 1);
  EXPECT_EQ(dlg.GetShownTab(), 5);
  EXPECT_TRUE(dlg.GetData().HasCurrentResult());
  // The wall height is a formula over a variable: it was known to the run.
  EXPECT_EQ(dlg.GetData().m_Geometry.wand_hw.GetValue(), 6.0);
  // Refill in tab order with the page refreshes (the geometry and the
  // loads store and fill once more), tab 0 once more, then the one tab
  // change.
  Log expected{"0F", "1F", "2F", "2S", "2F", "3F", "4F", "4S", "4F", "5F", "0F"};
  for (const std::string& s : TabChange(5)) expected.push_back(s);
  EXPECT_EQ(dlg.log, expected);
  // The same document again: no refill, the results tab is shown already:
  // no second run.
  dlg.OnHostSetData(doc);
  EXPECT_EQ(dlg.Spy().recalc, 1);
}

TEST_F(MainDlgTest, PicturesOfEveryTab) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  for (int tab = 0; tab < CPileDlg::kTabCount; ++tab) {
    ClickTab(dlg, tab);
    ASSERT_EQ(dlg.GetShownTab(), tab);
    const QImage picture = dlg.GetWindow()->grab().toImage();
    EXPECT_EQ(picture.size(), QSize(1100, 600));
    EXPECT_TRUE(picture.save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/main-tab" + std::to_string(tab) + ".png")));
  }
  EXPECT_TRUE(dlg.GetData().HasCurrentResult());
}

// Every text of every grid on the input pages, titles and header strips
// included, fits its column: with the main dialog at 1100 x 600 and with
// the page at its form's own size. The list grids and the loads page's
// buttons follow the page's size, the columns share it in proportion.
TEST_F(MainDlgTest, NoGridTextIsWiderThanItsColumn) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  CPileDlgWindow* wnd = dlg.GetWindow();
  const QSize around = wnd->size() - wnd->PageArea()->size();
  // The size each page was drawn at in its form.
  const QSize formSize[] = {QSize(), CPileSteuDlg().size(), CPileGeomDlg().size(), CPileBodeDlg().size(),
                            CPileLastDlg().size()};
  for (int tab = 1; tab <= 4; ++tab) {
    for (const QSize& mainSize : {QSize(1100, 600), formSize[tab] + around}) {
      const std::string at = std::to_string(mainSize.width()) + "x" + std::to_string(mainSize.height());
      SCOPED_TRACE("tab " + std::to_string(tab) + " at " + at);
      shown->host->resize(mainSize);
      wnd->resize(mainSize);
      ClickTab(dlg, tab);
      QWidget* page = wnd->Page(tab);
      ASSERT_EQ(page->size(), mainSize - around);
      const QImage picture = wnd->grab().toImage();
      EXPECT_TRUE(picture.save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/page-tab" +
                                                      std::to_string(tab) + "-" + at + ".png")));
      int cells = 0;
      for (CGridCtrl* grid : page->findChildren<CGridCtrl*>()) {
        if (!grid->isVisible()) continue;
        for (int row = 0; row < grid->GetRowCount(); ++row) {
          for (int col = 0; col < grid->GetColumnCount(); ++col) {
            CGridCellBase* cell = grid->GetCell(row, col);
            if (!cell || grid->GetRowHeight(row) == 0 || grid->GetColumnWidth(col) == 0 || !*cell->GetText()) continue;
            ++cells;
            EXPECT_LE(cell->GetCellExtent(nullptr).width(), grid->GetColumnWidth(col))
                << grid->objectName().toStdString() << " " << row << "," << col << " \"" << cell->GetText() << "\"";
          }
        }
      }
      EXPECT_GT(cells, 0);
    }
  }
  // The list grids and the loads page's column at the right follow the
  // page, its margins kept.
  shown->host->resize(1100, 600);
  wnd->resize(1100, 600);
  for (int tab : {3, 4}) {
    ClickTab(dlg, tab);
    const QSize page = wnd->Page(tab)->size();
    const CPileBodeDlg* bode = dlg.GetPages().bode;
    const CPileLastDlg* last = dlg.GetPages().last;
    // The forms' margins: 2 pixels right and bottom of the soil table, 2
    // right and 4 below the load cases, 4 between the load table and the
    // buttons.
    if (tab == 3) {
      const QRect grid = bode->ui.IDC_BODE_GRID->geometry();
      EXPECT_EQ(QRect(2, 34, page.width() - 4, page.height() - 36), grid);
    } else {
      EXPECT_EQ(last->ui.IDC_LAST_TAKEOVER->geometry(), QRect(page.width() - 156, 26, 154, 26));
      EXPECT_EQ(last->ui.IDC_LAST_ACTIONS->geometry(), QRect(page.width() - 156, 90, 154, 26));
      EXPECT_EQ(last->ui.IDC_LAST_LOADCASES->geometry(), QRect(page.width() - 156, 122, 154, page.height() - 126));
      const QRect grid = last->ui.IDC_LAST_GRID->geometry();
      EXPECT_EQ(grid.right() + 5, last->ui.IDC_LAST_TAKEOVER->x());
      EXPECT_EQ(grid.bottom(), page.height() - 3);
      // The header strip stays on top of it, as wide.
      CGridCtrl* strip = last->ui.IDC_LAST_GRID->GetHeaderGrid();
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(strip->geometry().bottom() + 1, grid.top());
      EXPECT_EQ(strip->width(), grid.width());
    }
  }
}

TEST_F(MainDlgTest, ResultsPageByKeyboard) {
  auto shown = ShowMain(OpenExample());
  SpyDlg& dlg = *shown->dlg;
  QTabBar* bar = dlg.GetWindow()->TabCtrl()->TabBar();
  bar->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 3; ++i) QTest::keyClick(bar, Qt::Key_Right);
  Pump();
  ASSERT_EQ(dlg.GetShownTab(), 5);
  CCommonResultsDlg* page = dlg.GetPages().results;
  // Tab walks the page in its form's order (the results' message too); the
  // hidden controls are left out, and from the last control the walk comes
  // back to the tabs.
  ASSERT_TRUE(page->ui.IDC_RESULTS_MESSAGE->isVisible());
  std::vector<QWidget*> expected{page->ui.IDC_RESULTS_TREE, page->ui.IDC_RESULTS_PATH, page->ui.IDC_RESULTS_LIST,
                                 page->ui.IDC_RESULTS_MESSAGE, page->ui.IDC_RESULTS_DOCUMENT, bar};
  for (QWidget* w : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  }
  // Arrows in the tree choose an entry and show it.
  page->ui.IDC_RESULTS_TREE->setFocus(Qt::TabFocusReason);
  QTest::keyClick(page->ui.IDC_RESULTS_TREE, Qt::Key_Down);
  EXPECT_EQ(page->ui.IDC_RESULTS_TREE->currentItem()->text(0), "Nachweise");
  EXPECT_EQ(page->m_strPath, "Nachweise");
  EXPECT_EQ(dlg.GetData().m_nResultCode, 0x200);
  // Enter and Escape do nothing on the page.
  QTest::keyClick(page->ui.IDC_RESULTS_TREE, Qt::Key_Escape);
  QTest::keyClick(page->ui.IDC_RESULTS_TREE, Qt::Key_Return);
  EXPECT_FALSE(page->isHidden());
  EXPECT_EQ(dlg.GetShownTab(), 5);
}

TEST_F(MainDlgTest, TheFirstWindowBringsMessageBoxesUnlessSomeoneAnswersAlready) {
  pile::choice::Handler* scripted = pile::choice::SetHandler(nullptr);
  {
    auto one = ShowMain(0);
    EXPECT_EQ(pile::choice::CurrentHandler(), &pile::dialogs::TheQtChoiceHandler());
    auto two = ShowMain(0);
    one.reset();
    EXPECT_EQ(pile::choice::CurrentHandler(), &pile::dialogs::TheQtChoiceHandler());
  }
  EXPECT_EQ(pile::choice::CurrentHandler(), nullptr);
  pile::choice::SetHandler(scripted);
  auto three = ShowMain(0);
  EXPECT_EQ(pile::choice::CurrentHandler(), scripted);
}

// ---- Preset documents ----------------------------------------------------------------------

void WritePreset(const fs::path& path, const char* marker) {
  fs::create_directories(path.parent_path());
  const TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "marker", marker);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
}

void SetPresetFolder(const std::string& folder) {
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(reg.Create("software\\TEVO\\INI\\start"));
  ASSERT_TRUE(reg.SetStringValue("VorlagenDir", folder));
}

std::string Marker(TD_HANDLE doc) { return TREEDOC_GetString(TREEDOC_GetRootElement(doc), "marker"); }

TEST(MainDlgPresetTest, ThePresetComesFromTheUsersFolderWhenOneIsSet) {
  const fs::path standard = GetPresetPath("PILE", "G1");
  EXPECT_EQ(standard.filename(), "KV-PILE_G1 Vorbelegung.kvx");
  EXPECT_EQ(CMainDlgBase::GetPresetDocPath("PILE", "G1"), standard.string());
  EXPECT_EQ(fs::path(CMainDlgBase::GetPresetDocPath("PILE", "")).filename(), "KV-PILE Vorbelegung.kvx");
  SetPresetFolder("");
  EXPECT_EQ(CMainDlgBase::GetPresetDocPath("PILE", "G1"), standard.string());
  // A folder in the stored form (backslashes) names a folder here.
  const fs::path own = pile::test::TempBase() / "eigene Vorlagen";
  SetPresetFolder((pile::test::TempBase() / "eigene Vorlagen").string() + "\\Wand");
  EXPECT_EQ(CMainDlgBase::GetPresetDocPath("PILE", ""), (own / "Wand" / "KV-PILE Vorbelegung.kvx").string());
}

TEST(MainDlgPresetTest, TheCopyIsWritableKeepsItsTimeAndOpens) {
  const fs::path preset = GetPresetPath("PILE", "G2");
  WritePreset(preset, "Vorlage G2");
  const auto presetTime = fs::last_write_time(preset) - std::chrono::hours(24);
  fs::last_write_time(preset, presetTime);
  fs::permissions(preset, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // An older, read-only position of that name is replaced.
  const fs::path target = pile::test::TempBase() / "Projekt" / "Pos 1.kvx";
  WritePreset(target, "alt");
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::remove);

  const TD_HANDLE doc = CMainDlgBase::OpenPresetCopy("PILE", "G2", target.string());
  ASSERT_NE(doc, 0);
  EXPECT_EQ(Marker(doc), "Vorlage G2");
  EXPECT_EQ(fs::path(TREEDOC_GetCompleteFileName(doc)), target);
  TREEDOC_CloseDoc(doc);
  EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(fs::last_write_time(target), presetTime);
  const TD_HANDLE again = TREEDOC_OpenDoc(target.c_str());
  EXPECT_EQ(Marker(again), "Vorlage G2");
  TREEDOC_CloseDoc(again);

  // No preset: nothing is opened and the target stays as it was.
  const fs::path other = pile::test::TempBase() / "Projekt" / "Pos 2.kvx";
  WritePreset(other, "bleibt");
  EXPECT_EQ(CMainDlgBase::OpenPresetCopy("PILE", "X9", other.string()), 0);
  const TD_HANDLE kept = TREEDOC_OpenDoc(other.c_str());
  EXPECT_EQ(Marker(kept), "bleibt");
  TREEDOC_CloseDoc(kept);
}

}  // namespace

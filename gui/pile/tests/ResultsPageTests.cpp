// The results page: the tree of entries, an entry's table and message,
// the diagram choice and the page without results.
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/pile/CommonResultsDlg.h"
#include "graphics/PileSketchDrawing.h"
#include "graphics/PlotCanvas.h"
#include "host/PileSketches.h"
#include "platform/plot/Scene2D.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/LiveDialogs.h"
#include "host/PileResults.h"
#include "gui/pile/dialog_ids.h"

using namespace dlgtest;

namespace {

// A results page embedded in a window, reading `results` of `data`.
struct Page {
  // The page is a raw pointer while the data and results are plain members, so each test builds
  // its own set and nothing carries over from one test to the next.
  QWidget window;
  CCommonResultsDlg* page = nullptr;
  SpyData data;
  ResultArea results;
  Page() {
    page = new CCommonResultsDlg;
    // Data and results are attached before Create, so they are in place for whatever the page
    // reads while it is built and shown.
    page->SetData(&data);
    page->m_pResults = &results;
    page->Create(IDD_COMMON_RESULTS, &window);
    window.resize(1100, 600);
    page->show();
    window.show();
  }
  QTreeWidget* List() const { return page->ui.IDC_RESULTS_LIST; }
  QTreeWidget* Tree() const { return page->ui.IDC_RESULTS_TREE; }
  // Reads the header from left to right; with no columns the list is empty, which is what the case
  // without rows compares against.
  QStringList Titles() const {
    QStringList t;
    for (int c = 0; c < List()->columnCount(); ++c) t << List()->headerItem()->text(c);
    return t;
  }
};

// Builds an entry from the parts the tests vary. The icon is the same for all of them, and an
// empty tip stands for an entry without a tip file.
ResultEntry Entry(int code, const std::string& title, std::vector<std::vector<std::string>> rows,
                  const std::string& tip = "") {
  ResultEntry e;
  e.code = code;
  e.title = title;
  e.rows = std::move(rows);
  e.tipFile = tip;
  e.icon = 520;
  return e;
}

TEST(ResultsPageTest, ColumnsFollowTheFirstRowOfEachEntry) {
  Page p;
  struct Case {
    std::vector<std::vector<std::string>> rows;
    QStringList titles;
    int items;
  } cases[] = {
      {{}, {}, 0},
      {{{"t_cal"}}, {"Größe"}, 1},
      {{{"t_cal", "4.20 m", "x"}}, {"Größe", "Wert", " "}, 1},
      {{{"a", "b", "c", "d"}, {"e", "f", "g", "h"}}, {"Größe", "Wert", " ", " "}, 2},
      // Fewer columns after more: none of the earlier stays.
      {{{"Ausnutzung", "0.81"}}, {"Größe", "Wert"}, 1},
  };
  // All cases run on one page, so their order matters: the last one goes from four columns to two
  // and would fail if ShowEntry only added columns.
  for (const auto& c : cases) {
    p.page->ShowEntry(Entry(1, "Geometrie", c.rows));
    EXPECT_EQ(p.Titles(), c.titles);
    EXPECT_EQ(p.List()->columnCount(), c.titles.size());
    EXPECT_EQ(p.List()->topLevelItemCount(), c.items);
  }
  // Read after the last case, whose two columns are the ones measured here.
  EXPECT_EQ(p.List()->columnWidth(0), 170);
  EXPECT_EQ(p.List()->columnWidth(1), 150);
  EXPECT_EQ(p.page->m_strPath, "Geometrie");
  EXPECT_EQ(p.page->ui.IDC_RESULTS_PATH->text(), "Geometrie");
}

// The first row sets three columns. The row with one cell and the row with none still get an item
// each, hence three items for three rows.
TEST(ResultsPageTest, ShortRowsShowTheirMissingCellsEmpty) {
  Page p;
  p.page->ShowEntry(Entry(1, "Nachweise", {{"a", "1", "x"}, {"b"}, {}}));
  ASSERT_EQ(p.List()->topLevelItemCount(), 3);
  EXPECT_EQ(p.List()->topLevelItem(1)->text(0), "b");
  EXPECT_EQ(p.List()->topLevelItem(1)->text(2), "");
  EXPECT_EQ(p.List()->topLevelItem(2)->text(0), "");
}

// The page turns a bare \n and the mark {\par \pard} into \r\n and leaves an existing \r\n as it
// is, so "A{\par \pard}B" is kept as "A\r\nB". An empty message hides the edit.
TEST(ResultsPageTest, MessageLinesEndAsTheEditShowsThem) {
  Page p;
  struct Case {
    std::string message;
    std::string kept;
    bool shown;
  } cases[] = {
      {"Zeile 1\r\nZeile 2", "Zeile 1\r\nZeile 2", true},
      {"Zeile 1\nZeile 2\n", "Zeile 1\r\nZeile 2\r\n", true},
      {"A{\\par \\pard}B", "A\r\nB", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    // ShowEntry takes the message from the results and not from the entry, so it has to be set
    // before the call.
    p.results.message = c.message;
    p.page->ShowEntry(Entry(1, "Geometrie", {{"a", "b"}}));
    EXPECT_EQ(p.page->GetMessageText(), c.kept);
    EXPECT_EQ(p.page->ui.IDC_RESULTS_MESSAGE->isHidden(), !c.shown);
    if (c.shown) {
      // A line break at the end opens one more, empty block: "Zeile 1\nZeile 2\n" gives 3 blocks,
      // the other shown messages 2.
      EXPECT_EQ(p.page->ui.IDC_RESULTS_MESSAGE->document()->blockCount(), c.message == "Zeile 1\nZeile 2\n" ? 3 : 2);
    }
    // The results keep the solver's own text.
    EXPECT_EQ(p.results.message, c.message);
  }
}

TEST(ResultsPageTest, ChoosingAnEntry) {
  RecordTips();
  Page p;
  // The backslash in a title separates group from child. The child 0x510 comes before its group's
  // own entry 0x500, so five entries make four top-level nodes: Geometrie, Tiefe Gleitfuge,
  // Nachweise, Nachweise2.
  p.results.entries = {Entry(0x100, "Geometrie", {{"t", "1 m"}}, "geo.rtf"),
                       Entry(0x510, "Tiefe Gleitfuge\\Ankerkraft", {{"A", "2 kN"}}, "tgf.rtf"),
                       Entry(0x200, "Nachweise", {{"n", "3"}}, "nw.rtf"),
                       Entry(0x200, "Nachweise2", {{"zweite", "4"}}, "nw2.rtf"),
                       Entry(0x500, "Tiefe Gleitfuge", {}, "")};
  // Filling also selects the first node and runs its choice, which is why code 0x100 and one tip
  // are there without a click.
  p.page->FillResultTree(true);
  QTreeWidget* tree = p.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 4);
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "Tiefe Gleitfuge");
  EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Ankerkraft");
  // The group was made on the way and took the code of its own entry later.
  EXPECT_EQ(tree->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0x500);
  EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
  EXPECT_FALSE(tree->topLevelItem(1)->child(0)->font(0).bold());
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  EXPECT_EQ(p.data.m_nResultCode, 0x100);
  EXPECT_EQ(Tips(), (std::vector<std::string>{"geo.rtf"}));

  // Two entries of one code: the first one and its tip.
  p.page->EnableGraphicRefresh(true);
  // Counted from here, so that only the draws caused by the following choices are compared.
  const int drawn = p.data.updatePreview;
  Tips().clear();
  // Node 3 is "Nachweise2", but the entry is looked up by its code 0x200, so the row "n" of
  // "Nachweise" appears.
  tree->setCurrentItem(tree->topLevelItem(3));
  EXPECT_EQ(p.List()->topLevelItem(0)->text(0), "n");
  EXPECT_EQ(Tips(), (std::vector<std::string>{"nw.rtf"}));
  EXPECT_EQ(p.data.m_nResultCode, 0x200);
  EXPECT_EQ(p.data.updatePreview, drawn + 1);
  // The same diagram again: nothing drawn.
  tree->setCurrentItem(tree->topLevelItem(2));
  EXPECT_EQ(p.data.updatePreview, drawn + 1);
  // Without the graphic refresh the choice is kept, nothing drawn.
  p.page->EnableGraphicRefresh(false);
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_EQ(p.data.m_nResultCode, 0x100);
  EXPECT_EQ(p.data.updatePreview, drawn + 1);
  // The tip hook is global and would outlive this test, so it is cleared for those that follow.
  g_ShowRtfTip = nullptr;
}

TEST(ResultsPageTest, NoResultsLeavesNothingOfTheLastEntry) {
  Page p;
  p.results.message = "Hinweis";
  // A message and a three-column row are shown first, so that ShowNoResults has something to
  // remove from every part of the page.
  p.results.entries = {Entry(0x100, "Geometrie", {{"t", "1 m", "x"}})};
  p.page->FillResultTree(true);
  ASSERT_EQ(p.List()->topLevelItemCount(), 1);
  p.page->ShowNoResults();
  ASSERT_EQ(p.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(p.Tree()->topLevelItem(0)->text(0), "Keine Rechenergebnisse");
  EXPECT_EQ(p.List()->topLevelItemCount(), 0);
  EXPECT_EQ(p.List()->columnCount(), 0);
  EXPECT_EQ(p.page->m_strPath, "");
  EXPECT_EQ(p.page->ui.IDC_RESULTS_PATH->text(), "");
  EXPECT_TRUE(p.page->ui.IDC_RESULTS_MESSAGE->isHidden());
  EXPECT_EQ(p.page->GetMessageText(), "");
  // Choosing the one node shows nothing.
  p.Tree()->setCurrentItem(p.Tree()->topLevelItem(0));
  EXPECT_EQ(p.List()->topLevelItemCount(), 0);
}

TEST(ResultsPageTest, NoResultsAlsoOnThePreviewsResultPage) {
  Page p;
  // The drawer is global as well; the previous one is kept and put back at the end.
  pile::PileSketchDrawer* previous = pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
  CPlotCanvas2D canvas;
  ASSERT_TRUE(canvas.Create("", "", 0, 0, 0, 500, 200, nullptr, 21009));
  canvas.GetWidget()->show();
  p.page->m_pResultGraph = &canvas;
  // Starts from a real code, so the -1 below can only come from ShowNoResults.
  p.data.m_nResultCode = 0x100;
  p.page->ShowNoResults();
  EXPECT_EQ(p.Tree()->topLevelItem(0)->text(0), "Keine Rechenergebnisse");
  // The text stays until a diagram is drawn, also through a repaint.
  EXPECT_EQ(canvas.Scene().GetTitle().text, "Es liegen keine Rechenergebnisse vor...");
  EXPECT_EQ(p.data.m_nResultCode, -1);
  EXPECT_TRUE(canvas.SavePicture(std::string(PILE_BINARY_DIR) + "/results-none.png", 500, 200));
  pile::SetPileSketchDrawer(previous);
}

// With a null results pointer the tree stays wholly empty; the node "Keine Rechenergebnisse" comes
// from ShowNoResults, not from FillResultTree.
TEST(ResultsPageTest, WithoutResultsNothingIsFilled) {
  Page p;
  p.page->m_pResults = nullptr;
  p.page->FillResultTree(true);
  EXPECT_EQ(p.Tree()->topLevelItemCount(), 0);
}

TEST(ResultsPageTest, TheResultDocumentKeepsTheChosenDiagram) {
  Page p;
  // Chosen and drawn code start out equal. Afterwards the choice is still 0x300, while the drawn
  // code is back at -1 and the preview has been updated once, even though no document was there.
  p.data.m_nResultCode = 0x300;
  p.data.m_nDrawnResultCode = 0x300;
  p.page->EnableGraphicRefresh(true);
  // No document: the output has nothing to open.
  p.page->OnCreateResultDocument();
  EXPECT_EQ(p.data.m_nResultCode, 0x300);
  EXPECT_EQ(p.data.m_nDrawnResultCode, -1);
  EXPECT_EQ(p.data.updatePreview, 1);
}

}  // namespace

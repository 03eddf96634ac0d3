// The geometry page: rows and enabling by the calculation mode, the berm
// and the anchor, the anchor grid on anchored walls only, the sketch items
// of the inputs, the profile and steel grade, the material editor and the
// anchor data of the deep slip joint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "gui/framework/ModalScript.h"
#include "catalogues/AloyHandler.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileBodeGrid.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileGeomGrids.h"
#include "gui/pile/PileLastDlg.h"
#include "gui/pile/PileLastGrid.h"
#include "gui/pile/PileProfilDlg.h"
#include "gui/pile/PileProfilGrid.h"
#include "gui/framework/framework_ids.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using namespace dlgtest;
using pile::test::Choices;

namespace {

// Runs the geometry page inside a complete main dialog whose data is a spy. A test either changes
// the position in memory and has Reload carry it to the page, or works the widgets as a user
// would, then compares the data, the grids and the calls the spy recorded. UpdateAll(false) takes
// the data to the page and UpdateAll(true) reads the page back, so the pair in sequence shows
// whether a value survives a round trip. Each test gets a new fixture and starts from a newly
// built position.
class GeometryPageTest : public ::testing::Test {
 protected:
  // The catalogue is installed before the dialog is shown, because the page offers the database's
  // profiles. The reset comes last and drops what opening the dialog recorded, so the counts a
  // test checks begin with its own actions.
  void SetUp() override {
    InstallSolver();
    InstallCatalogue();
    shown = ShowMain(BuildPosition(7, "geom.kvx"));
    page = shown->dlg->GetPages().geom;
    ASSERT_NE(page, nullptr);
    Data().Reset();
  }
  SpyData& Data() { return shown->dlg->Spy(); }
  // The position changed in memory, then shown again.
  void Reload() {
    // Pump follows the update because the checks read positions and visibility, which Qt may
    // settle only while handling events.
    page->UpdateAll(false);
    Pump();
  }

  std::unique_ptr<Shown> shown;
  // Taken from the dialog that shown holds, so usable only as long as that dialog exists.
  CPileGeomDlg* page = nullptr;
};

TEST_F(GeometryPageTest, TheCalculationModeChoosesItsWallRow) {
  CPileGeomGrid01* wall = page->ui.IDC_GEOM_WALL;
  WallGeometry& g = Data().m_Geometry;
  // Set once, before the loop: a value lost in one case would also show in the cases after it.
  g.rundung.SetValue(12.5);
  g.ersatz_neigung.SetValue(3);
  // The rows of the values the calculation reads: a design rounds the
  // embedment it finds, a wall not simply supported has an equivalent force.
  const struct {
    // The rounding row goes with berart 0, the equivalent force row with any system here but 1.
    // The four cases cover each combination: 0/1 shows the first row alone, 1/1 neither, 0/2 both
    // and 1/3 the second alone.
    int berart, system;
    bool rounding, equivalentForce;
  } cases[] = {{0, 1, true, false}, {1, 1, false, false}, {0, 2, true, true}, {1, 3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.berart) + "/" + std::to_string(c.system));
    Data().berart = c.berart;
    Data().system = c.system;
    Reload();
    EXPECT_EQ(wall->IsRowShown(4), c.rounding);
    EXPECT_EQ(wall->IsRowShown(5), c.equivalentForce);
    EXPECT_FALSE(wall->IsRowShown(0));
    // Its box holds every row shown, five too; the tables below it move
    // down as far, within the room the window keeps for its pages.
    EXPECT_GE(wall->viewport()->height(), wall->GetTotalRowHeight());
    CPileGeomGrid04* further = page->ui.IDC_GEOM_FURTHER;
    CPileGeomGrid05* profile = page->ui.IDC_GEOM_PROFILE;
    EXPECT_GT(further->GetHeaderGrid()->geometry().top(), wall->geometry().bottom());
    EXPECT_GT(profile->GetHeaderGrid()->geometry().top(), further->geometry().bottom());
    // QRect::bottom() is top + height - 1, hence the + 1: a header at top 100 with height 20 has
    // its bottom at 119, and the table must start at 120, with no gap or overlap.
    EXPECT_EQ(further->GetHeaderGrid()->geometry().bottom() + 1, further->geometry().top());
    const CPileDlgWindow* wnd = shown->dlg->GetWindow();
    // The page height left at the window's smallest size: its minimum height less what the window
    // uses around the page area. With a minimum of 700, a window now 800 high and a page area of
    // 650, that is 700 - 150 = 550.
    const int room = wnd->minimumSizeHint().height() - (wnd->height() - wnd->PageArea()->height());
    EXPECT_LT(profile->geometry().bottom(), room);
    page->UpdateAll(true);
    // Both values stay with the position.
    EXPECT_EQ(g.rundung.GetValue(), 12.5);
    EXPECT_EQ(g.ersatz_neigung.GetValue(), 3.0);
  }
  // The last case, 1/3, hides row 4, yet its cell still carries the formatted value.
  EXPECT_EQ(wall->GetItemText(4, 2), "12.50 cm");
  // Nothing but loading and reading back has run since SetUp, and neither may count as an input.
  EXPECT_TRUE(Data().Quiet());
}

TEST_F(GeometryPageTest, TheBermTickOpensTheBermRows) {
  CPileGeomGrid02* terrain = page->ui.IDC_GEOM_TERRAIN;
  WallGeometry& g = Data().m_Geometry;
  // Each click toggles the tick, beginning from no berm. Ending on 1 leaves row 4 open for the
  // typing below.
  for (int berm : {1, 0, 1}) {
    ClickCell(*terrain, 2, 2);
    EXPECT_EQ(g.mitberme, berm);
    for (int row = 3; row <= 6; ++row) EXPECT_EQ(terrain->IsCellEditable(row, 2), berm == 1) << row;
  }
  // One redraw for each click, counted before the typing adds its own.
  EXPECT_EQ(Data().updatePreview, 3);
  // A berm depth typed in stores and draws.
  TypeIntoCell(*terrain, 4, 2, "1,25");
  // The decimal comma is accepted on input, while the cell shows a point and three decimals.
  EXPECT_EQ(g.berme_dicke.GetValue(), 1.25);
  EXPECT_EQ(terrain->GetItemText(4, 2), "1.250 m");
}

TEST_F(GeometryPageTest, AnchorRowsFollowTheAnchorAndItsType) {
  CPileGeomGrid03* anchor = page->ui.IDC_GEOM_ANCHOR;
  WallGeometry& g = Data().m_Geometry;
  g.tiefe_anker.SetValue(1.5);
  g.ankerlaenge.SetValue(14);
  const struct {
    // Without mitanker the whole grid is off, whatever anker says. With it, anker 0 is a strut and
    // leaves rows 1 and 2 open, and anker 1 opens rows 3 to 5 as well.
    int mitanker, anker;
    bool grid, type, depth, rest;
  } cases[] = {
      {0, 1, false, false, false, false},
      {1, 0, true, true, true, false},
      {1, 1, true, true, true, true},
  };
  for (const auto& c : cases) {
    g.mitanker = c.mitanker;
    g.anker = c.anker;
    Reload();
    const std::string at = std::to_string(c.mitanker) + "/" + std::to_string(c.anker);
    EXPECT_EQ(anchor->isEnabled(), c.grid) << at;
    EXPECT_EQ(anchor->IsCellEditable(1, 2), c.type) << at;
    EXPECT_EQ(anchor->IsCellEditable(2, 2), c.depth) << at;
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(anchor->IsCellEditable(row, 2), c.rest) << at << " row " << row;
    EXPECT_FALSE(anchor->IsCellEditable(1, 0));
    // What the grid does not take stays with the position.
    page->UpdateAll(true);
    EXPECT_EQ(g.ankerlaenge.GetValue(), 14.0) << at;
  }
  // A strut chosen: only type and depth stay open.
  anchor->SetComboIndex(1, 2, 0);
  // SetComboIndex alone changes just the choice shown; this call stands for the notification that
  // makes the page store it and lock the rows.
  anchor->OnComboSelChange(1, 2, 0);
  EXPECT_EQ(g.anker, 0);
  EXPECT_FALSE(anchor->IsCellEditable(3, 2));
  EXPECT_EQ(anchor->GetItemText(3, 2), "");
}

TEST_F(GeometryPageTest, OnlyAnAnchoredWallShowsTheAnchorGrid) {
  // The tab must be open, since isVisible() is false for every widget on a page that is not shown.
  ClickTab(*shown->dlg, 2);
  CPileGeomGrid03* anchor = page->ui.IDC_GEOM_ANCHOR;
  for (auto [system, anchored] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}, std::pair{3, true}}) {
    Data().system = system;
    Reload();
    EXPECT_EQ(anchor->isVisible(), anchored) << system;
    EXPECT_EQ(anchor->GetHeaderGrid()->isVisible(), anchored) << system;
    // Neither button depends on the system: this one stays even at system 0, where the grid is
    // gone.
    EXPECT_TRUE(page->ui.IDC_GEOM_TGF_ANCHOR->isVisible());
    EXPECT_FALSE(page->ui.IDC_GEOM_PROFIL_MATERIAL->isVisible());
  }
  // Hidden while the page is not shown: the caption goes with the grid.
  ClickTab(*shown->dlg, 1);
  Data().system = 0;
  shown->dlg->UpdateAllPages(0);
  // Back to the tab before checking; on a covered page isVisible() would be false whatever the
  // update had done.
  ClickTab(*shown->dlg, 2);
  EXPECT_FALSE(anchor->isVisible());
  EXPECT_FALSE(anchor->GetHeaderGrid()->isVisible());
}

TEST_F(GeometryPageTest, ASelectedInputHighlightsItsSketchItem) {
  ClickTab(*shown->dlg, 2);
  auto& ui = page->ui;
  const struct {
    CTEVOGridCtrl* grid;
    // Item 0 means that the cell has no sketch item. It belongs to the cell, not the row: column 2
    // of the wall's row 1 gives 1, its label in column 0 gives 0.
    int row, col, item;
  } cases[] = {
      {ui.IDC_GEOM_WALL, 1, 2, 1},    {ui.IDC_GEOM_WALL, 3, 2, 2},    {ui.IDC_GEOM_WALL, 2, 2, 0},
      {ui.IDC_GEOM_WALL, 1, 0, 0},    {ui.IDC_GEOM_TERRAIN, 3, 2, 5}, {ui.IDC_GEOM_TERRAIN, 4, 2, 6},
      {ui.IDC_GEOM_TERRAIN, 1, 2, 0}, {ui.IDC_GEOM_FURTHER, 3, 2, 3}, {ui.IDC_GEOM_FURTHER, 4, 2, 4},
      {ui.IDC_GEOM_FURTHER, 4, 1, 0},
  };
  Data().m_Geometry.mitberme = 1;
  Reload();
  for (const auto& c : cases) {
    Data().highlights.clear();
    ClickCell(*c.grid, c.row, c.col);
    // A cell without an item must still report 0, so an empty list is an error here; stopping also
    // keeps back() from being called on it.
    ASSERT_FALSE(Data().highlights.empty()) << c.row << "," << c.col;
    EXPECT_EQ(Data().highlights.back(), c.item) << c.row << "," << c.col;
  }
  // The anchor and the profile highlight nothing.
  Data().highlights.clear();
  ClickCell(*ui.IDC_GEOM_ANCHOR, 2, 2);
  ClickCell(*ui.IDC_GEOM_PROFILE, 2, 2);
  // Unlike the cells with item 0 above, these grids make no call at all.
  EXPECT_TRUE(Data().highlights.empty());
}

TEST_F(GeometryPageTest, ProfilesComeFromTheDatabaseAndAMissingOneIsKept) {
  CPileGeomGrid05* profile = page->ui.IDC_GEOM_PROFILE;
  MaterialChoice& m = Data().m_Material;
  std::vector<std::string> names;
  profile->GetComboOptions(1, 2, names);
  ASSERT_GT(names.size(), 2u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(profile->GetComboText(1, 2), "U 600x420x13");

  m.profil = "Bohle 0815";
  Reload();
  profile->GetComboOptions(1, 2, names);
  // The missing profile is added after the sorted names, with a remark that is for display and
  // must not reach the stored name, as the read back below checks.
  EXPECT_EQ(names.back(), "Bohle 0815 (nicht vorhanden)");
  EXPECT_EQ(profile->GetComboText(1, 2), "Bohle 0815 (nicht vorhanden)");
  page->UpdateAll(true);
  EXPECT_EQ(m.profil, "Bohle 0815");
  // A profile of the database chosen replaces it.
  profile->SetComboIndex(1, 2, 0);
  profile->OnComboSelChange(1, 2, 0);
  EXPECT_EQ(m.profil, names.front());
  profile->GetComboOptions(1, 2, names);
  // The choice itself rebuilds the list, without a Reload: once the stored name is in the
  // database, the extra entry goes.
  EXPECT_EQ(names.back().find("nicht vorhanden"), std::string::npos);

  // Without the database the stored name stays too.
  m.profil = "U 600x420x13";
  g_AloyHandler().SetStandardOpen(false);
  Reload();
  profile->GetComboOptions(1, 2, names);
  EXPECT_EQ(names, std::vector<std::string>{"U 600x420x13 (nicht vorhanden)"});
  page->UpdateAll(true);
  EXPECT_EQ(m.profil, "U 600x420x13");
  // An empty name counts as no profile, not as a missing one, so no entry with the remark appears.
  m.profil.clear();
  Reload();
  profile->GetComboOptions(1, 2, names);
  EXPECT_TRUE(names.empty());
  page->UpdateAll(true);
  EXPECT_EQ(m.profil, "");
  // The handler is global, so the database is opened again for the tests that follow in this
  // process.
  g_AloyHandler().SetStandardOpen(true);
}

TEST_F(GeometryPageTest, AGradeStoresItsShortTextAndAnUnknownOneIsKept) {
  CPileGeomGrid05* profile = page->ui.IDC_GEOM_PROFILE;
  MaterialChoice& m = Data().m_Material;
  for (int grade : {4, 0, 3}) {
    profile->SetComboIndex(2, 2, grade);
    profile->OnComboSelChange(2, 2, grade);
    EXPECT_EQ(m.stahlguete, grade);
  }
  EXPECT_EQ(m.stahlguete_txt, "St37-3");
  profile->SetComboIndex(2, 2, 4);
  profile->OnComboSelChange(2, 2, 4);
  // The stored text is the entry up to its bracket: "St52-3  (S355 JO)" gives "St52-3".
  EXPECT_EQ(m.stahlguete_txt, "St52-3");
  EXPECT_EQ(profile->GetComboText(2, 2), "St52-3  (S355 JO)");
  // No list entry has index 9, so the combo shows blank. Reading the page back must then leave
  // both the number and the text alone.
  m.stahlguete = 9;
  m.stahlguete_txt = "S460";
  Reload();
  EXPECT_EQ(profile->GetComboText(2, 2), "");
  page->UpdateAll(true);
  EXPECT_EQ(m.stahlguete, 9);
  EXPECT_EQ(m.stahlguete_txt, "S460");
}

TEST_F(GeometryPageTest, TheMaterialEditorRunsOnTheProfileAndTheListFollowsTheDatabase) {
  ClickTab(*shown->dlg, 2);
  // An editor that notes its arguments and takes the database away.
  const fs::path root = pile::test::ProgramRoot();
  const fs::path editor = pile::test::WriteFile(
      root / "prog" / "aloyEdit", "#!/bin/sh\necho \"$@\" > '" + (root / "editor.txt").string() + "'\nrm '" +
                                      (root / "material" / "standard.matdb").string() + "'\n");
  fs::permissions(editor, fs::perms::owner_all);
  CPileGeomGrid05* profile = page->ui.IDC_GEOM_PROFILE;
  // The output is read right after the click, so the page has to wait for the editor to end before
  // it returns.
  ClickCell(*profile, 3, 2);
  EXPECT_EQ(pile::test::ReadFile(root / "editor.txt"),
            "kat=Sonstige ukat=Spundwand norm=DIN 18800 objekt=U 600x420x13\n");
  std::vector<std::string> names;
  profile->GetComboOptions(1, 2, names);
  // The script removed the database file, so a list holding just the stored name proves that the
  // page read the database again after the editor.
  EXPECT_EQ(names, std::vector<std::string>{"U 600x420x13 (nicht vorhanden)"});
  EXPECT_EQ(Data().m_Material.profil, "U 600x420x13");
  // Restores the file before reopening, as the script deleted it and the handler is shared with
  // other tests.
  InstallCatalogue();
  g_AloyHandler().SetStandardOpen(true);
}

TEST_F(GeometryPageTest, TheSlipJointAnchorDialogRedrawsWhateverClosedIt) {
  ClickTab(*shown->dlg, 2);
  ModalScript script;
  // Registered before the click, because a modal dialog holds up the click until something closes
  // it.
  script.Expect("IDD_PILE_GEOM_ANKER", ModalScript::Key(Qt::Key_Escape));
  Click(page->ui.IDC_GEOM_TGF_ANCHOR);
  EXPECT_EQ(script.StepsLeft(), 0);
  // Escape cancels the dialog, and still the preview is drawn once, while the load combinations
  // are left alone.
  EXPECT_EQ(Data().updatePreview, 1);
  EXPECT_EQ(Data().setupLoadCombinations, 0);
}

TEST_F(GeometryPageTest, TheProfileButtonOpensTheProfileDialogWhenShown) {
  ClickTab(*shown->dlg, 2);
  QPushButton* button = page->ui.IDC_GEOM_PROFIL_MATERIAL;
  EXPECT_TRUE(button->isHidden());
  // The page keeps this button hidden, so the test shows it by hand to reach its handler.
  button->show();
  CPileGeomGrid05* profile = page->ui.IDC_GEOM_PROFILE;
  // A grade typed into the page but not yet stored reaches the dialog.
  profile->SetComboIndex(2, 2, 0);
  {
    ModalScript script;
    script.Expect("IDD_PILE_PROFIL", [](QWidget* w) {
      auto* dlg = static_cast<CPileProfilDlg*>(w);
      CPileProfilGrid01* grid = dlg->ui.IDC_PROFIL_GRID;
      EXPECT_EQ(grid->GetComboText(3, 2), "St37-2  (S235 JR)");
      // Row 3 of the dialog's grid holds the grade that the page has in row 2.
      grid->SetComboIndex(3, 2, 3);
      grid->OnComboSelChange(3, 2, 3);
      ModalScript::Click(IDOK)(w);
    });
    Click(button);
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  EXPECT_EQ(Data().m_Material.stahlguete, 3);
  EXPECT_EQ(Data().m_Material.stahlguete_txt, "St37-3");
  // The page shows what the dialog stored.
  EXPECT_EQ(profile->GetComboText(2, 2), "St37-3  (S235 JO)");

  // Cancelled, nothing changes.
  ModalScript cancel;
  cancel.Expect("IDD_PILE_PROFIL", [](QWidget* w) {
    CPileProfilGrid01* grid = static_cast<CPileProfilDlg*>(w)->ui.IDC_PROFIL_GRID;
    // Grade 4 is chosen and notified just as before, so the Escape alone must keep it out of the
    // position, which stays at 3.
    grid->SetComboIndex(3, 2, 4);
    grid->OnComboSelChange(3, 2, 4);
    ModalScript::Key(Qt::Key_Escape)(w);
  });
  Click(button);
  EXPECT_EQ(cancel.StepsLeft(), 0);
  EXPECT_EQ(Data().m_Material.stahlguete, 3);
  EXPECT_EQ(profile->GetComboText(2, 2), "St37-3  (S235 JO)");
}

}  // namespace

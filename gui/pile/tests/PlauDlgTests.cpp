// The plausibility dialog in a window: the tree, counters and buttons, the
// jump choice, and the jump to the input.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/pile/CommonResultsDlg.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/reports/DlgVarDef.h"
#include "gui/framework/ModalScript.h"
#include "gui/pile/PileBodeDlg.h"
#include "gui/pile/PileGeomDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PlauDlgWindow.h"
#include "testsupport/TestSupport.h"
#include "gui/pile/dialog_ids.h"

using namespace dlgtest;

namespace {

// The answer DoModal gives when the user presses IDC_PLAU_START, told apart here from IDOK (jump
// to the chosen message) and IDCANCEL.
constexpr int kStart = CPlauCtrlV2::CPlauDlg::kStartCalculation;

// The cast is unchecked, so this may be used only inside steps scripted for "IDD_PLAU", where the
// modal window is a CPlauDlgWindow.
QTreeWidget* Tree(QWidget* modal) { return static_cast<CPlauDlgWindow*>(modal)->ui.IDC_PLAU_TREE; }

// Selects the node of a path ("A", "A/B" for a child) as the user does.
ModalScript::Action Select(std::vector<int> path) {
  // The path is captured by value because the step runs later, inside the modal loop, when Select
  // has long returned. It holds indices from the top level down: {1, 0} is the first child of the
  // second top-level node. It must not be empty, and each index must name an existing node.
  return [path](QWidget* modal) {
    QTreeWidgetItem* item = Tree(modal)->topLevelItem(path[0]);
    for (size_t i = 1; i < path.size(); ++i) item = item->child(path[i]);
    // The rectangle is in viewport coordinates, hence the click on the viewport. A child of a
    // collapsed group has no visible rectangle, so a step before this one has to expand the group.
    const QRect r = Tree(modal)->visualItemRect(item);
    QTest::mouseClick(Tree(modal)->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  };
}

// Each test gets a fresh main dialog with the example open and an empty message list tied to it. A
// test fills the list, queues its script and then calls Run.
class PlauDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    InstallCatalogue();
    shown = ShowMain(OpenExample());
    items.m_pDialog = shown->dlg.get();
    items.m_pTab = shown->dlg->GetWindow()->TabCtrl();
  }
  // DoModal blocks until the dialog is answered, so the script or the expected choice must be
  // queued before this call.
  int Run(CPlauCtrlV2::CPlauItem* selected = nullptr) {
    CPlauCtrlV2::CPlauDlg dlg;
    dlg.SetPlauCtrl(&items);
    const int answer = dlg.DoModal();
    // The dialog object ends with this call, so the chosen message is handed out before the
    // return.
    if (selected) *selected = dlg.GetSelectedItem();
    return answer;
  }
  std::unique_ptr<Shown> shown;
  // Holds plain pointers into the main dialog. Declared after its owner, it is destroyed before
  // it.
  CPlauCtrlV2 items;
  int grid = 0;
};

// Runs three mixes of levels. A single error is enough to hide the start button and show the
// cancel button; with warnings alone it is the other way round.
TEST_F(PlauDlgTest, ButtonsAndCountersFollowTheLevels) {
  struct Case {
    int errors, warnings;
    bool cancelShown, startShown;
  } cases[] = {{1, 0, true, false}, {0, 2, false, true}, {2, 3, true, false}};
  for (const Case& c : cases) {
    // The list belongs to the fixture and outlives a pass. Without this the second pass would
    // count 1 error instead of 0.
    items.Clear();
    // Errors go in before warnings, so the first message is an error whenever there is one. Its
    // tab 2 is target enough for the jump button, even with no grid; the warnings carry -1 and
    // lead nowhere.
    for (int i = 0; i < c.errors; ++i) items.AddItem(CPlauCtrlV2::kError, "Fehler " + std::to_string(i), 2, nullptr, 1, 2);
    for (int i = 0; i < c.warnings; ++i) items.AddItem(CPlauCtrlV2::kWarning, "Warnung " + std::to_string(i), -1, nullptr, -1, -1);
    ModalScript script;
    // Capturing the case by reference is sound because the steps run inside Run, within the same
    // pass.
    script.Expect("IDD_PLAU", ModalScript::Then({[&](QWidget* modal) {
                                                   auto& ui = static_cast<CPlauDlgWindow*>(modal)->ui;
                                                   // isHidden tells whether the button itself was
                                                   // hidden, whereas isVisible would also depend on its
                                                   // parents.
                                                   EXPECT_TRUE(ui.IDOK->isHidden());
                                                   EXPECT_FALSE(ui.IDC_PLAU_JUMP->isHidden());
                                                   EXPECT_EQ(ui.IDCANCEL->isHidden(), !c.cancelShown);
                                                   EXPECT_EQ(ui.IDC_PLAU_START->isHidden(), !c.startShown);
                                                   EXPECT_EQ(ui.IDC_PLAU_ERRORS->text(), QString::number(c.errors));
                                                   EXPECT_EQ(ui.IDC_PLAU_WARNINGS->text(), QString::number(c.warnings));
                                                   EXPECT_FALSE(ui.IDC_PLAU_ERRORS_LABEL->isHidden());
                                                   EXPECT_FALSE(ui.IDC_PLAU_WARNINGS->isHidden());
                                                   EXPECT_TRUE(ui.IDC_PLAU_CAPTION->font().bold());
                                                   EXPECT_EQ(modal->windowTitle(), "Plausibilitätskontrolle v.2.0");
                                                   // The first message is chosen; with an error it leads
                                                   // to an input.
                                                   EXPECT_EQ(ui.IDC_PLAU_JUMP->isEnabled(), c.errors > 0);
                                                 },
                                                 ModalScript::Key(Qt::Key_Escape)}));
    // Escape answers IDCANCEL in the warnings-only pass too, where the cancel button is hidden.
    EXPECT_EQ(Run(), IDCANCEL);
  }
  // Warnings only: "Berechnung starten".
  items.Clear();
  items.AddItem(CPlauCtrlV2::kWarning, "Warnung", -1, nullptr, -1, -1);
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Click(IDC_PLAU_START));
  EXPECT_EQ(Run(), kStart);
}

TEST_F(PlauDlgTest, GroupsAndMessagesWithoutTargetCannotBeChosen) {
  items.AddItem(CPlauCtrlV2::kWarning, "Ohne Ziel", -1, nullptr, -1, -1);
  // The backslash splits the text into a group, "Boden", and the message below it. The warning
  // above has none and stands at the top level by itself.
  items.AddItem(CPlauCtrlV2::kError, "Boden\\Schicht 2 zu dünn", 3, nullptr, 2, 1);
  CPlauCtrlV2::CPlauItem chosen;
  ModalScript script;
  script.Expect("IDD_PLAU",
                ModalScript::Then({[](QWidget* modal) {
                                     // Two levels: the group and its message.
                                     ASSERT_EQ(Tree(modal)->topLevelItemCount(), 2);
                                     // Nodes keep the order of arrival: the warning added first is
                                     // node 0, and the error's group is node 1 despite its higher
                                     // level.
                                     EXPECT_EQ(Tree(modal)->topLevelItem(1)->child(0)->text(0), "Schicht 2 zu dünn");
                                     EXPECT_FALSE(static_cast<CPlauDlgWindow*>(modal)->ui.IDC_PLAU_JUMP->isEnabled());
                                   },
                                   // No target, the group, a double click on it: nothing ends the dialog.
                                   ModalScript::Key(Qt::Key_Return), Select({1}),
                                   [](QWidget* modal) {
                                     // The group is now the current node, but it is no message and
                                     // so has no target, although its child has one.
                                     EXPECT_FALSE(static_cast<CPlauDlgWindow*>(modal)->ui.IDC_PLAU_JUMP->isEnabled());
                                     const QRect r = Tree(modal)->visualItemRect(Tree(modal)->topLevelItem(1));
                                     QTest::mouseDClick(Tree(modal)->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                                   },
                                   ModalScript::Click(IDC_PLAU_JUMP), ModalScript::Key(Qt::Key_Return),
                                   [](QWidget* modal) { EXPECT_TRUE(modal->isVisible()); },
                                   // The message below the group: Enter chooses it, though the
                                   // default button is hidden.
                                   [](QWidget* modal) {
                                     // Sets the state instead of toggling it, since the double
                                     // click before may already have opened the group.
                                     Tree(modal)->topLevelItem(1)->setExpanded(true);
                                   },
                                   Select({1, 0}),
                                   [](QWidget* modal) {
                                     EXPECT_TRUE(static_cast<CPlauDlgWindow*>(modal)->ui.IDC_PLAU_JUMP->isEnabled());
                                   },
                                   ModalScript::Key(Qt::Key_Return)}));
  EXPECT_EQ(Run(&chosen), IDOK);
  // The tree shows only the part after the backslash; the chosen item still has the full text.
  EXPECT_EQ(chosen.text, "Boden\\Schicht 2 zu dünn");
}

// The three messages differ only in row, level and letter case, so the row tells which one was
// really chosen.
TEST_F(PlauDlgTest, EqualTextsKeepEveryMessage) {
  items.AddItem(CPlauCtrlV2::kError, "Schicht\\zu dünn", 3, nullptr, 1, 1);
  items.AddItem(CPlauCtrlV2::kError, "Schicht\\zu dünn", 3, nullptr, 2, 1);
  // Group names are matched without regard to case: "schicht" joins "Schicht" instead of opening a
  // second group.
  items.AddItem(CPlauCtrlV2::kWarning, "schicht\\ZU DÜNN", 3, nullptr, 3, 1);
  CPlauCtrlV2::CPlauItem chosen;
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Then({[](QWidget* modal) {
                                                 // A failed ASSERT leaves only this step, not the
                                                 // test; the later steps still run.
                                                 ASSERT_EQ(Tree(modal)->topLevelItemCount(), 1);
                                                 QTreeWidgetItem* group = Tree(modal)->topLevelItem(0);
                                                 ASSERT_EQ(group->childCount(), 3);
                                                 // The third message was added as "ZU DÜNN" but is
                                                 // shown in the spelling that came first.
                                                 EXPECT_EQ(group->child(2)->text(0), "zu dünn");
                                                 group->setExpanded(true);
                                               },
                                               Select({0, 2}), ModalScript::Click(IDC_PLAU_JUMP)}));
  EXPECT_EQ(Run(&chosen), IDOK);
  // Row 3 belongs to the third item alone. A lookup by text would have returned row 1.
  EXPECT_EQ(chosen.row, 3);
  EXPECT_EQ(chosen.level, CPlauCtrlV2::kWarning);
}

TEST_F(PlauDlgTest, TheJumpLeadsToTheCell) {
  SpyDlg& dlg = *shown->dlg;
  CTEVOGridCtrl* grid = dlg.GetPages().varDef->ui.IDC_VARDEF_GRID;
  // Gives the grid its cells before the jump, so that row 2, column 1 exists to take the focus.
  grid->Setup(4, 3, 1, 1);
  items.AddItem(CPlauCtrlV2::kError, "Variable fehlt", 0, grid, 2, 1);
  CPlauCtrlV2::CPlauItem chosen;
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Click(IDC_PLAU_JUMP));
  // Stops the test here if nothing was chosen, as the jump below needs a real item.
  ASSERT_EQ(Run(&chosen), IDOK);
  // The dialog only returns the choice. Moving to the tab and cell is a separate step, taken once
  // the dialog has closed.
  items.JumpToItem(chosen);
  EXPECT_EQ(dlg.GetShownTab(), 0);
  EXPECT_EQ(grid->GetFocusRow(), 2);
  EXPECT_EQ(grid->GetFocusCol(), 1);
  // The focus waits in the dialog's window until it is active again.
  EXPECT_EQ(grid->window()->focusWidget(), grid);
}

TEST_F(PlauDlgTest, TheJumpLeadsIntoATableThatWasNotShownYet) {
  SpyDlg& dlg = *shown->dlg;
  CTEVOGridCtrl* layers = dlg.GetPages().bode->GetPageGrid(pile::PageGrid::Soil);
  items.AddItem(CPlauCtrlV2::kError, "Schicht 2: Wichte fehlt", 3, layers, 2, 5);
  CPlauCtrlV2::CPlauItem chosen;
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Click(IDC_PLAU_JUMP));
  ASSERT_EQ(Run(&chosen), IDOK);
  items.JumpToItem(chosen);
  EXPECT_EQ(dlg.GetShownTab(), 3);
  // The jump has to fill the table before it sets the focus; in a table without rows there would
  // be no row 2 to go to.
  EXPECT_EQ(layers->GetRowCount(), 4);
  EXPECT_EQ(layers->GetFocusRow(), 2);
  EXPECT_EQ(layers->GetFocusCol(), 5);
}

// A profile no wall can take is named by its field on the geometry page,
// with what is true of it, and the jump leads to it: one the catalogue does
// not hold, a section that is no sheet pile (with its series, whatever
// series the position names), none at all. A sheet pile is taken under
// any series the position names.
TEST_F(PlauDlgTest, AProfileNoWallCanTakeLeadsToItsField) {
  SpyDlg& dlg = *shown->dlg;
  SpyData& data = dlg.Spy();
  // The unchanged example must pass first, so that the failures below can come only from the
  // profile.
  ASSERT_TRUE(data.CheckPlausibilityV2(&items, 0));
  // Stays set for the loop below, where the message for "IPE 200" quotes it.
  data.m_Material.serie = "Walzprofile\\IPE";
  ASSERT_TRUE(data.CheckPlausibilityV2(&items, 0));
  for (const auto& [profile, told] :
       {std::pair{"U 999x999", "„U 999x999“ ist im Katalog „Spundwandprofile“ nicht vorhanden"},
        std::pair{"IPE 200", "„IPE 200“ ist kein Spundwandprofil (Reihe „Walzprofile\\IPE“)"},
        std::pair{"", "der Wert fehlt"}}) {
    SCOPED_TRACE(profile);
    data.m_Material.profil = profile;
    ASSERT_FALSE(data.CheckPlausibilityV2(&items, 0));
    // The list is not cleared between the passes, so a count of 1 each time shows that the check
    // starts it anew.
    ASSERT_EQ(items.m_Items.size(), 1u);
    EXPECT_EQ(items.m_Items[0].text, std::string("Geometrie, Profil: ") + told);
  }
  // The profile is still empty from the last pass, and the list still holds that pass's message,
  // which the dialog now offers.
  CTEVOGridCtrl* profile = dlg.GetPages().geom->GetPageGrid(pile::PageGrid::Profile);
  ASSERT_NE(profile, nullptr);
  CPlauCtrlV2::CPlauItem chosen;
  ModalScript script;
  script.Expect("IDD_PLAU", ModalScript::Click(IDC_PLAU_JUMP));
  ASSERT_EQ(Run(&chosen), IDOK);
  items.JumpToItem(chosen);
  EXPECT_EQ(dlg.GetShownTab(), 2);
  EXPECT_EQ(profile->GetFocusRow(), 1);
  EXPECT_EQ(profile->GetFocusCol(), 2);
}

TEST_F(PlauDlgTest, AControlItemIsFocusedAndPressedAfterTheTabChange) {
  SpyDlg& dlg = *shown->dlg;
  CCommonResultsDlg* page = dlg.GetPages().results;
  auto* button = new QPushButton(QStringLiteral("Test"), page);
  // The page finds the handler by this id, so it must equal the one given to OnCommandId.
  button->setProperty("ctrlId", 777);
  // -1 is no tab, so a handler that never ran cannot pass for one that ran on a tab.
  int pressed = 0, tabWhenPressed = -1;
  page->OnCommandId(777, [&] {
    ++pressed;
    tabWhenPressed = dlg.GetShownTab();
  });
  // The last argument asks for the button to be pressed as well as focused.
  items.AddCtrlItem(CPlauCtrlV2::kError, "Knopf", 4, button, true);
  CPlauCtrlV2::CPlauItem item = items.m_Items[0];
  items.JumpToItem(item);
  EXPECT_EQ(dlg.GetShownTab(), 4);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(tabWhenPressed, 4);
  EXPECT_EQ(button->window()->focusWidget(), button);
  // Without a tab control nothing happens.
  items.m_pTab = nullptr;
  // Leaves tab 4 first; otherwise a jump that still worked would not show in the tab number.
  dlg.SelectTab(2);
  items.JumpToItem(item);
  EXPECT_EQ(dlg.GetShownTab(), 2);
  EXPECT_EQ(pressed, 1);
}

TEST_F(PlauDlgTest, WithoutAWindowTheDialogIsAQuestion) {
  // Never created, so it has no window, and the dialog falls back to asking through Choices.
  CPileDlg alone;
  items.m_pDialog = &alone;
  items.AddItem(CPlauCtrlV2::kWarning, "Neigung groß", 2, nullptr, 2, 2);
  pile::test::Choices().Expect("Neigung groß", kStart);
  EXPECT_EQ(Run(), kStart);
}

TEST_F(PlauDlgTest, Picture) {
  items.AddItem(CPlauCtrlV2::kError, "Geometrie\\Die Bermenneigung darf nicht geringer als die Geländeneigung sein", 2,
                nullptr, 5, 2);
  items.AddItem(CPlauCtrlV2::kWarning, "Boden\\Schicht 2: Reibungswinkel über 40°", 3, nullptr, 2, 4);
  const std::string png = std::string(PILE_BINARY_DIR) + "/plausi-518.png";
  ModalScript script;
  // The groups are opened first so that the picture shows the messages, and the grab comes before
  // Escape because that closes the window.
  script.Expect("IDD_PLAU", ModalScript::Then({[](QWidget* modal) { Tree(modal)->expandAll(); }, ModalScript::Grab(png),
                                               ModalScript::Key(Qt::Key_Escape)}));
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(std::filesystem::exists(png));
}

}  // namespace

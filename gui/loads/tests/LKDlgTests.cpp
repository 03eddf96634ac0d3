// The load-combination dialogs and grids: the load cases of the load page,
// the action grid with its lists and locks, the dialog's OK, Cancel and view
// of the combinations, the combination grid, and pictures of each with the
// two protocols.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "loads/tests/FakeCombGen.h"
#include "gui/framework/FormGlue.h"
#include "loads/LKData.h"
#include "gui/loads/LKDlg.h"
#include "gui/loads/LKResultDlg.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "platform/richedit/RtfReader.h"
#include "loads/tests/TestOwner.h"
#include "testsupport/TestSupport.h"
#include "gui/loads/loads_ids.h"
#include "ui_lk_dlg_510.h"

namespace {

namespace fs = std::filesystem;
using pile::test::Choices;
using G = CTEVOGridCtrl;
using Action = CLKData::LK_EinwType;

// Fixes the look before the first test runs, since some tests measure column widths and save
// pictures.
class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
// Registered while the globals are initialised, which is before the tests are run. GoogleTest
// takes ownership of the object, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

// The action grid's columns.
enum { kNumber = 1, kLoadCases, kGroup, kCategory, kKLED, kNotSplit, kAltGroup };
// Categories of "EC" the tests name.
constexpr int kKatA = 0, kWind = 8;

// The pictures go into the build directory, not into the sources.
std::string Png(const std::string& name) { return std::string(PILE_BINARY_DIR) + "/" + name; }

// Sets the list index and the group number to the same value. That fits the groups the tests use:
// 0 permanent, 1 variable, 2 variable and alternative, 3 accidental.
Action MakeAction(int einw, int group, int category, int kled, bool notSplit = false) {
  Action a;
  a.einw = einw;
  a.indexGruppe = a.indexGruppeHHHH = group;
  a.indexKategorie = category;
  a.indexKLED = kled;
  a.einwNichtAufteilen = notSplit;
  return a;
}

// The data as the wall position sets them up, with load cases 1 to 4 of a
// permanent action, two variable ones (category A, wind) and an accidental
// one.
void Wall(CLKData& d) {
  d.SetNorm(3);
  d.SetModus(3);
  d.showLoadCaseColumn = d.showKledColumn = d.showNotSplitColumn = false;
  d.mitAlternativLasten = true;
  d.checkFlags = {true, true, false, false, false, false, false, true, false, true, true, false, true, true};
  // Load case n belongs to action n, so each action has exactly one load case and the expected
  // numbers are easy to follow.
  d.loadCases = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  d.actions = {MakeAction(1, 0, 0, 0), MakeAction(2, 1, kKatA, 2), MakeAction(3, 1, kWind, 3, true),
               MakeAction(4, 3, 0, 4)};
}

// Everything Cancel must bring back, as one text.
std::string Describe(const CLKData& d) {
  std::string s = fmt::format("norm {} mode {} gammaInf {} GInf {:.17g} h {} flags", d.GetNorm(), d.GetModus(),
                              d.nachweisMitGammaInf, d.GInfFactor, d.schneeHoehe);
  for (bool f : d.checkFlags) s += f ? '1' : '0';
  for (const auto& lc : d.loadCases) s += fmt::format("\nlf {} {}", lc.lf, lc.einw);
  for (const Action& a : d.actions)
    s += fmt::format("\nein {} '{}' '{}' {} {} {} {} {} {} {} {} '{}' {} {} {}", a.einw, a.title, a.lastfaelle,
                     a.indexGruppe, a.indexGruppeHHHH, a.indexKategorie, a.indexKLED, a.einwNichtAufteilen,
                     a.lastfallMax, a.lastfallMin, a.alternativgruppe, a.desc, a.readonly, a.maxmin, a.indexLuda);
  for (const auto& r : d.results) s += fmt::format("\nres '{}' '{}' '{}'", r.art, r.regel, r.regelUser);
  return s;
}

// A list entry chosen in a cell, as the grid reports it: the choice, then
// the end of the edit.
void Choose(G& grid, int row, int col, int index) {
  // The index alone changes only what the cell shows. OnComboSelChange then brings the defaults
  // and locks, and OnCellChanged writes the row into the data, so all three calls are needed
  // before a test looks at the actions.
  grid.SetComboIndex(row, col, index);
  grid.OnComboSelChange(row, col, index);
  grid.OnCellChanged(row, col, G::ctComboList);
}

// Lets a closed cell editor really disappear. Objects marked with deleteLater are not dependably
// removed by processEvents outside a running event loop, so their events are sent explicitly.
// Several rounds are made because handling one event may post another.
void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// Types into a cell and leaves it with Tab, as the engineer does.
void TypeIntoCell(G& grid, int row, int col, const QString& text) {
  // The remaining keys go to whatever has the focus, so the window must be active; EinwGrid sees
  // to that. For a text of one character the second keyClicks sends nothing. Tab ends the edit,
  // which is what makes the grid report the change.
  grid.GotoCell(row, col);
  // The first key opens the cell's editor, which takes the others.
  QTest::keyClicks(&grid, text.left(1));
  QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  Pump();
}

// An action grid in a window of its own on the data.
struct EinwGrid {
  // The window is the parent and deletes the grid. The data are set before InitGrid, which needs
  // them, and the rows are filled before the window is shown. Waiting for activation matters
  // because keyboard tests send their keys to QApplication::focusWidget().
  explicit EinwGrid(CLKData& data) : grid(new CLKDlg::CLKEinwGrid(&window)) {
    window.resize(700, 300);
    grid->setGeometry(0, 0, 700, 300);
    grid->SetLKData(&data);
    grid->InitGrid();
    grid->TransferData(false);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Must stay declared before grid: members are initialised in this order, and the grid's
  // constructor is given the window as its parent.
  QWidget window;
  CLKDlg::CLKEinwGrid* grid;
};

// Runs the actions from the dialog's own event loop, not from the script's
// step: a dialog they open is then met by the script's next step.
ModalScript::Action Later(std::vector<ModalScript::Action> actions) {
  // The actions are captured by value because the script's step has returned before the timer
  // fires. With the modal as the timer's context, nothing runs if the dialog has been destroyed by
  // then.
  return [actions](QWidget* modal) {
    QTimer::singleShot(0, modal, [actions, modal] { ModalScript::Then(actions)(modal); });
  };
}

bool Locked(G& grid, int row, int col) { return !grid.IsCellEditable(row, col); }

// ---- The load cases of the load page ------------------------------------------

TEST(LKLastfallGridTest, KeepsTheActionsOfTheLoadCasesThatRemain) {
  QWidget window;
  auto* grid = new CLKDlg::CLKLastfallGrid(&window);
  CLKData data;
  data.SetNorm(3);
  // As a position keeps them: only the load cases with an action, each
  // with its number.
  data.loadCases = {{7, 2}, {9, 5}, {3, 1}};
  grid->SetLKData(&data);
  grid->InitGrid();
  EXPECT_EQ(grid->GetCellText(0, 1), "Lastfall");
  EXPECT_EQ(grid->GetCellText(0, 2), "Einwirkung");
  // Filling shows each load case at its number; the numbers between come
  // back without an action, so no action passes to another load case.
  grid->TransferData(false);
  ASSERT_EQ(grid->GetRowCount(), 10);
  ASSERT_EQ(data.loadCases.size(), 9u);
  EXPECT_EQ(data.loadCases[2].lf, 3);
  EXPECT_EQ(grid->GetInt(3, 2), 1);
  EXPECT_EQ(grid->GetInt(7, 2), 2);
  EXPECT_EQ(grid->GetInt(9, 2), 5);
  EXPECT_EQ(grid->GetInt(2, 2), 0);
  EXPECT_TRUE(Locked(*grid, 1, 1));
  EXPECT_FALSE(Locked(*grid, 1, 2));
  // The action typed into a row goes with its load case.
  grid->SetInt(1, 2, 4);
  // The cases run one after another on the same grid, and each starts from what the one before
  // left. Cutting to 2 and growing to 4 again must give load cases without an action, not the
  // former ones.
  struct Case {
    int count;
    int shown;
    std::vector<int> actions;
  } cases[] = {{9, 9, {4, 0, 1, 0, 0, 0, 2, 0, 5}}, {3, 3, {4, 0, 1}}, {2, 2, {4, 0}},
               {4, 4, {4, 0, 0, 0}},               {0, 0, {}},        {-3, 0, {}},
               {1, 1, {0}},                        {2000000000, 9999, {}}, {3, 3, {0, 0, 0}}};
  // Counts below 0 act as 0 and counts above the largest number act as 9999. For the long list
  // only the numbering is checked, as its list of expected actions is empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    grid->SetLastfallCount(c.count);
    EXPECT_EQ(grid->GetLastfallCount(), c.shown);
    EXPECT_EQ(grid->GetRowCount(), c.shown + 1);
    ASSERT_EQ(data.loadCases.size(), static_cast<size_t>(c.shown));
    for (int i = 0; i < c.shown; ++i) {
      EXPECT_EQ(data.loadCases[static_cast<size_t>(i)].lf, i + 1);
      EXPECT_EQ(grid->GetInt(i + 1, 1), i + 1);
    }
    for (size_t i = 0; i < c.actions.size(); ++i) EXPECT_EQ(data.loadCases[i].einw, c.actions[i]) << i;
  }
  // An action number no position holds is not stored.
  grid->SetInt(1, 2, -4);
  grid->SetInt(2, 2, 123456);
  grid->TransferData(true);
  EXPECT_EQ(data.loadCases[0].einw, 0);
  EXPECT_EQ(data.loadCases[1].einw, CLKData::kMaxNumber);
}

TEST(LKLastfallGridTest, SimplifiedRulesChooseTheKindOfAction) {
  QWidget window;
  auto* grid = new CLKDlg::CLKLastfallGrid(&window);
  CLKData data;
  data.SetNorm(3);
  data.SetModus(1);
  // With the simplified rules the list index is the action less 1: action 1 shows entry 0 and
  // action 2 entry 1. Action 3 would be index 2 and action 0 index -1, both outside the two
  // entries.
  data.loadCases = {{1, 1}, {2, 2}, {3, 3}, {4, 0}};
  grid->SetLKData(&data);
  grid->InitGrid();
  grid->TransferData(false);
  std::vector<std::string> options;
  grid->GetComboOptions(1, 2, options);
  EXPECT_EQ(options, (std::vector<std::string>{"ständige Last", "Verkehr additiv"}));
  EXPECT_EQ(grid->GetComboText(1, 2), "ständige Last");
  EXPECT_EQ(grid->GetComboText(2, 2), "Verkehr additiv");
  // Action 3 has no entry of its own here, and none is no entry.
  EXPECT_EQ(grid->GetComboText(3, 2), "");
  EXPECT_EQ(grid->GetComboText(4, 2), "");
  // Entry 1 is stored as action 2. Load case 3 shows nothing, index -1, and so is stored as action
  // 0; its former action 3 is not kept.
  grid->SetComboIndex(4, 2, 1);
  grid->TransferData(true);
  EXPECT_EQ(data.loadCases[3].einw, 2);
  EXPECT_EQ(data.loadCases[2].einw, 0);
}

// ---- The action grid ------------------------------------------------------------

TEST(LKEinwGridTest, ShowsTheActionsWithTheirListsAndColumns) {
  CLKData data;
  Wall(data);
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  ASSERT_EQ(grid.GetRowCount(), 6);  // titles, four actions, the empty row
  EXPECT_EQ(grid.GetCellText(0, kGroup), "Lastgruppe");
  EXPECT_EQ(grid.GetCellText(0, kNotSplit), "Last nicht feldweise aufteilen");
  // The wall shows number, group and category only.
  for (int col = 0; col < 9; ++col)
    EXPECT_EQ(grid.IsColumnShown(col), col == 0 || col == kNumber || col == kGroup || col == kCategory) << col;
  std::vector<std::string> groups;
  grid.GetComboOptions(1, kGroup, groups);
  // The order of the entries matters, since an action stores the index of its group in this list.
  EXPECT_EQ(groups, (std::vector<std::string>{"ständig", "veränderlich", "veränderlich, alternativ",
                                              "außergewöhnlich", "ständig, Erdruhedruck"}));
  EXPECT_EQ(grid.GetInt(3, kNumber), 3);
  EXPECT_EQ(grid.GetComboText(3, kGroup), "veränderlich");
  EXPECT_EQ(grid.GetComboText(3, kCategory), "Wind");
  EXPECT_EQ(grid.GetComboText(3, kKLED), "kurz");
  EXPECT_EQ(grid.GetCheck(3, kNotSplit), 1);
  EXPECT_EQ(grid.GetComboText(2, kCategory), "Kat. A Wohnräume");
  std::vector<std::string> alternatives;
  grid.GetComboOptions(1, kAltGroup, alternatives);
  // "keine" at index 0 and nine groups, so the index of an entry is also the number of its group.
  ASSERT_EQ(alternatives.size(), 10u);
  EXPECT_EQ(alternatives[0], "keine");
  EXPECT_EQ(alternatives[9], "Alternativgruppe 9");
  // An action that names no alternative group has 0, which is shown as the first entry and not as
  // an empty cell.
  EXPECT_EQ(grid.GetComboText(2, kAltGroup), "keine");
  // A permanent action has no category, class or alternative of its own.
  for (int col = kCategory; col <= kAltGroup; ++col) {
    EXPECT_TRUE(Locked(grid, 1, col)) << col;
    EXPECT_FALSE(Locked(grid, 2, col)) << col;
  }
  EXPECT_FALSE(Locked(grid, 1, kGroup));
  // The empty row takes a new action.
  for (int col = kNumber; col <= kAltGroup; ++col) EXPECT_EQ(Locked(grid, 5, col), col == kLoadCases) << col;
  // The text is checked and not the integer, because a blank cell and a 0 give the same integer.
  EXPECT_EQ(grid.GetItemText(5, kNumber), "");
  // Storing what is shown changes nothing.
  const std::string before = Describe(data);
  // Covers the values in hidden columns as well: they are in the cells and are written back from
  // there.
  grid.TransferData(true);
  EXPECT_EQ(Describe(data), before);
}

TEST(LKEinwGridTest, ReadOnlyActionsStayLockedAndKeepTheirMark) {
  CLKData data;
  Wall(data);
  // The tick, indexLuda and maxmin have no column of their own. They survive only because a stored
  // row starts from the action already at its place.
  data.actions[1].readonly = true;
  data.actions[1].indexLuda = 3;
  data.actions[1].maxmin = 1;
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  for (int col = kNumber; col <= kAltGroup; ++col) EXPECT_TRUE(Locked(grid, 2, col)) << col;
  EXPECT_FALSE(Locked(grid, 3, kNumber));
  grid.TransferData(true);
  ASSERT_EQ(data.actions.size(), 4u);
  EXPECT_TRUE(data.actions[1].readonly);
  EXPECT_EQ(data.actions[1].indexLuda, 3);
  EXPECT_EQ(data.actions[1].maxmin, 1);
  // A refill locks the row again.
  grid.TransferData(false);
  EXPECT_TRUE(Locked(grid, 2, kNumber));
  EXPECT_TRUE(Locked(grid, 2, kGroup));
}

TEST(LKEinwGridTest, ValuesOutsideTheListsShowNothingAndStay) {
  CLKData data;
  Wall(data);
  // Each value lies outside its list in its own way: group 17 of five entries, category 40,
  // alternative group 12 of nine, and a negative class. The group number stays 1, so the row is
  // not treated as a permanent action.
  data.actions[1].indexGruppe = 17;
  data.actions[1].indexGruppeHHHH = 1;
  data.actions[2].indexKategorie = 40;
  data.actions[2].alternativgruppe = 12;
  data.actions[3].indexKLED = -2;
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  EXPECT_EQ(grid.GetComboText(2, kGroup), "");
  EXPECT_EQ(grid.GetComboText(3, kCategory), "");
  EXPECT_EQ(grid.GetComboText(3, kAltGroup), "");
  EXPECT_EQ(grid.GetComboText(4, kKLED), "");
  const std::string before = Describe(data);
  // An empty list cell means that the stored value is kept, so storing must not turn 17, 40, 12 or
  // -2 into 0 or -1.
  grid.TransferData(true);
  EXPECT_EQ(Describe(data), before);
  // More alternative groups offered: each has its name.
  data.maxAlternativeGroup = 12;
  EinwGrid more(data);
  EXPECT_EQ(more.grid->GetComboText(3, kAltGroup), "Alternativgruppe 12");
  std::vector<std::string> alternatives;
  more.grid->GetComboOptions(5, kAltGroup, alternatives);
  EXPECT_EQ(alternatives.size(), 13u);
}

TEST(LKEinwGridTest, ChoosingGroupZeroLocksCategoryToAlternative) {
  CLKData data;
  Wall(data);
  data.mitAlternativGruppen = true;
  // Row 3 starts with wind, the tick and an alternative group, so each of the resets checked below
  // has something to change.
  data.actions[2].alternativgruppe = 2;
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  // Group 0 has no categories, so the category cell shows nothing while 0 is stored. The tick and
  // the alternative group are cleared, because the locked cells could not be changed by hand
  // afterwards.
  Choose(grid, 3, kGroup, 0);
  for (int col = kCategory; col <= kAltGroup; ++col) EXPECT_TRUE(Locked(grid, 3, col)) << col;
  EXPECT_EQ(grid.GetComboText(3, kCategory), "");
  const Action& a = data.actions[2];
  EXPECT_EQ(a.indexGruppe, 0);
  EXPECT_EQ(a.indexGruppeHHHH, 0);
  EXPECT_EQ(a.indexKategorie, 0);
  EXPECT_EQ(a.indexKLED, 0);
  EXPECT_FALSE(a.einwNichtAufteilen);
  EXPECT_EQ(a.alternativgruppe, 0);
  // And back to a variable group: unlocked, the first category.
  Choose(grid, 3, kGroup, 1);
  for (int col = kCategory; col <= kAltGroup; ++col) EXPECT_FALSE(Locked(grid, 3, col)) << col;
  EXPECT_EQ(grid.GetComboText(3, kCategory), "Kat. A Wohnräume");
  EXPECT_EQ(data.actions[2].indexGruppeHHHH, 1);
}

TEST(LKEinwGridTest, CategoriesAndGroupsSetTheirDefaults) {
  CLKData data;
  Wall(data);
  data.showKledColumn = data.showNotSplitColumn = true;
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  // "EC", wind: short and not split.
  Choose(grid, 2, kCategory, kWind);
  EXPECT_EQ(grid.GetComboText(2, kKLED), "kurz");
  EXPECT_EQ(grid.GetCheck(2, kNotSplit), 1);
  EXPECT_EQ(data.actions[1].indexKategorie, kWind);
  EXPECT_EQ(data.actions[1].indexKLED, 3);
  EXPECT_TRUE(data.actions[1].einwNichtAufteilen);
  // Category E: medium, split.
  Choose(grid, 2, kCategory, 4);
  EXPECT_EQ(grid.GetComboText(2, kKLED), "mittel");
  EXPECT_EQ(grid.GetCheck(2, kNotSplit), 0);
  // To the alternative group the category goes along and still decides
  // the class; to the accidental group the first category with its class.
  Choose(grid, 3, kGroup, 2);
  EXPECT_EQ(grid.GetComboText(3, kCategory), "Wind");
  EXPECT_EQ(grid.GetComboText(3, kKLED), "kurz");
  EXPECT_EQ(data.actions[2].indexGruppeHHHH, 2);
  Choose(grid, 3, kGroup, 3);
  EXPECT_EQ(grid.GetComboIndex(3, kCategory), 0);
  EXPECT_EQ(grid.GetComboText(3, kKLED), "sehr kurz");
  EXPECT_EQ(data.actions[2].indexGruppeHHHH, 3);
}

TEST(LKEinwGridTest, NumbersTypedIntoTheEmptyRow) {
  // Row 5 is the empty one below four actions. An accepted number makes it the fifth action and a
  // new empty row follows, seven rows with the titles. A typed 0 becomes 1 even though action 1
  // exists; the grid lets duplicates stand, and the dialog refuses them at OK.
  struct Case {
    const char* typed;
    const char* shown;  // in the row typed into
    int rows;
    std::vector<int> numbers;
  } cases[] = {
      {"0", "1", 7, {1, 2, 3, 4, 1}},
      {"123456", "9999", 7, {1, 2, 3, 4, 9999}},
      {"7", "7", 7, {1, 2, 3, 4, 7}},
      // No action: the row goes again.
      {"-3", "", 6, {1, 2, 3, 4}},
  };
  // Each case has its own data and grid, so no row of an earlier case counts. For "-3" the row is
  // added at first, then dropped on storing because its number is below 1, and the refill returns
  // to six rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CLKData data;
    Wall(data);
    EinwGrid g(data);
    TypeIntoCell(*g.grid, 5, kNumber, c.typed);
    EXPECT_EQ(g.grid->GetItemText(5, kNumber), c.shown);
    EXPECT_EQ(g.grid->GetRowCount(), c.rows);
    std::vector<int> numbers;
    for (const Action& a : data.actions) numbers.push_back(a.einw);
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST(LKEinwGridTest, TheLoadCasesSayWhichActionsThereAre) {
  CLKData data;
  Wall(data);
  // With this column shown, each fill first matches the actions with the load cases. Load case 5
  // names an action 6 that is not in the list yet, and action 8 has no load case.
  data.showLoadCaseColumn = true;
  data.loadCases.push_back({5, 6});
  data.actions.push_back(MakeAction(8, 1, 0, 2));
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  // Action 6 came with load case 5; action 8 has none and goes.
  ASSERT_EQ(grid.GetRowCount(), 7);
  EXPECT_EQ(grid.GetInt(5, kNumber), 6);
  EXPECT_EQ(grid.GetItemText(5, kLoadCases), "5 ");
  EXPECT_EQ(grid.GetItemText(2, kLoadCases), "2 ");
  // Action 4 renumbered 6 takes the load cases of action 6.
  TypeIntoCell(grid, 4, kNumber, "6");
  EXPECT_EQ(grid.GetItemText(4, kLoadCases), "5 ");
  EXPECT_EQ(data.actions[3].lastfaelle, "5 ");
}

TEST(LKEinwGridTest, TheMenuRemovesTheRowsAction) {
  CLKData data;
  Wall(data);
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  // One entry although every row has been formatted: the menu is rebuilt with each row and not
  // extended.
  ASSERT_EQ(grid.GetMenuItems().size(), 1u);
  EXPECT_EQ(grid.GetMenuItems()[0].strText, "Einwirkung löschen");
  EXPECT_EQ(grid.GetMenuItems()[0].nID, 1u);
  // The range takes in the empty row at the end, so the menu is offered there too and the command
  // itself must cope with it, as the last check does. The title row is outside.
  EXPECT_TRUE(grid.GetMenuItems()[0].range.InRange(grid.GetRowCount() - 1, 7));
  EXPECT_FALSE(grid.GetMenuItems()[0].range.InRange(0, 1));
  // Row 2 goes, so action 3 moves up to index 1 and to row 2; data and grid must agree on that.
  grid.OnMenuCommand(2, kNumber, 1);
  ASSERT_EQ(data.actions.size(), 3u);
  EXPECT_EQ(data.actions[1].einw, 3);
  EXPECT_EQ(grid.GetInt(2, kNumber), 3);
  // Id 2, not offered, copies it.
  grid.OnMenuCommand(1, kNumber, 2);
  ASSERT_EQ(data.actions.size(), 4u);
  EXPECT_EQ(data.actions[1].einw, 1);
  // The empty row holds no action.
  grid.OnMenuCommand(grid.GetRowCount() - 1, kNumber, 1);
  EXPECT_EQ(data.actions.size(), 4u);
}

// Each case enters something in a column other than the number and checks whether the row becomes
// an action. "keine" is index 0 and does not count as an entry, whereas any change of the tick
// does.
TEST(LKEinwGridTest, AnEntryInTheEmptyRowAppendsAnAction) {
  struct Case {
    const char* what;
    int col;
    std::function<void(G&, int)> enter;
    bool appends;
  } cases[] = {
      {"group", kGroup, [](G& g, int r) { Choose(g, r, kGroup, 1); }, true},
      {"class", kKLED, [](G& g, int r) { Choose(g, r, kKLED, 2); }, true},
      {"alternative none", kAltGroup, [](G& g, int r) { Choose(g, r, kAltGroup, 0); }, false},
      {"alternative 2", kAltGroup, [](G& g, int r) { Choose(g, r, kAltGroup, 2); }, true},
      {"tick", kNotSplit, [](G& g, int r) { g.SetCheck(r, kNotSplit, 1); g.OnCheckChanged(r, kNotSplit); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLKData data;
    Wall(data);
    EinwGrid g(data);
    // The expected number is worked out from the data and not written down: with actions 1 to 4 it
    // is 5. It has to be taken before the entry, which itself adds an action.
    std::set<int> numbers;
    for (const CLKData::LK_EinwType& a : data.actions) numbers.insert(a.einw);
    int free = 1;
    while (numbers.count(free)) ++free;
    c.enter(*g.grid, 5);
    EXPECT_EQ(g.grid->GetRowCount(), c.appends ? 7 : 6);
    // A row begun without a number gets the smallest free one, and so is
    // an action; nothing chosen begins none.
    ASSERT_EQ(data.actions.size(), c.appends ? 5u : 4u);
    if (c.appends) {
      EXPECT_EQ(g.grid->GetInt(5, kNumber), free);
      EXPECT_EQ(data.actions.back().einw, free);
    }
  }
}

TEST(LKEinwGridTest, AListIsChosenByKeyboard) {
  CLKData data;
  Wall(data);
  EinwGrid g(data);
  CLKDlg::CLKEinwGrid& grid = *g.grid;
  // F2 opens the cell's list; Return takes the entry with its defaults.
  grid.setFocus();
  // Action 2 starts at category 0, so kWind presses of the down key, eight in all, lead to wind.
  grid.GotoCell(2, kCategory);
  QTest::keyClick(&grid, Qt::Key_F2);
  Pump();
  auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < kWind; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  Pump();
  // By keyboard the grid hears only of the end of the edit. The class and the tick checked here
  // show that OnCellChanged then applied the defaults of the new category itself.
  EXPECT_EQ(grid.GetComboText(2, kCategory), "Wind");
  EXPECT_EQ(data.actions[1].indexKategorie, kWind);
  EXPECT_EQ(data.actions[1].indexKLED, 3);
  EXPECT_TRUE(data.actions[1].einwNichtAufteilen);
}

// ---- The dialog ------------------------------------------------------------------

struct Dlg {
  explicit Dlg(CLKData& data) { dlg.SetLKData(&data); }
  CLKDlg dlg;
  int Run() { return dlg.DoModal(); }
};

// The cast is unchecked, so this may be used only in steps expected for "IDD_LK_DLG".
CLKDlg& Of(QWidget* modal) { return *static_cast<CLKDlg*>(modal); }

TEST(LKDlgTest, OkGeneratesOnceAndNotAgainAfterTheView) {
  // Replaces the combination generator's answers for this test, so that the number of calls and
  // the text of the rule are known in advance.
  fake::Scope scope;
  fake::S().combinations = {{"GZT ständig/vorübergehend", "1.35*(1) + 1.50*(2)"}};
  // The view generates each time it is opened. OK generates only if the view has not done so
  // already, which gives 1, 1 and 2 calculations.
  struct Case {
    const char* what;
    ModalScript::Action action;
    bool viewed;
    int calcs;
  } cases[] = {
      {"OK", ModalScript::Click(IDOK), false, 1},
      {"view, then OK", Later({ModalScript::Click(IDC_LK_SHOW_RULES), ModalScript::Click(IDOK)}), true, 1},
      {"view twice, then OK",
       Later({ModalScript::Click(IDC_LK_SHOW_RULES), ModalScript::Click(IDC_LK_SHOW_RULES), ModalScript::Click(IDOK)}),
       true, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLKData data;
    Wall(data);
    // The calls are recorded across the cases, so they are cleared before each run to be counted
    // alone.
    fake::S().calls.clear();
    Dlg d(data);
    ModalScript script;
    script.Expect("IDD_LK_DLG", c.action);
    // Each opening of the view is one more dialog to be met, as many as there are calculations.
    // The plain OK case expects none.
    for (int i = 0; i < c.calcs && c.viewed; ++i)
      script.Expect("IDD_LK_RESULT", [](QWidget* modal) {
        auto& grid = *static_cast<CLKResultDlg*>(modal)->m_Grid;
        EXPECT_EQ(grid.GetCellText(1, 3), "1.35*(1) + 1.50*(2)");
        ModalScript::Click(IDOK)(modal);
      });
    EXPECT_EQ(d.Run(), IDOK);
    EXPECT_EQ(fake::Calls({"Calc"}).size(), static_cast<size_t>(c.calcs));
    EXPECT_EQ(d.dlg.m_bRulesShown, c.viewed);
    ASSERT_EQ(data.results.size(), 1u);
  }
}

TEST(LKDlgTest, NothingToCombineShowsNoCombinations) {
  CLKData data;
  Wall(data);
  // The actions remain but no load case belongs to one. The script expects no result dialog, and
  // m_bRulesShown must stay false after the click.
  for (auto& lc : data.loadCases) lc.einw = 0;
  Dlg d(data);
  ModalScript script;
  script.Expect("IDD_LK_DLG", Later({ModalScript::Click(IDC_LK_SHOW_RULES), [](QWidget* modal) {
                                                   EXPECT_FALSE(Of(modal).m_bRulesShown);
                                                 },
                                                 ModalScript::Click(IDOK)}));
  EXPECT_EQ(d.Run(), IDOK);
  EXPECT_TRUE(data.results.empty());
}

TEST(LKDlgTest, CancelRestoresEverything) {
  CLKData data;
  Wall(data);
  // With the factor at 1.0 the box starts unticked, so ticking it below is a real change.
  data.GInfFactor = 1.0;
  // Generated beforehand, so that there are combinations which the view replaces and Cancel has to
  // bring back.
  data.Generate();
  const std::string before = Describe(data);
  ASSERT_FALSE(data.results.empty());
  Dlg d(data);
  ModalScript script;
  script.Expect("IDD_LK_DLG",
                Later({[](QWidget* modal) {
                                     // Changes the data in four ways: through a check box, a list
                                     // choice in the grid, the row menu, and a flag set directly.
                                     // The view is then opened, which also generates new
                                     // combinations.
                                     CLKDlg& dlg = Of(modal);
                                     dlg.ui->IDC_LK_GINF_FACTOR->setChecked(true);
                                     Choose(*dlg.m_Grid, 2, kCategory, kWind);
                                     dlg.m_Grid->OnMenuCommand(3, kNumber, 1);
                                     dlg.m_pData->checkFlags[8] = true;
                                   },
                                   ModalScript::Click(IDC_LK_SHOW_RULES),
                                   [&](QWidget*) {
                                     // Shows that the changes had reached the data by then;
                                     // otherwise the comparison after Cancel would hold without
                                     // anything being restored.
                                     EXPECT_EQ(data.GInfFactor, CLKData::kGInfFactor15);
                                     EXPECT_EQ(data.actions.size(), 3u);
                                   },
                                   ModalScript::Key(Qt::Key_Escape)}));
  script.Expect("IDD_LK_RESULT", ModalScript::Click(IDOK));
  EXPECT_EQ(d.Run(), IDCANCEL);
  EXPECT_EQ(Describe(data), before);
}

TEST(LKDlgTest, DuplicateNumbersKeepTheDialogOpen) {
  CLKData data;
  Wall(data);
  Dlg d(data);
  ModalScript script;
  // SetInt puts the second 2 into the grid without reporting it, so the clash is found only when
  // OK stores the rows. The dialog must stay open after the message, take the corrected number,
  // and then close with the next OK.
  script.Expect("IDD_LK_DLG", ModalScript::Then({[](QWidget* modal) { Of(modal).m_Grid->SetInt(3, kNumber, 2); },
                                                 ModalScript::Click(IDOK),
                                                 [](QWidget* modal) {
                                                   EXPECT_TRUE(modal->isVisible());
                                                   Of(modal).m_Grid->SetInt(3, kNumber, 3);
                                                 },
                                                 ModalScript::Click(IDOK)}));
  // Registered before the dialog runs, because the message appears inside DoModal.
  Choices().Expect("Einwirkung 2 ist mehrfach definiert worden", pile::choice::IDOK);
  EXPECT_EQ(d.Run(), IDOK);
  EXPECT_EQ(data.actions[2].einw, 3);
  EXPECT_FALSE(data.results.empty());
}

TEST(LKDlgTest, OptionsAreShownAndTakenOver) {
  // The height belongs to norm 2 only. Typed text may have blanks around it and a decimal comma,
  // so "  815,5 " becomes 815.5, while "hoch" is no number and becomes 0.
  struct Case {
    int norm;
    bool gammaInfCheck, viewButton;
    double height, ginf;
    QString typed;
    double stored;
  } cases[] = {
      {3, false, true, 0.0, 1.0, "", 0.0},
      {2, true, false, 1234.4, CLKData::kGInfFactor15, "  815,5 ", 815.5},
      {2, true, true, 12.0, 1.0, "hoch", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.norm);
    CLKData data;
    Wall(data);
    // Comes after Wall, which sets norm 3, so that the norm of the case holds.
    data.SetNorm(c.norm);
    data.showGammaInfCheck = c.gammaInfCheck;
    data.showViewRulesButton = c.viewButton;
    data.schneeHoehe = c.height;
    data.GInfFactor = c.ginf;
    data.nachweisMitGammaInf = true;
    Dlg d(data);
    ModalScript script;
    script.Expect("IDD_LK_DLG", ModalScript::Then({[&](QWidget* modal) {
                                                     auto& ui = *Of(modal).ui;
                                                     EXPECT_EQ(modal->windowTitle(), "Einwirkungen definieren");
                                                     EXPECT_EQ(ui.IDC_LK_GAMMA_INF->isVisible(), c.gammaInfCheck);
                                                     EXPECT_TRUE(ui.IDC_LK_GAMMA_INF->isChecked());
                                                     EXPECT_EQ(ui.IDC_LK_GINF_FACTOR->isChecked(), c.ginf != 1.0);
                                                     EXPECT_EQ(ui.IDC_LK_SHOW_RULES->isVisible(), c.viewButton);
                                                     EXPECT_FALSE(ui.IDC_LK_GENERATE_RULES->isVisible());
                                                     EXPECT_EQ(ui.IDC_LK_HEIGHT->isVisible(), c.norm == 2);
                                                     EXPECT_EQ(ui.IDC_LK_HEIGHT_LABEL->isVisible(), c.norm == 2);
                                                     // The height is shown without decimals in a field of
                                                     // eight characters: 1234.4 appears as 1234 with four
                                                     // blanks before it.
                                                     EXPECT_EQ(ui.IDC_LK_HEIGHT->text().toStdString(),
                                                               fmt::format("{:8.0f}", c.height));
                                                     ui.IDC_LK_HEIGHT->setText(c.typed);
                                                     ui.IDC_LK_GAMMA_INF->setChecked(false);
                                                     // Reverses the box in each case, so the stored
                                                     // factor must change from 1.0 to kGInfFactor15 or
                                                     // back.
                                                     ui.IDC_LK_GINF_FACTOR->setChecked(c.ginf == 1.0);
                                                   },
                                                   ModalScript::Click(IDOK)}));
    EXPECT_EQ(d.Run(), IDOK);
    EXPECT_EQ(data.schneeHoehe, c.stored);
    EXPECT_FALSE(data.nachweisMitGammaInf);
    EXPECT_EQ(data.GInfFactor, c.ginf == 1.0 ? CLKData::kGInfFactor15 : 1.0);
  }
}

TEST(LKDlgTest, F1OpensTheHelpFile) {
  // The viewer is replaced by a small shell script that writes the path it was given into this
  // file, so the test can see what would have been opened.
  const fs::path out = pile::test::TempBase() / "opened";
  // Written beside and renamed, so that the file exists only once it is whole.
  const fs::path opener = pile::test::WriteFile(
      pile::test::TempBase() / "open",
      "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out.string() + ".part\" && mv \"" + out.string() + ".part\" \"" + out.string() + "\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  setenv("PILE_OPEN_COMMAND", opener.c_str(), 1);
  const fs::path help = pile::test::ProgramRoot() / "help" / "Einwirkungen definieren.pdf";
  // The content does not matter; only the path is compared.
  pile::test::WriteFile(help, "%PDF");
  CLKData data;
  Wall(data);
  Dlg d(data);
  ModalScript script;
  script.Expect("IDD_LK_DLG", ModalScript::Then({ModalScript::Key(Qt::Key_F1), ModalScript::End(IDCANCEL)}));
  d.Run();
  // The opener is a process of its own and may finish after the dialog has closed, so the file is
  // waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(out); }, pile::test::kPatienceMs));
  EXPECT_EQ(pile::test::ReadFile(out), fs::weakly_canonical(help).string());
}

TEST(LKDlgTest, WorksByKeyboard) {
  CLKData data;
  Wall(data);
  Dlg d(data);
  // The focus is looked up when the step runs, not when the script is written, so the key goes to
  // the control reached by then.
  const auto key = [](int k) {
    return [k](QWidget*) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k)); };
  };
  ModalScript script;
  script.Expect("IDD_LK_DLG",
                Later({[](QWidget* modal) {
                         // The hidden controls are left out of the walk.
                         auto& ui = *Of(modal).ui;
                         ui.IDC_LK_GINF_FACTOR->setFocus();
                         QTest::keyClick(ui.IDC_LK_GINF_FACTOR, Qt::Key_Space);
                         EXPECT_TRUE(ui.IDC_LK_GINF_FACTOR->isChecked());
                         // The next visible control after the box is the view button; with norm 3
                         // the height field is hidden and must not take the focus.
                         QTest::keyClick(ui.IDC_LK_GINF_FACTOR, Qt::Key_Tab);
                         EXPECT_EQ(QApplication::focusWidget(), ui.IDC_LK_SHOW_RULES);
                       },
                       // Return on a button presses it; Escape leaves the view.
                       key(Qt::Key_Return),
                       [](QWidget* modal) {
                         auto& ui = *Of(modal).ui;
                         EXPECT_TRUE(Of(modal).m_bRulesShown);
                         // The closed view takes the activation with it here.
                         modal->activateWindow();
                         ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
                         ui.IDC_LK_SHOW_RULES->setFocus();
                         // The button for generating rules is hidden, so the next stop is OK,
                         // which the last Return then presses.
                         QTest::keyClick(ui.IDC_LK_SHOW_RULES, Qt::Key_Tab);
                         EXPECT_EQ(QApplication::focusWidget(), ui.IDOK);
                       },
                       key(Qt::Key_Return)}));
  script.Expect("IDD_LK_RESULT", ModalScript::Key(Qt::Key_Escape));
  EXPECT_EQ(d.Run(), IDOK);
  EXPECT_EQ(data.GInfFactor, CLKData::kGInfFactor15);
  // The permanent action 1 stands here with 1.50, after the box for the factor was ticked by the
  // space bar. The keyboard alone has therefore changed the option and generated with it.
  EXPECT_EQ(data.results[0].regel, "1.50*(1) + 1.50*(2) + 0.90*(3)");
}

// ---- The combinations ---------------------------------------------------------------

TEST(LKResultGridTest, EditableOnlyWhereTheDataAllowIt) {
  CLKData data;
  // The second combination has different texts for the rule and the rule shown, so the checks can
  // tell which of the two the grid displays.
  data.results = {{"GZT", "1.35*(1)", "1.35*(1)", "", {}}, {"EQU", "1.10*(1)", "1.10*(G)", "", {}}};
  // The pass without permission comes first and must leave the data as they are; the second pass
  // then starts from the same two combinations.
  for (bool editable : {false, true}) {
    SCOPED_TRACE(editable);
    data.combinationsEditable = editable;
    QWidget window;
    auto* grid = new CLKResultDlg::CLKResultGrid(&window);
    grid->SetLKData(&data);
    grid->InitGrid();
    grid->TransferData(false);
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetCellText(0, 3), "Bildungsvorschrift");
    EXPECT_EQ(grid->GetInt(2, 1), 2);
    EXPECT_EQ(grid->GetCellText(2, 2), "EQU");
    // What is shown is the rule with the names of the load cases.
    EXPECT_EQ(grid->GetCellText(2, 3), "1.10*(G)");
    EXPECT_EQ(grid->IsCellEditable(1, 3), editable);
    EXPECT_EQ(grid->GetMenuItems().size(), editable ? 2u : 0u);
    // Tries an entry in the empty row and a removal through the menu. SetCellText still changes
    // the locked cell, so what counts is that neither the rows nor the data grow or shrink.
    grid->SetCellText(3, 2, "GZG");
    grid->OnCellChanged(3, 2, G::ctText);
    grid->OnMenuCommand(1, 2, 1);
    if (!editable) {
      EXPECT_EQ(grid->GetRowCount(), 4);
      EXPECT_EQ(data.results.size(), 2u);
      continue;
    }
    // A combination typed into the empty row, the first one removed, the
    // second copied.
    ASSERT_EQ(data.results.size(), 2u);
    EXPECT_EQ(data.results[0].art, "EQU");
    // Storing writes the text shown into both fields, so the rule that was "1.10*(1)" is now
    // "1.10*(G)" too.
    EXPECT_EQ(data.results[0].regel, "1.10*(G)");
    EXPECT_EQ(data.results[1].art, "GZG");
    // The copy lands in row 2 and "GZG" moves to row 3. The refill numbers the rows anew and
    // leaves the empty one as the fifth row.
    grid->OnMenuCommand(1, 2, 2);
    ASSERT_EQ(data.results.size(), 3u);
    EXPECT_EQ(data.results[1].regelUser, "1.10*(G)");
    EXPECT_EQ(grid->GetInt(3, 1), 3);
    EXPECT_EQ(grid->GetRowCount(), 5);
    data.results = {{"GZT", "1.35*(1)", "1.35*(1)", "", {}}, {"EQU", "1.10*(1)", "1.10*(G)", "", {}}};
  }
}

// The rules take most of the width: the columns share it as 10, 15 and 60
// (the row header none), and no title is cut.
TEST(LKResultGridTest, TheRulesTakeMostOfTheWidth) {
  CLKData data;
  data.results = {{"GZT", "1.35*(1)", "1.35*(1)", "", {}}};
  QWidget window;
  window.resize(1000, 300);
  auto* grid = new CLKResultDlg::CLKResultGrid(&window);
  grid->setGeometry(0, 0, 1000, 300);
  grid->SetLKData(&data);
  grid->InitGrid();
  grid->TransferData(false);
  const int width = grid->GetClientRect().width();
  // The shares hold only while no column is narrower than its longest text, so the test first
  // makes sure that there is plenty of width.
  ASSERT_GT(width, 900);
  const int factors[] = {0, 10, 15, 60};
  // 85 is the sum of the factors 10, 15 and 60. A width of 850 would give columns of 100, 150 and
  // 600 pixels; the 2 pixels of tolerance allow for rounding.
  for (int col = 0; col < 4; ++col) EXPECT_NEAR(grid->GetColumnWidth(col), width * factors[col] / 85.0, 2) << col;
  for (int col = 1; col < 4; ++col)
    EXPECT_LE(grid->GetCell(0, col)->GetCellExtent(nullptr).width(), grid->GetColumnWidth(col)) << col;
}

// ---- Pictures ------------------------------------------------------------------------

void SaveRtfPicture(const std::string& rtf, const std::string& png) {
  QTextDocument doc;
  richedit::ReadRtf(rtf, doc);
  // 760 for the text and a margin of 20 on each side give the image width of 800; the height gets
  // the same margins. The width must be set before the size is read, because the line breaks
  // decide the height.
  doc.setTextWidth(760);
  QImage image(QSize(800, static_cast<int>(doc.size().height()) + 40), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.translate(20, 20);
  doc.drawContents(&p);
  // The painter has to be finished before the image is saved.
  p.end();
  EXPECT_TRUE(image.save(QString::fromStdString(png)));
}

// Reads a file stored as binary data in the document's "rtfFiles" element. The length is asked for
// first, so that the string has its full size before the bytes are copied into it.
std::string StoredFile(TD_HANDLE doc, const char* attr) {
  const TD_HANDLE files = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "rtfFiles");
  std::string bytes(static_cast<size_t>(TREEDOC_GetBinDataLength(files, attr)), '\0');
  TREEDOC_GetBinData(files, attr, bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

TEST(LKPictureTest, ActionsLoadCasesAndProtocols) {
  // The data belong to an owner with a document, since WriteProtocols needs somewhere to put its
  // two files.
  TestOwner owner;
  CLKData& data = owner.lk;
  Wall(data);
  // The load page's grid beside the table.
  QWidget page;
  page.resize(154, 140);
  auto* cases = new CLKDlg::CLKLastfallGrid(&page);
  cases->setGeometry(0, 0, 154, 140);
  cases->SetLKData(&data);
  cases->InitGrid();
  cases->TransferData(false);
  page.show();
  // A small check besides the picture: load case 4 must show action 4, or the picture would be of
  // wrong data.
  EXPECT_EQ(cases->GetInt(4, 2), 4);
  EXPECT_TRUE(page.grab().save(QString::fromStdString(Png("lk_loadcases.png"))));

  Dlg d(data);
  ModalScript script;
  // The picture of the actions is taken before the view is opened and thus shows the dialog
  // untouched.
  script.Expect("IDD_LK_DLG", Later({ModalScript::Grab(Png("lk_actions.png")), ModalScript::Click(IDC_LK_SHOW_RULES),
                                     ModalScript::Click(IDOK)}));
  script.Expect("IDD_LK_RESULT", ModalScript::Then({ModalScript::Grab(Png("lk_results.png")), ModalScript::Click(IDOK)}));
  EXPECT_EQ(d.Run(), IDOK);
  ASSERT_FALSE(data.results.empty());
  EXPECT_EQ(data.results[0].art, "GZT ständig/vorübergehend");

  // Comes after the dialog, because the protocols are written from the combinations it has
  // generated.
  data.WriteProtocols();
  const std::string gammaPsi = StoredFile(owner.doc, "lastueberlagerung_gammaPsi");
  const std::string rules = StoredFile(owner.doc, "lastueberlagerung_kombRegeln");
  // \trowd is the RTF control word that begins a table row, so its presence shows that each
  // protocol holds a table and not only text. These are assertions: without a table the pictures
  // are not drawn.
  ASSERT_NE(gammaPsi.find("\\trowd"), std::string::npos);
  ASSERT_NE(rules.find("\\trowd"), std::string::npos);
  SaveRtfPicture(gammaPsi, Png("lk_gammapsi.png"));
  SaveRtfPicture(rules, Png("lk_rules.png"));
}

}  // namespace

// The framework's small dialogs: the progress window, the self-closing
// information, the general output settings, the vanished imported values,
// the keyed tab row and the folder chooser; a picture of each.
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "platform/choice/BrowseForFolder.h"
#include "platform/choice/Choice.h"
#include "gui/framework/DlgAllg.h"
#include "gui/framework/DlgImpValWarning.h"
#include "foundation/FileFunctions.h"
#include "gui/framework/FolderDlg.h"
#include "foundation/Folders.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/Look.h"
#include "grid/MenuCreator.h"
#include "gui/framework/ModalScript.h"
#include "host/PileData.h"
#include "gui/framework/ProgressDlg.h"
#include "gui/framework/QtChoice.h"
#include "foundation/Settings.h"
#include "gui/framework/ShortInfoDlg.h"
#include "gui/framework/SpinEdit.h"
#include "gui/framework/TEVOTabCtrl.h"
#include "testsupport/TestSupport.h"
#include "gui/framework/framework_ids.h"

namespace fs = std::filesystem;

namespace {

using pile::test::Choices;
namespace c = pile::choice;

// Googletest runs SetUp once before the first test, so every picture and every measured position
// below comes from the same pinned look.
class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
// Registered during static initialization, ahead of the test run. Googletest takes ownership of
// the object and deletes it, so nothing here may; the variable exists only to make the call
// happen.
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

// Pictures land in the build directory, and a later run overwrites the file of the same name.
std::string Picture(const std::string& name) { return std::string(PILE_BINARY_DIR) + "/" + name; }

// The Qt handler answers for the test's duration.
struct QtHandler {
  QtHandler() : previous(c::SetHandler(&pile::dialogs::TheQtChoiceHandler())) {}
  // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the next
  // test finds the former handler again.
  ~QtHandler() { c::SetHandler(previous); }
  c::Handler* previous;
};

// A left click as a user's, through the window.
void ClickThroughWindow(QWidget* control) {
  // The event goes to the native window and Qt looks up the control under the point itself, so
  // modal blocking applies as it does to a real mouse. The window must have been shown before,
  // since windowHandle() is null until the native window exists.
  QWidget* top = control->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, control->mapTo(top, control->rect().center()));
}

// ---- Progress ------------------------------------------------------------------

TEST(ProgressDlgTest, FourStepsOfAQuarter) {
  // The number is the string table id of the caption. Range and step are set before Create on
  // purpose: both have to survive until the window exists.
  CProgressDlg dlg(40051);
  dlg.SetRange(0, 4);
  dlg.SetStep(1);
  ASSERT_TRUE(dlg.Create(nullptr));
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    // StepIt returns the position before the step, so the calls give 0, 1, 2, 3 while the label
    // read right after already shows the new share, first 1 of 4 = 25%.
    EXPECT_EQ(dlg.StepIt(), i);
    shown.push_back(dlg.GetWindow()->findChild<QLabel*>("IDC_PROGRESS_PERCENT")->text().toStdString());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"25%", "50%", "75%", "100%"}));
  // Landing exactly on the upper bound stays there; only a step beyond it wraps.
  EXPECT_EQ(dlg.GetWindow()->findChild<QProgressBar*>("IDC_PROGRESS_BAR")->value(), 4);
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_EQ(dlg.GetWindow(), nullptr);
}

// Drives one dialog through a table of calls. Each row starts from the state the row before left
// behind, so rows can't be reordered, removed or inserted without recomputing those that follow.
TEST(ProgressDlgTest, PositionsClampWrapAndReturnThePreviousOne) {
  enum Op { kRange, kStep, kSetPos, kOffset, kStepIt };
  struct Case {
    Op op;
    int a, b;
    // Not looked at in the kRange rows, whose 0 is a mere filler.
    int previous;  // what the call returns (progress calls only)
    int pos;
    const char* percent;
  } cases[] = {
      {kSetPos, 50, 0, 0, 50, "50%"},
      {kSetPos, 150, 0, 50, 100, "100%"},  // beyond the range: stops at its end
      {kSetPos, -10, 0, 100, 0, "0%"},
      {kOffset, 30, 0, 0, 30, "30%"},
      {kOffset, -100, 0, 30, 0, "0%"},
      {kSetPos, 95, 0, 0, 95, "95%"},
      {kStepIt, 0, 0, 95, 5, "5%"},  // past the end: again from the start
      {kStep, -10, 0, 10, 5, "5%"},
      {kStepIt, 0, 0, 5, 95, "95%"},  // backwards past the start
      {kRange, 100, 0, 0, 95, "95%"},  // inverted bounds: the share from the first
      {kSetPos, 80, 0, 95, 80, "20%"},
      {kRange, 7, 7, 0, 7, "20%"},  // equal bounds
      {kSetPos, 8, 0, 7, 7, "0%"},
      {kStepIt, 0, 0, 7, 7, "0%"},
      {kRange, INT_MIN, INT_MAX, 0, 7, "0%"},
      {kSetPos, INT_MAX, 0, 7, INT_MAX, "100%"},
      {kSetPos, 0, 0, INT_MAX, 0, "50%"},
      {kOffset, INT_MAX, 0, 0, INT_MAX, "100%"},
      {kOffset, INT_MAX, 0, INT_MAX, INT_MAX, "100%"},
      {kStep, INT_MAX, 0, -10, INT_MAX, "100%"},
      {kStepIt, 0, 0, INT_MAX, INT_MIN + INT_MAX, "49%"},
  };
  // The table relies on the values of a fresh dialog: range 0 to 100, position 0, step 10. The
  // step shows only later, as the previous value returned by the first kStep row.
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  int n = 0;
  for (const Case& k : cases) {
    // Puts the row's index into each failure message, as the rows have no names.
    SCOPED_TRACE(n++);
    switch (k.op) {
      // SetRange pulls the position into the new bounds but leaves the percent text until the next
      // position call. So with bounds 100 and 0 the text stays "95%", and SetPos(80) then gives
      // (100 - 80) / 100 = "20%"; with bounds 7 and 7 the position drops from 80 to 7 while "20%"
      // remains.
      case kRange: dlg.SetRange(k.a, k.b); break;
      case kStep: EXPECT_EQ(dlg.SetStep(k.a), k.previous); break;
      case kSetPos: EXPECT_EQ(dlg.SetPos(k.a), k.previous); break;
      // Unlike StepIt, an offset past a bound stops at the bound: 30 - 100 gives 0, and INT_MAX +
      // INT_MAX stays INT_MAX instead of overflowing.
      case kOffset: EXPECT_EQ(dlg.OffsetPos(k.a), k.previous); break;
      // The part of the step that goes beyond one bound is carried over from the other: 95 + 10 =
      // 105 gives 5, and 5 - 10 = -5 gives 95. In the last row the excess is INT_MAX, counted from
      // INT_MIN, which makes -1; the sum needs more than 32 bits on the way.
      case kStepIt: EXPECT_EQ(dlg.StepIt(), k.previous); break;
    }
    EXPECT_EQ(dlg.GetPos(), k.pos);
    // The share is cut, not rounded: -1 in the full int range is just below one half and reads
    // "49%", while 0 is just above it and reads "50%". Equal bounds give "0%" instead of a
    // division by zero.
    EXPECT_EQ(dlg.GetPercentText(), k.percent);
  }
}

// A step that doesn't divide the range meets the wrap at changing offsets: 0, 3, 6, then 9 becomes
// 2, then 5, then 8 becomes 1, then 4, 7, and 10 becomes 3.
TEST(ProgressDlgTest, TenThousandStepsStayWithinTheRange) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  dlg.SetRange(0, 7);
  dlg.SetStep(3);
  for (int i = 0; i < 10000; ++i) {
    dlg.StepIt();
    // ASSERT rather than EXPECT, so that a broken wrap stops the loop at its first bad position
    // instead of reporting thousands.
    ASSERT_GE(dlg.GetPos(), 0);
    ASSERT_LE(dlg.GetPos(), 7);
  }
  // std::stoi stops at the percent sign, so the text can be read as a number directly.
  const int percent = std::stoi(dlg.GetPercentText());
  EXPECT_GE(percent, 0);
  EXPECT_LE(percent, 100);
  // Without a window the positions are kept all the same.
  CProgressDlg windowless;
  windowless.SetRange(0, 4);
  EXPECT_EQ(windowless.SetPos(3), 0);
  EXPECT_EQ(windowless.GetPercentText(), "75%");
  // No window means no button that could have been pressed, so the answer is false.
  EXPECT_FALSE(windowless.CheckCancelButton());
}

// Runs with an owner that was enabled and with one that was already disabled. In the second case
// somebody else disabled it, and closing the progress window must not undo that.
TEST(ProgressDlgTest, TheOwnerIsEnabledAgainOnlyWhenItWasDisabledByCreate) {
  for (bool enabledBefore : {true, false}) {
    QWidget owner;
    owner.setEnabled(enabledBefore);
    owner.show();
    {
      CProgressDlg dlg;
      ASSERT_TRUE(dlg.Create(&owner));
      // Holds for both passes: while the progress window is open the owner is disabled, whoever
      // did it.
      EXPECT_FALSE(owner.isEnabled());
      // A window of its own, not disabled with its owner.
      EXPECT_TRUE(dlg.GetWindow()->isWindow());
      // Qt disables child widgets along with their parent but leaves out those that are windows;
      // without that the cancel button would be dead.
      EXPECT_TRUE(dlg.GetWindow()->isEnabled());
      EXPECT_EQ(dlg.GetWindow()->windowModality(), Qt::ApplicationModal);
      dlg.DestroyWindow();
      // Checked before the block ends, so that it is DestroyWindow and not the destructor that
      // restored the owner. The destructor then runs on a dialog whose window is already gone.
      EXPECT_EQ(owner.isEnabled(), enabledBefore);
    }
    // The destructor does the same.
    {
      // Sets the starting state again, so that this half doesn't depend on the result of the
      // first.
      owner.setEnabled(enabledBefore);
      CProgressDlg dlg;
      ASSERT_TRUE(dlg.Create(&owner));
    }
    EXPECT_EQ(owner.isEnabled(), enabledBefore);
  }
}

// A cancel request is a flag that CheckCancelButton reads and clears. The window itself stays open
// until the running operation notices the request and calls DestroyWindow.
TEST(ProgressDlgTest, CancelIsReportedOnceAndLeavesTheWindowOpen) {
  QWidget owner;
  owner.show();
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  QDialog* wnd = dlg.GetWindow();
  // The clicks below are sent through the native window, so it has to be on the screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
  QPushButton* cancel = wnd->findChild<QPushButton*>("IDCANCEL");
  EXPECT_FALSE(dlg.CheckCancelButton());
  // Two presses before one check: TRUE once.
  ClickThroughWindow(cancel);
  ClickThroughWindow(cancel);
  // The flag doesn't count presses: both clicks are answered by this one call, and the next one
  // returns false.
  EXPECT_TRUE(dlg.CheckCancelButton());
  EXPECT_FALSE(dlg.CheckCancelButton());
  EXPECT_TRUE(wnd->isVisible());
  // Escape and the close box do the same.
  QTest::keyClick(wnd, Qt::Key_Escape);
  EXPECT_TRUE(dlg.CheckCancelButton());
  EXPECT_TRUE(wnd->isVisible());
  // close() only asks; the dialog turns the request into the cancel flag and remains visible.
  wnd->close();
  EXPECT_TRUE(dlg.CheckCancelButton());
  EXPECT_TRUE(wnd->isVisible());
  // Enter ends nothing either.
  wnd->setFocus();
  QTest::keyClick(wnd, Qt::Key_Return);
  EXPECT_TRUE(wnd->isVisible());
  // Result ignored on purpose: the test leaves open whether Enter sets the flag. This call clears
  // whatever is there, so that the next one must return false.
  dlg.CheckCancelButton();
  EXPECT_FALSE(dlg.CheckCancelButton());
}

// While the progress window is open its position calls let events run, so the user could otherwise
// start something in another window in the middle of the operation. Both the owner and an
// unrelated window are tried.
TEST(ProgressDlgTest, OtherWindowsTakeNoInputWhileItPumps) {
  QWidget owner;
  auto* ownerButton = new QPushButton(QStringLiteral("Host"), &owner);
  owner.resize(200, 100);
  owner.show();
  QWidget other;
  auto* otherButton = new QPushButton(QStringLiteral("Vorschau"), &other);
  other.resize(200, 100);
  other.show();
  int clicks = 0;
  QObject::connect(ownerButton, &QPushButton::clicked, [&] { ++clicks; });
  QObject::connect(otherButton, &QPushButton::clicked, [&] { ++clicks; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  // The clicks arrive while the operation lets events run.
  QTimer::singleShot(0, [&] {
    ClickThroughWindow(otherButton);
    ClickThroughWindow(ownerButton);
  });
  // These calls process pending events, and with them the zero timer above. Its two clicks meet an
  // application modal window and are dropped.
  dlg.SetPos(10);
  dlg.SetPos(20);
  EXPECT_EQ(clicks, 0);
  dlg.DestroyWindow();
  // The counter-check: the same click does arrive once the progress window is gone. Without it, a
  // count of 0 would also result from clicks that miss their button.
  ClickThroughWindow(otherButton);
  EXPECT_EQ(clicks, 1);
}

TEST(ProgressDlgTest, CaptionFromTheStringTableAndAPicture) {
  // The caption is looked up by id, so the text must be registered before the dialog with this id
  // is created.
  pile::RegisterStringResources({{40051, "Berechne aktuelles Dokument"}});
  {
    // Without an id there is no lookup and the title stays empty, even though the table now has an
    // entry.
    CProgressDlg unnamed;
    ASSERT_TRUE(unnamed.Create(nullptr));
    EXPECT_EQ(unnamed.GetWindow()->windowTitle(), "");
  }
  CProgressDlg dlg(40051);
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_EQ(dlg.GetWindow()->windowTitle(), "Berechne aktuelles Dokument");
  dlg.SetStatus("Formel 5 von 10");
  dlg.SetPos(50);
  EXPECT_EQ(dlg.GetWindow()->findChild<QLabel*>("IDC_PROGRESS_PERCENT")->text(), "50%");
  EXPECT_TRUE(dlg.GetWindow()->grab().save(QString::fromStdString(Picture("dlg-504.png"))));
}

// ---- Self-closing information -------------------------------------------------------

class RecordingTimers : public pile::dialogs::TimerSource {
 public:
  // `previous` is the last member, so the lists and `fire` are already constructed when this
  // object makes itself known as the timer source.
  RecordingTimers() : previous(pile::dialogs::SetTimerSource(this)) {}
  ~RecordingTimers() override { pile::dialogs::SetTimerSource(previous); }
  // No time passes here: the request is only written down, and a test lets the timer expire by
  // calling `fire` with an id. Only the latest callback is kept.
  void SetTimer(QObject*, int id, int ms, std::function<void(int)> f) override {
    requested.emplace_back(id, ms);
    fire = std::move(f);
  }
  void KillTimer(QObject*, int id) override { killed.push_back(id); }
  std::vector<std::pair<int, int>> requested;
  std::vector<int> killed;
  // Empty until the first SetTimer, and calling an empty std::function throws; fire it only after
  // a dialog has asked for a timer.
  std::function<void(int)> fire;
  pile::dialogs::TimerSource* previous;
};

TEST(ShortInfoDlgTest, ItsTimerEndsItWithOk) {
  RecordingTimers timers;
  CShortInfoDlg dlg;
  dlg.SetText("Die Position wurde gespeichert.", 2500);
  ModalScript script;
  // The script must be set up before DoModal, which returns only once the dialog has ended. The
  // action runs inside that call, with the dialog on the screen.
  script.Expect("IDD_SHORT_INFO", [&](QWidget* w) {
    // By the time the dialog is shown it has asked for exactly one timer, with its own id and the
    // time given to SetText.
    EXPECT_EQ(timers.requested, (std::vector<std::pair<int, int>>{{4660, 2500}}));
    EXPECT_EQ(w->findChild<QLabel*>("IDC_SHORT_INFO_TEXT")->text(), "Die Position wurde gespeichert.");
    w->grab().save(QString::fromStdString(Picture("dlg-508.png")));
    // An id that isn't the dialog's own must not close it.
    timers.fire(4661);
    EXPECT_TRUE(w->isVisible());
    timers.fire(4660);
  });
  EXPECT_EQ(dlg.DoModal(), c::IDOK);
  // The dialog stops its timer as it ends, and does so once; a timer left running could fire into
  // a dialog that is gone.
  EXPECT_EQ(timers.killed, std::vector<int>{4660});
}

// Shows the dialog through the choice service. An empty and a very long text cover both extremes
// of the label.
TEST(ShortInfoDlgTest, TheChoiceServiceShowsItAndATimeOfNothingWaitsForOk) {
  RecordingTimers timers;
  QtHandler qt;
  for (const std::string& text : {std::string(), std::string(10000, 'x')}) {
    ModalScript script;
    // OK by a click, and by Enter.
    script.Expect("IDD_SHORT_INFO", text.empty() ? ModalScript::Click(IDOK) : ModalScript::Key(Qt::Key_Return));
    // The last argument is the time: 0 means no timer at all, so only the click or the key can end
    // the dialog.
    EXPECT_EQ(c::AskDialog("CShortInfoDlg", text, c::IDOK, 0), c::IDOK);
  }
  EXPECT_TRUE(timers.requested.empty());
  ModalScript script;
  script.Expect("IDD_SHORT_INFO", [&](QWidget* w) {
    EXPECT_EQ(w->findChild<QLabel*>("IDC_SHORT_INFO_TEXT")->text(), "Gespeichert");
    timers.fire(4660);
  });
  // The helper takes the same way through the service, this time with a time, so firing the timer
  // is enough to end it.
  ShowShortInfo("Gespeichert", 1500);
  // Just one entry for the whole test, because the two dialogs without a time requested nothing.
  EXPECT_EQ(timers.requested, (std::vector<std::pair<int, int>>{{4660, 1500}}));
}

TEST(ShortInfoDlgTest, WithoutAUserItAnswersOkAndLogs) {
  // No handler stands for a run without a user: the dialog must then answer by itself and not
  // wait.
  c::Handler* previous = c::SetHandler(nullptr);
  std::vector<std::string> logged;
  c::SetLogSink([&](const std::string& line) { logged.push_back(line); });
  ShowShortInfo("Gespeichert", 1500);
  CShortInfoDlg dlg;
  EXPECT_EQ(dlg.DoModal(), c::IDOK);
  EXPECT_FALSE(dlg.isVisible());
  // The sink refers to the local `logged`, so it has to be taken off before the test returns.
  c::SetLogSink(nullptr);
  c::SetHandler(previous);
  // One line from ShowShortInfo and one from DoModal. The ASSERT comes after sink and handler are
  // put back, since it leaves the test at once when it fails.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("Gespeichert"), std::string::npos);
}

// The one test here that uses the real timer: no script presses anything, so DoModal returns only
// because the 50 ms run out.
TEST(ShortInfoDlgTest, TheQtTimerClosesIt) {
  CShortInfoDlg dlg;
  dlg.SetText("kurz", 50);
  EXPECT_EQ(dlg.DoModal(), c::IDOK);
}

// ---- General settings --------------------------------------------------------------

struct AllgCase {
  // Outlives the single Run, so a second Run on the same case starts with what the first one
  // stored.
  CPileData data;
  AllgCase() {
    data.m_strFreeText = "Bauvorhaben Nord";
    data.m_nPage = 3;
    data.m_bDickeLinie = true;
  }
  // Runs the dialog on the position, `action` on its window.
  int Run(const std::function<void(CDlgAllg&)>& action, bool offerThickLines = false) {
    // A new dialog for each run; what carries over is only what OK wrote into `data`. The action
    // gets the dialog by its own type, so that it can reach the controls in `ui`.
    CDlgAllg dlg;
    dlg.SetData(&data);
    dlg.m_bOfferThickLines = offerThickLines;
    ModalScript script;
    script.Expect("IDD_DLG_ALLG", [&](QWidget*) { action(dlg); });
    return dlg.DoModal();
  }
};

// Two runs on the same data: the first changes all four controls without offering the thick lines,
// the second offers them and sees the values of the first.
TEST(DlgAllgTest, FourValuesInAndOut) {
  AllgCase k;
  EXPECT_EQ(k.Run([](CDlgAllg& d) {
              EXPECT_EQ(d.ui.IDC_ALLG_FREE_TEXT->text(), "Bauvorhaben Nord");
              EXPECT_EQ(d.ui.IDC_ALLG_FIRST_PAGE->value(), 3);
              EXPECT_FALSE(d.ui.IDC_ALLG_PAGE_BREAK->isChecked());
              // isHidden() tells whether the check itself was hidden, whereas isVisible() would
              // also depend on its parents.
              EXPECT_TRUE(d.ui.IDC_ALLG_THICK_LINES->isHidden());
              d.grab().save(QString::fromStdString(Picture("dlg-517.png")));
              d.ui.IDC_ALLG_FREE_TEXT->setText("Bauvorhaben Süd");
              d.ui.IDC_ALLG_FIRST_PAGE->setValue(12);
              d.ui.IDC_ALLG_PAGE_BREAK->setChecked(true);
              // Changes the check although the user can't see it, to show below that OK passes
              // over a control that wasn't offered.
              d.ui.IDC_ALLG_THICK_LINES->setChecked(false);
              ModalScript::Click(IDOK)(&d);
            }),
            c::IDOK);
  EXPECT_EQ(k.data.m_strFreeText, "Bauvorhaben Süd");
  EXPECT_EQ(k.data.m_nPage, 12);
  // The page break isn't a plain member like the others but is kept in m_VarDef, as 1 or 0.
  EXPECT_EQ(k.data.m_VarDef.GetPageBreak(), 1);
  // Not offered: the stored thick lines stay.
  EXPECT_TRUE(k.data.m_bDickeLinie);

  // Offered, the check is the user's.
  EXPECT_EQ(k.Run(
                [](CDlgAllg& d) {
                  EXPECT_FALSE(d.ui.IDC_ALLG_THICK_LINES->isHidden());
                  // Still checked: the value comes from the data, and the first run's change to
                  // the hidden check didn't reach it.
                  EXPECT_TRUE(d.ui.IDC_ALLG_THICK_LINES->isChecked());
                  EXPECT_TRUE(d.ui.IDC_ALLG_PAGE_BREAK->isChecked());
                  d.ui.IDC_ALLG_THICK_LINES->setChecked(false);
                  ModalScript::Click(IDOK)(&d);
                },
                true),
            c::IDOK);
  EXPECT_FALSE(k.data.m_bDickeLinie);
}

TEST(DlgAllgTest, CancelStoresNothing) {
  AllgCase k;
  EXPECT_EQ(k.Run([](CDlgAllg& d) {
              d.ui.IDC_ALLG_FREE_TEXT->setText("anders");
              d.ui.IDC_ALLG_PAGE_BREAK->setChecked(true);
              // The key goes to the edit that has the focus, as with a user; the edit leaves
              // Escape to the dialog, which cancels.
              QTest::keyClick(d.ui.IDC_ALLG_FREE_TEXT, Qt::Key_Escape);
            }),
            c::IDCANCEL);
  EXPECT_EQ(k.data.m_strFreeText, "Bauvorhaben Nord");
  EXPECT_EQ(k.data.m_VarDef.GetPageBreak(), 0);
}

// The limits bind only the arrows. A stored number outside of them is shown and written back as it
// is, so that opening the dialog and pressing OK doesn't alter old data.
TEST(DlgAllgTest, FirstPagesBeyondTheArrowsStayAndTheArrowsClamp) {
  for (int stored : {20000, -5}) {
    AllgCase k;
    k.data.m_nPage = stored;
    EXPECT_EQ(k.Run([stored](CDlgAllg& d) {
                EXPECT_EQ(d.ui.IDC_ALLG_FIRST_PAGE->value(), stored);
                ModalScript::Click(IDOK)(&d);
              }),
              c::IDOK);
    EXPECT_EQ(k.data.m_nPage, stored);
  }
  CSpinEdit spin;
  spin.SetArrowRange(0, CDlgAllg::kMaxFirstPage);
  spin.setValue(16955);
  // 16955 + 10 = 16965 is cut to the upper limit 16960.
  spin.stepBy(10);
  EXPECT_EQ(spin.value(), 16960);
  spin.stepBy(1);
  EXPECT_EQ(spin.value(), 16960);
  spin.setValue(20000);
  // From a value already beyond the limit, a step upwards lands on the limit, which lowers the
  // number from 20000 to 16960.
  spin.stepBy(1);
  EXPECT_EQ(spin.value(), 16960);
  spin.setValue(2);
  // 2 - 5 = -3 is cut to the lower limit 0.
  spin.stepBy(-5);
  EXPECT_EQ(spin.value(), 0);
}

TEST(DlgAllgTest, AFirstPageThatIsNoNumberIsRefused) {
  // The edit takes digits only, and an emptied one shows the number again
  // when Enter is pressed: the stored number stays.
  AllgCase k;
  EXPECT_EQ(k.Run([](CDlgAllg& d) {
              d.ui.IDC_ALLG_FIRST_PAGE->setFocus();
              d.ui.IDC_ALLG_FIRST_PAGE->selectAll();
              // Everything is selected, so a character that got through would replace the 3.
              // Neither does.
              QTest::keyClicks(d.ui.IDC_ALLG_FIRST_PAGE, "x-");
              QTest::keyClick(d.ui.IDC_ALLG_FIRST_PAGE, Qt::Key_Return);
            }),
            c::IDOK);
  EXPECT_EQ(k.data.m_nPage, 3);
  // A text that is no number when OK comes: the message, and the dialog
  // stays with nothing stored.
  Choices().Expect("Bitte eine Zahl eingeben.", c::IDOK);
  EXPECT_EQ(k.Run([](CDlgAllg& d) {
              // Writes into the line edit inside the spin box, because setText skips the filter
              // that drops such characters when typed.
              d.ui.IDC_ALLG_FIRST_PAGE->findChild<QLineEdit*>()->setText("-");
              d.ui.IDC_ALLG_FREE_TEXT->setText("geändert");
              // Called directly, without a key or a click, so that nothing puts the old number
              // back before the check sees the "-".
              d.OnOK();
              EXPECT_TRUE(d.isVisible());
              // After the message the focus is on the field at fault, ready for correction.
              EXPECT_EQ(QApplication::focusWidget(), d.ui.IDC_ALLG_FIRST_PAGE);
              // The refused OK left the dialog running, so the script has to end it for Run to
              // return.
              ModalScript::End(IDCANCEL)(&d);
            }),
            c::IDCANCEL);
  EXPECT_EQ(k.data.m_nPage, 3);
  // The free text was valid and still isn't stored: the number is checked before anything is
  // written.
  EXPECT_EQ(k.data.m_strFreeText, "Bauvorhaben Nord");
}

TEST(DlgAllgTest, KeyboardOnly) {
  AllgCase k;
  EXPECT_EQ(k.Run([](CDlgAllg& d) {
              // The tab order of the form; the hidden check is skipped.
              std::vector<QWidget*> order{d.ui.IDC_ALLG_FREE_TEXT, d.ui.IDC_ALLG_FIRST_PAGE,
                                          d.ui.IDC_ALLG_PAGE_BREAK, d.ui.IDHELP, d.ui.IDCANCEL, d.ui.IDOK};
              d.ui.IDC_ALLG_FREE_TEXT->setFocus();
              for (size_t i = 1; i < order.size(); ++i) {
                // Each Tab goes to whichever control has the focus now, so one wrong stop shows up
                // at its own index `i`.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
              }
              // From OK, the last stop, the focus returns to the first field.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
              EXPECT_EQ(QApplication::focusWidget(), order[0]);
              // Selects the old text, so that the typing replaces it instead of adding to it.
              QTest::keyClick(order[0], Qt::Key_A, Qt::ControlModifier);
              QTest::keyClicks(order[0], "Halle 3");
              QTest::keyClick(order[0], Qt::Key_Return);
            }),
            c::IDOK);
  EXPECT_EQ(k.data.m_strFreeText, "Halle 3");
}

// The help file depends on the language setting: a PDF below the program root for the default, the
// help collection in the program directory for the other language tried here.
TEST(DlgAllgTest, HelpInTheInterfaceLanguage) {
  pile::test::RecordingOpener opener;
  std::vector<std::string> logged;
  c::SetRecordSink([&](const std::string& line) { logged.push_back(line); });
  const fs::path pdf = fs::path(GetProgramRootDir()) / "help" / "Ausgabesteuerung Allgemeines.pdf";
  const fs::path chm = fs::path(GetProgramDir()) / "pile.chm";

  CDlgAllg dlg;
  // "deutsch" by default; no file: logged, and the engineer told once.
  pile::test::Choices().Expect("Ausgabesteuerung Allgemeines.pdf ist nicht installiert", c::IDOK);
  // At this point neither file exists, so the call ends in the message and in one record line.
  dlg.OnHelp();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Ausgabesteuerung Allgemeines.pdf nicht gefunden"), std::string::npos) << logged[0];
  pile::test::WriteFile(pdf, "pdf");
  pile::test::WriteFile(chm, "chm");
  // Same dialog, same call: the file is looked for at each request, so help installed meanwhile is
  // found.
  dlg.OnHelp();
  // Each opener runs on its own: the next help is asked for once this one
  // has written its line, so that the lines come in the order asked.
  EXPECT_EQ(opener.Opened(1), std::vector<std::string>{pdf.string()});
  // The setting, too, is read at each request, so the open dialog follows without being created
  // again.
  g_RegSettings().SetString("TXL", "TEVO Eingabe", "französisch", "software\\TEVO");
  dlg.OnHelp();
  EXPECT_EQ(opener.Opened(2), (std::vector<std::string>{pdf.string(), chm.string()}));
  // The opener is given just the path of the file; the topic can be checked only in the record.
  EXPECT_NE(logged.back().find("Thema editgen.htm"), std::string::npos) << logged.back();
  // The sink refers to the local `logged` and must not outlive it.
  c::SetRecordSink(nullptr);
}

// ---- Imported values no longer available ------------------------------------------------

// Picks a menu entry (0: none) and records where the menu was shown.
class PickingRunner : public CMenuCreator::Runner {
 public:
  // Registers itself for the menus to come. `previous` is the last member, so the others are ready
  // by then.
  explicit PickingRunner(unsigned pick) : pick(pick), previous(CMenuCreator::SetRunner(this)) {}
  ~PickingRunner() override { CMenuCreator::SetRunner(previous); }
  // Shows no menu: it returns `pick` at once, as if the user had chosen that entry. `shown` counts
  // all calls, while `at` and `texts` describe the latest only.
  unsigned Run(const CMenuCreator::Entries& top, int x, int y, void*) override {
    ++shown;
    at = QPoint(x, y);
    texts.clear();
    for (const auto& e : top) texts.push_back(e->strText);
    return pick;
  }
  unsigned pick;
  int shown = 0;
  QPoint at;
  std::vector<std::string> texts;
  CMenuCreator::Runner* previous;
};

// Goes down one level per segment, starting at the top level items, and returns null as soon as a
// segment isn't found, or for an empty path. The comparison is exact, so a node has to be named in
// the spelling the tree shows.
QTreeWidgetItem* ItemOfPath(QTreeWidget* tree, const QStringList& path) {
  QTreeWidgetItem* item = nullptr;
  for (const QString& segment : path) {
    QTreeWidgetItem* parent = item;
    item = nullptr;
    // While there is no parent yet, the search runs over the top level of the tree.
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n && !item; ++i) {
      QTreeWidgetItem* child = parent ? parent->child(i) : tree->topLevelItem(i);
      if (child->text(0) == segment) item = child;
    }
    if (!item) return nullptr;
  }
  return item;
}

// Opens the menu on an item with a right click as a user does.
void RightClick(CDlgImpValWarning& d, QTreeWidgetItem* item) {
  // visualItemRect counts from the tree's viewport but the click from the dialog's window, hence
  // the mapping. The item has to be in an expanded branch; otherwise it has no rectangle to hit.
  QTreeWidget* tree = d.ui.IDC_IMPVAL_TREE;
  const QPoint at = tree->viewport()->mapTo(&d, tree->visualItemRect(item).center());
  QTest::mouseClick(d.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
}

// A backslash separates the levels of the tree. Removing a node blanks the lines of all leaves
// below it and keeps their places, so the caller can still match lines by index. Removing "Lasten"
// in the first row blanks q1 and q2 and leaves h in the third place.
TEST(ImpValWarningTest, RemovingFromTheMenu) {
  const std::string q1 = "A.kvx\\Lasten\\q1 [kN/m] = 2.50";
  // Written with a small "a" so that it must join the node "A.kvx" made by the line before; the
  // expected single top level item depends on that.
  const std::string q2 = "a.kvx\\Lasten\\q2 [kN/m] = 1.00";
  const std::string g = "A.kvx\\Geometrie\\h [m] = 5.00";
  struct Case {
    std::vector<std::string> lines;
    QStringList target;  // where the menu opens; empty: nothing selected
    std::vector<std::string> after;
    int topLevel;
  } cases[] = {
      // Nodes are shared without regard to case.
      {{q1, q2, g}, {"A.kvx", "Lasten"}, {"", "", g}, 1},
      {{q1, q2, g}, {"A.kvx", "Lasten", "q1 [kN/m] = 2.50"}, {"", q2, g}, 1},
      {{q1, q2, g}, {"A.kvx"}, {"", "", ""}, 1},
      // The same line twice is one leaf for both.
      {{q1, "", q1}, {"A.kvx", "Lasten", "q1 [kN/m] = 2.50"}, {"", "", ""}, 1},
      {{"X.kvx\\v = 1", "Y.kvx\\w = 2"}, {"Y.kvx"}, {"X.kvx\\v = 1", ""}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.after.size());
    // The runner picks the remove command, so the right click alone carries out the removal.
    PickingRunner runner(CDlgImpValWarning::kRemoveCommand);
    CDlgImpValWarning dlg;
    dlg.m_Lines = k.lines;
    ModalScript script;
    script.Expect("IDD_IMPVAL_WARNING", [&](QWidget* w) {
      auto& d = *static_cast<CDlgImpValWarning*>(w);
      QTreeWidget* tree = d.ui.IDC_IMPVAL_TREE;
      EXPECT_EQ(tree->topLevelItemCount(), k.topLevel);
      // The dialog opens with its first top level item selected.
      EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
      QTreeWidgetItem* item = ItemOfPath(tree, k.target);
      ASSERT_NE(item, nullptr);
      // The menu acts on the selected item, not on the one under the mouse, so the target must be
      // selected before the right click.
      tree->setCurrentItem(item);
      RightClick(d, item);
      EXPECT_EQ(runner.shown, 1);
      EXPECT_EQ(runner.texts, std::vector<std::string>{"Übernahme entfernen"});
      ModalScript::Click(IDOK)(w);
    });
    EXPECT_EQ(dlg.DoModal(), c::IDOK);
    // The lines are written back on OK; the row's expected list has as many entries as the one put
    // in.
    EXPECT_EQ(dlg.m_Lines, k.after);
  }
}

// Pick 0 stands for a menu closed without a choice, so the menu can be opened twice while the tree
// stays as it is.
TEST(ImpValWarningTest, ARightPressKeepsTheSelectedItemAndTheMenuKeyOpensAtIt) {
  PickingRunner runner(0);
  CDlgImpValWarning dlg;
  dlg.m_Lines = {"P.kvx\\a = 1", "P.kvx\\b = 2", "Q.kvx\\c = 3"};
  ModalScript script;
  script.Expect("IDD_IMPVAL_WARNING", [&](QWidget* w) {
    auto& d = *static_cast<CDlgImpValWarning*>(w);
    QTreeWidget* tree = d.ui.IDC_IMPVAL_TREE;
    QTreeWidgetItem* b = ItemOfPath(tree, {"P.kvx", "b = 2"});
    QTreeWidgetItem* c = ItemOfPath(tree, {"Q.kvx", "c = 3"});
    tree->setCurrentItem(b);
    RightClick(d, c);
    // The click was on another item, yet the selection didn't move, so the menu would act on "b =
    // 2".
    EXPECT_EQ(tree->currentItem(), b);
    EXPECT_EQ(runner.shown, 1);
    // The menu key: at the selected item.
    tree->setFocus();
    // A keyboard event brings no usable point along; the dialog has to work out the place from the
    // selected item, here its centre in screen coordinates.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(tree, &key);
    EXPECT_EQ(runner.shown, 2);
    EXPECT_EQ(runner.at, tree->viewport()->mapToGlobal(tree->visualItemRect(b).center()));
    w->grab().save(QString::fromStdString(Picture("dlg-562.png")));
    QTest::keyClick(tree, Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.DoModal(), c::IDCANCEL);
  EXPECT_EQ(dlg.m_Lines[1], "P.kvx\\b = 2");
}

// Blank lines are entries already removed and make no nodes, so the tree is empty. The runner
// would pick the remove command, which makes a menu opened by mistake noticeable.
TEST(ImpValWarningTest, NoLinesNothingSelectedNoMenu) {
  PickingRunner runner(CDlgImpValWarning::kRemoveCommand);
  std::vector<std::string> lines = {"", ""};
  ModalScript script;
  script.Expect("IDD_IMPVAL_WARNING", [&](QWidget* w) {
    auto& d = *static_cast<CDlgImpValWarning*>(w);
    EXPECT_EQ(d.ui.IDC_IMPVAL_TREE->topLevelItemCount(), 0);
    EXPECT_EQ(d.ui.IDC_IMPVAL_TREE->currentItem(), nullptr);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), d.mapToGlobal(QPoint(10, 10)));
    // Sent to the dialog itself, since an empty tree has no item to click on.
    QApplication::sendEvent(&d, &menu);
    EXPECT_EQ(runner.shown, 0);
    // Enter from the tree: OK.
    QTest::keyClick(d.ui.IDC_IMPVAL_TREE, Qt::Key_Return);
  });
  EXPECT_EQ(pile::dialogs::RunImpValWarningDialog(lines), c::IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"", ""}));
}

TEST(ImpValWarningTest, RemoveAllEndsAsOkAndCancelReturnsNothing) {
  std::vector<std::string> lines = {"P.kvx\\a = 1", "", "Q.kvx\\c = 3"};
  {
    ModalScript script;
    // One click does both: it removes every line and ends the dialog with OK, without a further
    // press.
    script.Expect("IDD_IMPVAL_WARNING", ModalScript::Click(IDC_IMPVAL_REMOVE_ALL));
    EXPECT_EQ(pile::dialogs::RunImpValWarningDialog(lines), c::IDOK);
    // Still three entries; the line that was blank before is no different from the others now.
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", ""}));
  }
  lines = {"P.kvx\\a = 1"};
  ModalScript script;
  script.Expect("IDD_IMPVAL_WARNING", [](QWidget* w) {
    auto& d = *static_cast<CDlgImpValWarning*>(w);
    // The item is gone from the tree but the caller's lines must be untouched after Cancel, so the
    // dialog may hand over its changes only on OK.
    d.RemoveItem(d.ui.IDC_IMPVAL_TREE->topLevelItem(0));
    EXPECT_EQ(d.ui.IDC_IMPVAL_TREE->topLevelItemCount(), 0);
    ModalScript::Click(IDCANCEL)(w);
  });
  EXPECT_EQ(pile::dialogs::RunImpValWarningDialog(lines), c::IDCANCEL);
  EXPECT_EQ(lines, std::vector<std::string>{"P.kvx\\a = 1"});
}

TEST(ImpValWarningTest, ManyLinesAndDeepPathsComeBackInTheirOrder) {
  std::vector<std::string> lines;
  // The names repeat every 50 lines, which gives 50 files with 20 values each, their lines
  // interleaved. A dialog that rebuilt the list from the tree would return them grouped by file.
  for (int i = 0; i < 1000; ++i) lines.push_back("Pos" + std::to_string(i % 50) + ".kvx\\Werte\\v" + std::to_string(i) + " = 1");
  std::string deep;
  // A single line of 500 levels, which also tests any recursion over the tree.
  for (int i = 0; i < 500; ++i) deep += (i ? "\\" : "") + std::string("Ebene") + std::to_string(i);
  lines.push_back(deep);
  // A copy for comparing, because the call writes its result into `lines`.
  const std::vector<std::string> before = lines;
  ModalScript script;
  script.Expect("IDD_IMPVAL_WARNING", [](QWidget* w) {
    auto& d = *static_cast<CDlgImpValWarning*>(w);
    // The 50 files and "Ebene0", the top of the deep path.
    EXPECT_EQ(d.ui.IDC_IMPVAL_TREE->topLevelItemCount(), 51);
    ModalScript::Click(IDOK)(w);
  });
  EXPECT_EQ(pile::dialogs::RunImpValWarningDialog(lines), c::IDOK);
  EXPECT_EQ(lines, before);
}

// Without a user the answer is Cancel, unlike the short information's OK, because OK would accept
// a change of the lines nobody has looked at.
TEST(ImpValWarningTest, WithoutAUserTheLinesStay) {
  c::Handler* previous = c::SetHandler(nullptr);
  std::vector<std::string> logged;
  c::SetLogSink([&](const std::string& line) { logged.push_back(line); });
  std::vector<std::string> lines = {"P.kvx\\a = 1"};
  EXPECT_EQ(pile::dialogs::RunImpValWarningDialog(lines), c::IDCANCEL);
  EXPECT_EQ(lines, std::vector<std::string>{"P.kvx\\a = 1"});
  c::SetLogSink(nullptr);
  c::SetHandler(previous);
  ASSERT_EQ(logged.size(), 1u);
  // The affected line itself is in the log, so it can be followed up afterwards.
  EXPECT_NE(logged[0].find("P.kvx\\a = 1"), std::string::npos);
}

// ---- Keyed tabs ------------------------------------------------------------------------

TEST(TEVOTabCtrlTest, TabsByKey) {
  CTEVOTabCtrl tabs;
  int changes = 0;
  // Counts the signal over the whole test. The check at the end expects 0: adding, hiding, showing
  // and selecting from code must stay silent.
  QObject::connect(&tabs, &QTabBar::currentChanged, [&] { ++changes; });
  for (int key : {0, 1, 2}) EXPECT_EQ(tabs.AddTab(key, "Tab " + std::to_string(key)), key);
  EXPECT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.GetCurSelKey(), 0);
  tabs.HideTab(1);
  // A hidden tab is really taken out of the bar, so the positions of the tabs behind it move up by
  // one.
  EXPECT_EQ(tabs.count(), 2);
  EXPECT_FALSE(tabs.IsKeyVisible(1));
  // Returns the key selected before, 0, not the new one.
  EXPECT_EQ(tabs.SelectByKey(2), 0);
  // Key 2 is now at position 1, which is why callers should go by key and not by index.
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_EQ(tabs.GetCurSelKey(), 2);
  // The tab returns to its place between its neighbours, with its text, rather than being appended
  // at the end.
  tabs.ShowTab(1);
  ASSERT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.tabText(0), "Tab 0");
  EXPECT_EQ(tabs.tabText(1), "Tab 1");
  EXPECT_EQ(tabs.tabText(2), "Tab 2");
  // The entry's position in the bar is kept up to date: 1 while key 1 was hidden, 2 again now.
  EXPECT_EQ(tabs.GetEntries()[2].item, 2);
  const int before = tabs.GetCurSelKey();
  EXPECT_EQ(tabs.SelectByKey(1), before);
  EXPECT_EQ(tabs.GetCurSelKey(), 1);
  // A key never added: -1, the selection stays.
  EXPECT_EQ(tabs.SelectByKey(7), -1);
  EXPECT_EQ(tabs.GetCurSelKey(), 1);
  // Hiding a key that was never added changes nothing.
  tabs.HideTab(7);
  EXPECT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.FindKey(2), 2);
  // No tab is at position 5; like the selection by an unknown key, the search answers -1.
  EXPECT_EQ(tabs.FindItem(5), -1);
  EXPECT_EQ(changes, 0);
}

// ---- Folder chooser -------------------------------------------------------------------

// Chooses the folder in the chooser and presses OK.
ModalScript::Action ChooseIn(const fs::path& folder) {
  // Captures the path by value, because the action runs only when the chooser opens, after this
  // function has returned.
  return [folder](QWidget* w) {
    auto& d = *static_cast<CFolderDlg*>(w);
    EXPECT_TRUE(d.SelectFolder(folder.string()));
    ModalScript::Click(IDOK)(w);
  };
}

TEST(FolderDlgTest, AFolderBelowTheRootIsChosen) {
  QtHandler qt;
  // A root of the test's own, so that the tree holds just the folders made here.
  const fs::path root = pile::test::TempBase() / "Projekte";
  fs::create_directories(root / "Brücke" / "Widerlager");
  fs::create_directories(root / "Halle");
  CProjectBrowser browser("Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen",
                          root.string());
  // The root is reported with a closing slash, the selected folder further down without one.
  EXPECT_EQ(browser.GetRootFolder(), root.string() + "/");
  ModalScript script;
  script.Expect("IDD_FOLDER", [&](QWidget* w) {
    auto& d = *static_cast<CFolderDlg*>(w);
    EXPECT_EQ(w->windowTitle().toStdString(), browser.GetTitle());
    // Nothing outside the root.
    EXPECT_FALSE(d.SelectFolder(pile::test::TempBase().string()));
    // Begins with the same characters as the root without lying below it, so comparing the
    // beginning of the text wouldn't be enough.
    EXPECT_FALSE(d.SelectFolder((pile::test::TempBase() / "ProjekteX").string()));
    d.SelectFolder((root / "Brücke").string());
    d.Tree()->expand(d.Tree()->currentIndex());
    // The file system model reads folders in the background, so the rows appear only some time
    // after expanding; the picture has to wait for them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.Model()->rowCount(d.Tree()->currentIndex()) > 0; },
                                pile::test::kPatienceMs));
    w->grab().save(QString::fromStdString(Picture("dlg-folder.png")));
    // The action can be called directly, as the chooser is already open; it selects and ends the
    // dialog.
    ChooseIn(root / "Brücke" / "Widerlager")(w);
  });
  ASSERT_TRUE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), (root / "Brücke" / "Widerlager").string());

  // Cancel: the earlier choice stays.
  script.Expect("IDD_FOLDER", ModalScript::Key(Qt::Key_Escape));
  EXPECT_FALSE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), (root / "Brücke" / "Widerlager").string());
  // OK without a choice: the root itself.
  script.Expect("IDD_FOLDER", ModalScript::Click(IDOK));
  ASSERT_TRUE(browser.Browse());
  // The choice from the first round isn't carried on as a selection: OK alone gives the root and
  // replaces the earlier result.
  EXPECT_EQ(browser.GetSelectedFolder(), root.string());
}

TEST(FolderDlgTest, AMissingRootIsReportedAndTheChooserStartsAtHome) {
  QtHandler qt;
  // The chooser falls back to the home directory, so the expected paths are built from the same
  // variable.
  const fs::path home = getenv("HOME");
  fs::create_directories(home / "Dokumente");
  ModalScript script;
  // Must be expected before the browser is constructed: the missing root is noticed in the
  // constructor, and the message is already open then.
  script.Expect("MessageBox", [](QWidget* w) {
    // "qt_msgbox_label" is the object name QMessageBox gives to its text label.
    EXPECT_NE(w->findChild<QLabel*>("qt_msgbox_label")->text().indexOf("Fehler beim Erzeugen der ItemIDList"), -1);
    ModalScript::Key(Qt::Key_Return)(w);
  });
  CProjectBrowser browser("Projekte", (pile::test::TempBase() / "fehlt").string());
  // The fallback is complete after the constructor, so Browse below works like with any other
  // root.
  EXPECT_EQ(browser.GetRootFolder(), home.string() + "/");
  script.Expect("IDD_FOLDER", ChooseIn(home / "Dokumente"));
  ASSERT_TRUE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), (home / "Dokumente").string());
}

TEST(FolderDlgTest, LongPathsWithUmlautsComeBackWhole) {
  QtHandler qt;
  const fs::path root = pile::test::TempBase() / "Wurzel";
  fs::path deep = root;
  while (deep.string().size() < 300) deep /= "Übergröße_Straßenbrücke";
  // Many nested folders, each name within the file system's limit; only the path as a whole is
  // long.
  fs::create_directories(deep);
  ModalScript script;
  script.Expect("IDD_FOLDER", ChooseIn(deep));
  // Goes through the choice service instead of the browser class; the Qt handler set above opens
  // the same chooser.
  const std::optional<std::string> chosen = c::ChooseFolder("Ordner", root.string());
  ASSERT_TRUE(chosen.has_value());
  // Counts bytes, not letters: an umlaut takes two in UTF-8. A path cut short on the way would
  // fail here or in the comparison that follows.
  EXPECT_GE(chosen->size(), 300u);
  EXPECT_EQ(*chosen, deep.string());
}

}  // namespace

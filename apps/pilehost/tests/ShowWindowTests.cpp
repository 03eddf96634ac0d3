// The window of "pilehost show" driven in the test's own process: the
// module loaded from a program tree, its dialog inside the window.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "module/HostCalls.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "module/tests/ProgramTree.h"
#include "apps/pilehost/SaveCalculation.h"
#include "apps/pilehost/ShowWindow.h"
#include "platform/base/Env.h"
#include "apps/pilehost/TipText.h"
#include "apps/pilehost/tests/StoredReport.h"
#include "platform/solver/MethodVersion.h"
#include "platform/solver/WallInput.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;
using pile::host::ShowWindow;

namespace {

// The windows on a screen of an engineer's size: the platform's own
// offscreen screen (800 x 600) is smaller than the window. Set before the
// application starts; written under a name of its own and renamed, so
// that tests running beside each other read it whole.
[[maybe_unused]] const bool g_screen = [] {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::string(platform) != "offscreen") return false;
  const std::string config = std::string(PILE_BINARY_DIR) + "/offscreen-1920x1080.json";
  const std::string temp = config + "." + std::to_string(::getpid());
  std::ofstream(temp) << R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1920, "height": 1080, )"
                         R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  std::error_code ec;
  fs::rename(temp, config, ec);
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  return true;
}();

class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Clicks the button of a message box by its caption.
// The button of that caption clicked (its access key's mark not counted).
ModalScript::Action Answer(const QString& caption) {
  return [caption](QWidget* modal) {
    for (QAbstractButton* b : static_cast<QMessageBox*>(modal)->buttons())
      if (QString(b->text()).remove(QLatin1Char('&')) == caption) b->click();
  };
}

// Types a name into the field of the "Speichern unter" dialog.
ModalScript::Action TypeFileName(const fs::path& file) {
  return [file](QWidget* modal) {
    auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText(QString::fromStdString(file.string()));
  };
}

// The file dialog's name field holds `name`, with the keyboard there.
ModalScript::Action ProposesFileName(const std::string& name) {
  return [name](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), name);
    edit->setFocus();
  };
}

bool InputIsCurrent(const fs::path& path) {
  TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  const bool current = pile::host::ResultsCurrent(doc);
  TREEDOC_CloseDoc(doc);
  return current;
}

class ShowWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pile::test::InstallProgramTree(fs::path(PILE_MODULE_PATH).parent_path(), pile::test::SourceDir() / ".." / "..");
    std::string error;
    ASSERT_TRUE(module.Load(pile::test::ProgramRoot() / "prog" / "libDlgPile.so", error)) << error;
    fs::create_directories(pile::test::TempBase() / "Projekt");
    path = pile::test::TempBase() / "Projekt" / "Wand Nord.kvx";
    fs::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", path);
    doc = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TREEDOC_CloseDoc(doc);
  }
  // The window open on the position and shown; null when it did not open.
  std::unique_ptr<ShowWindow> OpenShown() {
    auto window = std::make_unique<ShowWindow>(module, doc, path.string());
    std::string error;
    if (!window->Open(error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    window->show();
    Pump();
    return window;
  }
  // The position protected from writing, open in the window with its
  // description changed.
  std::unique_ptr<ShowWindow> OpenProtected(const std::string& description) {
    ::chmod(path.c_str(), 0444);
    std::unique_ptr<ShowWindow> window = OpenShown();
    if (window) Describe(*window, description);
    return window;
  }
  // An edit through the host's own command: the position's description.
  void Describe(ShowWindow& w, const std::string& text) {
    std::string value = text;
    CallDocument call("PosAnnotation");
    call.Add("CWnd*", w.Dialog()).Add("CString*", &value).Add("BOOL", 1);
    ASSERT_EQ(module.Call(call.Handle()), 1);
  }

  // "calc" of a copy of the position without a file: whether it
  // calculated, and its result's message.
  std::pair<bool, std::string> CalculateCopy(TD_HANDLE position) {
    const TD_HANDLE copy = TREEDOC_CreateDoc("");
    TREEDOC_CloneElementTree(TREEDOC_GetRootElement(position), TREEDOC_GetRootElement(copy));
    CallDocument call("SilentCalc", false);
    call.Add("int", copy);
    const bool calculated = module.Call(call.Handle()) == 1;
    std::string message = TREEDOC_GetString(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(copy), "result"), "message");
    TREEDOC_CloseDoc(copy);
    return {calculated, std::move(message)};
  }

  pile::host::Module module;
  fs::path path;
  TD_HANDLE doc = 0;
};

TEST_F(ShowWindowTest, SaveWithCtrlSAndCloseWithoutSavingTheLaterEdit) {
  ShowWindow window(module, doc, path.string());
  std::string error;
  ASSERT_TRUE(window.Open(error)) << error;
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* dialog = window.DialogWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->geometry(), window.centralWidget()->rect());
  for (QPushButton* b : {window.OkButton(), window.SaveButton(), window.CancelButton()}) EXPECT_FALSE(b->isDefault());

  QTabBar* tabs = dialog->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  auto clickTab = [&](int tab) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    Pump();
  };
  // A design situation clicked on the settings, a height typed into the
  // geometry (the grid takes Tab on its first value).
  clickTab(1);
  auto* transient = dialog->findChild<QRadioButton*>(QStringLiteral("IDC_STEU_LASTFALL_1"));
  ASSERT_NE(transient, nullptr);
  QTest::mouseClick(transient, Qt::LeftButton, Qt::NoModifier, QPoint(8, transient->height() / 2));
  EXPECT_TRUE(transient->isChecked());
  clickTab(2);
  auto* further = dialog->findChild<QWidget*>(QStringLiteral("IDC_GEOM_FURTHER"));
  ASSERT_NE(further, nullptr);
  further->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(QApplication::focusWidget(), "102,5");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The results tab calculates and fills its tree.
  clickTab(5);
  auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_TREE"));
  ASSERT_NE(tree, nullptr);
  EXPECT_GT(tree->topLevelItemCount(), 1);
  // No tip installed: the status line names no tip file.
  auto* tip = window.statusBar()->findChild<QLabel*>(QStringLiteral("TipText"));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text().toStdString(), "");

  QTest::keyClick(tree, Qt::Key_S, Qt::ControlModifier);
  const std::string saved = pile::test::ReadFile(path);
  EXPECT_NE(saved.find("lastfall=\"1\""), std::string::npos);
  EXPECT_NE(saved.find("hoehenkote=\"102.5\""), std::string::npos);
  EXPECT_TRUE(InputIsCurrent(path));
  EXPECT_FALSE(window.IsModified());

  // Another edit, then the close box: asked, "Nein": the file as saved.
  Describe(window, "Spundwand Baugrube Nord, Abschnitt 3");
  {
    ModalScript script;
    script.Expect("SaveQuestion", ModalScript::Then({[](QWidget* modal) {
                                                       EXPECT_EQ(static_cast<QMessageBox*>(modal)->text(),
                                                                 "Änderungen an Wand Nord.kvx speichern?");
                                                     },
                                                     Answer("Abbrechen")}));
    EXPECT_FALSE(window.close());
  }
  EXPECT_TRUE(window.isVisible());
  {
    ModalScript script;
    script.Expect("SaveQuestion", Answer("Nein"));
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(pile::test::ReadFile(path), saved);
}

TEST_F(ShowWindowTest, AnsweringYesSavesAndOkSavesAndCloses) {
  ShowWindow window(module, doc, path.string());
  std::string error;
  ASSERT_TRUE(window.Open(error)) << error;
  window.show();
  const std::string before = pile::test::ReadFile(path);
  // Nothing changed: closing asks nothing and leaves the file.
  EXPECT_FALSE(window.IsModified());
  Describe(window, "geändert");
  {
    ModalScript script;
    script.Expect("SaveQuestion", Answer("Ja"));
    EXPECT_TRUE(window.close());
  }
  EXPECT_NE(pile::test::ReadFile(path).find("geändert"), std::string::npos);
  window.show();
  Describe(window, "wieder geändert");
  window.OkButton()->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_NE(pile::test::ReadFile(path).find("wieder geändert"), std::string::npos);
  EXPECT_NE(before, pile::test::ReadFile(path));
}

TEST_F(ShowWindowTest, AFailedSaveSaysWhyAndKeepsTheWindow) {
  ShowWindow window(module, doc, path.string());
  std::string error;
  ASSERT_TRUE(window.Open(error)) << error;
  window.show();
  const std::string before = pile::test::ReadFile(path);
  // The folder is gone (a file of its name in its place): nothing can be
  // written there.
  const fs::path moved = pile::test::TempBase() / "Verschoben";
  fs::rename(path.parent_path(), moved);
  pile::test::WriteFile(path.parent_path(), "kein Ordner");
  Describe(window, "geändert");
  ModalScript script;
  script.Expect("SaveFailed", ModalScript::Then({[](QWidget* modal) {
                                                   EXPECT_TRUE(static_cast<QMessageBox*>(modal)->text().contains(
                                                       "kann nicht gespeichert werden"));
                                                 },
                                                 ModalScript::Key(Qt::Key_Return)}));
  window.OkButton()->click();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(pile::test::ReadFile(moved / "Wand Nord.kvx"), before);
  EXPECT_TRUE(window.IsModified());
}

// Clicks a tab of a window's tab bar as the user does.
void ClickTab(QWidget* window, int tab) {
  QTabBar* tabs = window->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
  Pump();
}

// The text the preview's output page shows.
QString OutputPage(ShowWindow& window) {
  for (QTextEdit* view : window.PreviewDialog()->findChildren<QTextEdit*>())
    if (view->isVisible()) return view->toPlainText();
  return {};
}

TEST(PlaceWindowsTest, BothWindowsStayOnTheScreen) {
  const QSize main(1100, 600), preview(700, 560);
  const struct {
    QRect screen;
    QPoint at;  // where the main window is
    bool beside;
  } cases[] = {
      {{0, 0, 2560, 1440}, {100, 50}, true},
      {{0, 0, 2560, 1440}, {2000, 1000}, true},  // moved back onto the screen
      {{0, 0, 1600, 900}, {100, 50}, false},     // too narrow for both: overlapping
      {{1920, 0, 1600, 900}, {1920, 0}, false},  // a second screen to the right
      {{0, 0, 800, 450}, {0, 0}, false},         // smaller than either window
  };
  for (const auto& c : cases) {
    const pile::host::WindowPlaces p = pile::host::PlaceWindows(c.screen, QRect(c.at, main), preview);
    EXPECT_TRUE(c.screen.contains(p.main)) << c.screen.width();
    EXPECT_TRUE(c.screen.contains(p.preview)) << c.screen.width();
    EXPECT_EQ(p.main.size(), main.boundedTo(c.screen.size())) << c.screen.width();
    EXPECT_EQ(p.preview.size(), preview.boundedTo(c.screen.size())) << c.screen.width();
    EXPECT_EQ(p.preview.intersects(p.main), !c.beside) << c.screen.width();
    if (c.beside) {
      EXPECT_EQ(p.preview.left(), p.main.right() + 1 + 8);
    }
  }
}

TEST_F(ShowWindowTest, ThePreviewLeavesTheButtonsAndTheValuesOfThePageShownVisible) {
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  QWidget* preview = window.PreviewWindow();
  const QSize previewSize = preview->frameGeometry().size();
  for (int tab = 0; tab < 6; ++tab) {
    ClickTab(window.DialogWindow(), tab);
    const std::vector<QRect> keep = window.KeptVisible();
    // The buttons and at least one place of values.
    ASSERT_GE(keep.size(), 2u) << tab;
    for (const QSize screenSize : {QSize(1280, 720), QSize(1600, 900), QSize(1920, 1080)}) {
      const QRect screen(QPoint(0, 0), screenSize);
      const std::string where = std::to_string(screenSize.width()) + "x" + std::to_string(screenSize.height()) +
                                " tab " + std::to_string(tab);
      const pile::host::WindowPlaces p = pile::host::PlaceWindows(screen, window.frameGeometry(), previewSize, keep);
      EXPECT_TRUE(screen.contains(p.main)) << where;
      EXPECT_TRUE(screen.contains(p.preview)) << where;
      for (const QRect& k : keep) {
        const QRect on = k.translated(p.main.topLeft());
        EXPECT_FALSE(p.preview.intersects(on)) << where << " meets " << on.x() << "," << on.y() << " " << on.width()
                                               << "x" << on.height();
      }
      // Still a preview to look at.
      EXPECT_GE(p.preview.width(), previewSize.width() / 2) << where;
      EXPECT_GE(p.preview.height(), previewSize.height() / 2) << where;
      if (tab == 2 || tab == 3) {
        // The two windows as the screen shows them.
        QImage picture(screenSize, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        painter.drawPixmap(p.main.topLeft(), window.grab());
        preview->resize(p.preview.size());
        Pump();
        painter.drawPixmap(p.preview.topLeft(), preview->grab());
        painter.end();
        EXPECT_TRUE(picture.save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/show-places-" +
                                                        std::to_string(screenSize.width()) + "-tab" +
                                                        std::to_string(tab) + ".png")));
      }
    }
  }
}

TEST_F(ShowWindowTest, TheWindowsFitTheScreenAndASmallWindowScrolls) {
  ShowWindow window(module, doc, path.string());
  std::string error;
  ASSERT_TRUE(window.Open(error)) << error;
  window.show();
  Pump();
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window.frameGeometry()));
  EXPECT_TRUE(screen.contains(window.PreviewWindow()->frameGeometry()));
  // Smaller than the pages: the geometry page keeps its size and scrolls.
  window.resize(800, 450);
  Pump();
  QWidget* dialog = window.DialogWindow();
  ClickTab(dialog, 2);
  auto* scroll = qobject_cast<QScrollArea*>(window.centralWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
  EXPECT_GE(dialog->minimumSizeHint().width(), 909) << "the geometry page's own width";
  EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
  Pump();
  EXPECT_TRUE(window.grab().save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/show-800x450.png")));
  // Every grid of the geometry page lies whole inside the dialog, its
  // last column reachable by scrolling.
  QWidget* page = nullptr;
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (w->objectName() == "IDD_PILE_GEOM" && w->isVisible()) page = w;
  ASSERT_NE(page, nullptr);
  for (QWidget* grid : page->findChildren<QAbstractScrollArea*>()) {
    if (!grid->isVisible()) continue;
    const QRect inDialog(grid->mapTo(dialog, QPoint(0, 0)), grid->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << grid->objectName().toStdString();
  }
}

TEST_F(ShowWindowTest, ARefusedRunShowsItsOwnReportAndNoOldOne) {
  // A soil layer of negative thickness, and the report of an earlier run
  // beside the position.
  TD_HANDLE layer = TREEDOC_FindFirstChild(
      TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "bode"), "gruppe");
  ASSERT_NE(layer, 0u);
  TREEDOC_SetDouble(layer, "sd", -2.0);
  const fs::path report = path.parent_path() / "Wand Nord.rtf";
  const std::string old = "{\\rtf1 alter Bericht mit alten Zahlen\\par}";
  pile::test::WriteFile(report, old);
  {
    // The list of the refusal when the results tab calculates, and no
    // question at the end: the engineer changed nothing, and a refused run
    // calculated no results.
    ModalScript script;
    script.Expect(QStringLiteral("IDD_PLAU"), ModalScript::Key(Qt::Key_Escape));
    ShowWindow window(module, doc, path.string());
    std::string error;
    ASSERT_TRUE(window.Open(error)) << error;
    window.show();
    Pump();
    ClickTab(window.DialogWindow(), 5);
    auto* tree = window.DialogWindow()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_TREE"));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Berechnung abgebrochen");
    // The preview's output: the solver's report of the refusal, in the
    // dialog's words.
    ClickTab(window.PreviewDialog(), 2);
    const QString shown = OutputPage(window);
    EXPECT_FALSE(shown.contains("alter Bericht")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Berechnung abgebrochen")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Bodenaufbau, Schicht 1, Schichtdicke: negative Schichtdicke")) << shown.toStdString();
    // Nothing of it is kept: the report beside the position is the old one.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  EXPECT_EQ(pile::test::ReadFile(report), old);
}

TEST_F(ShowWindowTest, ResultsStayCurrentWhenThePreviewsResultPageIsChosenAgain) {
  // The results tab, the preview's output and its result page again: no
  // input changed, so the saved results are current.
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  ClickTab(window.DialogWindow(), 5);
  ClickTab(window.PreviewDialog(), 2);
  ClickTab(window.PreviewDialog(), 3);
  window.OkButton()->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(InputIsCurrent(path));
}

// Results another version of the method made are stale in the window as
// after a change of the input: the results tab calculates them again, a
// change to save, and "OK" saves them current.
TEST_F(ShowWindowTest, ResultsOfAnotherMethodVersionAreCalculatedAgain) {
  ASSERT_EQ(pile::host::CalculateToSave(module, doc), 1);
  TREEDOC_DeleteAttr(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "result"), pile::solver::kMethodVersionKey);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  ASSERT_FALSE(InputIsCurrent(path));
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  EXPECT_FALSE(window.IsModified());
  ClickTab(window.DialogWindow(), 5);
  EXPECT_TRUE(window.IsModified());
  window.OkButton()->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(InputIsCurrent(path));
}

TEST_F(ShowWindowTest, DiscardedEditsLeaveNoReportBehind) {
  // The report and its two sketch pictures beside the position.
  const fs::path folder = path.parent_path();
  const fs::path files[] = {folder / "Wand Nord.rtf", folder / "Wand Nord2D.png", folder / "Wand Nord3D.png"};
  const std::string old[] = {"{\\rtf1 Bericht der gespeicherten Eingabe\\par}", "altes 2D-Bild", "altes 3D-Bild"};
  for (const bool hadReport : {true, false}) {
    for (size_t i = 0; i < std::size(files); ++i) {
      std::error_code ec;
      fs::remove(files[i], ec);
      if (hadReport) pile::test::WriteFile(files[i], old[i]);
    }
    const std::unique_ptr<ShowWindow> shown = OpenShown();
    ASSERT_NE(shown, nullptr);
    ShowWindow& window = *shown;
    // (The document stays open in memory with what a window left in it.)
    const std::string edit = hadReport ? "Verworfene Beschreibung" : "Andere verworfene Beschreibung";
    Describe(window, edit);
    ClickTab(window.PreviewDialog(), 2);
    // The preview shows the report of the edit; the report and the
    // pictures beside the position stay until the position is saved (what
    // the window wrote waits beside them).
    EXPECT_TRUE(OutputPage(window).contains(QString::fromStdString(edit))) << OutputPage(window).toStdString();
    for (size_t i = 0; i < std::size(files); ++i) {
      if (hadReport)
        EXPECT_TRUE(pile::test::ReadFile(files[i]) == old[i]) << files[i];
      else
        EXPECT_FALSE(fs::exists(files[i])) << files[i];
    }
    ModalScript script;
    script.Expect("SaveQuestion", Answer("Nein"));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(script.StepsLeft(), 0);
    for (size_t i = 0; i < std::size(files); ++i) {
      if (hadReport) {
        EXPECT_TRUE(pile::test::ReadFile(files[i]) == old[i]) << files[i];
      } else {
        EXPECT_FALSE(fs::exists(files[i])) << files[i];
      }
    }
  }
  // What is saved keeps its report and pictures.
  ShowWindow window(module, doc, path.string());
  std::string error;
  ASSERT_TRUE(window.Open(error)) << error;
  window.show();
  Describe(window, "Gespeicherte Beschreibung");
  ClickTab(window.PreviewDialog(), 2);
  ModalScript script;
  script.Expect("SaveQuestion", Answer("Ja"));
  EXPECT_TRUE(window.close());
  EXPECT_NE(pile::test::ReadFile(files[0]).find("Gespeicherte Beschreibung"), std::string::npos);
  EXPECT_TRUE(fs::exists(files[1]));
  EXPECT_TRUE(fs::exists(files[2]));
}

// A report that cannot be written is said in the window as calc says it;
// "OK", whose calculation cannot write it either, says so again and lets
// the engineer go back, or saves the position with its results, which are
// not marked as having a current report.
TEST_F(ShowWindowTest, AReportThatCannotBeWrittenIsSaid) {
  const fs::path report = path.parent_path() / "Wand Nord.rtf";
  fs::create_directories(report);
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  {
    ModalScript script;
    script.Expect("MessageBox", ModalScript::Then({[&report](QWidget* modal) {
                                                     EXPECT_EQ(static_cast<QMessageBox*>(modal)->text().toStdString(),
                                                               "Der Bericht kann nicht geschrieben werden: " +
                                                                   report.string() + ": ist ein Ordner");
                                                   },
                                                   ModalScript::Key(Qt::Key_Return)}));
    ClickTab(window.PreviewDialog(), 2);
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  EXPECT_TRUE(OutputPage(window).contains("Ausgabedatei nicht vorhanden")) << OutputPage(window).toStdString();
  const std::string before = pile::test::ReadFile(path);
  for (const char* answer : {"Zurück zur Eingabe", "Ohne Bericht speichern"}) {
    ModalScript script;
    script.Expect("SaveWithoutReport",
                  ModalScript::Then({ModalScript::Grab(std::string(PILE_BINARY_DIR) + "/show-ok-without-report.png"),
                                     [&report](QWidget* modal) {
                                       EXPECT_EQ(static_cast<QMessageBox*>(modal)->text().toStdString(),
                                                 "Wand Nord.kvx wird ohne neuen Bericht gespeichert.\n\n"
                                                 "Der Bericht kann nicht geschrieben werden: " +
                                                     report.string() + ": ist ein Ordner");
                                     },
                                     Answer(answer)}));
    window.OkButton()->click();
    EXPECT_EQ(script.StepsLeft(), 0);
    if (window.isVisible()) {
      EXPECT_EQ(pile::test::ReadFile(path), before);
    }
  }
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(fs::is_directory(report));
  EXPECT_TRUE(InputIsCurrent(path));
  EXPECT_FALSE(pile::test::HoldsReportFingerprint(path));
}

// A position the user protected from writing is not written: the window
// offers to save it under another name, and goes on with that one.
TEST_F(ShowWindowTest, AWriteProtectedPositionIsSavedUnderAnotherName) {
  const fs::path report = path.parent_path() / "Wand Nord.rtf";
  const std::string old = "{\\rtf1 alter Bericht\\par}";
  pile::test::WriteFile(report, old);
  const std::string before = pile::test::ReadFile(path);
  const std::unique_ptr<ShowWindow> shown = OpenProtected("Kopie der geschützten Position");
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  ClickTab(window.PreviewDialog(), 2);
  {
    ModalScript script;
    script.Expect("WriteProtected", ModalScript::Then({ModalScript::Grab(std::string(PILE_BINARY_DIR) +
                                                                         "/show-write-protected.png"),
                                                       [](QWidget* modal) {
                                                         const auto* box = static_cast<QMessageBox*>(modal);
                                                         EXPECT_TRUE(box->text().startsWith(
                                                             "Die Position ist schreibgeschützt (keine Berechtigung): "));
                                                         EXPECT_EQ(box->informativeText(),
                                                                   "Sie kann unter einem anderen Namen gespeichert "
                                                                   "werden.");
                                                       },
                                                       Answer("Abbrechen")}));
    EXPECT_FALSE(window.Save());
  }
  const fs::path copy = path.parent_path() / "Wand Nord Kopie.kvx";
  {
    ModalScript script;
    script.Expect("WriteProtected", Answer("Speichern unter …"));
    // The name proposed beside the protected one, taken with Enter.
    script.Expect("SaveAs", ModalScript::Then({ModalScript::Grab(std::string(PILE_BINARY_DIR) + "/show-save-as.png"),
                                               ProposesFileName("Wand Nord Kopie.kvx"),
                                               ModalScript::Key(Qt::Key_Return)}));
    EXPECT_TRUE(window.Save());
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  EXPECT_EQ(pile::test::ReadFile(path), before);
  EXPECT_TRUE(pile::test::ReadFile(report) == old);
  EXPECT_NE(pile::test::ReadFile(copy).find("Kopie der geschützten Position"), std::string::npos);
  EXPECT_EQ(window.windowTitle().toStdString(), "Wand Nord Kopie.kvx – Spundwand");
  // From now on the copy is the position: saved without asking.
  Describe(window, "wieder gespeichert");
  EXPECT_TRUE(window.Save());
  EXPECT_NE(pile::test::ReadFile(copy).find("wieder gespeichert"), std::string::npos);
  EXPECT_EQ(pile::test::ReadFile(path), before);
}

// "OK" where the calculation makes no results (its library is missing):
// said, with where the reason is written down, and saved so on request.
TEST_F(ShowWindowTest, OkWithoutResultsSaysWhereTheReasonIs) {
  fs::remove(pile::test::ProgramRoot() / "prog" / "libPileCalc.so");
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  Describe(window, "ohne Rechenkern");
  ModalScript script;
  script.Expect("SaveWithoutResults",
                ModalScript::Then({[](QWidget* modal) {
                                     EXPECT_EQ(static_cast<QMessageBox*>(modal)->text().toStdString(),
                                               "Wand Nord.kvx wird ohne Ergebnisse gespeichert.\n\n"
                                               "Die Berechnung hat keine Ergebnisse geliefert; der Grund steht in " +
                                                   (pile::env::UserDir() / "pile.log").string() + ".");
                                   },
                                   Answer("Ohne Ergebnisse speichern")}));
  window.OkButton()->click();
  EXPECT_EQ(script.StepsLeft(), 0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_NE(pile::test::ReadFile(path).find("ohne Rechenkern"), std::string::npos);
  EXPECT_FALSE(InputIsCurrent(path));
}

// "OK" on a position protected from writing: saved under the name the
// engineer gives, then calculated there, its report beside it.
TEST_F(ShowWindowTest, OkOnAWriteProtectedPositionSavesTheCopyWithItsReport) {
  const std::string before = pile::test::ReadFile(path);
  const std::unique_ptr<ShowWindow> shown = OpenProtected("Kopie der geschützten Position");
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  // A name taken already is not proposed.
  pile::test::WriteFile(path.parent_path() / "Wand Nord Kopie.kvx", "belegt");
  const fs::path copy = path.parent_path() / "Wand Nord Kopie 2.kvx";
  ModalScript script;
  script.Expect("WriteProtected", Answer("Speichern unter …"));
  script.Expect("SaveAs", ModalScript::Then({ProposesFileName("Wand Nord Kopie 2.kvx"), ModalScript::Key(Qt::Key_Return)}));
  window.OkButton()->click();
  EXPECT_EQ(script.StepsLeft(), 0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(pile::test::ReadFile(path), before);
  EXPECT_FALSE(fs::exists(path.parent_path() / "Wand Nord.rtf"));
  EXPECT_TRUE(InputIsCurrent(copy));
  EXPECT_TRUE(pile::test::HoldsReportFingerprint(copy));
  EXPECT_NE(pile::test::ReadFile(path.parent_path() / "Wand Nord Kopie 2.rtf").find("Kopie der gesch"), std::string::npos);
  EXPECT_EQ(pile::test::ReadFile(path.parent_path() / "Wand Nord Kopie.kvx"), "belegt");
}

// A position another program replaced since it was read is not
// overwritten: the window says so and offers another name, as for a
// position protected from writing.
TEST_F(ShowWindowTest, APositionChangedSinceReadingIsSavedUnderAnotherName) {
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  Describe(window, "im Fenster geändert");
  std::string other = pile::test::ReadFile(path);
  other.replace(other.find("Spundwand Baugrube Nord"), 23, "Von anderswo gespeichert");
  pile::test::WriteFile(path.string() + ".neu", other);
  fs::rename(path.string() + ".neu", path);
  {
    ModalScript script;
    // The fact only: "Speichern unter …" offers the name read (replacing
    // the other change, once confirmed) or another.
    const std::string told = path.string() + " wurde seit dem Lesen geändert; nicht gespeichert.";
    script.Expect("ChangedSinceRead",
                  ModalScript::Then({ModalScript::Grab(std::string(PILE_BINARY_DIR) + "/show-changed-since-read.png"),
                                     [&told](QWidget* modal) {
                                       EXPECT_EQ(static_cast<QMessageBox*>(modal)->text().toStdString(), told);
                                       EXPECT_EQ(static_cast<QMessageBox*>(modal)->informativeText(), QString());
                                     },
                                     Answer("Abbrechen")}));
    EXPECT_FALSE(window.Save());
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  EXPECT_EQ(pile::test::ReadFile(path), other);
  const fs::path copy = path.parent_path() / "Wand Nord eigene.kvx";
  {
    ModalScript script;
    script.Expect("ChangedSinceRead", Answer("Speichern unter …"));
    script.Expect("SaveAs", ModalScript::Then({TypeFileName(copy), ModalScript::Key(Qt::Key_Return)}));
    EXPECT_TRUE(window.Save());
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  EXPECT_EQ(pile::test::ReadFile(path), other);
  EXPECT_NE(pile::test::ReadFile(copy).find("im Fenster geändert"), std::string::npos);
  EXPECT_EQ(window.windowTitle().toStdString(), "Wand Nord eigene.kvx – Spundwand");
}

TEST_F(ShowWindowTest, ANonFiniteValueIsRefusedOnOpening) {
  const std::string before = pile::test::ReadFile(path);
  const TD_HANDLE steu = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu");
  TREEDOC_SetInt(steu, "nwstand", 1);  // the increased pressure reads its increase
  TREEDOC_SetString(steu, "erhstand", "nan");
  ShowWindow window(module, doc, path.string());
  ModalScript script;  // no box: an unexpected one fails the test
  std::string error;
  EXPECT_FALSE(window.Open(error));
  EXPECT_EQ(error, "Berechnung abgebrochen: Steuerwerte, Erddruck, Erhöhung: kein gültiger Zahlenwert.");
  EXPECT_EQ(window.DialogWindow(), nullptr);
  EXPECT_TRUE(script.Seen().empty());
  EXPECT_EQ(pile::test::ReadFile(path), before);
}

namespace {

// The element that holds a value the calculation reads: its layer's or
// load's group, else the element below "input" with the attribute.
TD_HANDLE ElementOf(TD_HANDLE doc, const pile::solver::ValueRead& v) {
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  if (v.layer > 0 || v.load > 0) {
    TD_HANDLE g = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, v.layer > 0 ? "bode" : "last"), "gruppe");
    for (int i = 1; g && i < std::max(v.layer, v.load); ++i) g = TREEDOC_FindNextChild(g, "gruppe");
    return g;
  }
  for (const char* path : {"steu", "ausg", "geom", "mate", "anker", "bode", "teil", "lastUeberlagerung"}) {
    // The anchor of the deep slip joint is an element of "mate".
    TD_HANDLE e = std::string(path) == "anker" ? TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, "mate"), path)
                                               : TREEDOC_FindFirstChild(input, path);
    if (TREEDOC_HasAttr(e, v.key)) return e;
  }
  return 0;
}

// Writes `text` into the values the position's calculation reads that
// `pick` takes. The count of them whose stored text is read: a value bound
// to a formula is the formula's.
int Damage(TD_HANDLE doc, const std::function<bool(const pile::solver::ValueRead&, std::string_view)>& pick,
           const char* text) {
  for (const pile::solver::ValueRead& v : pile::solver::ValuesRead(pile::solver::ShapeOf(pile::solver::ReadWallInput(doc)))) {
    const TD_HANDLE e = ElementOf(doc, v);
    EXPECT_TRUE(TREEDOC_HasAttr(e, v.key)) << v.key;
    if (pick(v, TREEDOC_GetString(e, v.key))) TREEDOC_SetString(e, v.key, text);
  }
  // What the damaged file reads: a choice read as its default may leave
  // values unread.
  int read = 0;
  for (const pile::solver::ValueRead& v : pile::solver::ValuesRead(pile::solver::ShapeOf(pile::solver::ReadWallInput(doc)))) {
    const TD_HANDLE e = ElementOf(doc, v);
    if (e && TREEDOC_GetString(e, v.key) == std::string(text) && !TREEDOC_FindFirstChild(e, v.key)) ++read;
  }
  return read;
}

}  // namespace

// Whatever the file holds, it is read by the checked readers first: every
// damaged value the calculation reads is refused by its field, by "calc"
// (the module's silent calculation) and "show" (which does not open) in
// the same words, and alike whether the position holds current results or
// none; a value bound to a formula is the formula's, whatever text is
// stored for it. The example and every preset, each damaged value kind.
// Values engineers use calculate: a variable no field uses far beyond any
// field's limits, an inclination of 1e-7°, a choice written "1.0".
TEST_F(ShowWindowTest, EveryDamagedValueIsRefusedAlikeWithOrWithoutResults) {
  using pile::solver::ValueRead;
  using Stored = std::string_view;
  const auto numbers = [](const ValueRead& v, Stored) { return !v.choice && v.key != Stored("sd") && v.key != Stored("gamma"); };
  // A text read as 0 in place of a stored 0: the input written back is the
  // one calculated.
  const auto zeros = [](const ValueRead& v, Stored stored) { return !v.choice && stored == "0"; };
  const auto thickness = [](const ValueRead& v, Stored) { return v.key == Stored("sd") || v.key == Stored("gamma"); };
  const auto choices = [](const ValueRead& v, Stored) { return v.choice; };
  const auto zeroChoices = [](const ValueRead& v, Stored stored) { return v.choice && stored == "0"; };
  const struct {
    std::function<bool(const ValueRead&, Stored)> pick;
    const char* text;
    std::string reason;
  } damages[] = {{zeros, "abc", "kein gültiger Zahlenwert"},
                 {numbers, "nan", "kein gültiger Zahlenwert"},
                 {thickness, "18abc", "kein gültiger Zahlenwert"},
                 {zeroChoices, "0.9", "„0.9“ ist keine gültige Angabe"},
                 {choices, "", "„“ ist keine gültige Angabe"}};
  const fs::path source = pile::test::SourceDir() / ".." / "..";
  std::vector<fs::path> files = {source / "examples" / "wall.kvx"};
  // The preset without a variant is G2's.
  for (const char* preset : {"KV-PILE_G1 Vorbelegung.kvx", "KV-PILE_G2 Vorbelegung.kvx", "KV-PILE_G3 Vorbelegung.kvx"})
    files.push_back(source / "resources" / "Vorlagen" / preset);
  // The message of the module's silent calculation of a copy, as "calc"
  // prints it; empty when it calculated.
  const auto calc = [&](TD_HANDLE of) {
    const TD_HANDLE copy = TREEDOC_CreateDoc("");
    TREEDOC_CloneElementTree(TREEDOC_GetRootElement(of), TREEDOC_GetRootElement(copy));
    CallDocument call("SilentCalc", false);
    call.Add("int", copy);
    const bool current = module.Call(call.Handle()) == 1;
    const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(copy), "result");
    const std::string message = current ? "" : result ? TREEDOC_GetString(result, "message") : "kein Ergebnis";
    TREEDOC_CloseDoc(copy);
    return message;
  };
  const auto show = [&](TD_HANDLE of) {
    ShowWindow window(module, of, path.string());
    std::string error;
    EXPECT_FALSE(window.Open(error));
    return error;
  };
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    // The position with its current results, and as written without any
    // (the module writes every part of the input).
    const TD_HANDLE calculated = TREEDOC_OpenDoc(file.c_str());
    ASSERT_NE(calculated, 0u);
    CallDocument once("SilentCalc", false);
    once.Add("int", calculated);
    ASSERT_EQ(module.Call(once.Handle()), 1);
    const TD_HANDLE plain = TREEDOC_CreateDoc("");
    TREEDOC_CloneElementTree(TREEDOC_GetRootElement(calculated), TREEDOC_GetRootElement(plain));
    for (const char* part : {"result", "exports"}) TREEDOC_DeleteAllElements(TREEDOC_GetRootElement(plain), part);
    TREEDOC_DeleteAttr(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(plain), "info"), "input_fingerprint");
    for (const auto& d : damages) {
      SCOPED_TRACE(std::string("\"") + d.text + "\"");
      std::string refused[2];
      for (const TD_HANDLE base : {plain, calculated}) {
        const TD_HANDLE damaged = TREEDOC_CreateDoc("");
        TREEDOC_CloneElementTree(TREEDOC_GetRootElement(base), TREEDOC_GetRootElement(damaged));
        const int count = Damage(damaged, d.pick, d.text);
        ASSERT_GT(count, 0);
        std::string& message = refused[base == calculated];
        message = calc(damaged);
        EXPECT_EQ(show(damaged), message);
        // Each damaged value named once, by its field, with its reason.
        int named = 0;
        for (size_t at = 0; (at = message.find(": " + d.reason, at)) != std::string::npos; ++at) ++named;
        EXPECT_EQ(named, count) << message;
        EXPECT_EQ(message.find('"'), std::string::npos) << message;
        TREEDOC_CloseDoc(damaged);
      }
      EXPECT_EQ(refused[1], refused[0]);
    }
    // What engineers use: a steel modulus in a variable, a vertical wall
    // typed as 1e-7°, a load's kind written as another program writes it.
    for (const TD_HANDLE base : {plain, calculated}) {
      if (file.filename() != "wall.kvx") break;
      const TD_HANDLE used = TREEDOC_CreateDoc("");
      TREEDOC_CloneElementTree(TREEDOC_GetRootElement(base), TREEDOC_GetRootElement(used));
      const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(used), "input");
      TD_HANDLE vardef = TREEDOC_FindFirstChild(input, "vardef");
      if (!vardef) {
        vardef = TREEDOC_AddChildElement(input, "vardef");
        TREEDOC_SetString(vardef, "version", "1.1");
      }
      int rows = 0;
      for (TD_HANDLE e = TREEDOC_FindFirstChild(vardef, "entry"); e; e = TREEDOC_FindNextChild(e, "entry")) ++rows;
      const TD_HANDLE steel = TREEDOC_AddChildElement(vardef, "entry");
      TREEDOC_SetInt(steel, "idx", rows);
      TREEDOC_SetInt(steel, "type", 0);
      TREEDOC_SetString(steel, "varName", "E_st");
      TREEDOC_SetString(steel, "val", "210000000");
      TREEDOC_SetInt(vardef, "numOfEntries", rows + 1);
      TREEDOC_SetString(TREEDOC_FindFirstChild(input, "geom"), "wand_neigung", "1e-7");
      if (const TD_HANDLE load = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, "last"), "gruppe"))
        TREEDOC_SetString(load, "art", (TREEDOC_GetString(load, "art") + std::string(".0")).c_str());
      EXPECT_EQ(calc(used), "");
      TREEDOC_CloseDoc(used);
    }
    TREEDOC_CloseDoc(calculated);
    TREEDOC_CloseDoc(plain);
  }
}

// The variable table's own stored parts are read by the checked readers:
// a row's slot or kind that is no integer, a slot an earlier row took, or
// a variable's plain value that is no number, is refused naming the row,
// by "calc" and "show" alike; a variable's formula decides its value, whatever is stored.
TEST_F(ShowWindowTest, TheVariableTablesDamagedPartsAreNamedByTheirRow) {
  const TD_HANDLE vardef =
      TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "vardef");
  std::vector<TD_HANDLE> rows;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(vardef, "entry"); e; e = TREEDOC_FindNextChild(e, "entry")) rows.push_back(e);
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    size_t row;
    const char* key;
    const char* text;
    const char* told;  // empty: calculated
  } cases[] = {
      {1, "idx", "abc", "Vortexttabelle, Zeile 2: die Zeilennummer „abc“ ist keine gültige Angabe"},
      {1, "idx", "0.9", "Vortexttabelle, Zeile 2: die Zeilennummer „0.9“ ist keine gültige Angabe"},
      {1, "idx", "0", "die Zeilennummer „0“ hat schon eine Zeile davor"},
      {2, "type", "", "Vortexttabelle, Zeile 3, Typ: „“ ist keine gültige Angabe"},
      {2, "type", "nan", "Vortexttabelle, Zeile 3, Typ: „nan“ ist keine gültige Angabe"},
      {0, "val", "abc", "Vortexttabelle, Zeile 1, Wert/Formel: kein gültiger Zahlenwert"},
      {0, "val", "nan", "Vortexttabelle, Zeile 1, Wert/Formel: kein gültiger Zahlenwert"},
      {0, "val", "1e400", "Vortexttabelle, Zeile 1, Wert/Formel: kein gültiger Zahlenwert"},
      {1, "idx", "1.0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=\"" + c.text + "\"");
    const std::string kept = TREEDOC_GetString(rows[c.row], c.key);
    TREEDOC_SetString(rows[c.row], c.key, c.text);
    const auto [calculated, message] = CalculateCopy(doc);
    ShowWindow window(module, doc, path.string());
    std::string error;
    const bool opened = window.Open(error);
    if (*c.told) {
      EXPECT_FALSE(calculated);
      EXPECT_NE(message.find(c.told), std::string::npos) << message;
      EXPECT_FALSE(opened);
      EXPECT_EQ(error, message);
    } else {
      EXPECT_TRUE(calculated) << message;
      EXPECT_TRUE(opened) << error;
    }
    TREEDOC_SetString(rows[c.row], c.key, kept.c_str());
  }
}

// The variable table is read by one rule for "calc" and "show": a row
// left blank is an empty slot, a value is checked where a field uses it,
// text that is no number is refused naming its row. What the calculation
// refuses, the window refuses in the same words: before it opens for what
// it cannot show (text that is no number), else as the refusal it records
// when it collects the input, where the engineer can mend it.
TEST_F(ShowWindowTest, CalcAndShowDecideTheVariableTableAlike) {
  const struct {
    bool used;  // "h_aushub", the excavation depth's formula; else a variable of its own that no field names
    const char* val;
    const char* told;  // empty: calculated
    bool opens;
  } cases[] = {
      {false, "", "", true},
      {false, "1e-320", "", true},
      {false, "nan", "Vortexttabelle, Zeile 4, Wert/Formel: kein gültiger Zahlenwert", false},
      {true, "", "Geometrie, Spundwand, Talsohle bez.auf Wandkopf: 'h_aushub' nicht definiert", true},
      {true, "1e-320", "Geometrie, Spundwand, Talsohle bez.auf Wandkopf: zu nah an 0 (Betrag unter 2.2e-308)", true},
      {true, "nan", "Vortexttabelle, Zeile 1, Wert/Formel: kein gültiger Zahlenwert", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.used ? "used" : "unused") + " val=\"" + c.val + "\"");
    const TD_HANDLE position = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(position, 0u);
    const TD_HANDLE vardef =
        TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(position), "input"), "vardef");
    TD_HANDLE row = TREEDOC_FindFirstChild(vardef, "entry");
    if (!c.used) {
      row = TREEDOC_AddChildElement(vardef, "entry");
      TREEDOC_SetInt(row, "idx", 3);
      TREEDOC_SetInt(row, "type", 0);
      TREEDOC_SetString(row, "varName", "x_frei");
      TREEDOC_SetInt(vardef, "numOfEntries", 4);
    }
    TREEDOC_SetString(row, "val", c.val);
    const auto [calculated, message] = CalculateCopy(position);

    std::string refusal;
    {
      ShowWindow window(module, position, path.string());
      const bool opened = window.Open(refusal);
      EXPECT_EQ(opened, c.opens) << refusal;
      if (opened) {
        window.IsModified();  // collects the input, recording a refusal of it
        const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(position), "result");
        if (result && TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) != 0) refusal = TREEDOC_GetString(result, "message");
      }
    }
    if (*c.told) {
      EXPECT_FALSE(calculated);
      EXPECT_NE(message.find(c.told), std::string::npos) << message;
      EXPECT_EQ(refusal, message);
    } else {
      EXPECT_TRUE(calculated) << message;
      EXPECT_EQ(refusal, "");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TREEDOC_CloseDoc(position);
  }
}

TEST_F(ShowWindowTest, AParentThatIsNoWidgetGetsAWindowlessDialog) {
  int notAWidget = 0;
  QWidget widget;
  for (void* parent : {static_cast<void*>(&notAWidget), static_cast<void*>(nullptr)}) {
    CallDocument create("CreateInputDlg");
    create.Add("CWnd*", parent);
    const std::intptr_t dlg = module.Call(create.Handle());
    EXPECT_NE(dlg, 0);
    // The dialog works without a window: it reads and writes positions.
    CallDocument set("SetData");
    set.Add("CWnd*", dlg).Add("int", doc);
    EXPECT_EQ(module.Call(set.Handle()), 1);
  }
  EXPECT_TRUE(widget.findChildren<QWidget*>().isEmpty());
  // A widget of the application is a parent.
  CallDocument create("CreateInputDlg");
  create.Add("CWnd*", &widget);
  EXPECT_NE(module.Call(create.Handle()), 0);
  ASSERT_EQ(widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
  EXPECT_FALSE(widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front()->isHidden());
}

}  // namespace

namespace {

// The texts of the shown controls below `root` that their controls cut
// off: labels, buttons, boxes' titles, and the columns of lists and trees.
std::vector<std::string> CutOffTexts(QWidget* root, const std::string& where) {
  std::vector<std::string> cut;
  const auto note = [&](QWidget* w, const QString& text) {
    cut.push_back(where + ": " + w->metaObject()->className() + " " + w->objectName().toStdString() + " \"" +
                  text.toStdString() + "\"");
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->width() <= 0) continue;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text())) continue;
      if (fm.horizontalAdvance(label->text()) > label->contentsRect().width() - 2 * label->margin()) note(w, label->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (fm.horizontalAdvance(box->title()) + 16 > box->width()) note(w, box->title());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      if (check->sizeHint().width() > check->width()) note(w, check->text());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      if (radio->sizeHint().width() > radio->width()) note(w, radio->text());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QString text = button->text();
      text.remove(QLatin1Char('&'));
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      if (!text.isEmpty() && fm.horizontalAdvance(text) + icon + 8 > button->width()) note(w, text);
    } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
      for (int col = 0; col < tree->model()->columnCount(); ++col) {
        if (tree->isColumnHidden(col)) continue;
        const bool last = col == tree->model()->columnCount() - 1;
        // A last column that stretches has the width the view leaves it.
        const int width = last && tree->header()->stretchLastSection()
                              ? tree->viewport()->width() - tree->header()->sectionPosition(col)
                              : tree->columnWidth(col);
        // With a gap before the next column, or the text reads as cut.
        const int needs = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(col) + 2;
        if (needs > width)
          note(w, QStringLiteral("Spalte ") + QString::number(col) + QStringLiteral(" braucht ") +
                      QString::number(needs) + QStringLiteral(" px, hat ") + QString::number(width));
      }
    }
  }
  return cut;
}

}  // namespace

// Every text of the window shows whole, with its umlauts, on every tab and
// every entry of the results, at the size the window opens with.
TEST_F(ShowWindowTest, NoTextIsCutOff) {
  const std::unique_ptr<ShowWindow> shown = OpenShown();
  ASSERT_NE(shown, nullptr);
  ShowWindow& window = *shown;
  std::vector<std::string> cut;
  for (int tab = 0; tab < 6; ++tab) {
    ClickTab(window.DialogWindow(), tab);
    const std::string where = "Reiter " + std::to_string(tab);
    for (const std::string& c : CutOffTexts(window.DialogWindow(), where)) cut.push_back(c);
  }
  // The results, entry by entry.
  auto* tree = window.DialogWindow()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_TREE"));
  ASSERT_NE(tree, nullptr);
  std::vector<QTreeWidgetItem*> items;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
  ASSERT_GE(items.size(), 3u);
  bool forces = false;
  for (QTreeWidgetItem*& item : items) {
    tree->setCurrentItem(item);
    Pump();
    auto* list = window.DialogWindow()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_LIST"));
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
      EXPECT_FALSE((*it)->text(0).contains(QStringLiteral("ae"))) << (*it)->text(0).toStdString();
      forces = forces || (*it)->text(0) == QStringLiteral("Summe Querkräfte aktiv");
    }
    for (const std::string& c : CutOffTexts(window.DialogWindow(), "Ergebnis " + item->text(0).toStdString()))
      cut.push_back(c);
    EXPECT_TRUE(window.grab().save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/results-entry-" +
                                                         std::to_string(&item - items.data()) + ".png")));
  }
  EXPECT_TRUE(forces) << "no entry lists \"Summe Querkräfte aktiv\"";
  EXPECT_EQ(cut, std::vector<std::string>{});
}

// The text of a tip file: paragraphs and cells on one line, hidden text
// left out; nothing of a file that is missing, outside the folder or too
// large for a tip.
TEST(TipTextTest, OneLineFromTheFolderOnly) {
  const fs::path folder = pile::test::TempBase() / "prog";
  pile::test::WriteFile(folder / "Tabelle.rtf",
                        "{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000 \\intbl Dicke\\cell in m\\cell\\row"
                        "\\pard Nur {\\v verborgen }Sichtbares\\par}");
  pile::test::WriteFile(folder / "Gross.rtf", "{\\rtf1 " + std::string(70 * 1024, 'x') + "}");
  pile::test::WriteFile(folder.parent_path() / "Daneben.rtf", "{\\rtf1 daneben\\par}");
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"Tabelle.rtf", "Dicke in m Nur Sichtbares"},
      {"Fehlt.rtf", ""},
      {"Gross.rtf", ""},
      {"../Daneben.rtf", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pile::host::TipText(folder, c.name), c.text) << c.name;
}

// The window of "pilehost show" driven in the test's own process: the
// module loaded from a program tree, its dialog inside the window.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <gtest/gtest.h>

#include "module/HostCalls.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "module/tests/ProgramTree.h"
#include "apps/pilehost/ShowWindow.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;
using pile::host::ShowWindow;

namespace {

class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Clicks the button of a message box by its caption.
ModalScript::Action Answer(const QString& caption) {
  return [caption](QWidget* modal) {
    for (QAbstractButton* b : static_cast<QMessageBox*>(modal)->buttons())
      if (b->text() == caption) b->click();
  };
}

bool InputIsCurrent(const fs::path& path) {
  TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  unsigned char stored[16] = {}, now[16] = {};
  TREEDOC_GetBinData(TREEDOC_FindFirstChild(root, "info"), "input_fingerprint", stored, sizeof stored);
  TREEDOC_GetFingerPrint(TREEDOC_FindFirstChild(root, "input"), now);
  const bool current = TREEDOC_FindFirstChild(root, "result") && std::memcmp(stored, now, 16) == 0;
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
  // An edit through the host's own command: the position's description.
  void Describe(ShowWindow& w, const std::string& text) {
    std::string value = text;
    CallDocument call("PosAnnotation");
    call.Add("CWnd*", w.Dialog()).Add("CString*", &value).Add("BOOL", 1);
    ASSERT_EQ(module.Call(call.Handle()), 1);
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
  EXPECT_EQ(window.statusBar()->currentMessage(), "PileResuDlg.rtf");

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

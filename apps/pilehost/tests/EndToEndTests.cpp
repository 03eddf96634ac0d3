// The module's dialogs end to end, through interfaceFunc only, as a host
// drives them: the main dialog and the preview in windows of the test, the
// example position loaded, every tab walked with an edit, the option
// dialogs opened and closed with OK, collected, saved and calculated
// silently.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "module/HostCalls.h"
#include "gui/framework/ModalScript.h"
#include "module/tests/ProgramTree.h"
#include "apps/pilehost/tests/SavedInput.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;
using pile::test::InputOf;

namespace {

constexpr int kIdOk = 1;

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The paths whose values differ, or that only one side has.
std::set<std::string> Differences(const std::map<std::string, std::string>& a,
                                  const std::map<std::string, std::string>& b) {
  std::set<std::string> out;
  for (const auto& [k, v] : a)
    if (!b.count(k) || b.at(k) != v) out.insert(k);
  for (const auto& [k, v] : b)
    if (!a.count(k)) out.insert(k);
  return out;
}

template <typename T = QWidget>
T* Named(QWidget* in, const char* name) {
  return in->findChild<T*>(QString::fromLatin1(name));
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    pile::test::InstallProgramTree(fs::path(PILE_MODULE_PATH).parent_path(), pile::test::SourceDir() / ".." / "..");
    std::string error;
    ASSERT_TRUE(module.Load(pile::test::ProgramRoot() / "prog" / "libDlgPile.so", error)) << error;
    example = pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx";
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::intptr_t Call(CallDocument& call) { return module.Call(call.Handle()); }

  // The main dialog and the preview in two windows of the test, the
  // position loaded; false when the module refused.
  bool Open(TD_HANDLE doc) {
    mainHost = std::make_unique<QWidget>();
    mainHost->resize(1100, 600);
    previewHost = std::make_unique<QWidget>();
    previewHost->resize(700, 560);
    CallDocument create("CreateInputDlg");
    create.Add("CWnd*", mainHost.get());
    dlg = Call(create);
    int unused = 7;
    CallDocument preview("CreatePreviewDlg");
    preview.Add("CWnd*", previewHost.get()).Add("CWnd*", dlg).Add("BOOL", &unused);
    previewDlg = Call(preview);
    EXPECT_EQ(unused, 7);  // the host's BOOL is left alone
    if (!dlg || !previewDlg) return false;
    main = mainHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
    view = previewHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
    if (!main || !view) return false;
    main->setGeometry(mainHost->rect());
    view->setGeometry(previewHost->rect());
    previewHost->show();
    mainHost->show();
    mainHost->activateWindow();
    QApplication::setActiveWindow(mainHost.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(mainHost.get()));
    CallDocument set("SetData");
    set.Add("CWnd*", dlg).Add("int", doc);
    return Call(set) == 1;
  }

  void ClickTab(QWidget* dialog, const char* tabName, int tab) {
    QTabBar* bar = Named(dialog, tabName) ? Named(dialog, tabName)->findChild<QTabBar*>() : nullptr;
    if (!bar) bar = Named<QTabBar>(dialog, tabName);
    ASSERT_NE(bar, nullptr) << tabName;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    Pump();
  }

  // Opens the option dialog behind a page's button and closes it with OK;
  // false when the page does not offer the button.
  bool OpenAndOk(const char* button, const char* form) {
    auto* b = Named<QPushButton>(main, button);
    if (!b || !b->isVisibleTo(main) || !b->isEnabled()) return false;
    ModalScript script;
    script.Expect(QString::fromLatin1(form), ModalScript::Click(kIdOk));
    QTest::mouseClick(b, Qt::LeftButton);
    Pump();
    EXPECT_EQ(script.StepsLeft(), 0) << form;
    QApplication::setActiveWindow(mainHost.get());
    return true;
  }

  // Types into a grid as the engineer does after tabbing into it (and on
  // over `tabsFirst` cells), and leaves the value with Tab.
  void TypeInto(QWidget* grid, const char* text, int tabsFirst = 0) {
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    for (int i = 0; i < tabsFirst; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Pump();
  }

  void Grab(QWidget* window, const std::string& name) {
    EXPECT_TRUE(window->grab().save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/" + name)));
  }

  pile::host::Module module;
  fs::path example;
  std::unique_ptr<QWidget> mainHost, previewHost;
  std::intptr_t dlg = 0, previewDlg = 0;
  QWidget* main = nullptr;
  QWidget* view = nullptr;
};

}  // namespace

TEST_F(EndToEnd, DialogsOfTheExampleWalkedCollectedSavedAndCalculated) {
  const fs::path path = pile::test::TempBase() / "Wand.kvx";
  fs::copy_file(example, path);
  TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  ASSERT_NE(doc, 0u);
  ASSERT_TRUE(Open(doc));

  // Settings: the design situation by keyboard, then the option dialogs.
  ClickTab(main, "IDC_PILE_TAB", 1);
  auto* transient = Named<QRadioButton>(main, "IDC_STEU_LASTFALL_1");
  ASSERT_NE(transient, nullptr);
  transient->setFocus(Qt::TabFocusReason);
  QTest::keyClick(transient, Qt::Key_Space);
  EXPECT_TRUE(transient->isChecked());
  std::vector<std::string> opened;
  for (const auto& [button, form] : std::vector<std::pair<const char*, const char*>>{
           {"IDC_STEU_AUSGABE", "IDD_PILE_AUSG"},
           {"IDC_STEU_ALLGEMEIN", "IDD_DLG_ALLG"},
           {"IDC_STEU_VERDICHTUNG", "IDD_PILE_AUSG_VERD"}})
    if (OpenAndOk(button, form)) opened.push_back(form);
  // Geometry: the height of the wall head typed into its grid.
  ClickTab(main, "IDC_PILE_TAB", 2);
  TypeInto(Named(main, "IDC_GEOM_FURTHER"), "102,5");
  if (OpenAndOk("IDC_GEOM_TGF_ANCHOR", "IDD_PILE_GEOM_ANKER")) opened.push_back("IDD_PILE_GEOM_ANKER");
  // Soil: the first value of the layers' grid.
  ClickTab(main, "IDC_PILE_TAB", 3);
  TypeInto(Named(main, "IDC_BODE_GRID"), "19,5");
  // Loads: the first value of the loads' grid; the partial factors.
  ClickTab(main, "IDC_PILE_TAB", 4);
  TypeInto(Named(main, "IDC_LAST_GRID"), "12", 3);
  if (OpenAndOk("IDC_LAST_PARTIAL", "IDD_PILE_TEIL")) opened.push_back("IDD_PILE_TEIL");
  // The pages of the example offer these.
  EXPECT_EQ(opened, (std::vector<std::string>{"IDD_PILE_AUSG", "IDD_DLG_ALLG", "IDD_PILE_AUSG_VERD",
                                              "IDD_PILE_GEOM_ANKER", "IDD_PILE_TEIL"}));

  // Every tab pictured, the results last (it calculates), then the preview's pages.
  for (int tab = 0; tab < 6; ++tab) {
    ClickTab(main, "IDC_PILE_TAB", tab);
    Grab(mainHost.get(), "e2e-main-tab" + std::to_string(tab) + ".png");
  }
  for (int tab = 0; tab < 4; ++tab) {
    ClickTab(view, "IDC_PREVIEW_TAB", tab);
    Grab(previewHost.get(), "e2e-preview-tab" + std::to_string(tab) + ".png");
  }

  CallDocument get("GetData");
  get.Add("CWnd*", dlg).Add("int", doc);
  ASSERT_EQ(Call(get), 1);
  ASSERT_TRUE(TREEDOC_SaveDoc(doc));
  CallDocument silent("SilentCalc");
  silent.Add("int", doc);
  EXPECT_EQ(Call(silent), 1);
  ASSERT_TRUE(TREEDOC_SaveDoc(doc));
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(path.c_str()));
  EXPECT_TRUE(saved.child("root").child("result"));

  // Against the example: the edits, what the OKs write, the picture names
  // and the stored tab; results and protocols lie outside the input.
  std::set<std::string> changed = Differences(InputOf(example), InputOf(path));
  const std::string ausg = "input/ausg[0]@";
  for (const char* expected :
       {"input/steu[0]@lastfall", "input/geom[0]@hoehenkote", "input/bode[0]/gruppe[0]@sd",
        "input/last[0]/gruppe[0]@v", "input/last[0]/gruppe[0]/v[0]@exp",  // the typed value replaces the formula
        "input/steu[0]@skizze2d_datei", "input/steu[0]@skizze3d_datei"})
    EXPECT_EQ(changed.erase(expected), 1u) << expected;
  const pugi::xml_node input = saved.child("root").child("input");
  EXPECT_EQ(input.child("steu").attribute("skizze2d_datei").as_string(), std::string("Wand2D.png"));
  EXPECT_DOUBLE_EQ(input.child("geom").attribute("hoehenkote").as_double(), 102.5);
  EXPECT_DOUBLE_EQ(input.child("bode").child("gruppe").attribute("sd").as_double(), 19.5);
  EXPECT_DOUBLE_EQ(input.child("last").child("gruppe").attribute("v").as_double(), 12);
  // OK on the output options writes the switches of the preset chosen
  // ("vorgabe"); the profile's and the steel's values are copied from the
  // material database whenever the position is written.
  for (const std::string& d : changed) {
    if (d.rfind(ausg, 0) == 0) continue;
    if (d.rfind("input/mate[0]/profil[0]/objekt", 0) == 0 || d.rfind("input/mate[0]/baustahl[0]/objekt", 0) == 0)
      continue;
    ADD_FAILURE() << "changed: " << d;
  }

  previewHost.reset();
  mainHost.reset();
  TREEDOC_CloseDoc(doc);
}

TEST_F(EndToEnd, StaleOrForeignValuesMakeNoPreview) {
  const fs::path path = pile::test::TempBase() / "Wand.kvx";
  fs::copy_file(example, path);
  TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  ASSERT_TRUE(Open(doc));
  QWidget other;
  int notAWindow = 0;
  const std::intptr_t values[][2] = {
      {reinterpret_cast<std::intptr_t>(&other), reinterpret_cast<std::intptr_t>(&notAWindow)},  // no dialog
      {reinterpret_cast<std::intptr_t>(&other), previewDlg},                                    // a preview
      {reinterpret_cast<std::intptr_t>(&notAWindow), dlg},                                      // no widget
      {0, dlg},
  };
  for (const auto& v : values) {
    CallDocument call("CreatePreviewDlg");
    call.Add("CWnd*", v[0]).Add("CWnd*", v[1]).Add("BOOL", 0);
    EXPECT_EQ(Call(call), 0);
    EXPECT_TRUE(other.findChildren<QWidget*>().isEmpty());
  }
  previewHost.reset();
  mainHost.reset();
  TREEDOC_CloseDoc(doc);
}

TEST_F(EndToEnd, SlipJointOutputOfAThreeVariantCopy) {
  // 5013 belongs to the deep slip joint of variant G3.
  const fs::path path = pile::test::TempBase() / "Wand G3.kvx";
  std::string text = pile::test::ReadFile(example);
  text.replace(text.find("modulename=\"G2\""), 15, "modulename=\"G3\"");
  pile::test::WriteFile(path, text);
  TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  ASSERT_NE(doc, 0u);
  ASSERT_TRUE(Open(doc));
  ClickTab(main, "IDC_PILE_TAB", 1);
  EXPECT_TRUE(OpenAndOk("IDC_STEU_TGF", "IDD_PILE_AUSG_TGF"));
  previewHost.reset();
  mainHost.reset();
  TREEDOC_CloseDoc(doc);
}

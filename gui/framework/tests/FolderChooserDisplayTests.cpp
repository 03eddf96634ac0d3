// The folder chooser on a real display (this program's own X server, Qt's
// xcb platform), driven by mouse clicks into its window: a caller that
// hears of the chooser and of every folder chosen, turns OK off and writes
// the status line; what its flags do.
#include <QApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "gui/framework/FolderDlg.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "gui/framework/QtChoice.h"
#include "gui/framework/framework_ids.h"
#include "platform/choice/BrowseForFolder.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
namespace c = pile::choice;

namespace {

// How long a wait for the display may last: only a fault ends one.
constexpr int kPatience = pile::test::kPatienceMs;

class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

struct QtHandler {
  QtHandler() : previous(c::SetHandler(&pile::dialogs::TheQtChoiceHandler())) {}
  ~QtHandler() { c::SetHandler(previous); }
  c::Handler* previous;
};

// A left click into the window that shows the widget, as the X server
// hands it over; the button goes up once the press has been handled.
void ClickAt(QWidget* w, QPoint at) {
  QWidget* top = w->window();
  QPointer<QWindow> window = top->windowHandle();
  const QPoint pos = w->mapTo(top, at);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pos);
  QCoreApplication::processEvents();
  if (window) QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pos);
  QCoreApplication::processEvents();
}

// Clicks the row of the folder below the tree's root, once the tree shows
// it; false, the failure noted, when it never does (the caller then ends
// the chooser rather than leave it open for the watchdog).
[[nodiscard]] bool ClickFolder(CFolderDlg& d, const fs::path& folder) {
  QTreeView* tree = d.Tree();
  const QModelIndex index = d.Model()->index(QString::fromStdString(folder.string()));
  if (!index.isValid() || !QTest::qWaitFor([&] { return !tree->visualRect(index).isEmpty(); }, kPatience)) {
    ADD_FAILURE() << "the tree does not show " << folder;
    return false;
  }
  ClickAt(tree->viewport(), tree->visualRect(index).center());
  return true;
}

QPushButton* OkButton(QWidget* w) { return w->findChild<QPushButton*>(QStringLiteral("IDOK")); }

QString Status(QWidget* w) {
  const QLabel* status = w->findChild<QLabel*>(QStringLiteral("IDC_FOLDER_STATUS"));
  return status && status->isVisible() ? status->text() : QStringLiteral("<keine Statuszeile>");
}

// The chooser of a folder that holds a position: OK only where "wand.kvx"
// lies, and the status line says what was found.
class PositionFolderBrowser : public CBrowseForFolder {
 public:
  using CBrowseForFolder::CBrowseForFolder;
  int initialized = 0;
  std::vector<std::string> changes;

 protected:
  void OnInitialized() override {
    ++initialized;
    SetStatusText("Wählen Sie den Ordner der Position.");
  }
  void OnSelChanged(const std::string& folder) override {
    changes.push_back(folder);
    const bool found = fs::exists(fs::path(folder) / "wand.kvx");
    if (!found) EnableOK(false);
    SetStatusText(found ? "Position gefunden: wand.kvx" : "Keine Position in " + fs::path(folder).filename().string());
  }
};

TEST(FolderChooserDisplayTest, ACallerTurnsOkOffAndWritesTheStatusLine) {
  QtHandler qt;
  const fs::path root = pile::test::TempBase() / "Projekte";
  fs::create_directories(root / "Halle");
  pile::test::WriteFile(root / "Brücke" / "wand.kvx", "<root/>");
  PositionFolderBrowser browser(nullptr, root.string(), std::string("Position wählen"));
  browser.SetFlags(CBrowseForFolder::kProjectFlags);
  ModalScript script;
  script.Expect("IDD_FOLDER", [&](QWidget* w) {
    auto& d = *static_cast<CFolderDlg*>(w);
    // Shown: the caller heard of it once, and of the root, chosen at the start.
    EXPECT_EQ(browser.initialized, 1);
    EXPECT_EQ(browser.changes, std::vector<std::string>{root.string()});
    EXPECT_EQ(Status(w), "Keine Position in Projekte");
    EXPECT_FALSE(OkButton(w)->isEnabled());

    if (!ClickFolder(d, root / "Halle")) return ModalScript::End(IDCANCEL)(w);
    EXPECT_EQ(browser.changes.back(), (root / "Halle").string());
    EXPECT_EQ(Status(w), "Keine Position in Halle");
    EXPECT_FALSE(OkButton(w)->isEnabled());
    // OK is off: a click on it leaves the chooser open.
    ModalScript::Click(IDOK)(w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());

    if (!ClickFolder(d, root / "Brücke")) return ModalScript::End(IDCANCEL)(w);
    EXPECT_EQ(Status(w), "Position gefunden: wand.kvx");
    EXPECT_TRUE(OkButton(w)->isEnabled());
    w->grab().save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/dlg-folder-status.png"));
    ModalScript::Click(IDOK)(w);
  });
  ASSERT_TRUE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedFolder(), (root / "Brücke").string());
  EXPECT_EQ(browser.initialized, 1);
  EXPECT_EQ(browser.changes,
            (std::vector<std::string>{root.string(), (root / "Halle").string(), (root / "Brücke").string()}));
}

// A caller may choose the folder itself once the chooser is shown.
class PresetBrowser : public CBrowseForFolder {
 public:
  using CBrowseForFolder::CBrowseForFolder;
  fs::path preset;
  bool presetTaken = false;

 protected:
  void OnInitialized() override { presetTaken = SetSelection(preset.string()); }
};

TEST(FolderChooserDisplayTest, TheCallerChoosesTheFolderAtTheStart) {
  QtHandler qt;
  const fs::path root = pile::test::TempBase() / "Projekte";
  fs::create_directories(root / "Halle" / "Dach");
  PresetBrowser browser(nullptr, root.string(), std::string("Ordner"));
  browser.preset = root / "Halle" / "Dach";
  ModalScript script;
  script.Expect("IDD_FOLDER", ModalScript::Click(IDOK));
  ASSERT_TRUE(browser.Browse());
  EXPECT_TRUE(browser.presetTaken);
  EXPECT_EQ(browser.GetSelectedFolder(), (root / "Halle" / "Dach").string());
  // Closed: nothing to steer any more.
  EXPECT_FALSE(browser.SetSelection(root.string()));
  browser.EnableOK(false);
  browser.SetStatusText("zu");
}

// The flags that mean something here: the status line, and OK only for a
// folder on disk.
TEST(FolderChooserDisplayTest, FlagsGiveTheStatusLineAndKeepOkFromWhatIsNoFolder) {
  QtHandler qt;
  const fs::path root = pile::test::TempBase() / "Projekte";
  fs::create_directories(root);
  const fs::path missing = pile::test::TempBase() / "gibt es nicht";
  const struct {
    unsigned flags;
    fs::path root;
    bool statusLine;
    bool ok;
  } cases[] = {
      {0, root, false, true},
      {c::BIF_STATUSTEXT, root, true, true},
      {c::BIF_RETURNONLYFSDIRS, root, false, true},
      {c::BIF_RETURNONLYFSDIRS, missing, false, false},
      {0, missing, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flags << " " << k.root);
    CBrowseForFolder browser(nullptr, k.root.string(), std::string("Ordner"));
    browser.SetFlags(k.flags);
    ModalScript script;
    script.Expect("IDD_FOLDER", [&](QWidget* w) {
      EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("IDC_FOLDER_STATUS")) != nullptr, k.statusLine);
      EXPECT_EQ(OkButton(w)->isEnabled(), k.ok);
      ModalScript::Key(Qt::Key_Escape)(w);
    });
    EXPECT_FALSE(browser.Browse());
  }
}

// The application's main window as the window layer gives it.
void* g_mainWindow = nullptr;
void* TheMainWindow() { return g_mainWindow; }

// The chooser is shown over the owner window its caller gives, even when
// another window is active; the projects-folder chooser over the
// application's main window. An owner that is no live window of the
// application is never used: the chooser goes over the active window.
TEST(FolderChooserDisplayTest, TheChooserIsShownOverItsOwner) {
  QtHandler qt;
  const fs::path root = pile::test::TempBase() / "Projekte";
  fs::create_directories(root / "Halle");
  // Named inside, since the pictures show no window frames.
  QLabel owner(QStringLiteral("Position"));
  owner.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  owner.setGeometry(20, 20, 700, 520);
  owner.show();
  QLabel other(QStringLiteral("Anderes Fenster"));
  other.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  other.setGeometry(760, 20, 240, 160);
  other.show();
  int notAWindow = 0;
  const struct {
    void* owner;
    bool projects;  // the projects-folder chooser, `owner` the main window
    QLabel* shownOver;
    const char* picture;
  } cases[] = {
      {&owner, false, &owner, "dlg-folder-over-owner.png"},
      {&notAWindow, false, &other, nullptr},
      {nullptr, false, &other, nullptr},
      {&owner, true, &owner, "dlg-projects-over-main-window.png"},
      {nullptr, true, &other, nullptr},
  };
  const c::MainWindowLookup previous = c::SetMainWindowLookup(&TheMainWindow);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.shownOver->text().toStdString() + (k.projects ? ", Projekte" : ""));
    // Without a window manager nobody gives the focus back once a chooser closes.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, kPatience));
    g_mainWindow = k.projects ? k.owner : nullptr;
    std::unique_ptr<CBrowseForFolder> chooser =
        k.projects ? std::make_unique<CProjectBrowser>("Ordner", root.string())
                   : std::make_unique<CBrowseForFolder>(k.owner, root.string(), std::string("Ordner"));
    CBrowseForFolder& browser = *chooser;
    ModalScript script;
    script.Expect("IDD_FOLDER", [&](QWidget* w) {
      EXPECT_EQ(w->parentWidget(), k.shownOver);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kPatience));
      EXPECT_EQ(w->windowHandle()->transientParent(), k.shownOver->windowHandle());
      if (k.picture) {
        auto& d = *static_cast<CFolderDlg*>(w);
        const QModelIndex halle = d.Model()->index(QString::fromStdString((root / "Halle").string()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.Tree()->visualRect(halle).isEmpty(); }, kPatience));
        w->screen()->grabWindow(0).save(QString::fromStdString(std::string(PILE_BINARY_DIR) + "/" + k.picture));
      }
      ModalScript::Key(Qt::Key_Escape)(w);
    });
    EXPECT_FALSE(browser.Browse());
    EXPECT_EQ(script.StepsLeft(), 0);
  }
  c::SetMainWindowLookup(previous);
}

}  // namespace

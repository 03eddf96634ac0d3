// Real input on the test's own display, for the window of "pilehost show":
// mouse and keys go in through Qt's window-system entry, the way the X
// server's events come in, to the window that holds them, and the event
// loop runs between them. The module's grids are reached only through Qt's
// meta-object. Shared by the tests on a bare display and on a desktop.
#pragma once
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/pilehost/ShowWindow.h"
#include "apps/pilehost/tests/SavedInput.h"
#include "foundation/Settings.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "module/HostCalls.h"
#include "module/tests/ProgramTree.h"
#include "testsupport/TestSupport.h"

namespace pile::test::display {

// How long a wait for the display may last: only a fault ends one.
inline constexpr int kPatience = pile::test::kPatienceMs;

// Every window in the module's look, as "pilehost show" shows it.
class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
[[maybe_unused]] inline ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

// ---- Input as the X server hands it to Qt ----

// A click at a point of a widget, into the window that shows it; while a
// list is open, Qt gives it to the list's window, as the X server does.
// The button goes up after what the press started has run, as a hand is
// slower than the event loop (a press that closes an open list comes
// again, posted, to the window under the pointer).
inline void ClickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* top = w->window();
  QPointer<QWindow> window = top->windowHandle();
  const QPoint pos = w->mapTo(top, at);
  // A press into a window without the keyboard brings it forward, as Qt's
  // X11 platform asks of the display on every such press (a window that a
  // dialog blocks takes no click).
  const QWidget* modal = QApplication::activeModalWidget();
  if (window != QGuiApplication::focusWindow() && !QApplication::activePopupWidget() && (!modal || modal == top)) {
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, kPatience));
  }
  QTest::mousePress(window, button, Qt::NoModifier, pos);
  QCoreApplication::processEvents();
  // A list window that the press closed for good takes no release.
  if (window) QTest::mouseRelease(window, button, Qt::NoModifier, pos);
}

// The window that has the keyboard once the X server's focus has come
// round to the topmost one (an open list, else a dialog, else the main
// window), as it has by the time a hand reaches for a key.
inline QWindow* KeyWindow() {
  auto topmost = [] {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w ? w->window()->windowHandle() : nullptr;
  };
  if (!QTest::qWaitFor([&] { return topmost() && QGuiApplication::focusWindow() == topmost(); }, kPatience))
    return nullptr;
  return QGuiApplication::focusWindow();
}

// A key into the window that has the keyboard.
inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWindow* target = KeyWindow();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  QTest::keyClick(target, key, mods);
}

inline void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    QWindow* target = KeyWindow();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, *c);
  }
}

// Lets what the input started (posted closes, deferred deletes) finish.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// ---- Grids, seen from outside the module ----

inline QAbstractScrollArea* Grid(QWidget* in, const char* name) {
  return in->findChild<QAbstractScrollArea*>(QString::fromLatin1(name));
}

inline QRect CellRect(QAbstractScrollArea* grid, int row, int col) {
  QRect rect;
  QMetaObject::invokeMethod(grid, "ShownCellRect", Qt::DirectConnection, Q_RETURN_ARG(QRect, rect), Q_ARG(int, row),
                            Q_ARG(int, col));
  return rect;
}

inline QString Shown(QAbstractScrollArea* grid, int row, int col) {
  QString text;
  QMetaObject::invokeMethod(grid, "ShownCellText", Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                            Q_ARG(int, row), Q_ARG(int, col));
  return text;
}

inline bool TakesInput(QAbstractScrollArea* grid, int row, int col) {
  bool takes = false;
  QMetaObject::invokeMethod(grid, "CellTakesInput", Qt::DirectConnection, Q_RETURN_ARG(bool, takes),
                            Q_ARG(int, row), Q_ARG(int, col));
  return takes;
}

inline QPoint FocusCell(QAbstractScrollArea* grid) {
  QPoint cell;
  QMetaObject::invokeMethod(grid, "ShownFocusCell", Qt::DirectConnection, Q_RETURN_ARG(QPoint, cell));
  return cell;
}

inline void ClickCell(QAbstractScrollArea* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
  const QRect cell = CellRect(grid, row, col);
  ASSERT_FALSE(cell.isEmpty()) << "cell " << row << "," << col << " is not shown";
  ClickAt(grid->viewport(), cell.center(), button);
}

// The editor open over a cell of the grid, if any.
template <typename T>
inline T* OpenEditor(QAbstractScrollArea* grid) {
  for (T* w : grid->viewport()->findChildren<T*>())
    if (w->isVisible()) return w;
  return nullptr;
}

// The drop-down list open over a cell, with its items shown.
inline QComboBox* OpenList(QAbstractScrollArea* grid) {
  QComboBox* list = nullptr;
  if (!QTest::qWaitFor([&] { return (list = OpenEditor<QComboBox>(grid)) && list->view()->isVisible(); }, kPatience))
    return nullptr;
  return list;
}

// A cell's text typed over: clicked, its editor's text selected, typed and
// taken with Return (which may go on into the next cell's editor).
inline void TypeIntoCell(QAbstractScrollArea* grid, int row, int col, const char* text) {
  ClickCell(grid, row, col);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(grid) != nullptr; }, kPatience));
  Key(Qt::Key_A, Qt::ControlModifier);
  Type(text);
  Key(Qt::Key_Return);
  Settle();
}

// Types into a cell and leaves it: where Return opened the next cell's
// editor, that one is closed unchanged.
inline void EnterIntoCell(QAbstractScrollArea* grid, int row, int col, const char* text) {
  TypeIntoCell(grid, row, col, text);
  if (OpenEditor<QLineEdit>(grid)) Key(Qt::Key_Escape);
  Settle();
}

inline void ClickItem(QComboBox* list, const char* item) {
  const int row = list->findText(QString::fromUtf8(item), Qt::MatchExactly);
  ASSERT_GE(row, 0) << item << " is not offered";
  QAbstractItemView* view = list->view();
  const QRect at = view->visualRect(list->model()->index(row, 0));
  ASSERT_TRUE(view->viewport()->rect().contains(at.center())) << item << " is not shown in the open list";
  ClickAt(view->viewport(), at.center());
}


// Pictures of a dialog as the display shows it, for the engineer's eye
// (drawn whole: the preview's window may lie over part of the screen).
inline void Picture(QWidget* w, const std::string& name) {
  const QString dir = QString::fromStdString(std::string(PILE_BINARY_DIR) + "/tests/display");
  QDir().mkpath(dir);
  EXPECT_TRUE(w->grab().save(dir + "/" + QString::fromStdString(name) + ".png")) << name;
}

// A message box's text kept, then its first button clicked.
inline ModalScript::Action ReadAndConfirm(QString& told) {
  return [&told](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    told = static_cast<QMessageBox*>(box)->text();
    QAbstractButton* ok = static_cast<QMessageBox*>(box)->buttons().value(0);
    ASSERT_NE(ok, nullptr);
    ClickAt(ok, ok->rect().center());
  };
}

// F1 pressed where the keyboard is, and the message that answers it read
// and closed: with the key `close`, or with a click on its first button
// (Qt::Key_unknown); `look` sees it first (for a picture). Its text, empty
// when no message came (which fails the test).
inline QString HelpOnF1(std::unique_ptr<ModalScript>& modals, Qt::Key close = Qt::Key_Return,
                        const std::function<void(QWidget*)>& look = {}) {
  QString told;
  modals->Expect(QStringLiteral("MessageBox"), [&](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    told = static_cast<QMessageBox*>(box)->text();
    if (look) look(box);
    if (close != Qt::Key_unknown) {
      Key(close);
      return;
    }
    QAbstractButton* ok = static_cast<QMessageBox*>(box)->buttons().value(0);
    ASSERT_NE(ok, nullptr);
    ClickAt(ok, ok->rect().center());
  });
  Key(Qt::Key_F1);
  // The help's message, however late a busy machine shows it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return modals->StepsLeft() == 0; }, kPatience)) << "F1 not answered";
  Settle();
  // The step not taken would meet the next message.
  if (modals->StepsLeft() != 0) modals = std::make_unique<ModalScript>();
  return told;
}

// A value typed with F1 in the middle: into a table's cell, or into a
// plain text field (no table of that name); typing goes on after the help.
struct TypingAroundHelp {
  int tab;
  const char* control;  // the table, or the text field
  int row, col;         // the table's cell
  const char* before;   // typed over the text, all of it selected; "" leaves it selected
  const char* after;    // typed after the help, then Return
  const char* topic;    // the help's topic
  const char* stored;   // where the saved position keeps the value
  const char* value;
  const char* first = nullptr;  // a control clicked before (one that opens the field)
};

// Bodenaufbau γ of layer 2, Geometrie Ankerlänge, Belastung V, the
// Vortexttabelle's value (its text left selected: what is typed after the
// help replaces it), and the Steuerwerte's Einspannung, a plain field (the
// wall then partly fixed).
inline const std::vector<TypingAroundHelp>& TypingAroundHelpOnEveryPage() {
  static const std::vector<TypingAroundHelp> cases{
      {3, "IDC_BODE_GRID", 2, 6, "19", ".5", "Boden-_und_Wandaufbau.htm", "input/bode[0]/gruppe[1]@gamma_feucht",
       "19.5"},
      {2, "IDC_GEOM_ANCHOR", 3, 2, "19", ".5", "Geometrie_1a)_Kapitel_Übersicht.htm", "input/geom[0]@ankerlaenge",
       "19.5"},
      {4, "IDC_LAST_GRID", 1, 4, "19", ".5", "Flächenlasten.htm", "input/last[0]/gruppe[0]@v", "19.5"},
      {0, "IDC_VARDEF_GRID", 3, 3, "", "19.5", "Vortexttabellen.htm", "input/vardef[0]/entry[2]@val", "19.5"},
      {1, "IDC_STEU_EINSPANNUNG", 0, 0, "5", "0", "Steuerwerte_1a)_Kapitel_Übersicht.htm", "input/geom[0]@einspannung",
       "50", "IDC_STEU_SYSTEM_2"},
  };
  return cases;
}

// What the engineer must see of the main window on every page: its
// buttons and those of the page shown, the tab row and the status line,
// each named, where it lies in the window (relative to its top left).
inline std::vector<std::pair<std::string, QRect>> ButtonsAndStatus(QWidget* window, QTabBar* tabs) {
  QRect row;
  for (int t = 0; t < tabs->count(); ++t) row |= tabs->tabRect(t);
  std::vector<std::pair<std::string, QRect>> kept{{"Reiterzeile", QRect(tabs->mapTo(window, row.topLeft()), row.size())}};
  if (auto* status = window->findChild<QStatusBar*>())
    kept.emplace_back("Statuszeile", QRect(status->mapTo(window, QPoint(0, 0)), status->size()));
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->isVisible()) kept.emplace_back(b->text().toStdString(), QRect(b->mapTo(window, QPoint(0, 0)), b->size()));
  return kept;
}

// The example position, copied into a project folder of the test's own as
// "Wand Nord.kvx", in the window of "pilehost show" on the test's display,
// with the module and the catalogue on a program tree of the test's own.
class ShownWall : public ::testing::Test {
 protected:
  void SetUp() override {
    // A box or dialog that no step expects fails the test instead of
    // waiting for a click.
    modals = std::make_unique<ModalScript>();
    const std::filesystem::path built = std::filesystem::path(PILE_MODULE_PATH).parent_path();
    pile::test::InstallProgramTree(built, pile::test::SourceDir() / ".." / "..");
    // The profile table library of the report, as in an installed program.
    const std::filesystem::path root = pile::test::ProgramRoot();
    std::filesystem::create_symlink(built / "libSecTab.so", root / "prog" / "libSecTab.so");
    // The first tab shows the table of the report's variables.
    ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
    std::string error;
    ASSERT_TRUE(module.Load(pile::test::ProgramRoot() / "prog" / "libDlgPile.so", error)) << error;
    std::filesystem::create_directories(pile::test::TempBase() / "Projekt");
    path = pile::test::TempBase() / "Projekt" / "Wand Nord.kvx";
    std::filesystem::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", path);
    Open();
  }
  void TearDown() override {
    window.reset();
    Settle();
    if (doc) TREEDOC_CloseDoc(doc);
    modals.reset();
  }

  void Open() {
    doc = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    window = std::make_unique<pile::host::ShowWindow>(module, doc, path.string());
    std::string error;
    ASSERT_TRUE(window->Open(error)) << error;
    window->show();
    // On a desktop the window manager gives it the keyboard.
    if (activateOnOpen) window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kPatience));
    // The preview follows once the window is on the screen.
    if (!window->PreviewDialog()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PreviewWindow()->isVisible(); }, kPatience));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->PreviewWindow(), kPatience));
  }
  // "OK" clicked (saved and closed), then the position opened again.
  void Reopen() {
    ClickAt(window->OkButton(), window->OkButton()->rect().center());
    ASSERT_FALSE(window->isVisible());
    window.reset();
    Settle();
    TREEDOC_CloseDoc(doc);
    doc = 0;
    Open();
  }

  QWidget* Dialog() { return window->DialogWindow(); }

  void ShowTab(int tab) {
    QTabBar* tabs = Dialog()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ClickAt(tabs, tabs->tabRect(tab).center());
    Settle();
  }

  // F1 in the modal window `box` first, from its own loop (the help opens
  // above it), the help's text into `told` (`look` sees its message); then
  // `then` runs there.
  void HelpFirst(QWidget* box, QString& told, std::function<void()> then, std::function<void(QWidget*)> look = {}) {
    QTimer::singleShot(0, box, [this, &told, then = std::move(then), look = std::move(look)] {
      told = HelpOnF1(modals, Qt::Key_Return, look);
      then();
    });
  }

  // F1 pressed twice while `c`'s value is being typed, the message closed
  // with `close` (`look` sees it); after each the keyboard is back in the
  // editor, its text, caret and selection as they were (then pictured as
  // `picture`, if named). Then the rest is typed and taken with Return.
  void TypeAroundHelp(const TypingAroundHelp& c, Qt::Key close, const std::function<void(QWidget*)>& look = {},
                      const char* picture = nullptr) {
    ShowTab(c.tab);
    if (c.first) {
      QWidget* first = Dialog()->findChild<QWidget*>(QString::fromLatin1(c.first));
      ASSERT_NE(first, nullptr) << c.first;
      ClickAt(first, QPoint(8, first->height() / 2));
      Settle();
    }
    QAbstractScrollArea* grid = Grid(Dialog(), c.control);
    QLineEdit* edit = nullptr;
    if (grid) {
      ClickCell(grid, c.row, c.col);
      ASSERT_TRUE(QTest::qWaitFor([&] { return (edit = OpenEditor<QLineEdit>(grid)) != nullptr; }, kPatience));
    } else {
      edit = Dialog()->findChild<QLineEdit*>(QString::fromLatin1(c.control));
      ASSERT_TRUE(edit && edit->isEnabled()) << c.control;
      ClickAt(edit, edit->rect().center());
    }
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(c.before);
    const QPointer<QLineEdit> typing = edit;
    const QString text = edit->text();
    const QString selected = edit->selectedText();
    const int caret = edit->cursorPosition();
    ASSERT_EQ(selected.isEmpty(), *c.before != 0);
    for (int press = 1; press <= 2; ++press) {
      SCOPED_TRACE("F1 Nr. " + std::to_string(press));
      const QString told = HelpOnF1(modals, close, look);
      EXPECT_TRUE(told.contains(QStringLiteral("Thema: ") + QString::fromUtf8(c.topic))) << told.toStdString();
      ASSERT_NE(KeyWindow(), nullptr) << "no window has the keyboard";
      EXPECT_TRUE(QTest::qWaitFor([&] { return typing && QApplication::focusWidget() == typing; }, kPatience))
          << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "(nichts)");
      ASSERT_TRUE(typing && typing->isVisible()) << "the editor is gone";
      EXPECT_EQ(typing->text(), text);
      EXPECT_EQ(typing->selectedText(), selected);
      EXPECT_EQ(typing->cursorPosition(), caret);
    }
    if (picture) Picture(Dialog(), picture);
    Type(c.after);
    Key(Qt::Key_Return);
    Settle();
    if (grid && OpenEditor<QLineEdit>(grid)) Key(Qt::Key_Escape);
    Settle();
  }

  // Ctrl+S in the window, then what the file holds.
  std::map<std::string, std::string> SaveAndRead() {
    Key(Qt::Key_S, Qt::ControlModifier);
    Settle();
    return InputOf(path);
  }

  pile::host::Module module;
  std::filesystem::path path;
  TD_HANDLE doc = 0;
  std::unique_ptr<pile::host::ShowWindow> window;
  std::unique_ptr<ModalScript> modals;
  bool activateOnOpen = true;
};

}  // namespace pile::test::display

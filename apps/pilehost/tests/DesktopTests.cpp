// The window of "pilehost show" on a desktop: openbox manages this
// program's own X server, of the size PILE_TEST_SCREEN names, framing and
// placing the windows and giving them the keyboard. What the window
// manager made of them is read from the X server as a taskbar reads it;
// what a taskbar asks of it (close, minimise, bring back) goes to it the
// same way. Mouse and keys go in as on the bare display (RealInput.h).
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "apps/pilehost/tests/RealInput.h"
#include "platform/process/Process.h"
#include "testsupport/DesktopWindows.h"

namespace fs = std::filesystem;
using pile::test::DesktopWindow;
using pile::test::InputOf;
using pile::test::DesktopWindows;
using pile::test::ScreenRect;

namespace {

using namespace pile::test::display;

const std::string kMain = "Wand Nord.kvx – Spundwand";
const std::string kPreview = "Vorschau – Wand Nord.kvx – Spundwand";

std::string Describe(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

// The whole screen as the engineer sees it, frames and all (saved, and
// returned).
QImage ScreenPicture(const std::string& name) {
  const QString dir = QString::fromStdString(std::string(PILE_BINARY_DIR) + "/tests/desktop");
  QDir().mkpath(dir);
  const QSize size = QGuiApplication::primaryScreen()->size();
  const QString file = dir + "/" + QString::fromStdString(name) + "-" + QString::number(size.width()) + "x" +
                       QString::number(size.height()) + ".png";
  const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  EXPECT_TRUE(picture.save(file)) << name;
  return picture;
}

// How many pixels of the window's inside the screen picture shows
// otherwise than the window draws itself: none once the X server shows
// what the window painted.
int ShownOtherwise(const QImage& screen, QWidget* window) {
  const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = screen.copy(QRect(window->geometry().topLeft(), drawn.size())).convertToFormat(QImage::Format_RGB32);
  int otherwise = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) otherwise += drawn.pixel(x, y) != shown.pixel(x, y);
  return otherwise;
}

class Desktop : public ShownWall {
 protected:
  // The window manager gives the window the keyboard.
  Desktop() { activateOnOpen = false; }

  // The window manager's view of a window, once `ready` holds for it (the
  // window manager works beside this process).
  DesktopWindow Managed(const std::string& title, const std::function<bool(const DesktopWindow&)>& ready = {}) {
    DesktopWindow found;
    // What came by then is the caller's to check.
    (void)QTest::qWaitFor(
        [&] {
          found = desktop.Find(title);
          return found.id != 0 && (!ready || ready(found));
        },
        kPatience);
    return found;
  }

  // Both windows lie wholly in the screen's free area with their frames,
  // side by side where they fit, else the preview where it leaves the
  // buttons and the values of the page shown visible.
  void ExpectPlaced(const DesktopWindow& main, const DesktopWindow& preview) {
    const ScreenRect area = desktop.WorkArea();
    EXPECT_TRUE(area.Contains(main.frame)) << Describe(main.frame) << " in " << Describe(area);
    EXPECT_TRUE(area.Contains(preview.frame)) << Describe(preview.frame) << " in " << Describe(area);
    // The frames are the window manager's: the windows have a title bar.
    EXPECT_GT(main.frame.height, window->height());
    EXPECT_GT(preview.frame.height, window->PreviewWindow()->height());
    const bool roomBeside = area.width >= 1920;
    EXPECT_EQ(!main.frame.Meets(preview.frame), roomBeside) << Describe(main.frame) << " " << Describe(preview.frame);
    // What the preview must leave visible, measured from the main window's
    // frame as the window manager drew it.
    for (const QRect& k : window->KeptVisible()) {
      const ScreenRect kept{main.frame.x + k.x(), main.frame.y + k.y(), k.width(), k.height()};
      EXPECT_FALSE(preview.frame.Meets(kept)) << Describe(kept) << " under " << Describe(preview.frame);
    }
  }

  // The report viewer once it lies wholly in the screen's free area (and,
  // with `active`, has the keyboard); id 0 when none comes.
  DesktopWindow ReportViewer(bool active = false) {
    const ScreenRect area = desktop.WorkArea();
    DesktopWindow viewer;
    (void)QTest::qWaitFor(
        [&] {
          for (const DesktopWindow& w : desktop.Windows())
            if (w.instance.rfind("joindoc", 0) == 0 && area.Contains(w.frame) && (!active || (w.shown && w.active)))
              viewer = w;
          return viewer.id != 0;
        },
        kPatience);
    return viewer;
  }

  // Whether the window is gone from the desktop, waited for.
  bool Gone(std::uint32_t id) {
    return QTest::qWaitFor(
        [&] {
          const std::vector<DesktopWindow> now = desktop.Windows();
          return std::none_of(now.begin(), now.end(), [&](const DesktopWindow& w) { return w.id == id; });
        },
        kPatience);
  }

  DesktopWindows desktop;
};

// Both windows lie wholly in the screen's free area with their frames,
// side by side where they fit, else the preview where it leaves the
// buttons and the values of the page shown visible, and the buttons and
// the status line of every page; the preview is in front of the main
// window, which has the keyboard; both show the program's picture.
TEST_F(Desktop, BothWindowsLieWhollyOnScreen) {
  const ScreenRect area = desktop.WorkArea();
  ASSERT_GT(area.width, 0) << "the window manager names no work area";
  const auto inArea = [&](const DesktopWindow& w) { return w.shown && area.Contains(w.frame); };
  const DesktopWindow main = Managed(kMain, inArea);
  const DesktopWindow preview = Managed(kPreview, inArea);
  ASSERT_NE(main.id, 0u);
  ASSERT_NE(preview.id, 0u);
  Settle();
  const QImage picture = ScreenPicture("both-windows");
  EXPECT_EQ(ShownOtherwise(picture, window->PreviewWindow()), 0);
  ExpectPlaced(main, preview);
  // The preview in front, bottom to top.
  const std::vector<DesktopWindow> stack = desktop.Windows();
  const auto at = [&](std::uint32_t id) {
    return std::find_if(stack.begin(), stack.end(), [id](const DesktopWindow& w) { return w.id == id; });
  };
  EXPECT_TRUE(at(preview.id) > at(main.id)) << "the preview lies behind the main window";
  EXPECT_EQ(QApplication::activeWindow(), window.get());
  EXPECT_TRUE(main.icon);
  EXPECT_TRUE(preview.icon);

  // Every page chosen by its tab: none of its buttons, of the window's own
  // and of the tab row, nor the status line lies under the preview, as
  // the window manager shows the windows.
  QTabBar* tabs = Dialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  const QPoint inFrame = window->geometry().topLeft() - window->frameGeometry().topLeft();
  for (int tab = 0; tab < tabs->count(); ++tab) {
    SCOPED_TRACE(tabs->tabText(tab).toStdString());
    ClickAt(tabs, tabs->tabRect(tab).center());
    Settle();
    ASSERT_EQ(tabs->currentIndex(), tab);
    const DesktopWindow mainNow = desktop.Find(kMain);
    const DesktopWindow previewNow = desktop.Find(kPreview);
    EXPECT_EQ(Describe(previewNow.frame), Describe(preview.frame)) << "the preview moved";
    for (const auto& [what, rect] : ButtonsAndStatus(window.get(), tabs)) {
      const ScreenRect r{mainNow.frame.x + inFrame.x() + rect.x(), mainNow.frame.y + inFrame.y() + rect.y(),
                         rect.width(), rect.height()};
      EXPECT_FALSE(previewNow.frame.Meets(r)) << what << " " << Describe(r) << " under " << Describe(previewNow.frame);
    }
    ScreenPicture("page-" + std::to_string(tab) + "-beside-the-preview");
  }
}

// The keyboard starts in the page shown, on its first field: F1 helps at
// once, a stray Space neither saves nor closes. F1 helps while a value is
// being typed too, on every page and in a plain text field, every time it
// is pressed, the message closed with Return; after each the window
// manager gives the keyboard back to the editor, its text, caret and
// selection kept, where typing goes on (19, F1, .5 is 19.5).
TEST_F(Desktop, TheKeyboardStartsInThePage) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(Dialog()->isAncestorOf(focus)) << focus->objectName().toStdString();
  QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(focus == wall || wall->isAncestorOf(focus)) << focus->objectName().toStdString();
  const auto stored = InputOf(path);
  Key(Qt::Key_Space);
  Settle();
  if (OpenEditor<QLineEdit>(wall)) Key(Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(InputOf(path), stored);
  const QPoint cell = FocusCell(wall);
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE("Tastatur beim Öffnen, F1 Nr. " + std::to_string(press));
    const QString told = HelpOnF1(modals, Qt::Key_Return);
    EXPECT_TRUE(told.contains(QStringLiteral("Thema: Geometrie_1a)_Kapitel_Übersicht.htm"))) << told.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kPatience));
    // The window manager gives the window the keyboard back; it is in the
    // cell.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == wall; }, kPatience))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "(nichts)");
    EXPECT_EQ(FocusCell(wall), cell);
  }
  bool pictured = false;
  for (const TypingAroundHelp& c : TypingAroundHelpOnEveryPage()) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.row) + "," + std::to_string(c.col));
    TypeAroundHelp(c, Qt::Key_Return, [&](QWidget*) {
      if (!pictured) ScreenPicture("help-while-editing");
      pictured = true;
    });
  }
  const auto saved = SaveAndRead();
  for (const TypingAroundHelp& c : TypingAroundHelpOnEveryPage())
    EXPECT_EQ(saved.count(c.stored) ? saved.at(c.stored) : "(fehlt)", c.value) << c.stored;
}

// A question over a value being typed returns to it: the window's close
// box asks whether to save; "Abbrechen", and Escape, give the keyboard back
// to the editor, its text, caret and selection as they were, where typing
// goes on (19, the question, .5 is 19.5), and "OK" saves what was typed.
TEST_F(Desktop, AQuestionOverAnEditReturnsToIt) {
  const DesktopWindow main = Managed(kMain, [](const DesktopWindow& w) { return w.shown && w.active; });
  ASSERT_NE(main.id, 0u);
  ShowTab(2);
  QAbstractScrollArea* anchor = Grid(Dialog(), "IDC_GEOM_ANCHOR");
  ASSERT_NE(anchor, nullptr);
  ClickCell(anchor, 3, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(anchor) != nullptr; }, kPatience));
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("19");
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Abbrechen");
    QString asked;
    modals->Expect(QStringLiteral("SaveQuestion"), [&](QWidget* box) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
      asked = static_cast<QMessageBox*>(box)->text();
      if (escape) {
        Key(Qt::Key_Escape);
        return;
      }
      ScreenPicture("question-over-an-edit");
      for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
        if (b->text() == QStringLiteral("Abbrechen")) ClickAt(b, b->rect().center());
    });
    desktop.Close(main.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modals->StepsLeft() == 0; }, kPatience)) << "no question";
    EXPECT_EQ(asked.toStdString(), "Änderungen an Wand Nord.kvx speichern?");
    QLineEdit* edit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          edit = OpenEditor<QLineEdit>(anchor);
          return edit && QApplication::focusWidget() == edit;
        },
        kPatience))
        << "the edit did not go on";
    EXPECT_EQ(edit->text().toStdString(), "19");
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_TRUE(window->isVisible());
  }
  ScreenPicture("edit-after-the-question");
  Type(".5");
  Key(Qt::Key_Return);
  Settle();
  if (OpenEditor<QLineEdit>(anchor)) Key(Qt::Key_Escape);
  Settle();
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kPatience));
  const auto saved = InputOf(path);
  EXPECT_EQ(saved.count("input/geom[0]@ankerlaenge") ? saved.at("input/geom[0]@ankerlaenge") : "(fehlt)", "19.5");
}

// Every table of every page shows all its rows without a scroll bar, at
// the window's first size and maximised, also where the calculation mode
// adds a row: a design of a wall partly or fully fixed has five rows of
// "Spundwand", "Neigung der Ersatzkraft" last. The results' list shows
// every row of each entry.
TEST_F(Desktop, EveryTableShowsAllItsRows) {
  QTabBar* tabs = Dialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  const auto showTab = [&](int tab) {
    ClickAt(tabs, tabs->tabRect(tab).center());
    Settle();
    ASSERT_EQ(tabs->currentIndex(), tab);
  };
  // The tables the page shows: grids and lists, not the text boxes.
  const auto expectWhole = [&](const std::string& what) {
    int tables = 0;
    for (QAbstractScrollArea* table : Dialog()->findChildren<QAbstractScrollArea*>()) {
      if (!table->isVisible() || !(table->metaObject()->indexOfMethod("ShownRowsHeight()") >= 0 ||
                                   qobject_cast<QAbstractItemView*>(table)))
        continue;
      ++tables;
      SCOPED_TRACE(what + " " + table->objectName().toStdString());
      EXPECT_FALSE(table->verticalScrollBar()->isVisible());
      EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
      int rows = 0;
      if (QMetaObject::invokeMethod(table, "ShownRowsHeight", Qt::DirectConnection, Q_RETURN_ARG(int, rows))) {
        EXPECT_LE(rows, table->viewport()->height());
      }
    }
    EXPECT_GT(tables, 0) << what;
  };
  const auto walkPages = [&](const std::string& at) {
    for (int tab = 0; tab < tabs->count(); ++tab) {
      showTab(tab);
      const std::string page = at + ", " + tabs->tabText(tab).toStdString();
      if (tab != 5) {
        expectWhole(page);
        continue;
      }
      auto* tree = Dialog()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_TREE"));
      ASSERT_NE(tree, nullptr);
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect row = tree->visualItemRect(*it);
        if (row.isEmpty()) continue;
        ClickAt(tree->viewport(), row.center());
        Settle();
        expectWhole(page + ", " + (*it)->text(0).toStdString());
      }
    }
    // The wall's last row, whole in its box.
    showTab(2);
    QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Shown(wall, 5, 0).toStdString(), "Neigung der Ersatzkraft");
    EXPECT_TRUE(wall->viewport()->rect().contains(CellRect(wall, 5, 2))) << at;
  };
  const struct {
    const char* system;  // the radio button on "Steuerwerte"
    const char* name;
  } systems[] = {{"IDC_STEU_SYSTEM_2", "teilweise eingespannt"}, {"IDC_STEU_SYSTEM_3", "voll eingespannt"}};
  const QSize first = window->size();
  for (const auto& system : systems) {
    showTab(1);
    QWidget* radio = Dialog()->findChild<QWidget*>(QString::fromLatin1(system.system));
    ASSERT_NE(radio, nullptr);
    ClickAt(radio, QPoint(8, radio->height() / 2));
    Settle();
    for (const bool maximised : {false, true}) {
      if (maximised) {
        window->showMaximized();
      } else {
        window->showNormal();
      }
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            return window->isMaximized() == maximised &&
                   (maximised ? window->width() > first.width() : window->size() == first);
          },
          kPatience));
      ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kPatience));
      Settle();
      const std::string at = std::string(system.name) + (maximised ? ", maximiert" : "");
      SCOPED_TRACE(at);
      walkPages(at);
      ScreenPicture(std::string("tables-") + (maximised ? "maximised-" : "") + system.system);
    }
  }
}

// A preview closed with its frame's close button stays closed, also when
// the main window comes back from minimised (Ctrl+S then saves there);
// "Vorschau" opens it again, in front, where it was: wholly on the screen
// with its frame. Pictured once the window manager shows it framed as the
// active window and the X server shows what it painted.
TEST_F(Desktop, AClosedPreviewStaysClosedUntilOpened) {
  const ScreenRect area = desktop.WorkArea();
  const auto placed = [&](const DesktopWindow& w) { return w.shown && area.Contains(w.frame); };
  const DesktopWindow preview = Managed(kPreview, placed);
  const DesktopWindow main = Managed(kMain, placed);
  ASSERT_NE(preview.id, 0u);
  desktop.Close(preview.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->PreviewWindow()->isVisible(); }, kPatience));
  // Minimised and brought back, as the window knows it too.
  desktop.Minimise(main.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Find(kMain).minimised && window->isMinimized(); }, kPatience));
  desktop.Activate(main.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.Find(kMain).minimised && !window->isMinimized(); }, kPatience));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kPatience));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kPatience));
  Settle();
  EXPECT_FALSE(window->PreviewWindow()->isVisible());
  EXPECT_EQ(desktop.Find(kPreview).id, 0u) << "the closed preview is back";
  EXPECT_EQ(KeyWindow(), window->windowHandle());
  ClickAt(window->PreviewButton(), window->PreviewButton()->rect().center());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->PreviewWindow(), kPatience));
  const DesktopWindow again = Managed(kPreview, [&](const DesktopWindow& w) { return placed(w) && w.active; });
  ASSERT_NE(again.id, 0u);
  EXPECT_TRUE(again.shown && again.active) << "the preview opened again is not shown as the active window";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->PreviewWindow(), kPatience));
  const std::vector<DesktopWindow> stack = desktop.Windows();
  EXPECT_EQ(stack.back().id, again.id) << "the preview opened again is not in front";
  ExpectPlaced(desktop.Find(kMain), again);
  EXPECT_EQ(Describe(again.frame), Describe(preview.frame)) << "not where it was";
  const QImage picture = ScreenPicture("preview-opened-again");
  EXPECT_EQ(ShownOtherwise(picture, window->PreviewWindow()), 0);
}

// Every box is titled alike, with what it is and the position's window it
// speaks for, as the window manager shows it: a formula that cannot be
// read, the help not installed, the question before saving without
// results, the material editor that cannot be started, a file another
// program changed, the question before closing ("Abbrechen" after a
// change, answered with N). F1 helps in the plausibility list, in the list
// of a refused calculation and in the question before saving without
// results, each the active window, as on the page it is opened from.
TEST_F(Desktop, EveryBoxIsTitledAlikeAndF1HelpsInEach) {
  std::vector<std::pair<std::string, std::string>> titles;  // the box, its title
  // Its title, once the window manager shows it as the active window.
  const auto seen = [&](const char* what, QWidget* box, const std::string& picture) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    const std::string title = box->windowTitle().toStdString();
    EXPECT_NE(Managed(title, [](const DesktopWindow& w) { return w.shown && w.active; }).id, 0u)
        << title << " is not the active window";
    titles.emplace_back(what, title);
    ScreenPicture(picture);
  };
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  modals->Expect(QStringLiteral("MessageBox"), [&](QWidget* box) {
    seen("Formel", box, "box-title");
    Key(Qt::Key_Return);
  });
  TypeIntoCell(soil, 2, 6, "2+");
  if (OpenEditor<QLineEdit>(soil)) Key(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);

  // The lists of the results tab: a name no table defines, then a friction
  // angle the solver refuses.
  const struct {
    const char* value;
    const char* title;
    const char* picture;
  } lists[] = {{"yy_undef", "Plausibilitätskontrolle v.2.0", "help-in-the-plausibility-list"},
               {"80", "Berechnung abgebrochen", "help-in-the-refusal-list"}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.title);
    ShowTab(3);
    EnterIntoCell(soil, 1, 7, l.value);
    QString title, help;
    modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget* list) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(list, kPatience));
      title = list->windowTitle();
      EXPECT_NE(Managed(title.toStdString(), [](const DesktopWindow& w) { return w.shown && w.active; }).id, 0u);
      HelpFirst(list, help, [] { Key(Qt::Key_Escape); }, [&](QWidget* box) { seen("Hilfe", box, l.picture); });
    });
    ShowTab(5);
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_EQ(title.toStdString(), l.title);
    EXPECT_TRUE(help.contains(QStringLiteral("Thema: Ergebnisse.htm"))) << help.toStdString();
  }

  // "OK" with the refusal: the question, F1 in it, back to the input.
  QString help;
  modals->Expect(QStringLiteral("SaveWithoutResults"), [&](QWidget* box) {
    seen("ohne Ergebnisse", box, "save-without-results");
    HelpFirst(box, help, [] { Key(Qt::Key_Escape); });
  });
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(help.contains(QStringLiteral("Thema: Ergebnisse.htm"))) << help.toStdString();
  EXPECT_TRUE(window->isVisible());

  // The material editor, not installed.
  ShowTab(2);
  QAbstractScrollArea* profile = Grid(Dialog(), "IDC_GEOM_PROFILE");
  ASSERT_NE(profile, nullptr);
  modals->Expect(QStringLiteral("MessageBox"), [&](QWidget* box) {
    seen("Materialeditor", box, "material-editor-missing");
    Key(Qt::Key_Return);
  });
  ClickCell(profile, 3, 2);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);

  // Another program replaced the file: not saved.
  std::string other = pile::test::ReadFile(path);
  other.replace(other.find("Spundwand Baugrube Nord"), 23, "Von anderswo gespeichert");
  pile::test::WriteFile(path.string() + ".neu", other);
  fs::rename(path.string() + ".neu", path);
  modals->Expect(QStringLiteral("ChangedSinceRead"), [&](QWidget* box) {
    seen("geändert", box, "changed-since-read");
    Key(Qt::Key_Escape);
  });
  Key(Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);

  // "Abbrechen" after the changes: the question, answered with N.
  modals->Expect(QStringLiteral("SaveQuestion"), [&](QWidget* box) {
    seen("Speichern?", box, "save-question");
    Key(Qt::Key_N);
  });
  ClickAt(window->CancelButton(), window->CancelButton()->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_FALSE(window->isVisible()) << "N did not answer the question";
  EXPECT_TRUE(pile::test::ReadFile(path) == other);

  const std::string main = " – " + kMain;
  EXPECT_EQ(titles, (std::vector<std::pair<std::string, std::string>>{{"Formel", "Warnung" + main},
                                                                       {"Hilfe", "Hinweis" + main},
                                                                       {"Hilfe", "Hinweis" + main},
                                                                       {"ohne Ergebnisse", "Warnung" + main},
                                                                       {"Materialeditor", "Fehler" + main},
                                                                       {"geändert", "Warnung" + main},
                                                                       {"Speichern?", "Frage" + main}}));
}

// The report viewer ("bearbeiten" on "Vorschau Ausgabe") is named after
// the report, known to the desktop by its own name, shows the program's
// picture and lies wholly on the screen.
TEST_F(Desktop, TheReportViewerFitsOnScreen) {
  fs::create_symlink(fs::path(PILE_MODULE_PATH).parent_path() / "joindoc",
                     pile::test::ProgramRoot() / "prog" / "joindoc");
  QTabBar* tabs = window->PreviewDialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ClickAt(tabs, tabs->tabRect(2).center());
  Settle();
  auto* edit = window->PreviewDialog()->findChild<QPushButton*>(QStringLiteral("IDC_PREVIEW_EDIT"));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, kPatience));
  // Whole in the preview, however narrow the screen made it.
  for (auto* b : {edit, window->PreviewDialog()->findChild<QPushButton*>(QStringLiteral("IDC_PREVIEW_PRINT"))}) {
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(window->PreviewDialog()->rect().contains(QRect(b->mapTo(window->PreviewDialog(), QPoint(0, 0)), b->size())))
        << b->text().toStdString();
  }
  ScreenPicture("preview-output-tab");
  ClickAt(edit, edit->rect().center());
  const ScreenRect area = desktop.WorkArea();
  const DesktopWindow viewer = ReportViewer();
  ASSERT_NE(viewer.id, 0u) << "no report viewer on the screen";
  // Its own process paints it: pictured once the report's white page
  // shows beside the text.
  const QPoint margin(viewer.frame.x + viewer.frame.width - 40, viewer.frame.y + 60);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRgb at = QGuiApplication::primaryScreen()->grabWindow(0, margin.x(), margin.y(), 1, 1).toImage().pixel(0, 0);
        return qGray(at) > 240;
      },
      kPatience));
  ScreenPicture("report-viewer");
  EXPECT_EQ(viewer.title, "Wand Nord.rtf – Ergebnisdokument");
  EXPECT_EQ(viewer.instance, "joindoc");
  EXPECT_EQ(viewer.windowClass, "joindoc");
  EXPECT_TRUE(viewer.icon);
  EXPECT_TRUE(area.Contains(viewer.frame)) << Describe(viewer.frame) << " in " << Describe(area);
  desktop.Close(viewer.id);
  EXPECT_TRUE(Gone(viewer.id));
}

// "Ergebnisdokument erzeugen" shows the report that waits for the
// position's save in the viewer, titled with the report's own name; "OK"
// puts the report in its place, and the viewer follows it there: another
// report put there, as a save puts it, is shown in its place (an empty
// page where the text stood). Escape closes the viewer, as every window of
// the program.
TEST_F(Desktop, TheReportViewerShowsTheReportByItsNameAndFollowsIt) {
  fs::create_symlink(fs::path(PILE_MODULE_PATH).parent_path() / "joindoc",
                     pile::test::ProgramRoot() / "prog" / "joindoc");
  const fs::path report = path.parent_path() / "Wand Nord.rtf";
  QTabBar* tabs = Dialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ClickAt(tabs, tabs->tabRect(5).center());
  Settle();
  auto* make = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_RESULTS_DOCUMENT"));
  ASSERT_TRUE(make && make->isVisible() && make->isEnabled());
  // Calculated, the report waits for the save.
  ASSERT_FALSE(fs::exists(report));
  ClickAt(make, make->rect().center());
  const DesktopWindow viewer = ReportViewer(true);
  ASSERT_NE(viewer.id, 0u) << "no report viewer with the keyboard";
  EXPECT_EQ(viewer.title, "Wand Nord.rtf – Ergebnisdokument");
  // The report's first lines, left at the top of its page: dark pixels
  // where text stands.
  const QRect top(viewer.frame.x + 20, viewer.frame.y + 40, 300, 120);
  const auto inked = [&] {
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, top.x(), top.y(), top.width(), top.height()).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
    return dark;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return inked() > 50; }, kPatience)) << "the report's text is not shown";
  ScreenPicture("report-viewer-of-the-waiting-report");

  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  ASSERT_FALSE(window->isVisible());
  ASSERT_TRUE(fs::exists(report));
  // Another report in its place, written beside and renamed.
  pile::test::WriteFile(report.string() + ".neu", "{\\rtf1\\ansi\\pard\\par}");
  fs::rename(report.string() + ".neu", report);
  EXPECT_TRUE(QTest::qWaitFor([&] { return inked() == 0; }, kPatience)) << "the viewer did not follow the report";
  ScreenPicture("report-viewer-after-the-report-was-replaced");
  EXPECT_EQ(desktop.Find("Wand Nord.rtf – Ergebnisdokument").id, viewer.id);

  // Escape, with the viewer holding the keyboard.
  desktop.Activate(viewer.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Find("Wand Nord.rtf").active; }, kPatience));
  ASSERT_TRUE(desktop.Type(0xff1b));
  EXPECT_TRUE(Gone(viewer.id)) << "Escape did not close the viewer";
}

// The report viewer started on its own, as the module starts it, without a
// desktop session's XDG_RUNTIME_DIR: a report that is missing or no RTF is
// named in one German line, status 1, and no window opens; a report is
// shown with nothing on standard error, and closed, ends with status 0.
TEST(ReportViewer, SaysOnlyItsOwnLinesOnADisplay) {
  const fs::path folder = pile::test::TempBase() / "betrachter";
  const fs::path report = pile::test::WriteFile(folder / "Wand Süd.rtf", "{\\rtf1\\pard Bericht\\par}");
  const fs::path text = pile::test::WriteFile(folder / "text.rtf", "kein RTF");
  const fs::path err = folder / "fehler.txt";
  const std::string viewer = (fs::path(PILE_MODULE_PATH).parent_path() / "joindoc").string();
  // Qt's X11 platform talks to D-Bus, whose library keeps a buffer until
  // the process ends: not a leak of the viewer.
  const fs::path suppressions = pile::test::WriteFile(folder / "lsan.supp", "leak:libdbus-1.so\n");
  const auto start = [&](const fs::path& file) {
    return pile::process::Start({"/bin/sh", "-c",
                                 "exec env -u XDG_RUNTIME_DIR LSAN_OPTIONS=suppressions=\"$3\":print_suppressions=0 \"$0\" \"$1\" 2>\"$2\"",
                                 viewer, file.string(), err.string(), suppressions.string()});
  };
  const struct {
    fs::path file;
    std::string said;
  } refused[] = {
      {folder / "nix.rtf", "joindoc: '" + (folder / "nix.rtf").string() + "': nicht vorhanden\n"},
      {text, "joindoc: '" + text.string() + "' ist keine RTF-Datei\n"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.file);
    const pile::process::Started run = start(r.file);
    ASSERT_TRUE(run);
    const std::optional<int> status = pile::process::WaitFor(run.pid, kPatience);
    if (!status) {
      ::kill(run.pid, SIGKILL);
      pile::process::Wait(run.pid);
    }
    EXPECT_EQ(status, std::optional<int>(1)) << "it did not end by itself";
    EXPECT_EQ(pile::test::ReadFile(err), r.said);
  }
  const pile::process::Started run = start(report);
  ASSERT_TRUE(run);
  const DesktopWindows desktop;
  DesktopWindow shown;
  (void)QTest::qWaitFor(
      [&] {
        shown = desktop.Find("Wand Süd.rtf – Ergebnisdokument");
        return shown.id != 0 && shown.shown;
      },
      kPatience);
  EXPECT_NE(shown.id, 0u) << "no window of the report";
  if (shown.id) desktop.Close(shown.id);
  const std::optional<int> status = pile::process::WaitFor(run.pid, kPatience);
  if (!status) {
    ::kill(run.pid, SIGKILL);
    pile::process::Wait(run.pid);
  }
  EXPECT_EQ(status, std::optional<int>(0));
  EXPECT_EQ(pile::test::ReadFile(err), "");
}

}  // namespace

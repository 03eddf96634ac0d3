// The window of "pilehost show" on a real display: this program's own X
// server and Qt's xcb platform, where an open drop-down list is a window of
// its own that holds the keyboard and the mouse, as on an engineer's
// desktop. Mouse and keys go in through Qt's window-system entry, the way
// the X server's events come in, to the window that holds them, and the
// event loop runs between them. Nothing here calls a grid's functions: the
// grids are found by name, a cell's place and text through the grid's
// meta-object, and values are read from the saved position.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>

#include "apps/pilehost/SaveCalculation.h"
#include "apps/pilehost/ShowWindow.h"
#include "foundation/Settings.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "module/HostCalls.h"
#include "module/tests/ProgramTree.h"
#include "platform/base/PathEdge.h"
#include "apps/pilehost/tests/SavedInput.h"
#include "apps/pilehost/tests/RealInput.h"
#include "apps/pilehost/tests/StoredReport.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::host::ShowWindow;
using pile::test::InputOf;

namespace {

using namespace pile::test::display;

// ---- One editor of a table, driven one way ----

enum class Editor { List, EditableList, Edit, Check, Button };

const char* NameOf(Editor e) {
  switch (e) {
    case Editor::List: return "Auswahlliste";
    case Editor::EditableList: return "Auswahlliste, editierbar";
    case Editor::Edit: return "Eingabefeld";
    case Editor::Check: return "Kontrollkästchen";
    case Editor::Button: return "Schaltfläche";
  }
  return "";
}

// How the engineer goes about it.
enum class Road {
  Click,        // lists: open with a click, click the item; cells: click (check, button)
  Arrows,       // lists: open with a click, arrow keys to the item, Return
  Letter,       // lists: open with a click, the item's first letter, Return
  F4,           // lists: open with a click, Escape, F4, arrows, Return
  AltDown,      // lists: the same with Alt+Down
  Tab,          // lists: open with a click, arrows, Tab; edits: type, Tab
  CtrlRight,    // lists: open with a click, arrows, Ctrl+Right; edits: the same
  Escape,       // lists: open with a click, arrows, Escape; edits: type, Escape
  OtherCell,    // lists: open with a click, click another cell; edits: type, click another cell
  Outside,      // lists: open with a click, click another control; edits: the same
  Return,       // edits: type, Return
  Space,        // check and button cells: Space on the cell
};

const char* NameOf(Road r) {
  switch (r) {
    case Road::Click: return "Maus";
    case Road::Arrows: return "Pfeiltasten, Eingabe";
    case Road::Letter: return "Anfangsbuchstabe, Eingabe";
    case Road::F4: return "F4";
    case Road::AltDown: return "Alt+Pfeil ab";
    case Road::Tab: return "Tab";
    case Road::CtrlRight: return "Strg+Pfeil rechts";
    case Road::Escape: return "Esc";
    case Road::OtherCell: return "Klick in andere Zelle";
    case Road::Outside: return "Klick außerhalb";
    case Road::Return: return "Eingabetaste";
    case Road::Space: return "Leertaste";
  }
  return "";
}

// A cell of the same table checked afterwards: whether it takes input,
// and what it shows.
struct Then {
  int row, col;
  bool takes;
  const char* shown = nullptr;
};

struct Case {
  const char* column;  // the column or row as the table names it
  const char* grid;
  int row, col;
  Editor editor;
  Road road;
  const char* input;   // the item chosen or the text typed; for arrow roads the item to reach
  const char* shown;   // what the cell shows afterwards
  const char* stored;  // where the saved position keeps the value
  const char* value;   // what it keeps
  std::vector<Then> then = {};
  const char* picture = nullptr;  // a picture of the window afterwards
};

std::string Describe(const Case& c) {
  return std::string(c.column) + " (" + c.grid + " " + std::to_string(c.row) + "," + std::to_string(c.col) + ") " +
         NameOf(c.editor) + " / " + NameOf(c.road) + " / " + c.input;
}

// The record files this process has begun.
std::set<std::string>& recordedFiles() {
  static std::set<std::string> files;
  return files;
}

// How many failures the running test has met so far.
int Failures() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// The cases with their outcome, one table per test, beside the pictures.
void Record(const std::string& table, const Case& c, bool ok) {
  const std::string dir = std::string(PILE_BINARY_DIR) + "/tests/display";
  fs::create_directories(dir);
  const std::string file =
      dir + "/cases-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".md";
  const bool fresh = recordedFiles().insert(file).second;
  std::ofstream out(file, fresh ? std::ios::trunc : std::ios::app);
  if (fresh) out << "| Tabelle | Spalte/Zeile | Editor | Weg | Eingabe | gespeichert | Ergebnis |\n|---|---|---|---|---|---|---|\n";
  out << "| " << table << " | " << c.column << " | " << NameOf(c.editor) << " | " << NameOf(c.road) << " | "
      << c.input << " | " << c.stored << " = " << c.value << " | " << (ok ? "richtig" : "FALSCH") << " |\n";
}


// The cell clicked when a road leaves for another cell: one of the same
// row, in a wide table one that opens an editor of another kind, else the
// row's first one.
int OtherColumn(QAbstractScrollArea* grid, const Case& c) {
  const int other = c.col == 3 ? 2 : 3;
  if (!CellRect(grid, c.row, other).isEmpty()) return other;
  return c.col == 0 ? 1 : 0;
}

// Arrow keys from the list's current item to `item`.
void ArrowTo(QComboBox* list, const char* item) {
  const int target = list->findText(QString::fromUtf8(item), Qt::MatchExactly);
  ASSERT_GE(target, 0) << item << " is not offered";
  const int from = list->view()->currentIndex().row();
  for (int i = from; i < target; ++i) Key(Qt::Key_Down);
  for (int i = from; i > target; --i) Key(Qt::Key_Up);
}

// The result a saved position holds: its attributes as "result@name".
std::map<std::string, std::string> ResultOf(const fs::path& file) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str())) << file;
  std::map<std::string, std::string> out;
  pile::test::Attributes(doc.child("root").child("result"), "result", out);
  return out;
}

// The lines of a list, its messages' texts.
std::vector<std::string> Lines(QTreeWidget* tree) {
  std::vector<std::string> lines;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) lines.push_back(tree->topLevelItem(i)->text(0).toStdString());
  return lines;
}

// Clicks the button of a box or dialog that bears the text.
void ClickButton(QWidget* in, const QString& text) {
  for (QPushButton* b : in->findChildren<QPushButton*>())
    if (b->text() == text && b->isVisible()) {
      ClickAt(b, b->rect().center());
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

class RealDisplay : public ShownWall {
 protected:
  // Drives one editor of `in` one way; the value stays to be checked.
  void Drive(QWidget* in, const Case& c) {
    QAbstractScrollArea* grid = Grid(in, c.grid);
    ASSERT_NE(grid, nullptr) << c.grid;
    // A list that the last road moved on into is put away first.
    if (QApplication::activePopupWidget()) {
      Key(Qt::Key_Escape);
      Settle();
    }
    const bool list = c.editor == Editor::List || c.editor == Editor::EditableList;
    if (list) {
      if (c.road == Road::F4 || c.road == Road::AltDown) {
        // The cell chosen and its list closed again: keys open it.
        ClickCell(grid, c.row, c.col);
        ASSERT_NE(OpenList(grid), nullptr);
        Key(Qt::Key_Escape);
        Settle();
        ASSERT_EQ(OpenEditor<QComboBox>(grid), nullptr) << "Escape left the list open";
        if (c.road == Road::F4)
          Key(Qt::Key_F4);
        else
          Key(Qt::Key_Down, Qt::AltModifier);
      } else {
        ClickCell(grid, c.row, c.col);
      }
      QComboBox* open = OpenList(grid);
      ASSERT_NE(open, nullptr) << "no list opened";
      if (c.editor == Editor::EditableList && (c.road == Road::Return || c.road == Road::Escape)) {
        // Typed over: the caret stands after the text.
        for (qsizetype i = open->currentText().size(); i > 0; --i) Key(Qt::Key_Backspace);
        Type(c.input);
        Key(c.road == Road::Return ? Qt::Key_Return : Qt::Key_Escape);
      } else switch (c.road) {
        case Road::Click: ClickItem(open, c.input); break;
        case Road::Letter:
          Type(std::string(1, c.input[0]).c_str());
          Key(Qt::Key_Return);
          break;
        case Road::Arrows:
        case Road::F4:
        case Road::AltDown:
          ArrowTo(open, c.input);
          Key(Qt::Key_Return);
          break;
        case Road::Tab:
          ArrowTo(open, c.input);
          Key(Qt::Key_Tab);
          break;
        case Road::CtrlRight:
          ArrowTo(open, c.input);
          Key(Qt::Key_Right, Qt::ControlModifier);
          break;
        case Road::Escape:
          ArrowTo(open, c.input);
          Key(Qt::Key_Escape);
          break;
        case Road::OtherCell: ClickCell(grid, c.row, OtherColumn(grid, c)); break;
        case Road::Outside: ClickAt(outside, outside->rect().center()); break;
        case Road::Return:
          Type(c.input);
          Key(Qt::Key_Return);
          break;
        case Road::Space: FAIL() << "no such road for a list"; break;
      }
    } else if (c.editor == Editor::Edit) {
      // Clicked, everything selected, typed over.
      ClickCell(grid, c.row, c.col);
      QLineEdit* edit = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (edit = OpenEditor<QLineEdit>(grid)) != nullptr; }, kPatience));
      Key(Qt::Key_A, Qt::ControlModifier);
      Type(c.input);
      switch (c.road) {
        case Road::Return: Key(Qt::Key_Return); break;
        case Road::Tab: Key(Qt::Key_Tab); break;
        case Road::CtrlRight: Key(Qt::Key_Right, Qt::ControlModifier); break;
        case Road::Escape: Key(Qt::Key_Escape); break;
        case Road::OtherCell: ClickCell(grid, c.row, OtherColumn(grid, c)); break;
        case Road::Outside: ClickAt(outside, outside->rect().center()); break;
        default: FAIL() << "no such road for an edit"; break;
      }
    } else if (c.road == Road::Space) {
      // The cell reached with the keys from the row's first one.
      ClickCell(grid, c.row, 0);
      Key(Qt::Key_Right);
      Key(Qt::Key_Space);
    } else {
      ClickCell(grid, c.row, c.col);
    }
    Settle();
    // The cell's own list window is closed, and its editor gone (a road
    // that moves on may open the next cell's); a click on an item ends the
    // edit only where the table reads its cells at once.
    const QRect cell = CellRect(grid, c.row, c.col).adjusted(1, 1, -1, -1);
    QComboBox* openList = OpenEditor<QComboBox>(grid);
    QLineEdit* openEdit = OpenEditor<QLineEdit>(grid);
    const bool onCell = (openList && openList->geometry().intersects(cell)) ||
                        (openEdit && openEdit->geometry().intersects(cell));
    EXPECT_FALSE(onCell && openList && openList->view()->isVisible()) << "the list window stayed open";
    EXPECT_FALSE(onCell && !(list && c.road == Road::Click)) << "the editor stayed open";
    if (c.shown) { EXPECT_EQ(Shown(grid, c.row, c.col).toStdString(), c.shown); }
    if (c.picture) Picture(in, c.picture);
    for (const Then& t : c.then) {
      EXPECT_EQ(TakesInput(grid, t.row, t.col), t.takes) << "cell " << t.row << "," << t.col;
      if (t.shown) { EXPECT_EQ(Shown(grid, t.row, t.col).toStdString(), t.shown) << "cell " << t.row << "," << t.col; }
    }
  }

  // The cases of one table, each saved with Ctrl+S and checked in the
  // file, then the whole table opened again from the file.
  void RunTable(const char* table, int tab, const std::vector<Case>& cases) {
    ShowTab(tab);
    for (const Case& c : cases) {
      SCOPED_TRACE(Describe(c));
      const int before = Failures();
      Drive(Dialog(), c);
      const auto stored = SaveAndRead();
      EXPECT_EQ(stored.count(c.stored) ? stored.at(c.stored) : "(fehlt)", c.value) << c.stored;
      Record(table, c, Failures() == before);
    }
    // What the cells show survives "OK" and opening the position again.
    std::vector<QString> before;
    for (const Case& c : cases) before.push_back(Shown(Grid(Dialog(), c.grid), c.row, c.col));
    ExpectTheQuestionOfOk();
    Reopen();
    ShowTab(tab);
    for (size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(Shown(Grid(Dialog(), cases[i].grid), cases[i].row, cases[i].col), before[i])
          << "wieder geöffnet: " << Describe(cases[i]);
  }

  // Opens the option dialog behind a page's button, runs `body` on it, and
  // closes it with its button `close` ("IDOK" or "IDCANCEL").
  void InDialog(const char* button, const char* form, const std::function<void(QWidget*)>& body,
                const char* close = "IDOK") {
    auto* b = Dialog()->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
    modals->Expect(QString::fromLatin1(form), [&](QWidget* dialog) {
      // Shown, laid out at its size and holding the keyboard before any
      // cell is looked for, as it is by the time a hand reaches for it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
      EXPECT_EQ(KeyWindow(), dialog->windowHandle());
      Settle();
      body(dialog);
      Settle();
      auto* done = dialog->findChild<QPushButton*>(QString::fromLatin1(close));
      ASSERT_NE(done, nullptr) << close;
      ClickAt(done, done->rect().center());
    });
    ClickAt(b, b->rect().center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0) << form << " did not open";
    // No hand brings the window forward: the keyboard comes back itself.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), kPatience));
  }

  // The cases of an option dialog: each opens it, drives one editor,
  // closes it with OK and saves; what the dialog then shows survives
  // saving and opening the position again.
  void RunDialog(const char* table, int tab, const char* button, const char* form, const std::vector<Case>& cases) {
    ShowTab(tab);
    for (const Case& c : cases) {
      SCOPED_TRACE(Describe(c));
      const int before = Failures();
      InDialog(button, form, [&](QWidget* dialog) { Drive(dialog, c); });
      const auto stored = SaveAndRead();
      EXPECT_EQ(stored.count(c.stored) ? stored.at(c.stored) : "(fehlt)", c.value) << c.stored;
      Record(table, c, Failures() == before);
    }
    auto shownNow = [&] {
      std::vector<QString> shown;
      InDialog(button, form, [&](QWidget* dialog) {
        for (const Case& c : cases) shown.push_back(Shown(Grid(dialog, c.grid), c.row, c.col));
      }, "IDCANCEL");
      return shown;
    };
    const std::vector<QString> before = shownNow();
    ExpectTheQuestionOfOk();
    Reopen();
    ShowTab(tab);
    EXPECT_EQ(shownNow(), before) << "wieder geöffnet";
  }

  // The results tab chosen: the list that comes up (the plausibility
  // check's, or a refused calculation's) is read, pictured and closed with
  // its button `close` (Escape when null); its lines, its title in `title`.
  // With `help`, F1 is pressed in it first, the help's text kept there.
  std::vector<std::string> CalculateThroughTheList(const std::string& picture, const char* close,
                                                   QString* title = nullptr, QString* help = nullptr) {
    std::vector<std::string> listed;
    modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget* list) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(list, kPatience));
      listed = Lines(list->findChild<QTreeWidget*>());
      if (title) *title = list->windowTitle();
      Picture(list, picture);
      const auto closeIt = [list, close] {
        if (!close) {
          Key(Qt::Key_Escape);
          return;
        }
        auto* button = list->findChild<QPushButton*>(QString::fromLatin1(close));
        ASSERT_TRUE(button && button->isVisible()) << close;
        ClickAt(button, button->rect().center());
      };
      if (help)
        HelpFirst(list, *help, closeIt);
      else
        closeIt();
    });
    ShowTab(5);
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    return listed;
  }

  // "OK", its question whether to save without results answered so: the
  // position saved and the window closed.
  void OkWithoutResults() {
    modals->Expect(QStringLiteral("SaveWithoutResults"),
                   [](QWidget* box) { ClickButton(box, QStringLiteral("Ohne Ergebnisse speichern")); });
    ClickAt(window->OkButton(), window->OkButton()->rect().center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_FALSE(window->isVisible());
  }

  // "OK" calculates before it saves: where the cases leave an input the
  // calculation refuses, it asks, and the position is saved without
  // results. The question's reason.
  void ExpectTheQuestionOfOk() {
    if (!refusal) return;
    modals->Expect(QStringLiteral("SaveWithoutResults"), [this](QWidget* box) {
      EXPECT_TRUE(static_cast<QMessageBox*>(box)->text().endsWith(QString::fromUtf8(refusal)))
          << static_cast<QMessageBox*>(box)->text().toStdString();
      ClickButton(box, QStringLiteral("Ohne Ergebnisse speichern"));
    });
  }

  QWidget* outside = nullptr;  // a control to click outside the grid
  const char* refusal = nullptr;  // the calculation's, of the input the cases leave
};

}  // namespace

// The loads: the kind of load enables the values it takes.
TEST_F(RealDisplay, LoadTable) {
  ShowTab(4);
  outside = Dialog()->findChild<QWidget*>(QStringLiteral("IDC_LAST_LOADCASES"));
  ASSERT_NE(outside, nullptr);
  const char* const g = "IDC_LAST_GRID";
  const char* const art = "input/last[0]/gruppe[0]@art";
  const char* const v = "input/last[0]/gruppe[0]@v";
  // Columns: 1 kind, 2 load case, 3 name, 4 V, 5 H, 6 M, 7 distance,
  // 8 width, 9 depth, 10 place.
  const std::vector<Then> line{{1, 5, true}, {1, 6, false}, {1, 7, true}, {1, 8, false}, {1, 9, true}, {1, 10, false}};
  const std::vector<Then> partial{{1, 6, false}, {1, 7, true}, {1, 8, true}, {1, 10, false}};
  const std::vector<Then> crown{{1, 5, true}, {1, 6, true}, {1, 7, false}, {1, 8, false}, {1, 10, true}};
  const std::vector<Then> area{{1, 5, false}, {1, 6, false}, {1, 7, false}, {1, 10, false}};
  using E = Editor;
  using R = Road;
  RunTable("Belastung", 4, {
      {"Lastart", g, 1, 1, E::List, R::Click, "Linienl.", "Linienl.", art, "3", line, "Belastung-Maus"},
      {"Lastart", g, 1, 1, E::List, R::Arrows, "Teilfl.", "Teilfl.", art, "2", partial, "Belastung-Tasten"},
      {"Lastart", g, 1, 1, E::List, R::Letter, "Kronenl.", "Kronenl.", art, "0", crown},
      {"Stelle", g, 1, 10, E::List, R::Click, "Ankerkopf", "Ankerkopf", "input/last[0]/gruppe[0]@stelle", "1"},
      {"Lastart", g, 1, 1, E::List, R::F4, "Flächenl.", "Flächenl.", art, "1", area},
      {"Lastart", g, 1, 1, E::List, R::AltDown, "Linienl.", "Linienl.", art, "3", line},
      {"Lastart", g, 1, 1, E::List, R::Tab, "Teilfl.", "Teilfl.", art, "2", partial},
      {"Lastart", g, 1, 1, E::List, R::CtrlRight, "Flächenl.", "Flächenl.", art, "1", area},
      {"Lastart", g, 1, 1, E::List, R::Escape, "Kronenl.", "Flächenl.", art, "1", area},
      {"Lastart", g, 1, 1, E::List, R::OtherCell, "", "Flächenl.", art, "1"},
      {"Lastart", g, 1, 1, E::List, R::Outside, "", "Flächenl.", art, "1"},
      {"Lastfall", g, 1, 2, E::Edit, R::Return, "3", "3", "input/last[0]/gruppe[0]@lf", "3"},
      {"Bezeichnung", g, 1, 3, E::Edit, R::Tab, "Kran", "Kran", "input/last[0]/gruppe[0]@bez", "Kran"},
      {"V", g, 1, 4, E::Edit, R::OtherCell, "12,5", "12.50 kN/m²", v, "12.5"},
      {"V", g, 1, 4, E::Edit, R::Escape, "7", "12.50 kN/m²", v, "12.5"},
      {"V", g, 1, 4, E::Edit, R::CtrlRight, "8", "8.00 kN/m²", v, "8"},
      {"V", g, 1, 4, E::Edit, R::Outside, "9", "9.00 kN/m²", v, "9"},
      // The empty row: a kind chosen there appends a load.
      {"Lastart (leere Zeile)", g, 2, 1, E::List, R::Click, "Kronenl.", "Kronenl.", "input/last[0]/gruppe[1]@art", "0"},
  });
}

// Ctrl+S while a cell's list is open saves: the list closes with nothing
// chosen, and the file holds the page as it is, an edit of another cell
// made before included. A value typed and not yet taken is saved all the
// same: Ctrl+S ends the edit first (the cell shows the value), and so does
// "OK", which closes.
TEST_F(RealDisplay, SavingWithAListOrAnEditorOpen) {
  ShowTab(4);
  QAbstractScrollArea* grid = Grid(Dialog(), "IDC_LAST_GRID");
  ASSERT_NE(grid, nullptr);
  const char* const art = "input/last[0]/gruppe[0]@art";
  const char* const bez = "input/last[0]/gruppe[0]@bez";
  const auto at = [](const std::map<std::string, std::string>& m, const char* key) {
    return m.count(key) ? m.at(key) : std::string("(fehlt)");
  };
  const std::map<std::string, std::string> before = InputOf(path);
  ASSERT_EQ(at(before, art), "1");  // Flächenl.
  // The name typed and taken, not saved yet.
  ClickCell(grid, 1, 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(grid) != nullptr; }, kPatience));
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("Kran");
  Key(Qt::Key_Return);
  Settle();
  ASSERT_EQ(at(InputOf(path), bez), at(before, bez));
  // The kind's list opened, another item highlighted, then Ctrl+S.
  ClickCell(grid, 1, 1);
  QComboBox* open = OpenList(grid);
  ASSERT_NE(open, nullptr);
  ArrowTo(open, "Teilfl.");
  Key(Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list window stayed open";
  const std::map<std::string, std::string> saved = InputOf(path);
  EXPECT_EQ(at(saved, bez), "Kran");
  EXPECT_EQ(at(saved, art), "1");
  EXPECT_EQ(Shown(grid, 1, 1).toStdString(), "Flächenl.");

  const auto typeInto = [&](int col, const char* text) {
    ClickCell(grid, 1, col);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(grid) != nullptr; }, kPatience));
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  };
  typeInto(4, "19");
  EXPECT_EQ(at(SaveAndRead(), "input/last[0]/gruppe[0]@v"), "19");
  EXPECT_EQ(OpenEditor<QLineEdit>(grid), nullptr);
  EXPECT_EQ(Shown(grid, 1, 4).toStdString(), "19.00 kN/m²");
  typeInto(3, "Bagger");
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  Settle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(at(InputOf(path), bez), "Bagger");
}

// The soil layers: the wall friction in fractions of phi.
TEST_F(RealDisplay, SoilTable) {
  const char* const g = "IDC_BODE_GRID";
  // Columns: 1 thickness, 2 sum, 3 short name, 4 name, 10 delta_a, 11 delta_p.
  using E = Editor;
  using R = Road;
  RunTable("Bodenschichten", 3, {
      {"δa", g, 1, 10, E::List, R::Click, "+ 1/2 phi", "+ 1/2 phi", "input/bode[0]/gruppe[0]@delta_phi", "6", {},
       "Bodenschichten-Maus"},
      {"δp", g, 2, 11, E::List, R::Arrows, "0", "0", "input/bode[0]/gruppe[1]@deltp_phi", "4", {},
       "Bodenschichten-Tasten"},
      {"δa", g, 2, 10, E::List, R::Letter, "0", "0", "input/bode[0]/gruppe[1]@delta_phi", "4"},
      {"δp", g, 1, 11, E::List, R::CtrlRight, "+ phi", "+ phi", "input/bode[0]/gruppe[0]@deltp_phi", "8"},
      {"δa", g, 1, 10, E::List, R::Escape, "- phi", "+ 1/2 phi", "input/bode[0]/gruppe[0]@delta_phi", "6"},
      {"δa", g, 1, 10, E::List, R::Tab, "- 1/3 phi", "- 1/3 phi", "input/bode[0]/gruppe[0]@delta_phi", "3"},
      {"δa", g, 1, 10, E::List, R::OtherCell, "", "- 1/3 phi", "input/bode[0]/gruppe[0]@delta_phi", "3"},
      {"Kurzbezeichnung", g, 1, 3, E::Edit, R::Return, "SE", "SE", "input/bode[0]/gruppe[0]@kurz", "SE"},
      {"Bezeichnung", g, 2, 4, E::Edit, R::OtherCell, "Kies", "Kies", "input/bode[0]/gruppe[1]@bez", "Kies"},
      {"Schichtdicke", g, 1, 1, E::Edit, R::Tab, "4,5", "4.50 m", "input/bode[0]/gruppe[0]@sd", "4.5",
       {{1, 2, false, "4.50 m"}, {2, 2, false, "16.50 m"}}},
      // The empty row: a friction chosen there appends a layer.
      {"δa (leere Zeile)", g, 3, 10, E::List, R::Click, "0", "0", "input/bode[0]/gruppe[2]@delta_phi", "4"},
  });
}

// The geometry page: the anchor's type, the berm of the ground, the
// profile and its steel.
TEST_F(RealDisplay, GeometryTables) {
  ShowTab(2);
  outside = Grid(Dialog(), "IDC_GEOM_FURTHER");
  ASSERT_NE(outside, nullptr);
  const char* const anchor = "IDC_GEOM_ANCHOR";
  const char* const ground = "IDC_GEOM_TERRAIN";
  const char* const profile = "IDC_GEOM_PROFILE";
  // Anchor rows: 1 type, 2 depth, 3 length, 4 inclination, 5 spacing.
  const std::vector<Then> strut{{2, 2, true}, {3, 2, false}, {4, 2, false}, {5, 2, false}};
  const std::vector<Then> tied{{2, 2, true}, {3, 2, true}, {4, 2, true}, {5, 2, true}};
  // Ground rows: 1 inclination, 2 with berm, 3..6 the berm.
  const std::vector<Then> berm{{3, 2, true}, {4, 2, true}, {5, 2, true}, {6, 2, true}};
  const std::vector<Then> noBerm{{3, 2, false}, {4, 2, false}, {5, 2, false}, {6, 2, false}};
  using E = Editor;
  using R = Road;
  RunTable("Geometrie", 2, {
      {"Anker: Typ", anchor, 1, 2, E::List, R::Click, "Steife", "Steife", "input/geom[0]@anker", "0", strut,
       "Anker-Maus"},
      {"Anker: Typ", anchor, 1, 2, E::List, R::Arrows, "Anker", "Anker", "input/geom[0]@anker", "1", tied,
       "Anker-Tasten"},
      {"Anker: Typ", anchor, 1, 2, E::List, R::Letter, "Steife", "Steife", "input/geom[0]@anker", "0", strut},
      {"Anker: Typ", anchor, 1, 2, E::List, R::F4, "Anker", "Anker", "input/geom[0]@anker", "1", tied},
      {"Anker: Typ", anchor, 1, 2, E::List, R::Outside, "", "Anker", "input/geom[0]@anker", "1", tied},
      {"Anker: Tiefe", anchor, 2, 2, E::Edit, R::Return, "2,5", "2.500 m", "input/geom[0]@tiefe_anker", "2.5"},
      {"Spundwand: Talsohle", "IDC_GEOM_WALL", 1, 2, E::Edit, R::Tab, "6,5", "6.500 m", "input/geom[0]@wand_hw",
       "6.5"},
      {"Sonstige: Höhenkote", "IDC_GEOM_FURTHER", 1, 2, E::Edit, R::Return, "102,5", "102.500 m",
       "input/geom[0]@hoehenkote", "102.5"},
      {"Gelände: mit Berme", ground, 2, 2, E::Check, R::Click, "", nullptr, "input/geom[0]@mitberme", "1", berm},
      {"Gelände: Bermenabstand", ground, 3, 2, E::Edit, R::Return, "1,2", "1.200 m", "input/geom[0]@berme_abstand",
       "1.2"},
      {"Gelände: mit Berme", ground, 2, 2, E::Check, R::Space, "", nullptr, "input/geom[0]@mitberme", "0", noBerm},
      {"Profil", profile, 1, 2, E::List, R::Click, "Z 630x380x10", "Z 630x380x10", "input/mate[0]@profil",
       "Z 630x380x10"},
      {"Stahlgüte", profile, 2, 2, E::List, R::Arrows, "St37-2  (S235 JR)", "St37-2  (S235 JR)",
       "input/mate[0]@stahlguete_txt", "St37-2"},
  });
}

// The settings page: what the earth pressure is redistributed after.
TEST_F(RealDisplay, RedistributionTable) {
  ShowTab(1);
  // Redistribution is asked for only without the layers' own pressure.
  auto* layered = Dialog()->findChild<QWidget*>(QStringLiteral("IDC_STEU_KUMLAG"));
  ASSERT_NE(layered, nullptr);
  ClickAt(layered, QPoint(8, layered->height() / 2));
  const char* const g = "IDC_STEU_GRID";
  using E = Editor;
  using R = Road;
  RunTable("Umlagerung", 1, {
      {"nach", g, 1, 0, E::List, R::Click, "EAU", "EAU", "input/steu[0]@druck_nach", "1", {{1, 1, true}}},
      {"Baustelle", g, 1, 1, E::List, R::Arrows, "Wasser", "Wasser", "input/steu[0]@druck_bau", "1"},
      {"nach", g, 1, 0, E::List, R::Letter, "EAB", "EAB", "input/steu[0]@druck_nach", "0", {{1, 1, false}}},
  });
}

// The report's variables on the first tab: the unit may be chosen or typed.
TEST_F(RealDisplay, VariableTable) {
  const char* const g = "IDC_VARDEF_GRID";
  // Columns: 0 kind, 1 description, 2 variable, 3 value, 4 unit, 5 export.
  using E = Editor;
  using R = Road;
  RunTable("Vortexttabelle", 0, {
      {"Einheit", g, 1, 4, E::EditableList, R::Click, "cm", "cm", "input/vardef[0]/entry[0]@unit", "cm"},
      {"Einheit", g, 2, 4, E::EditableList, R::Return, "kN/m", "kN/m", "input/vardef[0]/entry[1]@unit", "kN/m"},
      {"Einheit", g, 3, 4, E::EditableList, R::Escape, "mm", "kN/m²", "input/vardef[0]/entry[2]@unit", "kN/m²"},
      {"Einheit", g, 2, 4, E::EditableList, R::Arrows, "kN", "kN", "input/vardef[0]/entry[1]@unit", "kN"},
      {"Export", g, 2, 5, E::Check, R::Click, "", nullptr, "input/vardef[0]/entry[1]@bExported", "1"},
      {"Beschreibung", g, 1, 1, E::Edit, R::Return, "Tiefe", "Tiefe", "input/vardef[0]/entry[0]@desc", "Tiefe"},
      // The empty row: a kind chosen there appends an entry.
      {"Typ (leere Zeile)", g, 4, 0, E::List, R::Click, "Überschrift", "Überschrift", "input/vardef[0]/entry[3]@type",
       "1"},
  });
}

// The partial safety factors behind the loads page.
TEST_F(RealDisplay, PartialFactorTable) {
  const char* const g = "IDC_TEIL_GRID";
  // Rows: 1 passive earth pressure, 2 base failure, 3 sliding; columns: the
  // load cases 1 to 3.
  using E = Editor;
  using R = Road;
  RunDialog("Teilsicherheitsbeiwerte", 4, "IDC_LAST_PARTIAL", "IDD_PILE_TEIL", {
      {"Erdwiderstand, LF 1", g, 1, 1, E::Edit, R::Return, "1,5", "1.50", "input/teil[0]@gep1", "1.5"},
      {"Grundbruchwiderstand, LF 2", g, 2, 2, E::Edit, R::Tab, "1,25", "1.25", "input/teil[0]@ggr2", "1.25"},
      {"Gleitwiderstand, LF 3", g, 3, 3, E::Edit, R::OtherCell, "1,05", "1.05", "input/teil[0]@ggl3", "1.05"},
      {"Erdwiderstand, LF 2", g, 1, 2, E::Edit, R::Escape, "9", "1.30", "input/teil[0]@gep2", "1.3"},
  });
}

// The output switches behind the settings page.
TEST_F(RealDisplay, OutputOptionTable) {
  const char* const text = "IDC_AUSG_GRID_TEXT";
  const char* const graphics = "IDC_AUSG_GRID_GRAPHICS";
  using E = Editor;
  using R = Road;
  RunDialog("Ausgabesteuerung", 1, "IDC_STEU_AUSGABE", "IDD_PILE_AUSG", {
      {"Eingabeprotokoll", text, 1, 1, E::Check, R::Click, "", nullptr, "input/ausg[0]@txt_eingabe", "0"},
      {"Wasserdruck", text, 5, 1, E::Check, R::Space, "", nullptr, "input/ausg[0]@txt_wasserdruck", "1"},
      {"2D Skizze", graphics, 1, 1, E::Check, R::Click, "", nullptr, "input/steu[0]@skizze2d", "0"},
  });
}

// The compaction earth pressure behind the settings page: the button works
// the pressure out.
TEST_F(RealDisplay, CompactionTable) {
  const char* const g = "IDC_AUSG_VERD_GRID";
  // Rows: 1 switch, 2 width, 3 the button, 4 the pressure.
  using E = Editor;
  using R = Road;
  RunDialog("Verdichtungserddruck", 1, "IDC_STEU_VERDICHTUNG", "IDD_PILE_AUSG_VERD", {
      {"mit Verdichtungserddruck", g, 1, 1, E::Check, R::Click, "", nullptr, "input/steu[0]@mitverd", "1"},
      {"Breite", g, 2, 1, E::Edit, R::Return, "2", "2.00 m", "input/steu[0]@bp", "2"},
      {"evh", g, 4, 1, E::Edit, R::Tab, "30", "30.00 kN/m²", "input/steu[0]@eg", "30"},
      {"evh ermitteln", g, 3, 1, E::Button, R::Click, "", nullptr, "input/steu[0]@eg", "25", {{4, 1, true, "25.00 kN/m²"}}},
      {"evh", g, 4, 1, E::Edit, R::OtherCell, "31", "31.00 kN/m²", "input/steu[0]@eg", "31"},
      {"evh ermitteln", g, 3, 1, E::Button, R::Space, "", nullptr, "input/steu[0]@eg", "25", {{4, 1, true, "25.00 kN/m²"}}},
  });
}

// The actions behind the loads page, then the load cases beside the loads
// that belong to them.
TEST_F(RealDisplay, ActionTable) {
  const char* const g = "IDC_LK_GRID";
  // Columns: 1 number, 3 load group, 4 category.
  using E = Editor;
  using R = Road;
  RunDialog("Einwirkungen", 4, "IDC_LAST_ACTIONS", "IDD_LK_DLG", {
      {"Lastkategorie", g, 2, 4, E::List, R::Click, "Kat. B Büros", "Kat. B Büros",
       "input/lastUeberlagerung[0]/einwirkungen[0]/einwirkung[1]@indexKategorie", "1"},
      {"Lastgruppe", g, 3, 3, E::List, R::Arrows, "außergewöhnlich", "außergewöhnlich",
       "input/lastUeberlagerung[0]/einwirkungen[0]/einwirkung[2]@indexGruppe", "3"},
  });
  // Only load case 2 has an action: the position keeps it alone, and
  // opened again it is load case 2's still. That action is the accidental
  // one, which no design situation calculated combines: "OK" asks.
  refusal = "Berechnung abgebrochen: keine Lastkombination.";
  RunTable("Lastfälle", 4, {
      {"Einwirkung", "IDC_LAST_LOADCASES", 2, 2, E::Edit, R::Return, "3", "3",
       "input/lastUeberlagerung[0]/lastfaelle[0]/lastfall[0]@einw", "3"},
  });
}

// The anchor of the deep slip joint behind the geometry page: the anchor's
// kind decides which values it asks for.
TEST_F(RealDisplay, AnchorTable) {
  const char* const g = "IDC_ANKER_GRID";
  using E = Editor;
  using R = Road;
  RunDialog("Ankerangaben", 2, "IDC_GEOM_TGF_ANCHOR", "IDD_PILE_GEOM_ANKER", {
      {"Ankertyp", g, 1, 2, E::List, R::Click, "Rundstahlanker", "Rundstahlanker", "input/mate[0]/anker[0]@typ", "1",
       {{20, 2, true, "0.00 kN"}}, "Ankerangaben-Maus"},
      {"Ankertyp", g, 1, 2, E::List, R::Arrows, "Verpressanker", "Verpressanker", "input/mate[0]/anker[0]@typ", "0",
       {{20, 2, true, "0.00 kN/m²"}}, "Ankerangaben-Tasten"},
      {"Länge des Verpresskörpers", g, 5, 2, E::Edit, R::Return, "6", "6.000 m", "input/mate[0]/anker[0]@lv", "6"},
  });
}

namespace {

// Where the keyboard is: the grid and cell of an open editor or of a
// grid's focus cell, or the control's name.
std::string FocusStop(QWidget* dialog) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return "(nichts)";
  for (QWidget* up = w; up; up = up->parentWidget()) {
    auto* grid = qobject_cast<QAbstractScrollArea*>(up);
    if (!grid || !dialog->isAncestorOf(grid) || grid->objectName().isEmpty() ||
        !grid->objectName().startsWith(QStringLiteral("IDC_")))
      continue;
    const QPoint cell = FocusCell(grid);
    return grid->objectName().toStdString() + " " + std::to_string(cell.y()) + "," + std::to_string(cell.x());
  }
  return w->objectName().toStdString();
}

}  // namespace

// Tab walks the geometry page as the engineer reads it: every value of a
// table from the top, then the next table, a drop-down opened and left as
// it was; Shift+Tab walks the same way back. Nothing it passes changes.
TEST_F(RealDisplay, TabOrderThroughThePage) {
  ShowTab(2);
  QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
  ASSERT_NE(wall, nullptr);
  const auto stored = SaveAndRead();
  ClickCell(wall, 1, 2);
  Settle();
  std::vector<std::string> forward{FocusStop(Dialog())};
  for (int i = 0; i < 22; ++i) {
    Key(Qt::Key_Tab);
    Settle();
    forward.push_back(FocusStop(Dialog()));
  }
  const std::vector<std::string> expected{
      // A design of a simply supported wall: its rounding, no equivalent
      // force, the embedment it finds greyed.
      "IDC_GEOM_WALL 1,2",    "IDC_GEOM_WALL 2,2",    "IDC_GEOM_WALL 4,2",
      "IDC_GEOM_TERRAIN 1,2", "IDC_GEOM_TERRAIN 2,2", "IDC_GEOM_ANCHOR 1,2",  "IDC_GEOM_ANCHOR 2,2",
      "IDC_GEOM_ANCHOR 3,2",  "IDC_GEOM_ANCHOR 4,2",  "IDC_GEOM_ANCHOR 5,2",  "IDC_GEOM_FURTHER 1,2",
      "IDC_GEOM_FURTHER 2,2", "IDC_GEOM_FURTHER 3,2", "IDC_GEOM_FURTHER 4,2", "IDC_GEOM_PROFILE 1,2",
      "IDC_GEOM_PROFILE 2,2", "IDC_GEOM_PROFILE 3,2", "IDC_GEOM_TGF_ANCHOR"};
  ASSERT_GE(forward.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(forward.begin(), forward.begin() + static_cast<long>(expected.size())), expected);
  // Back from the button through the tables.
  std::vector<std::string> backward;
  while (!forward.empty() && forward.back() != "IDC_GEOM_TGF_ANCHOR") {
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    Settle();
    forward.pop_back();
  }
  for (size_t i = 0; i + 1 < expected.size(); ++i) {
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    Settle();
    backward.push_back(FocusStop(Dialog()));
  }
  EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin() + 1, expected.rend()));
  if (QApplication::activePopupWidget()) Key(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(SaveAndRead(), stored);
}

namespace {

// Runs `act` on the context menu that the next right click opens (the
// menu runs its own loop inside the click); `texts` gets its entries.
void OnNextMenu(std::vector<std::string>& texts, const std::function<void(QMenu*)>& act) {
  auto* watch = new QTimer;
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, &texts, act] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    watch->stop();
    watch->deleteLater();
    for (QAction* a : menu->actions()) texts.push_back(a->isSeparator() ? "---" : a->text().toStdString());
    act(menu);
  });
  watch->start();
}

void ClickAction(QMenu* menu, const char* text) {
  for (QAction* a : menu->actions())
    if (a->text() == QString::fromUtf8(text)) {
      ClickAt(menu, menu->actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << text << " is not in the menu";
  menu->close();
}

}  // namespace

// The tables' context menus, by mouse: the row commands of the loads and
// of the soil layers, a variable put into a value, and a menu left with
// Escape. With no soil layer left, the refusal's jump leads to their table.
TEST_F(RealDisplay, ContextMenus) {
  ShowTab(4);
  QAbstractScrollArea* loads = Grid(Dialog(), "IDC_LAST_GRID");
  ASSERT_NE(loads, nullptr);
  std::vector<std::string> texts;
  OnNextMenu(texts, [](QMenu* menu) { ClickAction(menu, "Zeile duplizieren"); });
  ClickCell(loads, 1, 3, Qt::RightButton);
  Settle();
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + std::min<size_t>(5, texts.size())),
            (std::vector<std::string>{"Zeile löschen", "Zeile kopieren", "Zeile einfügen", "Zeile duplizieren",
                                      "Leerzeile einfügen"}));
  auto stored = SaveAndRead();
  EXPECT_EQ(stored["input/last[0]/gruppe[1]@bez"], "Verkehrslast");
  EXPECT_EQ(stored["input/last[0]/gruppe[1]@art"], "1");

  // Escape leaves the menu and changes nothing.
  texts.clear();
  OnNextMenu(texts, [](QMenu*) { Key(Qt::Key_Escape); });
  ClickCell(loads, 2, 3, Qt::RightButton);
  Settle();
  EXPECT_FALSE(texts.empty());
  EXPECT_EQ(SaveAndRead(), stored);

  // A value offers the variables of the position: one chosen becomes the
  // value's formula, and the edit goes on in the cell.
  texts.clear();
  OnNextMenu(texts, [](QMenu* menu) { ClickAction(menu, "Verkehrslast hinter der Wand\t(q_verkehr=10 kN/m²)"); });
  ClickCell(loads, 2, 4, Qt::RightButton);
  Settle();
  EXPECT_EQ(std::vector<std::string>(texts.end() - std::min<size_t>(3, texts.size()), texts.end()),
            (std::vector<std::string>{"Aushubtiefe\t(h_aushub=6 m)", "Verkehrslast hinter der Wand\t(q_verkehr=10 kN/m²)",
                                      "Ankerlage unter Wandkopf\t(t_anker=1.5 m)"}));
  QLineEdit* edit = OpenEditor<QLineEdit>(loads);
  ASSERT_NE(edit, nullptr) << "the edit does not go on";
  EXPECT_EQ(edit->text(), "q_verkehr");
  Type("*2");
  Key(Qt::Key_Return);
  Settle();
  stored = SaveAndRead();
  EXPECT_EQ(stored["input/last[0]/gruppe[1]/v[0]@exp"], "q_verkehr*2");
  EXPECT_EQ(stored["input/last[0]/gruppe[1]@v"], "20");

  // The soil layers: the first row deleted.
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  texts.clear();
  OnNextMenu(texts, [](QMenu* menu) { ClickAction(menu, "Zeile löschen"); });
  ClickCell(soil, 1, 4, Qt::RightButton);
  Settle();
  stored = SaveAndRead();
  EXPECT_EQ(stored["input/bode[0]/gruppe[0]@kurz"], "GW");
  EXPECT_EQ(stored.count("input/bode[0]/gruppe[1]@kurz"), 0u);

  // The other one too: the calculation names the soil page's table and
  // leads there.
  OnNextMenu(texts, [](QMenu* menu) { ClickAction(menu, "Zeile löschen"); });
  ClickCell(soil, 1, 4, Qt::RightButton);
  Settle();
  EXPECT_EQ(CalculateThroughTheList("no-soil-list", "IDC_PLAU_JUMP"),
            std::vector<std::string>{"Bodenaufbau: keine Bodenschichten"});
  EXPECT_EQ(Dialog()->findChild<QTabBar*>()->currentIndex(), 3);
  EXPECT_EQ(QApplication::focusWidget(), soil);
  EXPECT_EQ(FocusCell(soil), QPoint(1, 1));
}

// The preview's tabs, clicked in its window. Where the screen (1280 ×
// 1024) has no room beside the main window, the preview leaves every
// page's buttons, the tab row and the status line visible (below them),
// the pages chosen by their tabs.
TEST_F(RealDisplay, PreviewTabs) {
  QWidget* preview = window->PreviewWindow();
  ASSERT_NE(preview, nullptr);
  QTabBar* tabs = window->PreviewDialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_GE(tabs->count(), 4);
  for (int tab : {1, 2, 3, 0}) {
    SCOPED_TRACE(tabs->tabText(tab).toStdString());
    ClickAt(tabs, tabs->tabRect(tab).center());
    Settle();
    EXPECT_EQ(tabs->currentIndex(), tab);
  }
  QTabBar* pages = Dialog()->findChild<QTabBar*>();
  ASSERT_NE(pages, nullptr);
  const QRect placed = preview->frameGeometry();
  for (int tab = 0; tab < pages->count(); ++tab) {
    SCOPED_TRACE(pages->tabText(tab).toStdString());
    ShowTab(tab);
    ASSERT_EQ(pages->currentIndex(), tab);
    EXPECT_EQ(preview->frameGeometry(), placed) << "the preview moved";
    for (const auto& [what, rect] : ButtonsAndStatus(window.get(), pages))
      EXPECT_FALSE(placed.intersects(rect.translated(window->geometry().topLeft()))) << what;
  }
  // The two windows as the screen shows them.
  EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
      QString::fromStdString(std::string(PILE_BINARY_DIR) + "/tests/display/preview-beside-the-buttons.png")));
}

namespace {

// Whether the saved position counts the report beside it as current: it
// holds the fingerprint of that file, as "info" reads it.
bool ReportCountsAsCurrent(const fs::path& pos) {
  const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  unsigned char stored[16] = {}, file[16] = {};
  TREEDOC_GetBinData(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"), "output_fingerprint", stored, 16);
  TREEDOC_CloseDoc(doc);
  const std::string report = pile::OutputFileFor(pos.string(), ".rtf");
  return TREEDOC_GetFingerPrintOfFile(report.c_str(), file) == 1 && std::memcmp(stored, file, 16) == 0 &&
         std::any_of(std::begin(stored), std::end(stored), [](unsigned char b) { return b != 0; });
}

}  // namespace

// "OK" after the preview wrote the report ("Vorschau Ausgabe") and the
// results tab calculated the same input again: the position is saved with
// its report counted as current, as after "calc"; so it is after an input
// changed since, which "OK" calculates again with its report. With the
// report editor on, the first tab shows the report's text: a visit leaves
// its text in its stored bytes.
TEST_F(RealDisplay, OkKeepsTheReportOfTheSameInputCurrent) {
  const std::string example = pile::test::ReadFile(path);
  const std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;"
                             "\\red7\\green13\\blue255;}\\pard Bemessung\\par\r\n\\cf2 t = 2*3 = 6\\par\r\n"
                             "\\cf1 Ende\\par\r\n}";
  const struct {
    const char* name;
    bool editor;  // the report editor on the first tab
    bool edit;
  } cases[] = {{"dieselbe Eingabe", false, false},
               {"Eingabe geändert", false, true},
               {"Bericht angesehen", true, false},
               {"Bericht geändert", true, true}};
  // The template the report's text is set in.
  fs::copy_file(pile::test::SourceDir() / ".." / ".." / "resources" / "Standard Vorlage.rtf",
                pile::test::ProgramRoot() / "Standard Vorlage.rtf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    Settle();
    TREEDOC_CloseDoc(doc);
    pile::test::WriteFile(path, example);
    if (c.editor) pile::test::StoreReport(path, report);
    ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", c.editor ? 1 : 0));
    // The editor calculates the text it loads under a progress window that
    // closes itself.
    if (c.editor) modals.reset();
    Open();
    QTabBar* preview = window->PreviewDialog()->findChild<QTabBar*>();
    ASSERT_NE(preview, nullptr);
    ClickAt(preview, preview->tabRect(2).center());
    Settle();
    if (c.editor) {
      ShowTab(0);
      QTextEdit* editor = Dialog()->findChild<QTextEdit*>(QStringLiteral("IDC_ETXT_RICHEDIT"));
      ASSERT_TRUE(editor && editor->isVisible());
      ClickAt(editor->viewport(), QPoint(40, 10));
      if (c.edit) Type("x");
      Settle();
      EXPECT_EQ(editor->toPlainText().contains(QLatin1Char('x')), c.edit);
      Picture(Dialog(), c.edit ? "report-editor-typed" : "report-editor-visited");
      modals = std::make_unique<ModalScript>();
    } else if (c.edit) {
      ShowTab(3);
      TypeIntoCell(Grid(Dialog(), "IDC_BODE_GRID"), 1, 4, "Torf");
    }
    ShowTab(5);
    ClickAt(window->OkButton(), window->OkButton()->rect().center());
    Settle();
    ASSERT_FALSE(window->isVisible());
    EXPECT_TRUE(ReportCountsAsCurrent(path));
    if (c.editor && !c.edit) { EXPECT_EQ(pile::test::StoredReport(path), report); }
  }
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

namespace {

// Notes when Qt asks a widget for its tip: the pointer rested on it.
class TipAsked : public QObject {
 public:
  bool asked = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ToolTip) asked = true;
    return false;
  }
};

// The tip a hand resting on a cell brings up; empty when Qt asked the cell
// for its tip and none came.
QString TipOver(QAbstractScrollArea* grid, int row, int col) {
  const QRect cell = CellRect(grid, row, col);
  if (cell.isEmpty()) return {};
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kPatience))
    return QStringLiteral("(Tipp bleibt)");
  QWidget* top = grid->window();
  TipAsked watch;
  grid->viewport()->installEventFilter(&watch);
  // The hand comes from elsewhere: a pointer that does not move brings up
  // no tip.
  QTest::mouseMove(top->windowHandle(), grid->viewport()->mapTo(top, cell.topLeft() + QPoint(2, 2)));
  QTest::mouseMove(top->windowHandle(), grid->viewport()->mapTo(top, cell.center()));
  // The grid answers the question at once, with a tip or without one.
  const bool asked = QTest::qWaitFor([&] { return watch.asked; }, kPatience);
  grid->viewport()->removeEventFilter(&watch);
  if (!asked) return QStringLiteral("(nicht gefragt)");
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QString StatusLine(ShowWindow& window) { return window.statusBar()->currentMessage(); }

}  // namespace

// A name no table defines, typed into a number: the cell says so (its
// wave, its tip, the status line) for as long as it lasts, the
// calculation is refused with the cell named and led to (F1 in the list
// helps), and the formula and its value stay as typed; defined in the
// variable table, the name counts.
TEST_F(RealDisplay, AnUndefinedNameIsToldAndStopsTheCalculation) {
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  const char* const phi = "input/bode[0]/gruppe[0]@phi";
  const auto before = InputOf(path);
  // Columns: 6 moist unit weight, 7 friction angle.
  for (const auto& [col, text] : {std::pair{7, "phi_sandd"}, std::pair{6, "abc"}}) TypeIntoCell(soil, 1, col, text);
  // Return went on to the next cell, the friction angle: its editor shows
  // the formula.
  if (OpenEditor<QLineEdit>(soil)) Key(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(Shown(soil, 1, 7).toStdString(), "0.00 °");
  EXPECT_EQ(Shown(soil, 1, 6).toStdString(), "0.00 kN/m³");
  EXPECT_EQ(FocusCell(soil), QPoint(7, 1));
  EXPECT_EQ(StatusLine(*window).toStdString(), "'phi_sandd' nicht definiert");
  EXPECT_EQ(TipOver(soil, 1, 6).toStdString(), "'abc' nicht definiert");
  Picture(window.get(), "undefined-name-cell");
  // A cell without a warning has no tip, and the focus there clears the
  // status line.
  EXPECT_EQ(TipOver(soil, 1, 4).toStdString(), "");
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Settle();
  EXPECT_EQ(FocusCell(soil), QPoint(4, 1));
  EXPECT_EQ(StatusLine(*window).toStdString(), "");

  // The results tab calculates: the check names both cells, as errors, and
  // the engineer jumps to the first.
  // F1 in the list helps as on the results tab.
  std::vector<std::string> listed;
  QString title, help;
  modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget* plau) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(plau, kPatience));
    title = plau->windowTitle();
    auto* tree = plau->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) listed.push_back(tree->topLevelItem(i)->text(0).toStdString());
    Picture(plau, "undefined-name-plausibility");
    auto* jump = plau->findChild<QPushButton*>(QStringLiteral("IDC_PLAU_JUMP"));
    ASSERT_NE(jump, nullptr);
    HelpFirst(plau, help, [jump] { ClickAt(jump, jump->rect().center()); });
  });
  ShowTab(5);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_EQ(title.toStdString(), "Plausibilitätskontrolle v.2.0");
  EXPECT_TRUE(help.contains(QStringLiteral("Thema: Ergebnisse.htm"))) << help.toStdString();
  // The weight below groundwater is not read in a position without
  // groundwater: its cell tells its warning, the check does not stop there.
  EXPECT_EQ(listed, (std::vector<std::string>{"Bodenaufbau, Schicht 1, φ: 'phi_sandd' nicht definiert"}));
  EXPECT_EQ(Dialog()->findChild<QTabBar*>()->currentIndex(), 3);
  EXPECT_EQ(FocusCell(soil), QPoint(7, 1));

  // Nothing calculated; the formulas and their values as typed.
  auto saved = SaveAndRead();
  EXPECT_EQ(saved["input/bode[0]/gruppe[0]/phi[0]@exp"], "phi_sandd");
  EXPECT_EQ(saved[phi], "0");
  EXPECT_EQ(saved["input/bode[0]/gruppe[0]/gamma_feucht[0]@exp"], "abc");
  for (const auto& [key, value] : InputOf(path))
    if (key.rfind("result", 0) == 0) ADD_FAILURE() << "a result was written: " << key;

  // The names defined in the variable table: the cells count them.
  ShowTab(0);
  QAbstractScrollArea* vars = Grid(Dialog(), "IDC_VARDEF_GRID");
  ASSERT_NE(vars, nullptr);
  // The table holds three entries: each name typed into the empty row
  // becomes the fourth, the fifth.
  int empty = 4;
  for (const auto& [name, value] : {std::pair{"phi_sandd", "32,5"}, std::pair{"abc", "19"}}) {
    ClickCell(vars, empty++, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(vars) != nullptr; }, kPatience));
    Type(name);
    Key(Qt::Key_Tab);
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(vars) != nullptr; }, kPatience));
    Type(value);
    Key(Qt::Key_Return);
    Settle();
  }
  ShowTab(3);
  EXPECT_EQ(Shown(soil, 1, 7).toStdString(), "32.50 °");
  EXPECT_EQ(TipOver(soil, 1, 7).toStdString(), "");
  saved = SaveAndRead();
  EXPECT_EQ(saved[phi], "32.5");
  EXPECT_EQ(saved["input/bode[0]/gruppe[0]@gamma_feucht"], "19");
}

// A variable typed into the empty row of the variable table, its kind not
// chosen: it is one, kept, saved and there again after reopening.
TEST_F(RealDisplay, AVariableTypedIntoTheEmptyRowIsKept) {
  const char* const g = "IDC_VARDEF_GRID";
  ShowTab(0);
  QAbstractScrollArea* vars = Grid(Dialog(), g);
  ASSERT_NE(vars, nullptr);
  const int empty = 4;
  ASSERT_FALSE(window->IsModified());
  ClickCell(vars, empty, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(vars) != nullptr; }, kPatience));
  Type("Bermenbreite");
  Key(Qt::Key_Tab);
  Type("b_berme");
  Key(Qt::Key_Tab);
  Type("2.5");
  Key(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Shown(vars, empty, 0).toStdString(), "Variable");
  EXPECT_EQ(Shown(vars, empty, 3).toStdString(), "2.5");
  EXPECT_TRUE(TakesInput(vars, empty + 1, 1)) << "no new empty row";
  EXPECT_TRUE(window->IsModified());
  auto saved = SaveAndRead();
  EXPECT_EQ(saved["input/vardef[0]@numOfEntries"], "4");
  EXPECT_EQ(saved["input/vardef[0]/entry[3]@varName"], "b_berme");
  EXPECT_EQ(saved["input/vardef[0]/entry[3]@desc"], "Bermenbreite");
  EXPECT_EQ(saved["input/vardef[0]/entry[3]@val"], "2.5");
  Reopen();
  ShowTab(0);
  vars = Grid(Dialog(), g);
  EXPECT_EQ(Shown(vars, empty, 1).toStdString(), "Bermenbreite");
  EXPECT_EQ(Shown(vars, empty, 2).toStdString(), "b_berme");
  EXPECT_EQ(Shown(vars, empty + 1, 1).toStdString(), "");
  Picture(Dialog(), "vardef-reopened");
}

// An action begun in the empty row by its load group gets the next free
// number and stays when the engineer moves on.
TEST_F(RealDisplay, AnActionBegunWithoutANumberStays) {
  const char* const g = "IDC_LK_GRID";
  // Columns: 1 number, 3 load group.
  ShowTab(4);
  InDialog("IDC_LAST_ACTIONS", "IDD_LK_DLG", [&](QWidget* dialog) {
    QAbstractScrollArea* grid = Grid(dialog, g);
    ASSERT_NE(grid, nullptr);
    int empty = 1;
    while (!Shown(grid, empty, 1).isEmpty()) ++empty;
    ClickCell(grid, empty, 3);
    QComboBox* list = OpenList(grid);
    ASSERT_NE(list, nullptr);
    ClickItem(list, "außergewöhnlich");
    Settle();
    ClickCell(grid, 1, 1);
    Key(Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Shown(grid, empty, 1).toStdString(), std::to_string(empty));
    EXPECT_EQ(Shown(grid, empty, 3).toStdString(), "außergewöhnlich");
  });
  auto saved = SaveAndRead();
  EXPECT_EQ(saved["input/lastUeberlagerung[0]/einwirkungen[0]/einwirkung[3]@einw"], "4");
  EXPECT_EQ(saved["input/lastUeberlagerung[0]/einwirkungen[0]/einwirkung[3]@indexGruppe"], "3");
}

// The list of an empty cell opened by keys: Down reaches its first item.
TEST_F(RealDisplay, DownReachesTheFirstItemOfAnEmptyCellsList) {
  const struct {
    int tab;
    const char* grid;
    int row, col;
    const char* first;
    Qt::KeyboardModifiers mods;
    Qt::Key open;
  } cases[] = {
      {4, "IDC_LAST_GRID", 2, 1, "Kronenl.", Qt::NoModifier, Qt::Key_F4},
      {4, "IDC_LAST_GRID", 2, 1, "Kronenl.", Qt::AltModifier, Qt::Key_Down},
      {0, "IDC_VARDEF_GRID", 4, 4, "m", Qt::NoModifier, Qt::Key_F4},
      {0, "IDC_VARDEF_GRID", 4, 4, "m", Qt::AltModifier, Qt::Key_Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + (c.mods ? " Alt+Pfeil ab" : " F4"));
    ShowTab(c.tab);
    QAbstractScrollArea* grid = Grid(Dialog(), c.grid);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(Shown(grid, c.row, c.col).toStdString(), "");
    ClickCell(grid, c.row, c.col);
    ASSERT_NE(OpenList(grid), nullptr);
    Key(Qt::Key_Escape);
    Settle();
    Key(c.open, c.mods);
    QComboBox* list = OpenList(grid);
    ASSERT_NE(list, nullptr);
    Key(Qt::Key_Down);
    Settle();
    EXPECT_EQ(list->view()->currentIndex().row(), 0);
    Key(Qt::Key_Escape);
    Settle();
    if (QApplication::activePopupWidget()) Key(Qt::Key_Escape);
    Settle();
  }
}

// Every stop of Tab shows where it is: from the last control of the
// geometry page the next stop is the window's "OK".
TEST_F(RealDisplay, TabFromThePageReachesOk) {
  ShowTab(2);
  auto* anchor = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_GEOM_TGF_ANCHOR"));
  ASSERT_NE(anchor, nullptr);
  anchor->setFocus(Qt::TabFocusReason);
  Settle();
  Key(Qt::Key_Tab);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), window->OkButton())
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "(nichts)");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), anchor);
}

// F1 in a grid helps as F1 on its page, with the cell only selected and
// while a value is being typed: without the help file a message names it
// and the topic, every time the key is pressed, however the message is
// closed. After each the keyboard is back where it was: in the cell, whose
// next key starts an edit, or in the editor, its text, caret and selection
// kept, where typing goes on (19, F1, .5 is 19.5), on every page and in a
// plain text field alike.
TEST_F(RealDisplay, HelpFromAGridSaysWhatIsMissing) {
  ShowTab(2);
  QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
  ASSERT_NE(wall, nullptr);
  ClickCell(wall, 1, 2);
  // A click on a value opens its editor.
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(wall) != nullptr; }, kPatience));
  Key(Qt::Key_Escape);
  Settle();
  ASSERT_EQ(OpenEditor<QLineEdit>(wall), nullptr);
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE("Zelle gewählt, F1 Nr. " + std::to_string(press));
    const QString told = HelpOnF1(modals, Qt::Key_Return);
    EXPECT_TRUE(told.contains(QStringLiteral("pile.chm ist nicht installiert"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Thema: Geometrie_1a)_Kapitel_Übersicht.htm"))) << told.toStdString();
    // No hand brings the window forward: the keyboard comes back itself,
    // to the cell.
    ASSERT_NE(KeyWindow(), nullptr) << "no window has the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), wall)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "(nichts)");
    EXPECT_EQ(FocusCell(wall), QPoint(2, 1));
  }
  Type("7");
  Key(Qt::Key_Return);
  Settle();
  if (OpenEditor<QLineEdit>(wall)) Key(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(SaveAndRead()["input/geom[0]@wand_hw"], "7");

  // Each message closed another way: Return, a click on OK, Escape.
  const Qt::Key closes[] = {Qt::Key_Return, Qt::Key_unknown, Qt::Key_Escape};
  size_t n = 0;
  for (const TypingAroundHelp& c : TypingAroundHelpOnEveryPage()) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.row) + "," + std::to_string(c.col));
    const bool first = n == 0;
    TypeAroundHelp(
        c, closes[n++ % std::size(closes)],
        [&](QWidget* box) {
          if (first) Picture(box, "help-missing");
        },
        first ? "editing-after-help" : nullptr);
  }
  const auto saved = SaveAndRead();
  for (const TypingAroundHelp& c : TypingAroundHelpOnEveryPage())
    EXPECT_EQ(saved.count(c.stored) ? saved.at(c.stored) : "(fehlt)", c.value) << c.stored;
}

// F1 in the dialogs behind the pages' buttons, with the keyboard where the
// dialog opens and in a cell of its table (one being edited where the cell
// holds a value): the help of the dialog (its "Hilfe" button's, or that of
// the page it is opened from), each time the key is pressed; the keyboard
// is back in the cell after it.
TEST_F(RealDisplay, HelpInEveryDialog) {
  const struct {
    const char* title;
    int tab;
    const char* button;
    const char* form;
    const char* grid;  // a cell clicked before the second F1
    int row, col;
    bool edits;  // the click opens the cell's editor
    const char* topic;
  } cases[] = {
      {"Wertübernahme", 4, "IDC_LAST_TAKEOVER", "IDD_DLG_IMPORTVAL", nullptr, 0, 0, false,
       "Lastübernahme Einzelwerte.pdf ist nicht installiert"},
      {"Teilsicherheitsbeiwerte auf Widerstandsseite", 4, "IDC_LAST_PARTIAL", "IDD_PILE_TEIL", "IDC_TEIL_GRID", 1, 1,
       true, "Thema: Flächenlasten.htm"},
      {"Verdichtungserddruck", 1, "IDC_STEU_VERDICHTUNG", "IDD_PILE_AUSG_VERD", "IDC_AUSG_VERD_GRID", 2, 1, true,
       "Thema: Steuerwerte_1a)_Kapitel_Übersicht.htm"},
      {"Allgemeine Einstellungen", 1, "IDC_STEU_ALLGEMEIN", "IDD_DLG_ALLG", nullptr, 0, 0, false,
       "Ausgabesteuerung Allgemeines.pdf ist nicht installiert"},
      {"Ausgabesteuerung", 1, "IDC_STEU_AUSGABE", "IDD_PILE_AUSG", "IDC_AUSG_GRID_TEXT", 1, 1, false,
       "Thema: Steuerwerte_1a)_Kapitel_Übersicht.htm"},
      {"Angaben für die tiefe Gleitfuge", 2, "IDC_GEOM_TGF_ANCHOR", "IDD_PILE_GEOM_ANKER", "IDC_ANKER_GRID", 5, 2, true,
       "Thema: Geometrie_1a)_Kapitel_Übersicht.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ShowTab(c.tab);
    auto* button = Dialog()->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    std::vector<QString> told;
    const auto answer = [&](QWidget* box) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
      told.push_back(static_cast<QMessageBox*>(box)->text());
      if (c.edits && told.size() == 2) Picture(box, std::string("help-in-") + c.form);
      QAbstractButton* ok = static_cast<QMessageBox*>(box)->buttons().value(0);
      ASSERT_NE(ok, nullptr);
      ClickAt(ok, ok->rect().center());
    };
    QPointer<QWidget> shown;
    bool editing = false;
    modals->Expect(QString::fromLatin1(c.form), [&](QWidget* dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
      shown = dialog;
      EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
      // From the dialog's own loop: the help opens above it.
      QTimer::singleShot(0, dialog, [&] {
        modals->Expect(QStringLiteral("MessageBox"), answer).Expect(QStringLiteral("MessageBox"), answer);
        Key(Qt::Key_F1);
        Settle();
        if (c.grid) {
          QAbstractScrollArea* grid = Grid(shown, c.grid);
          ASSERT_NE(grid, nullptr);
          ClickCell(grid, c.row, c.col);
          Settle();
          editing = OpenEditor<QLineEdit>(grid) != nullptr;
        }
        Key(Qt::Key_F1);
        Settle();
        // The keyboard is back in the cell, in its editor where it was
        // being edited.
        if (QAbstractScrollArea* grid = c.grid ? Grid(shown, c.grid) : nullptr) {
          QWidget* back = editing ? static_cast<QWidget*>(OpenEditor<QLineEdit>(grid)) : grid;
          EXPECT_NE(back, nullptr) << "the editor is gone";
          EXPECT_TRUE(QTest::qWaitFor([&] { return back && QApplication::focusWidget() == back; }, kPatience));
        }
        for (int i = 0; i < 2 && shown && shown->isVisible(); ++i) Key(Qt::Key_Escape);
      });
    });
    ClickAt(button, button->rect().center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_EQ(editing, c.edits);
    ASSERT_EQ(told.size(), 2u);
    for (const QString& t : told) EXPECT_TRUE(t.contains(QString::fromUtf8(c.topic))) << t.toStdString();
    EXPECT_TRUE(!shown || !shown->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kPatience));
  }
}

// A report whose table cell holds a word longer than the editor lays out
// in reasonable time: the window opens with one message, the editor shows
// the report read-only, takes no typing, is read, selected and copied with
// the keys, and saving keeps it byte for byte.
TEST_F(RealDisplay, AReportOnlyShownTakesNoTypingAndCopiesItsText) {
  window.reset();
  Settle();
  TREEDOC_CloseDoc(doc);
  doc = 0;
  const std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Vorher\\par\r\n"
                             "\\trowd\\cellx2000\\cellx4835\\pard\\intbl Beschreibung:\\cell " +
                             std::string(300000, 'x') + "\\cell\\row\r\n\\pard Ende\\par\r\n}";
  pile::test::StoreReport(path, report);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  QString told;
  modals->Expect(QStringLiteral("MessageBox"), ReadAndConfirm(told));
  Open();
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(told.contains(QStringLiteral("ein Wort von 300000 Zeichen"))) << told.toStdString();

  ShowTab(0);
  // The report editor, the one text editor shown (the module holds its
  // own copy of the class: looked for as the Qt class it is).
  QTextEdit* editor = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* e = qobject_cast<QTextEdit*>(w); e && e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  ClickAt(editor->viewport(), QPoint(40, 40));
  Type("abc");
  Key(Qt::Key_Return);
  Key(Qt::Key_Delete);
  Settle();
  EXPECT_FALSE(window->IsModified());
  // Read with the keys: the first line selected from the top and copied.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Vorher");
  QApplication::clipboard()->clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  Settle();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("Beschreibung:")));
  EXPECT_TRUE(copied.contains(QStringLiteral("Ende")));
  EXPECT_EQ(copied.count(QLatin1Char('x')), 300000);
  EXPECT_FALSE(copied.contains(QChar(0x200B))) << "break chances copied";
  Picture(Dialog(), "report-shown-only");

  SaveAndRead();
  const std::string stored = pile::test::StoredReport(path);
  EXPECT_TRUE(stored == report) << stored.size() << " bytes kept of " << report.size();
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

// After the results tab refused to calculate and its list of messages was
// closed, by the jump or by "Abbrechen", the keyboard is back in the
// window, on the cell the jump leads to or on a control of the page shown:
// Ctrl+S saves what the window shows, and a second one too.
TEST_F(RealDisplay, CtrlSSavesAfterARefusedCalculation) {
  const char* const gamma2 = "input/bode[0]/gruppe[1]@gamma_feucht";
  const struct {
    const char* close;
    const char* gamma;
    int tab;  // the tab shown afterwards
  } cases[] = {{"IDC_PLAU_JUMP", "19.6", 3}, {"IDCANCEL", "19.7", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.close);
    ShowTab(3);
    QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
    ASSERT_NE(soil, nullptr);
    // Columns: 6 moist unit weight, 7 friction angle.
    for (const auto& [row, col, text] : {std::tuple{2, 6, c.gamma}, std::tuple{1, 7, "yy_undef"}})
      EnterIntoCell(soil, row, col, text);
    ASSERT_NE(InputOf(path).at(gamma2), c.gamma);
    modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget* plau) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(plau, kPatience));
      auto* button = plau->findChild<QPushButton*>(QString::fromLatin1(c.close));
      ASSERT_NE(button, nullptr);
      ClickAt(button, button->rect().center());
    });
    QTabBar* tabs = Dialog()->findChild<QTabBar*>();
    ClickAt(tabs, tabs->tabRect(5).center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_EQ(tabs->currentIndex(), c.tab);
    // No hand brings the window forward: the keys go where the display
    // sends them.
    ASSERT_NE(KeyWindow(), nullptr) << "no window has the keyboard";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->window(), window.get());
    EXPECT_TRUE(Dialog()->isAncestorOf(focus) && focus->isVisible()) << focus->metaObject()->className();
    EXPECT_EQ(focus, soil);
    if (std::string(c.close) == "IDC_PLAU_JUMP") {
      EXPECT_EQ(FocusCell(soil), QPoint(7, 1));
      Picture(window.get(), "jumped-to-the-cell");
    }
    for (int save = 0; save < 2; ++save) {
      Key(Qt::Key_S, Qt::ControlModifier);
      Settle();
      EXPECT_EQ(InputOf(path).at(gamma2), c.gamma) << "Strg+S Nr. " << save + 1;
    }
  }
}

// A calculation the solver refuses says why where its results would be, in
// the words of the dialog (the field's tab, table and label): a list when
// the results tab calculates, the results page, each leading to the field
// named; "OK" then says that the position would be saved without results
// and why, and lets the engineer go back, or saves it so, the position
// saying why in the same words. F1 helps in the list and in the question.
TEST_F(RealDisplay, ARefusedCalculationSaysWhyWhereTheResultsWouldBe) {
  const std::string phi = "Bodenaufbau, Schicht 1, φ: der Reibungswinkel muss zwischen 0° und 50° liegen";
  const std::string anchor = "Geometrie, Anker, Tiefe: die Ankerlage muss oberhalb der Baugrubensohle (6.00 m) liegen";
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  EnterIntoCell(soil, 1, 7, "80");
  QString title, help;
  EXPECT_EQ(CalculateThroughTheList("refusal-list", nullptr, &title, &help), std::vector<std::string>{phi});
  EXPECT_EQ(title.toStdString(), "Berechnung abgebrochen");
  // F1 there helps as on the results tab.
  EXPECT_TRUE(help.contains(QStringLiteral("Thema: Ergebnisse.htm"))) << help.toStdString();
  // The results page, where the results would be.
  QTabBar* tabs = Dialog()->findChild<QTabBar*>();
  EXPECT_EQ(tabs->currentIndex(), 5);
  auto* tree = Dialog()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_TREE"));
  auto* reasons = Dialog()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_LIST"));
  ASSERT_TRUE(tree && reasons);
  EXPECT_EQ(Lines(tree), std::vector<std::string>{"Berechnung abgebrochen"});
  EXPECT_EQ(Lines(reasons), std::vector<std::string>{phi});
  auto* message = Dialog()->findChild<QPlainTextEdit*>(QStringLiteral("IDC_RESULTS_MESSAGE"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->toPlainText().toStdString(), "Berechnung abgebrochen: " + phi + ".");
  Picture(window.get(), "refusal-results-page");
  auto* jump = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_RESULTS_JUMP"));
  ASSERT_TRUE(jump && jump->isVisible() && jump->isEnabled());
  ClickAt(jump, jump->rect().center());
  Settle();
  EXPECT_EQ(tabs->currentIndex(), 3);
  EXPECT_EQ(QApplication::focusWidget(), soil);
  EXPECT_EQ(FocusCell(soil), QPoint(7, 1));

  // Two refusals, the list's jump to the first.
  ShowTab(2);
  QAbstractScrollArea* anchors = Grid(Dialog(), "IDC_GEOM_ANCHOR");
  ASSERT_NE(anchors, nullptr);
  EnterIntoCell(anchors, 2, 2, "8");
  EXPECT_EQ(CalculateThroughTheList("refusal-list-two", "IDC_PLAU_JUMP"), (std::vector<std::string>{anchor, phi}));
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(QApplication::focusWidget(), anchors);
  EXPECT_EQ(FocusCell(anchors), QPoint(2, 2));

  // "OK": said, and the way back; F1 in the question helps as on the tab
  // shown.
  const std::string before = pile::test::ReadFile(path);
  QString told;
  help.clear();
  modals->Expect(QStringLiteral("SaveWithoutResults"), [&](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    told = static_cast<QMessageBox*>(box)->text();
    Picture(box, "ok-without-results");
    HelpFirst(box, help, [box] { ClickButton(box, QStringLiteral("Zurück zur Eingabe")); });
  });
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(help.contains(QStringLiteral("Thema: Geometrie_1a)_Kapitel_Übersicht.htm"))) << help.toStdString();
  EXPECT_EQ(told.toStdString(),
            "Wand Nord.kvx wird ohne Ergebnisse gespeichert.\n\nBerechnung abgebrochen: " + anchor + "; " + phi + ".");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(pile::test::ReadFile(path), before);
  // Saved so on purpose: the position says why.
  OkWithoutResults();
  EXPECT_EQ(InputOf(path).at("input/bode[0]/gruppe[0]@phi"), "80");
  const auto result = ResultOf(path);
  EXPECT_EQ(result.at("result@abbruch"), "1");
  EXPECT_EQ(result.at("result@message"), "Berechnung abgebrochen: " + anchor + "; " + phi + ".");
}

// "OK" with a name no table defines, the calculation not asked for: the
// position would be saved without results, and the box says why.
TEST_F(RealDisplay, OkWithAnUndefinedNameSaysThePositionHasNoResults) {
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  EnterIntoCell(soil, 1, 7, "yy_undef");
  const std::string before = pile::test::ReadFile(path);
  QString told;
  modals->Expect(QStringLiteral("SaveWithoutResults"), [&](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    told = static_cast<QMessageBox*>(box)->text();
    // Enter goes back: nothing is lost by it.
    Key(Qt::Key_Return);
  });
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_EQ(told.toStdString(), "Wand Nord.kvx wird ohne Ergebnisse gespeichert.\n\nBerechnung abgebrochen: "
                                "Bodenaufbau, Schicht 1, φ: 'yy_undef' nicht definiert.");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(pile::test::ReadFile(path), before);

  // So also for every other check a calculation makes of its input before
  // it runs: an anchor below the excavation floor, a friction angle no
  // soil has, the results page never opened.
  EnterIntoCell(soil, 1, 7, "55");
  ShowTab(2);
  QAbstractScrollArea* anchors = Grid(Dialog(), "IDC_GEOM_ANCHOR");
  ASSERT_NE(anchors, nullptr);
  EnterIntoCell(anchors, 2, 2, "7");
  modals->Expect(QStringLiteral("SaveWithoutResults"), [&](QWidget* box) {
    told = static_cast<QMessageBox*>(box)->text();
    Picture(box, "ok-input-refused");
    Key(Qt::Key_Escape);
  });
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_EQ(told.toStdString(), "Wand Nord.kvx wird ohne Ergebnisse gespeichert.\n\nBerechnung abgebrochen: "
                                "Geometrie, Anker, Tiefe: die Ankerlage muss oberhalb der Baugrubensohle (6.00 m) "
                                "liegen; Bodenaufbau, Schicht 1, φ: der Reibungswinkel muss zwischen 0° und 50° liegen.");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(pile::test::ReadFile(path), before);

  // Where no report can be made, "Ergebnisdokument erzeugen" says why.
  modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget*) { Key(Qt::Key_Escape); });
  ShowTab(5);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_EQ(Dialog()->findChild<QTabBar*>()->currentIndex(), 5);
  auto* document = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_RESULTS_DOCUMENT"));
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->isEnabled());
  EXPECT_TRUE(document->toolTip().startsWith(QStringLiteral("Kein Ergebnisdokument: Berechnung abgebrochen: Geometrie")))
      << document->toolTip().toStdString();
  EXPECT_EQ(document->statusTip(), document->toolTip());
  Picture(window.get(), "results-refused-document-off");
}

// A weight cleared in its cell is no value, not 0: stored empty, listed as
// missing when the calculation is asked for, the jump leading to it. A
// weight of 0 typed on purpose is an air layer: a warning in the list, the
// calculation run, and the results say so.
TEST_F(RealDisplay, AClearedWeightIsMissingAWeightOfZeroIsAirAndAnUnreadValueIsNoneOfThem) {
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  ClickCell(soil, 1, 5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(soil) != nullptr; }, kPatience));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Return);
  Settle();
  if (OpenEditor<QLineEdit>(soil)) Key(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(Shown(soil, 1, 5).toStdString(), "");
  EXPECT_EQ(SaveAndRead().at("input/bode[0]/gruppe[0]@gamma"), "");
  EXPECT_EQ(CalculateThroughTheList("cleared-weight-missing", "IDC_PLAU_JUMP"),
            std::vector<std::string>{"Bodenaufbau, Schicht 1, γ: der Wert fehlt"});
  EXPECT_EQ(Dialog()->findChild<QTabBar*>()->currentIndex(), 3);
  EXPECT_EQ(FocusCell(soil), QPoint(5, 1));

  // An air layer is no item of the list: the results tab calculates at
  // once, and its message says it.
  EnterIntoCell(soil, 1, 5, "0");
  EXPECT_EQ(Shown(soil, 1, 5).toStdString(), "0.00 kN/m³");
  ShowTab(5);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  auto* message = Dialog()->findChild<QPlainTextEdit*>(QStringLiteral("IDC_RESULTS_MESSAGE"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->toPlainText().contains(QStringLiteral("Bodenaufbau, Schicht 1: Luftschicht, ohne Wichte gerechnet")))
      << message->toPlainText().toStdString();
  Picture(window.get(), "air-layer-results");
  EXPECT_EQ(SaveAndRead().at("input/bode[0]/gruppe[0]@gamma"), "0");

  // A value the load's kind does not read is never required: "Abstand"
  // cleared on a strip load, the kind switched to an area load, the cell
  // turns grey and the position calculates.
  ShowTab(4);
  QAbstractScrollArea* loads = Grid(Dialog(), "IDC_LAST_GRID");
  ASSERT_NE(loads, nullptr);
  const auto choose = [&](const char* kind) {
    ClickCell(loads, 1, 1);
    QComboBox* list = OpenList(loads);
    ASSERT_NE(list, nullptr);
    ClickItem(list, kind);
    Settle();
  };
  choose("Teilfl.");
  ClickCell(loads, 1, 7);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(loads) != nullptr; }, kPatience));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Return);
  Settle();
  if (OpenEditor<QLineEdit>(loads)) Key(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(Shown(loads, 1, 7).toStdString(), "");
  choose("Flächenl.");
  EXPECT_FALSE(TakesInput(loads, 1, 7));
  EXPECT_EQ(SaveAndRead().at("input/last[0]/gruppe[0]@x"), "");
  ShowTab(5);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(message->toPlainText().startsWith(QStringLiteral("Berechnung abgeschlossen")))
      << message->toPlainText().toStdString();
  Picture(window.get(), "unread-value-cleared-results");
}

// A number beyond a double's range is refused in the cell it is typed in,
// as other wrong input is, and never stored; the results tab then
// calculates without a word of it.
TEST_F(RealDisplay, ANumberBeyondRangeIsRefusedInItsCell) {
  ShowTab(2);
  QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
  ASSERT_NE(wall, nullptr);
  // The rounding of the design.
  const QString shown = Shown(wall, 4, 2);
  QString told;
  modals->Expect(QStringLiteral("MessageBox"), [&](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    told = static_cast<QMessageBox*>(box)->text();
    Picture(box, "number-beyond-range");
    QAbstractButton* ok = static_cast<QMessageBox*>(box)->buttons().value(0);
    ASSERT_NE(ok, nullptr);
    ClickAt(ok, ok->rect().center());
  });
  EnterIntoCell(wall, 4, 2, "1e400");
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_EQ(told.toStdString(), "Die Zahl 1e400 ist zu groß (keine endliche Zahl).");
  EXPECT_EQ(Shown(wall, 4, 2), shown);
  EXPECT_EQ(SaveAndRead().at("input/geom[0]@rundung"), "10");
  ShowTab(5);
  Settle();
  auto* tree = Dialog()->findChild<QTreeWidget*>(QStringLiteral("IDC_RESULTS_TREE"));
  ASSERT_NE(tree, nullptr);
  EXPECT_GT(tree->topLevelItemCount(), 1);
}

// A refused calculation's list closed without a choice (Escape, or
// "Abbrechen") goes back to the tab the results tab was entered from, the
// keyboard on the table and row that had it: the next Tab goes on from
// there.
TEST_F(RealDisplay, ClosingTheListGoesBackToWhereTheEngineerWas) {
  // A name no table defines: the plausibility check refuses the run.
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  ASSERT_NE(soil, nullptr);
  EnterIntoCell(soil, 1, 7, "yy_undef");
  const struct {
    int tab;
    const char* grid;
    int row, col;
    const char* close;  // the list's button; none: Escape
  } cases[] = {
      {3, "IDC_BODE_GRID", 2, 6, nullptr},
      {0, "IDC_VARDEF_GRID", 1, 1, "IDCANCEL"},
      {4, "IDC_LAST_GRID", 1, 4, nullptr},
  };
  QTabBar* tabs = Dialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(tabs->tabText(c.tab).toStdString());
    ShowTab(c.tab);
    QAbstractScrollArea* grid = Grid(Dialog(), c.grid);
    ASSERT_NE(grid, nullptr);
    ClickCell(grid, c.row, c.col);
    Settle();
    if (OpenEditor<QLineEdit>(grid)) Key(Qt::Key_Escape);
    Settle();
    const QPoint cell = FocusCell(grid);
    modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget* plau) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(plau, kPatience));
      if (!c.close) {
        Key(Qt::Key_Escape);
        return;
      }
      auto* button = plau->findChild<QPushButton*>(QString::fromLatin1(c.close));
      ASSERT_NE(button, nullptr);
      ClickAt(button, button->rect().center());
    });
    ClickAt(tabs, tabs->tabRect(5).center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_EQ(tabs->currentIndex(), c.tab);
    ASSERT_NE(KeyWindow(), nullptr) << "no window has the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), grid)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "(nichts)");
    // On its row (the variable table, filled again as its tab shows,
    // starts the row at its first cell).
    EXPECT_EQ(FocusCell(grid).y(), cell.y());
    if (c.tab == 0) Picture(window.get(), "back-after-the-list");
    // Tab goes on in the same table, not from the top of another page.
    Key(Qt::Key_Tab);
    Settle();
    if (OpenEditor<QLineEdit>(grid) || OpenEditor<QComboBox>(grid)) Key(Qt::Key_Escape);
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
  }
}

// "Speichern unter" for a position protected from writing: Qt's own dialog
// speaks German, dates and types included (a position's type "Position"),
// shows every column's text whole and starts from a free name beside the
// position; the name typed and Return save the copy.
TEST_F(RealDisplay, TheSaveAsDialogIsGerman) {
  ::chmod(path.c_str(), 0444);
  const fs::path copy = path.parent_path() / "Wand Ost.kvx";
  modals->Expect(QStringLiteral("WriteProtected"), [&](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
      if (b->text() == QStringLiteral("Speichern unter …")) ClickAt(b, b->rect().center());
  });
  std::vector<std::string> texts, cut, menu;
  QString proposed, filter;
  modals->Expect(QStringLiteral("SaveAs"), [&](QWidget* dialog) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
    Settle();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) filter = types->currentText();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, kPatience));
    Settle();
    // Captions as they read, without their mnemonics' marks.
    const auto read = [](QString text) { return text.remove(QLatin1Char('&')).toStdString(); };
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->isVisible()) texts.push_back(read(l->text()));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible()) texts.push_back(read(b->text()));
    QAbstractItemModel* model = view->model();
    for (int col = 0; col < model->columnCount(); ++col) {
      if (view->isColumnHidden(col)) continue;
      texts.push_back(model->headerData(col, Qt::Horizontal).toString().toStdString());
      for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, col, view->rootIndex());
        const QString text = index.data().toString();
        texts.push_back(text.toStdString());
        // The cell's text and its decoration fit the column.
        if (view->sizeHintForIndex(index).width() > view->columnWidth(col))
          cut.push_back(text.toStdString() + " (" + std::to_string(view->sizeHintForIndex(index).width()) +
                        " px, Spalte " + std::to_string(view->columnWidth(col)) + " px)");
      }
    }
    Picture(dialog, "save-as");
    // The name field's own menu.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    OnNextMenu(menu, [](QMenu* m) {
      Picture(m, "save-as-edit-menu");
      Key(Qt::Key_Escape);
    });
    ClickAt(name, name->rect().center(), Qt::RightButton);
    // The field's menu pops up without a loop of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.empty() && !QApplication::activePopupWidget(); }, kPatience));
    ClickAt(name, name->rect().center());
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("Wand Ost");
    Key(Qt::Key_Return);
  });
  Key(Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  const auto has = [&](const char* text) {
    return std::find(texts.begin(), texts.end(), std::string(text)) != texts.end();
  };
  for (const char* text : {"Speichern", "Abbrechen", "Name", "Größe", "Typ", "Änderungsdatum", "Dateiname:",
                           "Dateien des Typs:", "Suchen in:", "Wand Nord.kvx", "Position"})
    EXPECT_TRUE(has(text)) << text;
  EXPECT_FALSE(has("Einfaches Textdokument")) << ::testing::PrintToString(texts);
  // A free name beside the protected position, not its own.
  EXPECT_EQ(proposed.toStdString(), "Wand Nord Kopie.kvx");
  EXPECT_EQ(filter.toStdString(), "Position (*.kvx)");
  // The position's date in the German short form.
  const QDateTime changed = QFileInfo(QString::fromStdString(path.string())).lastModified();
  EXPECT_TRUE(has(QLocale(QLocale::German, QLocale::Germany).toString(changed, QLocale::ShortFormat).toUtf8().constData()))
      << ::testing::PrintToString(texts);
  EXPECT_EQ(cut, std::vector<std::string>{});
  EXPECT_TRUE(std::find(menu.begin(), menu.end(), "&Rückgängig\tCtrl+Z") != menu.end() ||
              std::find(menu.begin(), menu.end(), "&Rückgängig\tStrg+Z") != menu.end())
      << ::testing::PrintToString(menu);
  EXPECT_TRUE(fs::exists(copy));
}

// Another program replaced the position since it was read: "Speichern
// unter" with the name it proposes, the position's own, replaces the file
// only when the engineer confirms the file dialog's question; "Nein"
// leaves the other program's file as it is.
TEST_F(RealDisplay, SaveAsTheSameNameReplacesOnlyWhenConfirmed) {
  std::string other = pile::test::ReadFile(path);
  other.replace(other.find("Spundwand Baugrube Nord"), 23, "Von anderswo gespeichert");
  pile::test::WriteFile(path.string() + ".neu", other);
  fs::rename(path.string() + ".neu", path);
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "Ja" : "Nein");
    modals->Expect(QStringLiteral("ChangedSinceRead"), [&](QWidget* box) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
      for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
        if (b->text() == QStringLiteral("Speichern unter …")) ClickAt(b, b->rect().center());
    });
    QString asked;
    modals->Expect(QStringLiteral("SaveAs"), [&](QWidget* dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
      Settle();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text().toStdString(), "Wand Nord.kvx");
      // Return on the name proposed, from the dialog's own loop, where the
      // question it asks before it replaces is met by the next step.
      QTimer::singleShot(0, dialog, [dialog, confirm] {
        Key(Qt::Key_Return);
        Settle();
        // Not confirmed: the dialog stays for another name; it is left.
        if (!confirm && dialog->isVisible()) Key(Qt::Key_Escape);
      });
    });
    modals->Expect(QString(), [&](QWidget* box) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
      auto* question = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(question, nullptr);
      asked = question->text();
      Picture(box, confirm ? "save-as-replace-yes" : "save-as-replace-no");
      QAbstractButton* answer = question->button(confirm ? QMessageBox::Yes : QMessageBox::No);
      ASSERT_NE(answer, nullptr);
      ClickAt(answer, answer->rect().center());
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_NE(asked.indexOf(QStringLiteral("Wand Nord.kvx")), -1) << asked.toStdString();
    const std::string now = pile::test::ReadFile(path);
    if (!confirm) {
      EXPECT_TRUE(now == other) << "replaced without the engineer's word";
      continue;
    }
    EXPECT_EQ(now.find("Von anderswo gespeichert"), std::string::npos);
    EXPECT_NE(now.find("Spundwand Baugrube Nord"), std::string::npos);
  }
  // From now on the file written is the one read: saved without asking.
  Key(Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_TRUE(window->isVisible());
}

namespace {

// What the status line shows: a control's message while it lasts, else
// the tip of the page.
QString ShownStatus(ShowWindow& window) {
  if (!window.statusBar()->currentMessage().isEmpty()) return window.statusBar()->currentMessage();
  auto* tip = window.statusBar()->findChild<QLabel*>(QStringLiteral("TipText"));
  return tip && tip->isVisible() ? tip->text() : QString();
}

}  // namespace

// The status line shows the text of a page's tip where its tip file is
// installed, and nothing of it where it is not: never a file's name, on
// the dialog's tabs, the preview's, or with the list of messages open.
TEST_F(RealDisplay, TheStatusLineShowsTipsNotFileNames) {
  const fs::path prog = pile::test::ProgramRoot() / "prog";
  pile::test::WriteFile(prog / "PileBodeDlg.rtf",
                        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\r\n"
                        "\\pard Die Schichten von oben nach unten;\\tab {\\f1 f} und {\\f1 g} je Schicht.\\par\r\n"
                        "\\pard Wichten in kN/m\\'b3.\\par}");
  pile::test::WriteFile(prog / "Bolt2DDlg.rtf", "{\\rtf1\\ansi Ein Rechtsklick zeigt die Schalter der Skizze.\\par}");
  const QString soilTip = QStringLiteral("Die Schichten von oben nach unten; φ und γ je Schicht. Wichten in kN/m³.");
  QTabBar* tabs = Dialog()->findChild<QTabBar*>();
  QTabBar* previewTabs = window->PreviewDialog()->findChild<QTabBar*>();
  ASSERT_NE(previewTabs, nullptr);
  const struct {
    QTabBar* bar;
    int tab;
    QString shown;
  } steps[] = {
      {tabs, 3, soilTip},
      {tabs, 2, QString()},
      {previewTabs, 0, QString()},
      {previewTabs, 1, QStringLiteral("Ein Rechtsklick zeigt die Schalter der Skizze.")},
      {tabs, 3, soilTip},
      {tabs, 1, QString()},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.bar->tabText(s.tab).toStdString());
    ClickAt(s.bar, s.bar->tabRect(s.tab).center());
    Settle();
    EXPECT_EQ(ShownStatus(*window).toStdString(), s.shown.toStdString());
  }
  ShowTab(3);
  Picture(window.get(), "status-line-tip");
  // A tip longer than the line: cut with "…", the window as wide as it was.
  const QSize size = window->size();
  pile::test::WriteFile(prog / "PileLastDlg.rtf", "{\\rtf1\\ansi " + std::string(80, 'x') + " " +
                                                       std::string(200, 'y') + "\\par}");
  ShowTab(4);
  EXPECT_TRUE(ShownStatus(*window).endsWith(QStringLiteral("…"))) << ShownStatus(*window).toStdString();
  EXPECT_EQ(window->size(), size);

  // The list of messages open: what the calculation's tab changes name
  // shows nothing of them.
  ShowTab(3);
  QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
  EnterIntoCell(soil, 1, 7, "yy_undef");
  QString whileOpen = QStringLiteral("(nicht geöffnet)");
  modals->Expect(QStringLiteral("IDD_PLAU"), [&](QWidget* plau) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(plau, kPatience));
    whileOpen = ShownStatus(*window);
    Picture(window.get(), "status-line-plausibility");
    auto* cancel = plau->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    ASSERT_NE(cancel, nullptr);
    ClickAt(cancel, cancel->rect().center());
  });
  ClickAt(tabs, tabs->tabRect(5).center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_FALSE(whileOpen.contains(QStringLiteral(".rtf"))) << whileOpen.toStdString();
  EXPECT_FALSE(ShownStatus(*window).contains(QStringLiteral(".rtf"))) << ShownStatus(*window).toStdString();
}

// "Abbrechen" asks only when something changed: not after the results tab
// only recalculated current results (of a position calculated without a
// window or by the window), but after an input changed, and after the
// results tab calculated results the position's input had left behind.
TEST_F(RealDisplay, CancelAsksOnlyAfterAChange) {
  enum class Calculated { WithoutWindow, ByTheWindow, BeforeAnEdit };
  const struct {
    Calculated how;
    bool edit;  // a layer's name typed before the results tab
    bool asks;
  } cases[] = {
      {Calculated::WithoutWindow, false, false},
      {Calculated::ByTheWindow, false, false},
      {Calculated::WithoutWindow, true, true},
      {Calculated::BeforeAnEdit, false, true},
  };
  const std::string example = pile::test::ReadFile(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.how)) + (c.edit ? " mit Eingabe" : ""));
    window.reset();
    Settle();
    TREEDOC_CloseDoc(doc);
    pile::test::WriteFile(path, example);
    doc = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    if (c.how != Calculated::ByTheWindow) {
      pile::host::CallDocument calc("SilentCalc", false);
      calc.Add("int", doc);
      ASSERT_EQ(module.Call(calc.Handle()), 1);
      // Calculated, then an input changed without calculating again.
      if (c.how == Calculated::BeforeAnEdit)
        TREEDOC_SetDouble(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "geom"),
                          "hoehenkote", 101.5);
      ASSERT_TRUE(TREEDOC_SaveDoc(doc));
    }
    TREEDOC_CloseDoc(doc);
    Open();
    if (c.how == Calculated::ByTheWindow) {
      ShowTab(5);
      Reopen();
    }
    if (c.edit) {
      ShowTab(3);
      TypeIntoCell(Grid(Dialog(), "IDC_BODE_GRID"), 1, 4, "Torf");
    }
    const std::string before = pile::test::ReadFile(path);
    ShowTab(5);
    QString asked;
    if (c.asks)
      modals->Expect(QStringLiteral("SaveQuestion"), [&](QWidget* box) {
        asked = static_cast<QMessageBox*>(box)->text();
        for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
          if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Nein")) ClickAt(b, b->rect().center());
      });
    ClickAt(window->CancelButton(), window->CancelButton()->rect().center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(asked.toStdString(), c.asks ? "Änderungen an Wand Nord.kvx speichern?" : "");
    EXPECT_TRUE(pile::test::ReadFile(path) == before);
  }
}

// Escape with the focus in the grid of "Einwirkungen definieren", no cell
// being edited, does what "Abbrechen" does: the dialog closes and what it
// changed is dropped; the keyboard is back in the window.
TEST_F(RealDisplay, EscapeInTheActionGridCancels) {
  const char* const category = "input/lastUeberlagerung[0]/einwirkungen[0]/einwirkung[1]@indexKategorie";
  const auto at = [](const std::map<std::string, std::string>& m, const char* key) {
    return m.count(key) ? m.at(key) : std::string("(fehlt)");
  };
  const std::string before = at(InputOf(path), category);
  ShowTab(4);
  auto* button = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_LAST_ACTIONS"));
  ASSERT_NE(button, nullptr);
  // How the grid got the focus: it has it when the dialog opens; a
  // category chosen in its list, a list left with Escape, the edit of a
  // number left with Escape or Return.
  enum class Then { Opened, ItemChosen, ListLeft, EditLeft, EditReturn };
  for (Then then : {Then::Opened, Then::ItemChosen, Then::ListLeft, Then::EditLeft, Then::EditReturn}) {
    SCOPED_TRACE(static_cast<int>(then));
    bool closed = false;
    modals->Expect(QStringLiteral("IDD_LK_DLG"), [&](QWidget* dialog) {
      // Shown and holding the keyboard, as by the time a hand reaches it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
      EXPECT_EQ(KeyWindow(), dialog->windowHandle());
      Settle();
      QPointer<QWidget> alive(dialog);
      QAbstractScrollArea* grid = Grid(dialog, "IDC_LK_GRID");
      ASSERT_NE(grid, nullptr);
      // Columns: 0 the rows' headers, 1 number, 4 category.
      switch (then) {
        case Then::ItemChosen: {
          ClickCell(grid, 2, 4);
          QComboBox* list = OpenList(grid);
          ASSERT_NE(list, nullptr);
          ClickItem(list, "Kat. B Büros");
          Settle();
          ASSERT_EQ(Shown(grid, 2, 4).toStdString(), "Kat. B Büros");
          break;
        }
        case Then::EditLeft:
          ClickCell(grid, 1, 1);
          ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(grid) != nullptr; }, kPatience));
          Type("9");
          Key(Qt::Key_Escape);
          break;
        case Then::Opened: break;
        case Then::ListLeft:
          ClickCell(grid, 2, 4);
          ASSERT_NE(OpenList(grid), nullptr);
          Key(Qt::Key_Escape);
          break;
        case Then::EditReturn:
          ClickCell(grid, 1, 1);
          ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor<QLineEdit>(grid) != nullptr; }, kPatience));
          Key(Qt::Key_Return);
          break;
      }
      Settle();
      ASSERT_EQ(OpenEditor<QComboBox>(grid), nullptr);
      ASSERT_EQ(OpenEditor<QLineEdit>(grid), nullptr);
      EXPECT_TRUE(grid->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
      Key(Qt::Key_Escape);
      Settle();
      closed = !alive || !alive->isVisible();
    });
    ClickAt(button, button->rect().center());
    Settle();
    EXPECT_EQ(modals->StepsLeft(), 0);
    EXPECT_TRUE(closed) << "Escape left the dialog open";
    Key(Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(at(InputOf(path), category), before);
  }
}

// The combinations looked at from "Einwirkungen definieren" and closed:
// the keyboard is back in the dialog, Tab leads into its grid, and Escape
// there cancels the dialog.
TEST_F(RealDisplay, EscapeAfterTheCombinationsWereShown) {
  ShowTab(4);
  // Load case 2 gets action 3: there is something to combine.
  QAbstractScrollArea* cases = Grid(Dialog(), "IDC_LAST_LOADCASES");
  ASSERT_NE(cases, nullptr);
  TypeIntoCell(cases, 2, 2, "3");
  auto* button = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_LAST_ACTIONS"));
  ASSERT_NE(button, nullptr);
  QPointer<QWidget> actions;
  bool gridHadFocus = false;
  modals->Expect(QStringLiteral("IDD_LK_DLG"), [&](QWidget* dialog) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
    actions = dialog;
    auto* show = dialog->findChild<QPushButton*>(QStringLiteral("IDC_LK_SHOW_RULES"));
    ASSERT_NE(show, nullptr);
    // Clicked from the dialog's own loop: the combinations open above it.
    QTimer::singleShot(0, show, [show] { ClickAt(show, show->rect().center()); });
  });
  modals->Expect(QStringLiteral("IDD_LK_RESULT"), [&](QWidget* shown) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown, kPatience));
    auto* ok = shown->findChild<QPushButton*>(QStringLiteral("IDOK"));
    ASSERT_NE(ok, nullptr);
    ClickAt(ok, ok->rect().center());
    // Back in the actions' loop, by keys only.
    QTimer::singleShot(0, actions, [&] {
      QAbstractScrollArea* grid = Grid(actions, "IDC_LK_GRID");
      for (int i = 0; i < 10 && grid && !grid->hasFocus(); ++i) Key(Qt::Key_Tab);
      gridHadFocus = grid && grid->hasFocus();
      Key(Qt::Key_Escape);
    });
  });
  ClickAt(button, button->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(gridHadFocus);
  EXPECT_TRUE(!actions || !actions->isVisible()) << "Escape left the dialog open";
}

// Ctrl+S saves from the preview's window as from the main window, the
// keyboard staying there; in a dialog of the position, whose input counts
// only once "OK" takes it, it says why it does not save.
TEST_F(RealDisplay, CtrlSSavesFromEveryWindowOfThePosition) {
  const char* const gamma2 = "input/bode[0]/gruppe[1]@gamma_feucht";
  QTabBar* previewTabs = window->PreviewDialog()->findChild<QTabBar*>();
  ASSERT_NE(previewTabs, nullptr);
  // The preview's 2D sketch and its results ("Ergebnis Ausgabe").
  for (const auto& [tab, gamma] : {std::pair{1, "19.1"}, std::pair{3, "19.2"}}) {
    SCOPED_TRACE(previewTabs->tabText(tab).toStdString());
    ShowTab(3);
    QAbstractScrollArea* soil = Grid(Dialog(), "IDC_BODE_GRID");
    ASSERT_NE(soil, nullptr);
    EnterIntoCell(soil, 2, 6, gamma);
    ASSERT_NE(InputOf(path).at(gamma2), gamma);
    ClickAt(previewTabs, previewTabs->tabRect(tab).center());
    Settle();
    ASSERT_EQ(KeyWindow(), window->PreviewWindow()->windowHandle());
    Key(Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(InputOf(path).at(gamma2), gamma);
    EXPECT_FALSE(window->IsModified());
    EXPECT_EQ(KeyWindow(), window->PreviewWindow()->windowHandle());
  }
  // "Teilsicherheitsbeiwerte auf Widerstandsseite", a value typed.
  ShowTab(4);
  const auto before = InputOf(path);
  auto* button = Dialog()->findChild<QPushButton*>(QStringLiteral("IDC_LAST_PARTIAL"));
  ASSERT_NE(button, nullptr);
  QString told;
  modals->Expect(QStringLiteral("IDD_PILE_TEIL"), [&](QWidget* dialog) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
    QTimer::singleShot(0, dialog, [&, dialog] {
      modals->Expect(QStringLiteral("SaveAfterDialog"), [&](QWidget* box) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
        told = static_cast<QMessageBox*>(box)->text();
        Picture(box, "save-after-the-dialog");
        Key(Qt::Key_Return);
      });
      QAbstractScrollArea* grid = Grid(dialog, "IDC_TEIL_GRID");
      ASSERT_NE(grid, nullptr);
      TypeIntoCell(grid, 1, 1, "1,6");
      Key(Qt::Key_S, Qt::ControlModifier);
      Settle();
      // The next cell's editor first, then the dialog.
      const QPointer<QWidget> open(dialog);
      for (int i = 0; i < 2 && open && open->isVisible(); ++i) Key(Qt::Key_Escape);
    });
  });
  ClickAt(button, button->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(told.contains(QStringLiteral("„Teilsicherheitsbeiwerte auf Widerstandsseite“ ist noch offen")))
      << told.toStdString();
  EXPECT_EQ(InputOf(path), before);
}

// F1 in the preview's window helps as F1 elsewhere: the message names the
// help file and the topic of the preview's tab.
TEST_F(RealDisplay, HelpFromThePreview) {
  QTabBar* tabs = window->PreviewDialog()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ClickAt(tabs, tabs->tabRect(0).center());
  Settle();
  QString told;
  modals->Expect(QStringLiteral("MessageBox"), ReadAndConfirm(told));
  ASSERT_EQ(KeyWindow(), window->PreviewWindow()->windowHandle());
  Key(Qt::Key_F1);
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(told.contains(QStringLiteral("pile.chm ist nicht installiert"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Thema: Visualisierung.htm"))) << told.toStdString();
  // The keyboard is back in the preview's window.
  EXPECT_EQ(KeyWindow(), window->PreviewWindow()->windowHandle());
}

namespace {

// What a saved position names of its sketch pictures ("steu@skizze2d_datei"
// and "steu@skizze3d_datei").
std::pair<std::string, std::string> SketchNames(const fs::path& pos) {
  const auto input = InputOf(pos);
  return {input.at("input/steu[0]@skizze2d_datei"), input.at("input/steu[0]@skizze3d_datei")};
}

// Whether the saved position's results are those of its input, as "info"
// reads them.
bool ResultsCountAsCurrent(const fs::path& pos) {
  const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  const bool current = pile::host::ResultsCurrent(doc);
  TREEDOC_CloseDoc(doc);
  return current;
}

}  // namespace

// "OK" saves the position calculated, with its report, where its results or
// its report are not those of its input: the example calculated as "calc"
// does and then changed, and the example never calculated, each with a γ
// typed. Sketches the window drew for an input other than the one saved go
// from the position and its report; those of the input saved stay with it.
// An input the calculation refuses still asks first, in its words.
TEST_F(RealDisplay, OkSavesThePositionCalculatedWithItsReport) {
  const std::string example = pile::test::ReadFile(path);
  const fs::path report = pile::OutputFileFor(path.string(), ".rtf");
  const fs::path sketches[] = {path.parent_path() / "Wand Nord2D.png", path.parent_path() / "Wand Nord3D.png"};
  const struct {
    const char* name;
    bool calculated;  // by "calc" before the window opens
    bool resultsTab;  // calculated in the window, with its sketches
    bool edit;        // γ of layer 2 typed afterwards
  } cases[] = {{"berechnet, dann geändert", true, false, true},
               {"nie berechnet, geändert", false, false, true},
               {"im Fenster berechnet, dann geändert", false, true, true},
               {"im Fenster berechnet", false, true, false}};
  size_t diagrams = 0;  // the pictures of a report without sketches
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    Settle();
    TREEDOC_CloseDoc(doc);
    doc = 0;
    pile::test::WriteFile(path, example);
    for (const fs::path& file : {report, sketches[0], sketches[1]}) fs::remove(file);
    std::string before;
    if (c.calculated) {
      const TD_HANDLE calc = TREEDOC_OpenDoc(path.c_str());
      ASSERT_EQ(pile::host::CalculateToSave(module, calc), 1);
      ASSERT_TRUE(TREEDOC_SaveDoc(calc));
      TREEDOC_CloseDoc(calc);
      ASSERT_TRUE(ResultsCountAsCurrent(path) && ReportCountsAsCurrent(path));
      before = pile::test::ReadFile(report);
    }
    Open();
    if (c.resultsTab) ShowTab(5);
    if (c.edit) {
      ShowTab(3);
      EnterIntoCell(Grid(Dialog(), "IDC_BODE_GRID"), 2, 5, "25");
    }
    // Nothing is asked on the way (a box would fail the test).
    ClickAt(window->OkButton(), window->OkButton()->rect().center());
    Settle();
    ASSERT_FALSE(window->isVisible());
    EXPECT_EQ(InputOf(path).at("input/bode[0]/gruppe[1]@gamma"), c.edit ? "25" : "19");
    EXPECT_TRUE(ResultsCountAsCurrent(path));
    EXPECT_TRUE(ReportCountsAsCurrent(path));
    const std::string written = pile::test::ReadFile(report);
    EXPECT_NE(written, before);
    // The window's sketches of the input saved, and none of another.
    const bool drawn = c.resultsTab && !c.edit;
    const auto [name2D, name3D] = SketchNames(path);
    EXPECT_EQ(name2D, drawn ? "Wand Nord2D.png" : "");
    EXPECT_EQ(name3D, drawn ? "Wand Nord3D.png" : "");
    for (const fs::path& sketch : sketches) EXPECT_EQ(fs::exists(sketch), drawn) << sketch;
    const size_t pictures = pile::test::CountOf(written, "\\pngblip");
    if (!drawn && diagrams == 0) diagrams = pictures;
    EXPECT_EQ(pictures, diagrams + (drawn ? 2 : 0));
  }

  // A crown moment that no earth pressure behind so light a soil outweighs
  // (it turns the toe to the earth side at every embedment): only the
  // calculation refuses it. "OK" asks, and going back keeps the file.
  window.reset();
  Settle();
  TREEDOC_CloseDoc(doc);
  doc = 0;
  pile::test::WriteFile(path, example);
  fs::remove(report);
  Open();
  ShowTab(3);
  for (int layer : {1, 2}) EnterIntoCell(Grid(Dialog(), "IDC_BODE_GRID"), layer, 5, "1");
  ShowTab(4);
  QAbstractScrollArea* loads = Grid(Dialog(), "IDC_LAST_GRID");
  ASSERT_NE(loads, nullptr);
  ClickCell(loads, 1, 1);
  QComboBox* kinds = OpenList(loads);
  ASSERT_NE(kinds, nullptr);
  ClickItem(kinds, "Kronenl.");
  Settle();
  EnterIntoCell(loads, 1, 6, "1000000");
  QString told;
  modals->Expect(QStringLiteral("SaveWithoutResults"), [&](QWidget* box) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kPatience));
    told = static_cast<QMessageBox*>(box)->text();
    Picture(box, "ok-calculation-refused");
    ClickButton(box, QStringLiteral("Zurück zur Eingabe"));
  });
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  Settle();
  EXPECT_EQ(modals->StepsLeft(), 0);
  EXPECT_TRUE(told.startsWith(QStringLiteral("Wand Nord.kvx wird ohne Ergebnisse gespeichert.\n\nBerechnung abgebrochen: "
                                             "Geometrie, Anker, Tiefe")))
      << told.toStdString();
  EXPECT_TRUE(told.endsWith(QStringLiteral("den Anker höher setzen."))) << told.toStdString();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(pile::test::ReadFile(path), example);
  EXPECT_FALSE(fs::exists(report));
  // Saved so on purpose: the position says why, and no report is made.
  OkWithoutResults();
  EXPECT_EQ(std::stod(InputOf(path).at("input/last[0]/gruppe[0]@m")), 1e6);
  EXPECT_EQ(InputOf(path).at("input/bode[0]/gruppe[1]@gamma"), "1");
  EXPECT_EQ(ResultOf(path).at("result@abbruch"), "1");
  EXPECT_FALSE(fs::exists(report));
}

// "Einbindetiefe" is read by a check only: a design finds the embedment.
// There the cell is greyed and takes no typing; for a check it takes the
// value, which a design then keeps, greyed.
TEST_F(RealDisplay, TheEmbedmentTakesInputOnlyForACheck) {
  const char* const stored = "input/geom[0]@einbindetiefe";
  const auto chooseMode = [&](const char* radio) {
    ShowTab(1);
    auto* mode = Dialog()->findChild<QWidget*>(QString::fromLatin1(radio));
    ASSERT_NE(mode, nullptr) << radio;
    ClickAt(mode, QPoint(8, mode->height() / 2));
    Settle();
    ShowTab(2);
  };
  ShowTab(2);
  QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
  ASSERT_NE(wall, nullptr);
  // Rows: 1 floor, 2 inclination, 3 embedment (the example's 0 shows as
  // no value).
  EXPECT_FALSE(TakesInput(wall, 3, 2));
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "");
  ClickCell(wall, 3, 2);
  Type("5");
  Key(Qt::Key_Return);
  Settle();
  EXPECT_EQ(OpenEditor<QLineEdit>(wall), nullptr);
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "");
  EXPECT_EQ(SaveAndRead().at(stored), "0");
  Picture(window.get(), "embedment-design");

  chooseMode("IDC_STEU_BERART_1");
  EXPECT_TRUE(TakesInput(wall, 3, 2));
  EnterIntoCell(wall, 3, 2, "5");
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "5.000 m");
  EXPECT_EQ(SaveAndRead().at(stored), "5");
  Picture(window.get(), "embedment-check");

  // Greyed it shows nothing, as when the design was opened, and keeps it.
  chooseMode("IDC_STEU_BERART_0");
  EXPECT_FALSE(TakesInput(wall, 3, 2));
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "");
  EXPECT_EQ(SaveAndRead().at(stored), "5");
  Picture(window.get(), "embedment-design-kept");
  chooseMode("IDC_STEU_BERART_1");
  EXPECT_TRUE(TakesInput(wall, 3, 2));
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "5.000 m");

  // The check opened from its file shows the value given, and switched to
  // a design and back, too.
  Reopen();
  ShowTab(2);
  wall = Grid(Dialog(), "IDC_GEOM_WALL");
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(TakesInput(wall, 3, 2));
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "5.000 m");
  chooseMode("IDC_STEU_BERART_0");
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "");
  chooseMode("IDC_STEU_BERART_1");
  EXPECT_EQ(Shown(wall, 3, 2).toStdString(), "5.000 m");
  EXPECT_EQ(SaveAndRead().at(stored), "5");
}

// A calculated position opened and closed with the window's own OK,
// nothing touched: its input stays as it was and its results current. A
// design, and a check of a wall three times as deep as the design finds,
// whose given embedment the page shows.
TEST_F(RealDisplay, OkUntouchedKeepsACalculatedPosition) {
  const struct {
    int berart;
    const char* einbindetiefe;
    const char* shown;
  } cases[] = {{0, "0", ""}, {1, "4.62", "4.620 m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.berart);
    window.reset();
    Settle();
    TREEDOC_CloseDoc(doc);
    doc = TREEDOC_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
    TREEDOC_SetInt(TREEDOC_FindFirstChild(input, "steu"), "berart", c.berart);
    TREEDOC_SetString(TREEDOC_FindFirstChild(input, "geom"), "einbindetiefe", c.einbindetiefe);
    // As "calc" does it.
    ASSERT_EQ(pile::host::CalculateToSave(module, doc), 1);
    ASSERT_TRUE(TREEDOC_SaveDoc(doc));
    TREEDOC_CloseDoc(doc);
    const std::map<std::string, std::string> stored = InputOf(path);
    Open();
    ShowTab(2);
    QAbstractScrollArea* wall = Grid(Dialog(), "IDC_GEOM_WALL");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Shown(wall, 3, 2).toStdString(), c.shown);
    ClickAt(window->OkButton(), window->OkButton()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kPatience));
    pile::test::ExpectKept(stored, InputOf(path), "OK");
    const TD_HANDLE saved = TREEDOC_OpenDoc(path.c_str());
    EXPECT_TRUE(pile::host::ResultsCurrent(saved));
    TREEDOC_CloseDoc(saved);
  }
}

namespace {

// The position's file, each text replaced (the first occurrence).
void EditFile(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const auto& [from, to] : edits) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A cell's editor opened with a click and closed with Return, nothing
// typed: the editor it starts with, which Return may open in the next cell,
// is closed unchanged. What the editor showed.
std::string ReturnUntyped(QAbstractScrollArea* grid, int row, int col) {
  ClickCell(grid, row, col);
  QLineEdit* editor = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (editor = OpenEditor<QLineEdit>(grid)) != nullptr; }, kPatience));
  const std::string started = editor ? editor->text().toStdString() : "";
  Key(Qt::Key_Return);
  Settle();
  if (OpenEditor<QLineEdit>(grid)) Key(Qt::Key_Escape);
  Settle();
  return started;
}

// A value with more digits than its cell shows, in a cell of each page
// with values to type (a check's embedment among them) and in the
// settings' field.
const std::vector<std::pair<std::string, std::string>>& WholeValuesOnEveryPage() {
  static const std::vector<std::pair<std::string, std::string>> edits{
      {"berart=\"0\"", "berart=\"1\""},
      {"system=\"1\"", "system=\"2\""},
      {"einbindetiefe=\"0\"", "einbindetiefe=\"14.123456\""},
      {"einspannung=\"0\"", "einspannung=\"14.123456\""},
      {"ankerlaenge=\"14\"", "ankerlaenge=\"14.123456\""},
      {"gamma_feucht=\"21\"", "gamma_feucht=\"14.123456\""},
      {"val=\"10\"", "val=\"14.123456\""},
      {"<v exp=\"q_verkehr\" />", ""},
  };
  return edits;
}

}  // namespace

// A click into a cell and Return, nothing typed, changes nothing, however
// many digits the cell leaves out: on each page with values, and in the
// settings' field; the position saved keeps every digit.
TEST_F(RealDisplay, AnEditEndedUntypedKeepsTheValueWhole) {
  window.reset();
  Settle();
  TREEDOC_CloseDoc(doc);
  EditFile(path, WholeValuesOnEveryPage());
  EditFile(path, {{"v=\"10\"", "v=\"14.123456\""}});
  Open();
  const struct {
    int tab;
    const char* grid;
    int row, col;
    const char* stored;
  } cells[] = {
      {0, "IDC_VARDEF_GRID", 3, 3, "input/vardef[0]/entry[2]@val"},
      {2, "IDC_GEOM_WALL", 3, 2, "input/geom[0]@einbindetiefe"},
      {2, "IDC_GEOM_ANCHOR", 3, 2, "input/geom[0]@ankerlaenge"},
      {3, "IDC_BODE_GRID", 2, 6, "input/bode[0]/gruppe[1]@gamma_feucht"},
      {4, "IDC_LAST_GRID", 1, 4, "input/last[0]/gruppe[0]@v"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.grid);
    ShowTab(c.tab);
    QAbstractScrollArea* grid = Grid(Dialog(), c.grid);
    ASSERT_NE(grid, nullptr);
    ReturnUntyped(grid, c.row, c.col);
  }
  ShowTab(1);
  QLineEdit* fixity = Dialog()->findChild<QLineEdit*>(QStringLiteral("IDC_STEU_EINSPANNUNG"));
  ASSERT_TRUE(fixity && fixity->isEnabled());
  EXPECT_EQ(fixity->text().toStdString(), "14.123456");
  ClickAt(fixity, fixity->rect().center());
  Key(Qt::Key_Tab);
  Settle();
  const std::map<std::string, std::string> stored = SaveAndRead();
  for (const auto& c : cells) EXPECT_EQ(stored.at(c.stored), "14.123456") << c.stored;
  EXPECT_EQ(stored.at("input/geom[0]@einspannung"), "14.123456");
}

// A calculation row of the variable table (which defines no name) goes
// through the window as it came: its name and export flag, which it does
// not read, stay with it, and so does its formula.
TEST_F(RealDisplay, ACalculationRowComesBackAsItWent) {
  window.reset();
  Settle();
  TREEDOC_CloseDoc(doc);
  EditFile(path, {{"numOfEntries=\"3\"", "numOfEntries=\"4\""},
                  {"</vardef>",
                   "<entry idx=\"3\" type=\"2\" format=\"0\" textHeight=\"0\" digits=\"2\" desc=\"Länge\" varName=\"l_a\" "
                   "val=\"14\" unit=\"m\" bExported=\"1\"><val exp=\"2*h_aushub+2\" /></entry></vardef>"}});
  const std::map<std::string, std::string> before = InputOf(path);
  Open();
  ShowTab(0);
  QAbstractScrollArea* grid = Grid(Dialog(), "IDC_VARDEF_GRID");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(ReturnUntyped(grid, 4, 3), "2*h_aushub+2");
  ClickAt(window->OkButton(), window->OkButton()->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kPatience));
  const std::map<std::string, std::string> after = InputOf(path);
  for (const char* key : {"idx", "type", "desc", "varName", "val", "unit", "bExported", "format", "textHeight", "digits"})
    EXPECT_EQ(after.at(std::string("input/vardef[0]/entry[3]@") + key),
              before.at(std::string("input/vardef[0]/entry[3]@") + key))
        << key;
  EXPECT_EQ(after.at("input/vardef[0]/entry[3]/val[0]@exp"), "2*h_aushub+2");
}

// The steel grade chosen decides the steel through the window as in
// "calc": its name is written from it, whatever the file named; a grade
// picked in the list is taken; a damaged grade does not open.
TEST_F(RealDisplay, TheSteelGradeTableThroughOk) {
  const struct {
    const char* grade;
    const char* name;
    const char* pick;  // a grade picked in the list, or null
    const char* savedGrade;
    const char* savedName;
  } cases[] = {
      {"0", "St52-3", nullptr, "0", "St37-2"},  {"4", "", nullptr, "4", "St52-3"},
      {"2", "S355", nullptr, "2", "RSt37-2"},   {"4", "St52-3", "St37-3  (S235 JO)", "3", "St37-3"},
      {"1.0", "St37-2", nullptr, "1.0", "USt37-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grade) + " " + c.name);
    window.reset();
    Settle();
    TREEDOC_CloseDoc(doc);
    std::filesystem::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", path,
                               std::filesystem::copy_options::overwrite_existing);
    EditFile(path, {{"stahlguete=\"4\" stahlguete_txt=\"St52-3\"",
                     std::string("stahlguete=\"") + c.grade + "\" stahlguete_txt=\"" + c.name + "\""}});
    Open();
    if (c.pick) {
      ShowTab(2);
      QAbstractScrollArea* profile = Grid(Dialog(), "IDC_GEOM_PROFILE");
      ASSERT_NE(profile, nullptr);
      Drive(Dialog(), {"Stahlgüte", "IDC_GEOM_PROFILE", 2, 2, Editor::List, Road::Click, c.pick, nullptr,
                       "input/mate[0]@stahlguete", ""});
    }
    ClickAt(window->OkButton(), window->OkButton()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kPatience));
    const std::map<std::string, std::string> saved = InputOf(path);
    EXPECT_EQ(saved.at("input/mate[0]@stahlguete"), c.savedGrade);
    EXPECT_EQ(saved.at("input/mate[0]@stahlguete_txt"), c.savedName);
  }
  // A grade that is no number of the list is refused by its field, and
  // the window does not open.
  window.reset();
  Settle();
  TREEDOC_CloseDoc(doc);
  std::filesystem::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", path,
                             std::filesystem::copy_options::overwrite_existing);
  EditFile(path, {{"stahlguete=\"4\"", "stahlguete=\"abc\""}});
  doc = TREEDOC_OpenDoc(path.c_str());
  pile::host::ShowWindow refused(module, doc, path.string());
  std::string error;
  EXPECT_FALSE(refused.Open(error));
  EXPECT_EQ(error, "Berechnung abgebrochen: Geometrie, Stahlgüte: „abc“ ist keine gültige Angabe.");
}

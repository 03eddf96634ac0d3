// The dialog framework: resizer, data exchange, modal runs, the page-grid
// append protocol, linked grids and the sketch commands.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/framework/DataExchange.h"
#include "gui/framework/DlgBase.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/Look.h"
#include "gui/framework/ModalScript.h"
#include "gui/framework/QtChoice.h"
#include "host/PileData.h"
#include "gui/framework/TEVOGridCtrlPile.h"
#include "platform/translate/TXL.h"
#include "testsupport/TestSupport.h"
#include "gui/framework/framework_ids.h"

namespace {

using pile::test::Choices;

// Hands the pinned look to googletest as a global environment: SetUp runs once, inside
// RUN_ALL_TESTS and before the first test, rather than during static initialization.
class PinnedLook : public ::testing::Environment {
  void SetUp() override { pile::dialogs::ApplyPinnedLook(); }
};
// Registered while the program's globals are set up, ahead of the test run. googletest takes
// ownership of the object, so nothing here may delete it; the variable exists just to have the
// call made.
[[maybe_unused]] ::testing::Environment* const g_look = ::testing::AddGlobalTestEnvironment(new PinnedLook);

// Stores the id as a dynamic property under kCtrlId. The data exchange and the script's clicks
// address controls by such ids, not by pointers. The widget is handed back so that a call can be
// nested.
QWidget* WithId(QWidget* w, int id) {
  w->setProperty(pile::dialogs::kCtrlId, id);
  return w;
}

// ---- Resizer ------------------------------------------------------------------

TEST(ResizeCtrlTest, AnchorsAndOffsets) {
  // Anchors are percentages of the client size and offsets are pixels, both in the order left,
  // top, right, bottom. An edge lies at size * anchor / 100 + offset: with 300 × 200, anchors of
  // 50 and offsets of ±10, left is 150 - 10 = 140 and right 160, so the width is 20.
  struct Case {
    int anchors[4];
    int offsets[4];
    QSize client;
    QRect expected;
  } cases[] = {
      {{0, 0, 100, 100}, {5, 5, -5, -5}, {200, 100}, QRect(5, 5, 190, 90)},
      // 33 % of 101 truncates to 33, as of 100.
      {{33, 0, 100, 100}, {0, 0, 0, 0}, {101, 50}, QRect(33, 0, 68, 50)},
      {{33, 0, 100, 100}, {0, 0, 0, 0}, {100, 50}, QRect(33, 0, 67, 50)},
      {{50, 50, 50, 50}, {-10, -10, 10, 10}, {300, 200}, QRect(140, 90, 20, 20)},
  };
  for (const Case& c : cases) {
    QWidget parent;
    auto* child = new QWidget(&parent);
    // A place that no case expects, so a child that Resize left alone cannot pass by chance.
    child->setGeometry(1, 2, 3, 4);
    CResizeCtrl resize;
    resize.AddControl(child, c.anchors[0], c.anchors[1], c.anchors[2], c.anchors[3], c.offsets[0], c.offsets[1],
                      c.offsets[2], c.offsets[3]);
    resize.Resize(QRect(QPoint(0, 0), c.client));
    EXPECT_EQ(child->geometry(), c.expected) << c.anchors[0] << " in " << c.client.width();
  }
}

// Anchored where it stands in its form: at the form's size the child stays
// put, elsewhere each edge follows its anchor, margins kept.
TEST(ResizeCtrlTest, AnchorControlKeepsTheFormsPlace) {
  QWidget parent;
  auto* grid = new QWidget(&parent);
  grid->setGeometry(2, 34, 776, 218);
  auto* button = new QWidget(&parent);
  button->setGeometry(645, 26, 154, 26);
  auto* dead = new QWidget(&parent);
  CResizeCtrl resize;
  const QSize form(801, 254);
  // The offsets follow from the place in the form. The grid's right edge is 2 + 776 = 778, 23
  // short of 801; at a width of 1084 it lies at 1061, which makes the grid 1059 = 776 + 283 wide.
  resize.AnchorControl(grid, form, 0, 0, 100, 100);
  // Left and right both hang on the right border, so the button shifts by the 283 of extra width
  // and keeps its own; with both vertical anchors at 0 the extra height does not touch it.
  resize.AnchorControl(button, form, 100, 0, 100, 0);
  resize.AnchorControl(dead, form, 33, 33, 67, 67);
  // Deleted after it was anchored: the resizer has to notice this by itself, since nobody takes
  // the control out of its list.
  delete dead;
  resize.Resize(QRect(QPoint(0, 0), form));
  EXPECT_EQ(grid->geometry(), QRect(2, 34, 776, 218));
  EXPECT_EQ(button->geometry(), QRect(645, 26, 154, 26));
  resize.Resize(QRect(0, 0, 1084, 560));
  EXPECT_EQ(grid->geometry(), QRect(2, 34, 776 + 283, 218 + 306));
  EXPECT_EQ(button->geometry(), QRect(645 + 283, 26, 154, 26));
  // The dead child's entry stays in the list and reads as null, so the indices of the controls do
  // not shift when a widget goes.
  EXPECT_EQ(resize.GetCount(), 3);
  EXPECT_EQ(resize.GetControl(2), nullptr);
}

TEST(ResizeCtrlTest, NoSizeMovesNothingAndDeadChildrenAreSkipped) {
  QWidget parent;
  auto* child = new QWidget(&parent);
  child->setGeometry(1, 2, 3, 4);
  auto* gone = new QWidget(&parent);
  CResizeCtrl resize;
  resize.AddControl(gone, 0, 0, 100, 100, 0, 0, 0, 0);
  resize.AddControl(child, 0, 0, 100, 100, 5, 5, -5, -5);
  // A width of 0 or a negative height is no real client area. Without this rule the edges would be
  // worked out from it and the child squeezed to nothing or turned inside out.
  resize.Resize(QRect(0, 0, 0, 100));
  resize.Resize(QRect(0, 0, 100, -1));
  EXPECT_EQ(child->geometry(), QRect(1, 2, 3, 4));
  // The dead entry stands before the living one, so the next Resize must step over it and go on,
  // not stop there.
  delete gone;
  resize.Resize(QRect(0, 0, 100, 100));
  EXPECT_EQ(child->geometry(), QRect(5, 5, 90, 90));
  EXPECT_EQ(resize.SetControlAnchors(child, 0, 0, 100, 100, 1, 1, -1, -1), 1);
  // Filled in the order of AddControl: four anchors, then four offsets. a[4] is therefore the left
  // offset, changed from 5 to 1 by the call before.
  int a[8] = {};
  ASSERT_TRUE(resize.GetControlAnchors(child, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]));
  EXPECT_EQ(a[4], 1);
}

TEST(ResizeCtrlTest, ChildRectOfDeadOrForeignWidgetsIsRefused) {
  QWidget parent;
  auto* child = new QWidget(&parent);
  child->setGeometry(10, 20, 30, 40);
  QRect r(7, 7, 7, 7);
  ASSERT_TRUE(GetChildRect(&parent, child, &r));
  EXPECT_EQ(r, QRect(10, 20, 30, 40));
  // The QPointer turns null when the widget is deleted, so the calls below receive a null child
  // and not a dangling pointer.
  QPointer<QWidget> dead = new QWidget(&parent);
  delete dead.data();
  r = QRect(7, 7, 7, 7);
  EXPECT_FALSE(GetChildRect(&parent, dead.data(), &r));
  // A living widget, but a top-level one: it has no place inside the parent that could be
  // reported.
  QWidget stranger;
  EXPECT_FALSE(GetChildRect(&parent, &stranger, &r));
  // A refused call leaves the caller's rectangle as it was. This check covers both refusals, as r
  // was last set before the first of them.
  EXPECT_EQ(r, QRect(7, 7, 7, 7));
  EXPECT_EQ(GetChildWidth(&parent, dead.data()), 0);
}

// Two columns of a form: the left one's first table grows by 17, the one
// below it, and the button below that, move down as far; the right column
// and a wide control above both stay; a table below two grown ones moves by
// the larger growth.
TEST(ResizeCtrlTest, GrowDownMovesWhatLiesBelowInItsColumn) {
  const std::vector<QRect> form{
      {6, 0, 900, 20},     // across both columns, above
      {6, 24, 448, 110},   // left: grows
      {6, 140, 448, 108},  // left, below it
      {6, 254, 100, 26},   // left, below that
      {460, 24, 443, 150}, // right: grows less
      {460, 180, 443, 130},
      {300, 320, 300, 20},  // below both columns
  };
  // The second argument holds the growth in height of the rectangle with the same index. The last
  // rectangle spans x from 300 to 600 and so lies below both columns; it moves by the larger of 17
  // and 5, from 320 to 337, and not by their sum.
  const std::vector<QRect> placed = GrowDown(form, {0, 17, 0, 0, 5, 0, 0});
  EXPECT_EQ(placed, (std::vector<QRect>{{6, 0, 900, 20},
                                        {6, 24, 448, 127},
                                        {6, 157, 448, 108},
                                        {6, 271, 100, 26},
                                        {460, 24, 443, 155},
                                        {460, 185, 443, 130},
                                        {300, 337, 300, 20}}));
  // No growth gives back the same rectangles, so calling it when nothing has changed does not make
  // the form drift.
  EXPECT_EQ(GrowDown(form, std::vector<int>(form.size(), 0)), form);
}

// ---- Data exchange -----------------------------------------------------------

// A dialog of each kind of exchanged control, in this order: a number, an
// integer, a text, a check box, a drop-down list, a radio group.
class ExchangeDlg : public CDlgBase {
 public:
  // The controls are plain children found by their ids, 100 to 107, and the tests reach them
  // through the member pointers as well. The object name is what the modal scripts wait for.
  ExchangeDlg() : CDlgBase(4711) {
    setObjectName(QStringLiteral("IDD_EXCHANGE"));
    number = new QLineEdit(this);
    WithId(number, 100);
    integer = new QLineEdit(this);
    WithId(integer, 101);
    text = new QLineEdit(this);
    WithId(text, 102);
    check = new QCheckBox(QStringLiteral("Haken"), this);
    WithId(check, 103);
    combo = new QComboBox(this);
    combo->addItems({QStringLiteral("Sand"), QStringLiteral("Kies")});
    WithId(combo, 104);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
      radio[i] = new QRadioButton(QString::number(i), this);
      // The ids become 107, 106 and 105, so radio[2] has the lowest. This tells an index counted
      // by id from one counted by creation: index 0 has to mean radio[2].
      WithId(radio[i], 107 - i);  // ids run backwards to the creation order
      group->addButton(radio[i]);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    WithId(ok, IDOK);
    number->setGeometry(0, 0, 80, 20);
    integer->setGeometry(0, 25, 80, 20);
    text->setGeometry(0, 50, 80, 20);
    ok->setGeometry(100, 0, 60, 24);
  }
  void SetData(CBaseData*) override {}
  // One routine serves both directions: UpdateData(false) loads the members into the controls,
  // UpdateData(true) stores the controls into the members. The order of the calls matters, since
  // the first control that fails is the one that gets the focus.
  void DoDataExchange(CDataExchange& dx) override {
    dx.Text(100, m_dNumber);
    dx.Text(101, m_nInteger);
    dx.Text(102, m_strText);
    dx.Check(103, m_nCheck);
    dx.Combo(104, m_nCombo);
    dx.Radio(105, m_nRadio);
  }
  // The starting values also serve as marks: a number still at 1.5 or an integer still at 7 after
  // storing shows that a bad text left its member alone.
  double m_dNumber = 1.5;
  int m_nInteger = 7;
  std::string m_strText = "alt";
  int m_nCheck = 0;
  int m_nCombo = -1;
  // The index within the group, counted from the lowest id; -1 means that no button is chosen.
  int m_nRadio = -1;
  QLineEdit *number, *integer, *text;
  QCheckBox* check;
  QComboBox* combo;
  QRadioButton* radio[3];
};

TEST(DataExchangeTest, LoadingFillsWithoutSignalsAndMinusOneChoosesNothing) {
  ExchangeDlg dlg;
  int changes = 0;
  // Connected after the constructor has filled the list, so the count starts at 0 and takes in
  // just what loading causes. Signals during a load would look like input by the user.
  QObject::connect(dlg.combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
  QObject::connect(dlg.number, &QLineEdit::textChanged, [&] { ++changes; });
  dlg.m_dNumber = 0.1;
  dlg.m_nCombo = 1;
  dlg.m_nRadio = 0;
  dlg.m_nCheck = 1;
  ASSERT_TRUE(dlg.UpdateData(false));
  // The shortest text for the value, without padding zeros or the digits of its binary form.
  EXPECT_EQ(dlg.number->text(), "0.1");
  EXPECT_EQ(dlg.integer->text(), "7");
  EXPECT_EQ(dlg.text->text(), "alt");
  EXPECT_TRUE(dlg.check->isChecked());
  EXPECT_EQ(dlg.combo->currentIndex(), 1);
  // Radio index 0 is the button with the lowest id (created last).
  EXPECT_TRUE(dlg.radio[2]->isChecked());
  dlg.m_nCombo = -1;
  dlg.m_nRadio = -1;
  ASSERT_TRUE(dlg.UpdateData(false));
  EXPECT_EQ(dlg.combo->currentIndex(), -1);
  // Qt refuses to uncheck the checked button of an exclusive group by setChecked(false), so
  // loading -1 needs more than that to get them all off.
  for (QRadioButton* r : dlg.radio) EXPECT_FALSE(r->isChecked());
  dlg.m_nRadio = 7;  // beyond the group
  ASSERT_TRUE(dlg.UpdateData(false));
  for (QRadioButton* r : dlg.radio) EXPECT_FALSE(r->isChecked());
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(dlg.UpdateData(true));
  // Storing writes what the controls show and not what was loaded: the 7 beyond the group comes
  // back as -1.
  EXPECT_EQ(dlg.m_nRadio, -1);
  EXPECT_EQ(dlg.m_nCombo, -1);
}

TEST(DataExchangeTest, TextsIntoMembers) {
  // Comma and point both serve as the decimal sign, and blanks around the number are ignored. An
  // integer may have decimals as long as they are zero: "2,0" gives 2, while "2.5" fails and
  // leaves the 7. Texts such as "inf" and "nan" are refused although common number parsers accept
  // them.
  struct Case {
    QString number, integer;
    bool ok;
    double expectNumber;
    int expectInteger;
    int focusId;  // the control that gets the focus, 0 for none
  } cases[] = {
      {"2,5", "3", true, 2.5, 3, 0},
      {" -1e3 ", "+4", true, -1000.0, 4, 0},
      {"abc", "3", false, 1.5, 3, 100},
      {"inf", "3", false, 1.5, 3, 100},
      {"nan", "3", false, 1.5, 3, 100},
      {"", "3", false, 1.5, 3, 100},
      {"1,5,3", "3", false, 1.5, 3, 100},
      {"2", "2.5", false, 2.0, 7, 101},
      {"2", "2,0", true, 2.0, 2, 0},
      {"abc", "x", false, 1.5, 7, 100},  // the first failed control
  };
  for (const Case& c : cases) {
    // A new dialog per case, so that the members start from 1.5 and 7 again.
    ExchangeDlg dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Qt reports a focus widget just for the active window, so the check of the focus below needs
    // the dialog to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.number->setText(c.number);
    dlg.integer->setText(c.integer);
    dlg.text->setText(QStringLiteral("neu"));
    dlg.combo->setCurrentIndex(1);
    dlg.radio[0]->setChecked(true);
    // One answer is queued even for the case where number and integer both fail: the user is told
    // once per exchange, not once per bad field.
    if (!c.ok) Choices().Expect("Bitte eine Zahl eingeben.", pile::choice::IDOK);
    EXPECT_EQ(dlg.UpdateData(true), c.ok) << c.number.toStdString();
    EXPECT_EQ(dlg.m_dNumber, c.expectNumber) << c.number.toStdString();
    EXPECT_EQ(dlg.m_nInteger, c.expectInteger) << c.integer.toStdString();
    // A failure stops nothing: the later controls are stored.
    EXPECT_EQ(dlg.m_strText, "neu");
    EXPECT_EQ(dlg.m_nCombo, 1);
    // radio[0] has the id 107, the highest of the group, and is therefore index 2.
    EXPECT_EQ(dlg.m_nRadio, 2);
    if (c.focusId) {
      QWidget* focus = QApplication::focusWidget();
      EXPECT_EQ(pile::dialogs::CtrlId(focus), c.focusId);
      auto* edit = qobject_cast<QLineEdit*>(focus);
      if (!edit->text().isEmpty()) {
        // The whole text is selected, so that the user can type over the bad value at once.
        EXPECT_EQ(edit->selectedText(), edit->text());
      }
    }
    // Shows that the expected message was really asked; an answer left over would also slip into
    // the next case.
    EXPECT_EQ(Choices().Pending(), 0u);
  }
}

TEST(DataExchangeTest, RadioValueCodes) {
  ExchangeDlg dlg;
  // With false the value is turned into an index, with true the index into a value. 31 is both
  // choice 2 and choice 3, and the later one gives the index.
  int value = 31, index = -1;
  // The last equal choice wins; choice0 is never compared.
  EXPECT_TRUE(ExchangeRadioValue(dlg, false, &value, &index, 7, 8, 31, 31));
  EXPECT_EQ(index, 3);
  value = 7;
  ExchangeRadioValue(dlg, false, &value, &index, 7, 8, 31, 99);
  // Index 0 is what remains when none of the choices 1 to 3 matches; 7 arrives there in that way
  // and not by a comparison with choice 0.
  EXPECT_EQ(index, 0);
  index = 2;
  ExchangeRadioValue(dlg, true, &value, &index, 7, 8, 31, 99);
  EXPECT_EQ(value, 31);
  // The choices end at index 3. An index outside them stores nothing, so the value keeps the 31
  // from the call before.
  index = 5;
  ExchangeRadioValue(dlg, true, &value, &index, 7, 8, 31, 99);
  EXPECT_EQ(value, 31);
}

// ---- Modal runs --------------------------------------------------------------

TEST(DlgBaseTest, ModalRunsAnswerWindowsCodes) {
  struct Case {
    ModalScript::Action action;
    int expected;
  } cases[] = {
      {ModalScript::Key(Qt::Key_Escape), pile::choice::IDCANCEL},
      {ModalScript::Click(IDOK), pile::choice::IDOK},
      {ModalScript::End(0), pile::choice::IDCANCEL},
      {[](QWidget* w) { w->close(); }, pile::choice::IDCANCEL},
  };
  for (Case& c : cases) {
    ExchangeDlg dlg;
    ModalScript script;
    // Must be set up before DoModal, which does not return until the dialog is closed; the action
    // runs from within that call.
    script.Expect(QStringLiteral("IDD_EXCHANGE"), c.action);
    EXPECT_EQ(dlg.DoModal(), c.expected);
  }
}

TEST(DlgBaseTest, OkWithABadNumberKeepsTheDialogOpen) {
  ExchangeDlg dlg;
  ModalScript script;
  script.Expect(QStringLiteral("IDD_EXCHANGE"),
                ModalScript::Then({[](QWidget* w) { static_cast<ExchangeDlg*>(w)->number->setText("x"); },
                                   ModalScript::Click(IDOK),
                                   [](QWidget* w) {
                                     // The first OK failed in the exchange: the message was
                                     // answered, but the dialog has to be still there with the
                                     // user's text for the correction.
                                     EXPECT_TRUE(w->isVisible());
                                     static_cast<ExchangeDlg*>(w)->number->setText("4,25");
                                   },
                                   ModalScript::Click(IDOK)}));
  // Queued before the run, and just once: the second OK finds "4,25" and asks nothing.
  Choices().Expect("Bitte eine Zahl eingeben.", pile::choice::IDOK);
  EXPECT_EQ(dlg.DoModal(), pile::choice::IDOK);
  EXPECT_EQ(dlg.m_dNumber, 4.25);
}

TEST(DlgBaseTest, WithoutAUserNoWindowOpens) {
  // Without a handler there is nobody to answer, and a modal window would block the run for good.
  // DoModal therefore answers as if cancelled. The handler is global to the process, so it is put
  // back at the end.
  pile::choice::Handler* previous = pile::choice::SetHandler(nullptr);
  ExchangeDlg dlg;
  EXPECT_EQ(dlg.DoModal(), pile::choice::IDCANCEL);
  EXPECT_FALSE(dlg.isVisible());
  pile::choice::SetHandler(previous);
}

TEST(DlgBaseTest, EmbeddedDialogsIgnoreEndDialog) {
  QWidget parent;
  ExchangeDlg page;
  // Create puts the dialog into the parent as a child widget. Ending it would leave a hole in the
  // surrounding window, so OnOK and OnCancel must not hide it.
  page.Create(4711, &parent);
  EXPECT_FALSE(page.isWindow());
  page.show();
  page.OnCancel();
  page.OnOK();
  // isHidden and not isVisible: the parent is not shown, so the page would count as invisible in
  // either case, while isHidden tells whether the page itself was hidden.
  EXPECT_FALSE(page.isHidden());
  // Taken out of the parent again, because a QWidget deletes its children and this page lives on
  // the stack.
  page.setParent(nullptr);
}

TEST(DlgBaseTest, ToolTipsAndCaptions) {
  ExchangeDlg dlg;
  // Starts as something other than null, to show that a failed lookup clears the pointer and does
  // not merely leave it.
  const char* tip = "x";
  EXPECT_FALSE(dlg.OnToolTipNotify(100, &tip));
  EXPECT_EQ(tip, nullptr);
  dlg.AddToolTip(100, "eins");
  dlg.AddToolTip(100, "zwei");
  ASSERT_TRUE(dlg.OnToolTipNotify(100, &tip));
  EXPECT_STREQ(tip, "zwei");
  dlg.RemoveToolTip(100);
  EXPECT_FALSE(dlg.OnToolTipNotify(100, &tip));

  // A label without a buddy shows "&&" as two characters, so its text is reduced to one. A button
  // reads "&" as the mark of an access key and needs the doubled form to show a single one, so its
  // text must stay.
  auto* label = new QLabel(QStringLiteral("Profil && Material"), &dlg);
  auto* button = new QPushButton(QStringLiteral("Profil && Material"), &dlg);
  auto* group = new QGroupBox(QStringLiteral("Vorschrift"), &dlg);
  dlg.setWindowTitle(QStringLiteral("Titel"));
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "Test", &dlg);
  EXPECT_EQ(label->text(), "Profil & Material");
  EXPECT_EQ(button->text(), "Profil && Material");
  EXPECT_EQ(group->title(), "Vorschrift");
  EXPECT_EQ(dlg.windowTitle(), "Titel");
}

TEST(FormGlueTest, DialogUnits) {
  // A horizontal unit is 1.5 pixels and a vertical one 1.625, rounded to whole pixels: 687 * 1.5 =
  // 1030.5 gives 1031, and 139 * 1.625 = 225.875 gives 226.
  EXPECT_EQ(pile::dialogs::DuRect(0, 0, 687, 139), QRect(0, 0, 1031, 226));
  EXPECT_EQ(pile::dialogs::DuRect(5, 5, 420, 115), QRect(8, 8, 630, 187));
  EXPECT_EQ(pile::dialogs::DuToPxX(1), 2);  // 1.5 rounds away from zero
  EXPECT_EQ(pile::dialogs::DuToPxY(4), 7);  // 6.5 as well
}

// ---- Page grids ------------------------------------------------------------------

// A list grid of one data column of a given cell type; row 0 holds the
// titles, the last row is the empty one to type into.
class AppendGrid : public CTEVOGridCtrlPile {
 public:
  // In list mode the grid keeps an empty last row, and a value typed there appends a record. The
  // type is kept in a member since SetRowFormat needs it for a row at any later time.
  explicit AppendGrid(int type) : m_nType(type) { SetRowList(true); }
  void InitGrid() override { Setup(2, 2, 1, 1); }
  void SetRowFormat(int nRow) override {
    SetCellType(nRow, 1, m_nType);
    // The two drop-down types need their options before an index can be chosen: index 1 in the
    // cases below is "Kies".
    if (m_nType == ctCombo || m_nType == ctComboList) SetComboOptions(nRow, 1, {"Sand", "Kies"});
  }
  // Writes one letter per transfer, S for storing and F for filling, so a test can compare the
  // whole sequence as a string and the order counts too.
  void TransferData(bool bSave) override { log += bSave ? "S" : "F"; }
  void FillNewRow(int nRow, int nCol) override { fills.emplace_back(nRow, nCol); }
  int m_nType;
  std::string log;
  std::vector<std::pair<int, int>> fills;
};

TEST(PageGridTest, TypingIntoTheLastRowAppendsARecord) {
  using G = CTEVOGridCtrl;
  // Each type that appends has a value that counts as empty: no text, 0, an unticked box or the
  // index -1. Such a value is stored but appends nothing.
  struct Case {
    int type;
    std::function<void(AppendGrid&)> fill;  // puts a value (or none) into row 1
    bool appends;
  } cases[] = {
      {G::ctText, [](AppendGrid& g) { g.SetCellText(1, 1, "Sand"); }, true},
      {G::ctText, [](AppendGrid& g) { g.SetCellText(1, 1, ""); }, false},
      {G::ctInteger, [](AppendGrid& g) { g.SetInt(1, 1, 3); }, true},
      {G::ctInteger, [](AppendGrid& g) { g.SetInt(1, 1, 0); }, false},
      {G::ctDouble, [](AppendGrid& g) { g.SetDouble(1, 1, 0.5); }, true},
      {G::ctDouble, [](AppendGrid& g) { g.SetDouble(1, 1, 0.0); }, false},
      {G::ctCheck, [](AppendGrid& g) { g.SetCheck(1, 1, 1); }, true},
      {G::ctCheck, [](AppendGrid& g) { g.SetCheck(1, 1, 0); }, false},
      {G::ctComboList, [](AppendGrid& g) { g.SetComboIndex(1, 1, 1); }, true},
      {G::ctComboList, [](AppendGrid& g) { g.SetComboIndex(1, 1, -1); }, false},
      {G::ctValue, [](AppendGrid& g) { g.SetCDouble(1, 1, CDouble(2.0)); }, true},
      {G::ctValue, [](AppendGrid& g) { g.SetCDouble(1, 1, CDouble(0.0)); }, false},
      // An editable drop-down is not among the types that append.
      {G::ctCombo, [](AppendGrid& g) { g.SetComboIndex(1, 1, 1); }, false},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.resize(300, 200);
    auto* grid = new AppendGrid(c.type);
    // The window owns the grid from here on and deletes it at the end of the case.
    grid->setParent(&window);
    grid->setGeometry(0, 0, 300, 200);
    grid->InitGrid();
    window.show();
    c.fill(*grid);
    // Called by hand in place of an edit by the user. The cell already has to hold its value, as
    // this call decides from it whether to append.
    grid->OnCellChanged(1, 1, c.type);
    EXPECT_EQ(grid->GetRowCount(), c.appends ? 3 : 2) << c.type;
    // An append stores twice and then fills once; without one the change is stored and the grid is
    // not refilled.
    EXPECT_EQ(grid->log, c.appends ? "SSF" : "S") << c.type;
    if (c.appends) {
      ASSERT_EQ(grid->fills.size(), 1u);
      EXPECT_EQ(grid->fills[0], std::make_pair(1, 1));
      // The focus stays on the row typed into, which is now the new record, and does not go to the
      // empty row added below it.
      EXPECT_EQ(grid->GetFocusRow(), 1);
      EXPECT_EQ(grid->GetFocusCol(), 1);
    }
    // A flag left set would turn the next edit into a plain store and refill, and the list would
    // stop growing.
    EXPECT_FALSE(grid->m_bBusy);
  }
}

TEST(PageGridTest, StoringWithoutAppending) {
  QWidget window;
  auto* grid = new AppendGrid(CTEVOGridCtrl::ctInteger);
  grid->setParent(&window);
  grid->InitGrid();
  // 5 in the last row would append in list mode, so in the steps below it is the filling flag, the
  // busy flag or the mode that prevents it.
  grid->SetInt(1, 1, 5);
  // A change written by a running transfer is none.
  grid->SetFilling(true);
  grid->OnCellChanged(1, 1, CTEVOGridCtrl::ctInteger);
  EXPECT_EQ(grid->log, "");
  grid->SetFilling(false);
  // During an append a change only stores and refills.
  grid->m_bBusy = true;
  grid->OnCellChanged(1, 1, CTEVOGridCtrl::ctInteger);
  EXPECT_EQ(grid->log, "SF");
  grid->m_bBusy = false;
  // Outside list mode every change stores and refills, in any row.
  grid->log.clear();
  grid->SetRowList(false);
  grid->OnCellChanged(1, 1, CTEVOGridCtrl::ctInteger);
  EXPECT_EQ(grid->log, "SF");
  EXPECT_EQ(grid->GetRowCount(), 2);
  // Check boxes and drop-downs store through their own handlers and count
  // as drop-downs: a tick appends nothing.
  grid->log.clear();
  grid->SetRowList(true);
  grid->m_nType = CTEVOGridCtrl::ctCheck;
  // The new type reaches the cell by this call; changing the member alone does not touch a row
  // already formatted.
  grid->SetRowFormat(1);
  grid->SetCheck(1, 1, 1);
  grid->OnCheckChanged(1, 1);
  EXPECT_EQ(grid->log, "SS");
  EXPECT_EQ(grid->GetRowCount(), 2);
}

TEST(PageGridTest, LinkGridsListsEveryPartnerOncePerCall) {
  CTEVOGridCtrl a, b, c;
  ExchangeDlg dlg;
  // An empty list and a single grid have no partners to link and must be accepted.
  dlg.LinkGrids({});
  dlg.LinkGrids({&a});
  dlg.LinkGrids({&a, &b, &c});
  // Selecting a cell in one grid clears the others' focus cells: the
  // links are what the grid layer walks.
  a.Setup(3, 3, 1, 1);
  b.Setup(3, 3, 1, 1);
  // Gives b a focus cell first, as otherwise the -1 below would prove nothing.
  b.SetFocusCell(1, 1);
  a.GotoCell(1, 1);
  EXPECT_EQ(b.GetFocusRow(), -1);
}

// ---- Sketch commands -----------------------------------------------------------

class PerspectiveDlg : public ExchangeDlg {
 public:
  void StorePerspective() override { ++stored; }
  void RestorePerspective() override { ++restored; }
  int stored = 0, restored = 0;
};

TEST(GraphicCommandTest, EveryCommandTogglesItsSwitch) {
  using S = SketchOptions;
  // Pointers to members let one loop check a command on both of its switches: OnGraphicCommand
  // works on the 3D one, OnGraphicCommand2D on the 2D one, and neither may touch the other's.
  struct Case {
    unsigned id;
    int S::*sw3d;
    int S::*sw2d;
  } cases[] = {{30, &S::bemassung3d, &S::bemassung2d},       {70, &S::koecherloch3d, &S::koecherloch2d},
               {80, &S::grundwasser3d, &S::grundwasser2d},   {90, &S::schichten3d, &S::schichten2d},
               {100, &S::lasten3d, &S::lasten2d},            {110, &S::hlasten3d, &S::hlasten2d},
               {120, &S::vlasten3d, &S::vlasten2d},          {130, &S::zlasten3d, &S::zlasten2d},
               {140, &S::auflager3d, &S::auflager2d},        {150, &S::skizze3d, &S::skizze2d},
               {160, &S::erdreich3d, &S::erdreich2d},        {170, &S::querschnittsverst3d, &S::querschnittsverst2d},
               {180, &S::fundtransparent3d, &S::fundtransparent2d}};
  PerspectiveDlg dlg;
  for (const Case& c : cases) {
    S o;
    ASSERT_TRUE(dlg.OnGraphicCommand(c.id, o));
    EXPECT_EQ(o.*c.sw3d, 0) << c.id;
    EXPECT_EQ(o.*c.sw2d, 1) << c.id;
    ASSERT_TRUE(dlg.OnGraphicCommand(c.id, o));
    EXPECT_EQ(o.*c.sw3d, 1) << c.id;
    ASSERT_TRUE(CDlgBase::OnGraphicCommand2D(c.id, o));
    EXPECT_EQ(o.*c.sw2d, 0) << c.id;
    // A toggle that computed 1 - x would give -4 here. The rule is a test against 0, so a stored
    // value other than 0 or 1 does no harm.
    o.*c.sw2d = 5;  // anything but 0 toggles to 0
    CDlgBase::OnGraphicCommand2D(c.id, o);
    EXPECT_EQ(o.*c.sw2d, 0) << c.id;
  }
  // In the order of the ids: command 1030 + i switches entry i, so 1046 is the last of the 17. A
  // new entry in between would shift the ids of those after it.
  int S::*const results[] = {&S::skizzeresult_geom,        &S::skizzeresult_bome,       &S::skizzeresult_bewe,
                             &S::skizzeresult_stue,        &S::skizzeresult_gebr,       &S::skizzeresult_stand,
                             &S::skizzeresult_beme,        &S::skizzeresult_spann_kopf, &S::skizzeresult_spann_fuss,
                             &S::skizzeresult_spann_mitte, &S::skizzeresult_schub_kopf, &S::skizzeresult_schub_fuss,
                             &S::skizzeresult_schub_mitte, &S::skizzeresult_druck_kopf, &S::skizzeresult_druck_fuss,
                             &S::skizzeresult_druck_mitte, &S::skizzeresult_druck_zusatz};
  for (unsigned id = 1030; id <= 1046; ++id) {
    S o;
    ASSERT_TRUE(CDlgBase::OnGraphicCommand2D(id, o));
    EXPECT_EQ(o.*results[id - 1030], 0) << id;
    // These commands exist for the 2D sketch alone. The switch is at 0 by now, so a 3D command
    // that toggled it all the same would show as 1.
    EXPECT_FALSE(dlg.OnGraphicCommand(id, o)) << id;
    EXPECT_EQ(o.*results[id - 1030], 0) << id;
  }
  S o;
  EXPECT_TRUE(dlg.OnGraphicCommand(10, o));
  EXPECT_TRUE(dlg.OnGraphicCommand(20, o));
  EXPECT_EQ(dlg.stored, 1);
  EXPECT_EQ(dlg.restored, 1);
  // 10 and 20 concern the perspective, which the 2D sketch refuses; the others lie in gaps or just
  // past the ranges in use.
  for (unsigned id : {10u, 20u, 35u, 185u, 0u, 1047u}) EXPECT_FALSE(CDlgBase::OnGraphicCommand2D(id, o)) << id;
  for (unsigned id : {35u, 190u, 1029u}) EXPECT_FALSE(dlg.OnGraphicCommand(id, o)) << id;
}

TEST(GraphicCommandTest, FontSizeFactorNeverVanishes) {
  struct Case {
    unsigned id;
    // 40 adds 0.1, 60 takes 0.1 away and 50 goes back to 1.0. Where the subtraction leaves
    // nothing, less than nothing or just rounding dust, the factor returns to 1.0: 0.1 + 1e-10
    // leaves 1e-10 and is reset, while 0.1000001 leaves 1e-7 and stays.
    double before, after;
  } cases[] = {{40, 1.0, 1.1}, {50, 2.3, 1.0}, {60, 0.5, 0.4}, {60, 0.05, 1.0}, {60, 0.1, 1.0}, {60, 0.1 + 1e-10, 1.0}, {60, 0.1000001, 0.0000001}};
  PerspectiveDlg dlg;
  for (const Case& c : cases) {
    SketchOptions o;
    o.schriftgrad3d = o.schriftgrad2d = c.before;
    dlg.OnGraphicCommand(c.id, o);
    CDlgBase::OnGraphicCommand2D(c.id, o);
    // The tolerance has to be well below 1e-7, or the smallest factor that stays could not be told
    // from 0.
    EXPECT_NEAR(o.schriftgrad3d, c.after, 1e-9) << c.id << " from " << c.before;
    EXPECT_NEAR(o.schriftgrad2d, c.after, 1e-9) << c.id << " from " << c.before;
  }
}

}  // namespace

namespace {

// Clicks the button of a message box by its caption (its access key's mark
// not counted).
ModalScript::Action Answer(const QString& caption) {
  // The caption is captured by value, since the action runs later, when the argument of this
  // function is gone.
  return [caption](QWidget* modal) {
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
      if (QString(b->text()).remove(QLatin1Char('&')) == caption) b->click();
  };
}

TEST(LookTest, QtsOwnTextsAreGerman) {
  // Standard buttons and file dialogs take their texts from Qt.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
}

TEST(QtChoiceTest, MessageBoxesAnswerWithTheirButtonsCodes) {
  namespace c = pile::choice;
  pile::dialogs::QtChoiceHandler& handler = pile::dialogs::TheQtChoiceHandler();
  // The handler and both sinks are global to the process; the end of the test puts them back for
  // the tests that follow.
  c::Handler* previous = c::SetHandler(&handler);
  // What the user answered is recorded, never told on standard error.
  std::vector<std::string> logged, told;
  c::SetRecordSink([&](const std::string& line) { logged.push_back(line); });
  c::SetLogSink([&](const std::string& line) { told.push_back(line); });
  {
    ModalScript script;
    // The steps are used up in the order of the calls below. The fourth belongs to AskDialog,
    // which appears as a message box too.
    script.Expect("MessageBox", Answer("Nein"))
        .Expect("MessageBox", ModalScript::Key(Qt::Key_Escape))
        .Expect("MessageBox", Answer("OK"))
        .Expect("MessageBox", ModalScript::Key(Qt::Key_Escape))
        .Expect("IDD_FOLDER", ModalScript::Key(Qt::Key_Escape));
    EXPECT_EQ(c::MessageBox("Speichern?", "Frage", c::MB_YESNOCANCEL | c::MB_ICONQUESTION), c::IDNO);
    // This box has no cancel button, so Escape has to end in one of its two answers, and that is
    // No.
    EXPECT_EQ(c::MessageBox("Speichern?", "Frage", c::MB_YESNO), c::IDNO);
    EXPECT_EQ(c::MessageBox("Hinweis", "Hilfe", c::MB_OK), c::IDOK);
    // A dialog without a window of its own shows its text, then answers as
    // a run without a user.
    EXPECT_EQ(c::AskDialog("CPileTeilDlg", "Teilsicherheitsbeiwerte", 3), 3);
    // The folder chooser, cancelled.
    EXPECT_FALSE(c::ChooseFolder("Ordner", "/tmp").has_value());
  }
  // One record per question: three message boxes, the dialog and the folder chooser, the cancelled
  // ones included.
  ASSERT_EQ(logged.size(), 5u);
  EXPECT_NE(logged[0].find("Speichern?"), std::string::npos);
  EXPECT_NE(logged[0].find("-> 7"), std::string::npos);
  // Every box is titled with its kind (no window is shown here), whatever
  // title its caller gave: one that asks yes or no is a question.
  EXPECT_NE(logged[0].find("[message] Frage: Speichern? -> 7"), std::string::npos) << logged[0];
  EXPECT_NE(logged[1].find("[message] Frage: Speichern? -> 7"), std::string::npos) << logged[1];
  // The caller's title was "Hilfe" but the record says "Hinweis": the kind of the box decides, and
  // one with just OK is a notice.
  EXPECT_NE(logged[2].find("[message] Hinweis: Hinweis -> 1"), std::string::npos) << logged[2];
  EXPECT_NE(logged[3].find("[dialog] Hinweis"), std::string::npos) << logged[3];
  // googletest evaluates the streamed part just when the check fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(told.empty()) << told.front();
  // The sinks write into this test's local vectors and must be taken out before those go.
  c::SetRecordSink(nullptr);
  c::SetLogSink(nullptr);
  c::SetHandler(previous);
}

}  // namespace

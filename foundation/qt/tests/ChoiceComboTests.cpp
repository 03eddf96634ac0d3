// Choice lists in a real combo box, off screen: filling, the empty choice,
// the exchange of the selection in both directions and a page's round trip
// from a bound member through the box and back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include "foundation/qt/ChoiceCombo.h"

namespace {

ChoiceList Pressures() {
  ChoiceList l;
  l.Add(10, "aktiv");
  l.Add(20, "erhöht");
  l.Add(30, "Ruhedruck");
  return l;
}

QStringList Items(const QComboBox& box) {
  QStringList out;
  for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
  return out;
}

}  // namespace

TEST(ChoiceCombo, FillShowsTheTextsAndTheSelection) {
  QComboBox box;
  box.addItem("alt");
  QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
  struct Case {
    int sel;
    int current;
  } cases[] = {{1, 1}, {0, 0}, {2, 2}, {-1, -1}, {3, -1}, {-5, -1}};
  for (const Case& c : cases) {
    FillComboBox(Pressures(), &box, c.sel);
    EXPECT_EQ(Items(box), (QStringList{"aktiv", "erhöht", "Ruhedruck"})) << c.sel;
    EXPECT_EQ(box.currentIndex(), c.current) << c.sel;
    if (c.current < 0) {
      EXPECT_TRUE(box.currentText().isEmpty()) << c.sel;
    }
  }
  EXPECT_EQ(changed.count(), 0);

  FillComboBox(ChoiceList(), &box, 0);
  EXPECT_EQ(box.count(), 0);
  FillComboBox(Pressures(), nullptr, 1);
}

TEST(ChoiceCombo, ExchangeByIndex) {
  QComboBox box;
  ChoiceList l = Pressures();
  FillComboBox(l, &box, -1);
  QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
  struct Case {
    int selection;
    int shown;
  } cases[] = {{2, 2}, {0, 0}, {-1, -1}, {7, -1}};
  for (const Case& c : cases) {
    l.selection = c.selection;
    ExchangeComboIndex(&box, &l, false);
    EXPECT_EQ(box.currentIndex(), c.shown) << c.selection;
    l.selection = 99;
    ExchangeComboIndex(&box, &l, true);
    EXPECT_EQ(l.selection, c.shown) << c.selection;
  }
  EXPECT_EQ(changed.count(), 0);
  ExchangeComboIndex(nullptr, &l, true);
  EXPECT_EQ(l.selection, -1);
  ExchangeComboIndex(&box, nullptr, false);
}

TEST(ChoiceCombo, PageRoundTripThroughTheKeyboard) {
  int member = 20;  // the data member the list stands for
  ChoiceList l = Pressures();
  l.boundId = &member;
  QComboBox box;
  box.show();
  box.activateWindow();

  l.SelectFromBinding();
  FillComboBox(l, &box, -1);
  ExchangeComboIndex(&box, &l, false);
  EXPECT_EQ(box.currentText(), "erhöht");

  // The engineer picks the next choice with the keyboard.
  QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(changed.count(), 1);
  ExchangeComboIndex(&box, &l, true);
  l.StoreSelection();
  EXPECT_EQ(member, 30);

  // A member that holds no id of the list shows an empty box; saving that
  // stores "nothing chosen".
  member = 99;
  l.SelectFromBinding();
  ExchangeComboIndex(&box, &l, false);
  EXPECT_EQ(box.currentIndex(), -1);
  ExchangeComboIndex(&box, &l, true);
  l.StoreSelection();
  EXPECT_EQ(member, -1);
}

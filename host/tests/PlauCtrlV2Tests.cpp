// The plausibility items and their dialogs as modal questions.
#include <gtest/gtest.h>

#include "platform/choice/Choice.h"
#include "host/PlauCtrlV2.h"
#include "testsupport/TestSupport.h"

namespace {

using pile::choice::IDCANCEL;
using pile::choice::IDOK;

// The item list keeps its entries in the order they were added and counts errors and warnings
// separately.
TEST(PlauCtrlV2Test, CountsLevelsAndMarksWarnings) {
  CPlauCtrlV2 items;
  int grid = 0;
  items.AddItem(CPlauCtrlV2::kError, "Schichtdicke fehlt", 3, &grid, 2, 1);
  items.AddItem(CPlauCtrlV2::kWarning, "Neigung groß", 2, nullptr, 2, 2);
  // This level is neither constant: three items still give one error and one warning, yet its
  // warning flag is set. The flag therefore doesn't imply that the item is in the warning count.
  items.AddItem(0x4000, "Hinweis", -1, nullptr, -1, -1);
  EXPECT_EQ(items.GetErrorCount(), 1);
  EXPECT_EQ(items.GetWarningCount(), 1);
  // ASSERT ends the test here on a wrong size, because the lines below index up to element 2.
  ASSERT_EQ(items.m_Items.size(), 3u);
  EXPECT_FALSE(items.m_Items[0].warning);
  EXPECT_TRUE(items.m_Items[1].warning);
  EXPECT_TRUE(items.m_Items[2].warning);
  EXPECT_EQ(items.m_Items[0].grid, &grid);
  EXPECT_EQ(items.m_Items[0].row, 2);
  EXPECT_EQ(items.m_Items[0].control, nullptr);
  items.Clear();
  EXPECT_TRUE(items.m_Items.empty());
}

TEST(PlauCtrlV2Test, DialogListsItemsAndAnswers) {
  CPlauCtrlV2 items;
  items.AddItem(CPlauCtrlV2::kWarning, "Neigung groß", 2, nullptr, 2, 2);
  items.AddItem(CPlauCtrlV2::kError, "Schichtdicke fehlt", 3, nullptr, 2, 1);
  CPlauCtrlV2::CPlauDlg dlg;
  dlg.SetPlauCtrl(&items);
  // The answer must be queued before DoModal asks for it. The text names the second item, as the
  // question carries the texts of both.
  pile::test::Choices().Expect("Schichtdicke fehlt", IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The warning was added first and stays the selection; the error after it doesn't move ahead.
  EXPECT_EQ(dlg.GetSelectedItem().text, "Neigung groß");
  const auto& asked = pile::test::Choices().Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, pile::choice::Kind::Dialog);
  EXPECT_EQ(asked[0].dialog, "CPlauDlg");
  EXPECT_NE(asked[0].text.find("Neigung groß"), std::string::npos);
  // With an error, a run without a user cancels.
  EXPECT_EQ(asked[0].nonInteractiveAnswer, IDCANCEL);
}

TEST(PlauCtrlV2Test, WithoutUserWarningsOnlyStartTheCalculation) {
  // With no handler set, dialogs answer themselves. The previous one is put back at the end, since
  // later tests script their answers through it.
  pile::choice::Handler* old = pile::choice::SetHandler(nullptr);
  CPlauCtrlV2 items;
  items.AddItem(CPlauCtrlV2::kWarning, "Neigung groß", 2, nullptr, 2, 2);
  CPlauCtrlV2::CPlauDlg dlg;
  dlg.SetPlauCtrl(&items);
  EXPECT_EQ(dlg.DoModal(), CPlauCtrlV2::CPlauDlg::kStartCalculation);
  // The dialog refers to the list, so an error added after SetPlauCtrl still turns the next answer
  // from start to cancel.
  items.AddItem(CPlauCtrlV2::kError, "Schichtdicke fehlt", 3, nullptr, 2, 1);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CPlausibilitaetDlg old2;
  old2.SetMessages({"a", "b"});
  EXPECT_EQ(old2.DoModal(), IDOK);
  pile::choice::SetHandler(old);
}

TEST(PlauCtrlV2Test, AControlAloneIsNoJumpTarget) {
  CPlauCtrlV2 items;
  int control = 0;
  items.AddCtrlItem(CPlauCtrlV2::kError, "Knopf", -1, &control, true);
  // Page, grid and row are all unset here; the final 2 alone makes this item a target.
  items.AddItem(CPlauCtrlV2::kError, "Zelle", -1, nullptr, -1, 2);
  EXPECT_FALSE(items.m_Items[0].HasTarget());
  EXPECT_TRUE(items.m_Items[1].HasTarget());
  EXPECT_EQ(items.m_Items[0].icon, 0);
  CPlauCtrlV2::CPlauDlg dlg;
  dlg.SetPlauCtrl(&items);
  pile::test::Choices().Expect("Knopf", IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The chosen item stands for the first one with a target.
  EXPECT_EQ(dlg.GetSelectedItem().text, "Zelle");
}

class RecordingWindows : public pile::PlauWindows {
 public:
  void JumpToItem(void* dialog, void* tab, const CPlauCtrlV2::CPlauItem& item) override {
    // The parameters hide the members of the same name, so this-> is needed.
    this->dialog = dialog;
    this->tab = tab;
    row = item.row;
  }
  void* dialog = nullptr;
  void* tab = nullptr;
  int row = 0;
};

TEST(PlauCtrlV2Test, JumpGoesThroughTheWindowLayer) {
  CPlauCtrlV2 items;
  items.AddItem(CPlauCtrlV2::kError, "x", 3, nullptr, 4, 1);
  items.JumpToItem(items.m_Items[0]);  // nothing registered: nothing happens
  RecordingWindows windows;
  pile::SetPlauWindows(&windows);
  // Only the addresses matter: the recorder compares these pointers and never dereferences them.
  int dlg = 0, tab = 0;
  items.m_pDialog = &dlg;
  items.m_pTab = &tab;
  items.JumpToItem(items.m_Items[0]);
  // The recorder is a local object, so it is unregistered before it goes out of scope.
  pile::SetPlauWindows(nullptr);
  EXPECT_EQ(windows.dialog, &dlg);
  EXPECT_EQ(windows.tab, &tab);
  EXPECT_EQ(windows.row, 4);
}

}  // namespace

// The popup-menu builder's entry tree, and showing it through a runner.
#include <gtest/gtest.h>

#include <functional>

#include "grid/MenuCreator.h"
#include "grid/SoilStiffnessMenu.h"

namespace {

using Entry = CMenuCreator::CEntry;

// Stands in for the window layer: records what it was asked to show and
// answers with a command it picks from the tree.
class FakeRunner : public CMenuCreator::Runner {
 public:
  // The runner is one setting shared by all menus. The constructor stores the former one and the
  // destructor puts it back, so a fake works just within its own scope and fakes must end in the
  // reverse order of their creation.
  explicit FakeRunner(std::function<unsigned(const CMenuCreator::Entries&)> pick) : pick_(std::move(pick)) {
    previous_ = CMenuCreator::SetRunner(this);
  }
  ~FakeRunner() override { CMenuCreator::SetRunner(previous_); }
  unsigned Run(const CMenuCreator::Entries& top, int x, int y, void* owner) override {
    ++calls;
    lastX = x;
    lastY = y;
    lastOwner = owner;
    return pick_(top);
  }
  int calls = 0;
  int lastX = 0, lastY = 0;
  void* lastOwner = nullptr;

 private:
  std::function<unsigned(const CMenuCreator::Entries&)> pick_;
  CMenuCreator::Runner* previous_ = nullptr;
};

// Looks at one level without going into sub-menus, and gives null when no entry has exactly this
// text.
const Entry* Child(const CMenuCreator::Entries& level, const std::string& text) {
  for (const auto& e : level)
    if (e->strText == text) return e.get();
  return nullptr;
}

}  // namespace

TEST(MenuCreator, PathsBecomeNestedLevels) {
  CMenuCreator menu;
  menu.AddEntry("Gruppe\\a", 1, false, false);
  menu.AddEntry("Gruppe\\b", 2, false, true);
  menu.AddEntry("Oben", 3, false, false);
  menu.AddEntry("Oben", 4, true, true);  // shown once, with the first id
  menu.AddEntry("", 5, false, false);     // adds nothing
  menu.AddEntry("-", 6, true, false);

  const auto& top = menu.GetEntries();
  // Six calls leave three top entries: "Gruppe", which both paths share, "Oben" and "-".
  ASSERT_EQ(top.size(), 3u);
  const Entry* group = top[0].get();
  EXPECT_EQ(group->strText, "Gruppe");
  // A group made on the way to a leaf has no command of its own, so its id stays 0; the id given
  // to AddEntry goes to the last part of the path.
  EXPECT_EQ(group->nID, 0u);
  EXPECT_EQ(group->nFlags, 0u);
  EXPECT_EQ(group->pParent, nullptr);
  ASSERT_EQ(group->children.size(), 2u);
  EXPECT_EQ(group->children[0]->strText, "a");
  EXPECT_EQ(group->children[0]->nID, 1u);
  EXPECT_EQ(group->children[1]->nFlags, CMenuCreator::kChecked);
  EXPECT_EQ(group->children[1]->pParent, group);

  const Entry* top3 = Child(top, "Oben");
  ASSERT_NE(top3, nullptr);
  EXPECT_EQ(top3->nID, 3u);
  // The second "Oben" asked for other flags as well, but the first entry stays as it was.
  EXPECT_EQ(top3->nFlags, 0u);
  EXPECT_EQ(Child(top, "-")->nFlags, 0x800u);
}

TEST(MenuCreator, LeafTurnsIntoSubMenu) {
  CMenuCreator menu;
  menu.AddEntry("A", 7, false, false);
  // The path finds the existing "A", creates "B" with id 0 on the way and gives id 8 to "C" alone.
  menu.AddEntry("A\\B\\C", 8, false, false);
  const Entry* a = menu.GetEntries().at(0).get();
  EXPECT_EQ(a->nID, 7u);  // kept, but ignored once it has children
  ASSERT_EQ(a->children.size(), 1u);
  const Entry* b = a->children[0].get();
  EXPECT_EQ(b->nID, 0u);
  ASSERT_EQ(b->children.size(), 1u);
  EXPECT_EQ(b->children[0]->nID, 8u);
  EXPECT_EQ(b->children[0]->pParent, b);
  // Matching is case-sensitive.
  menu.AddEntry("a", 9, false, false);
  EXPECT_EQ(menu.GetEntries().size(), 2u);
}

TEST(MenuCreator, TrackPopupReturnsTheRunnersChoice) {
  CMenuCreator menu;
  menu.AddEntry("Gruppe\\a", 11, false, false);
  menu.AddEntry("Gruppe\\b", 12, false, false);
  // Without a runner the menu counts as dismissed.
  EXPECT_EQ(menu.TrackPopup(1, 2, nullptr), 0u);
  {
    // Picks the second child of the first group, "b" with id 12, so the result shows that the
    // runner got the whole tree.
    FakeRunner runner([](const CMenuCreator::Entries& top) { return top[0]->children[1]->nID; });
    // Just the address matters: the owner is passed through to the runner as an opaque pointer.
    int owner = 0;
    EXPECT_EQ(menu.TrackPopup(30, 40, &owner), 12u);
    EXPECT_EQ(runner.lastX, 30);
    EXPECT_EQ(runner.lastY, 40);
    EXPECT_EQ(runner.lastOwner, &owner);
    // The entries stay: the same menu can be shown again.
    EXPECT_EQ(menu.TrackPopup(0, 0, nullptr), 12u);
    EXPECT_EQ(runner.calls, 2);
  }
  // Entries stay until they are removed explicitly; showing the menu does not use them up.
  menu.RemoveAll();
  EXPECT_TRUE(menu.GetEntries().empty());
}

TEST(SoilStiffnessMenu, ChosenEntryGivesItsModulus) {
  CMenuCreator menu;
  BuildSoilStiffnessMenu(menu);
  ASSERT_EQ(menu.GetEntries().size(), 17u);
  EXPECT_EQ(menu.GetEntries()[0]->strText, "Torf \t(0.4-1.0 MN/m²)");
  EXPECT_EQ(menu.GetEntries()[16]->nID, 17u);

  // Choosing id 1 gives 0.7, the middle of the 0.4 to 1.0 in the entry's text. Id 0 means
  // dismissed and gives 0.0, so a caller can tell it from a chosen modulus.
  struct Case {
    unsigned pick;
    double value;
  } cases[] = {{1, 0.7}, {4, 2.25}, {12, 60.0}, {17, 225.0}, {0, 0.0}};
  for (const auto& c : cases) {
    // A new runner for each case, destroyed at the end of the round. After the loop none is
    // installed, which the last check relies on.
    FakeRunner runner([&](const CMenuCreator::Entries& top) {
      EXPECT_EQ(top.size(), 17u);
      return c.pick;
    });
    EXPECT_EQ(ShowSoilStiffnessMenu(5, 6, nullptr), c.value) << c.pick;
  }
  // No window layer yet: dismissed.
  EXPECT_EQ(ShowSoilStiffnessMenu(5, 6, nullptr), 0.0);
}

// Tree items by backslash paths, and the font cache.
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "testsupport/TestSupport.h"
#include "gui/framework/TreePaths.h"

namespace {

// Every item as "path" lines in the tree's order.
std::vector<std::string> Paths(QTreeWidget& tree) {
  std::vector<QTreeWidgetItem*> items;
  // A null start stands for the whole tree. Items arrive depth first, each parent directly before
  // its subtree, and the expected lists in these tests rely on that order.
  TreeCollectItems(nullptr, &tree, items, true);
  std::vector<std::string> out;
  for (QTreeWidgetItem* item : items) {
    std::string path;
    TreeGetItemPath(&path, item, &tree);
    out.push_back(path);
  }
  return out;
}

TEST(TreePathTest, InsertReusesExistingLevels) {
  QTreeWidget tree;
  QTreeWidgetItem* c = nullptr;
  ASSERT_TRUE(TreeInsertPath(&c, "A\\B\\C", &tree, TreeInsertAfter::Last(), true));
  EXPECT_EQ(c->text(0), "C");
  QTreeWidgetItem* d = nullptr;
  ASSERT_TRUE(TreeInsertPath(&d, "A\\B\\D", &tree, TreeInsertAfter::Last(), true));
  EXPECT_EQ(Paths(tree), (std::vector<std::string>{"A", "A\\B", "A\\B\\C", "A\\B\\D"}));
  QTreeWidgetItem* again = nullptr;
  // Ignoring case, the lower-case path matches A, B and C level by level, so the call succeeds,
  // hands back the existing item and adds nothing.
  ASSERT_TRUE(TreeInsertPath(&again, "a\\b\\c", &tree, TreeInsertAfter::Last(), true));
  EXPECT_EQ(again, c);
  // Compared with case, a\b is a path of its own.
  ASSERT_TRUE(TreeInsertPath(&again, "a\\b", &tree, TreeInsertAfter::Last(), false));
  // With case respected, "a" does not match "A", so a second top-level item is created with its
  // own "b" below it. That raises the top-level count from 1 to 2.
  EXPECT_NE(again, c->parent());
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_FALSE(TreeInsertPath(&again, "", &tree, TreeInsertAfter::Last(), true));
  EXPECT_FALSE(TreeInsertPath(&again, "X", nullptr, TreeInsertAfter::Last(), true));
  // The output still held the item from the previous insert, so null here shows that a refused
  // call clears it.
  EXPECT_EQ(again, nullptr);
}

TEST(TreePathTest, NewItemsGoWhereTheyAreTold) {
  QTreeWidget tree;
  QTreeWidgetItem *a = nullptr, *b = nullptr, *x = nullptr;
  TreeInsertPath(&a, "A", &tree, TreeInsertAfter::Last(), true);
  TreeInsertPath(&b, "B", &tree, TreeInsertAfter::Last(), true);
  // The top level grows from A, B to A, X, B, and the next call puts F in front: F, A, X, B.
  TreeInsertPath(&x, "X", &tree, TreeInsertAfter(a), true);
  TreeInsertPath(&x, "F", &tree, TreeInsertAfter::First(), true);
  // An item that is no sibling puts the new one last.
  QTreeWidgetItem* child = nullptr;
  TreeInsertPath(&child, "B\\C", &tree, TreeInsertAfter(a), true);
  // The item to insert after is on the top level, while the new item's siblings are the children
  // of B. D therefore lands behind C.
  TreeInsertPath(&child, "B\\D", &tree, TreeInsertAfter(a), true);
  EXPECT_EQ(Paths(tree), (std::vector<std::string>{"F", "A", "X", "B", "B\\C", "B\\D"}));
}

TEST(TreePathTest, FindFollowsOnlyTheFirstItemOfAText) {
  QTreeWidget tree;
  // Unlike TreeInsertPath, TreeInsertItem does not reuse an item of the same text, which is how
  // two siblings named A come about.
  TreeInsertItem("A", nullptr, &tree, TreeInsertAfter::Last());
  QTreeWidgetItem* second = TreeInsertItem("A", nullptr, &tree, TreeInsertAfter::Last());
  TreeInsertItem("B", second, &tree, TreeInsertAfter::Last());
  QTreeWidgetItem* found = second;
  // The search enters the first A, finds no children there and does not go back to try the second
  // A, although that one has a B.
  EXPECT_FALSE(TreeFindPath(&found, nullptr, "A\\B", &tree, true));
  EXPECT_EQ(found, nullptr);
  // With a start item the path is relative to it, so the lookup begins among the children of the
  // second A.
  EXPECT_TRUE(TreeFindPath(&found, second, "B", &tree, true));
  // By data on the first level.
  second->setData(0, Qt::UserRole, 42);
  // The value 42 picks the second A, so the first part of the path need not match its text. The
  // remaining part, B, is still looked up by text.
  EXPECT_TRUE(TreeFindPathOrData(&found, nullptr, "  Z\\B", 42, &tree, true));
  EXPECT_EQ(found->text(0), "B");
  // A path of blanks fails even though an item with the data 42 exists.
  EXPECT_FALSE(TreeFindPathOrData(&found, nullptr, "   ", 42, &tree, true));
}

TEST(TreePathTest, SelectAndDelete) {
  QTreeWidget tree;
  QTreeWidgetItem* c = nullptr;
  TreeInsertPath(&c, "A\\B\\C", &tree, TreeInsertAfter::Last(), true);
  QTreeWidgetItem* selected = c;
  // A matches but X does not: the call fails and clears the output, yet the deepest level reached,
  // A, becomes the current item.
  EXPECT_FALSE(TreeSelectPath(&selected, "A\\X", &tree, true));
  EXPECT_EQ(selected, nullptr);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
  EXPECT_TRUE(TreeSelectPath(&selected, "a\\b\\c", &tree, true));
  EXPECT_EQ(tree.currentItem(), c);
  // Removing B takes its child C along, while the parent A stays.
  TreeDeletePath("A\\B", &tree, true);
  EXPECT_EQ(Paths(tree), (std::vector<std::string>{"A"}));
}

TEST(TreePathTest, CollectWithAndWithoutTheStart) {
  QTreeWidget tree;
  QTreeWidgetItem* item = nullptr;
  for (const char* p : {"R\\A\\A1", "R\\A\\A2", "R\\B\\B1"}) TreeInsertPath(&item, p, &tree, TreeInsertAfter::Last(), true);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  auto texts = [](const std::vector<QTreeWidgetItem*>& items) {
    std::string s;
    for (QTreeWidgetItem* i : items) s += i->text(0).toStdString() + " ";
    return s;
  };
  std::vector<QTreeWidgetItem*> with, without;
  TreeCollectItems(root, &tree, with, true);
  TreeCollectItems(root, &tree, without, false);
  // With the start included, each branch is finished before the next: A with A1 and A2, then B
  // with B1.
  EXPECT_EQ(texts(with), "R A A1 A2 B B1 ");
  // Without the start the order differs too: both children of R come first, then the
  // grandchildren. Callers that need parents directly before their subtrees must include the
  // start.
  EXPECT_EQ(texts(without), "A B A1 A2 B1 ");
  std::vector<QTreeWidgetItem*> fromTheRoot;
  TreeCollectItems(tree.invisibleRootItem(), &tree, fromTheRoot, true);
  // Passed explicitly, the invisible root is collected like an ordinary start item; a null start
  // leaves it out.
  EXPECT_EQ(fromTheRoot.front(), tree.invisibleRootItem());
}

TEST(TreePathTest, DumpWritesEveryPathBelowTheFirstItem) {
  QTreeWidget tree;
  QTreeWidgetItem* item = nullptr;
  for (const char* p : {"R\\A\\A1", "R\\B", "S"}) TreeInsertPath(&item, p, &tree, TreeInsertAfter::Last(), true);
  const std::string log = (pile::test::TempBase() / "tree.log").string();
  TreeDumpToLog(&tree, log);
  const std::string text = pile::test::ReadFile(log);
  EXPECT_NE(text.find("R\\A\\A1"), std::string::npos);
  EXPECT_NE(text.find("R\\B"), std::string::npos);
  // S is the second top-level item and stays out of the dump. The line break in the search text
  // keeps an S inside a longer line from matching.
  EXPECT_EQ(text.find("S\n"), std::string::npos);
}

TEST(TreePathTest, TenThousandLevels) {
  std::string path;
  // Builds s0\s1\s2 and so on to s9999, one item per level. A helper that recursed once per level
  // could exhaust the stack at this depth.
  for (int i = 0; i < 10000; ++i) path += (i ? "\\s" : "s") + std::to_string(i);
  QTreeWidget tree;
  QTreeWidgetItem* leaf = nullptr;
  ASSERT_TRUE(TreeInsertPath(&leaf, path, &tree, TreeInsertAfter::Last(), true));
  EXPECT_EQ(leaf->text(0), "s9999");
  QTreeWidgetItem* found = nullptr;
  ASSERT_TRUE(TreeFindPath(&found, nullptr, path, &tree, true));
  EXPECT_EQ(found, leaf);
  std::string back;
  ASSERT_TRUE(TreeGetItemPath(&back, leaf, &tree));
  EXPECT_EQ(back, path);
  std::vector<QTreeWidgetItem*> items;
  TreeCollectItems(nullptr, &tree, items, false);
  EXPECT_EQ(items.size(), 10000u);
  // Deleting a QTreeWidgetItem deletes its children in nested calls, so the chain is taken down
  // here before the widget's destructor would meet it.
  TreeDeleteAll(&tree);
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(FontCacheTest, OneFontPerKey) {
  CFontCache cache;
  QFont* a = GetCachedFont(cache, "DejaVu Sans", 0, 0, -12, 700);
  QFont* b = GetCachedFont(cache, "DejaVu Sans", 0, 0, -12, 700);
  EXPECT_EQ(a, b);
  // The key joins the name and the four numbers with hyphens, so the negative height -12 shows up
  // as a double hyphen.
  EXPECT_EQ(CFontCache::Key("DejaVu Sans", 0, 0, -12, 700), "DejaVu Sans-0-0--12-700");
  EXPECT_TRUE(a->bold());
  EXPECT_EQ(a->pixelSize(), 12);
  EXPECT_NE(GetCachedFont(cache, "DejaVu Sans", 1, 0, -12, 700), a);

  QLabel one, two;
  QFont plain(QStringLiteral("DejaVu Sans"));
  plain.setPixelSize(12);
  one.setFont(plain);
  two.setFont(plain);
  QFont* bold = SetWindowFontBold(cache, &one);
  EXPECT_EQ(SetWindowFontBold(cache, &two), bold);
  EXPECT_TRUE(one.font().bold());
  // The same attributes as the first font asked for: that very font.
  EXPECT_EQ(bold, a);
  // The two are the first font and the variant with 1 as third argument; both bold requests found
  // the first one.
  EXPECT_EQ(cache.GetCount(), 2u);
  // The label's font has 12 pixels at this point, so doubling gives 24.
  EXPECT_EQ(SetWindowFontDoubleHeight(cache, &one)->pixelSize(), 24);
  EXPECT_TRUE(SetWindowFontItalic(cache, &two)->italic());
  EXPECT_FALSE(SetWindowFontNormal(cache, &one)->bold());
  EXPECT_EQ(SetWindowFontBold(cache, nullptr), nullptr);
}

}  // namespace

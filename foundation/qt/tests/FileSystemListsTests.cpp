// The file services' lists in real combo and list boxes, off screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "foundation/FileSystem.h"
#include "testsupport/TestSupport.h"

// The files of a folder, listed and sorted, join what the boxes hold, in
// order, names with umlauts and blanks whole.
TEST(FileSystemLists, EveryTextJoinsTheBoxInOrder) {
  const auto folder = pile::test::TempBase() / "pos";
  for (const char* name : {"Wand 2.kvx", "Brücke.kvx", "achse.kvx"}) pile::test::WriteFile(folder / name, "<root/>");
  CFileSystem fsys;
  std::vector<std::string> names = fsys.ListFiles(folder.string() + "/*.kvx", CFileSystem::maskFiles);
  for (std::string& name : names) name = fsys.GetFileName(name);
  SortStringList(names, false);

  QComboBox combo;
  combo.addItem("alt");
  fsys.AddListToCombo(&combo, names);
  fsys.AddListToCombo(&combo, {});
  fsys.AddListToCombo(nullptr, names);
  QStringList want{"alt", "achse.kvx", "Brücke.kvx", "Wand 2.kvx"};
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  EXPECT_EQ(items, want);

  QListWidget list;
  list.addItem("alt");
  fsys.AddListToListBox(&list, names);
  fsys.AddListToListBox(nullptr, names);
  items.clear();
  for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
  EXPECT_EQ(items, want);
}

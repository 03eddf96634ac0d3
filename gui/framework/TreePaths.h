// Tree items addressed by backslash paths ("Position\Gruppe\Wert": one
// segment per level, the first a top-level item), and the global font
// cache that lets dialogs show a control bold, larger or in italics without
// a font of their own.
//
// Paths are walked level by level in a loop, so a path of any depth is
// safe. Where a segment occurs twice on a level only the first item of that
// text is followed.
#pragma once
#include <QFont>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Where a new item goes among its siblings: first, last, or after a given
// sibling (an item that is no sibling puts it last).
struct TreeInsertAfter {
  TreeInsertAfter() = default;
  TreeInsertAfter(QTreeWidgetItem* sibling) : item(sibling) {}  // NOLINT: as the handle is passed
  static TreeInsertAfter First() {
    TreeInsertAfter a;
    a.first = true;
    return a;
  }
  static TreeInsertAfter Last() { return {}; }
  QTreeWidgetItem* item = nullptr;
  bool first = false;
};

// With withStart: the start (unless null) and, depth first in child order,
// every item below it. Without: the start's children, then for each child
// in order the same list for it. A null start stands for the top level.
void TreeCollectItems(QTreeWidgetItem* start, QTreeWidget* tree, std::vector<QTreeWidgetItem*>& items,
                      bool withStart);
// The item of the path below `start` (null: the top level); *out is null
// when there is none.
bool TreeFindPath(QTreeWidgetItem** out, QTreeWidgetItem* start, const std::string& path, QTreeWidget* tree,
                  bool ignoreCase);
// As TreeFindPath on the path without leading blanks, but on the first
// level an item also matches by its data (Qt::UserRole).
bool TreeFindPathOrData(QTreeWidgetItem** out, QTreeWidgetItem* start, const std::string& path, qlonglong data,
                        QTreeWidget* tree, bool ignoreCase);
// The texts of the item and its ancestors, joined by backslashes.
bool TreeGetItemPath(std::string* out, QTreeWidgetItem* item, QTreeWidget* tree);
// The item of the path, created with every missing level (each new item
// carries only its text). False for a null tree or an empty path.
bool TreeInsertPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, TreeInsertAfter after,
                    bool ignoreCase);
// Looks up a level's items by their text at once, for filling a tree with
// many paths: a level's items are read the first time it is looked at, and
// the items inserted through the index are added. Items removed, renamed or
// inserted otherwise meanwhile are not seen.
class TreePathIndex {
 public:
  explicit TreePathIndex(bool ignoreCase) : m_bIgnoreCase(ignoreCase) {}
  // The first item of that text below the level (the invisible root for the
  // top level); null when there is none.
  QTreeWidgetItem* Find(QTreeWidgetItem* level, const QString& text);
  void Add(QTreeWidgetItem* level, QTreeWidgetItem* item);

 private:
  QString Key(const QString& text) const;

  bool m_bIgnoreCase;
  std::unordered_set<QTreeWidgetItem*> m_Scanned;
  std::map<std::pair<QTreeWidgetItem*, QString>, QTreeWidgetItem*> m_Items;
};
// TreeInsertPath with the lookups through the index, which decides about
// case.
bool TreeInsertPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, TreeInsertAfter after,
                    TreePathIndex& index);
// TreeInsertPath on the path without leading blanks, then the item's data
// and its icon (index into `images`; none when outside).
bool TreeInsertPathTrimmed(QTreeWidgetItem** out, const std::string& path, qlonglong data, int image,
                           QTreeWidget* tree, TreeInsertAfter after, bool ignoreCase,
                           const std::vector<QIcon>* images = nullptr);
// A new item with the text below `parent` (null: the top level).
QTreeWidgetItem* TreeInsertItem(const QString& text, QTreeWidgetItem* parent, QTreeWidget* tree,
                                TreeInsertAfter after);
void TreeDeletePath(const std::string& path, QTreeWidget* tree, bool ignoreCase);
// Selects the item of the path and scrolls it into view; without one the
// first visible item is selected. Then the tree is redrawn.
bool TreeSelectPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, bool ignoreCase);
void TreeRedraw(QTreeWidget* tree);
// Every item below the first top-level item, as a path, one log line each.
void TreeDumpToLog(QTreeWidget* tree, const std::string& logFile);
// Empties the tree level by level, so a deep tree is removed without deep
// recursion.
void TreeDeleteAll(QTreeWidget* tree);

// The fonts by their attributes; a font stays until the module ends.
class CFontCache {
 public:
  // The key "%s-%d-%d-%d-%d": face, italic, underline, height, weight.
  static std::string Key(const std::string& face, int italic, int underline, int height, int weight);
  QFont* Find(const std::string& key) const;
  QFont* Add(const std::string& key, const QFont& font);
  void RemoveAll() { m_Fonts.clear(); }
  size_t GetCount() const { return m_Fonts.size(); }

 private:
  std::map<std::string, std::unique_ptr<QFont>> m_Fonts;
};

CFontCache& g_FontCache();

// The cached font of these attributes; the height is a font record's
// (negative: the em size in pixels).
QFont* GetCachedFont(CFontCache& cache, const std::string& face, int italic, int underline, int height,
                     int weight);
// The window gets the cached font that differs from its own only in weight
// 700, twice the height, italics, or weight 400.
QFont* SetWindowFontBold(CFontCache& cache, QWidget* window);
QFont* SetWindowFontDoubleHeight(CFontCache& cache, QWidget* window);
QFont* SetWindowFontItalic(CFontCache& cache, QWidget* window);
QFont* SetWindowFontNormal(CFontCache& cache, QWidget* window);

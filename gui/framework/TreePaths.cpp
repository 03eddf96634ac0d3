/*
 * Finds, inserts, selects and deletes tree items by backslash-separated paths, and shares fonts
 * between windows. The path functions split the text into segments and go down one level per
 * segment, comparing the text of column 0; a null start means the tree's top level. Insertion has
 * one common walk, which looks children up either directly or through a TreePathIndex. The font
 * functions read a window's font into a record, change one field and give the window the cached
 * font for the result.
 */
#include "gui/framework/TreePaths.h"

#include <QTreeWidget>
#include <QWidget>
#include <fmt/format.h>

#include "foundation/Log.h"

namespace {

// An empty path gives one empty segment and a trailing backslash adds an empty one at the end, so
// the result has at least one element.
std::vector<QString> Segments(const std::string& path) {
  std::vector<QString> out;
  size_t begin = 0;
  for (;;) {
    const size_t end = path.find('\\', begin);
    out.push_back(QString::fromStdString(path.substr(begin, end == std::string::npos ? end : end - begin)));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return out;
}

std::string TrimLeadingBlanks(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The item that stands for a level: the start, or the invisible root for
// the top level.
QTreeWidgetItem* Level(QTreeWidgetItem* start, QTreeWidget* tree) {
  return start ? start : tree->invisibleRootItem();
}

// Among siblings with equal text the first in child order wins.
QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const QString& text, bool ignoreCase) {
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0).compare(text, cs) == 0) return parent->child(i);
  return nullptr;
}

// Follows the segments from `level`; null when one is missing.
QTreeWidgetItem* Walk(QTreeWidgetItem* level, const std::vector<QString>& segments, size_t from, bool ignoreCase) {
  // The loop stops at the first missing segment, as `level` is then null. With `from` at the end,
  // the level itself is the result.
  for (size_t i = from; i < segments.size() && level; ++i) level = FindChild(level, segments[i], ignoreCase);
  return level;
}

}  // namespace

void TreeCollectItems(QTreeWidgetItem* start, QTreeWidget* tree, std::vector<QTreeWidgetItem*>& items,
                      bool withStart) {
  if (!tree) return;
  if (withStart) {
    // Depth first, in child order.
    std::vector<QTreeWidgetItem*> stack;
    // The start is added here and skipped in the loop below, which also keeps the invisible root
    // out of the list.
    if (start) items.push_back(start);
    stack.push_back(Level(start, tree));
    while (!stack.empty()) {
      QTreeWidgetItem* item = stack.back();
      stack.pop_back();
      if (item != Level(start, tree)) items.push_back(item);
      // Children are pushed last to first, so that the stack hands them out in child order.
      for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
    }
    return;
  }
  // Each item's children together, then the same for each child in order.
  std::vector<QTreeWidgetItem*> stack{Level(start, tree)};
  // For top-level items A and B, where A has a child A1, the order is A, B, A1; the depth-first
  // branch gives A, A1, B.
  while (!stack.empty()) {
    QTreeWidgetItem* item = stack.back();
    stack.pop_back();
    for (int i = 0; i < item->childCount(); ++i) items.push_back(item->child(i));
    for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
  }
}

bool TreeFindPath(QTreeWidgetItem** out, QTreeWidgetItem* start, const std::string& path, QTreeWidget* tree,
                  bool ignoreCase) {
  // `out` becomes null on failure, so callers may test either the result or the pointer.
  QTreeWidgetItem* found = tree ? Walk(Level(start, tree), Segments(path), 0, ignoreCase) : nullptr;
  if (out) *out = found;
  return found != nullptr;
}

bool TreeFindPathOrData(QTreeWidgetItem** out, QTreeWidgetItem* start, const std::string& path, qlonglong data,
                        QTreeWidget* tree, bool ignoreCase) {
  if (out) *out = nullptr;
  const std::string trimmed = TrimLeadingBlanks(path);
  if (!tree || trimmed.empty()) return false;
  const std::vector<QString> segments = Segments(trimmed);
  QTreeWidgetItem* level = Level(start, tree);
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QTreeWidgetItem* first = nullptr;
  for (int i = 0; i < level->childCount() && !first; ++i) {
    QTreeWidgetItem* child = level->child(i);
    // Either the text or the stored number is enough, and the first child that meets one of them
    // is taken without trying later ones. An item without stored data reads as 0. Deeper segments
    // are matched by text alone.
    if (child->text(0).compare(segments[0], cs) == 0 || child->data(0, Qt::UserRole).toLongLong() == data)
      first = child;
  }
  QTreeWidgetItem* found = first ? Walk(first, segments, 1, ignoreCase) : nullptr;
  if (out) *out = found;
  return found != nullptr;
}

bool TreeGetItemPath(std::string* out, QTreeWidgetItem* item, QTreeWidget* tree) {
  if (!item || !tree || !out) return false;
  QString path = item->text(0);
  // parent() is null for a top-level item, so the invisible root adds no segment.
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) path = p->text(0) + QLatin1Char('\\') + path;
  *out = path.toStdString();
  return true;
}

// Inserts at the front, after a given sibling, or at the end. `after.item` counts only if it is a
// child of this very level in this tree; otherwise the new item is appended. InsertPath relies on
// this, as it passes the same `after` for each level it goes down.
QTreeWidgetItem* TreeInsertItem(const QString& text, QTreeWidgetItem* parent, QTreeWidget* tree,
                                TreeInsertAfter after) {
  QTreeWidgetItem* level = Level(parent, tree);
  auto* item = new QTreeWidgetItem(QStringList{text});
  int at = level->childCount();
  if (after.first) {
    at = 0;
  } else if (after.item && after.item != level && after.item->treeWidget() == tree &&
             Level(after.item->parent(), tree) == level) {
    at = level->indexOfChild(after.item) + 1;
  }
  // The level takes ownership of the item, so it is deleted along with its parent.
  level->insertChild(at, item);
  return item;
}

namespace {

// Follows the path's segments from the top level, inserting what is
// missing; find(level, segment) looks a segment up, added(level, item)
// learns of an inserted item.
template <class Find, class Added>
bool InsertPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, TreeInsertAfter after, Find find,
                Added added) {
  if (out) *out = nullptr;
  if (!tree || path.empty()) return false;
  QTreeWidgetItem* level = tree->invisibleRootItem();
  // Segments already present are followed unchanged. Once one is missing, it and those after it
  // are created, each below the last. `out` gets the item of the final segment, whether found or
  // new.
  for (const QString& segment : Segments(path)) {
    QTreeWidgetItem* child = find(level, segment);
    if (!child) {
      child = TreeInsertItem(segment, level == tree->invisibleRootItem() ? nullptr : level, tree, after);
      added(level, child);
    }
    level = child;
  }
  if (out) *out = level;
  return true;
}

}  // namespace

bool TreeInsertPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, TreeInsertAfter after,
                    bool ignoreCase) {
  return InsertPath(
      out, path, tree, after, [ignoreCase](QTreeWidgetItem* level, const QString& s) { return FindChild(level, s, ignoreCase); },
      [](QTreeWidgetItem*, QTreeWidgetItem*) {});
}

bool TreeInsertPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, TreeInsertAfter after,
                    TreePathIndex& index) {
  // The index answers the lookups and learns of each insertion, which spares a scan of all
  // siblings per segment when many paths are inserted.
  return InsertPath(
      out, path, tree, after, [&index](QTreeWidgetItem* level, const QString& s) { return index.Find(level, s); },
      [&index](QTreeWidgetItem* level, QTreeWidgetItem* item) { index.Add(level, item); });
}

// Folding the case in the key lets an exact map lookup ignore case.
QString TreePathIndex::Key(const QString& text) const { return m_bIgnoreCase ? text.toCaseFolded() : text; }

QTreeWidgetItem* TreePathIndex::Find(QTreeWidgetItem* level, const QString& text) {
  // A level is scanned once, at its first lookup, and later items become known only through Add.
  // The index therefore fits a run of insertions that go through it. Its keys hold item pointers,
  // so the items must live as long as it is used.
  if (m_Scanned.insert(level).second) {
    // The items the level had before: the first of a text is the one found.
    for (int i = 0; i < level->childCount(); ++i) m_Items.try_emplace({level, Key(level->child(i)->text(0))}, level->child(i));
  }
  const auto it = m_Items.find({level, Key(text)});
  return it == m_Items.end() ? nullptr : it->second;
}

void TreePathIndex::Add(QTreeWidgetItem* level, QTreeWidgetItem* item) {
  // try_emplace keeps an existing entry, so the first item with a text stays the one found, as in
  // a direct search.
  m_Items.try_emplace({level, Key(item->text(0))}, item);
}

bool TreeInsertPathTrimmed(QTreeWidgetItem** out, const std::string& path, qlonglong data, int image,
                           QTreeWidget* tree, TreeInsertAfter after, bool ignoreCase,
                           const std::vector<QIcon>* images) {
  QTreeWidgetItem* item = nullptr;
  const std::string trimmed = TrimLeadingBlanks(path);
  // A path of blanks only is refused here, and a null tree by TreeInsertPath.
  const bool ok = !trimmed.empty() && TreeInsertPath(&item, trimmed, tree, after, ignoreCase);
  if (ok) {
    // The data is set on an item that was already there as well, replacing its old value.
    item->setData(0, Qt::UserRole, data);
    if (images && image >= 0 && image < static_cast<int>(images->size()))
      item->setIcon(0, (*images)[static_cast<size_t>(image)]);
  }
  if (out) *out = item;
  return ok;
}

void TreeDeletePath(const std::string& path, QTreeWidget* tree, bool ignoreCase) {
  QTreeWidgetItem* item = nullptr;
  if (!TreeFindPath(&item, nullptr, path, tree, ignoreCase)) return;
  // Its subtree goes first, level by level.
  std::vector<QTreeWidgetItem*> below;
  TreeCollectItems(item, tree, below, true);
  // The list has parents before their descendants, so going backwards deletes children first.
  // Deleting a parent first would delete its children too and leave dead pointers in the list.
  for (auto it = below.rbegin(); it != below.rend(); ++it) delete *it;
}

bool TreeSelectPath(QTreeWidgetItem** out, const std::string& path, QTreeWidget* tree, bool ignoreCase) {
  if (out) *out = nullptr;
  if (!tree) return false;
  QTreeWidgetItem* item = nullptr;
  const bool found = TreeFindPath(&item, nullptr, path, tree, ignoreCase);
  if (found) {
    tree->scrollToItem(item);
    tree->setCurrentItem(item);
  } else if (tree->topLevelItemCount() > 0) {
    // When the path is missing the first top-level item is selected, yet the result is still false
    // and `out` null.
    tree->setCurrentItem(tree->topLevelItem(0));
  }
  TreeRedraw(tree);
  if (out) *out = item;
  return found;
}

void TreeRedraw(QTreeWidget* tree) {
  if (!tree) return;
  // Updates are switched on again here, which ends a caller's setUpdatesEnabled(false) on the
  // tree.
  tree->setUpdatesEnabled(true);
  tree->viewport()->update();
}

void TreeDumpToLog(QTreeWidget* tree, const std::string& logFile) {
  if (!tree || tree->topLevelItemCount() == 0) return;
  std::vector<QTreeWidgetItem*> items;
  TreeCollectItems(tree->topLevelItem(0), tree, items, false);
  for (QTreeWidgetItem* item : items) {
    std::string path;
    if (TreeGetItemPath(&path, item, tree)) AppendLogLine(logFile, path);
  }
}

void TreeDeleteAll(QTreeWidget* tree) {
  if (!tree) return;
  // Out of the tree at once, then each item without its children, so that
  // no item deletes a deep subtree of its own and none is looked for among
  // its siblings.
  QList<QTreeWidgetItem*> items = tree->invisibleRootItem()->takeChildren();
  // The list serves as a stack: an item's children move to it before the item is deleted, so no
  // deletion recurses.
  while (!items.isEmpty()) {
    QTreeWidgetItem* item = items.takeLast();
    items.append(item->takeChildren());
    delete item;
  }
}

// ---- Font cache ---------------------------------------------------------------

std::string CFontCache::Key(const std::string& face, int italic, int underline, int height, int weight) {
  // Italic, underline, height -12 and weight 700 are all part of the key, as in
  // "Face-1-0--12-700"; fonts differing in any of them are kept apart.
  return fmt::format("{}-{}-{}-{}-{}", face, italic, underline, height, weight);
}

QFont* CFontCache::Find(const std::string& key) const {
  const auto it = m_Fonts.find(key);
  return it == m_Fonts.end() ? nullptr : it->second.get();
}

QFont* CFontCache::Add(const std::string& key, const QFont& font) {
  auto& slot = m_Fonts[key];
  // A filled slot is left alone, so pointers handed out earlier stay valid. The cache owns the
  // fonts and callers must not delete them.
  if (!slot) slot = std::make_unique<QFont>(font);
  return slot.get();
}

CFontCache& g_FontCache() {
  static CFontCache cache;
  return cache;
}

QFont* GetCachedFont(CFontCache& cache, const std::string& face, int italic, int underline, int height,
                     int weight) {
  const std::string key = CFontCache::Key(face, italic, underline, height, weight);
  if (QFont* font = cache.Find(key)) return font;
  // For a positive height, 86 percent is taken as the em size, rounded to the nearest pixel: 20
  // gives (1720 + 50) / 100 = 17. The result is at least 1, and a height of 0 leaves Qt's default
  // size.
  QFont font(QString::fromStdString(face));
  // A negative height is the em size in pixels; a positive one the cell
  // height, which holds the internal leading as well.
  if (height < 0)
    font.setPixelSize(-height);
  else if (height > 0)
    font.setPixelSize(std::max(1, (height * 86 + 50) / 100));
  // A weight of 0 or less keeps the default; others are limited to 100 to 900.
  if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  font.setItalic(italic != 0);
  font.setUnderline(underline != 0);
  return cache.Add(key, font);
}

namespace {

struct FontRecord {
  std::string face;
  int italic, underline, height, weight;
};

FontRecord RecordOf(const QWidget& w) {
  const QFont f = w.font();
  int px = f.pixelSize();
  // pixelSize() is -1 for a font set in points, so the size is converted at the window's
  // resolution: 9 points at 96 dpi give 12 pixels.
  if (px <= 0) px = static_cast<int>(f.pointSizeF() * w.logicalDpiY() / 72.0 + 0.5);
  // The height is stored negative, so that GetCachedFont takes it as the em size without the 86
  // percent step.
  return {f.family().toStdString(), f.italic() ? 1 : 0, f.underline() ? 1 : 0, -px, f.weight()};
}

QFont* Give(CFontCache& cache, QWidget* window, const FontRecord& r) {
  if (!window) return nullptr;
  QFont* font = GetCachedFont(cache, r.face, r.italic, r.underline, r.height, r.weight);
  // The window gets its own QFont value, while the returned pointer still belongs to the cache.
  window->setFont(*font);
  return font;
}

}  // namespace

// The window's font record changed by `change`, as a cached font given to
// the window.
template <class Change>
QFont* ChangeWindowFont(CFontCache& cache, QWidget* window, Change change) {
  if (!window) return nullptr;
  // The record comes from the window's present font, so successive changes add up: bold and then
  // italic gives both.
  FontRecord r = RecordOf(*window);
  change(r);
  return Give(cache, window, r);
}

QFont* SetWindowFontBold(CFontCache& cache, QWidget* window) {
  return ChangeWindowFont(cache, window, [](FontRecord& r) { r.weight = 700; });
}

QFont* SetWindowFontDoubleHeight(CFontCache& cache, QWidget* window) {
  // Doubling keeps the sign, so -12 becomes -24; a second call doubles again to -48.
  return ChangeWindowFont(cache, window, [](FontRecord& r) { r.height *= 2; });
}

QFont* SetWindowFontItalic(CFontCache& cache, QWidget* window) {
  return ChangeWindowFont(cache, window, [](FontRecord& r) { r.italic = 1; });
}

QFont* SetWindowFontNormal(CFontCache& cache, QWidget* window) {
  // Only the weight goes back to 400; italic, underline and size stay as they are.
  return ChangeWindowFont(cache, window, [](FontRecord& r) { r.weight = 400; });
}

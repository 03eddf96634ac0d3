// Building the entry tree of a popup menu from paths, and handing it to the
// installed runner to be shown.
#include "grid/MenuCreator.h"

namespace {
// Builds a menu tree from backslash-separated paths and passes it to one process-wide runner for
// display. AddEntry walks a path level by level, creating the nodes the index does not know, and
// TrackPopup hands over the finished tree. The runner is shared by every menu in the process, is
// not owned here, and must outlive its installation.
CMenuCreator::Runner* g_runner = nullptr;
}  // namespace

CMenuCreator::Runner* CMenuCreator::SetRunner(Runner* runner) {
  Runner* previous = g_runner;
  g_runner = runner;
  return previous;
}

CMenuCreator::~CMenuCreator() { RemoveAll(); }

void CMenuCreator::AddEntry(const std::string& path, unsigned id, bool bSeparator, bool bChecked) {
  if (path.empty()) return;
  Entries* level = &m_Entries;
  CEntry* parent = nullptr;
  std::string rest = path;
  while (!rest.empty()) {
    std::string element;
    const std::size_t slash = rest.find('\\');
    if (slash == std::string::npos) {
      element = rest;
      rest.clear();
    } else {
      element = rest.substr(0, slash);
      rest = rest.substr(slash + 1);
    }
    CEntry* node = nullptr;
    // The key joins the level's address with the text, so equal texts in different groups stay
    // apart. The addresses hold because each node sits behind a unique_ptr and does not move when
    // its level grows.
    if (const auto it = m_Index.find({level, element}); it != m_Index.end()) node = it->second;
    if (!node) {
      auto created = std::make_unique<CEntry>();
      created->strText = element;
      created->pParent = parent;
      // True on the last element: for "Sand\dense" the node "Sand" keeps id 0 and "dense" gets the
      // id.
      if (rest.empty()) {
        created->nID = id;
        created->nFlags = (bSeparator ? kSeparator : 0u) | (bChecked ? kChecked : 0u);
      }
      node = created.get();
      m_Index.emplace(std::make_pair(level, element), node);
      level->push_back(std::move(created));
    }
    parent = node;
    level = &node->children;
  }
}

unsigned CMenuCreator::TrackPopup(int x, int y, void* owner) {
  if (!g_runner) return 0;
  return g_runner->Run(m_Entries, x, y, owner);
}

void CMenuCreator::RemoveAll() {
  // The index goes first because it holds raw pointers into the tree. An entry left behind could
  // match a new level at a reused address.
  m_Index.clear();
  m_Entries.clear();
}

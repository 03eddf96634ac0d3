/*
 * Records the positions of a root's child elements and later sorts the elements back to them. Note
 * fills a table from name to positions; Restore looks each element up there by name and
 * occurrence, sorts the handles and only then relinks nodes. Until Note has found an element,
 * Restore changes nothing.
 */
#include "platform/docstore/ElementOrder.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

namespace pile::docstore {
namespace {

pugi::xml_node FirstElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

pugi::xml_node NextElement(pugi::xml_node n) { return FirstElement(n.next_sibling()); }

}  // namespace

void ElementOrder::Note(pugi::xml_node root) {
  m_Ranks.clear();
  int rank = 0;
  for (pugi::xml_node c = FirstElement(root.first_child()); c; c = NextElement(c)) m_Ranks[c.name()].push_back(rank++);
}

void ElementOrder::Restore(pugi::xml_node root) const {
  if (m_Ranks.empty()) return;
  struct Part {
    pugi::xml_node node;
    std::pair<int, int> rank;
  };
  std::vector<Part> parts;
  std::map<std::string_view, int> seen;
  for (pugi::xml_node c = FirstElement(root.first_child()); c; c = NextElement(c)) {
    Part part{c, {INT_MAX, 0}};
    if (const auto at = m_Ranks.find(std::string_view(c.name())); at != m_Ranks.end()) {
      // Itself, or else the last of its name the root held.
      const int nth = seen[c.name()]++;
      // With a, b, b noted, b holds {1, 2}; a third b has nth 2, is clamped to index 1 and ranks
      // {2, 2}, right behind the second's {2, 1}.
      part.rank = {at->second[std::min(static_cast<size_t>(nth), at->second.size() - 1)], nth};
    }
    parts.push_back(part);
  }
  const auto byRank = [](const Part& a, const Part& b) { return a.rank < b.rank; };
  if (std::is_sorted(parts.begin(), parts.end(), byRank)) return;
  // Names not noted all tie at {INT_MAX, 0}, so stability keeps their present order.
  std::stable_sort(parts.begin(), parts.end(), byRank);
  if (const pugi::xml_node first = FirstElement(root.first_child()); first != parts.front().node)
    root.insert_move_before(parts.front().node, first);
  // Runs front to back, since each part is hung behind a predecessor already in place.
  for (size_t i = 1; i < parts.size(); ++i) root.insert_move_after(parts[i].node, parts[i - 1].node);
}

}  // namespace pile::docstore

// The order of a document's parts (the elements below its root) as its
// file holds them: a save puts them back into that order, so that a
// program that rewrites a part (removes it and adds it anew, which appends
// it) does not move it in the file. Inside a part the order is the
// writer's: a part's fingerprint is made of it as written.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace pile::docstore {

class ElementOrder {
 public:
  // Notes the order of the elements below `root` as they stand, in place
  // of what was noted before.
  void Note(pugi::xml_node root);
  // Puts the elements below `root` back into the order noted: each known
  // by its name and how many of that name stand before it, so that a part
  // rewritten goes back to its place, and a group of parts of one name
  // rewritten in its order too. One of a name the root held more often
  // follows the last of them; one of a name it did not hold follows all it
  // held. Nodes are moved, never copied: their handles stay valid.
  void Restore(pugi::xml_node root) const;

 private:
  // Per name, where its elements stood among all, in their order.
  std::map<std::string, std::vector<int>, std::less<>> m_Ranks;
};

}  // namespace pile::docstore

// An element of a position document kept aside, unchanged, so that what the
// module does not interpret (yet) is written back byte for byte.
#pragma once
#include "platform/docstore/TREEDOC.h"

namespace pile {

// Holds a copy of one element (its attributes and its whole subtree) in a
// document of its own; copies are deep.
class KeptElement {
 public:
  KeptElement() = default;
  KeptElement(const KeptElement& other);
  KeptElement& operator=(const KeptElement& other);
  ~KeptElement();

  // Replaces what is kept by a copy of the element; a null element keeps
  // nothing.
  void Take(TD_HANDLE element);
  // Sets the kept attributes on the element and appends the kept children.
  void WriteInto(TD_HANDLE element) const;
  void Clear();
  bool Empty() const { return m_hDoc == 0; }
  // The kept copy (its attributes and children), for reading; 0 when empty.
  TD_HANDLE Element() const;

  // The child of that name emptied of attributes and children, in its place
  // among its siblings (so the parent's fingerprint does not change when the
  // same content is written again); further children of the name are
  // deleted; a missing child is appended.
  static TD_HANDLE EmptyChild(TD_HANDLE parent, const char* name);

 private:
  TD_HANDLE m_hDoc = 0;
};

}  // namespace pile

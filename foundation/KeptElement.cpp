// An element kept aside in a document of its own.
#include "foundation/KeptElement.h"

#include <string>

namespace pile {

// Keeps an element independent of its source by cloning its tree onto the root of a private
// document that this object closes; copying clones again, so two objects never close the same
// document.
KeptElement::KeptElement(const KeptElement& other) { *this = other; }

KeptElement& KeptElement::operator=(const KeptElement& other) {
  if (this != &other) {
    TD_HANDLE copy = 0;
    if (other.m_hDoc) {
      copy = TREEDOC_CreateDoc("");
      TREEDOC_CloneElementTree(other.Element(), TREEDOC_GetRootElement(copy));
    }
    // The old document goes only after the clone is made; the copy constructor also gets here,
    // with m_hDoc still 0, so nothing is closed.
    Clear();
    m_hDoc = copy;
  }
  return *this;
}

KeptElement::~KeptElement() { Clear(); }

void KeptElement::Take(TD_HANDLE element) {
  Clear();
  if (!element) return;
  m_hDoc = TREEDOC_CreateDoc("");
  // A failed clone leaves the object empty, not holding an incomplete copy.
  if (!TREEDOC_CloneElementTree(element, TREEDOC_GetRootElement(m_hDoc))) Clear();
}

void KeptElement::WriteInto(TD_HANDLE element) const {
  if (m_hDoc && element) TREEDOC_CloneElementTree(Element(), element);
}

void KeptElement::Clear() {
  if (m_hDoc) TREEDOC_CloseDoc(m_hDoc);
  m_hDoc = 0;
}

TD_HANDLE KeptElement::EmptyChild(TD_HANDLE parent, const char* name) {
  const TD_HANDLE child = TREEDOC_FindFirstChild(parent, name);
  if (!child) return TREEDOC_AddChildElement(parent, name);
  while (const TD_HANDLE extra = TREEDOC_FindNextChild(child, name)) TREEDOC_DeleteElement(extra);
  while (const TD_HANDLE c = TREEDOC_GetFirstChild(child)) TREEDOC_DeleteElement(c);
  while (const TD_HANDLE attr = TREEDOC_GetFirstAttrHandle(child)) {
    const std::string attrName = TREEDOC_GetAttrNameByHandle(attr);
    // A refused deletion must end the loop, or the same first attribute would be fetched forever.
    if (!TREEDOC_DeleteAttr(child, attrName.c_str())) break;
  }
  return child;
}

TD_HANDLE KeptElement::Element() const { return m_hDoc ? TREEDOC_GetRootElement(m_hDoc) : 0; }

}  // namespace pile

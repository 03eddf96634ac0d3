// Polygon fields in documents: one element with the flags and the colour,
// a "polygon" child per polygon and a "p" child per point.
#include "graphics/PolyField.h"
#include "platform/docstore/TREEDOC.h"

// Writes a polygon field into a document tree and reads it back through the same element and
// attribute names, so a name changed in one method must change in the other. Saving first removes
// the elements of that name under the parent, so a second save replaces the first.
void CPolyField::Save(std::uint32_t parent, std::string name) const {
  TREEDOC_DeleteAllElements(parent, name.c_str());
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, name.c_str());
  if (!e) return;
  TREEDOC_SetInt(e, "istriangulated", m_bTriangulated ? 1 : 0);
  TREEDOC_SetInt(e, "rgbcolor", m_nColor);
  TREEDOC_SetInt(e, "reflective", m_bReflective ? 1 : 0);
  for (const XYZVector& polygon : m_Polygons) {
    const TD_HANDLE q = TREEDOC_AddChildElement(e, "polygon");
    // Only this polygon is left out when its element can't be created; the loop goes on with the
    // next.
    if (!q) continue;
    for (const XYZ& p : polygon) {
      const TD_HANDLE r = TREEDOC_AddChildElement(q, "p");
      TREEDOC_SetDouble(r, "x", p.x);
      TREEDOC_SetDouble(r, "y", p.y);
      TREEDOC_SetDouble(r, "z", p.z);
    }
  }
}

void CPolyField::Load(std::uint32_t parent, std::string name) {
  // Emptied before the lookup: a missing element leaves no polygons, while colour and flags keep
  // their former values.
  m_Polygons.clear();
  const TD_HANDLE e = TREEDOC_FindFirstChild(parent, name.c_str());
  if (!e) return;
  m_bTriangulated = TREEDOC_GetInt(e, "istriangulated") != 0;
  m_nColor = TREEDOC_GetInt(e, "rgbcolor");
  m_bReflective = TREEDOC_GetInt(e, "reflective") != 0;
  for (TD_HANDLE q = TREEDOC_FindFirstChild(e, "polygon"); q; q = TREEDOC_FindNextChild(q, "polygon")) {
    XYZVector polygon;
    for (TD_HANDLE r = TREEDOC_FindFirstChild(q, "p"); r; r = TREEDOC_FindNextChild(r, "p"))
      polygon.push_back(MakeXYZ(TREEDOC_GetDouble(r, "x"), TREEDOC_GetDouble(r, "y"), TREEDOC_GetDouble(r, "z")));
    // A polygon element without points still adds an empty polygon, so the later ones keep their
    // index.
    m_Polygons.push_back(std::move(polygon));
  }
}

// Point-list routines of the toolkit and its triangulation through the 3D
// control.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "foundation/PointLists.h"
#include "geometry/SBPunkt.h"
#include "graphics/SketchPainter.h"

// The source comes by value, so a list can be appended to itself: inserting a vector's own range
// would read iterators that the growth invalidates. A null target does nothing.
void AppendXYVector(XYVector source, XYVector* target) {
  if (target) target->insert(target->end(), source.begin(), source.end());
}

void AssignFloatTriples(FloatTripleVector source, FloatTripleVector* target) {
  if (target) *target = std::move(source);
}

int ReverseFloatTriples(FloatTripleVector* list) {
  if (!list) return 0;
  std::reverse(list->begin(), list->end());
  return static_cast<int>(list->size());
}

void AssignPolygonList(XYZVectorVector source, XYZVectorVector* target) {
  if (target) *target = std::move(source);
}

void RemoveDuplicateInts(std::vector<int>* list) {
  if (!list) return;
  // The first occurrences in their order, with a set of those seen.
  std::unordered_set<int> seen;
  std::vector<int> kept;
  for (int v : *list)
    if (seen.insert(v).second) kept.push_back(v);
  *list = std::move(kept);
}

int RemoveCoincidentXYZ(XYZVector* points) {
  if (!points) return 0;
  XYZVector& p = *points;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size();) {
      const double tol = p[j].tol;
      if (std::abs(p[i].x - p[j].x) < tol && std::abs(p[i].y - p[j].y) < tol && std::abs(p[i].z - p[j].z) < tol)
        p.erase(p.begin() + static_cast<long>(j));
      else
        ++j;
    }
  return static_cast<int>(p.size());
}

void SortInts(std::vector<int>* list, bool ascending) {
  if (!list) return;
  if (ascending)
    std::sort(list->begin(), list->end());
  else
    std::sort(list->begin(), list->end(), std::greater<int>());
}

void SwapPunkt(CSBPunkt* a, CSBPunkt* b) {
  if (!a || !b) return;
  CSBPunkt keep;
  keep = *a;
  *a = *b;
  *b = keep;
}

// Flattens the polygon to floats, lets the control triangulate it, fetches the m floats of the
// result and groups the points in threes, repeating the first point to close each triangle. When
// the polygon gives no floats it returns before the target is touched.
int CSketchPainter::TriangulatePolygon3D(CPlotCanvas3D* window, XYZVector polygon, XYZVectorVector* target) {
  if (!window || !target) return 0;
  FloatArray floats;
  const int c = XYZVectorToFloatArray(polygon, &floats);
  if (c <= 0) return 0;
  const int m = window->TriangulatePolygon(c, floats.data());
  FloatArray result(static_cast<size_t>(std::max(m, 0)));
  if (m > 0) window->GetTriangulation(result.data(), m);
  XYZVector v;
  FloatArrayToXYZVector(result, &v);
  target->clear();
  // Whole triples only: a trailing incomplete one is ignored.
  for (size_t k = 0; k + 2 < v.size(); k += 3) target->push_back(MakeXYZVector(v[k], v[k + 1], v[k + 2], v[k]));
  return static_cast<int>(target->size());
}

int CSketchPainter::TriangulatePolygons3D(CPlotCanvas3D* window, XYZVectorVector polygons, XYZVectorVector* target) {
  if (!window || !target) return 0;
  int total = 0;
  XYZVectorVector collected;
  for (const XYZVector& polygon : polygons) {
    // A fresh list for each polygon: one that yields no triangles adds nothing, and those of the
    // polygon before are not collected twice.
    XYZVectorVector triangles;
    total += TriangulatePolygon3D(window, polygon, &triangles);
    collected.insert(collected.end(), triangles.begin(), triangles.end());
  }
  *target = std::move(collected);
  return total;
}

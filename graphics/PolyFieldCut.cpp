// Polygon fields triangulated and cut: triangles clipped by planes, fields
// cut by the planes of another field's triangles, the outlines of a cut,
// and the clean-up of straight runs and repeated polygons.
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "foundation/NumericFunctions.h"
#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "geometry/SBEbene.h"
#include "geometry/SBGerade.h"
#include "geometry/SBPunkt.h"
#include "platform/plot/Scene3D.h"
#include "platform/plot/Triangulator.h"

namespace {

// Turns polygons into triangles, clips these against planes and gathers what is left. CutByField
// splits the cutter into triangles and runs CutByPlane on a working field for each usable plane;
// CutByPlane triangulates when the flag is not set, sends each triangle through ClipTriangle and
// can add the outlines that GetSectionOutlines finds in the plane. A cut leaves pieces of three or
// four corners and outlines of other lengths, so it clears the flag and the next cut triangulates
// again. Planes and reference points are checked before the field is altered, so a refused cut
// changes nothing.
bool Finite(const XYZ& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The plane's normal U × V and whether it can cut: finite and not degenerate.
struct Cutter {
  CSBVektor origin, normal;
  bool usable = false;
};

Cutter CutterOf(const CSBEbene& plane) {
  Cutter c;
  c.origin = plane.GetOrigin();
  c.normal = plane.GetAxisU().Cross(plane.GetAxisV());
  const double n = c.normal.GetLength(1.0);
  c.usable = !plane.IsDegenerate() && std::isfinite(n) && n > 0.0 && std::isfinite(c.origin.x) &&
             std::isfinite(c.origin.y) && std::isfinite(c.origin.z);
  return c;
}

// The result is the distance times the normal's length, as the normal is not scaled to 1; its sign
// tells the side. With the normal (0, 0, 4) and the origin at 0, a point at z = 0.5 gives 2.
double SignedDistance(const Cutter& c, const CSBPunkt& p) {
  return c.normal.x * (p.x - c.origin.x) + c.normal.y * (p.y - c.origin.y) + c.normal.z * (p.z - c.origin.z);
}

// A side whose reference point lies on the plane (within 0.0001) cannot
// tell the sides apart.
bool SideUsable(const Cutter& c, const CutSide& side) {
  if (!c.usable || !std::isfinite(side.x) || !std::isfinite(side.y) || !std::isfinite(side.z)) return false;
  // Dividing by the normal's length gives a real distance, so the limit does not depend on how
  // long the plane's axes are.
  const double d = SignedDistance(c, CSBPunkt(side.x, side.y, side.z)) / c.normal.GetLength(1.0);
  return std::isfinite(d) && std::abs(d) >= 0.0001;
}

// The key of a point rounded to 3 decimals, as the outline walk compares.
using Key = std::array<int, 3>;
// Rounds to the nearest thousandth: 1.2336 and 1.2344 both give 1234, 1.2346 gives 1235. Two
// segment ends count as joined only when all three numbers agree.
Key Rounded(const XYZ& p) {
  return {pile::TruncToInt32(std::floor(p.x * 1000.0 + 0.5)), pile::TruncToInt32(std::floor(p.y * 1000.0 + 0.5)),
          pile::TruncToInt32(std::floor(p.z * 1000.0 + 0.5))};
}
struct KeyHash {
  size_t operator()(const Key& k) const {
    return (static_cast<size_t>(static_cast<unsigned>(k[0])) * 73856093u) ^
           (static_cast<size_t>(static_cast<unsigned>(k[1])) * 19349663u) ^
           (static_cast<size_t>(static_cast<unsigned>(k[2])) * 83492791u);
  }
};

// The cell of a coordinate in a grid of cells `size` wide; far cells
// saturate, so neighbours of any cell can be formed without overflow.
using Cell = std::array<long long, 3>;
// Floor, not truncation, keeps the cells equally wide across zero: with size 0.5, -0.3 falls in
// cell -1 and 0.3 in cell 0. `size` must be above 0, which the users check before they build a
// grid. A NaN fails the first comparison and lands in the lowest cell.
long long CellOf(double v, double size) {
  const double c = std::floor(v / size);
  return c > -1e15 ? (c < 1e15 ? static_cast<long long>(c) : 1000000000000000LL) : -1000000000000000LL;
}
Cell CellOf(const XYZ& p, double size) { return {CellOf(p.x, size), CellOf(p.y, size), CellOf(p.z, size)}; }
struct CellHash {
  size_t operator()(const Cell& k) const {
    return static_cast<size_t>(k[0]) * 73856093u ^ static_cast<size_t>(k[1]) * 19349663u ^
           static_cast<size_t>(k[2]) * 83492791u;
  }
};

}  // namespace

// --- Triangulation -------------------------------------------------------------------------

std::vector<float> CPolyField::TriangleFloats(const XYZVector& polygon) const {
  FloatArray f;
  const int n = XYZVectorToFloatArray(polygon, &f);
  if (!m_pCanvas) return pile::plot::Triangulate(f.data(), n);
  pile::plot::Scene3D& scene = m_pCanvas->Scene();
  const int m = scene.TriangulatePolygon(n, f.data());
  // A negative count is treated as none, so the polygon then yields no triangles.
  std::vector<float> out(static_cast<size_t>(std::max(m, 0)));
  if (m > 0) scene.GetTriangulation(out.data(), m);
  return out;
}

int CPolyField::Triangulate() {
  XYZVectorVector triangles;
  for (const XYZVector& polygon : m_Polygons) {
    if (polygon.empty()) continue;
    // Points within the tolerance of the one kept before them go, and the
    // first when the last is its repeat (one pass).
    XYZVector kept{polygon.front()};
    auto near = [](const XYZ& kept, const XYZ& p) {
      return std::abs(p.x - kept.x) < kept.tol && std::abs(p.y - kept.y) < kept.tol && std::abs(p.z - kept.z) < kept.tol;
    };
    for (size_t i = 1; i < polygon.size(); ++i)
      if (!near(kept.back(), polygon[i])) kept.push_back(polygon[i]);
    // The first point goes, not the last, so a ring closed by repeating its start is opened again:
    // the five points of a closed square become four.
    if (kept.size() > 1 && near(kept.back(), kept.front())) kept.erase(kept.begin());
    if (kept.size() < 3) continue;
    FloatArray floats = TriangleFloats(kept);
    XYZVector v;
    FloatArrayToXYZVector(floats, &v);
    // Six points give the triangles at k = 0 and k = 3, each closed by repeating its first corner.
    // The test is written with k + 2 because size() - 2 would wrap on an empty list.
    for (size_t k = 0; k + 2 < v.size(); k += 3) triangles.push_back({v[k], v[k + 1], v[k + 2], v[k]});
  }
  m_Polygons = std::move(triangles);
  m_bTriangulated = true;
  return GetPolygonCount();
}

// --- Clipping and cutting ---------------------------------------------------------------------

XYZVector CPolyField::ClipTriangle(CSBEbene triangle, CSBEbene plane, CutSide side) {
  // The corners are read back at the parameters (0, 0), (1, 0) and (0, 1), so the plane passed in
  // has to be spanned by two edges of the triangle.
  CSBPunkt P[3] = {triangle.GetPoint(0, 0), triangle.GetPoint(1, 0), triangle.GetPoint(0, 1)};
  const CSBPunkt R(side.x, side.y, side.z);
  bool kept[3];
  for (int i = 0; i < 3; ++i) kept[i] = plane.IsSegmentOutside(P[i], R) == side.keep;
  // Brings a kept corner to index 0, where the cases below expect one; without a kept corner there
  // is no part. The swap reverses the corner order.
  if (!kept[0]) {
    const int with = kept[1] ? 1 : kept[2] ? 2 : 0;
    if (with == 0) return {};
    std::swap(P[0], P[with]);
    std::swap(kept[0], kept[with]);
  }
  // A meeting point lies on each edge whose corners are on different
  // sides, where the corners' signed distances to the plane say.
  const Cutter c = CutterOf(plane);
  const double d[3] = {SignedDistance(c, P[0]), SignedDistance(c, P[1]), SignedDistance(c, P[2])};
  auto meet = [&](int a, int b) {
    const double denominator = d[a] - d[b];
    // The point where the distance falls to zero: 3 and -1 give t = 0.75, and the length of the
    // normal cancels out. The kept flags come from a different test than these distances, so t is
    // held within 0 to 1: 3 and 1 would give 1.5 and end at corner b.
    double t = denominator != 0.0 && std::isfinite(denominator) ? d[a] / denominator : 0.5;
    t = std::clamp(std::isfinite(t) ? t : 0.5, 0.0, 1.0);
    return MakeXYZ(P[a].x + t * (P[b].x - P[a].x), P[a].y + t * (P[b].y - P[a].y), P[a].z + t * (P[b].z - P[a].z));
  };
  XYZVector out{XYZOfPunkt(P[0])};
  // With only corner 0 kept, the part is that corner and two meeting points. With 0 and 1 kept it
  // is P0, P1, meet(1, 2), meet(0, 2), four points in order round the part. With all three the
  // triangle comes back whole.
  out.push_back(kept[0] != kept[1] ? meet(0, 1) : XYZOfPunkt(P[1]));
  if (kept[1] != kept[2]) out.push_back(meet(1, 2));
  out.push_back(kept[0] != kept[2] ? meet(0, 2) : XYZOfPunkt(P[2]));
  return out;
}

void CPolyField::CutByPlane(CSBEbene plane, CutSide side, bool outlines) {
  if (!SideUsable(CutterOf(plane), side)) return;
  if (!m_bTriangulated) Triangulate();
  XYZVectorVector kept;
  for (const XYZVector& polygon : m_Polygons) {
    if (polygon.size() < 3 || !Finite(polygon[0]) || !Finite(polygon[1]) || !Finite(polygon[2])) continue;
    XYZVector part = ClipTriangle(MakeEbene(polygon[0], polygon[1], polygon[2]), plane, side);
    if (!part.empty()) kept.push_back(std::move(part));
  }
  // The clipped parts go in first, because GetSectionOutlines searches this list for the edges the
  // cut has left in the plane.
  m_Polygons = std::move(kept);
  if (outlines) {
    XYZVectorVector lines = GetSectionOutlines(plane);
    m_Polygons.insert(m_Polygons.end(), lines.begin(), lines.end());
  }
  m_bTriangulated = false;
}

void CPolyField::CutByField(CPolyField cutter, CutSide side, bool outlines, bool unite) {
  cutter.Triangulate();
  // Only the cutter's triangles whose planes can cut; none: no change.
  std::vector<CSBEbene> planes;
  for (const XYZVector& t : cutter.m_Polygons) {
    if (t.size() < 3 || !Finite(t[0]) || !Finite(t[1]) || !Finite(t[2])) continue;
    CSBEbene plane = MakeEbene(t[0], t[1], t[2]);
    if (SideUsable(CutterOf(plane), side)) planes.push_back(plane);
  }
  if (planes.empty()) return;
  const XYZVectorVector saved = std::move(m_Polygons);
  m_Polygons.clear();
  m_bTriangulated = false;
  CPolyField work(m_pCanvas, kNoColor, true);
  // Without `unite` each plane cuts what the planes before it have left. With it each plane starts
  // again from the saved polygons and the parts are added up, overlapping ones included.
  if (!unite) {
    work.AddPolygons(saved);
    for (const CSBEbene& plane : planes) work.CutByPlane(plane, side, outlines);
    Append(work);
  } else {
    for (const CSBEbene& plane : planes) {
      work.Clear();
      work.AddPolygons(saved);
      work.CutByPlane(plane, side, outlines);
      Append(work);
    }
  }
  // Several planes can leave the same triangle whole, which lists it more than once; below 151
  // polygons such repeats stay in.
  if (GetPolygonCount() >= 151) RemoveDuplicatePolygons();
}

void CPolyField::CutByPolygon(XYZVector polygon, CutSide side, bool outlines) {
  if (polygon.size() < 3) return;
  CPolyField cutter(m_pCanvas, kNoColor, true);
  cutter.AddPolygon(std::move(polygon));
  CutByField(cutter, side, outlines, true);
}

// --- Outlines of a cut ---------------------------------------------------------------------------

XYZVectorVector CPolyField::GetSectionOutlines(CSBEbene plane) const {
  struct Segment {
    XYZ a, b;
  };
  std::vector<Segment> segments;
  for (const XYZVector& polygon : m_Polygons) {
    const size_t n = polygon.size();
    std::vector<char> in(n);
    for (size_t i = 0; i < n; ++i)
      in[i] = Finite(polygon[i]) && plane.GetParams(MakePunkt(polygon[i]), nullptr, nullptr);
    for (size_t i = 0; i < n; ++i)
      if (in[i] && in[(i + 1) % n]) segments.push_back({polygon[i], polygon[(i + 1) % n]});
  }
  // The segments at each end, in their order; a segment is listed once for
  // an end shared by both its ends.
  std::unordered_map<Key, std::vector<int>, KeyHash> at;
  // Segment numbers enter each list in rising order, which the upper_bound search below relies on.
  for (int s = 0; s < static_cast<int>(segments.size()); ++s) {
    const Key a = Rounded(segments[s].a), b = Rounded(segments[s].b);
    at[a].push_back(s);
    if (b != a) at[b].push_back(s);
  }
  std::vector<char> alive(segments.size(), 1);
  size_t remaining = segments.size();
  XYZVectorVector result;
  int first = 0;
  // Each walk uses up at least the segment it starts from, so the loop ends; a single segment left
  // over forms no outline.
  while (remaining >= 2) {
    while (!alive[first]) ++first;
    XYZVector outline{segments[first].a};
    XYZ current = segments[first].b;
    int last = first;
    std::vector<int> used{first};
    std::unordered_set<int> usedSet{first};
    // A state repeats once the walk has gone round its loop.
    struct StateHash {
      size_t operator()(const std::pair<Key, int>& s) const { return KeyHash()(s.first) ^ (static_cast<size_t>(s.second) * 2654435761u); }
    };
    std::unordered_set<std::pair<Key, int>, StateHash> seen;
    const size_t rounds = remaining;
    // On a square with the segments AB, BC, CD, DA the walk notes A, B, C, D; in the fourth round
    // it finds AB again and notes A a second time, and the limit of four rounds ends it. The
    // clean-up below drops the repeated A.
    for (size_t round = 0; round < rounds; ++round) {
      const Key key = Rounded(current);
      if (!seen.insert({key, last}).second) break;
      const auto it = at.find(key);
      if (it == at.end()) break;
      // The first match in cyclic order after the last segment used.
      const std::vector<int>& list = it->second;
      const size_t start = std::upper_bound(list.begin(), list.end(), last) - list.begin();
      int found = -1;
      for (size_t k = 0; k < list.size(); ++k) {
        const int s = list[(start + k) % list.size()];
        // Segments used in this walk stay alive until it ends and can be met again; barring the
        // last one keeps the walk from turning straight back.
        if (s != last && alive[s]) {
          found = s;
          break;
        }
      }
      if (found < 0) break;
      outline.push_back(current);
      last = found;
      const Segment& seg = segments[found];
      const bool matchA = Rounded(seg.a) == key, matchB = Rounded(seg.b) == key;
      current = matchA && !matchB ? seg.b : seg.a;
      // Each segment is noted once, since `remaining` is reduced by the size of this list and
      // would wrap below zero with repeats.
      if (usedSet.insert(found).second) used.push_back(found);
    }
    for (int s : used) alive[s] = 0;
    remaining -= used.size();
    // Points equal to an earlier one go: a grid of the tolerance finds them.
    double cell = 0.0;
    // With the largest tolerance as the cell width, points closer than a tolerance are at most one
    // cell apart on each axis, so 27 cells hold all candidates. Without a positive tolerance the
    // step is left out.
    for (const XYZ& p : outline) cell = std::max(cell, p.tol);
    if (cell > 0.0 && std::isfinite(cell)) {
      std::unordered_map<Cell, std::vector<size_t>, CellHash> grid;
      XYZVector unique;
      for (const XYZ& p : outline) {
        const Cell c = CellOf(p, cell);
        bool repeated = false;
        for (int dx = -1; dx <= 1 && !repeated; ++dx)
          for (int dy = -1; dy <= 1 && !repeated; ++dy)
            for (int dz = -1; dz <= 1 && !repeated; ++dz) {
              const auto g = grid.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
              if (g == grid.end()) continue;
              for (size_t i : g->second) {
                const XYZ& q = unique[i];
                if (std::abs(q.x - p.x) < p.tol && std::abs(q.y - p.y) < p.tol && std::abs(q.z - p.z) < p.tol) {
                  repeated = true;
                  break;
                }
              }
            }
        if (repeated) continue;
        grid[c].push_back(unique.size());
        unique.push_back(p);
      }
      outline = std::move(unique);
    }
    // Follows the removal of repeats, because it takes the first point as the neighbour of the
    // last.
    RemoveCollinearPoints(outline);
    result.push_back(std::move(outline));
  }
  return result;
}

// Each point is tested against the last one kept and the next: of (0, 0), (1, 0), (2, 0), (2, 2)
// the second lies between its neighbours and goes, while the third is a corner and becomes the
// anchor. The first point is not tested and stays.
void CPolyField::RemoveCollinearPoints(XYZVector& polygon) {
  const size_t n = polygon.size();
  if (n < 3) return;
  std::vector<char> marked(n, 0);
  size_t anchor = 0;
  for (size_t e = 1; e < n; ++e) {
    if (MakePunkt(polygon[e]).IsOnSegment(MakePunkt(polygon[anchor]), MakePunkt(polygon[(e + 1) % n])))
      marked[e] = 1;
    else
      anchor = e;
  }
  size_t w = 0;
  for (size_t i = 0; i < n; ++i)
    if (!marked[i]) polygon[w++] = polygon[i];
  polygon.resize(w);
}

void CPolyField::RemoveDuplicatePolygons() {
  const size_t n = m_Polygons.size();
  if (n < 2) return;
  // Equal polygons have their centroids within the points' tolerance: only
  // polygons in neighbouring cells of that size are compared.
  double cell = 0.0;
  for (const XYZVector& p : m_Polygons)
    for (const XYZ& q : p) cell = std::max(cell, q.tol);
  if (!(cell > 0.0) || !std::isfinite(cell)) return;
  auto centroidCell = [&](const XYZVector& p) {
    double x = 0, y = 0, z = 0;
    for (const XYZ& q : p) x += q.x, y += q.y, z += q.z;
    const double k = p.empty() ? 1.0 : static_cast<double>(p.size());
    return CellOf(MakeXYZ(x / k, y / k, z / k), cell);
  };
  std::vector<Cell> cells(n);
  std::unordered_map<Cell, std::vector<size_t>, CellHash> grid;
  for (size_t i = 0; i < n; ++i) {
    cells[i] = centroidCell(m_Polygons[i]);
    grid[cells[i]].push_back(i);
  }
  std::vector<char> removed(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (removed[i] || m_Polygons[i].size() < 3) continue;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto g = grid.find(Cell{cells[i][0] + dx, cells[i][1] + dy, cells[i][2] + dz});
          if (g == grid.end()) continue;
          // Only later polygons are marked, so the earliest of a group stays unmarked and no pair
          // is compared twice.
          for (size_t j : g->second)
            if (j > i && !removed[j] && m_Polygons[j].size() == m_Polygons[i].size() &&
                ArePolygonsEqual(m_Polygons[i], m_Polygons[j]))
              removed[j] = 1;
        }
  }
  size_t w = 0;
  for (size_t i = 0; i < n; ++i)
    if (!removed[i]) m_Polygons[w++] = std::move(m_Polygons[i]);
  m_Polygons.resize(w);
}

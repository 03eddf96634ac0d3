// Polygons with straight and arc edges.
#include "geometry/SBPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/GeoStream.h"

using pile::geo::kTol;
using pile::geo::kTwoPi;

// Keeps a chain of vertices in plane coordinates and answers questions about its edges in global
// space. Edge i runs from vertex i to vertex i + 1 and takes its shape from the bulge stored at
// vertex i; GetEdgeArc rebuilds the arc from it on request, and lengths, edge points, drawing
// points and extensions rest on that. The private helpers index the vertices unchecked, so IsEdge
// or a loop bound has to come first. Reading changes the polygon only once the whole record is in.
CSBPolygon::CSBPolygon() { m_nTypeCode = pile::geo::kCodePolygon; }

CSBPolygon::CSBPolygon(const CSBPolygon& other) : CSBEbene(other), m_Vertices(other.m_Vertices) {
  m_nTypeCode = pile::geo::kCodePolygon;
}

CSBPolygon::CSBPolygon(const CSBEbene& plane) : CSBEbene(plane) { m_nTypeCode = pile::geo::kCodePolygon; }

CSBPolygon::CSBPolygon(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3) : CSBEbene(p1, p2, p3) {
  m_nTypeCode = pile::geo::kCodePolygon;
}

CSBPolygon::CSBPolygon(const CSBPunkt& origin, const CSBVektor& u, const CSBVektor& v) : CSBEbene(origin, u, v) {
  m_nTypeCode = pile::geo::kCodePolygon;
}

CSBPolygon::CSBPolygon(int code, const CSBPunkt& point) : CSBEbene(code, point) {
  m_nTypeCode = pile::geo::kCodePolygon;
}

CSBPolygon& CSBPolygon::operator=(const CSBPolygon& other) {
  CSBEbene::Assign(other);
  m_Vertices = other.m_Vertices;
  return *this;
}

// Nothing joins the last vertex to the first, so a closed outline must repeat its first vertex at
// the end. The test for an empty chain keeps the result from becoming -1.
int CSBPolygon::GetEdgeCount() const { return m_Vertices.empty() ? 0 : static_cast<int>(m_Vertices.size()) - 1; }

bool CSBPolygon::IsEdge(int i) const { return i >= 0 && i + 1 < static_cast<int>(m_Vertices.size()); }

// Bulges up to 1e-6 either way count as straight.
bool CSBPolygon::IsArcEdge(int i) const { return std::fabs(m_Vertices[i].value) > kTol; }

CSBPunkt CSBPolygon::LocalVertex(int i) const { return CSBPunkt(m_Vertices[i]); }

// The bulge is the arc's height over half its chord. For a chord of length 2 and k = 0.5: half =
// 1, h = 0.5, radius = (1 / 0.5 + 0.5) / 2 = 1.25, and the centre lies 2.5 sagitta lengths back
// from the tip, 0.75 beyond the chord.
int CSBPolygon::GetEdgeArc(int i, CSBKreisbogen& arc) const {
  if (!IsEdge(i) || !IsArcEdge(i)) return 0;
  const double k = m_Vertices[i].value;
  const CSBPunkt v0 = LocalVertex(i), v1 = LocalVertex(i + 1);
  CSBGerade chord(v0, v1);
  const double half = chord.GetLength(1.0) / 2.0;
  // The sagitta stands on the chord's midpoint; its negative length turns
  // it to the right for a positive bulge.
  CSBGerade sagitta;
  if (!chord.GetPerpendicularAt(sagitta, 0.5, -k * half, pile::geo::PlaneXY())) return 0;
  const double h = sagitta.GetLength(1.0);
  const double radius = (half * half / h + h) / 2.0;
  // The centre lies on the sagitta, seen back from its tip, at the radius.
  CSBPunkt centre = sagitta.GetReversed().GetPoint(radius / h);
  CSBPunkt g;
  if (!ToGlobal(centre, g)) return 0;
  // Directions are rotated into space without the plane's origin.
  CSBVektor d = DirectionToGlobal(chord.GetDirection());
  CSBVektor s = DirectionToGlobal(sagitta.GetDirection());
  // Set as a full circle first, because the vertices' angles can be asked for only once the frame
  // stands. Its second axis points to the arc's tip, so the sweep from end to start vertex passes
  // over the bulge for either sign.
  arc.Set(g, g + d, g + s, radius, 0.0, kTwoPi);
  CSBPunkt endG, startG;
  ToGlobal(v1, endG);
  ToGlobal(v0, startG);
  double phiEnd = 0.0, phiStart = 0.0;
  if (!arc.IsOnBoundary(endG, &phiEnd, 0) || !arc.IsOnBoundary(startG, &phiStart, 0)) return 0;
  // Beyond a half circle the difference is negative: k = 2 over a chord of 2 gives about 217° -
  // 323° = -106°, which SetArc turns into a sweep of 254°.
  arc.SetArc(radius, phiEnd, phiStart - phiEnd);
  return 1;
}

// Reverses the construction in GetEdgeArc: s is the distance from centre to chord and rho - s the
// arc's height. Radius 1.25 over a chord of 2 gives s = 0.75 and k = 0.5, stored as -0.5. A zero
// radius is refused and does not straighten the edge.
int CSBPolygon::SetEdgeRadius(int i, double radius) {
  if (!IsEdge(i) || std::fabs(radius) <= kTol) return 0;
  CSBGerade chord(LocalVertex(i), LocalVertex(i + 1));
  if (chord.IsDegenerate()) return 0;
  const double rho = std::fabs(radius);
  const double d = chord.GetLength(1.0) / 2.0;
  const double s = rho - d > 0.0 ? std::sqrt(rho * rho - d * d) : 0.0;
  const double k = (rho - s) / d;
  m_Vertices[i].value = radius > 0.0 ? -k : k;
  return 1;
}

// Radius times sweep for an arc, so a half circle over a chord of 2 measures pi. If no arc can be
// built, the chord's length stands in.
double CSBPolygon::GetEdgeLength(int i) const {
  if (!IsEdge(i)) return 0.0;
  if (IsArcEdge(i)) {
    CSBKreisbogen arc;
    if (GetEdgeArc(i, arc)) return arc.GetRadius() * arc.GetSweep();
  }
  return LocalVertex(i).Distance(LocalVertex(i + 1));
}

int CSBPolygon::GetEdgePoint(int i, double f, CSBPunkt& p) const {
  if (!IsEdge(i)) return 0;
  if (IsArcEdge(i)) {
    CSBKreisbogen arc;
    if (!GetEdgeArc(i, arc)) return 0;
    // The arc runs from the edge's end vertex, so the fraction is counted back.
    p = arc.GetPointAt((1.0 - f) * arc.GetSweep());
    return 1;
  }
  CSBGerade chord(LocalVertex(i), LocalVertex(i + 1));
  return ToGlobal(chord.GetPoint(f), p);
}

int CSBPolygon::GetEdgeType(int i) const {
  if (!IsEdge(i)) return 0;
  // Coinciding ends count as no edge even with a bulge set, since the bulge needs a chord to stand
  // on.
  if (CSBGerade(LocalVertex(i), LocalVertex(i + 1)).IsDegenerate()) return 0;
  return IsArcEdge(i) ? pile::geo::kCodeKreisbogen : pile::geo::kCodeGerade;
}

// Neighbouring edges share a vertex that must appear once: a straight edge gives 2 points, a
// following arc of 6 points adds 5, so 7 are counted. Points already in out stay and are not
// counted.
int CSBPolygon::GetDrawingPoints(std::vector<CSBPunkt>& out, int segments) const {
  if (IsDegenerate() || m_Vertices.size() < 2) return 0;
  int count = 0;
  CSBPunkt prev;
  ToGlobal(LocalVertex(0), prev);
  const int n = static_cast<int>(m_Vertices.size());
  for (int i = 0; i + 1 < n; ++i) {
    CSBPunkt cur;
    ToGlobal(LocalVertex(i + 1), cur);
    if (IsArcEdge(i)) {
      CSBKreisbogen arc;
      const std::size_t start = out.size();
      int e = GetEdgeArc(i, arc) ? arc.GetPoints(out, segments) : 0;
      if (e > 0) {
        // The arc runs backwards along the edge; turn its points round.
        if (out[start] != prev) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
        if (count > 0) {
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(start));
          --count;
        }
        count += e;
      }
    } else {
      // Tested by count and not by i: if the arcs before it gave no points, this edge must still
      // supply its own start.
      if (count == 0) {
        out.push_back(prev);
        count = 1;
      }
      out.push_back(cur);
      ++count;
    }
    prev = cur;
  }
  return count;
}

// Only straight edges compete, and only those containing the foot of the perpendicular from p, so
// a point can have no nearest edge; the result is then 0.
int CSBPolygon::GetNearestEdge(const CSBPunkt& p, CSBGerade& out) const {
  if (IsDegenerate() || m_Vertices.size() < 2) return 0;
  out = CSBGerade();
  double best = 0.0;
  for (int i = 0; i + 1 < static_cast<int>(m_Vertices.size()); ++i) {
    if (IsArcEdge(i)) continue;
    CSBPunkt a, b;
    ToGlobal(LocalVertex(i), a);
    ToGlobal(LocalVertex(i + 1), b);
    CSBGerade edge(a, b);
    CSBPunkt foot;
    double d = 0.0, t = 0.0;
    edge.GetFoot(p, foot, &d);
    if (!edge.Contains(foot, &t, 1)) continue;
    d = std::fabs(d);
    // A degenerate out means nothing found yet. The strict comparison lets the first of equally
    // near edges win.
    if (out.IsDegenerate() || best > d) {
      out = edge;
      best = d;
    }
  }
  return out.IsDegenerate() ? 0 : 1;
}

// Collects each edge's extension of seg and keeps the shortest. out is cleared before seg is used,
// so the two must not be the same object.
int CSBPolygon::GetExtension(const CSBGerade& seg, int forward, CSBGerade& out) const {
  if (IsDegenerate() || m_Vertices.size() < 2 || seg.IsDegenerate()) return 0;
  out = CSBGerade();
  for (int i = 0; i + 1 < static_cast<int>(m_Vertices.size()); ++i) {
    CSBGerade candidate;
    bool found;
    if (IsArcEdge(i)) {
      CSBKreisbogen arc;
      found = GetEdgeArc(i, arc) && arc.GetExtension(seg, forward, candidate);
    } else {
      CSBPunkt a, b;
      ToGlobal(LocalVertex(i), a);
      ToGlobal(LocalVertex(i + 1), b);
      found = CSBGerade(a, b).GetExtension(seg, forward, candidate, 1);
    }
    if (found && (out.IsDegenerate() || out.GetLength(1.0) > candidate.GetLength(1.0))) out = candidate;
  }
  return out.IsDegenerate() ? 0 : 1;
}

bool CSBPolygon::ReadFrom(pile::geo::Source& src) {
  constexpr std::size_t kPlaneBytes = 72, kVertexBytes = 32;
  unsigned char head[kPlaneBytes + 4];
  if (!pile::geo::TakeExact(src, head, sizeof head)) return false;
  const std::int32_t n = pile::geo::LoadInt32(head + kPlaneBytes);
  if (n < 0) return false;
  // Widened to 64 bits first, as the largest count times 32 does not fit into 32 bits.
  const std::uint64_t need = static_cast<std::uint64_t>(n) * kVertexBytes;
  if (auto left = src.Remaining(); left && *left < need) return false;
  // Vertices are taken in slices, so memory follows the data actually
  // present, never the count alone.
  std::vector<CSBDPunkt> vertices;
  unsigned char buf[256 * kVertexBytes];
  std::int32_t done = 0;
  while (done < n) {
    const std::int32_t take = std::min<std::int32_t>(n - done, 256);
    if (!pile::geo::TakeExact(src, buf, static_cast<std::size_t>(take) * kVertexBytes)) return false;
    for (std::int32_t i = 0; i < take; ++i) {
      const unsigned char* p = buf + static_cast<std::size_t>(i) * kVertexBytes;
      vertices.emplace_back(pile::geo::LoadDouble(p), pile::geo::LoadDouble(p + 8), pile::geo::LoadDouble(p + 16),
                            pile::geo::LoadDouble(p + 24));
    }
    done += take;
  }
  double v[9];
  for (int i = 0; i < 9; ++i) v[i] = pile::geo::LoadDouble(head + 8 * i);
  SetAxes(CSBPunkt(v[0], v[1], v[2]), CSBVektor(v[3], v[4], v[5]), CSBVektor(v[6], v[7], v[8]));
  m_Vertices = std::move(vertices);
  return true;
}

// Order and widths must match ReadFrom.
void CSBPolygon::AppendTo(std::string& bytes) const {
  CSBEbene::AppendTo(bytes);
  pile::geo::AppendInt32(bytes, static_cast<std::int32_t>(m_Vertices.size()));
  for (const CSBDPunkt& p : m_Vertices) {
    pile::geo::AppendDouble(bytes, p.x);
    pile::geo::AppendDouble(bytes, p.y);
    pile::geo::AppendDouble(bytes, p.z);
    pile::geo::AppendDouble(bytes, p.value);
  }
}

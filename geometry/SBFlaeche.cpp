// Bounded areas and the simple polygon area.
#include "geometry/SBFlaeche.h"

#include <algorithm>
#include <cmath>

using pile::geo::kTol;

// ---- CSBFlaeche ----

CSBFlaeche::CSBFlaeche() { m_nTypeCode = pile::geo::kCodeFlaeche; }

// The plane's copy constructor stores its own type code first, so this assignment has to follow
// it.
CSBFlaeche::CSBFlaeche(const CSBFlaeche& other) : CSBEbene(other) { m_nTypeCode = pile::geo::kCodeFlaeche; }

// The base area answers neutrally: it is not empty, yet has no boundary, no intersections and no
// contained points. Derived areas override these.
int CSBFlaeche::IsEmpty() const { return 0; }

int CSBFlaeche::IsOnBoundary(const CSBPunkt&, double*, int) const { return 0; }

int CSBFlaeche::IntersectLine(const CSBGerade&, std::vector<CSBPunkt>&) const { return 0; }

int CSBFlaeche::Contains(const CSBPunkt&) const { return 0; }

CSBPunkt CSBFlaeche::GetCenter() const { return CSBPunkt(m_O); }

// ---- CSBVieleck ----

CSBVieleck::CSBVieleck() { m_nTypeCode = pile::geo::kCodeVieleck; }

CSBVieleck::CSBVieleck(const CSBVieleck& other) : CSBFlaeche() {
  m_nTypeCode = pile::geo::kCodeVieleck;
  Assign(other);
}

CSBVieleck::CSBVieleck(const CSBEbene& plane, const std::vector<CSBDPunkt>& points) {
  m_nTypeCode = pile::geo::kCodeVieleck;
  Set(plane, points);
}

CSBVieleck::CSBVieleck(const CSBEbene& plane, const std::vector<CSBPunkt>& points) {
  m_nTypeCode = pile::geo::kCodeVieleck;
  Set(plane, points);
}

CSBVieleck::CSBVieleck(const CSBEbene& plane, const double u[], const double v[], int n) {
  m_nTypeCode = pile::geo::kCodeVieleck;
  Set(plane, u, v, n);
}

CSBVieleck::CSBVieleck(const CSBEbene& plane, const CSBPunkt points[], int n) {
  m_nTypeCode = pile::geo::kCodeVieleck;
  Set(plane, points, n);
}

int CSBVieleck::Set(const CSBEbene& plane, const std::vector<CSBDPunkt>& points) {
  // The plane comes first, since ToLocal below reads its matrices. The qualified name is needed
  // because Assign is redeclared in this class.
  CSBEbene::Assign(plane);
  m_Coords.assign(2 * points.size(), 0.0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    CSBPunkt l;
    ToLocal(points[i], l);
    m_Coords[2 * i] = l.x;
    m_Coords[2 * i + 1] = l.y;
  }
  return Validate();
}

int CSBVieleck::Set(const CSBEbene& plane, const std::vector<CSBPunkt>& points) {
  return Set(plane, points.data(), static_cast<int>(points.size()));
}

// These are lengths along the plane's perpendicular frame, not multiples of U and V: with U =
// (2,0,0), u = 1 lies halfway to the tip of U.
int CSBVieleck::Set(const CSBEbene& plane, const double u[], const double v[], int n) {
  CSBEbene::Assign(plane);
  // A null array or negative count becomes an empty ring, which Validate then marks invalid.
  if (n < 0 || !u || !v) n = 0;
  m_Coords.assign(2 * static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    m_Coords[2 * i] = u[i];
    m_Coords[2 * i + 1] = v[i];
  }
  return Validate();
}

int CSBVieleck::Set(const CSBEbene& plane, const CSBPunkt points[], int n) {
  CSBEbene::Assign(plane);
  if (n < 0 || !points) n = 0;
  m_Coords.assign(2 * static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    CSBPunkt l;
    ToLocal(points[i], l);
    m_Coords[2 * i] = l.x;
    m_Coords[2 * i + 1] = l.y;
  }
  return Validate();
}

void CSBVieleck::Assign(const CSBVieleck& other) {
  if (this == &other) return;
  SetAxes(other.m_O, other.m_U, other.m_V);
  m_Coords = other.m_Coords;
  Validate();
}

CSBVieleck& CSBVieleck::operator=(const CSBVieleck& other) {
  Assign(other);
  return *this;
}

namespace {

// A loose box around an edge. Two edges whose boxes are apart can neither
// cross nor overlap within the tolerances, so the exact tests may skip them.
struct Box {
  double x0, x1, y0, y1;
};

Box EdgeBox(double ax, double ay, double bx, double by) {
  double len = std::hypot(bx - ax, by - ay);
  double mag = std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)});
  // The margin must exceed what the exact tests tolerate, which grows with edge length because
  // they compare line parameters. The edge (0,0)-(3,4) has length 5 and gets about 6e-5; the
  // second term covers rounding at large coordinates.
  double m = 1e-5 * (1.0 + len) + 1e-12 * mag;
  return {std::min(ax, bx) - m, std::max(ax, bx) + m, std::min(ay, by) - m, std::max(ay, by) + m};
}

bool Apart(const Box& a, const Box& b) { return a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0; }

}  // namespace

int CSBVieleck::Validate() {
  // Cleared first, so that each early return below leaves the polygon invalid.
  m_nValid = 0;
  if (IsDegenerate()) return 0;
  int n = GetVertexCount();
  if (n < 3) return 0;
  auto vertex = [this](int i) { return CSBPunkt(m_Coords[2 * i], m_Coords[2 * i + 1], 0.0); };

  // Repeated vertices, the last one compared with the first.
  int q = 0;
  while (q < n) {
    // After an erase q stays, because the next vertex has moved into its place. A A B C C A
    // shrinks to A B C, the last A falling to the comparison with vertex 0.
    if (vertex(q) == vertex((q + 1) % n)) {
      m_Coords.erase(m_Coords.begin() + 2 * q, m_Coords.begin() + 2 * q + 2);
      --n;
      if (n < 3) return 0;
    } else {
      ++q;
    }
  }

  // Edge k runs from vertex k - 1 to vertex k; edge n closes the ring.
  std::vector<CSBGerade> edges(static_cast<std::size_t>(n) + 1);
  std::vector<Box> boxes(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) {
    CSBPunkt a = vertex(k - 1), b = vertex(k % n);
    edges[k].Set(a, b);
    boxes[k] = EdgeBox(a.x, a.y, b.x, b.y);
  }
  for (int qe = 1; qe <= n - 1; ++qe) {
    const CSBGerade& eq = edges[qe];
    const double lq = eq.GetLength(1.0);
    for (int r = qe + 1; r <= n; ++r) {
      if (Apart(boxes[qe], boxes[r])) continue;
      const CSBGerade& er = edges[r];
      CSBGerade span;
      // Collinear edges that share a stretch span less than their summed lengths. A spike
      // (0,0)-(4,0)-(1,0) spans 4 against 4 + 3 and is refused, while a vertex in the middle of a
      // straight side gives equality and passes.
      if (eq.GetSpan(er, &span) && span.GetLength(1.0) - lq - er.GetLength(1.0) < -kTol) return 0;
      // Neighbours share a vertex and are tested for overlap only; so are
      // the first and the closing edge.
      bool farApart = r > qe + 1 && (qe == 1 ? r <= n - 1 : r <= n);
      if (farApart) {
        CSBPunkt x;
        double t = 0.0;
        // Both hits are tested as segments with tolerance, so a vertex merely touching a distant
        // edge also refuses the polygon.
        if (eq.Intersect(er, x) && eq.Contains(x, &t, 1) && er.Contains(x, &t, 1)) return 0;
      }
    }
  }

  double area = GetArea();
  if (std::fabs(area) <= kTol) return 0;
  // A negative area means clockwise. Reversing the ring renumbers the vertices, so indices from
  // the caller's input no longer apply afterwards.
  if (area < 0.0) {
    for (int i = 0; i < n / 2; ++i) {
      int j = n - 1 - i;
      std::swap(m_Coords[2 * i], m_Coords[2 * j]);
      std::swap(m_Coords[2 * i + 1], m_Coords[2 * j + 1]);
    }
  }
  m_nValid = 1;
  return 1;
}

double CSBVieleck::GetArea() const {
  int n = GetVertexCount();
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    s += m_Coords[2 * i] * m_Coords[2 * j + 1] - m_Coords[2 * j] * m_Coords[2 * i + 1];
  }
  return 0.5 * s;
}

// Mapping n to 0 closes the ring: loops may ask for GetVertex(i + 1) at the last edge.
int CSBVieleck::Index(int i) const { return (i < 0 || i >= GetVertexCount()) ? 0 : i; }

CSBPunkt CSBVieleck::GetVertexLocal(int i) const {
  if (m_Coords.empty()) return CSBPunkt();
  int k = Index(i);
  return CSBPunkt(m_Coords[2 * k], m_Coords[2 * k + 1], 0.0);
}

CSBPunkt CSBVieleck::GetVertex(int i) const {
  CSBPunkt p = GetVertexLocal(i);
  ToGlobal(p);
  return p;
}

int CSBVieleck::IsEmpty() const { return m_nValid == 0 ? 1 : 0; }

// The first edge holding the point wins, and param is the position along that edge without telling
// which one. Vertex 1 is reported as about 1 on edge 0. With straight edges alone, the last
// argument has no effect.
int CSBVieleck::IsOnBoundary(const CSBPunkt& point, double* param, int) const {
  if (IsEmpty()) return 0;
  double u = 0.0, v = 0.0;
  if (!GetParams(point, &u, &v)) return 0;
  int n = GetVertexCount();
  for (int i = 0; i < n; ++i) {
    CSBGerade edge(GetVertex(i), GetVertex(i + 1));
    double t = 0.0;
    if (edge.Contains(point, &t, 1)) {
      if (param) *param = t;
      return 1;
    }
  }
  return 0;
}

int CSBVieleck::IntersectLine(const CSBGerade& line, std::vector<CSBPunkt>& points) const {
  if (IsEmpty() || line.IsDegenerate()) return 0;
  points.clear();
  int n = GetVertexCount();
  for (int i = 0; i < n; ++i) {
    CSBGerade edge(GetVertex(i), GetVertex(i + 1));
    CSBPunkt x;
    double t = 0.0;
    if (edge.Intersect(line, x) && edge.Contains(x, &t, 1)) points.push_back(x);
  }
  // A line through a vertex hits both edges there, so equal points are reduced to one. The
  // diagonal of a square yields four hits and two points.
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size();) {
      if (points[j] == points[i])
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(j));
      else
        ++j;
    }
  }
  return static_cast<int>(points.size());
}

int CSBVieleck::Contains(const CSBPunkt& point) const {
  if (IsEmpty()) return 0;
  double u = 0.0, v = 0.0;
  // Used purely as the test that the point lies in the plane; u and v are oblique and do not match
  // m_Coords, hence ToLocal below.
  if (!GetParams(point, &u, &v)) return 0;
  CSBPunkt l;
  ToLocal(point, l);
  return ContainsLocal(l.x, l.y);
}

int CSBVieleck::ContainsLocal(double u, double v) const {
  if (IsEmpty()) return 0;
  const int n = GetVertexCount();
  const double* c = m_Coords.data();
  const CSBPunkt p(u, v, 0.0);
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    const double x0 = c[2 * i], y0 = c[2 * i + 1], x1 = c[2 * j], y1 = c[2 * j + 1];
    // Only an edge whose loose box holds the point can contain it; the exact
    // test decides for those.
    const double m = 1e-5 * (1.0 + std::fabs(x1 - x0) + std::fabs(y1 - y0)) +
                     1e-12 * (std::fabs(x0) + std::fabs(y0) + std::fabs(u) + std::fabs(v));
    if (u < std::min(x0, x1) - m || u > std::max(x0, x1) + m || v < std::min(y0, y1) - m ||
        v > std::max(y0, y1) + m)
      continue;
    CSBGerade edge(CSBPunkt(x0, y0, 0.0), CSBPunkt(x1, y1, 0.0));
    double t = 0.0;
    if (edge.Contains(p, &t, 1)) return 1;
  }
  // Winding by quadrants around the point.
  auto quadrant = [u, v](double x, double y) {
    if (x <= u) return y <= v ? 0 : 3;
    return y <= v ? 1 : 2;
  };
  // Quadrants around the point are numbered counter-clockwise from the lower left, and w sums
  // quarter turns, starting at the last vertex so that the closing edge counts. For the square
  // (0,0), (2,0), (2,2), (0,2) the point (1,1) sees 3, 0, 1, 2, 3, so w = 4: inside. The point
  // (3,1) sees 3, 0, 0, 3, 3, so +1 and -1 cancel: outside.
  int w = 0;
  double px = c[2 * (n - 1)], py = c[2 * (n - 1) + 1];
  int pq = quadrant(px, py);
  for (int i = 0; i < n; ++i) {
    double x = c[2 * i], y = c[2 * i + 1];
    int qi = quadrant(x, y);
    switch ((qi - pq) & 3) {
      case 1:
        w += 1;
        break;
      case 3:
        w -= 1;
        break;
      case 2: {
        if (std::fabs(y - py) <= kTol) return 0;
        // A jump to the opposite quadrant is a half turn of unknown sense. Where the edge crosses
        // the point's height decides: an upward edge passing on the right turns counter-clockwise,
        // +2, one on the left -2.
        double x0 = (x - px) * (v - py) / (y - py) + px;
        if (u == x0) return 1;
        if ((u > x0) == (y > py))
          w -= 2;
        else
          w += 2;
        break;
      }
      default:
        break;
    }
    px = x;
    py = y;
    pq = qi;
  }
  return (w != 0 && w % 4 == 0) ? 1 : 0;
}

CSBPunkt CSBVieleck::GetCenter() const {
  double a = GetArea();
  if (std::fabs(a) <= kTol) return CSBPunkt(0.0, 0.0, 0.0);
  int n = GetVertexCount();
  double sx = 0.0, sy = 0.0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    double ui = m_Coords[2 * i], vi = m_Coords[2 * i + 1];
    double uj = m_Coords[2 * j], vj = m_Coords[2 * j + 1];
    double ci = ui * vj - uj * vi;
    sx += ci * (ui + uj);
    sy += ci * (vi + vj);
  }
  // Area-weighted centroid, in plane coordinates until ToGlobal. The square from (0,0) to (2,2)
  // has sx = 24 and area 4, so 24 / 6 / 4 = 1.
  CSBPunkt centre(sx / 6.0 / a, sy / 6.0 / a, 0.0);
  ToGlobal(centre);
  return centre;
}

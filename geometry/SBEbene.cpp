// Planes and the global geometry constants.
#include "geometry/SBEbene.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "geometry/GeoStream.h"

using pile::geo::kTol;

// Represents a plane by an origin O and two spanning axes U and V, and derives from them a matrix
// m_G and its inverse m_L. A change of the axes ends in UpdateMatrices, while Assign copies the
// matrices along, because the conversions, distances and projections read them. Two coordinate
// systems live side by side: GetPoint and GetParams count in multiples of U and V, the matrices in
// lengths along perpendicular unit axes. The int queries return 1 for success and 0 for failure.
// The accessors at the end build shared constant planes on first use.
CSBEbene::CSBEbene() { m_nTypeCode = pile::geo::kCodeEbene; }

CSBEbene::CSBEbene(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3) {
  m_nTypeCode = pile::geo::kCodeEbene;
  SetFromPoints(p1, p2, p3);
}

CSBEbene::CSBEbene(const CSBPunkt& origin, const CSBVektor& u, const CSBVektor& v) {
  m_nTypeCode = pile::geo::kCodeEbene;
  SetAxes(origin, u, v);
}

CSBEbene::CSBEbene(int code, const CSBPunkt& point) {
  m_nTypeCode = pile::geo::kCodeEbene;
  SetAxisPlane(code, point);
}

CSBEbene::CSBEbene(const CSBEbene& other) : CSBGeoObjekt(other) {
  m_nTypeCode = pile::geo::kCodeEbene;
  Assign(other);
}

int CSBEbene::SetFromPoints(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3) {
  m_O = p1;
  m_U = p2 - p1;
  m_V = p3 - p1;
  return UpdateMatrices();
}

int CSBEbene::SetAxes(const CSBPunkt& origin, const CSBVektor& u, const CSBVektor& v) {
  m_O = origin;
  m_U = u;
  m_V = v;
  return UpdateMatrices();
}

// The axis order makes U x V point along the positive remaining axis: +Z for 0, +Y for 1, +X
// otherwise. Signed distances depend on this orientation.
int CSBEbene::SetAxisPlane(int code, const CSBPunkt& point) {
  switch (code) {
    case 0:
      return SetAxes(point, CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
    case 1:
      return SetAxes(point, CSBVektor(0, 0, 1), CSBVektor(1, 0, 0));
    default:
      return SetAxes(point, CSBVektor(0, 1, 0), CSBVektor(0, 0, 1));
  }
}

void CSBEbene::Assign(const CSBEbene& other) {
  m_O = other.m_O;
  m_U = other.m_U;
  m_V = other.m_V;
  // The matrices follow from O, U and V alone; copying them gives what a
  // recomputation would.
  m_G = other.m_G;
  m_L = other.m_L;
}

CSBEbene& CSBEbene::operator=(const CSBEbene& other) {
  Assign(other);
  return *this;
}

// Builds a perpendicular frame from the oblique axes: x along U, z along U x V, y perpendicular to
// both on V's side. With U = (2,0,0) and V = (1,1,0) the frame is X, Y, Z, so the point O + V has
// local coordinates (1,1,0) but GetParams values u = 0, v = 1. Run it after any change to O, U or
// V, or the conversions keep using the former frame.
int CSBEbene::UpdateMatrices() {
  CSBVektor e[3];
  e[0] = m_U;
  e[2] = m_U.Cross(m_V);
  e[1] = e[2].Cross(m_U);
  static const CSBVektor axes[3] = {CSBVektor(1, 0, 0), CSBVektor(0, 1, 0), CSBVektor(0, 0, 1)};
  m_G.SetIdentity();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Direction cosines; for a zero axis (degenerate plane only) the
      // identity's element stands in for the angle.
      double angle = m_G.m[r][c];
      e[c].GetAngle(axes[r], &angle);
      m_G.m[r][c] = std::cos(angle);
    }
  }
  m_G.m[0][3] = m_O.x;
  m_G.m[1][3] = m_O.y;
  m_G.m[2][3] = m_O.z;
  return m_G.Invert(m_L);
}

bool CSBEbene::IsDegenerate() const {
  if (m_U.IsZero() || m_V.IsZero()) return true;
  double t = 0.0;
  return m_U.IsParallel(m_V, &t);
}

CSBPunkt CSBEbene::GetPoint(double u, double v) const {
  return CSBPunkt(m_O.x + u * m_U.x + v * m_V.x, m_O.y + u * m_U.y + v * m_V.y, m_O.z + u * m_U.z + v * m_V.z);
}

// Runs one line from O along U and another from p back along V; where they meet, u and v are the
// two line parameters. With O = 0, U = (2,0,0), V = (0,1,0) and p = (4,3,0) they meet at (4,0,0),
// giving u = 2, v = 3. A point off the plane makes the lines skew, and the outputs stay untouched.
int CSBEbene::GetParams(const CSBPunkt& p, double* u, double* v) const {
  if (IsDegenerate()) return 0;
  CSBGerade g1(m_O, m_U);
  CSBGerade g2(p, m_V * -1.0);
  CSBPunkt x;
  if (!g1.Intersect(g2, x)) return 0;
  double pu = 0.0, pv = 0.0;
  g1.GetIntersectionParam(g2, &pu);
  g2.GetIntersectionParam(g1, &pv);
  if (u) *u = pu;
  if (v) *v = pv;
  return 1;
}

int CSBEbene::ToGlobal(const CSBPunkt& local, CSBPunkt& global) const {
  if (IsDegenerate()) return 0;
  global = m_G.Transform(local);
  return 1;
}

int CSBEbene::ToGlobal(CSBPunkt& p) const { return ToGlobal(CSBPunkt(p), p); }

int CSBEbene::ToLocal(const CSBPunkt& global, CSBPunkt& local) const {
  if (IsDegenerate()) return 0;
  local = m_L.Transform(global);
  return 1;
}

int CSBEbene::ToLocal(CSBPunkt& p) const { return ToLocal(CSBPunkt(p), p); }

CSBVektor CSBEbene::DirectionToGlobal(const CSBPunkt& d) const {
  double v[3];
  for (int i = 0; i < 3; ++i) {
    double s = m_G.m[i][0] * d.x + m_G.m[i][1] * d.y + m_G.m[i][2] * d.z;
    // Clears rounding residue, such as cos(pi/2), which is about 6e-17 in double, so axis-parallel
    // directions get exact zeros.
    v[i] = std::fabs(s) <= pile::geo::kSnap ? 0.0 : s;
  }
  return CSBVektor(v[0], v[1], v[2]);
}

// The distance is signed: positive on the side U x V points to, negative on the other.
int CSBEbene::GetDistance(const CSBPunkt& p, double* d) const {
  CSBPunkt l;
  if (!ToLocal(p, l)) return 0;
  if (d) *d = l.z;
  return 1;
}

int CSBEbene::IntersectLine(const CSBGerade& line, CSBPunkt& x) const {
  if (IsDegenerate() || line.IsDegenerate()) return 0;
  const CSBVektor& d = line.GetDirection();
  CSBPunkt mu = m_U * -1.0, mv = m_V * -1.0;
  // Cramer's rule for b + t*d = O + u*U + v*V, solved for t alone. The determinant equals d . (U x
  // V), so it shrinks with the lengths of all three vectors as well as with the angle. For the XY
  // axes at O = (0,0,5), b = (1,1,0) and d = (0,0,2): det = 2, t = 5/2, x = (1,1,5).
  double det = Det3(d, mu, mv);
  // Absolute bound, like every tolerance of the library.
  if (std::fabs(det) <= kTol) return 0;
  CSBPunkt b = line.GetBasePoint();
  double t = Det3(m_O - b, mu, mv) / det;
  x = line.GetPoint(t);
  return 1;
}

int CSBEbene::GetDistanceToLine(const CSBGerade& line, double* d) const {
  if (IsDegenerate() || line.IsDegenerate()) return 0;
  CSBPunkt x;
  double r = 0.0;
  // A line that meets the plane keeps r = 0; a parallel one gets the signed distance of its base
  // point.
  if (!IntersectLine(line, x)) GetDistance(line.GetBasePoint(), &r);
  if (d) *d = r;
  return 1;
}

int CSBEbene::GetAngleToLine(const CSBGerade& line, double* angle) const {
  if (IsDegenerate() || line.IsDegenerate()) return 0;
  CSBPunkt x;
  double a = 0.0;
  if (IntersectLine(line, x)) {
    double h = 0.0;
    GetDistance(x + line.GetDirection(), &h);
    double s = std::fabs(h) / line.GetDirection().GetLength(1.0);
    // The height gained over one direction vector, divided by its length, is the sine. Rounding
    // could lift it just above 1, where asin gives NaN.
    a = std::asin(std::min(s, 1.0));
  }
  if (angle) *angle = a;
  return 1;
}

int CSBEbene::GetAngleTo(const CSBEbene& other, double* angle) const {
  if (IsDegenerate() || other.IsDegenerate()) return 0;
  CSBVektor n1 = m_U.Cross(m_V);
  CSBVektor n2 = other.m_U.Cross(other.m_V);
  double theta = 0.0, a;
  const double half = pile::geo::kPi / 2.0;
  if (!n1.GetAngle(n2, &theta))
    a = 0.0;
  else if (std::fabs(theta) - half >= kTol)
    a = theta - half;
  else
    a = theta > 0.0 ? theta + half : -half;
  if (angle) *angle = a;
  return 1;
}

// The order is not a walk around the outline; IntersectPlane numbers its edges the same way.
int CSBEbene::GetEdges(std::vector<CSBGerade>& edges) const {
  CSBPunkt p0 = GetPoint(0, 0), p1 = GetPoint(1, 0), p2 = GetPoint(0, 1), p3 = GetPoint(1, 1);
  edges.clear();
  edges.emplace_back(p0, p1);
  edges.emplace_back(p0, p2);
  edges.emplace_back(p1, p3);
  edges.emplace_back(p2, p3);
  return 1;
}

int CSBEbene::ProjectLine(const CSBGerade& seg, CSBGerade& out) const {
  if (seg.IsDegenerate() || IsDegenerate()) return 0;
  CSBPunkt a, b;
  ToLocal(seg.GetBasePoint(), a);
  ToLocal(seg.GetEndPoint(), b);
  a.z = 0.0;
  b.z = 0.0;
  ToGlobal(a);
  ToGlobal(b);
  out.Set(a, b);
  // A segment perpendicular to the plane shrinks to a point: the result is 0, yet out has already
  // been overwritten. ProjectLines therefore projects into a temporary and keeps such a line as it
  // was.
  return out.IsDegenerate() ? 0 : 1;
}

int CSBEbene::ProjectLines(std::vector<CSBGerade>& lines) const {
  if (IsDegenerate()) return 0;
  for (CSBGerade& line : lines) {
    CSBGerade p;
    if (ProjectLine(line, p)) line = p;
  }
  // Collinear pieces that overlap or touch become one.
  std::size_t i = 0;
  while (i + 1 < lines.size()) {
    CSBGerade l1(lines[i]);
    bool merged = false;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      CSBGerade span;
      // The span covers any gap, so it exceeds the summed lengths when the pieces are apart: 0..1
      // and 2..3 give 3 - 2 = 1 and stay separate, 0..2 and 1..4 give 4 - 5 = -1 and merge. After
      // a merge i stays put, because the longer line may now reach pieces already passed over.
      if (l1.GetSpan(lines[j], &span) &&
          span.GetLength(1.0) - (l1.GetLength(1.0) + lines[j].GetLength(1.0)) <= kTol) {
        lines[i] = span;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
    if (!merged) ++i;
  }
  return 1;
}

int CSBEbene::GetPerpendicular(const CSBPunkt& p, CSBGerade& out) const {
  if (IsDegenerate()) return 0;
  CSBPunkt foot;
  if (!IntersectLine(CSBGerade(p, m_U.Cross(m_V)), foot)) return 0;
  out.Set(p, foot);
  return 1;
}

int CSBEbene::GetNormalLine(double u, double v, CSBGerade& out) const {
  if (IsDegenerate()) return 0;
  out.Set(GetPoint(u, v), m_U.Cross(m_V));
  return 1;
}

bool CSBEbene::IsSegmentOutside(const CSBPunkt& p1, const CSBPunkt& p2) const {
  CSBPunkt x;
  // No meeting point (parallel segment, coincident points, degenerate
  // plane): nothing of the segment reaches the plane.
  if (!IntersectLine(CSBGerade(p1, p2), x)) return true;
  return !x.IsOnSegment(p1, p2);
}

int CSBEbene::IntersectPlane(const CSBEbene& other, CSBGerade& out) const {
  CSBPunkt corners[4] = {GetPoint(0, 0), GetPoint(1, 0), GetPoint(0, 1), GetPoint(1, 1)};
  const int ends[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
  CSBPunkt found[4];
  int edgeOf[4];
  int n = 0;
  for (int e = 0; e < 4; ++e) {
    CSBPunkt x;
    if (other.IntersectLine(CSBGerade(corners[ends[e][0]], corners[ends[e][1]]), x)) {
      found[n] = x;
      edgeOf[n] = e;
      ++n;
    }
  }
  if (n < 2) return 0;
  // The edges were cut as unbounded lines, so up to four points arise, and the two on the real
  // edges are preferred. For a unit square cut by x + y = 1.5, edges 0 and 1 give (1.5,0) and
  // (0,1.5) outside the square; edges 2 and 3 give (1,0.5) and (0.5,1), which replace them.
  if (n > 2) {
    CSBPunkt onEdge[4];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const int e = edgeOf[i];
      if (found[i].IsOnSegment(corners[ends[e][0]], corners[ends[e][1]])) onEdge[m++] = found[i];
    }
    if (m == 2) {
      found[0] = onEdge[0];
      found[1] = onEdge[1];
    }
  }
  // Through a corner the plane meets both edges there: the second point
  // is then the next one found away from the first, else there is no line.
  if (found[1] == found[0]) {
    int next = -1;
    for (int i = 0; i < n && next < 0; ++i)
      if (!(found[i] == found[0])) next = i;
    if (next < 0) return 0;
    found[1] = found[next];
  }
  out.Set(found[0], found[1]);
  return 1;
}

// Yields a direction, not the location of the common line. The line a-b lies in a copy of the
// other plane moved through m_O, so its meeting point x with this plane, joined to m_O, runs along
// both planes. If a-b is parallel to this plane, its projection already has the wanted direction.
int CSBEbene::GetIntersectionDirection(const CSBEbene& other, CSBGerade& out) const {
  if (IsDegenerate() || other.IsDegenerate()) return 0;
  CSBPunkt a = m_O + other.m_U;
  CSBPunkt b = m_O + other.m_V;
  double u = 0.0, v = 0.0;
  if (GetParams(a, &u, &v) && GetParams(b, &u, &v)) return 0;  // parallel planes
  CSBGerade g(a, b);
  CSBPunkt x;
  if (IntersectLine(g, x)) {
    out.Set(CSBPunkt(m_O), x);
  } else if (!ProjectLine(g, out)) {
    return 0;
  }
  return 1;
}

// Moves three points instead of the axis vectors, so a translation cancels out of U and V and the
// matrices are rebuilt.
int CSBEbene::Transform(const CSBMatrix& m) {
  CSBPunkt o(m_O);
  CSBPunkt pu = o + m_U;
  CSBPunkt pv = o + m_V;
  return SetFromPoints(m.Transform(o), m.Transform(pu), m.Transform(pv));
}

int CSBEbene::Rotate(double ax, double ay, double az) {
  CSBMatrix m;
  m.Rotate(ax, ay, az);
  return Transform(m);
}

int CSBEbene::Scale(double sx, double sy, double sz) {
  CSBMatrix m;
  m.Scale(sx, sy, sz);
  return Transform(m);
}

int CSBEbene::Translate(double tx, double ty, double tz) {
  CSBMatrix m;
  m.Translate(tx, ty, tz);
  return Transform(m);
}

int CSBEbene::Translate(const CSBPunkt& t) { return Translate(t.x, t.y, t.z); }

bool CSBEbene::ReadFrom(pile::geo::Source& src) {
  unsigned char b[72];
  if (!pile::geo::TakeExact(src, b, sizeof b)) return false;
  double v[9];
  for (int i = 0; i < 9; ++i) v[i] = pile::geo::LoadDouble(b + 8 * i);
  // The matrices are not in the stream but recomputed here. No member changes before all 72 bytes
  // have arrived, and a degenerate plane still counts as read.
  SetAxes(CSBPunkt(v[0], v[1], v[2]), CSBVektor(v[3], v[4], v[5]), CSBVektor(v[6], v[7], v[8]));
  return true;
}

void CSBEbene::AppendTo(std::string& bytes) const {
  for (const CSBVektor* p : {&m_O, &m_U, &m_V}) {
    pile::geo::AppendDouble(bytes, p->x);
    pile::geo::AppendDouble(bytes, p->y);
    pile::geo::AppendDouble(bytes, p->z);
  }
}

// ---- the global constants ----

namespace {

// Built on first use and never destroyed, so that globals of other units
// may use the constants in their constructors and destructors alike.
template <typename T>
class Constant {
 public:
  template <typename... Args>
  explicit Constant(Args&&... args) {
    // The object lives in raw bytes, so no destructor of T runs when the static Constant goes
    // away.
    new (storage_) T(std::forward<Args>(args)...);
  }
  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace

namespace pile::geo {

const CSBPunkt& Origin() {
  static const Constant<CSBPunkt> c(0.0, 0.0, 0.0);
  return c.get();
}

const CSBGerade& NullLine() {
  static const Constant<CSBGerade> c(Origin(), Origin());
  return c.get();
}

const CSBEbene& NullPlane() {
  static const Constant<CSBEbene> c(Origin(), Origin(), Origin());
  return c.get();
}

const CSBEbene& PlaneXY() {
  static const Constant<CSBEbene> c(0, CSBPunkt(0.0, 0.0, 0.0));
  return c.get();
}

const CSBEbene& PlaneYZ() {
  static const Constant<CSBEbene> c(2, CSBPunkt(0.0, 0.0, 0.0));
  return c.get();
}

const CSBEbene& PlaneZX() {
  static const Constant<CSBEbene> c(1, CSBPunkt(0.0, 0.0, 0.0));
  return c.get();
}

}  // namespace pile::geo

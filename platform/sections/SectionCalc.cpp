// Section values from outlines (straight segments and circular arcs, in
// closed form) and from thin-walled plates.
#include "platform/sections/SectionCalc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace pile::sections::calc {

namespace {

// One full turn in radians. ParseContours adds or takes off whole turns with it, so every arc's
// delta ends up non-zero and at most one turn in size.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool Finite(double x) { return std::isfinite(x); }

// Moments of the triangle (reference, a, b), signed by its orientation:
// summed over a closed path they give the moments of the enclosed area.
Moments Triangle(double au, double av, double bu, double bv) {
  // Twice the signed area, positive when a to b turns counter-clockwise about the reference. For a
  // = (1, 0) and b = (0, 1) it is 1, so A = 1/2, Su = 1/6, Iuu = 1/12 and Iuv = 1/24.
  const double cr = au * bv - bu * av;
  Moments m;
  m.A = cr / 2.0;
  m.Su = cr * (au + bu) / 6.0;
  m.Sv = cr * (av + bv) / 6.0;
  // Iuu is the integral of u squared and Ivv that of v squared, so each is the second moment about
  // the other axis. The results Azz and Ayy are later taken from them in that crossed way.
  m.Iuu = cr * (au * au + au * bu + bu * bu) / 12.0;
  m.Ivv = cr * (av * av + av * bv + bv * bv) / 12.0;
  m.Iuv = cr * (au * bv + 2.0 * au * av + 2.0 * bu * bv + bu * av) / 24.0;
  return m;
}

// Moments of the circular sector about (cu, cv) of radius r from theta1
// through delta (signed), taken about the reference point.
Moments Sector(double cu, double cv, double r, double t1, double d) {
  const double t2 = t1 + d;
  const double r2 = r * r, r3 = r2 * r, r4 = r2 * r2;
  // The values in small letters are about the circle's own centre. They change sign with d, so a
  // clockwise arc takes area away. A full turn gives pi r^2 for the area, zero for su and sv, and
  // pi r^4 / 4 for iuu.
  const double a = r2 * d / 2.0;
  const double su = r3 / 3.0 * (std::sin(t2) - std::sin(t1));
  const double sv = -r3 / 3.0 * (std::cos(t2) - std::cos(t1));
  // The integral of cos^2 over the sweep is (d + s2) / 2 and that of sin^2 is (d - s2) / 2. With
  // the radial factor r^4 / 4 this gives the r^4 / 8 below.
  const double s2 = (std::sin(2.0 * t2) - std::sin(2.0 * t1)) / 2.0;
  const double iuu = r4 / 8.0 * (d + s2);
  const double ivv = r4 / 8.0 * (d - s2);
  const double sin1 = std::sin(t1), sin2 = std::sin(t2);
  const double iuv = r4 / 8.0 * (sin2 * sin2 - sin1 * sin1);
  Moments m;
  m.A = a;
  m.Su = su + cu * a;
  m.Sv = sv + cv * a;
  // Shift from the circle's centre to the reference by expanding (cu + x)^2. The middle term 2 cu
  // su must stay, because a sector's centroid is not at its centre and su is in general not zero.
  m.Iuu = iuu + 2.0 * cu * su + cu * cu * a;
  m.Ivv = ivv + 2.0 * cv * sv + cv * cv * a;
  m.Iuv = iuv + cu * sv + cv * su + cu * cv * a;
  return m;
}

// Whether the angle lies on the arc.
bool OnSweep(double angle, double t1, double d) {
  if (d >= 0) {
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by a turn
    // before the comparison. With t1 = pi/2, d = pi and angle 0, s goes from -pi/2 to 3 pi/2,
    // which exceeds d: not on the arc.
    double s = std::fmod(angle - t1, kTwoPi);
    if (s < 0) s += kTwoPi;
    return s <= d;
  }
  double s = std::fmod(t1 - angle, kTwoPi);
  if (s < 0) s += kTwoPi;
  return s <= -d;
}

using Polygon = std::vector<std::pair<double, double>>;

// The contour as a fine polygon (chords of at most 1/512 of a turn), for
// nesting tests and drawings.
Polygon Polygonise(const Contour& contour) {
  Polygon p;
  for (const Edge& e : contour) {
    // Each edge gives its start only. Its end is the start of the next edge, and the last edge
    // ends at the first point, so no vertex is doubled.
    p.emplace_back(e.u1, e.v1);
    if (!e.arc) continue;
    // A quarter turn gives 128 chords. The minimum of 2 puts at least one point between the ends
    // of even a tiny arc, so it keeps some bulge.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(e.delta) / kTwoPi * 512.0)));
    for (int i = 1; i < steps; ++i) {
      const double t = e.theta1 + e.delta * i / steps;
      p.emplace_back(e.cu + e.r * std::cos(t), e.cv + e.r * std::sin(t));
    }
  }
  return p;
}

// Even-odd rule: counts the sides crossed by a ray from the point towards +u. The result for
// points on the boundary itself depends on rounding, which is why callers test the distance to the
// boundary first.
bool InsidePolygon(const Polygon& poly, double u, double v) {
  bool inside = false;
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const auto [ui, vi] = poly[i];
    const auto [uj, vj] = poly[j];
    // The half-open test counts a vertex at the ray's height consistently for the two sides that
    // share it and skips level sides, so vj - vi below cannot be zero.
    if ((vi > v) != (vj > v)) {
      const double x = ui + (v - vi) * (uj - ui) / (vj - vi);
      if (u < x) inside = !inside;
    }
  }
  return inside;
}

double DistanceToPolygon(const Polygon& poly, double u, double v) {
  double best = INFINITY;
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const auto [au, av] = poly[j];
    const auto [bu, bv] = poly[i];
    const double du = bu - au, dv = bv - av;
    const double len2 = du * du + dv * dv;
    // Position of the foot of the perpendicular along the side, clamped next to the side's ends. A
    // side of zero length gets t = 0 and is measured as a point.
    double t = len2 > 0 ? ((u - au) * du + (v - av) * dv) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(u - (au + t * du), v - (av + t * dv)));
  }
  return best;
}

// Whether contour `inner` lies inside `outer`: decided by the first vertex
// of `inner` that is clearly off the other's boundary.
bool IsInside(const Contour& inner, const Polygon& outer, double tolerance) {
  // Vertices within the tolerance of the boundary are passed over, as a crossing count there could
  // go either way. If all of them are on the boundary the answer is false, so the contour does not
  // count as nested.
  for (const Edge& e : inner) {
    if (DistanceToPolygon(outer, e.u1, e.v1) > tolerance) return InsidePolygon(outer, e.u1, e.v1);
  }
  return false;
}

bool AllFinite(const Moments& m) {
  return Finite(m.A) && Finite(m.Su) && Finite(m.Sv) && Finite(m.Iuu) && Finite(m.Ivv) && Finite(m.Iuv);
}

// The reason is optional: PlasticModuli passes a null pointer when it parses the outline.
void SetWhy(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// The four corners of a wall line's plate.
std::array<std::pair<double, double>, 4> PlateCorners(const ZPWdefWLine& w) {
  const double du = w.y2 - w.y1, dv = w.z2 - w.z1;
  const double l = std::hypot(du, dv);
  // Unit normal to the left of the direction from end 1 to end 2. The length must be above zero,
  // which callers check first. The corners run clockwise: a plate from (0, 0) to (10, 0) with t =
  // 2 gives (0, 1), (10, 1), (10, -1), (0, -1). Its signed area is thus negative, and callers turn
  // the sign.
  const double nu = -dv / l, nv = du / l;
  return {{{w.y1 + nu * w.t1 / 2, w.z1 + nv * w.t1 / 2},
           {w.y2 + nu * w.t2 / 2, w.z2 + nv * w.t2 / 2},
           {w.y2 - nu * w.t2 / 2, w.z2 - nv * w.t2 / 2},
           {w.y1 - nu * w.t1 / 2, w.z1 - nv * w.t1 / 2}}};
}

// Nodes of the plate graph, merged when closer than the tolerance.
class NodeSet {
 public:
  explicit NodeSet(double tolerance) : tol_(tolerance) {}
  // Returns the index of a node within the tolerance, or adds a new one. Cells are one tolerance
  // wide, so a match can only be in the point's own cell or its eight neighbours. A merged point
  // takes over the coordinates of the node that was there first.
  int Find(double u, double v) {
    const std::int64_t cu = Cell(u), cv = Cell(v);
    for (std::int64_t i = cu - 1; i <= cu + 1; ++i)
      for (std::int64_t j = cv - 1; j <= cv + 1; ++j) {
        auto it = cells_.find(Key(i, j));
        if (it == cells_.end()) continue;
        for (int n : it->second)
          if (std::hypot(nodes_[n].first - u, nodes_[n].second - v) <= tol_) return n;
      }
    const int n = static_cast<int>(nodes_.size());
    nodes_.emplace_back(u, v);
    cells_[Key(cu, cv)].push_back(n);
    return n;
  }
  const std::pair<double, double>& operator[](int n) const { return nodes_[n]; }
  int size() const { return static_cast<int>(nodes_.size()); }

 private:
  std::int64_t Cell(double x) const {
    const double c = std::floor(x / tol_);
    // Converting a double outside the integer range is undefined, so the cell number is limited
    // first. The limit also leaves room for the steps to the neighbouring cells in Find.
    return static_cast<std::int64_t>(std::clamp(c, -4.0e18, 4.0e18));
  }
  // Two cells may share a key. That only adds candidates to a list, since Find still compares the
  // real distance.
  static std::uint64_t Key(std::int64_t i, std::int64_t j) {
    return static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(j);
  }
  double tol_;
  std::vector<std::pair<double, double>> nodes_;
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

// A piece of a wall line between two nodes, given by their indices in the NodeSet, with one
// constant thickness.
struct SubPlate {
  int a, b;
  double t;
};

// The shear centre of the thin-walled mid-lines (sectorial coordinates with
// the pole at the mid-line centroid, integrated along a spanning tree of
// each connected part). False when the mid-lines span no area (all on one
// line): then the centroid stands in.
bool ShearCentre(const std::vector<ZPWdefWLine>& lines, double* ym, double* zm) {
  double umin = INFINITY, umax = -INFINITY, vmin = INFINITY, vmax = -INFINITY;
  for (const auto& w : lines) {
    umin = std::min({umin, w.y1, w.y2});
    umax = std::max({umax, w.y1, w.y2});
    vmin = std::min({vmin, w.z1, w.z2});
    vmax = std::max({vmax, w.z1, w.z2});
  }
  // The distance from the origin counts as well as the size, because rounding errors in
  // coordinates grow with their magnitude. A section 300 wide starting at the origin gets a
  // tolerance of 0.0003.
  const double scale = std::max({umax - umin, vmax - vmin, std::fabs(umin), std::fabs(umax), std::fabs(vmin),
                                 std::fabs(vmax)});
  if (!(scale > 0) || !Finite(scale)) return false;
  const double tol = 1e-6 * scale;

  // Split every plate where another plate ends on it, so that joins in the
  // middle of a flange become nodes.
  NodeSet nodes(tol);
  std::vector<SubPlate> parts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& w = lines[i];
    const double du = w.y2 - w.y1, dv = w.z2 - w.z1;
    const double l2 = du * du + dv * dv;
    const double l = std::sqrt(l2);
    // Cut positions are fractions of the plate's length, and its own ends are always among them.
    std::vector<double> cuts{0.0, 1.0};
    for (std::size_t j = 0; j < lines.size(); ++j) {
      if (j == i) continue;
      for (const auto& [qu, qv] : {std::pair{lines[j].y1, lines[j].z1}, std::pair{lines[j].y2, lines[j].z2}}) {
        // Distance of the other plate's end from this plate's infinite line. The length l is not
        // zero, because CalculatePlates rejects such lines before it calls here.
        const double off = std::fabs(du * (qv - w.z1) - dv * (qu - w.y1)) / l;
        if (off > tol) continue;
        const double s = ((qu - w.y1) * du + (qv - w.z1) * dv) / l2;
        // Ends that meet this plate's own ends need no cut, as NodeSet merges them. A web ending
        // at (150, 0) on a flange from (0, 0) to (300, 0) gives s = 0.5, and the flange becomes
        // two pieces joined at the web.
        if (s * l > tol && (1.0 - s) * l > tol) cuts.push_back(s);
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double s0 = cuts[k], s1 = cuts[k + 1];
      // Several plates ending at the same place push nearly equal cuts. The empty pieces between
      // them are dropped here.
      if ((s1 - s0) * l <= tol) continue;
      const int a = nodes.Find(w.y1 + s0 * du, w.z1 + s0 * dv);
      const int b = nodes.Find(w.y1 + s1 * du, w.z1 + s1 * dv);
      if (a == b) continue;
      const double sm = (s0 + s1) / 2.0;
      // Thickness varies linearly along a wall line, so its value in the middle of the piece is
      // the piece's mean. From 10 to 20, the first half of the plate gets 12.5.
      parts.push_back({a, b, w.t1 + (w.t2 - w.t1) * sm});
    }
  }
  if (parts.empty()) return false;

  auto length = [&](const SubPlate& p) {
    return std::hypot(nodes[p.b].first - nodes[p.a].first, nodes[p.b].second - nodes[p.a].second);
  };
  double A = 0, Su = 0, Sv = 0;
  for (const auto& p : parts) {
    const double w = p.t * length(p);
    A += w;
    Su += w * (nodes[p.a].first + nodes[p.b].first) / 2.0;
    Sv += w * (nodes[p.a].second + nodes[p.b].second) / 2.0;
  }
  if (!(A > 0)) return false;
  // From here on y and z are measured from this centroid. The formulas for the shear centre rely
  // on the first moments being zero.
  const double yc = Su / A, zc = Sv / A;
  auto y = [&](int n) { return nodes[n].first - yc; };
  auto z = [&](int n) { return nodes[n].second - zc; };

  // Sectorial coordinate along a spanning tree of every connected part.
  std::vector<std::vector<std::pair<int, int>>> adjacent(static_cast<std::size_t>(nodes.size()));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // Each piece is entered at both of its nodes, so the walk can pass it in either direction.
    adjacent[parts[k].a].emplace_back(parts[k].b, static_cast<int>(k));
    adjacent[parts[k].b].emplace_back(parts[k].a, static_cast<int>(k));
  }
  std::vector<double> omega(static_cast<std::size_t>(nodes.size()), 0.0);
  std::vector<bool> seen(static_cast<std::size_t>(nodes.size()), false);
  for (int start = 0; start < nodes.size(); ++start) {
    if (seen[start]) continue;
    seen[start] = true;
    // The walk gives each connected part's first node omega = 0. For a single connected part the
    // choice of start has no effect, since a constant added to omega cancels when multiplied by y
    // or z and integrated about the centroid.
    std::vector<int> queue{start};
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int a = queue[q];
      for (const auto& [b, part] : adjacent[a]) {
        (void)part;
        // A piece that closes a loop leads to a node already reached and changes nothing. That
        // node keeps the value from the tree.
        if (seen[b]) continue;
        seen[b] = true;
        // The increment is twice the area swept by the line from the centroid as it moves from a
        // to b, with sign. Pieces pointing straight at the centroid add zero.
        omega[b] = omega[a] + y(a) * (z(b) - z(a)) - z(a) * (y(b) - y(a));
        queue.push_back(b);
      }
    }
  }

  double Iyy = 0, Izz = 0, Iyz = 0, Py = 0, Pz = 0;  // Iyy: integral of y^2
  for (const auto& p : parts) {
    const double w = p.t * length(p);
    const double ya = y(p.a), yb = y(p.b), za = z(p.a), zb = z(p.b);
    const double wa = omega[p.a], wb = omega[p.b];
    // Exact integrals of products of two linear functions along a piece. Py and Pz are those of
    // omega times y and omega times z.
    Iyy += w * (ya * ya + ya * yb + yb * yb) / 3.0;
    Izz += w * (za * za + za * zb + zb * zb) / 3.0;
    Iyz += w * (2.0 * ya * za + ya * zb + yb * za + 2.0 * yb * zb) / 6.0;
    Py += w * (wa * ya / 3.0 + (wa * yb + wb * ya) / 6.0 + wb * yb / 3.0);
    Pz += w * (wa * za / 3.0 + (wa * zb + wb * za) / 6.0 + wb * zb / 3.0);
  }
  const double det = Iyy * Izz - Iyz * Iyz;
  // The determinant vanishes when all mid-lines lie on one line. Comparing it with the product
  // makes the test independent of units, and the negated form also catches zero and NaN.
  if (!(det > 1e-12 * Iyy * Izz)) return false;
  // Moving the pole by (a, b) changes omega to omega - a z + b y, up to a constant. Setting the
  // integrals of this times y and times z to zero gives two linear equations, solved here by
  // determinants.
  const double a = (Iyy * Pz - Iyz * Py) / det;
  const double b = (Iyz * Pz - Izz * Py) / det;
  if (!Finite(a) || !Finite(b)) return false;
  *ym = yc + a;
  *zm = zc + b;
  return true;
}

}  // namespace

// Both sets must be about the same reference point. A factor of -1 subtracts a hole, removes the
// radii of an arc or turns the sign of a clockwise shape.
void Moments::Add(const Moments& m, double factor) {
  A += factor * m.A;
  Su += factor * m.Su;
  Sv += factor * m.Sv;
  Iuu += factor * m.Iuu;
  Ivv += factor * m.Ivv;
  Iuv += factor * m.Iuv;
}

void Box::Add(double u, double v) {
  // The first point sets all four limits, so whatever they held before cannot widen the box.
  if (empty) {
    umin = umax = u;
    vmin = vmax = v;
    empty = false;
    return;
  }
  umin = std::min(umin, u);
  umax = std::max(umax, u);
  vmin = std::min(vmin, v);
  vmax = std::max(vmax, v);
}

// Flag 0 starts a contour, 1 is a vertex, and 2 or -2 is the centre of the arc between its
// neighbours. A circle of radius 5 can be (5, 0) flag 0, (0, 0) flag 2, (-5, 0) flag 1, (0, 0)
// flag 2: two half turns. On failure the contours read so far stay in the list.
bool ParseContours(const std::vector<ZPWdefDrawPt>& points, std::vector<Contour>* contours, std::string* why) {
  contours->clear();
  std::size_t i = 0;
  while (i < points.size()) {
    std::size_t end = i + 1;
    while (end < points.size() && points[end].flag != 0) ++end;
    // Arc centres count too, so vertex, centre, vertex is enough: an arc closed by its chord.
    if (end - i < 3) {
      SetWhy(why, "a contour of fewer than 3 points");
      return false;
    }
    struct Vertex {
      double u, v;
    };
    std::vector<Vertex> vertices;
    Contour contour;
    const ZPWdefDrawPt* centre = nullptr;
    auto addEdge = [&](const Vertex& a, const Vertex& b, const ZPWdefDrawPt* c) {
      Edge e;
      e.u1 = a.u;
      e.v1 = a.v;
      e.u2 = b.u;
      e.v2 = b.v;
      if (c) {
        const double r1 = std::hypot(a.u - c->x, a.v - c->y);
        const double r2 = std::hypot(b.u - c->x, b.v - c->y);
        // The two radii may differ by one part in ten million, for example 0.00001 at radius 100.
        // Accepted ends are then given their mean radius.
        if (!(r1 > 0) || !(r2 > 0) || std::fabs(r1 - r2) > 1e-7 * std::max(r1, r2)) {
          SetWhy(why, "an arc whose centre is not equidistant from its ends");
          return false;
        }
        e.arc = true;
        e.cu = c->x;
        e.cv = c->y;
        e.r = (r1 + r2) / 2.0;
        e.theta1 = std::atan2(a.v - c->y, a.u - c->x);
        const double t2 = std::atan2(b.v - c->y, b.u - c->x);
        double d = t2 - e.theta1;
        // The sign of the centre's flag picks the direction. From angle 0 to pi/2, flag 2 gives
        // +pi/2 and flag -2 gives -3 pi/2. Equal angles give a full turn.
        if (c->flag > 0) {
          while (d <= 0) d += kTwoPi;
        } else {
          while (d >= 0) d -= kTwoPi;
        }
        e.delta = d;
      }
      contour.push_back(e);
      return true;
    };
    for (std::size_t k = i; k < end; ++k) {
      const ZPWdefDrawPt& p = points[k];
      if (!Finite(p.x) || !Finite(p.y)) {
        SetWhy(why, "a point that is not a finite number");
        return false;
      }
      if (p.flag == 2 || p.flag == -2) {
        // Also refuses two centres in a row, since an arc has just one.
        if (centre || vertices.empty()) {
          SetWhy(why, "an arc centre without a point before it");
          return false;
        }
        centre = &p;
        continue;
      }
      // The first point of a contour needs no particular flag beyond not being a centre. A 0
      // cannot turn up later, because it would have ended the contour.
      if (k != i && p.flag != 1) {
        SetWhy(why, "a point with an unknown flag");
        return false;
      }
      const Vertex v{p.x, p.y};
      // An edge is made once its end is known, using the centre met on the way, which is then
      // cleared so that the next edge starts out straight.
      if (!vertices.empty() && !addEdge(vertices.back(), v, centre)) return false;
      centre = nullptr;
      vertices.push_back(v);
    }
    // The contour closes itself. A centre after the last vertex belongs to this closing edge, and
    // a last vertex repeating the first adds a straight edge of no length, whose moments are zero.
    if (!addEdge(vertices.back(), vertices.front(), centre)) return false;
    contours->push_back(std::move(contour));
    i = end;
  }
  return true;
}

// The sign of the result follows the contour's direction, counter-clockwise positive.
// ContourFactors makes up for it afterwards.
Moments ContourMoments(const Contour& contour, double ru, double rv) {
  Moments m;
  for (const Edge& e : contour) {
    const double au = e.u1 - ru, av = e.v1 - rv, bu = e.u2 - ru, bv = e.v2 - rv;
    if (!e.arc) {
      m.Add(Triangle(au, av, bu, bv), 1.0);
      continue;
    }
    // The arc is the sector less the two radii back to its centre.
    const double cu = e.cu - ru, cv = e.cv - rv;
    m.Add(Sector(cu, cv, e.r, e.theta1, e.delta), 1.0);
    m.Add(Triangle(cu, cv, au, av), -1.0);
    m.Add(Triangle(bu, bv, cu, cv), -1.0);
  }
  return m;
}

Box ContourBox(const std::vector<Contour>& contours) {
  Box box;
  for (const auto& contour : contours)
    for (const Edge& e : contour) {
      box.Add(e.u1, e.v1);
      box.Add(e.u2, e.v2);
      if (!e.arc) continue;
      // An arc can reach beyond its ends at the four points where its tangent is level or upright.
      // A half turn of radius 5 from angle 0 has both ends at the centre's height, and only the
      // point at pi/2 brings in the height of 5.
      const std::pair<double, double> extremes[4] = {{e.r, 0}, {0, e.r}, {-e.r, 0}, {0, -e.r}};
      for (int k = 0; k < 4; ++k)
        if (OnSweep(k * std::numbers::pi / 2.0, e.theta1, e.delta))
          box.Add(e.cu + extremes[k].first, e.cv + extremes[k].second);
    }
  return box;
}

namespace {

// The factor of every contour: +1 or -1 so that it counts positive, and
// negative again when it lies inside an odd number of others (a hole).
bool ContourFactors(const std::vector<Contour>& contours, double ru, double rv, std::vector<Moments>* moments,
                    std::vector<double>* factors, std::string* why) {
  const Box box = ContourBox(contours);
  const double extent = std::max(box.umax - box.umin, box.vmax - box.vmin);
  moments->clear();
  factors->clear();
  for (const auto& c : contours) {
    moments->push_back(ContourMoments(c, ru, rv));
    // The limit scales with the square of the extent: 0.00000001 for an extent of 1000. Written
    // negated so that a NaN area is refused as well.
    if (!(std::fabs(moments->back().A) > 1e-14 * extent * extent) || !AllFinite(moments->back())) {
      SetWhy(why, "a contour without area");
      return false;
    }
  }
  std::vector<Polygon> polygons;
  // With a single contour nothing is compared, and the polygons are not needed.
  if (contours.size() > 1)
    for (const auto& c : contours) polygons.push_back(Polygonise(c));
  for (std::size_t k = 0; k < contours.size(); ++k) {
    int depth = 0;
    for (std::size_t j = 0; j < contours.size(); ++j) {
      // Only a contour of larger area can surround this one. Two of equal area do not count as
      // nested in each other.
      if (j == k || std::fabs((*moments)[j].A) <= std::fabs((*moments)[k].A)) continue;
      if (IsInside(contours[k], polygons[j], 1e-9 * extent)) ++depth;
    }
    const double orientation = (*moments)[k].A > 0 ? 1.0 : -1.0;
    // Depth 0 is material, 1 a hole, 2 an island in the hole. A clockwise hole of area -4 gets -1
    // times -1 = +1, and adding its moments takes 4 away.
    factors->push_back((depth % 2 ? -1.0 : 1.0) * orientation);
  }
  return true;
}

// Exact for the polygon, so arcs count through their chords and come out slightly smaller than in
// ContourMoments.
Moments PolygonMoments(const Polygon& p, double ru, double rv) {
  Moments m;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    m.Add(Triangle(p[j].first - ru, p[j].second - rv, p[i].first - ru, p[i].second - rv), 1.0);
  return m;
}

// The part of the polygon where the coordinate (u, or v when `vertical`)
// is at least (above) or at most the cut. Sutherland-Hodgman: the result
// may run along the cut twice, which leaves its moments right.
Polygon Clip(const Polygon& p, bool vertical, double cut, bool above) {
  auto coord = [&](const std::pair<double, double>& q) { return vertical ? q.second : q.first; };
  // Points exactly on the cut belong to both sides, so the two halves share their boundary there.
  auto inside = [&](const std::pair<double, double>& q) { return above ? coord(q) >= cut : coord(q) <= cut; };
  Polygon out;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const auto& a = p[j];
    const auto& b = p[i];
    const bool ina = inside(a), inb = inside(b);
    if (ina != inb) {
      // The two ends are on different sides of the cut, so their coordinates differ and the
      // division is valid. The crossing goes in before b to keep the order of the path.
      const double t = (cut - coord(a)) / (coord(b) - coord(a));
      out.emplace_back(a.first + t * (b.first - a.first), a.second + t * (b.second - a.second));
    }
    if (inb) out.push_back(b);
  }
  return out;
}

}  // namespace

bool OutlineMoments(const std::vector<Contour>& contours, double ru, double rv, Moments* out, std::string* why) {
  *out = Moments();
  std::vector<Moments> moments;
  std::vector<double> factors;
  if (!ContourFactors(contours, ru, rv, &moments, &factors, why)) return false;
  for (std::size_t k = 0; k < contours.size(); ++k) out->Add(moments[k], factors[k]);
  if (!AllFinite(*out) || !(out->A > 0)) {
    SetWhy(why, "an outline of no area");
    return false;
  }
  return true;
}

bool DrawingPolygons(const std::vector<ZPWdefDrawPt>& points, std::vector<DrawingPolygon>* out, std::string* why) {
  out->clear();
  std::vector<Contour> contours;
  if (!ParseContours(points, &contours, why)) return false;
  std::vector<double> areas;
  // The polygons, areas and hole marks share one index until the sort at the end, so the marks
  // must be set before anything is reordered.
  for (const Contour& c : contours) {
    out->push_back({Polygonise(c), false});
    areas.push_back(std::fabs(PolygonMoments(out->back().points, 0, 0).A));
  }
  const Box box = ContourBox(contours);
  const double tolerance = 1e-9 * std::max(box.umax - box.umin, box.vmax - box.vmin);
  // Wholly inside, not only by one point: the plates of a section without
  // outline overlap where they meet, and none of them is a hole.
  const auto inside = [&](const Polygon& inner, const Polygon& outer) {
    bool clearly = false;
    for (const auto& [u, v] : inner) {
      if (DistanceToPolygon(outer, u, v) <= tolerance) continue;
      if (!InsidePolygon(outer, u, v)) return false;
      clearly = true;
    }
    return clearly;
  };
  for (std::size_t k = 0; k < out->size(); ++k) {
    int depth = 0;
    for (std::size_t j = 0; j < out->size(); ++j)
      if (j != k && areas[j] > areas[k] && inside((*out)[k].points, (*out)[j].points)) ++depth;
    (*out)[k].hole = depth % 2 == 1;
  }
  // Larger first: a contour is drawn over the one around it.
  std::vector<std::size_t> order(out->size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // Contours of equal area keep the order in which they were given.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return areas[a] > areas[b]; });
  std::vector<DrawingPolygon> sorted;
  for (std::size_t k : order) sorted.push_back(std::move((*out)[k]));
  *out = std::move(sorted);
  return true;
}

bool CalculatePlates(const std::vector<ZPWdefWLine>& lines, PlateSystem* out, std::string* why) {
  *out = PlateSystem();
  // No wall lines is not an error: a section may be given by its outline alone.
  if (lines.empty()) return true;
  double ru = 0, rv = 0;
  for (const auto& w : lines) {
    // All checks come before the geometry, because PlateCorners and ShearCentre divide by the
    // plate's length.
    for (double x : {w.y1, w.z1, w.y2, w.z2, w.t1, w.t2, w.r0, w.r1, w.r2, w.r3})
      if (!Finite(x)) {
        SetWhy(why, "a wall line with a value that is not a finite number");
        return false;
      }
    if (!(w.t1 > 0) || !(w.t2 > 0)) {
      SetWhy(why, "a wall line of a thickness <= 0");
      return false;
    }
    if (w.r0 < 0 || w.r1 < 0 || w.r2 < 0 || w.r3 < 0) {
      SetWhy(why, "a wall line with a negative radius");
      return false;
    }
    if (!(std::hypot(w.y2 - w.y1, w.z2 - w.z1) > 0)) {
      SetWhy(why, "a wall line of length 0");
      return false;
    }
    ru += (w.y1 + w.y2) / 2.0;
    rv += (w.z1 + w.z2) / 2.0;
  }
  // The reference for out->moments is the plain mean of the mid-points, not weighted by area.
  // Calculate works out the same mean again to use these moments, so the two must change together.
  ru /= static_cast<double>(lines.size());
  rv /= static_cast<double>(lines.size());

  double It = 0;
  for (const auto& w : lines) {
    ZPWdefTqe e;
    e.y1 = w.y1;
    e.z1 = w.z1;
    e.y2 = w.y2;
    e.z2 = w.z2;
    e.t1 = w.t1;
    e.t2 = w.t2;
    e.length = std::hypot(w.y2 - w.y1, w.z2 - w.z1);
    e.A = e.length * (w.t1 + w.t2) / 2.0;
    // The integral of t^3 / 3 along a plate of linearly varying thickness. With equal ends it
    // becomes length times t^3 / 3, so 300 long and 10 thick gives 100000.
    e.It = e.length * (w.t1 + w.t2) * (w.t1 * w.t1 + w.t2 * w.t2) / 12.0;
    e.r0 = w.r0;
    e.r1 = w.r1;
    e.r2 = w.r2;
    e.r3 = w.r3;
    It += e.It;
    out->elements.push_back(e);

    const auto c = PlateCorners(w);
    Moments m;
    for (int k = 0; k < 4; ++k) {
      const auto& a = c[k];
      const auto& b = c[(k + 1) % 4];
      m.Add(Triangle(a.first - ru, a.second - rv, b.first - ru, b.second - rv), 1.0);
    }
    // Turns the clockwise corners' moments positive. Plates are added one by one, so material
    // where two overlap counts in both.
    out->moments.Add(m, m.A < 0 ? -1.0 : 1.0);
  }
  const Moments& m = out->moments;
  if (!AllFinite(m) || !(m.A > 0)) {
    SetWhy(why, "wall lines of no area");
    return false;
  }
  ZPWdefTqs& t = out->tqs;
  t.nElements = static_cast<double>(lines.size());
  t.A = m.A;
  const double du = m.Su / m.A, dv = m.Sv / m.A;
  t.yc = ru + du;
  t.zc = rv + dv;
  // Parallel axis theorem from the reference to the centroid. Ayy belongs to bending about the y
  // axis and therefore comes from the integral of v squared.
  t.Ayy = m.Ivv - m.A * dv * dv;
  t.Azz = m.Iuu - m.A * du * du;
  t.Ayz = m.Iuv - m.A * du * dv;
  // The centroid serves as shear centre unless ShearCentre finds one, for instance when there is
  // just one straight plate.
  t.ym = t.yc;
  t.zm = t.zc;
  double ym = 0, zm = 0;
  if (ShearCentre(lines, &ym, &zm)) {
    t.ym = ym;
    t.zm = zm;
  }
  t.dym = t.ym - t.yc;
  t.dzm = t.zm - t.zc;
  t.It = It;
  return true;
}

// The outline is used when there is one and the wall lines otherwise. Both become polygons with a
// sign each, which are cut at the line that halves the area.
bool PlasticModuli(const std::vector<ZPWdefDrawPt>& outline, const std::vector<ZPWdefWLine>& lines, double* wply,
                   double* wplz) {
  std::vector<Polygon> polygons;
  std::vector<double> factors;
  if (!outline.empty()) {
    std::vector<Contour> contours;
    std::vector<Moments> moments;
    // The moments are taken about the origin because only the factors are used here.
    if (!ParseContours(outline, &contours, nullptr) || !ContourFactors(contours, 0, 0, &moments, &factors, nullptr))
      return false;
    for (const auto& c : contours) polygons.push_back(Polygonise(c));
  } else {
    for (const auto& w : lines) {
      if (!(std::hypot(w.y2 - w.y1, w.z2 - w.z1) > 0)) return false;
      const auto c = PlateCorners(w);
      polygons.push_back(Polygon(c.begin(), c.end()));
      factors.push_back(PolygonMoments(polygons.back(), 0, 0).A > 0 ? 1.0 : -1.0);
    }
  }
  if (polygons.empty()) return false;
  Box box;
  for (const auto& p : polygons)
    for (const auto& [u, v] : p) box.Add(u, v);
  // The middle of the box keeps the first moments small. Their reference is moved to the cut
  // itself at the end.
  const double ru = (box.umin + box.umax) / 2, rv = (box.vmin + box.vmax) / 2;
  auto part = [&](bool vertical, double cut, bool above) {
    Moments m;
    for (std::size_t k = 0; k < polygons.size(); ++k) {
      const Polygon c = Clip(polygons[k], vertical, cut, above);
      if (c.size() >= 3) m.Add(PolygonMoments(c, ru, rv), factors[k]);
    }
    return m;
  };
  auto modulus = [&](bool vertical, double lo, double hi, double ref) {
    // At the lower limit nothing is cut off, so this is half of the whole area, with holes already
    // subtracted.
    const double half = part(vertical, lo, true).A / 2;
    // The area above the cut falls as the cut rises: halve the interval.
    for (int i = 0; i < 200 && hi - lo > 1e-13 * std::max(1.0, std::fabs(hi) + std::fabs(lo)); ++i) {
      const double mid = (lo + hi) / 2;
      (part(vertical, mid, true).A > half ? lo : hi) = mid;
    }
    const double cut = (lo + hi) / 2;
    const Moments above = part(vertical, cut, true), below = part(vertical, cut, false);
    const double c = cut - ref;
    // First moments about the cut are positive above and negative below, so the difference adds
    // their sizes. A rectangle 100 wide and 200 high has 10000 * 50 on each side, together
    // 1000000, which is b h^2 / 4.
    return vertical ? (above.Sv - c * above.A) - (below.Sv - c * below.A)
                    : (above.Su - c * above.A) - (below.Su - c * below.A);
  };
  *wply = modulus(true, box.vmin, box.vmax, rv);
  *wplz = modulus(false, box.umin, box.umax, ru);
  return std::isfinite(*wply) && std::isfinite(*wplz);
}

std::vector<ZPWdefDrawPt> PlateOutline(const std::vector<ZPWdefWLine>& lines) {
  std::vector<ZPWdefDrawPt> points;
  for (const auto& w : lines) {
    if (!(std::hypot(w.y2 - w.y1, w.z2 - w.z1) > 0)) continue;
    const auto c = PlateCorners(w);
    // Flag 0 on the first corner starts a new contour for each plate, so the list can be read by
    // ParseContours.
    for (int k = 0; k < 4; ++k) points.push_back({c[k].first, c[k].second, k == 0 ? 0 : 1, 0});
  }
  return points;
}

// The plates are worked out first, even with an outline, since torsion and the shear centre come
// from them. Area and second moments come from the outline if there is one. On any failure *out
// holds a default Result.
bool Calculate(const std::vector<ZPWdefDrawPt>& outline, const std::vector<ZPWdefWLine>& lines,
               const StandardShape& shape, Result* out, std::string* why) {
  *out = Result();
  PlateSystem plates;
  if (!CalculatePlates(lines, &plates, why)) return false;

  Moments m;
  Box box;
  double ru = 0, rv = 0;
  if (!outline.empty()) {
    std::vector<Contour> contours;
    if (!ParseContours(outline, &contours, why)) return false;
    box = ContourBox(contours);
    ru = (box.umin + box.umax) / 2.0;
    rv = (box.vmin + box.vmax) / 2.0;
    if (!OutlineMoments(contours, ru, rv, &m, why)) return false;
  } else if (!lines.empty()) {
    // The plates' moments are about the mean of the wall lines' middles.
    for (const auto& w : lines) {
      ru += (w.y1 + w.y2) / 2.0;
      rv += (w.z1 + w.z2) / 2.0;
    }
    ru /= static_cast<double>(lines.size());
    rv /= static_cast<double>(lines.size());
    m = plates.moments;
    for (const auto& p : PlateOutline(lines)) box.Add(p.x, p.y);
  } else {
    SetWhy(why, "a section without outline and without wall lines");
    return false;
  }

  GqsValues& g = out->gqs;
  g.A = m.A;
  const double du = m.Su / m.A, dv = m.Sv / m.A;
  g.y0 = ru + du;
  g.z0 = rv + dv;
  g.Ayy = m.Ivv - m.A * dv * dv;
  g.Azz = m.Iuu - m.A * du * du;
  g.Ayz = m.Iuv - m.A * du * dv;
  // Angle of the principal axes in radians, from -pi/2 to pi/2. atan2 also copes with Ayy equal to
  // Azz. With Ayz = 0 the angle is 0 when Ayy is larger and a quarter turn in size when Azz is
  // larger.
  g.phi = 0.5 * std::atan2(-2.0 * g.Ayz, g.Ayy - g.Azz);
  g.Ito = plates.tqs.It;
  g.Itg = 0;
  g.ym = lines.empty() ? g.y0 : plates.tqs.ym;
  g.zm = lines.empty() ? g.z0 : plates.tqs.zm;

  out->hasTqs = !lines.empty();
  out->tqs = plates.tqs;
  out->elements = plates.elements;

  if (shape.type != kZpwTypeFree) {
    SqsValues& s = out->sqs;
    out->hasSqs = true;
    s.nShape = shape.type == kZpwTypeIShape ? 0 : 1;
    s.Ptyp = shape.type;
    s.hs = shape.hs;
    s.ts = shape.ts;
    s.bo = shape.bo;
    s.to = shape.to;
    s.bu = shape.bu;
    s.tu = shape.tu;
    const bool centred =
        shape.type == kZpwTypeIShape || shape.type == kZpwTypeUSheetPile || shape.type == kZpwTypeZSheetPile;
    const double mid = (box.umin + box.umax) / 2.0;
    // Shapes that are not centred have their web at the left edge of the box, so its middle is
    // half a web thickness in from there.
    const double web = centred ? mid : box.umin + shape.ts / 2.0;
    s.p1y = s.p2y = s.p3y = web;
    // Heights are measured inwards from the box. With v from -100 to 100 and to = tu = 10, p1z is
    // 90, p3z is -90, p2z is 0 and p4z is 95.
    s.p1z = box.vmax - shape.to;
    s.p3z = box.vmin + shape.tu;
    s.p2z = (s.p1z + s.p3z) / 2.0;
    s.p4y = centred ? mid : box.umin + shape.bo / 2.0;
    s.p4z = box.vmax - shape.to / 2.0;
    s.p5y = centred ? mid : box.umin + shape.bu / 2.0;
    s.p5z = box.vmin + shape.tu / 2.0;
  }

  Summary& sum = out->summary;
  sum.A = g.A;
  sum.Iy = g.Ayy;
  sum.Iz = g.Azz;
  sum.width = box.umax - box.umin;
  sum.height = box.vmax - box.vmin;
  sum.y0 = g.y0;
  sum.z0 = g.z0;
  sum.It = g.Ito;
  // The farther edge governs, which gives the smaller of the two elastic moduli. With the top 4
  // and the bottom 6 from the centroid, Ayy = 1000 gives Wy = 166.7.
  const double ez = std::max(box.vmax - g.z0, g.z0 - box.vmin);
  const double ey = std::max(box.umax - g.y0, g.y0 - box.umin);
  sum.Wy = ez > 0 ? g.Ayy / ez : 0.0;
  sum.Wz = ey > 0 ? g.Azz / ey : 0.0;

  // Finite input can still overflow in the fourth powers. The result is then reset, so a caller
  // does not see a half-valid set of values.
  for (double x : {g.A, g.Ito, g.y0, g.z0, g.Ayy, g.Ayz, g.Azz, g.phi, g.ym, g.zm, sum.Wy, sum.Wz, sum.width, sum.height, out->tqs.dym, out->tqs.dzm, out->tqs.It, out->sqs.hs,
                   out->sqs.ts, out->sqs.bo, out->sqs.to, out->sqs.bu, out->sqs.tu, out->sqs.p1z, out->sqs.p3z})
    if (!Finite(x)) {
      SetWhy(why, "values that are not finite");
      *out = Result();
      return false;
    }
  return true;
}

}  // namespace pile::sections::calc

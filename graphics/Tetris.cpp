// Label placement on an integer grid, and its small helpers.
#include "graphics/Tetris.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Routines.h"
#include "platform/base/NumberText.h"

namespace {

using I64 = std::int64_t;
using I128 = __int128;
using IntPoint = C1Tetris::IntPoint;

// Coordinates beyond this (world units times 10000) are refused: their
// products must stay exact in 128 bits.
constexpr double kGridLimit = 1e15;

// Cuts towards zero: 12.9 becomes 12 and -12.9 becomes -12. On NaN, infinity or a value beyond the
// limit it returns false and leaves *out as it was.
bool ToGrid(double v, I64* out) {
  if (!std::isfinite(v) || std::abs(v) > kGridLimit) return false;
  *out = static_cast<I64>(std::trunc(v));
  return true;
}

// Shoelace sum, whose sign tells the sense of rotation: (0,0), (2,0), (2,1), (0,1) give 4, twice
// the area of 2. A quad whose edges cross can come out as 0.
I128 TwiceArea(const std::array<IntPoint, 4>& c) {
  I128 a = 0;
  for (int i = 0; i < 4; ++i) {
    const IntPoint p = c[i], q = c[(i + 1) % 4];
    a += static_cast<I128>(p.x) * q.y - static_cast<I128>(q.x) * p.y;
  }
  return a;
}

// No line parallel to an edge separates the two convex quads, not even
// touching: their interiors share positive area.
bool InteriorsMeet(const std::array<IntPoint, 4>& a, const std::array<IntPoint, 4>& b) {
  for (const auto* poly : {&a, &b}) {
    for (int i = 0; i < 4; ++i) {
      const IntPoint p = (*poly)[i], q = (*poly)[(i + 1) % 4];
      const I64 nx = -(q.y - p.y), ny = q.x - p.x;
      // An edge without length has no normal. All projections onto it would be 0, and the test
      // below would report a gap that is not there.
      if (nx == 0 && ny == 0) continue;
      I128 minA = 0, maxA = 0, minB = 0, maxB = 0;
      for (int k = 0; k < 4; ++k) {
        const I128 pa = static_cast<I128>(nx) * a[k].x + static_cast<I128>(ny) * a[k].y;
        const I128 pb = static_cast<I128>(nx) * b[k].x + static_cast<I128>(ny) * b[k].y;
        if (k == 0 || pa < minA) minA = pa;
        if (k == 0 || pa > maxA) maxA = pa;
        if (k == 0 || pb < minB) minB = pb;
        if (k == 0 || pb > maxB) maxB = pb;
      }
      // With <= a shared edge counts as a gap: ranges 0 to 2 and 2 to 4 keep the quads apart. One
      // such direction settles it.
      if (maxA <= minB || maxB <= minA) return false;
    }
  }
  return true;
}

std::string Trim(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// --- Boxes ----------------------------------------------------------------------

C1Tetris::C1Rect::C1Rect(I64 x0, I64 y0, I64 x1, I64 y1, I64 x2, I64 y2, I64 x3, I64 y3) {
  // The corners come in 1/10000 of a world unit and are stored in 1/100, so 12345 becomes 123.
  // FromCorners reaches the same unit by multiplying world units by 100.
  const I64 v[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
  for (int i = 0; i < 4; ++i) c[i] = IntPoint{v[2 * i] / 100, v[2 * i + 1] / 100};  // times 0.01, towards zero
}

C1Tetris::C1Rect C1Tetris::C1Rect::FromCorners(double x1, double y1, double x2, double y2) {
  C1Rect r;
  I64 a = 0, b = 0, p = 0, q = 0;
  if (!ToGrid(x1 * 100.0, &a) || !ToGrid(y1 * 100.0, &b) || !ToGrid(x2 * 100.0, &p) || !ToGrid(y2 * 100.0, &q))
    return r;
  r.c = {IntPoint{a, b}, IntPoint{p, b}, IntPoint{p, q}, IntPoint{a, q}};
  return r;
}

int C1Tetris::C1Rect::IsDegenerate() const {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (c[i] == c[j]) return 1;
  return 0;
}

// The order of the corners does not matter. The search goes one way, which is enough for four
// distinct corners; Overlaps rules out doubled ones beforehand.
int C1Tetris::C1Rect::SameCorners(const C1Rect* other) const {
  if (!other) return 0;
  for (const IntPoint& p : c) {
    const bool found = std::any_of(other->c.begin(), other->c.end(), [&](const IntPoint& q) {
      return std::abs(static_cast<double>(p.x - q.x)) < 1.0 && std::abs(static_cast<double>(p.y - q.y)) < 1.0;
    });
    if (!found) return 0;
  }
  return 1;
}

int C1Tetris::C1Rect::Overlaps(const C1Rect* other) const {
  if (!other || IsDegenerate() || other->IsDegenerate()) return 0;
  // Has to come before the area test: two boxes on the same corners collide even if their edges
  // cross and the area sums to 0.
  if (SameCorners(other)) return 1;
  if (TwiceArea(c) == 0 || TwiceArea(other->c) == 0) return 0;
  return InteriorsMeet(c, other->c) ? 1 : 0;
}

// Equal corners make the box degenerate, so Overlaps finds it colliding with nothing until it is
// filled again.
void C1Tetris::C1Rect::Reset() { c = {}; }

bool C1Tetris::C1Rect::Contains(double x, double y, bool onEdge) const {
  double xs[4];
  for (int i = 0; i < 4; ++i) xs[i] = static_cast<double>(c[i].x);
  // The tolerance is 1 percent of the largest x in magnitude, not of the box's size: x values up
  // to 5000 count points within 50 of an edge as lying on it.
  const double tol = 0.01 * std::abs(LargestMagnitude(4, xs));
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const double ax = static_cast<double>(c[i].x), ay = static_cast<double>(c[i].y);
    const double bx = static_cast<double>(c[j].x), by = static_cast<double>(c[j].y);
    const double ex = bx - ax, ey = by - ay, l2 = ex * ex + ey * ey;
    const double t = l2 > 0.0 ? std::clamp(((x - ax) * ex + (y - ay) * ey) / l2, 0.0, 1.0) : 0.0;
    if (std::hypot(x - (ax + t * ex), y - (ay + t * ey)) <= tol) return onEdge;
    // Even-odd rule: each edge that a ray towards larger x crosses flips the state. The first
    // condition holds only where ay and by differ, so the division cannot meet 0.
    if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) inside = !inside;
  }
  return inside;
}

I64 C1Tetris::C1Rect::MinX() const {
  return std::min({c[0].x, c[1].x, c[2].x, c[3].x});
}
I64 C1Tetris::C1Rect::MaxX() const {
  return std::max({c[0].x, c[1].x, c[2].x, c[3].x});
}

// --- Placement ------------------------------------------------------------------

C1Tetris::C1Tetris() {
  boxes_.reserve(150);
  levels_.reserve(150);
}

// Gives the near and far corner at S in c0 and c1, those at E in c2 and c3. Angles are taken with
// y growing downwards, so for a level line to the right, side 1, offset 0 and height 100 put c1 at
// Sy - 100. The kinds differ in whether the offset goes square to the line, along y or along x,
// and in how the slope scales it.
int LabelBoxCorners(I64 Sx, I64 Sy, I64 Ex, I64 Ey, int kind, int side, I64 offset, I64 height1, I64 height2,
                    IntPoint* c0, IntPoint* c1, IntPoint* c2, IntPoint* c3) {
  const double th = std::atan2(static_cast<double>(Sy - Ey), static_cast<double>(Ex - Sx));
  const double t = static_cast<double>(side) * offset;
  const double A = static_cast<double>(side) * (offset + height1);
  const double C = static_cast<double>(side) * (offset + height2);
  const IntPoint S{Sx, Sy}, E{Ex, Ey};
  auto at = [](IntPoint p, double dx, double dy) {
    return IntPoint{static_cast<I64>(std::trunc(p.x + dx)), static_cast<I64>(std::trunc(p.y + dy))};
  };
  const double sn = std::sin(th), cs = std::cos(th);
  switch (kind) {
    case 1: case 9: case 11: case 21: case 31:
      *c0 = at(S, -t * sn, -t * cs), *c1 = at(S, -A * sn, -A * cs);
      *c2 = at(E, -t * sn, -t * cs), *c3 = at(E, -C * sn, -C * cs);
      break;
    case 2: case 12: case 19:
      // Dividing by the cosine makes the height count square to the line: at 60 degrees a height
      // of 100 becomes 200 along y.
      if (cs == 0.0) {
        *c0 = *c1 = *c2 = *c3 = S;
        return 1;
      }
      *c0 = at(S, 0, -t / cs), *c1 = at(S, 0, -A / cs), *c2 = at(E, 0, -t / cs), *c3 = at(E, 0, -C / cs);
      break;
    case 3: case 13:
      // A level line cannot be offset sideways. All corners fall on S, and PlaceBox then puts this
      // box on the first level, since a degenerate box collides with nothing.
      if (sn == 0.0) {
        *c0 = *c1 = *c2 = *c3 = S;
        return 1;
      }
      *c0 = at(S, -t / sn, 0), *c1 = at(S, -A / sn, 0), *c2 = at(E, -t / sn, 0), *c3 = at(E, -C / sn, 0);
      break;
    // Multiplies where kind 2 divides, so at 60 degrees a height of 100 becomes 50 along y.
    case 4: case 14:
      *c0 = at(S, 0, -t * cs), *c1 = at(S, 0, -A * cs), *c2 = at(E, 0, -t * cs), *c3 = at(E, 0, -C * cs);
      break;
    case 5: case 15:
      *c0 = at(S, -t * sn, 0), *c1 = at(S, -A * sn, 0), *c2 = at(E, -t * sn, 0), *c3 = at(E, -C * sn, 0);
      break;
    default:
      *c0 = *c1 = *c2 = *c3 = S;
      return 1;
  }
  // On this side the offsets are mirrored, which would reverse the sense of the corners. The swap
  // restores it and makes c0 and c2 the far ones.
  if (side == -1) {
    std::swap(*c0, *c1);
    std::swap(*c2, *c3);
  }
  return 1;
}

// Works on a level axis at y = 0 with positions counted from xmin: for xmin = 0, xmax = 10, a
// label from 2 to 4 and a gap of 1, the box reaches from 1.5 to 4.5. The result is its offset from
// the axis, 0 on the first level.
double C1Tetris::PlaceLabel(double xmin, double xmax, double x1, double x2, double height, double gap) {
  if (!std::isfinite(xmin) || !std::isfinite(xmax) || xmin == xmax) return 0.0;
  return PlaceBox(1, xmin, 0.0, xmax, 0.0, std::abs(xmax - xmin), std::min(x1, x2) - gap / 2.0 - xmin,
                  std::max(x1, x2) + gap / 2.0 - xmin, height, 1, 0.0);
}

bool C1Tetris::OverlapsLevel(const C1Rect& box, int level) const {
  const auto it = byLevel_.find(level);
  if (it == byLevel_.end()) return false;
  const I64 widest = widest_.at(level);
  // No box of the level is wider than the widest, so one starting further left ends before this
  // box begins. With a widest of 300 and a box from 1000 to 1200, starts from 700 to below 1200
  // are tested.
  const I64 lo = box.MinX() - widest, hi = box.MaxX();
  for (auto b = it->second.lower_bound(lo); b != it->second.end() && b->first < hi; ++b)
    if (box.Overlaps(&boxes_[b->second])) return true;
  return false;
}

double C1Tetris::PlaceBox(int kind, double x1, double y1, double x2, double y2, double length, double from,
                          double to, double height, int side, double startOffset) {
  if (from > to) std::swap(from, to);
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  I64 X1 = 0, Y1 = 0, Y2 = 0, nX2 = 0, hI = 0, start = 0;
  // Refused input returns 0.0 and stores no box, so the caller cannot tell it from a label on the
  // first level.
  if (!ToGrid(10000.0 * x1, &X1) || !ToGrid(10000.0 * y1, &Y1) || !ToGrid(10000.0 * y2, &Y2) ||
      !ToGrid(-10000.0 * x2, &nX2) || !ToGrid(10000.0 * height, &hI) || !std::isfinite(length) || length == 0.0 ||
      !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(startOffset))
    return 0.0;
  // The sign of x2 was turned in the conversion, so this is the run from X1 to X2: x1 = 1 and x2 =
  // 3 give -10000 + 30000 = 20000.
  const I64 dx = -X1 - nX2;
  const double theta = std::atan2(static_cast<double>(Y1 - Y2), static_cast<double>(dx));
  // Grid units per unit of length; from and to must therefore be measured in the same unit as
  // length.
  const double k = std::hypot(static_cast<double>(dx), static_cast<double>(Y2 - Y1)) / length;
  I64 Sx = 0, Sy = 0, Ex = 0, Ey = 0;
  if (!ToGrid(X1 + std::cos(theta) * k * from, &Sx) || !ToGrid(Y1 - std::sin(theta) * k * from, &Sy) ||
      !ToGrid(X1 + std::cos(theta) * k * to, &Ex) || !ToGrid(Y1 - std::sin(theta) * k * to, &Ey))
    return 0.0;
  const int s = side == -1 ? -1 : 1;
  int level = 1;
  I64 P = 0;
  for (;;) {
    // The start offset is added as it is, in grid units, while the height was multiplied by 10000
    // above.
    if (!ToGrid(static_cast<double>(P) + startOffset, &start)) return 0.0;
    IntPoint c0, c1, c2, c3;
    LabelBoxCorners(Sx, Sy, Ex, Ey, kind, s, start, hI, hI, &c0, &c1, &c2, &c3);
    // Passing c3 before c2 makes the corners run round the box. In plain order the edges would
    // cross and the area could cancel to 0.
    const C1Rect box(c0.x, c0.y, c1.x, c1.y, c3.x, c3.y, c2.x, c2.y);
    // The box is compared with those of its own level alone. A height of 0.5 gives the offsets 0,
    // 0.5, 1.0 and so on, until a level has room.
    if (!OverlapsLevel(box, level)) {
      boxes_.push_back(box);
      levels_.push_back(level);
      // Index, level and widest box must be updated together: OverlapsLevel narrows its search by
      // them and would otherwise miss collisions.
      byLevel_[level].emplace(box.MinX(), boxes_.size() - 1);
      I64& w = widest_[level];
      w = std::max(w, box.MaxX() - box.MinX());
      return static_cast<double>(start) / 10000.0;
    }
    ++level;
    P += hI;
    if (hI <= 0 || level > 1000000) return static_cast<double>(start) / 10000.0;  // cannot rise: give up here
  }
}

// --- Flat store -----------------------------------------------------------------------

void C1BoxStore::Reset() {
  capacity_ = 501;
  last_ = -1;
  boxes_.clear();
  boxes_.reserve(static_cast<size_t>(capacity_));
}

int C1BoxStore::Add(const C1Tetris::C1Rect& box, bool reset) {
  if (reset && !boxes_.empty()) {
    // Asked before Reset, which destroys the stored boxes. Just the first one is compared, and the
    // new box is stored even if the two overlap.
    const int overlapped = box.Overlaps(&boxes_.front());
    Reset();
    boxes_.push_back(box);
    last_ = 0;
    return overlapped;
  }
  // A colliding box is turned away: the result is 1 and the store stays unchanged.
  for (const auto& b : boxes_)
    if (box.Overlaps(&b)) return 1;
  if (last_ + 1 >= capacity_) capacity_ += 20;
  boxes_.push_back(box);
  ++last_;
  return 0;
}

// --- Helpers ------------------------------------------------------------------------

namespace tetris {

bool SamePoint(IntPoint a, IntPoint b) { return a == b; }
// The distance counts per axis, so the area is a square: (0,0) and (3,3) are near for e = 3.
bool Near(IntPoint a, IntPoint b, I64 e) { return std::abs(a.x - b.x) <= e && std::abs(a.y - b.y) <= e; }

bool WithinRelative(double value, double reference, double c) {
  if ((value < 0.0) != (reference < 0.0)) return false;
  // A negative reference turns the bounds round, hence min and max below: -100 with c = 0.1 gives
  // lo = -90 and hi = -110.
  const double lo = (1.0 - c) * reference, hi = (1.0 + c) * reference;
  return value >= std::min(lo, hi) && value <= std::max(lo, hi);
}

bool WithinPermille(double value, double reference) { return WithinRelative(value, reference, 0.001); }

double FractionNearInteger(double value, double b) {
  const double f = value - std::floor(value);
  return (f <= b || 1.0 - f <= b) ? f : -1.0;
}

// Here y grows downwards, so a point b above a gives a positive angle. PointAtAngle takes y
// without this turn, so the sign must be changed before passing the result on.
double DirectionRad(IntPoint a, IntPoint b) {
  return std::atan2(static_cast<double>(a.y - b.y), static_cast<double>(b.x - a.x));
}
double DirectionDeg(IntPoint a, IntPoint b) { return DirectionRad(a, b) * 180.0 / 3.14159; }
double Distance(IntPoint a, IntPoint b) {
  return std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

double AngleBetween(IntPoint centre, IntPoint a, IntPoint b) {
  const double ax = static_cast<double>(a.x - centre.x), ay = static_cast<double>(a.y - centre.y);
  const double bx = static_cast<double>(b.x - centre.x), by = static_cast<double>(b.y - centre.y);
  const double l = std::hypot(ax, ay) * std::hypot(bx, by);
  if (l == 0.0) return 0.0;
  // Rounding can push the quotient just past 1 for parallel arms, where acos would give NaN.
  return std::acos(std::clamp((ax * bx + ay * by) / l, -1.0, 1.0));
}

std::array<IntPoint, 3> OrderByAngle(IntPoint centre, IntPoint a, IntPoint b, IntPoint c) {
  std::array<IntPoint, 3> p{a, b, c};
  std::sort(p.begin(), p.end(), [&](IntPoint u, IntPoint v) {
    return std::atan2(static_cast<double>(u.y - centre.y), static_cast<double>(u.x - centre.x)) <
           std::atan2(static_cast<double>(v.y - centre.y), static_cast<double>(v.x - centre.x));
  });
  return p;
}

// The offset goes square to the direction: from (0,0) with angle 0, distance 10 and offset 2 the
// point is (10,2).
IntPoint PointAtAngle(IntPoint a, double angle, double distance, double offset) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  return IntPoint{RoundPositive(a.x + ux * distance - uy * offset), RoundPositive(a.y + uy * distance + ux * offset)};
}

IntPoint PointAlong(IntPoint a, IntPoint b, double distance, double offset) {
  return PointAtAngle(a, std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x)), distance, offset);
}

bool TwoPointsAlong(IntPoint a, IntPoint b, double e, double g, IntPoint* p, IntPoint* q) {
  if (g < 0.0) return false;
  if (p) *p = PointAlong(a, b, e, 0.0);
  if (q) *q = PointAlong(a, b, e + g, 0.0);
  return true;
}

IntPoint Foot(IntPoint p, IntPoint a, IntPoint b) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  // Lines within one degree of the vertical, up or down, are treated as vertical, and the foot
  // takes the x of a.
  if (std::abs(std::atan2(dy, dx)) > 89.0 * 3.14159265358979 / 180.0 &&
      std::abs(std::atan2(dy, dx)) < 91.0 * 3.14159265358979 / 180.0)
    return IntPoint{a.x, p.y};
  const double l2 = dx * dx + dy * dy;
  if (l2 == 0.0) return a;
  // Not limited to 0..1, so the foot may lie beyond the ends: a = (0,0), b = (10,0) and p = (15,4)
  // give t = 1.5 and (15,0).
  const double t = (static_cast<double>(p.x - a.x) * dx + static_cast<double>(p.y - a.y) * dy) / l2;
  return IntPoint{RoundPositive(a.x + t * dx), RoundPositive(a.y + t * dy)};
}

IntPoint PointAtFraction(IntPoint a, IntPoint b, double f) {
  return IntPoint{RoundPositive(a.x + f * static_cast<double>(b.x - a.x)),
                  RoundPositive(a.y + f * static_cast<double>(b.y - a.y))};
}

IntPoint Rotate(IntPoint p, IntPoint centre, double angle) {
  const double x = static_cast<double>(p.x - centre.x), y = static_cast<double>(p.y - centre.y);
  return IntPoint{RoundPositive(centre.x + x * std::cos(angle) - y * std::sin(angle)),
                  RoundPositive(centre.y + x * std::sin(angle) + y * std::cos(angle))};
}

void RotateAll(IntPoint* p, int n, IntPoint centre, double angle) {
  for (int i = 0; p && i < n; ++i) p[i] = Rotate(p[i], centre, angle);
}

// A positive value rounds up only above one half, a negative one is cut towards zero: 2.5 gives 2,
// 2.6 gives 3 and -2.6 gives -2. What does not fit the grid becomes 0.
I64 RoundPositive(double x) {
  if (!std::isfinite(x) || std::abs(x) > kGridLimit) return 0;
  const double t = std::trunc(x);
  return static_cast<I64>(x > 0.0 && x - t > 0.5 ? t + 1.0 : t);
}

IntPoint Scale(IntPoint p, double f) {
  if (std::abs(f - 1.0) < 0.001) return p;
  return IntPoint{RoundPositive(static_cast<double>(p.x) * f), RoundPositive(static_cast<double>(p.y) * f)};
}

bool RectsIntersect(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  return std::max(a[0], b[0]) < std::min(a[2], b[2]) && std::max(a[1], b[1]) < std::min(a[3], b[3]);
}

std::array<double, 4> FitRectToAspect(std::array<double, 4> r, double w, double h) {
  if (w <= 0.0 || h <= 0.0) return r;
  const double width = r[2] - r[0], height = r[3] - r[1];
  // Shrinks one side and keeps r[0] and r[3]. For 4 to 3, a 200 by 200 rectangle needs a height of
  // 150, so r[1] moves by 50; a 200 by 100 one is cut to a width of 133.3.
  if (width / w * h <= height)
    r[1] = r[3] - h / w * width;
  else
    r[2] = r[0] + w / h * height;
  return r;
}

std::string FormatLabelNumber(double value, int decimals, bool wholeNumbers) {
  if (!std::isfinite(value) || std::abs(value) < 1e-5) return "";
  char buffer[64];
  if (wholeNumbers && std::abs(value - std::round(value)) <= 0.001) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(RoundPositive(value)));
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%20.*f", std::clamp(decimals, 0, 15), value);
  std::string text = Trim(buffer);
  // Two decimals turn -0.004 into -0.00, which must not reach the label with its sign.
  pile::DropSignOfZero(text);
  return text;
}

std::string FormatAutoNumber(double value) {
  if (!std::isfinite(value) || std::abs(value) > 1e15) return "";
  char buffer[64];
  // Each later test that holds overwrites the text, so the order must run from large to small:
  // 12345.678 gives 12345.68, 1234.5 gives 1234, 12.34 gives 12.3 and 1.234 gives 1.23. Negative
  // values pass all tests and get two decimals.
  std::snprintf(buffer, sizeof buffer, "%8.2f", value);
  if (value < 10000.0) std::snprintf(buffer, sizeof buffer, "%7d", static_cast<int>(value));
  if (value < 1000.0) std::snprintf(buffer, sizeof buffer, "%6d", static_cast<int>(value));
  if (value < 100.0) std::snprintf(buffer, sizeof buffer, "%5.1f", value);
  if (value < 10.0) std::snprintf(buffer, sizeof buffer, "%4.2f", value);
  std::string text = Trim(buffer);
  pile::DropSignOfZero(text);
  return text;
}

std::uint32_t ColorRamp(double value, double min, double max, int n, bool grey, int* step) {
  int s = 0;
  // With 5 steps from 0 to 100, 50 gives 2.5 and so step 2; 100 itself would give 5 and is held at
  // 4. One step or an empty range stays at step 0.
  if (n > 1 && max > min && std::isfinite(value))
    s = std::clamp(static_cast<int>((value - min) / (max - min) * n), 0, n - 1);
  if (step) *step = s;
  const double t = n > 1 ? static_cast<double>(s) / (n - 1) : 0.0;
  auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
  if (grey) {
    const std::uint32_t g = c(255.0 * t);
    return g | (g << 8) | (g << 16);
  }
  // Runs from blue through green to red; both halves meet in pure green at t = 0.5. Red goes into
  // the lowest byte.
  const double r = t < 0.5 ? 0.0 : 255.0 * (2.0 * t - 1.0);
  const double g = t < 0.5 ? 255.0 * 2.0 * t : 255.0 * (2.0 - 2.0 * t);
  const double b = t < 0.5 ? 255.0 * (1.0 - 2.0 * t) : 0.0;
  return c(r) | (c(g) << 8) | (c(b) << 16);
}

}  // namespace tetris

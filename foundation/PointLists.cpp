// Point lists, outlines, transforms and plane checks.
#include "foundation/PointLists.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Half-up rounding to four decimals. Kept as a double so that values beyond
// the int range still compare by their own rounded value instead of all
// collapsing onto one saturated integer.
double FourDecimals(double v) { return std::floor(v * 10000.0 + 0.5); }

// The scan starts from the first entry rather than from 0, so a list of only negative values still
// gives its true maximum: {-5, -2} gives -2. An empty list returns 0, which a caller cannot tell
// from a real extreme of 0.
template <typename T, typename Get>
double ExtremeOf(const std::vector<T>& list, Get get, bool largest) {
  if (list.empty()) return 0.0;
  double r = get(list.front());
  for (const T& e : list) {
    const double v = get(e);
    if (largest ? v > r : v < r) r = v;
  }
  return r;
}

// Keeps the first value met, unrounded; rounding only decides whether a later one counts as new.
// After 1.00004 (rounds to 10000), 1.00001 (also 10000) is dropped, but 1.00006 (10001) is kept.
// IndexOfValue takes its list by value, so every point copies and scans what has been gathered so
// far, and the cost grows quadratically on long lists.
template <typename Get>
void Distinct(const XYVector& points, DBLVector* out, Get get) {
  if (!out) return;
  out->clear();
  for (const XY& p : points) {
    if (IndexOfValue(*out, get(p)) == -1) out->push_back(get(p));
  }
}

XY Pt(double x, double y) { return XY{x, y}; }

void Move(XY* p, std::size_t n, double dx, double dy) {
  // A shift of exactly zero leaves the coordinates untouched bit for bit.
  if (!p || (dx == 0.0 && dy == 0.0)) return;
  for (std::size_t i = 0; i < n; ++i) {
    p[i].x += dx;
    p[i].y += dy;
  }
}

void Rotate(XY* p, std::size_t n, double cx, double cy, double angle) {
  if (!p || angle == 0.0) return;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (std::size_t i = 0; i < n; ++i) {
    // Both offsets are taken before either coordinate is written; the new y needs the old x. About
    // (0, 0) by a quarter turn, (1, 0) goes to (0, 1).
    const double x = p[i].x - cx;
    const double y = p[i].y - cy;
    p[i].x = cx + (x * c - y * s);
    p[i].y = cy + (x * s + y * c);
  }
}

// ax and by are twice the position of the mirror line, not the position itself: to mirror at x = 5
// pass ax = 10, and x = 3 becomes 7. Note the order of the flags, flipY before flipX, while ax
// comes before by.
void Mirror(XY* p, std::size_t n, double ax, double by, bool flipY, bool flipX) {
  if (!p) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (flipX) p[i].x = ax - p[i].x;
    if (flipY) p[i].y = by - p[i].y;
  }
}

// A negative int cast straight to std::size_t would become a huge count and send the loops far
// past the array, so it is clamped to 0 first.
std::size_t Count(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

XYVector ISectionLocal(double w, double h, double tf, double tw, double g) {
  // e and f are the left and right faces of the web: w = 200 and tw = 10 give 95 and 105.
  const double e = (w - tw) / 2.0;
  const double f = (w + tw) / 2.0;
  // Runs up the left side, across the top and down the right side, without repeating the first
  // point. With g = 0 the two points of each chamfer coincide, but there are still 16.
  return {Pt(0, 0),      Pt(0, tf),     Pt(e - g, tf), Pt(e, tf + g), Pt(e, h - tf - g), Pt(e - g, h - tf),
          Pt(0, h - tf), Pt(0, h),      Pt(w, h),      Pt(w, h - tf), Pt(f + g, h - tf), Pt(f, h - tf - g),
          Pt(f, tf + g), Pt(f + g, tf), Pt(w, tf),     Pt(w, 0)};
}

// Both contours sit in one list without a separator, so a reader has to split it after index 16.
// Only the outer web faces get chamfers; the opening has square corners. With w = 300, o = 20 and
// tw = 10 the webs span 20 to 30 and 270 to 280, and the opening 30 to 270.
XYVector BoxSectionLocal(double w, double h, double tf, double tw, double g, double o) {
  return {Pt(0, 0),
          Pt(0, tf),
          Pt(o - g, tf),
          Pt(o, tf + g),
          Pt(o, h - tf - g),
          Pt(o - g, h - tf),
          Pt(0, h - tf),
          Pt(0, h),
          Pt(w, h),
          Pt(w, h - tf),
          Pt(w - o + g, h - tf),
          Pt(w - o, h - tf - g),
          Pt(w - o, tf + g),
          Pt(w - o + g, tf),
          Pt(w, tf),
          Pt(w, 0),
          Pt(0, 0),
          Pt(o + tw, tf),
          Pt(o + tw, h - tf),
          Pt(w - o - tw, h - tf),
          Pt(w - o - tw, tf),
          Pt(o + tw, tf)};
}

// Compares axis by axis, not by distance. The comparison is strict, so with a tolerance of 0 not
// even identical points are near.
bool Near(const XYZ& p, const XYZ& q, double tol) {
  return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol && std::fabs(p.z - q.z) < tol;
}

bool InPlane(const CSBEbene& plane, const XYZ& p) {
  // GetParams needs somewhere to put the plane parameters, but only its return value is used here.
  // No tolerance is passed, so how close counts as in the plane is decided there.
  double u = 0.0, v = 0.0;
  return plane.GetParams(MakePunkt(p), &u, &v) != 0;
}

// All points of list from index `from` on lie in the plane.
bool AllInPlane(const CSBEbene& plane, const XYZVector& list, std::size_t from) {
  // When `from` is at or past the end nothing is tested and the answer is true; IsPlanar relies on
  // this for exactly three points.
  for (std::size_t i = from; i < list.size(); ++i) {
    if (!InPlane(plane, list[i])) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists

int IndexOf(const INTVector& list, int value) {
  const auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int IndexOfValue(DBLVector list, double value) {
  // Values match by rounded step, not by distance: 2.00004 matches 2.0 (both 20000), 2.00006 does
  // not (20001).
  const double key = FourDecimals(value);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (FourDecimals(list[i]) == key) return static_cast<int>(i);
  }
  return -1;
}

// The value arrives as a copy, so an entry of the list itself may be passed although the list
// changes during the removal.
void RemoveValue(DBLVector* list, double value) {
  if (!list) return;
  const double key = FourDecimals(value);
  std::erase_if(*list, [key](double v) { return FourDecimals(v) == key; });
}

// The test for empty has to come first: max_element then returns end(), which must not be
// dereferenced.
int MaxInt(INTVector list) { return list.empty() ? 0 : *std::max_element(list.begin(), list.end()); }
int MinInt(INTVector list) { return list.empty() ? 0 : *std::min_element(list.begin(), list.end()); }
double MaxDouble(DBLVector list) {
  return ExtremeOf(
      list, [](double v) { return v; }, true);
}
double MinDouble(DBLVector list) {
  return ExtremeOf(
      list, [](double v) { return v; }, false);
}
double MaxX(XYVector points) {
  return ExtremeOf(
      points, [](const XY& p) { return p.x; }, true);
}
double MinX(XYVector points) {
  return ExtremeOf(
      points, [](const XY& p) { return p.x; }, false);
}
double GetMaxY(XYVector points) {
  return ExtremeOf(
      points, [](const XY& p) { return p.y; }, true);
}
double GetMinY(XYVector points) {
  return ExtremeOf(
      points, [](const XY& p) { return p.y; }, false);
}

using FloatPair = std::pair<float, float>;
// Widening float to double is exact, so the result is one of the stored floats unchanged.
double MaxFirstFloat(FloatPairVector pairs) {
  return ExtremeOf(
      pairs, [](const FloatPair& p) { return static_cast<double>(p.first); }, true);
}
double MinFirstFloat(FloatPairVector pairs) {
  return ExtremeOf(
      pairs, [](const FloatPair& p) { return static_cast<double>(p.first); }, false);
}
double MaxSecondFloat(FloatPairVector pairs) {
  return ExtremeOf(
      pairs, [](const FloatPair& p) { return static_cast<double>(p.second); }, true);
}
double MinSecondFloat(FloatPairVector pairs) {
  return ExtremeOf(
      pairs, [](const FloatPair& p) { return static_cast<double>(p.second); }, false);
}

void DistinctX(XYVector points, DBLVector* out) {
  Distinct(points, out, [](const XY& p) { return p.x; });
}
// Filters independently of DistinctX, so the two results do not pair up by index: (1, 5) and (1,
// 6) give the x list {1} but the y list {5, 6}.
void DistinctY(XYVector points, DBLVector* out) {
  Distinct(points, out, [](const XY& p) { return p.y; });
}

// The source is already a private copy, so its storage can be moved into out, even when the caller
// passes the same vector as both.
void CopyPairs(INTINTVector source, INTINTVector* out) {
  if (!out) return;
  *out = std::move(source);
}

void ReversePairs(INTINTVector* list) {
  if (list) std::reverse(list->begin(), list->end());
}

XY DeltaXY(XY p1, XY p2) { return XY{p2.x - p1.x, p2.y - p1.y}; }

// percent is handed on as given; no range is enforced here.
XYZ PointOnXYZChain(XYZChain chain, double percent) { return chain.PointAtPercent(percent); }

// ---------------------------------------------------------------------------
// Outlines

XYVector MakeCircleXYVector(double r, int n) {
  XYVector out;
  if (n <= 0) return out;
  out.reserve(Count(n));
  for (int i = 0; i < n; ++i) {
    // The product is a double before it is divided by n, so there is no integer division. i stops
    // at n - 1, so the start point is not repeated: n = 4 gives 0, 90, 180 and 270 degrees.
    const double a = 2.0 * std::numbers::pi * i / n;
    out.push_back(XY{r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

XYVector MakeRectXYVector(double cx, double cy, double w, double h) {
  return {Pt(cx - w / 2, cy + h / 2), Pt(cx + w / 2, cy + h / 2), Pt(cx + w / 2, cy - h / 2),
          Pt(cx - w / 2, cy - h / 2)};
}

XYVector MakeSymbolXYVector(int kind, double dx, double dy, double size, int n) {
  XYVector out;
  if (kind == 0) {
    if (n < 1) n = 28;
    out.reserve(Count(n));
    for (int k = 0; k < n; ++k) {
      const double a = 2.0 * std::numbers::pi * k / n;
      // The symbol's points pass through single precision on their way.
      const float x = static_cast<float>(size * std::cos(a));
      const float y = static_cast<float>(size * std::sin(a));
      out.push_back(MakeXYFromFloats(x, y));
    }
  } else if (kind == 1) {
    // Unit cross whose arms reach from -1 to 1, so the symbol is 2 * size across. n has no effect
    // on this kind.
    static constexpr double kCross[20][2] = {{0.35, 1},      {0.40, 0.55},   {0.55, 0.55},  {0.55, 0.40},
                                             {1, 0.35},      {1, -0.35},     {0.55, -0.40}, {0.55, -0.55},
                                             {0.40, -0.55},  {0.35, -1},     {-0.35, -1},   {-0.40, -0.55},
                                             {-0.55, -0.55}, {-0.55, -0.40}, {-1, -0.35},   {-1, 0.35},
                                             {-0.55, 0.40},  {-0.55, 0.55},  {-0.40, 0.55}, {-0.35, 1}};
    out.reserve(20);
    for (const auto& c : kCross) out.push_back(XY{c[0] * size, c[1] * size});
  }
  // The shift is added in double after the narrowing to float, so a large dx or dy does not
  // coarsen the shape.
  MoveXYVector(&out, dx, dy);
  return out;
}

XYVector MakeISectionOutline(double cx, double cy, double w, double h, double tf, double tw, double g) {
  XYVector out;
  FillISectionOutline(&out, XY{cx, cy}, w, h, tf, tw, g);
  return out;
}

void FillISectionOutline(XYVector* out, XY centre, double w, double h, double tf, double tw, double g) {
  if (!out) return;
  *out = ISectionLocal(w, h, tf, tw, g);
  // Takes the middle of the bounding box to the centre: w = 200 and h = 300 around (0, 0) shift by
  // (-100, -150).
  MoveXYVector(out, centre.x - w / 2, centre.y - h / 2);
}

XYVector MakeBoxSectionOutline(double cx, double cy, double w, double h, double tf, double tw, double g,
                               double o) {
  XYVector out;
  FillBoxSectionOutline(&out, XY{cx, cy}, w, h, tf, tw, g, o);
  return out;
}

void FillBoxSectionOutline(XYVector* out, XY centre, double w, double h, double tf, double tw, double g,
                           double o) {
  if (!out) return;
  *out = BoxSectionLocal(w, h, tf, tw, g, o);
  MoveXYVector(out, centre.x - w / 2, centre.y - h / 2);
}

void FillUnequalISectionOutline(XYVector* out, XY origin, double bTop, double bBottom, double hWeb,
                                double tTop, double tBottom, double tw, double g) {
  if (!out) return;
  const double e = (bBottom - tw) / 2.0;
  const double f = (bBottom + tw) / 2.0;
  const double top = tBottom + hWeb;
  // l and r are the ends of the top plate, measured from the left end of the bottom plate. l is
  // negative when the top plate is the wider one: bBottom = 200 and bTop = 300 give -50 and 250.
  const double l = (bBottom - bTop) / 2.0;
  const double r = (bBottom + bTop) / 2.0;
  *out = {Pt(0, 0),           Pt(0, tBottom),     Pt(e - g, tBottom),   Pt(e, tBottom + g),
          Pt(e, top - g),     Pt(e - g, top),     Pt(l, top),           Pt(l, top + tTop),
          Pt(r, top + tTop),  Pt(r, top),         Pt(f + g, top),       Pt(f, top - g),
          Pt(f, tBottom + g), Pt(f + g, tBottom), Pt(bBottom, tBottom), Pt(bBottom, 0)};
  // Vertically the origin is half the web height, not half the total height: tBottom = 20 and hWeb
  // = 400 shift down by 220, whatever tTop is.
  MoveXYVector(out, origin.x - bBottom / 2, origin.y - (hWeb / 2 + tBottom));
}

// ---------------------------------------------------------------------------
// Transforms

void MoveXYVector(XYVector* v, double dx, double dy) {
  if (v) Move(v->data(), v->size(), dx, dy);
}

void MoveXYArray(XY* p, int n, double dx, double dy) { Move(p, Count(n), dx, dy); }

// Only the coordinates move; each point keeps its own tolerance, and that of d is ignored.
void MoveXYZArray(XYZ* p, int n, XYZ d) {
  if (!p || (d.x == 0.0 && d.y == 0.0 && d.z == 0.0)) return;
  for (std::size_t i = 0; i < Count(n); ++i) {
    p[i].x += d.x;
    p[i].y += d.y;
    p[i].z += d.z;
  }
}

void MoveXYZVector(XYZVector* v, XYZ d) {
  if (v) MoveXYZArray(v->data(), static_cast<int>(v->size()), d);
}

void RotateXYVector(XYVector* v, double cx, double cy, double angle) {
  if (v) Rotate(v->data(), v->size(), cx, cy, angle);
}

void RotateXYArray(XY* p, int n, double cx, double cy, double angle) { Rotate(p, Count(n), cx, cy, angle); }

// The order matters, since moving first would swing the shift round as well. With a quarter turn
// and dx = 10, (1, 0) ends at (10, 1); the other way round it would end at (0, 11).
void RotateMoveXYVector(XYVector* v, double angle, double dx, double dy) {
  RotateXYVector(v, 0.0, 0.0, angle);
  MoveXYVector(v, dx, dy);
}

void RotateMoveXYArray(XY* p, int n, double angle, double dx, double dy) {
  RotateXYArray(p, n, 0.0, 0.0, angle);
  MoveXYArray(p, n, dx, dy);
}

void RotateXYZArray(XYZ* p, int n, double ax, double ay, double az) {
  if (!p) return;
  CSBMatrix mx, my, mz;
  mx.Rotate(ax, 0.0, 0.0);
  my.Rotate(0.0, ay, 0.0);
  mz.Rotate(0.0, 0.0, az);
  for (std::size_t i = 0; i < Count(n); ++i) {
    // The innermost call acts first, giving x, y, z; rotations about different axes do not
    // commute, so the nesting must stay.
    const CSBPunkt q = mz.Transform(my.Transform(mx.Transform(MakePunkt(p[i]))));
    // The tolerance is reset even when all three angles are 0, and ArePolygonsEqual later compares
    // with it if these points form its first list.
    p[i] = XYZ{1e-4, q.x, q.y, q.z};
  }
}

void ScaleXYVector(XYVector* v, double cx, double cy, double f) { ScaleXYVectorXY(v, cx, cy, f, f); }

// The centre stays fixed. A negative factor also mirrors about it: with cx = 2 and fx = -1, x = 5
// becomes -1.
void ScaleXYVectorXY(XYVector* v, double cx, double cy, double fx, double fy) {
  if (!v) return;
  for (XY& p : *v) {
    p.x = cx + fx * (p.x - cx);
    p.y = cy + fy * (p.y - cy);
  }
}

// Tolerances are not scaled along with the coordinates.
void ScaleXYZVector(XYZVector* v, XYZ c, double fx, double fy, double fz) {
  if (!v) return;
  for (XYZ& p : *v) {
    p.x = c.x + fx * (p.x - c.x);
    p.y = c.y + fy * (p.y - c.y);
    p.z = c.z + fz * (p.z - c.z);
  }
}

void MirrorXYVector(XYVector* v, double ax, double by, bool flipY, bool flipX) {
  if (v) Mirror(v->data(), v->size(), ax, by, flipY, flipX);
}

void MirrorXYArray(XY* p, int n, double ax, double by, bool flipY, bool flipX) {
  Mirror(p, Count(n), ax, by, flipY, flipX);
}

// ---------------------------------------------------------------------------
// Geometry objects

CSBPunkt MakePunkt(XYZ p) { return CSBPunkt(p.x, p.y, p.z); }

CSBGerade MakeGerade(XYZ p1, XYZ p2) { return CSBGerade(MakePunkt(p1), MakePunkt(p2)); }

CSBEbene MakeEbene(XYZ p1, XYZ p2, XYZ p3) { return CSBEbene(MakePunkt(p1), MakePunkt(p2), MakePunkt(p3)); }

CSBVieleck MakeVieleck(XYZVector points) {
  if (points.size() < 3) return CSBVieleck();
  // Only the first three points define the plane; whether the others lie in it is not tested here.
  // IsPlanar answers that.
  const CSBEbene plane = MakeEbene(points[0], points[1], points[2]);
  std::vector<CSBPunkt> vertices;
  vertices.reserve(points.size());
  for (const XYZ& p : points) vertices.push_back(MakePunkt(p));
  return CSBVieleck(plane, vertices);
}

// ---------------------------------------------------------------------------
// Checks

bool IsPlanar(XYZVector points) {
  if (points.size() < 3) return false;
  // The first three points define the plane, so testing starts at the fourth.
  return AllInPlane(MakeEbene(points[1], points[0], points[2]), points, 3);
}

bool AreCoplanar(XYZVector a, XYZVector b) {
  // Whichever list supplies the plane skips its own first three points, while the other is tested
  // in full. A list with fewer than three points, even an empty one, is fine as long as the other
  // has three.
  if (a.size() >= 3) {
    const CSBEbene plane = MakeEbene(a[1], a[0], a[2]);
    return AllInPlane(plane, a, 3) && AllInPlane(plane, b, 0);
  }
  if (b.size() >= 3) {
    const CSBEbene plane = MakeEbene(b[1], b[0], b[2]);
    return AllInPlane(plane, a, 0) && AllInPlane(plane, b, 3);
  }
  return false;
}

// Finds a[0] in b, then matches each further point of a against the neighbours of the current
// place in b. For a = P Q R S and b = R Q P S, P is found at 2, then Q at 1, R at 0 and S,
// wrapping round, at 3. The tolerances come from a alone, so swapping the lists can change the
// result where they differ.
bool ArePolygonsEqual(XYZVector a, XYZVector b) {
  const std::size_t n = a.size();
  if (n != b.size() || n < 3) return false;
  // n is no valid index and stands for "not found".
  std::size_t cur = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (Near(b[i], a[0], a[0].tol)) {
      cur = i;
      break;
    }
  }
  if (cur == n) return false;
  for (std::size_t j = 1; j < n; ++j) {
    const std::size_t next = (cur + 1) % n;
    // n is added before subtracting because the index is unsigned: from 0 with n = 4 this gives 3
    // instead of wrapping below zero.
    const std::size_t prev = (cur + n - 1) % n;
    if (Near(b[next], a[j], a[j].tol)) {
      cur = next;
    } else if (Near(b[prev], a[j], a[j].tol)) {
      cur = prev;
    } else {
      return false;
    }
  }
  return true;
}

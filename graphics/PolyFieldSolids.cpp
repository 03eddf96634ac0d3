// Ready-made solids of polygon fields: bar, pyramid marker, anchor end,
// screw set, roller and flanged wheel, each built from sweeps.
#include <cmath>

#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "catalogues/SteelProfileValues.h"
#include "graphics/ToolkitSupport.h"

using pile::toolkit::CountOk;
using pile::toolkit::Finite;

namespace {

// Builds solids by sweeping cross-sections between points on an axis. The composite solids are put
// together from local part fields, which take over the canvas pointer; only when the parts are
// ready is the field cleared and filled by Append. For the anchor head, the screw and the rollers,
// the input checks come before that Clear, so refused input returns 0 and leaves the old polygons
// in place.
XYVector Rectangle(double w, double h) { return {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}}; }

// t is a fraction of the distance from a to b, so callers divide lengths by that distance. Values
// outside 0 to 1 extend the line: t = -0.5 lies half the distance before a.
XYZ Along(const XYZ& a, const XYZ& b, double t) {
  return MakeXYZ(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

// d is not normalised, so the step is f times the length of d.
XYZ Minus(const XYZ& a, const XYZ& d, double f) { return MakeXYZ(a.x - f * d.x, a.y - f * d.y, a.z - f * d.z); }

}  // namespace

bool ScrewTable(int size, int set, ScrewDimensions* out) {
  static constexpr int kNominal[8] = {12, 16, 20, 22, 24, 27, 30, 36};
  int index = -1;
  for (int i = 0; i < 8; ++i)
    if (size == kNominal[i]) index = i;
  // A nominal size is looked up first; only then does 0 to 7 count as a table index. The ranges
  // can't collide, as the smallest nominal size is 12: both 24 and 4 select column 4.
  if (index < 0 && size >= 0 && size <= 7) index = size;
  if (index < 0) return false;
  static constexpr double d[8] = {12, 16, 20, 22, 24, 27, 30, 36};
  static constexpr double k[8] = {8, 10, 13, 14, 15, 17, 19, 23};
  // Columns follow kNominal. Row 0 belongs to set 0 and row 1 to any other set: size 24 gives m =
  // 22 for set 0 and 19 otherwise.
  static constexpr double m[2][8] = {{12, 16, 19, 20, 22, 25, 26, 31.5}, {10, 13, 16, 18, 19, 22, 24, 29}};
  static constexpr double s[2][8] = {{18, 24, 30, 34, 36, 41, 46, 55}, {22, 27, 32, 36, 36, 41, 46, 55}};
  static constexpr double w[8] = {24, 30, 37, 39, 44, 50, 56, 60};
  static constexpr double t[2][8] = {{8, 8, 8, 8, 8, 8, 8, 8}, {3, 4, 4, 4, 4, 5, 5, 6}};
  static constexpr double e[2][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {3, 4, 4, 4, 4, 5, 5, 6}};
  const int c = set == 0 ? 0 : 1;
  // The values are assigned by position, so their order must match the members of ScrewDimensions.
  // A null out only asks whether the size is known.
  if (out) *out = {d[index], k[index], m[c][index], s[c][index], w[index], t[c][index], e[c][index]};
  return true;
}

int CPolyField::SetBox(XYZ from, XYZ to, double width, double height) {
  // The same rectangle at both ends keeps the section constant.
  return SweepContours(from, to, Rectangle(width, height), Rectangle(width, height));
}

int CPolyField::SetArrowTip(XYZ tip, XYZ direction, int mode, double size) {
  // Cleared before the mode is looked at, so mode 0 leaves an empty field.
  Clear();
  if (mode == 0) return 0;
  // With the tip at z = 0, direction (0, 0, 1) and size 10, the base lies at z = -10 and the plate
  // of mode 1 runs from -11 to -12. A direction of another length stretches these distances but
  // not the width.
  const XYZ base = Minus(tip, direction, size);
  SweepContours(tip, base, {{0.0, 0.0}}, Rectangle(size, size));
  if (mode == 1) {
    CPolyField plate(m_pCanvas, kNoColor, true);
    plate.SweepContours(Minus(base, direction, 0.1 * size), Minus(base, direction, 0.2 * size),
                        Rectangle(size, size), Rectangle(size, size));
    Append(plate);
  }
  m_nColor = 0x4040C0;
  return GetPolygonCount();
}

int CPolyField::SetAnchorHead(XYZ a, XYZ b, double diameter, double length) {
  const double L = DistanceXYZ(a, b);
  // Without a diameter, or with the two points together, there is no axis.
  if (!(diameter > 0.0) || !(L > 0.0) || !Finite(a) || !Finite(b) || !Finite({diameter, length, L})) return 0;
  // Dividing by L turns lengths into fractions for Along; the minus sign puts them beyond a, away
  // from b. For length 100 and L 200 the fractions are -0.1, -0.35 and -0.5, which is 20, 70 and
  // 100 before a.
  const XYZ q1 = Along(a, b, -0.2 * length / L), q2 = Along(a, b, -0.7 * length / L), q3 = Along(a, b, -length / L);
  CPolyField bar(m_pCanvas, kNoColor, true), nut(m_pCanvas, kNoColor, true), washer(m_pCanvas, kNoColor, true);
  bar.AddSweep(q3, b, MakeCircleXYVector(diameter / 2.0, 12));
  nut.AddSweep(q2, q1, MakeCircleXYVector(1.4 * diameter / 2.0, 6));
  washer.AddSweep(q1, a, MakeCircleXYVector(1.7 * diameter / 2.0, 12));
  Clear();
  Append(bar);
  Append(nut);
  Append(washer);
  return GetPolygonCount();
}

int CPolyField::SetScrew(int size, int set, XYZ p1, XYZ p2, double diameter) {
  ScrewDimensions t;
  const double L = DistanceXYZ(p1, p2);
  // The table lookup comes first because t is filled only when it succeeds. The negated comparison
  // refuses NaN as well as 0, which keeps the division by L below defined.
  if (!ScrewTable(size, set, &t) || !(L > 0.0) || !Finite(p1) || !Finite(p2) || !Finite({diameter, L})) return 0;
  // A given diameter scales every table dimension alike: size 24 with diameter 12 gives f = 0.5
  // and a head height of 7.5 instead of 15. Zero or less keeps the table sizes.
  const double f = diameter > 0.0 ? diameter / t.d : 1.0;
  const double D = f * t.d, K = f * t.k, M = f * t.m, S = f * t.s, W = f * t.w, T = f * t.t, E = f * t.e;
  // u is a length measured from p1 towards p2; negative values lie on the head side.
  auto at = [&](double u) { return Along(p1, p2, u / L); };
  CPolyField head(m_pCanvas, kNoColor, true), headWasher(m_pCanvas, kNoColor, true), shank(m_pCanvas, kNoColor, true),
      nutWasher(m_pCanvas, kNoColor, true), nut(m_pCanvas, kNoColor, true), end(m_pCanvas, kNoColor, true);
  // The parts follow each other along the axis. For size 24, set 0, no diameter and L = 50: head
  // -15 to 0, washer 50 to 58, nut 58 to 80, shank 0 to 84, tapered end 84 to 86.
  head.AddSweep(at(-(K + E)), at(-E), MakeCircleXYVector(S / 2, 6));
  headWasher.AddSweep(at(-E), p1, MakeCircleXYVector(W / 2, 24));
  shank.AddSweep(p1, at(L + T + M + T / 2), MakeCircleXYVector(D / 2, 24));
  nutWasher.AddSweep(p2, at(L + T), MakeCircleXYVector(W / 2, 24));
  nut.AddSweep(at(L + T), at(L + T + M), MakeCircleXYVector(S / 2, 6));
  end.SweepContours(at(L + T + M + T / 2), at(L + T + M + 3 * T / 4), MakeCircleXYVector(D / 2, 24),
                    MakeCircleXYVector(D / 4, 24));
  Clear();
  Append(head);
  // E is exactly 0 for set 0, where this washer would have no thickness.
  if (E != 0.0) Append(headWasher);
  Append(shank);
  Append(nutWasher);
  Append(nut);
  Append(end);
  return GetPolygonCount();
}

int CPolyField::RollerLike(XYZ c, const std::string& series, const std::string& name, int segments, double divisor,
                           bool bothSides) {
  // Sizes divided by 0 or by no number have no meaning: nothing.
  if (divisor == 0.0 || !std::isfinite(divisor) || !Finite(c) || !CountOk(segments)) return 0;
  double A = 0, B = 0, C = 0, D = 0;
  GetStdProfileExtents(series, name, &A, &B, nullptr);
  // The entry itself gives length A and diameter B of the side cylinders' outline; the entry with
  // " rolle" added gives length C and diameter D of the middle body.
  GetStdProfileExtents(series, name + " rolle", &C, &D, nullptr);
  A /= divisor, B /= divisor, C /= divisor, D /= divisor;
  // Checked again after dividing, since a very small divisor can overflow the sizes.
  if (!Finite({A, B, C, D})) return 0;
  CPolyField body(m_pCanvas, kNoColor, true), left(m_pCanvas, kNoColor, true), right(m_pCanvas, kNoColor, true);
  body.AddSweep(MakeXYZ(c.x - C / 2, c.y, c.z), MakeXYZ(c.x + C / 2, c.y, c.z), MakeCircleXYVector(D / 2, segments));
  // The side cylinder fills the space between the body's end and the overall end: A = 100 and C =
  // 60 give x from -50 to -30 relative to the centre.
  left.AddSweep(MakeXYZ(c.x - A / 2, c.y, c.z), MakeXYZ(c.x - C / 2, c.y, c.z), MakeCircleXYVector(B / 2, segments));
  if (bothSides)
    right.AddSweep(MakeXYZ(c.x + A / 2, c.y, c.z), MakeXYZ(c.x + C / 2, c.y, c.z), MakeCircleXYVector(B / 2, segments));
  Clear();
  Append(body);
  Append(left);
  if (bothSides) Append(right);
  return GetPolygonCount();
}

int CPolyField::SetRoller(XYZ centre, std::string name, int segments, double divisor) {
  return RollerLike(centre, "Rollen", name, segments, divisor, true);
}

int CPolyField::SetFlangedWheel(XYZ centre, std::string name, int segments, double divisor) {
  // Without the second side, the narrower cylinder stands only on the side of smaller x.
  return RollerLike(centre, "Spurkranz", name, segments, divisor, false);
}

// Plane trigonometry, directions, parabola, table interpolation and rounding.
#include "foundation/NumericFunctions.h"

#include <climits>
#include <cmath>

using pile::kDegToRad;
using pile::kZeroDivisorAngle;

namespace {

// The divisor test of SafeAtan and DirectionAngle: zero after rounding half
// up to ten decimals.
bool RoundsToZero(double v) { return std::floor(v * 1e10 + 0.5) == 0.0; }

}  // namespace

int pile::TruncToInt32(double v) {
  // NaN fails both range tests below, so without this line it would reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0) return INT_MAX;
  // The bound lies one below INT_MIN because the cast drops the fraction: -2147483648.5 still
  // truncates to INT_MIN and may be cast.
  if (v <= -2147483649.0) return INT_MIN;
  return static_cast<int>(v);
}

// ---------------------------------------------------------------------------
// Trigonometry and lengths

double SinTimes(double angle, double a) { return a * std::sin(angle); }

double CosTimes(double angle, double a) { return a * std::cos(angle); }

double TanTimes(double angle, double a) { return a * std::sin(angle) / std::cos(angle); }

double CotTimes(double angle, double a) { return a * std::cos(angle) / std::sin(angle); }

double SlantLength(double angle, double a) {
  const double t = a * std::tan(angle);
  return std::sqrt(a * a + t * t);
}

double SlantLengthCot(double angle, double a) {
  const double t = a * std::cos(angle) / std::sin(angle);
  return std::sqrt(a * a + t * t);
}

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

double OtherLeg(double a, double b) { return std::sqrt(b * b - a * a); }

double OtherLegAlt(double a, double b) { return OtherLeg(a, b); }

double AngleFromAdjacent(double a, double b) {
  if (a == 0.0) return kZeroDivisorAngle;
  // A negative a gives a negative angle, and b shorter than a gives NaN. With a = 3 and b = 5 the
  // root is 4 and the result atan(4 / 3).
  return std::atan(std::sqrt(b * b - a * a) / a);
}

double AngleFromOpposite(double a, double b) {
  const double root = std::sqrt(b * b - a * a);
  // A NaN root is not equal to 0, so a > b passes through here and returns NaN instead of the
  // substitute angle.
  if (root == 0.0) return kZeroDivisorAngle;
  return std::atan(a / root);
}

double SafeAtan(double a, double b) {
  if (RoundsToZero(a)) return kZeroDivisorAngle;
  return std::atan(b / a);
}

double DivOneMinus(double a, double b) { return a / (1.0 - b); }

// ---------------------------------------------------------------------------
// Points and directions

XY UnitXYOfAngle(double degrees) {
  // The angle turns counterclockwise from straight down when y points up: 90 degrees gives about
  // (1, 0), 180 about (0, 1).
  const double r = degrees * kDegToRad;
  return XY{std::sin(r), -std::cos(r)};
}

XYZ UnitXYZOfAngle(double degrees) {
  const double r = degrees * kDegToRad;
  return XYZ{pile::kXYZTolerance, std::sin(r), -std::cos(r), 0.0};
}

XY PolarPoint(double x, double y, double angle, double r) {
  return XY{x + r * std::cos(angle), y + r * std::sin(angle)};
}

double DistanceXY(XY p1, XY p2) {
  const double dx = p1.x - p2.x;
  const double dy = p1.y - p2.y;
  return std::sqrt(dx * dx + dy * dy);
}

XY IntersectLines(const XYLine& l1, const XYLine& l2) { return l1.Intersect(l2); }

double DirectionAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double baseDeg = 0.0;
  // Each base is the axis where the quadrant starts, and the code below adds an acute angle to it.
  // For (-1, 1) that is 90 + 45 = 135 degrees. Directions with dx >= 0 and dy >= 0, apart from the
  // zero-length segment, keep base 0.
  if (dx < 0.0 && dy > 0.0)
    baseDeg = 90.0;
  else if (dx <= 0.0 && dy <= 0.0)
    baseDeg = 180.0;
  else if (dx > 0.0 && dy < 0.0)
    baseDeg = 270.0;
  const double base = baseDeg * kDegToRad;

  // In the second and fourth quadrant the angle is measured from the y axis.
  if ((dx < 0.0 && dy > 0.0) || (dx > 0.0 && dy < 0.0)) return base + std::fabs(SafeAtan(dy, dx));
  // Only this branch divides by dx, so a nearly vertical segment must leave before the quotient.
  if (RoundsToZero(dx)) return base + kZeroDivisorAngle;
  return base + std::fabs(std::atan(dy / dx));
}

namespace {

// y = y1 + A*u^2 + B*u with u = x - x1, through the three points.
struct Parabola {
  double A;
  double B;
};

Parabola ParabolaThrough(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (x1 == x2) x2 += 0.01;
  if (y1 == y2) y2 += 0.01;
  const double h = (x3 == x2 ? x2 + 0.01 : x2) - x1;
  const double L = (y3 == y2 ? y2 + 0.01 : y2) - y1;
  const double E = x3 - x1;
  const double F = y3 - y1;
  Parabola p;
  // Solves L = A*h^2 + B*h and F = A*E^2 + B*E for A. The divisor is E*h*(E - h), hence the need
  // for three distinct abscissae. Points (0, 0), (1, 1), (2, 4) give A = (4 - 2) / (4 - 2) = 1 and
  // B = 0.
  p.A = (F * h - L * E) / (E * E * h - h * h * E);
  p.B = L / h - h * p.A;
  return p;
}

}  // namespace

XY ParabolaPoint(double x1, double y1, double x2, double y2, double x3, double y3, double u) {
  const Parabola p = ParabolaThrough(x1, y1, x2, y2, x3, y3);
  return XY{x1 + u, y1 + p.A * u * u + p.B * u};
}

void AppendParabola(double x1, double y1, double x2, double y2, double x3, double y3, int n, XYVector* out) {
  if (out == nullptr) return;
  const Parabola p = ParabolaThrough(x1, y1, x2, y2, x3, y3);
  // With n <= 0 the loop is skipped and this is the sole point added, so the division by n never
  // sees zero.
  out->push_back(XY{x1, y1});
  const double span = std::fabs(x3 - x1);
  for (int i = 1; i <= n; ++i) {
    const double u = i * span / n;
    out->push_back(XY{x1 + u, y1 + p.A * u * u + p.B * u});
  }
}

// ---------------------------------------------------------------------------
// Tables and rounding

double InterpolateTable(int n, const double xs[], const double ys[], double x) {
  if (n <= 0 || xs == nullptr || ys == nullptr) return 0.0;
  if (x <= 0.0) return 0.0;
  if (x >= xs[n - 1]) return ys[n - 1];
  for (int i = 0; i + 1 < n; ++i) {
    // The strict lower bound skips intervals of zero width, which keeps the divisor positive. At a
    // repeated abscissa the earlier ordinate wins: xs 1, 2, 2, 3 with ys 10, 20, 30, 40 gives 20
    // at x = 2.
    if (xs[i] < x && x <= xs[i + 1]) return ys[i] + (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) * (x - xs[i]);
  }
  // Reached for a positive x up to and including xs[0] when n > 1, and for NaN.
  return 0.0;
}

double IntPow(double x, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

bool EqualRounded(double a, double b, int n) {
  const double f = IntPow(10.0, n);
  // Scaled values beyond the int range saturate, so two different large numbers on the same side
  // compare equal; NaN compares as 0.
  return pile::TruncToInt32(std::floor(a * f + 0.5)) == pile::TruncToInt32(std::floor(b * f + 0.5));
}

double RoundTo(double x, int n) {
  const double f = IntPow(10.0, n);
  // Halves go up for negative values too: with n = 0, 2.5 gives 3 and -2.5 gives -2. A negative n
  // acts like 0, since IntPow then returns 1.
  return std::floor(x * f + 0.5) / f;
}

double RoundToStep(double a, double step) {
  const double c = std::trunc(a / step) * step;
  // For (8.8, 2.5) c is 7.5 and 8.8 exceeds 8.75, giving 10. A negative a is never above c + step
  // / 2 for a positive step, so it keeps c.
  return a > c + step / 2.0 ? c + step : c;
}

double NonNegative(double x) { return x < 0.0 ? 0.0 : x; }

bool IsBetween(double a, double b, double c) {
  const double lo = b < c ? b : c;
  const double hi = b < c ? c : b;
  return lo <= a && a <= hi;
}

bool IsInfinite(double x) { return std::isinf(x); }

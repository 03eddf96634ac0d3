// Plane trigonometry, directions, a parabola through three points, linear
// interpolation in a table and rounding. Stateless free functions; angles in
// radians unless a name says degrees.
#pragma once
#include "foundation/CoordRecords.h"

namespace pile {
// Returned in place of an angle whose quotient would divide by zero. It is
// slightly less than pi/2 on purpose: stored slopes and sketches depend on
// exactly this value.
inline constexpr double kZeroDivisorAngle = 1.5707963093416042;
inline constexpr double kDegToRad = 0.017453292519943295;

// Truncates toward zero into a 32-bit int; values beyond the int range
// saturate and NaN gives 0, so the conversion never has undefined behaviour.
int TruncToInt32(double v);
}  // namespace pile

// ---------------------------------------------------------------------------
// Trigonometry and lengths (a, b lengths)

double SinTimes(double angle, double a);        // a * sin(angle)
double CosTimes(double angle, double a);        // a * cos(angle)
double TanTimes(double angle, double a);        // a * sin / cos
double CotTimes(double angle, double a);        // a * cos / sin
double SlantLength(double angle, double a);     // sqrt(a^2 + (a * tan(angle))^2)
double SlantLengthCot(double angle, double a);  // sqrt(a^2 + (a * cot(angle))^2)
double Hypot(double a, double b);               // sqrt(a^2 + b^2)
double OtherLeg(double a, double b);            // sqrt(b^2 - a^2), NaN when a > b
double OtherLegAlt(double a, double b);         // same as OtherLeg
// atan(sqrt(b^2 - a^2) / a); kZeroDivisorAngle when a is exactly 0.
double AngleFromAdjacent(double a, double b);
// atan(a / sqrt(b^2 - a^2)); kZeroDivisorAngle when the root is exactly 0.
double AngleFromOpposite(double a, double b);
// atan(b / a); kZeroDivisorAngle when a rounds to 0 at ten decimals
// (floor(a * 1e10 + 0.5) == 0, so 4e-11 counts as zero and 6e-11 does not).
double SafeAtan(double a, double b);
double DivOneMinus(double a, double b);  // a / (1 - b)

// ---------------------------------------------------------------------------
// Points and directions

// Unit direction of an angle in degrees: (sin, -cos), so 0 points down.
XY UnitXYOfAngle(double degrees);
XYZ UnitXYZOfAngle(double degrees);
XY PolarPoint(double x, double y, double angle, double r);
double DistanceXY(XY p1, XY p2);
// XYLine::Intersect; parallel lines are not tested for.
XY IntersectLines(const XYLine& l1, const XYLine& l2);
// Direction of the segment (x1, y1) -> (x2, y2) in [0, 2pi]. The axes and a
// zero-length segment use kZeroDivisorAngle: (0, 1) gives kZeroDivisorAngle,
// (0, -1) and (0, 0) give pi + kZeroDivisorAngle.
double DirectionAngle(double x1, double y1, double x2, double y2);
// Point of the parabola through the three points at x = x1 + u. Coinciding
// abscissae or ordinates are pulled 0.01 apart; x3 == x1 has no parabola and
// yields NaN.
XY ParabolaPoint(double x1, double y1, double x2, double y2, double x3, double y3, double u);
// Appends (x1, y1) and n further points of that parabola, evenly spaced over
// |x3 - x1| towards larger x. Nothing happens when out is null.
void AppendParabola(double x1, double y1, double x2, double y2, double x3, double y3, int n, XYVector* out);

// ---------------------------------------------------------------------------
// Tables and rounding

// Linear interpolation in the table (xs ascending): 0 for x <= 0, ys[n-1] from
// xs[n-1] on, 0 where no interval xs[i] < x <= xs[i+1] holds x. An empty or
// missing table gives 0.
double InterpolateTable(int n, const double xs[], const double ys[], double x);
double IntPow(double x, int n);  // x multiplied n times; 1 for n <= 0
// Equal after rounding half up to n decimals (compared as 32-bit ints).
bool EqualRounded(double a, double b, int n);
double RoundTo(double x, int n);  // floor(x * 10^n + 0.5) / 10^n
// A multiple of step: positive values go to the nearest one (a half goes
// down), negative values are cut toward zero. (8.8, 2.5) gives 10,
// (7.6, 2.5) gives 7.5, (-1.6, 1) gives -1.
double RoundToStep(double a, double step);
double NonNegative(double x);
bool IsBetween(double a, double b, double c);  // min(b, c) <= a <= max(b, c)
bool IsInfinite(double x);

// Angle and number functions.
#include "geometry/GeoFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geometry/SBEbene.h"

using pile::geo::kPi;
using pile::geo::kTol;
using pile::geo::kTwoPi;

// Going through cosine and sine drops whole turns. If the frame finds no angle for the vector, the
// input comes back unchanged and may lie outside the usual range.
double NormalizeAngle(double a) {
  double r = 0.0;
  // Through the plane frame, whose snapping makes quarter turns exact.
  if (!CSBVektor(std::cos(a), std::sin(a), 0.0).GetAngleInPlane(&r, pile::geo::PlaneXY())) return a;
  return r;
}

// Each quarter includes its lower bound, so exactly π/2 gives 1. The last return also takes NaN,
// for which every comparison is false.
int GetQuadrant(double a) {
  double b = NormalizeAngle(a);
  if (b >= 0.0 && b < kPi / 2.0) return 0;
  if (b >= kPi / 2.0 && b < kPi) return 1;
  if (b >= kPi && b < 3.0 * kPi / 2.0) return 2;
  return 3;
}

// Tests the angle as given, without normalising it first. The limits -π/3, 2π/3 and 5π/3
// themselves count as readable.
bool IsReadableAngle(double a) {
  if (a < -kPi / 3.0) return false;
  if (a > 2.0 * kPi / 3.0 && a < 5.0 * kPi / 3.0) return false;
  return true;
}

// A half turn keeps the text on the same line but upright: 150° becomes 330°.
double GetReadableAngle(double a) { return NormalizeAngle(IsReadableAngle(a) ? a : a + kPi); }

// The remainder is measured from the last whole quarter turn towards zero, as a magnitude: 100°
// leaves 10°, in radians. rem may be null.
bool IsQuarterTurnMultiple(double a, double* rem) {
  double whole = 0.0;
  double f = std::modf(a / (kPi / 2.0), &whole);
  double r = std::fabs(f * kPi / 2.0);
  if (rem) *rem = r;
  return r <= kTol;
}

int GetSegmentCount(double sweep, int n) {
  // Negating INT_MIN would overflow, hence the separate case.
  if (n <= 0) return n == INT_MIN ? INT_MAX : -n;
  double raw = std::trunc(sweep / kTwoPi * n);
  if (!(raw >= 0.0)) return 0;  // negative or not a number: nothing to split
  // Compared as a double first, because converting a value too large for int is undefined.
  if (raw >= static_cast<double>(INT_MAX)) return INT_MAX;
  int k = static_cast<int>(raw);
  // A rest longer than the tolerance gets a chord of its own: half a turn at n = 5 gives 2.5, cut
  // to 2, then raised to 3.
  if (std::fabs(sweep - (kTwoPi / n) * k) > kTol && k < INT_MAX) ++k;
  return k;
}

namespace {

// pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and put
// back.
double SignedCubeRoot(double y) {
  double sign = y < 0.0 ? -1.0 : 1.0;
  return sign * std::pow(std::fabs(y), 0.3333333333333333);
}

}  // namespace

// x needs room for three values, but only as many as the returned count are set, in no sorted
// order. A leading coefficient within the tolerance of zero lowers the degree; a mere constant
// gives 0 roots.
int SolveCubic(double a, double b, double c, double d, double x[3]) {
  if (!x) return 0;
  if (std::fabs(a) <= kTol) {
    if (std::fabs(b) <= kTol) {
      if (std::fabs(c) > kTol) {
        x[0] = -d / c;
        return 1;
      }
      return 0;
    }
    double disc = (c / b) * (c / b) / 4.0 - d / b;
    // A double root is reported twice, as disc = 0 makes both values equal.
    if (disc >= 0.0) {
      x[0] = -c / (2.0 * b) + std::sqrt(disc);
      x[1] = -c / (2.0 * b) - std::sqrt(disc);
      return 2;
    }
    return 0;
  }
  // Cardano on the reduced cubic.
  double B = b / a;
  // Substituting x = t - B/3 removes the square term and leaves t³ + p·t + q = 0; s shifts the
  // roots back. For x³ - 6x² + 11x - 6, p = -1, q = 0 and delta = -1/27, and the cosine branch
  // gives 3, 1, 2.
  double q = 2.0 * B * B * B / 27.0 - B * (c / a) / 3.0 + d / a;
  double p = c / a - B * B / 3.0;
  double delta = q * q / 4.0 + p * p * p / 27.0;
  double h = -q / 2.0;
  double s = B / 3.0;
  if (delta > 0.0) {
    double r = std::sqrt(delta);
    x[0] = SignedCubeRoot(h + r) + SignedCubeRoot(h - r) - s;
    return 1;
  }
  if (delta == 0.0) {
    x[0] = 2.0 * SignedCubeRoot(h) - s;
    x[1] = x[2] = -SignedCubeRoot(h) - s;
    return 3;
  }
  // A negative delta means p is negative, so ap is above zero and the division below is defined.
  double ap = std::fabs(p);
  // Near a double root rounding can carry the cosine just past ±1.
  double cosine = std::clamp(h / std::sqrt(ap * ap * ap / 27.0), -1.0, 1.0);
  double phi = std::acos(cosine);
  double m = std::sqrt(ap / 3.0);
  x[0] = 2.0 * m * std::cos(phi / 3.0) - s;
  x[1] = -2.0 * m * std::cos(phi / 3.0 - kPi / 3.0) - s;
  x[2] = -2.0 * m * std::cos(phi / 3.0 + kPi / 3.0) - s;
  return 3;
}

double RoundToDecimals(double x, unsigned short n) {
  double whole = 0.0;
  double frac = std::modf(x, &whole);
  double scale = std::pow(10.0, n);
  if (!std::isfinite(scale)) return x;  // more decimals than a double holds
  // The fraction keeps its sign, so ties go upwards: with n = 1, 1.25 gives 1.3 but -1.25 gives
  // -1.2.
  return std::floor(scale * frac + 0.51) / scale + whole;
}

// A b that rounds to zero at n decimals makes the result NaN.
double RoundedFmod(double a, double b, unsigned short n) {
  return RoundToDecimals(std::fmod(RoundToDecimals(a, n), RoundToDecimals(b, n)), n);
}

int RoundToFraction(int m, double* v) {
  if (m <= 0 || !v) return 0;  // no fraction to round to
  // The tolerance keeps an exact power of ten from gaining a digit: 10 gives 1, 20 gives 2.
  int digits = static_cast<int>(std::ceil(std::log10(static_cast<double>(m)) - kTol));
  double delta = 1.0 / m;
  double av = std::fabs(*v);
  double e = std::trunc(av / delta) * delta;
  // The magnitude is rounded and the sign restored afterwards. With m = 20, -1.23 is first cut to
  // 1.20; the rest 0.03 reaches half of 0.05, so the result is -1.25.
  if (av - e + kTol >= delta / 2.0) e += delta;
  *v = RoundToDecimals(e, static_cast<unsigned short>(digits)) * (*v < 0.0 ? -1.0 : 1.0);
  return digits;
}

void Swap(char& a, char& b) { std::swap(a, b); }
void Swap(int& a, int& b) { std::swap(a, b); }
void Swap(double& a, double& b) { std::swap(a, b); }

void OrderAscending(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

void OrderAscending(double& a, double& b) {
  if (a > b) std::swap(a, b);
}

void OrderDescending(int& a, int& b) {
  if (a < b) std::swap(a, b);
}

void OrderDescending(double& a, double& b) {
  if (a < b) std::swap(a, b);
}

namespace {

template <typename T>
int ShellSortImpl(T values[], int n, int ascending) {
  if (!values || n < 2) return 0;
  // The gap halves down to 1, and that last pass is a plain insertion sort, which settles the
  // order; the wider passes only shorten its moves.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      for (int j = i; j >= gap; j -= gap) {
        // Strict comparison: equal values are not swapped, so the inner loop stops at them.
        bool move = ascending ? values[j - gap] > values[j] : values[j - gap] < values[j];
        if (!move) break;
        std::swap(values[j - gap], values[j]);
      }
    }
  }
  return 0;
}

}  // namespace

int ShellSort(int values[], int n, int ascending) { return ShellSortImpl(values, n, ascending); }
int ShellSort(double values[], int n, int ascending) { return ShellSortImpl(values, n, ascending); }
int SortDescending(int values[], int n) { return ShellSort(values, n, 0); }
int SortDescending(double values[], int n) { return ShellSort(values, n, 0); }

// The solver: coefficients, hand cases of every system, design and check,
// loads, options, the written results and the refusals. Every hand case is
// derived in the comments from first principles; the numbers in the
// expectations are checks of those derivations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/solver/EarthPressure.h"
#include "platform/solver/Format.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/MethodVersion.h"
#include "platform/solver/Report.h"
#include "platform/solver/ResultWriter.h"
#include "platform/solver/tests/SolveWall.h"
#include "platform/solver/tests/WallDocs.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

using namespace pile::solver;
using pile::FixedUpText;
using pile::kUtilisationTolerance;
using walltest::Find;
using walltest::Layer;
using walltest::Load;
using walltest::ExpectRel;
using walltest::SolveWall;
using walltest::Wall;

namespace {

// Plain bisection of a sign change of f in [a, b].
double Bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a);
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b), fm = f(m);
    if ((fm > 0) == (fa > 0)) a = m, fa = fm;
    else b = m;
  }
  return 0.5 * (a + b);
}

// Homogeneous sand with gamma 18, phi 30, no wall friction (K_ah = 1/3,
// K_ph = 3), every partial factor 1.
Wall UnitFactors(int system, double h) {
  Wall w;
  w.module = system == 0 ? "G1" : "G2";
  w.system = system;
  w.hw = h;
  w.ta = 0;
  w.gep[0] = w.gep[1] = w.gep[2] = 1.0;
  w.lk.AllFactors(1.0);
  return w;
}

}  // namespace

// K_ah(phi, delta) for a vertical wall and horizontal ground:
//   cos²phi / (1 + sqrt(sin(phi + delta) sin(phi) / cos(delta)))²
//   phi 30, delta 20: sin 50 = 0.7660444, sin 30 = 0.5, cos 20 = 0.9396926:
//   root = sqrt(0.4076037) = 0.6384385, K = 0.75 / 1.6384385² = 0.279384.
// K_ph(phi, delta_p) with the soil rising (delta_p < 0):
//   cos²phi / (1 - sqrt(sin(phi - delta_p) sin(phi) / cos(delta_p)))²
//   phi 30, delta_p -15: sin 45 = 0.7071068, cos 15 = 0.9659258:
//   root = sqrt(0.3660254) = 0.6050004, K = 0.75 / 0.3949996² = 4.806930.
// K0 = 1 - sin phi; rising ground times (1 + sin beta).
TEST(EarthPressure, CoefficientsByHand) {
  EXPECT_NEAR(Active(30, 20, 0, 0).kagh, 0.279384, 1e-6);
  EXPECT_NEAR(PassiveCoefficient(30, -15), 4.80693, 1e-5);
  EXPECT_NEAR(Active(30, 0, 0, 0).kagh, 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(PassiveCoefficient(30, 0), 3.0, 1e-12);
  EXPECT_NEAR(Active(0, 0, 0, 0).kagh, 1.0, 1e-12);
  // Without wall friction the cohesion term is 2 sqrt(K_ah) = 2 tan(45 - phi/2).
  EXPECT_NEAR(Active(30, 0, 0, 0).kach, 2.0 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(AtRestCoefficient(30, 0), 0.5, 1e-12);
  EXPECT_NEAR(AtRestCoefficient(30, 10), 0.5 * (1 + std::sin(10 * std::numbers::pi / 180)), 1e-12);
  EXPECT_NEAR(AtRestCoefficient(30, -10), 0.5, 1e-12);
  // The slip surface without wall friction: 45° + phi/2.
  EXPECT_NEAR(ActiveSlipAngle(30, 0, 0, 0), 60.0, 1e-9);
  EXPECT_NEAR(ActiveSlipAngle(20, -20, 0, 0), 55.0, 1e-12);  // no critical wedge: the frictionless one
  // The passive wall friction is limited to -phi/2.
  EXPECT_DOUBLE_EQ(LimitPassiveFriction(30, -20), -15);
  EXPECT_DOUBLE_EQ(LimitPassiveFriction(30, -10), -10);
  // Horizontal ground: K_aph = K_agh.
  const ActiveCoefficients k = Active(35, 23, 0, 0);
  EXPECT_DOUBLE_EQ(k.kaph, k.kagh);
}

// The Coulomb wedge (see EarthPressure.cpp) gives the horizontal force
//   E_h(theta) = W sin(theta - phi) cos(alpha + delta) / cos(theta - phi - alpha - delta)
// with W = 1/2 gamma H² cos(alpha - beta) cos(theta - alpha) / (cos² alpha sin(theta - beta)).
// The closed forms must equal the largest (active) and smallest (passive)
// of these over theta, found here by a dense scan and plain bisection of the
// slope: an oracle that shares nothing with the solver.
namespace {

double Rad(double d) { return d * std::numbers::pi / 180.0; }

double WedgeActive(double phi, double d, double a, double b, double th) {
  const double p = Rad(phi), dd = Rad(d), aa = Rad(a), bb = Rad(b), t = Rad(th);
  return std::cos(aa - bb) * std::cos(t - aa) * std::sin(t - p) * std::cos(aa + dd) /
         (std::cos(aa) * std::cos(aa) * std::sin(t - bb) * std::cos(t - p - aa - dd));
}

double WedgePassive(double phi, double d, double a, double th) {
  const double p = Rad(phi), dd = Rad(d), aa = Rad(a), t = Rad(th);
  return std::cos(aa) * std::cos(t - aa) * std::sin(t + p) * std::cos(aa + dd) /
         (std::cos(aa) * std::cos(aa) * std::sin(t) * std::cos(t + p - aa - dd));
}

// The extreme of f over (lo, hi): a scan of 20000 points, then bisection of
// the central difference slope around the best one.
std::pair<double, double> WedgeExtreme(const std::function<double(double)>& f, double lo, double hi, bool largest) {
  int best = -1;
  double bestV = 0;
  const int n = 20000;
  for (int i = 1; i < n; ++i) {
    const double th = lo + (hi - lo) * i / n, v = f(th);
    if (!std::isfinite(v) || v <= 0) continue;
    if (best < 0 || (largest ? v > bestV : v < bestV)) best = i, bestV = v;
  }
  const double step = (hi - lo) / n;
  const double a = lo + (hi - lo) * best / n - step, b = a + 2 * step;
  const auto slope = [&](double th) { return f(th + 1e-7) - f(th - 1e-7); };
  const double th = Bisect(slope, a, b);
  return {f(th), th};
}

}  // namespace

TEST(EarthPressure, ClosedFormsAreTheExtremeWedges) {
  struct C {
    double phi, delta, alpha, beta;
  } cases[] = {{30, 20, 0, 0},   {30, 0, 10, 0},  {30, 15, -10, 10}, {35, 23, 5, -10}, {25, -10, 8, 20},
               {40, 0, 0, 30},   {20, 13.3, 0, 0}, {45, 30, -5, 15}, {27.5, 18, 12, 0}, {50, 33, 0, 25}};
  for (const C& c : cases) {
    const std::string what = std::to_string(c.phi) + " " + std::to_string(c.delta) + " " + std::to_string(c.alpha) +
                             " " + std::to_string(c.beta);
    const auto [k, theta] = WedgeExtreme([&](double th) { return WedgeActive(c.phi, c.delta, c.alpha, c.beta, th); },
                                    std::max(c.phi, c.beta), 90 + c.alpha, true);
    const ActiveCoefficients a = Active(c.phi, c.delta, c.alpha, c.beta);
    EXPECT_NEAR(a.kagh, k, 1e-9 * k) << what;
    EXPECT_NEAR(a.slip, theta, 1e-5) << what;
    EXPECT_NEAR(ActiveSlipAngle(c.phi, c.delta, c.alpha, c.beta), theta, 1e-5) << what;
    // An area load p on the ground adds p times the wedge's horizontal
    // length, cos(alpha) cos(beta) / cos(alpha - beta) of its weight per
    // 1/2 gamma H²: independent of theta.
    EXPECT_NEAR(a.kaph, k * std::cos(Rad(c.alpha)) * std::cos(Rad(c.beta)) / std::cos(Rad(c.alpha - c.beta)), 1e-12) << what;
    // Cohesion alone: the smallest reduction c H cos phi cos(a + d) cos(a - b) / (cos a sin(theta - b) cos(theta - phi - a - d)).
    const auto [kc, tc] = WedgeExtreme(
        [&](double th) {
          const double p = Rad(c.phi), d = Rad(c.delta), al = Rad(c.alpha), b = Rad(c.beta), t = Rad(th);
          return std::cos(p) * std::cos(al + d) * std::cos(al - b) / (std::cos(al) * std::sin(t - b) * std::cos(t - p - al - d));
        },
        std::max(c.phi, c.beta), 90 + c.alpha, false);
    (void)tc;
    // Its smallest reduction lies at 2 theta = 90 + phi + alpha + delta + beta; where that
    // surface would leave the wall's back (theta > 90 + alpha) the closed form keeps it,
    // a smaller reduction than any real wedge: on the safe side.
    if ((90 + c.phi + c.alpha + c.delta + c.beta) / 2 < 90 + c.alpha) EXPECT_NEAR(a.kach, kc, 1e-9 * kc) << what;
    else EXPECT_LT(a.kach, kc) << what;
  }
  for (const C& c : {C{30, -15, 0, 0}, C{30, 0, 0, 0}, C{30, -10, 10, 0}, C{35, -17, -8, 0}, C{30, 10, 0, 0}, C{50, -25, 5, 0}}) {
    const auto [k, theta] = WedgeExtreme([&](double th) { return WedgePassive(c.phi, c.delta, c.alpha, th); }, 0, 90 - c.phi + c.alpha + c.delta, false);
    (void)theta;
    EXPECT_NEAR(PassiveCoefficient(c.phi, c.delta, c.alpha), k, 1e-9 * k) << c.phi << " " << c.delta << " " << c.alpha;
  }
}

TEST(EarthPressure, CoulombCoefficients) {
  EXPECT_NEAR(Active(30, 0, 0, 0).kagh, 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(PassiveCoefficient(30, 0), 3.0, 1e-12);
  EXPECT_NEAR(Active(0, 0, 0, 0).kagh, 1.0, 1e-12);
  EXPECT_NEAR(PassiveCoefficient(0, 0), 1.0, 1e-12);
  // Wall friction: positive delta lowers Kah, negative delta (soil rising in
  // front) raises Kph; -phi/2 is the most the plane slip surface may take.
  EXPECT_LT(Active(30, 20, 0, 0).kagh, Active(30, 0, 0, 0).kagh);
  EXPECT_GT(PassiveCoefficient(30, -15), PassiveCoefficient(30, 0));
  EXPECT_LT(PassiveCoefficient(30, 15), PassiveCoefficient(30, 0));
  EXPECT_DOUBLE_EQ(LimitPassiveFriction(30, -20), -15);
  EXPECT_DOUBLE_EQ(LimitPassiveFriction(30, -10), -10);
  EXPECT_DOUBLE_EQ(LimitPassiveFriction(30, 20), 20);
  EXPECT_NEAR(Active(30, 0, 0, 0).kach, 2.0 / std::sqrt(3.0), 1e-12);
  // The closed form equals the most unfavourable wedge, which lies at the
  // slip angle (45° + phi/2 without wall friction).
  for (auto [phi, delta] : {std::pair{30.0, 0.0}, {30.0, 20.0}, {35.0, -23.0}, {25.0, 16.6}, {40.0, 26.0}, {10.0, -5.0}, {50.0, 50.0}}) {
    const double theta = ActiveSlipAngle(phi, delta, 0, 0);
    const double wedge = WedgeLoadFactors(phi, delta, 0, theta).vertical / std::tan(theta * std::numbers::pi / 180.0);
    EXPECT_NEAR(wedge, Active(phi, delta, 0, 0).kagh, 1e-9) << phi << " " << delta;
  }
  EXPECT_NEAR(ActiveSlipAngle(30, 0, 0, 0), 60.0, 1e-12);
  EXPECT_NEAR(ActiveSlipAngle(20, -20, 0, 0), 55.0, 1e-12);
}

TEST(Piecewise, IntegratesExactly) {
  Piecewise p;
  p.Append(0, 2, 0, 4);  // 2z
  p.Append(3, 5, 1, 1);  // gap from 2 to 3, then 1
  EXPECT_DOUBLE_EQ(p.Force(1), 1.0);
  EXPECT_DOUBLE_EQ(p.Force(10), 4.0 + 2.0);
  // moment about 0 of 2z over [0,2] is 16/3; of 1 over [3,5] is 8
  EXPECT_NEAR(p.Arm(10, 0), -(16.0 / 3.0 + 8.0), 1e-12);
  EXPECT_NEAR(p.Arm(4, 4), 16.0 - 16.0 / 3.0 + 0.5, 1e-12);  // 2z (4 - z) and 1 (4 - z)
  EXPECT_DOUBLE_EQ(p.ValueAbove(3), 0.0);
  EXPECT_DOUBLE_EQ(p.ValueBelow(3), 1.0);
  const Piecewise s = Piecewise::Sum(p, p.Scaled(-0.5));
  EXPECT_NEAR(s.Force(10), 3.0, 1e-12);
}

// Hand case: homogeneous sand, gamma = 18 kN/m³, phi = 30°, no wall friction,
// no cohesion, no loads, excavation h = 5 m, load case 1 with the usual
// gamma_G = 1.35, gamma_R,e = 1.40, eta_p = 1.0.
//   Kah = (1 - sin 30°)/(1 + sin 30°) = 1/3, Kph = 3.
//   e_ah,d = 1.35 * 18 / 3 * z = 8.1 z        (z from the wall head)
//   e_ph,d = 3 * 18 * (z - 5) / 1.4 = 38.5714 (z - 5)
// Unanchored, Blum (moments about the theoretical toe T = 5 + t):
//   8.1 T³/6 = 38.5714 t³/6  =>  T/t = (38.5714/8.1)^(1/3) = 1.68232
//   t_cal = 5 / 0.68232 = 7.32718 m
//   C = 38.5714 t²/2 - 8.1 T²/2 = 419.967 kN/m
//   e_ph,d behind the wall at T: 38.5714 * 12.32718 = 475.48 kN/m²
//   delta_t = C / (2 * 475.48) = 0.44163 m, t_cal + delta_t = 7.76881 m
//   max M where V = 0: z = 5 sqrt(38.5714)/(sqrt(38.5714) - sqrt(8.1)) = 9.22948 m,
//   M = 8.1 z³/6 - 38.5714 (z - 5)³/6 = 574.987 kNm/m
//   max V where q = 0: z = 5 * 38.5714/(38.5714 - 8.1) = 6.32911 m, V = 128.165 kN/m
// Anchored at t_a = 1 m, free earth support (moments about the anchor):
//   8.1 (T³/3 - T²/2) = 38.5714 (t³/3 + 2 t²)  =>  t_cal = 3.21244 m
//   A_h,d = 8.1 T²/2 - 38.5714 t²/2 = 74.1250 kN/m
//   field moment where V = 0 above the excavation: 4.05 z² = A => z = 4.27814 m,
//   M = 8.1 z³/6 - A (z - 1) = -137.286 kNm/m (tension on the excavation side)
TEST(HandCase, UnanchoredBlum) {
  const WallResult r = SolveWall(Wall{});
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_EQ(r.cases.size(), 1u);
  const DesignCase& c = r.cases[0];
  const double a = 1.35 * 18 / 3, p = 3 * 18 / 1.4;
  const double t = 5.0 / (std::cbrt(p / a) - 1.0);
  ExpectRel(c.tCal, t, 1e-9, "t_cal formula");
  ExpectRel(c.tCal, 7.327179, 1e-6, "t_cal");
  ExpectRel(c.equivalentForce, 419.96745, 1e-6, "C");
  ExpectRel(c.deltaT, 0.4416276, 1e-6, "delta_t");
  // Without a rounding of its own, up to the centimetres printed.
  ExpectRel(r.tGes, 7.77, 1e-12, "t_ges rounded up to cm");
  ExpectRel(c.beam.maxMoment.value, 574.98707, 1e-6, "max M");
  ExpectRel(c.beam.maxMoment.z, 9.2294783, 1e-6, "z of max M");
  ExpectRel(c.beam.maxShear.value, 128.16456, 1e-6, "max V");
  ExpectRel(c.beam.maxShear.z, 6.3291139, 1e-6, "z of max V");
  ExpectRel(c.beam.minShear.value, -419.96745, 1e-6, "min V = -C at the toe");
  EXPECT_NEAR(c.beam.minMoment.value, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(c.anchorH, 0.0);
}

TEST(HandCase, AnchoredFreeEarthSupport) {
  Wall w;
  w.module = "G2";
  w.system = 1;
  w.ta = 1.0;
  w.ankerNeigung = 20;
  w.ankerAbstand = 2.5;
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const DesignCase& c = r.cases[0];
  ExpectRel(c.tCal, 3.2124360, 1e-6, "t_cal");
  EXPECT_DOUBLE_EQ(c.deltaT, 0.0);
  ExpectRel(c.anchorH, 74.124972, 1e-6, "A_h,d");
  ExpectRel(c.anchorAxial, 74.124972 / std::cos(20 * std::numbers::pi / 180), 1e-6, "A_d");
  ExpectRel(c.anchorPerAnchor, 2.5 * c.anchorAxial, 1e-12, "A_d per anchor");
  ExpectRel(c.beam.minMoment.value, -137.28625, 1e-6, "field moment");
  ExpectRel(c.beam.minMoment.z, 4.2781377, 1e-6, "z of the field moment");
  ExpectRel(c.beam.maxShear.value, 54.039585, 1e-6, "max V below the excavation");
  ExpectRel(c.beam.minShear.value, 4.05 - 74.124972, 1e-6, "V just below the anchor");
  ExpectRel(c.beam.minShear.z, 1.0, 1e-12, "z of min V");
}

TEST(HandCase, RoundingOfTheUsualCase) {
  const struct {
    double cm, expected;
  } cases[] = {{0, 7.77}, {10, 7.8}, {50, 8.0}, {25, 7.75 + 0.25}, {1, 7.77}, {0.5, 7.77}, {2.5, 7.775 + 0.005}};
  for (const auto& c : cases) {
    Wall w;
    w.rundung = c.cm;
    ExpectRel(SolveWall(w).tGes, c.expected, 1e-6, std::to_string(c.cm).c_str());
  }
  EXPECT_DOUBLE_EQ(RoundUpDepth(7.8, 10), 7.8);  // a multiple stays
  // A step too small to count in the depth rounds nothing (it overflowed).
  EXPECT_EQ(RoundUpDepth(7.8, 2.3e-308), 7.8);
}

// System 0 on the homogeneous sand: h = 3, all factors 1.
//   e_a = 18 z / 3 = 6 z,  e_p = 3 * 18 (z - 3) = 54 (z - 3)  (z from the head)
//   Moments about the theoretical toe T = 3 + t:
//     int_0^T 6 z (T - z) dz = T³,  int_3^T 54 (z - 3)(T - z) dz = 9 t³
//   T³ = 9 t³ => T = 9^(1/3) t => t = 3 / (9^(1/3) - 1) = 2.777562
//   C = 54 t²/2 - 6 T²/2 = 27 t² - 3 T² = 108.160
//   max M where V = 3 z² - 27 (z - 3)² = 0: z = 3 sqrt(27)/(sqrt(27) - sqrt(3)) = 4.5,
//     M = z³ - 9 (z - 3)³ = 91.125 - 30.375 = 60.75
//   Blum's added depth: e_ph behind the wall at T = 3 * 18 * T = 54 T,
//     delta_t = C / (2 * 54 T)
TEST(HandCase, Blum) {
  const WallResult r = SolveWall(UnitFactors(0, 3.0));
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const DesignCase& c = r.Governing();
  const double t = 3.0 / (std::cbrt(9.0) - 1.0), T = 3.0 + t;
  ExpectRel(c.tCal, t, 1e-12, "t_cal formula");
  ExpectRel(c.tCal, 2.77756, 1e-6, "t_cal");
  ExpectRel(c.equivalentForce, 27 * t * t - 3 * T * T, 1e-10, "C formula");
  ExpectRel(c.equivalentForce, 108.160, 1e-5, "C");
  ExpectRel(c.beam.maxMoment.value, 60.75, 1e-10, "max M");
  ExpectRel(c.beam.maxMoment.z, 4.5, 1e-10, "z of max M");
  ExpectRel(c.backResistance, 54 * T, 1e-10, "e_ph behind at the toe");
  ExpectRel(c.deltaT, (27 * t * t - 3 * T * T) / (2 * 54 * T), 1e-10, "delta t");
  ExpectRel(r.tGes, std::ceil(100.0 * (t + c.deltaT)) / 100.0, 1e-12, "t_ges rounded up to cm");
  EXPECT_DOUBLE_EQ(c.mu, 1.0);
  ExpectRel(c.sumActions, T * T * T, 1e-10, "moment of the actions");
  ExpectRel(c.sumResistance, 9 * t * t * t, 1e-10, "moment of the resistance");
}

// System 1 on the same sand: h = 6, anchor at the head, all factors 1.
//   Moments about the anchor (z = 0), T = 6 + t:
//     int_0^T 6 z z dz = 2 T³,  int_6^T 54 (z - 6) z dz = 18 T³ - 162 T² + 1944
//   2 T³ = 18 T³ - 162 T² + 1944  =>  8 T³ - 81 T² + 972 = 0, first root above 6
//   A_h = 3 T² - 27 t²; field moment where V = 3 z² - A = 0: z = sqrt(A/3),
//   M = z³ - A z.
TEST(HandCase, FreeEarthSupport) {
  const WallResult r = SolveWall(UnitFactors(1, 6.0));
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const DesignCase& c = r.Governing();
  const double T = Bisect([](double x) { return 8 * x * x * x - 81 * x * x + 972; }, 6.0, 10.0), t = T - 6.0;
  ExpectRel(c.tCal, t, 1e-11, "t_cal formula");
  ExpectRel(c.tCal, 2.40519, 3e-6, "t_cal");
  const double a = 3 * T * T - 27 * t * t;
  ExpectRel(c.anchorH, a, 1e-10, "A_h formula");
  ExpectRel(c.anchorH, 55.7487, 1e-6, "A_h");
  const double z = std::sqrt(a / 3);
  ExpectRel(c.beam.minMoment.value, z * z * z - a * z, 1e-10, "field moment");
  ExpectRel(-c.beam.minMoment.value, 160.214, 1e-6, "|M| max");
  ExpectRel(c.beam.minMoment.z, 4.31079, 1e-6, "z of |M| max");
  EXPECT_DOUBLE_EQ(c.deltaT, 0.0);
  EXPECT_DOUBLE_EQ(c.equivalentForce, 0.0);
  // The sums of system 1 are forces: B_h,d and E_ph,d, equal in design.
  ExpectRel(c.sumActions, 27 * t * t, 1e-10, "B_h,d");
  ExpectRel(c.sumResistance, 27 * t * t, 1e-10, "E_ph,d");
}

// System 3 (Blum, anchored at the head and fully fixed), same soil, h = 6.
// The moment in the wall with the anchor A at z = 0 and the resistance:
//   M(s) = s³ - A s - 9 (s - 6)³ (the last term below 6).
// Moments about the toe give A: T³ - 9 t³ - A T = 0.
// The tangent at the toe passes through the anchor: int_0^T M(s) s ds = 0:
//   T⁵/5 - A T³/3 - 9 (t⁵/5 + 6 t⁴/4) = 0
// with A inserted, times 15: -2 T⁵ - 27 t⁵ - 202.5 t⁴ + 45 t³ T² = 0.
//   C = 27 t² - 3 T² + A  (horizontal equilibrium with C at the toe).
TEST(HandCase, FullFixity) {
  const WallResult r = SolveWall(UnitFactors(3, 6.0));
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const DesignCase& c = r.Governing();
  const auto eq = [](double t) {
    const double T = 6 + t;
    return -2 * std::pow(T, 5) - 27 * std::pow(t, 5) - 202.5 * std::pow(t, 4) + 45 * std::pow(t, 3) * T * T;
  };
  // Sign changes between the free support's 2.405 m and 10 m.
  const double t = Bisect(eq, 2.5, 10.0), T = 6 + t;
  ExpectRel(c.tCal, t, 1e-10, "t_cal");
  const double a = (T * T * T - 9 * t * t * t) / T;
  ExpectRel(c.anchorH, a, 1e-9, "A_h");
  ExpectRel(c.equivalentForce, 27 * t * t - 3 * T * T + a, 1e-9, "C");
  EXPECT_GT(c.tCal, 2.40519);
  EXPECT_GT(c.equivalentForce, 0.0);
  EXPECT_NEAR(c.targetRotation, 0.0, 1e-12);
}

TEST(HandCase, PartialFixityLiesBetweenFreeAndFull) {
  const DesignCase free = SolveWall(UnitFactors(1, 6.0)).Governing();
  const DesignCase full = SolveWall(UnitFactors(3, 6.0)).Governing();
  for (double tau : {0.0, 100.0}) {
    Wall w = UnitFactors(2, 6.0);
    w.einspannung = tau;
    const WallResult r = SolveWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    const DesignCase& c = r.Governing();
    const DesignCase& ref = tau == 0 ? free : full;
    ExpectRel(c.tCal, ref.tCal, 1e-9, "t_cal, tau " + std::to_string(tau));
    ExpectRel(c.anchorH, ref.anchorH, 1e-9, "A_h, tau " + std::to_string(tau));
    EXPECT_NEAR(c.equivalentForce, ref.equivalentForce, 1e-9 * std::max(1.0, ref.equivalentForce)) << tau;
    ExpectRel(c.beam.minMoment.value, ref.beam.minMoment.value, 1e-9, "field moment, tau " + std::to_string(tau));
  }
  double last = free.tCal;
  for (double tau : {25.0, 50.0, 75.0}) {
    Wall w = UnitFactors(2, 6.0);
    w.einspannung = tau;
    const DesignCase c = SolveWall(w).Governing();
    EXPECT_GT(c.tCal, last) << tau;
    EXPECT_LT(c.tCal, full.tCal) << tau;
    last = c.tCal;
  }
}

TEST(HandCase, RoundingIsInCentimetres) {
  // The design without rounding: t_cal + delta_t of the hand case.
  Wall w = UnitFactors(0, 3.0);
  const double exact = SolveWall(w).tGes;
  const struct {
    double cm;
  } cases[] = {{0}, {10}, {50}, {25}, {1}};
  for (const auto& c : cases) {
    w.rundung = c.cm;
    const double expected = c.cm > 0 ? std::ceil(exact / (c.cm / 100) - 1e-9) * (c.cm / 100) : exact;
    ExpectRel(SolveWall(w).tGes, expected, 1e-12, std::to_string(c.cm));
  }
  EXPECT_DOUBLE_EQ(RoundUpDepth(7.8, 10), 7.8);  // a multiple stays
}

namespace {

// The net pressure's force, or its moment about `ref`, down to `to`.
double Integrate(const DesignCase& c, double to, double ref, bool moment) {
  return walltest::GaussIntegral({&c.design.earth, &c.design.water, &c.passive}, to, [&](double x) {
    const double q = c.design.earth.ValueBelow(x) + c.design.water.ValueBelow(x) - c.mu * c.passive.ValueBelow(x);
    return q * (moment ? (ref - x) : 1.0);
  });
}

// Sum H and sum M about the toe of every force on the wall, relative to the
// sum of their magnitudes; the internal forces close at the toe; the
// extremes lie on the curves.
void ExpectEquilibrium(const WallResult& r, const std::string& name, double za) {
  ASSERT_EQ(r.abbruch, 0) << name << ": " << r.message;
  for (const DesignCase& c : r.cases) {
    const std::string what = name + ", LK " + std::to_string(c.number);
    const double T = c.toe;
    double h = Integrate(c, T, 0, false), m = Integrate(c, T, T, true);
    double hScale = c.design.earth.Force(T) + std::fabs(c.design.water.Force(T)) + c.mu * c.passive.Force(T);
    double mScale = std::fabs(c.design.earth.Arm(T, T)) + std::fabs(c.design.water.Arm(T, T)) + c.mu * c.passive.Arm(T, T);
    std::vector<PointForce> forces = c.design.forces;
    if (r.system != 0) forces.push_back({za, -c.anchorH});
    if (r.system != 1) forces.push_back({T, c.equivalentForce});
    for (const PointForce& f : forces) {
      if (f.z > T) continue;
      h += f.f;
      m += f.f * (T - f.z);
      hScale += std::fabs(f.f);
      mScale += std::fabs(f.f * (T - f.z));
    }
    for (const PointMoment& a : c.design.moments) {
      m += a.m;
      mScale += std::fabs(a.m);
    }
    EXPECT_LE(std::fabs(h), 1e-9 * hScale) << what << ": sum H = " << h;
    EXPECT_LE(std::fabs(m), 1e-9 * mScale) << what << ": sum M = " << m;
    EXPECT_LE(std::fabs(c.beam.Shear(T, true)), 1e-9 * hScale) << what;
    EXPECT_LE(std::fabs(c.beam.Moment(T, true)), 1e-9 * mScale) << what;
    const Beam& b = c.beam;
    for (const Extreme* e : {&b.maxMoment, &b.minMoment}) {
      const double v = std::fabs(b.Moment(e->z, false) - e->value) < std::fabs(b.Moment(e->z, true) - e->value)
                           ? b.Moment(e->z, false) : b.Moment(e->z, true);
      EXPECT_NEAR(v, e->value, 1e-9 * mScale) << what;
    }
    EXPECT_GE(c.tCal, 0.0) << what;
    EXPECT_GE(b.maxMoment.value, b.minMoment.value) << what;
  }
}

// A pseudo-random wall: one to five layers, water now and then, every load
// kind, every system.
Wall Generated(unsigned seed) {
  unsigned s = seed * 2654435761u + 12345u;
  const auto next = [&]() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1u << 24);
  };
  const auto in = [&](double a, double b) { return a + (b - a) * next(); };
  Wall w;
  w.system = static_cast<int>(next() * 4);
  w.module = w.system == 0 ? "G1" : "G2";
  w.hw = in(2, 9);
  w.ta = in(0, 0.4 * w.hw);
  w.ankerNeigung = in(0, 35);
  w.einspannung = in(0, 100);
  w.inGrad = 1;
  w.layers.clear();
  const int n = 1 + static_cast<int>(next() * 5);
  for (int i = 0; i < n; ++i) {
    const double phi = in(22, 40);
    Layer l{in(0.5, 4), in(16, 21), phi, next() < 0.4 ? in(0, 15) : 0.0, in(0, 2.0 / 3) * phi, -in(0, 0.5) * phi};
    w.layers.push_back(l);
  }
  w.layers.back().sd = 100;
  if (next() < 0.3) w.tgh = in(1, w.hw + 2);
  if (w.tgh > 0 && next() < 0.5) w.tgv = in(w.hw - 1, w.hw + 3);
  const int loads = static_cast<int>(next() * 5);
  for (int i = 0; i < loads; ++i) {
    const int art = static_cast<int>(next() * 4), lf = 1 + static_cast<int>(next() * 3);
    w.loads.push_back(Load{art, lf, in(0, 40), art == 1 ? 0 : in(-5, 10), art == 0 ? in(-10, 10) : 0, in(0, 4),
                           in(0, 3), in(0, 3), next() < 0.5 ? 1 : 0});
  }
  w.nwstand = static_cast<int>(next() * 3);
  w.erhstand = in(0, 100);
  w.bLastfall3 = 0;
  w.lastfall = next() < 0.5 ? 0 : 1;
  return w;
}

}  // namespace

TEST(EveryResult, EquilibriumOfGeneratedPositions) {
  int solved = 0;
  for (unsigned i = 0; i < 1000; ++i) {
    const Wall w = Generated(i);
    const WallResult r = SolveWall(w);
    if (r.abbruch != 0) {
      // Only a resistance that never suffices, or crest loads that turn the
      // wall towards the earth, may stop a generated wall.
      EXPECT_TRUE(r.message.find("Erdwiderstand nicht aus") != std::string::npos ||
                  r.message.find("keine Gleichgewichtslage") != std::string::npos)
          << i << ": " << r.message;
      continue;
    }
    ++solved;
    ExpectEquilibrium(r, "generated " + std::to_string(i), w.ta);
  }
  EXPECT_GT(solved, 900);
}

TEST(Equilibrium, EveryCombinationOfEveryCase) {
  struct Case {
    std::string name;
    Wall wall;
  };
  std::vector<Case> cases;
  cases.push_back({"hand Blum", Wall{}});
  {
    Wall w;
    w.system = 1;
    w.module = "G2";
    cases.push_back({"hand anchored", w});
  }
  cases.push_back({"layered Blum", walltest::Layered(0)});
  cases.push_back({"layered anchored", walltest::Layered(1)});
  {
    Wall w = walltest::Layered(1);
    w.bLastfall3 = 1;
    w.lastfall = 1;
    w.nwstand = 1;
    w.erhstand = 25;
    w.nwwand = 1;
    w.erhwand = 20;
    w.inGrad = 0;
    for (Layer& l : w.layers) l.deltaIdx = 7, l.deltpIdx = 1;
    cases.push_back({"load cases 2 and 3, modified pressures, fractions", w});
  }
  {
    Wall w = walltest::Layered(0);
    w.lk.present = true;
    w.lk.gammaG[0] = 1.4;
    w.lk.gammaQ[0] = 1.6;
    w.bLastfall3 = 1;
    cases.push_back({"combination factors", w});
  }
  {
    Wall w;
    w.layers = {Layer{2.0, 18, 0, 40}, Layer{30, 19, 20, 5}};  // clay with cohesion: no active pressure at the top
    w.hw = 3;
    cases.push_back({"cohesive top", w});
  }
  {
    Wall w;
    w.system = 1;
    w.module = "G2";
    w.ta = 0;
    w.loads = {Load{3, 1, 40, 0, 0, 0.0, 2.0, 0}};  // line load at the wall: a point force at 2 m
    cases.push_back({"line load at the wall, anchor at the head", w});
  }
  {
    // A design whose root leaves a residual at the toe: Blum's force and
    // the resistance at the toe come from the same share of the
    // resistance, so the shear closes at the toe even on a lever of a
    // fraction of a millimetre.
    Wall w;
    w.system = 3;
    w.module = "G2";
    w.hw = 0.00061036087586785687;
    w.ta = 0;
    w.wandNeigung = -20;
    w.gelaNeigung = -15.234149691004806;
    // Found with eta_p 0.0328 over gamma_R,e 0.00778, the same resistance.
    w.eta = 0.032813000686655984 / 0.0077821011673151752;
    w.gep[0] = 1.0;
    w.layers = {Layer{5.6797894254978258, 18.813275349050127, 8.1960784313725483, 8.9411764705882355, -6.0094570032178583,
                      -5.7533256439830822},
                Layer{0.34117647058823519, 3.5764705882352938, 0}};
    cases.push_back({"a hair of excavation, anchored at the head, fully fixed", w});
  }
  for (const Case& c : cases) ExpectEquilibrium(SolveWall(c.wall), c.name, c.wall.ta);
}

TEST(Solver, LoadsAndFactorsActAsDeclared) {
  // A variable area load of 10 kN/m² adds gamma_Q * Kah * 10 over the whole
  // depth; the combination with it governs.
  Wall w;
  w.loads = {Load{1, 2, 10}};
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.cases.size(), 2u);
  EXPECT_FALSE(r.cases[0].comb.withVariable);
  EXPECT_TRUE(r.cases[1].comb.withVariable);
  EXPECT_EQ(r.governing, 1u);
  EXPECT_NEAR(r.cases[1].design.earth.ValueBelow(0.0), 1.5 * 10.0 / 3.0, 1e-12);
  EXPECT_NEAR(r.cases[1].design.earth.ValueBelow(2.0) - r.cases[0].design.earth.ValueBelow(2.0), 5.0, 1e-12);
  EXPECT_GT(r.cases[1].tCal, r.cases[0].tCal);
  ExpectRel(r.cases[0].tCal, 7.327179, 1e-6, "G only equals the hand case");

  // A strip load V b spreads its wedge force V b tan(theta - phi) = V b tan 30°
  // between tan(phi) x and tan(theta) (x + b) below its base.
  w.loads = {Load{2, 1, 20, 0, 0, 1.0, 0.0, 2.0}};
  const WallResult s = SolveWall(w);
  const Piecewise diff = Piecewise::Sum(s.cases[0].design.earth, SolveWall(Wall{}).cases[0].design.earth.Scaled(-1));
  EXPECT_NEAR(diff.Force(100), 1.35 * 20 * 2 * std::tan(std::numbers::pi / 6), 1e-9);
  EXPECT_NEAR(diff.ValueBelow(0.5), 0.0, 1e-12);
  EXPECT_GT(diff.ValueBelow(1.0), 0.0);  // from tan 30° * 1 = 0.577 m
  EXPECT_NEAR(diff.ValueBelow(5.3), 0.0, 1e-12);  // to tan 60° * 3 = 5.196 m

  // Load case 2 takes gep2 and the usual 1.20. Load case 3 (BS-A) needs an
  // accidental action: without one it adds no combination.
  w = Wall{};
  w.lastfall = 1;
  w.bLastfall3 = 1;
  const WallResult lc = SolveWall(w);
  ASSERT_EQ(lc.cases.size(), 1u);
  EXPECT_EQ(lc.cases[0].loadCase, 2);
  EXPECT_DOUBLE_EQ(lc.cases[0].comb.factors.gammaG, 1.20);
  EXPECT_DOUBLE_EQ(lc.cases[0].gammaRe, 1.3);

  // Factors of the load-combination data replace the usual ones of the
  // chosen situation; a missing one stays the usual.
  w = Wall{};
  w.lk.present = true;
  w.lk.gammaG[0] = 1.5;
  const WallResult f = SolveWall(w);
  EXPECT_DOUBLE_EQ(f.cases[0].comb.factors.gammaG, 1.5);
  EXPECT_DOUBLE_EQ(f.cases[0].comb.factors.gammaQ, 1.5);
  EXPECT_TRUE(f.cases[0].comb.factors.fromData);

  // eta_p scales the resistance.
  w = Wall{};
  w.eta = 0.8;
  EXPECT_NEAR(SolveWall(w).cases[0].passive.ValueBelow(6.0), 0.8 * 38.571428571428571, 1e-9);
}

// Cohesion lowers the active pressure, but never below the EAB minimum (the
// ordinate with phi 40°, c 0): K(40°) = 0.217443.
TEST(Solver, CohesionLowersTheActivePressureToTheMinimum) {
  Wall w;
  w.layers = {Layer{30, 20, 20, 15}};
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const double kah = Active(20, 0, 0, 0).kagh, k40 = Active(40, 0, 0, 0).kagh;
  // Where K_ah 20 z - 2 c sqrt(K_ah) reaches K40 20 z the cohesion stops mattering.
  const double z0 = 2 * 15 * std::sqrt(kah) / (20 * (kah - k40));
  const Piecewise& a = r.cases[0].design.earth;
  EXPECT_DOUBLE_EQ(a.ValueBelow(0.0), 0.0);
  EXPECT_NEAR(a.ValueBelow(0.5 * z0), 1.35 * k40 * 20 * 0.5 * z0, 1e-9);
  EXPECT_NEAR(a.ValueBelow(z0 + 1.0), 1.35 * (kah * 20 * (z0 + 1.0) - 2 * 15 * std::sqrt(kah)), 1e-9);
  // passive: Kph sigma + 2 c sqrt(Kph), divided by gamma_R,e
  const double kph = PassiveCoefficient(20, 0);
  EXPECT_NEAR(r.cases[0].passive.ValueBelow(5.0), 2 * 15 * std::sqrt(kph) / 1.4, 1e-9);
}

TEST(EveryResult, EquilibriumOfTheHandCases) {
  for (int s = 0; s <= 3; ++s) ExpectEquilibrium(SolveWall(UnitFactors(s, 6.0)), "unit factors " + std::to_string(s), 0.0);
}

// Check mode. A wall at least as long as its design needs (t_cal + delta_t
// of the same combinations, unrounded) keeps the design's state: t_cal, the
// anchor force, Blum's force and the moments are the design's, and so is
// every check that uses forces; only the passive check sees the length,
// against the resistance down to the given toe less delta_t, so that it is
// 1 at the needed length and falls as the wall grows, while the moments
// and the anchor force stay the design's however long the wall is (a safe
// wall never fails its steel check for its length). A shorter wall keeps
// the scaled check (not met), continuous at the needed length. Every
// system (partial fixity at 50 %), with and without groundwater, as G3
// with every check made.
TEST(CheckMode, AWallLongerThanItNeedsKeepsTheDesignsStateAndItsReserve) {
  for (int system = 0; system <= 3; ++system) {
    for (bool water : {false, true}) {
      Wall w = system == 0 ? walltest::Layered(0) : walltest::DeepSlipJoint();
      w.system = system;
      w.einspannung = 50;
      w.profile = {{"Wy", "5000"}, {"A", "250"}, {"g", "400"}, {"Iy", "150000"}};
      w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
      w.anchor.lv = 8;
      if (water) w.tgh = 3.0, w.tgv = 7.0;
      const std::string what = "system " + std::to_string(system) + (water ? ", water" : "");
      const WallResult d = SolveWall(w);
      ASSERT_EQ(d.abbruch, 0) << what << ": " << d.message;
      const DesignCase& g = d.Governing();
      const double needed = g.tCal + g.deltaT;
      w.berart = 1;
      const auto check = [&](double factor) {
        w.einbindetiefe = factor * needed;
        WallResult r = SolveWall(w);
        EXPECT_EQ(r.abbruch, 0) << what << " x" << factor << ": " << r.message;
        return r;
      };
      double last = 2.0;
      for (double factor : {1.0, 1.5, 3.0}) {
        const WallResult c = check(factor);
        if (c.abbruch != 0) continue;
        const std::string at = what + " x" + Fixed(factor, 1);
        const DesignCase& k = c.Governing();
        EXPECT_EQ(k.number, g.number) << at;
        ExpectRel(c.tCal, d.tCal, 1e-3, at + " t_cal");
        ExpectRel(c.deltaT, d.deltaT, 1e-3, at + " delta_t");
        EXPECT_EQ(c.tGes, w.einbindetiefe) << at;
        ExpectRel(k.anchorH, g.anchorH, 1e-3, at + " A");
        ExpectRel(k.equivalentForce, g.equivalentForce, 1e-3, at + " C");
        ExpectRel(k.beam.maxMoment.value, g.beam.maxMoment.value, 1e-3, at + " max M");
        ExpectRel(k.beam.minMoment.value, g.beam.minMoment.value, 1e-3, at + " min M");
        if (factor == 1.0) { EXPECT_NEAR(c.horizontal.utilisation, 1.0, 1e-9) << at; }
        EXPECT_LT(c.horizontal.utilisation, last) << at;
        last = c.horizontal.utilisation;
        // Every check the design met is met.
        for (const CheckRecord& m : d.checks) {
          if (!m.met || !m.notMade.empty()) continue;
          const auto same = std::find_if(c.checks.begin(), c.checks.end(), [&](const CheckRecord& x) { return x.name == m.name; });
          ASSERT_NE(same, c.checks.end()) << at << ": " << m.name;
          EXPECT_TRUE(same->met) << at << ": " << m.name << " " << same->utilisation;
        }
      }
      // Shorter: the scaled check, not met, and the message says so.
      const WallResult s = check(0.7);
      if (s.abbruch == 0) {
        EXPECT_GT(s.horizontal.utilisation, 1.0) << what;
        EXPECT_FALSE(s.checks[0].met) << what;
        EXPECT_EQ(s.message.rfind("Berechnung abgeschlossen, Nachweis nicht erfüllt: Erdwiderstand", 0), 0u) << s.message;
      }
      // Continuous at the needed length: every force within 1 %.
      const WallResult a = check(0.999), b = check(1.0);
      if (a.abbruch != 0 || b.abbruch != 0) continue;
      const DesignCase &x = a.Governing(), &y = b.Governing();
      for (const auto& [name, u, v] :
           {std::tuple{"A", x.anchorH, y.anchorH}, {"C", x.equivalentForce, y.equivalentForce},
            {"max M", x.beam.maxMoment.value, y.beam.maxMoment.value}, {"min M", x.beam.minMoment.value, y.beam.minMoment.value},
            {"max V", x.beam.maxShear.value, y.beam.maxShear.value}, {"min V", x.beam.minShear.value, y.beam.minShear.value},
            {"B_h,d", a.horizontal.bhd, b.horizontal.bhd}})
        ExpectRel(u, v, 0.01, what + " x0.999 " + name);
    }
  }
}

// A low anchor, from 0.3 h to 0.95 h, free (system 1) and fully fixed (3),
// in the G2 preset (floor at 4 m) and the example (6 m): every one holds
// (where the free support holds with part of the resistance too, see
// below) and is in equilibrium; a refusal would say why in the words of
// its system and name the anchor's depth as the value to change. A fixed toe never needs less embedment
// than a free one, and no fixed wall is refused where the free one
// stands: with the anchor at 2.5 m in the preset the fixed wall finds its
// fixity where the free support stands at 0.8 m (the free support's toe
// already turns as far as fixity asks: it holds the wall, C = 0), and an
// anchor whose actions turn the toe to the earth side at the floor holds,
// as the active pressure below turns it back further down.
TEST(Systems, ALowAnchorCalculatesWhereItsSystemCanElseNamesTheAnchorsDepth) {
  const std::filesystem::path root(PILE_SOURCE_ROOT);
  int refused = 0, fallback = 0;
  for (const std::filesystem::path& file : {root / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx", root / "examples" / "wall.kvx"}) {
    const TD_HANDLE doc = TREEDOC_OpenDoc(file.c_str());
    ASSERT_NE(doc, 0u) << file;
    const WallInput in = ReadWallInput(doc);
    TREEDOC_CloseDoc(doc);
    for (int step = 0; step <= 13; ++step) {
      WallInput free = in, fixed = in;
      free.system = 1, fixed.system = 3;
      free.tiefeAnker = fixed.tiefeAnker = (0.3 + 0.05 * step) * in.wandHw;
      const std::string what = file.filename().string() + ", anchor at " + Fixed(free.tiefeAnker, 2) + " m";
      const WallResult a = Solve(free), b = Solve(fixed);
      for (const auto& [r, words] : {std::pair{&a, "eine frei aufgelagerte Wand hat so keine Gleichgewichtslage"},
                                    {&b, "eine im Boden eingespannte Wand findet"}}) {
        if (r->abbruch == 0) {
          ExpectEquilibrium(*r, what, free.tiefeAnker);
          continue;
        }
        ++refused;
        EXPECT_NE(r->message.find(words), std::string::npos) << what << ": " << r->message;
        EXPECT_NE(r->message.find(": den Anker höher setzen."), std::string::npos) << what << ": " << r->message;
        ASSERT_EQ(r->refusals.size(), 1u) << what;
        EXPECT_EQ(r->refusals[0].key, "tiefe_anker") << what;
      }
      EXPECT_EQ(b.message.find("frei aufgelagerte Wand hat"), std::string::npos) << what << ": " << b.message;
      if (a.abbruch != 0) continue;
      ASSERT_EQ(b.abbruch, 0) << what << ": " << b.message;
      for (size_t i = 0; i < a.cases.size(); ++i) {
        EXPECT_GE(b.cases[i].tCal + b.cases[i].deltaT, a.cases[i].tCal - 1e-9) << what << ", LK " << a.cases[i].number;
        if (b.cases[i].model == 1) {
          // The free support holds it: the free support's own toe and forces.
          ++fallback;
          ExpectRel(b.cases[i].tCal, a.cases[i].tCal, 1e-12, what + " t_cal");
          ExpectRel(b.cases[i].anchorH, a.cases[i].anchorH, 1e-12, what + " A");
          EXPECT_EQ(b.cases[i].equivalentForce, 0.0) << what;
        }
      }
    }
  }
  EXPECT_GT(fallback, 0);
  EXPECT_EQ(refused, 0);
  // The preset G2 wall, fully fixed, with its anchor moved down to 2.5 m: the wall already bends towards the
  // soil below the anchor when freely supported, and the result says so.
  const TD_HANDLE doc = TREEDOC_OpenDoc((root / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx").c_str());
  WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  in.system = 3;
  in.tiefeAnker = 2.5;
  const WallResult r = Solve(in);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  EXPECT_NE(r.message.find("Lastkombination 2: mit dem Anker in 2.50 m Tiefe biegt sich die Wand unter dem Anker schon frei "
                           "aufgelagert zur Erdseite"),
            std::string::npos)
      << r.message;
}

TEST(Convergence, RootsAreTightFirstAndCheap) {
  for (int system = 0; system <= 3; ++system) {
    Wall w = walltest::Layered(system);
    w.einspannung = 60;
    const WallResult r = SolveWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    for (const DesignCase& c : r.cases) {
      EXPECT_LE(c.longestSearch, 60) << system;
      EXPECT_GE(c.residualEvaluations, c.longestSearch) << system;
      EXPECT_NEAR(c.mu, 1.0, 0.0);
    }
    // A change eps of the excavation depth changes the design by O(eps).
    for (double eps : {1e-4, 1e-6}) {
      Wall v = w;
      v.hw += eps;
      const WallResult s = SolveWall(v);
      EXPECT_LT(std::fabs(s.Governing().tCal - r.Governing().tCal), 50 * eps) << system << " " << eps;
    }
  }
  // Residual at t_cal: moments about the toe of the hand case.
  const DesignCase c = SolveWall(UnitFactors(0, 3.0)).Governing();
  const double T = c.toe, t = c.tCal;
  EXPECT_LE(std::fabs(T * T * T - 9 * t * t * t), 1e-12 * T * T * T);

  // Two roots: a line load at the wall 3 m below the excavation joins the
  // actions once the toe passes it. Without it the root lies at 2.78 m,
  // above the load; with it the residual turns positive again below 3 m and
  // has a second root further down. The first one is the design.
  Wall two = UnitFactors(0, 3.0);
  two.loads = {Load{3, 1, 0, 400, 0, 0, 6.0, 0}};
  const WallResult r2 = SolveWall(two);
  ASSERT_EQ(r2.abbruch, 0) << r2.message;
  ExpectRel(r2.Governing().tCal, t, 1e-12, "the first root, above the load");
}

// Loads: the strip's force is its wedge force, spread from tan(phi) x to
// tan(theta) (x + b) below it; a line load at the wall is a point force;
// horizontal parts count with cos(theta - phi) instead of sin.
//   phi 30, delta 0, theta 60: vertical factor sin 30 / cos 30 = 0.577350,
//   horizontal factor cos 30 / cos 30 = 1.
TEST(Loads, StripLineAndCrest) {
  Wall w = UnitFactors(0, 3.0);
  const WallResult base = SolveWall(w);
  w.loads = {Load{2, 1, 20, 5, 0, 1.0, 0.5, 2.0}};  // strip 20 kN/m² on 2 m at 1 m, 0.5 m deep, H 5 kN/m
  const WallResult s = SolveWall(w);
  const Piecewise diff = Piecewise::Combine(s.Governing().design.earth, -1.0, base.Governing().design.earth);
  const double force = 20 * 2 * std::tan(std::numbers::pi / 6) + 5.0;
  EXPECT_NEAR(diff.Force(100), force, 1e-9);
  const double z1 = 0.5 + 1.0 * std::tan(std::numbers::pi / 6), z2 = 0.5 + 3.0 * std::tan(std::numbers::pi / 3);
  EXPECT_NEAR(diff.ValueBelow(0.5 * (z1 + z2)), force / (z2 - z1), 1e-9);
  EXPECT_NEAR(diff.ValueBelow(z1 - 1e-6), 0.0, 1e-12);
  EXPECT_NEAR(diff.ValueBelow(z2 + 1e-6), 0.0, 1e-12);
  // A line load at the wall: a point force at its depth.
  w.loads = {Load{3, 1, 30, -4, 0, 0.0, 1.2, 0}};
  const WallResult l = SolveWall(w);
  ASSERT_EQ(l.Governing().design.forces.size(), 1u);
  EXPECT_NEAR(l.Governing().design.forces[0].z, 1.2, 1e-12);
  EXPECT_NEAR(l.Governing().design.forces[0].f, 30 * std::tan(std::numbers::pi / 6) - 4.0, 1e-9);
  // Crest loads: H at the anchor of a free support changes A by H and not
  // the embedment (no moment about the anchor); at the head it turns the wall.
  Wall a = UnitFactors(1, 6.0);
  a.ta = 1.0;
  const DesignCase none = SolveWall(a).Governing();
  a.loads = {Load{0, 1, 0, 10, 0, 0, 0, 0, 1}};
  const DesignCase atAnchor = SolveWall(a).Governing();
  ExpectRel(atAnchor.tCal, none.tCal, 1e-12, "t with H at the anchor");
  ExpectRel(atAnchor.anchorH, none.anchorH + 10, 1e-10, "A with H at the anchor");
  a.loads = {Load{0, 1, 0, 10, 0, 0, 0, 0, 0}};
  const DesignCase atHead = SolveWall(a).Governing();
  EXPECT_LT(atHead.tCal, none.tCal);  // pulled back at the head: less moment about the anchor towards the toe
  // A crest moment M at the anchor turns the wall about it as H at the
  // head does, H (0 - t_a) = -M: with t_a = 1, M = 10 for H = 10.
  a.loads = {Load{0, 1, 0, 0, 10, 0, 0, 0, 1}};
  const DesignCase moment = SolveWall(a).Governing();
  ExpectRel(moment.tCal, atHead.tCal, 1e-10, "moment at the anchor equals H at the head about it");
  // Unanchored, stelle is ignored: the crest load stays at the head.
  Wall u = UnitFactors(0, 3.0);
  u.loads = {Load{0, 1, 0, 10, 0, 0, 0, 0, 1}};
  EXPECT_NEAR(SolveWall(u).Governing().design.forces[0].z, 0.0, 0.0);
}

// Effective stresses and water by hand. Layers 2 m (gamma 18, wet 20),
// 3 m (19, 21), then (20, 22); water behind at 3 m, in front at 6 m; h = 5.
//   behind: z 2: 2*18 = 36; z 3: 36 + 19 = 55; z 5: 55 + 2*(21-10) = 77;
//           z 8: 77 + 3*(22-10) = 113; u(5) = 20, u(8) = 50
//   in front (from 5): z 6: 20; z 8: 20 + 2*12 = 44; u(8) = 20; net 50 - 20 = 30
//   site in water (in front at 4 m): z 8: 3*12 = 36; u(5) = 10, u(8) = 40
TEST(Ground, StressesAndWaterByHand) {
  Wall w;
  w.hw = 5;
  w.layers = {Layer{2, 18, 30}, Layer{3, 19, 30}, Layer{50, 20, 30}};
  w.layers[0].gammaWet = 20, w.layers[1].gammaWet = 21, w.layers[2].gammaWet = 22;
  w.tgh = 3;
  w.tgv = 6;
  TD_HANDLE doc = walltest::BuildDoc(w);
  Ground g = Ground::Build(ReadWallInput(doc), 50);
  TREEDOC_CloseDoc(doc);
  const std::pair<double, double> behind[] = {{0, 0}, {2, 36}, {3, 55}, {5, 77}, {8, 113}};
  for (auto [z, s] : behind) EXPECT_NEAR(g.SigmaBehind(z), s, 1e-12) << z;
  EXPECT_NEAR(g.WaterBehind(5), 20, 1e-12);
  EXPECT_NEAR(g.WaterBehind(8), 50, 1e-12);
  EXPECT_NEAR(g.WaterBehind(2), 0, 0);
  EXPECT_NEAR(g.SigmaFront(5), 0, 0);
  EXPECT_NEAR(g.SigmaFront(6), 20, 1e-12);
  EXPECT_NEAR(g.SigmaFront(8), 44, 1e-12);
  EXPECT_NEAR(g.WaterFront(8), 20, 1e-12);
  EXPECT_NEAR(g.NetWater(8), 30, 1e-12);
  EXPECT_NEAR(g.NetWater(4), 10, 1e-12);
  w.tgv = 4;
  doc = walltest::BuildDoc(w);
  g = Ground::Build(ReadWallInput(doc), 50);
  TREEDOC_CloseDoc(doc);
  EXPECT_NEAR(g.SigmaFront(8), 36, 1e-12);
  EXPECT_NEAR(g.WaterFront(5), 10, 1e-12);
  EXPECT_NEAR(g.WaterFront(8), 40, 1e-12);
  EXPECT_NEAR(g.NetWater(8), 10, 1e-12);
  // Dry: no water anywhere.
  w.tgh = w.tgv = 0;
  doc = walltest::BuildDoc(w);
  g = Ground::Build(ReadWallInput(doc), 50);
  TREEDOC_CloseDoc(doc);
  EXPECT_NEAR(g.SigmaBehind(8), 36 + 57 + 60, 1e-12);
  EXPECT_EQ(g.NetWater(20), 0.0);
}

// Options on the hand soil with all factors 1 (e_a = 6 z).
TEST(Options, RedistributionKeepsTheResultant) {
  for (auto [ta, ratio] : {std::pair{0.0, 1.0}, {0.9, 1.5}, {1.5, 2.0}}) {
    Wall w = UnitFactors(1, 6.0);
    w.ta = ta;
    const WallResult classic = SolveWall(w);
    w.kumlag = 0;
    const WallResult r = SolveWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    ASSERT_TRUE(r.redistribution.applied) << ta;
    const Piecewise& e = r.Governing().design.earth;
    // Resultant over the retained height: 6 * 6²/2 = 108; the two blocks
    // over 3 m each: lower = 108 / (3 (ratio + 1)), upper = ratio * lower.
    EXPECT_NEAR(e.Between(0, 6), 108.0, 1e-10) << ta;
    const double lower = 108.0 / (3 * (ratio + 1));
    EXPECT_NEAR(e.ValueBelow(1.0), ratio * lower, 1e-10) << ta;
    EXPECT_NEAR(e.ValueBelow(5.0), lower, 1e-10) << ta;
    // Below the excavation the classical ordinates stay.
    EXPECT_NEAR(e.ValueBelow(7.0), 42.0, 1e-10) << ta;
    EXPECT_NE(r.Governing().tCal, classic.Governing().tCal);
  }
  // Deeper supports and unanchored walls keep the classical distribution.
  Wall deep = UnitFactors(1, 6.0);
  deep.kumlag = 0;
  deep.ta = 2.5;
  EXPECT_FALSE(SolveWall(deep).redistribution.applied);
  Wall cantilever = UnitFactors(0, 3.0);
  cantilever.kumlag = 0;
  const WallResult c = SolveWall(cantilever);
  EXPECT_FALSE(c.redistribution.applied);
  EXPECT_NE(c.redistribution.note.find("klassische"), std::string::npos);
}

TEST(Options, CompactionEnvelopeAndModifiedPressures) {
  // Compaction 10 kN/m²: e_a = 6 z reaches it at 5/3 m.
  Wall w = UnitFactors(0, 3.0);
  w.mitverd = 1;
  w.eg = 10;
  const Piecewise e = SolveWall(w).Governing().design.earth;
  EXPECT_NEAR(e.ValueBelow(0.0), 10.0, 1e-12);
  EXPECT_NEAR(e.ValueBelow(1.0), 10.0, 1e-12);
  EXPECT_NEAR(e.ValueBelow(2.0), 12.0, 1e-12);
  EXPECT_NEAR(e.Between(0, 3), 10 * 5.0 / 3 + 3 * (9 - 25.0 / 9), 1e-10);
  // Increased pressure: mu 0 is the active, mu 1 the at-rest pressure.
  Wall a = walltest::Layered(1);
  a.lk.AllFactors(1.0);
  const DesignCase active = SolveWall(a).Governing();
  a.nwstand = 2;
  const DesignCase rest = SolveWall(a).Governing();
  a.nwstand = 1;
  a.erhstand = 0;
  ExpectRel(SolveWall(a).Governing().tCal, active.tCal, 1e-12, "mu 0");
  a.erhstand = 100;
  ExpectRel(SolveWall(a).Governing().tCal, rest.tCal, 1e-12, "mu 1");
  a.erhstand = 50;
  const DesignCase half = SolveWall(a).Governing();
  for (double z : {0.7, 2.9, 6.1, 8.4}) {
    const double ea = active.design.earth.ValueBelow(z), e0 = rest.design.earth.ValueBelow(z);
    EXPECT_NEAR(half.design.earth.ValueBelow(z), 0.5 * (ea + e0), 1e-9) << z;
  }
}

// A berm whose face is as steep as the ground has its crest at infinity:
// the trial wedges over that straight surface reproduce the closed form.
TEST(Options, BermAsSteepAsTheGroundIsNoBerm) {
  Wall w = UnitFactors(1, 6.0);
  w.ta = 1;
  w.gelaNeigung = 10;
  w.layers = {Layer{50, 19, 32.5, 0, 20}};
  const WallResult none = SolveWall(w);
  w.mitberme = 1;
  w.bermeAbstand = 2;
  w.bermeDicke = 1.5;
  w.bermeNeigung = 10;
  w.bermeGamma = 18;
  const WallResult berm = SolveWall(w);
  ASSERT_EQ(berm.abbruch, 0) << berm.message;
  for (double z : {0.5, 1.7, 2.99, 3.01, 5.5, 7.0, 8.3}) {
    const double a = none.Governing().design.earth.ValueBelow(z), b = berm.Governing().design.earth.ValueBelow(z);
    EXPECT_NEAR(b, a, 1e-6 * std::max(1.0, a)) << z;
  }
  ExpectRel(berm.Governing().tCal, none.Governing().tCal, 1e-6, "t_cal");
  // A real berm adds pressure, the more the closer it lies.
  w.bermeNeigung = 35;
  const WallResult near = SolveWall(w);
  w.bermeAbstand = 6;
  const WallResult far = SolveWall(w);
  ASSERT_EQ(near.abbruch, 0) << near.message;
  EXPECT_GT(near.Governing().tCal, far.Governing().tCal);
  EXPECT_GT(far.Governing().tCal, none.Governing().tCal - 1e-9);
}

// Over a berm on layered soil a wedge edge may end a hair's breadth beyond
// a layer's top: every trial wedge weighs what its overburden integrates
// to (no ordinate near 10^5 kN/m²), and the wall stays near the one without
// a berm.
TEST(Options, WedgesOverABermOnLayeredSoilWeighTheirOverburden) {
  Wall w = walltest::Layered(1);
  w.loads.clear();
  w.tgh = 3.0;
  const WallResult none = SolveWall(w);
  w.mitberme = 1, w.bermeAbstand = 2.0, w.bermeDicke = 1.5, w.bermeNeigung = 20, w.bermeGamma = 18;
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  const Ground g = Ground::Build(in, 30.0);
  for (double theta : {50.0, 60.0, 70.0}) {
    const double t = std::tan(theta * std::numbers::pi / 180.0);
    for (int i = 0; i <= 450; ++i) {
      const Point toe{0.0, 0.02 * i};
      const Point exit = g.SurfaceExit(toe, theta);
      std::vector<Point> wedge = {toe};
      for (const Point& p : g.surface)
        if (p.x < exit.x) wedge.push_back(p);
      wedge.push_back(exit);
      // The overburden along the slip surface, strip by strip.
      const int n = 2000;
      double quadrature = 0.0;
      for (int k = 0; k < n; ++k) {
        const double x = exit.x * (k + 0.5) / n;
        quadrature += g.Overburden(x, toe.z - x * t) * exit.x / n;
      }
      EXPECT_NEAR(g.Weight(wedge), quadrature, 1e-6 * std::max(1.0, quadrature)) << theta << " " << toe.z;
    }
  }
  const WallResult berm = SolveWall(w);
  ASSERT_EQ(berm.abbruch, 0) << berm.message;
  EXPECT_GT(berm.tCal, none.tCal);
  EXPECT_LT(berm.tCal, none.tCal + 1.0);
  for (double z = 0.0; z < berm.Governing().toe; z += 0.1)
    EXPECT_LT(berm.Governing().characteristic.earth.ValueBelow(z), 2.0 * none.Governing().characteristic.earth.ValueBelow(z) + 20.0)
        << z;
}

// The last trial-wedge station of a stratum is its end, never a rounding
// beyond it into the next stratum: a water level at 3.3334300000000003 m
// below a layer boundary at 2 m, where z0 + (z1 - z0) n / n rounds past z1,
// calculates.
TEST(Options, BermStationsEndWhereTheirStratumEnds) {
  Wall w = UnitFactors(1, 6.0);
  w.layers = {Layer{2.0, 18, 30, 0, 20}, Layer{30, 19, 32.5, 0, 20}};
  w.tgh = 3.3334300000000003;
  w.mitberme = 1, w.bermeAbstand = 2, w.bermeDicke = 1.5, w.bermeNeigung = 20, w.bermeGamma = 18;
  const WallResult r = SolveWall(w);
  EXPECT_EQ(r.abbruch, 0) << r.message;
}

// gamma 1.35 on every action with gamma_R,e divided by 1.35 scales every
// ordinate, actions and resistance alike, by 1.35: the same embedment, every
// force 1.35 times.
TEST(Factors, ScaledFactorsScaleTheForces) {
  Wall a = walltest::Layered(1);
  a.lk.AllFactors(1.0);
  a.gep[0] = 1.35;
  Wall b = a;
  b.lk.AllFactors(1.35);
  b.gep[0] = 1.0;
  const WallResult ra = SolveWall(a), rb = SolveWall(b);
  ASSERT_EQ(ra.cases.size(), rb.cases.size());
  for (size_t i = 0; i < ra.cases.size(); ++i) {
    const DesignCase &x = ra.cases[i], &y = rb.cases[i];
    ExpectRel(y.tCal, x.tCal, 1e-10, "t_cal");
    ExpectRel(y.anchorH, 1.35 * x.anchorH, 1e-9, "A_h");
    ExpectRel(y.beam.minMoment.value, 1.35 * x.beam.minMoment.value, 1e-9, "min M");
    ExpectRel(y.beam.maxShear.value, 1.35 * x.beam.maxShear.value, 1e-9, "max V");
  }
}

TEST(Factors, ActionsOfTheCombinationData) {
  // Without data: load case 1 permanent, the rest variable; G and G + Q.
  Wall w = walltest::Layered(1);
  WallResult r = SolveWall(w);
  ASSERT_EQ(r.cases.size(), 2u);
  EXPECT_DOUBLE_EQ(r.cases[0].comb.FactorOf(1), 1.35);
  EXPECT_DOUBLE_EQ(r.cases[0].comb.FactorOf(2), 0.0);
  EXPECT_DOUBLE_EQ(r.cases[1].comb.FactorOf(2), 1.5);
  EXPECT_NE(r.combinationRule.find("ψ = 1"), std::string::npos);
  // Data that give no load case an action: the same rule with the data's
  // factors; a missing factor falls back to DIN 1054: gamma_G,E0 1.20 in BS-P.
  w.lk.present = true;
  w.lk.gammaG[0] = 1.4;
  w.lk.gammaQ[0] = 1.6;
  r = SolveWall(w);
  ASSERT_EQ(r.cases.size(), 2u);
  EXPECT_DOUBLE_EQ(r.cases[0].comb.FactorOf(1), 1.4);
  EXPECT_DOUBLE_EQ(r.cases[1].comb.FactorOf(2), 1.6);
  EXPECT_TRUE(r.cases[0].comb.factors.fromData);
  EXPECT_DOUBLE_EQ(r.cases[0].comb.factors.gammaGE0, 1.20);
  EXPECT_NE(r.combinationRule.find("ψ = 1"), std::string::npos);
  // Load cases derived from the actions (modes 1 and 2) are not the wall's:
  // the wall's rule with the actions of its load cases. Load case 2
  // permanent (action 2, group 0), the alternatives 1 and 3 (group 2,
  // alternative group 1) each in turn.
  w.loads.push_back(Load{1, 3, 20, 0, 0, 0, 0, 0, 0, "Kran"});
  w.lk.modus = 2;
  w.lk.loadCases = {{1, 1}, {2, 2}, {3, 3}};
  w.lk.actions = {{1, 2, 1}, {2, 0, 0}, {3, 2, 1}};
  r = SolveWall(w);
  ASSERT_EQ(r.cases.size(), 3u);
  EXPECT_DOUBLE_EQ(r.cases[0].comb.FactorOf(2), 1.4);
  EXPECT_DOUBLE_EQ(r.cases[0].comb.FactorOf(1), 0.0);
  EXPECT_TRUE(r.cases[1].comb.Has(1) != r.cases[1].comb.Has(3));
  EXPECT_TRUE(r.cases[2].comb.Has(1) != r.cases[2].comb.Has(3));
  EXPECT_NE(r.cases[1].comb.Has(1), r.cases[2].comb.Has(1));
  // An accidental action: BS-A with gamma_A 1.0, gep3 and the BS-A factors.
  w.lk.actions = {{1, 1, 0}, {2, 0, 0}, {3, 3, 0}};
  w.bLastfall3 = 1;
  r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_EQ(r.cases.size(), 3u);
  const DesignCase& a = r.cases[2];
  EXPECT_EQ(a.loadCase, 3);
  EXPECT_DOUBLE_EQ(a.comb.FactorOf(3), 1.0);
  EXPECT_DOUBLE_EQ(a.comb.FactorOf(2), 1.10);  // gamma_g_3 missing: 1.10
  EXPECT_DOUBLE_EQ(a.gammaRe, 1.2);
  EXPECT_FALSE(r.cases[0].comb.Has(3));
  EXPECT_FALSE(r.cases[1].comb.Has(3));
}

// Data that give the wall's load cases their actions: the design
// combinations are the generator's, those its protocol lists for the
// geotechnical check of each design situation (STR/GEO, DIN 1054:2010 with
// DIN EN 1990/NA). Permanent action 1, variable Kat. A (psi0 0.7, psi1 0.5,
// psi2 0.3) 2, wind (0.6, 0.2, 0) 3:
//   BS-P: gamma_G 1.35 (favourable 1.00), gamma_Q 1.50; leading 1.50,
//         accompanying 1.50 psi0: Kat. A 1.05, wind 0.90;
//   BS-T: 1.20, 1.30; accompanying 0.91 and 0.78;
//   BS-A: gamma_G 1.10, A 1.00, leading gamma_Q psi1, others gamma_Q psi2:
//         Kat. A 1.10 0.5 = 0.55 or 1.10 0.3 = 0.33, wind 1.10 0.2 = 0.22
//         or 1.10 0 (left out).
TEST(Combinations, TheGeneratorsOfTheDataAsItsProtocolListsThem) {
  struct Case {
    const char* name;
    std::function<void(Wall&)> change;
    std::vector<std::string> rules;
    std::vector<int> situations, leading;
    double soil;
  } cases[] = {
      {"BS-P", [](Wall&) {},
       {"1.35*(1) + 1.50*(2) + 0.90*(3)", "1.35*(1) + 1.05*(2) + 1.50*(3)", "1.00*(1) + 1.50*(2) + 0.90*(3)",
        "1.00*(1) + 1.05*(2) + 1.50*(3)"},
       {1, 1, 1, 1}, {2, 3, 2, 3}, 1.35},
      {"BS-T", [](Wall& w) { w.lastfall = 1; },
       {"1.20*(1) + 1.30*(2) + 0.78*(3)", "1.20*(1) + 0.91*(2) + 1.30*(3)", "1.00*(1) + 1.30*(2) + 0.78*(3)",
        "1.00*(1) + 0.91*(2) + 1.30*(3)"},
       {2, 2, 2, 2}, {2, 3, 2, 3}, 1.20},
      {"no favourable permanent variant", [](Wall& w) { w.lk.gammaInfCheck = 0; },
       {"1.35*(1) + 1.50*(2) + 0.90*(3)", "1.35*(1) + 1.05*(2) + 1.50*(3)"}, {1, 1}, {2, 3}, 1.35},
      {"gamma_G,sup 1.50", [](Wall& w) { w.lk.gInfFactor = 1.111111111111111; },
       {"1.50*(1) + 1.50*(2) + 0.90*(3)", "1.50*(1) + 1.05*(2) + 1.50*(3)", "1.00*(1) + 1.50*(2) + 0.90*(3)",
        "1.00*(1) + 1.05*(2) + 1.50*(3)"},
       {1, 1, 1, 1}, {2, 3, 2, 3}, 1.50},
      {"BS-A",
       [](Wall& w) {
         w.lk.gammaInfCheck = 0;
         w.bLastfall3 = 1;
         w.loads.push_back(Load{0, 4, 0, 20.0});
         w.lk.loadCases.push_back({4, 4});
         w.lk.actions.push_back({4, 3, 0});
       },
       {"1.35*(1) + 1.50*(2) + 0.90*(3)", "1.35*(1) + 1.05*(2) + 1.50*(3)", "1.10*(1) + 0.55*(2) + 1.00*(4)",
        "1.10*(1) + 0.33*(2) + 0.22*(3) + 1.00*(4)"},
       {1, 1, 3, 3}, {2, 3, 2, 3}, 1.35},
      {"alternative load cases of one action",
       [](Wall& w) {
         w.lk.gammaInfCheck = 0;
         w.lk.loadCases = {{1, 1}, {2, 2}, {3, 2}};
         w.lk.actions = {{1, 0, 0}, {2, 2, 0}};
       },
       {"1.35*(1) + 1.50*(2)", "1.35*(1) + 1.50*(3)"}, {1, 1}, {2, 3}, 1.35},
  };
  for (const Case& c : cases) {
    Wall w = walltest::Layered(1);
    w.loads = {Load{1, 1, 5}, Load{1, 2, 10}, Load{0, 3, 0, 3.0}};
    w.lk.present = true;
    w.lk.loadCases = {{1, 1}, {2, 2}, {3, 3}};
    w.lk.actions = {{1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 8}};
    c.change(w);
    const WallResult r = SolveWall(w);
    ASSERT_EQ(r.abbruch, 0) << c.name << ": " << r.message;
    ASSERT_EQ(r.cases.size(), c.rules.size()) << c.name;
    EXPECT_NE(r.combinationRule.find("Lastkombinationsgenerator"), std::string::npos) << c.name;
    for (size_t i = 0; i < c.rules.size(); ++i) {
      const Combination& k = r.cases[i].comb;
      EXPECT_EQ(k.text, c.rules[i]) << c.name << " " << i;
      EXPECT_EQ(k.situation, c.situations[i]) << c.name << " " << i;
      EXPECT_EQ(k.leading, c.leading[i]) << c.name << " " << i;
      EXPECT_TRUE(k.permanent.at(1)) << c.name;
      // The factors of the load cases are the rule's.
      std::string rule;
      for (const auto& [lf, f] : k.factor) rule += (rule.empty() ? "" : " + ") + Fixed(f, 2) + "*(" + std::to_string(lf) + ")";
      EXPECT_EQ(rule, c.rules[i]) << c.name << " " << i;
    }
    EXPECT_DOUBLE_EQ(r.cases[0].comb.gammaSoil, c.soil) << c.name;
    EXPECT_DOUBLE_EQ(r.cases[0].comb.gammaWater, c.soil) << c.name;
  }

  // A load whose load case has no action of the data would be in no
  // combination: refused, naming the load.
  Wall w = walltest::Layered(1);
  w.loads = {Load{1, 1, 5}, Load{1, 5, 10}};
  w.lk.present = true;
  w.lk.loadCases = {{1, 1}};
  w.lk.actions = {{1, 0, 0}};
  const WallResult r = SolveWall(w);
  EXPECT_EQ(r.abbruch, 1);
  EXPECT_NE(r.message.find("Last 2, \"lf\": Lastfall 5 ist in der Lastüberlagerung keiner Einwirkung zugeordnet"),
            std::string::npos)
      << r.message;
}

// The checks by hand. Homogeneous sand, gamma 18, phi 30, delta_a 20,
// delta_p -15, all factors 1, anchored at the head at 10°, h = 6, a crest
// load V = 50 kN/m, the wall weighing 100 kg/m².
//   K_ah = 0.279384 => e_a = 5.028912 z; K_ph = 4.806930 => e_p = 86.52474 (z - 6)
//   Free support about the anchor (z = 0), T = 6 + t:
//     5.028912 T³/3 = 86.52474 (T³/3 - 3 T² + 36)
//   A_h = 5.028912 T²/2 - 86.52474 t²/2,  B_h = 86.52474 t²/2
//   vertical (characteristic = design here):
//     E_av = tan 20° * 5.028912 T²/2,  A_v = A_h tan 10°,  V = 50,
//     G = 100 * 9.81e-3 * (6 + t),  B_v = B_h tan 15°
TEST(Checks, BearingByHand) {
  Wall w = UnitFactors(1, 6.0);
  w.layers = {Layer{50, 18, 30, 0, 20, -15}};
  w.ankerNeigung = 10;
  w.loads = {Load{0, 1, 50}};
  w.profile = {{"g", "100"}};
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const double ka = 18 * Active(30, 20, 0, 0).kagh, kp = 18 * PassiveCoefficient(30, -15);
  const double T = Bisect([&](double x) { return ka * x * x * x / 3 - kp * (x * x * x / 3 - 3 * x * x + 36); }, 6.5, 12), t = T - 6;
  ExpectRel(r.tCal, t, 1e-10, "t_cal");
  const double ah = ka * T * T / 2 - kp * t * t / 2, bh = kp * t * t / 2;
  ExpectRel(r.Governing().anchorH, ah, 1e-9, "A_h");
  // Horizontal: designed, the resistance is used up.
  ExpectRel(r.horizontal.bhd, bh, 1e-9, "B_h,d");
  ExpectRel(r.horizontal.ephd, bh, 1e-9, "E_ph,d");
  EXPECT_NEAR(r.horizontal.utilisation, 1.0, 1e-12);
  const VerticalCheck& v = r.vertical;
  ASSERT_TRUE(v.done);
  const double tan20 = std::tan(Rad(20)), tan10 = std::tan(Rad(10)), tan15 = std::tan(Rad(15));
  ExpectRel(v.eavk, tan20 * ka * T * T / 2, 1e-9, "E_av,k");
  ExpectRel(v.avk, ah * tan10, 1e-9, "A_v,k");
  ExpectRel(v.vk, 50, 1e-12, "V_k");
  // The wall as built: its embedment rounded up to the centimetres printed.
  ExpectRel(v.gk, 100 * 9.81e-3 * (6 + std::ceil(100 * t) / 100), 1e-10, "G_k");
  EXPECT_DOUBLE_EQ(v.cvk, 0.0);
  ExpectRel(v.bvk, bh * tan15, 1e-9, "B_v,k");
  ExpectRel(v.down, v.gk + v.eavk + v.avk + v.vk, 1e-12, "down");
  ExpectRel(v.sum, v.down - v.bvk, 1e-12, "sum");
  ExpectRel(v.utilisation, v.bvk / v.down, 1e-12, "utilisation");
  // Without the wall's weight the check is left out with a note.
  w.profile.clear();
  const WallResult n = SolveWall(w);
  EXPECT_FALSE(n.vertical.done);
  bool noted = false;
  for (const std::string& s : n.notes) noted = noted || s.find("Vertikalkomponente") != std::string::npos;
  EXPECT_TRUE(noted);
}

// Section stress of the hand case of system 1 (h 6, head anchor, unit
// factors) with a crest load V = 50: N = 50 everywhere (no wall friction, a
// horizontal anchor), so sigma is largest at the largest moment:
//   sigma_d = 1000 * 160.214 / 2000 + 10 * 50 / 200 = 80.107 + 2.5 N/mm²,
//   sigma_Rd = 355 / 1.1 = 322.727 N/mm².
TEST(Checks, ProfileByHand) {
  Wall w = UnitFactors(1, 6.0);
  w.loads = {Load{0, 1, 50}};
  w.profileName = "U 600x420x13";
  w.profile = {{"Wy", "2000"}, {"A", "200,0"}, {"g", "157"}, {"Iy", "50000"}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const ProfileCheck& p = r.profile;
  ASSERT_TRUE(p.done);
  const double m = -r.Governing().beam.minMoment.value;
  ExpectRel(m, 160.214, 1e-6, "|M|");
  ExpectRel(p.sigmaD, 1000 * m / 2000 + 10 * 50 / 200.0, 1e-10, "sigma_d");
  ExpectRel(p.sigmaRd, 355 / 1.1, 1e-12, "sigma_Rd");
  ExpectRel(p.utilisation, p.sigmaD / p.sigmaRd, 1e-12, "utilisation");
  ExpectRel(p.z, r.Governing().beam.minMoment.z, 1e-9, "z");
  EXPECT_EQ(p.name, "U 600x420x13");
  // A missing value: no check, a note.
  w.steel.erase("fyk");
  EXPECT_FALSE(SolveWall(w).profile.done);
  w.steel["fyk"] = "keine Zahl";
  EXPECT_FALSE(SolveWall(w).profile.done);
}

namespace {

Wall DeepSlipWall(int typ) {
  Wall w = UnitFactors(1, 6.0);
  w.module = "G3";
  w.ta = 1;
  w.ankerNeigung = 20;
  w.ankerAbstand = 2.5;
  w.ankerLaenge = 12;
  w.anchor.typ = typ;
  if (typ == 0) {
    w.anchor.lv = 4, w.anchor.dvk = 15, w.anchor.asMin = 12.57, w.anchor.ft01k = 500, w.anchor.gammaM = 1.1;
    w.anchor.qsk = 150;
  } else {
    w.anchor.plateH = 1.0, w.anchor.plateB = 1.0, w.anchor.aShaft = 20, w.anchor.fyk = 355, w.anchor.gammaM0 = 1.0;
    w.anchor.aCore = 15, w.anchor.fuak = 510, w.anchor.kt = 0.9, w.anchor.gammaMb = 1.25, w.anchor.qsk = 400;
  }
  return w;
}

}  // namespace

// Anchor checks per anchor, A_d = A_h a_q / cos 20°:
//   grouted: R_t,d = 12.57 cm² * 500 N/mm² / 1.15 = 546.52 kN,
//            R_a,d = pi * 0.15 m * 4 m * 150 kN/m² / 1.1 = 257.04 kN;
//   tie rod: R_t,d = min(20 * 355 / 1.0, 0.9 * 15 * 510 / 1.25) (cm² * N/mm² = 0.1 kN)
//            = min(710, 550.8) = 550.8 kN; R_a,d = Q_sk / gamma_R,e = 400 kN.
TEST(Checks, AnchorByHand) {
  const WallResult g = SolveWall(DeepSlipWall(0));
  ASSERT_EQ(g.abbruch, 0) << g.message;
  const double ad = g.Governing().anchorH * 2.5 / std::cos(Rad(20));
  ASSERT_TRUE(g.anchor.material && g.anchor.pullout);
  ExpectRel(g.anchor.ad, ad, 1e-12, "A_d");
  ExpectRel(g.anchor.rmd, 12.57 * 500 * 0.1 / 1.15, 1e-12, "R_t,d");
  ExpectRel(g.anchor.rmd, 546.52, 1e-5, "R_t,d value");
  ExpectRel(g.anchor.rad, std::numbers::pi * 0.15 * 4 * 150 / 1.1, 1e-12, "R_a,d");
  ExpectRel(g.anchor.rad, 257.04, 1e-5, "R_a,d value");
  ExpectRel(g.anchor.materialUtil, ad / g.anchor.rmd, 1e-12, "material");
  ExpectRel(g.anchor.pulloutUtil, ad / g.anchor.rad, 1e-12, "pull-out");
  const WallResult t = SolveWall(DeepSlipWall(1));
  ASSERT_EQ(t.abbruch, 0) << t.message;
  ExpectRel(t.anchor.rmd, 550.8, 1e-12, "tie rod R_t,d");
  ExpectRel(t.anchor.rad, 400.0, 1e-12, "tie rod R_a,d");
  // Without the tendon's values: that check is left out, the rest runs.
  Wall w = DeepSlipWall(0);
  w.anchor.asMin = 0;
  const WallResult n = SolveWall(w);
  EXPECT_FALSE(n.anchor.material);
  EXPECT_TRUE(n.anchor.pullout);
  // A strut has no anchor checks.
  w.anker = 0;
  w.module = "G2";
  const WallResult s = SolveWall(w);
  EXPECT_FALSE(s.anchor.material || s.anchor.pullout || s.kranzQ.done);
  EXPECT_DOUBLE_EQ(s.Governing().anchorAxial, s.Governing().anchorH);
  EXPECT_DOUBLE_EQ(s.Governing().anchorPerAnchor, 0.0);
}

// A check that cannot be made names only the inputs it misses, in the notes
// and in the summary's record, which lists it as not made; the count of
// checks not met is not changed by it.
TEST(Checks, ACheckThatCannotBeMadeNamesTheInputsItMisses) {
  struct Case {
    int typ;
    std::function<void(walltest::Anchor&)> clear;
    const char* name;  // in the summary
    const char* note;
  } cases[] = {
      {0, [](walltest::Anchor& a) { a.qsk = 0; }, "Herausziehen des Ankers",
       "Herausziehen des Ankers nicht nachgewiesen: q_sk fehlt"},
      {0, [](walltest::Anchor& a) { a.dvk = 0, a.qsk = 0; }, "Herausziehen des Ankers",
       "Herausziehen des Ankers nicht nachgewiesen: d_vk und q_sk fehlen"},
      {0, [](walltest::Anchor& a) { a.dvk = 0, a.lv = 0, a.gammaM = 0; }, "Herausziehen des Ankers",
       "Herausziehen des Ankers nicht nachgewiesen: d_vk, l_v und γ_a fehlen"},
      {0, [](walltest::Anchor& a) { a.ft01k = 0; }, "Tragfähigkeit des Zugglieds",
       "Materialversagen des Ankers nicht nachgewiesen: f_t0.1,k fehlt"},
      {1, [](walltest::Anchor& a) { a.qsk = 0; }, "Herausziehen des Ankers",
       "Herausziehen der Ankertafel nicht nachgewiesen: Q_sk fehlt"},
      {1, [](walltest::Anchor& a) { a.kt = 0, a.gammaMb = 0; }, "Tragfähigkeit des Zugglieds",
       "Materialversagen des Rundstahlankers nicht nachgewiesen: k_t* und γ_Mb fehlen"},
  };
  for (const Case& c : cases) {
    Wall w = DeepSlipWall(c.typ);
    c.clear(w.anchor);
    const WallResult r = SolveWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    EXPECT_EQ(std::count(r.notes.begin(), r.notes.end(), c.note), 1) << c.note;
    const std::string why = std::string(c.note).substr(std::string(c.note).find(": ") + 2);
    const auto k = std::find_if(r.checks.begin(), r.checks.end(), [&](const CheckRecord& k) { return k.name == c.name; });
    ASSERT_NE(k, r.checks.end()) << c.name;
    EXPECT_EQ(k->notMade, why);
    EXPECT_FALSE(k->met);
    // Named as not made, with what it misses; never a success.
    EXPECT_NE(r.message.find("nicht nachgewiesen: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(std::string(c.name) + " (" + why + ")"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("erfolgreich"), std::string::npos) << r.message;

    const TD_HANDLE doc = walltest::BuildDoc(w);
    WriteResult(doc, r);
    const TD_HANDLE summary = Find(doc, "result/zusammenfassung");
    const auto count = [&](bool made) {
      return std::count_if(r.checks.begin(), r.checks.end(),
                           [&](const CheckRecord& k) { return made ? k.notMade.empty() && !k.met : !k.notMade.empty(); });
    };
    EXPECT_EQ(TREEDOC_GetInt(summary, "nicht_erfuellt"), count(true));
    EXPECT_EQ(TREEDOC_GetInt(summary, "nicht_nachgewiesen"), count(false));
    TD_HANDLE e = TREEDOC_GetFirstChild(summary);
    while (e && std::string(TREEDOC_GetString(e, "name")) != c.name) e = TREEDOC_GetNextChild(e);
    ASSERT_NE(e, 0u) << c.name;
    EXPECT_EQ(TREEDOC_GetInt(e, "nachgewiesen"), 0);
    EXPECT_EQ(TREEDOC_GetInt(e, "erfuellt"), 0);
    EXPECT_EQ(TREEDOC_GetString(e, "grund"), why);
    TREEDOC_CloseDoc(doc);
  }
}

// Kranz on the homogeneous case: one lamella. The grouted body's middle
// lies 12 - 4/2 = 10 m along the anchor: K = (10 cos 20°, 1 + 10 sin 20°).
//   The body: ground z = 0 from the wall to x_K, the joint from the toe
//   (0, T) to K: G = 18 x_K (T + z_K) / 2.
//   The anchor wall: E_1 = 18 z_K² / 2 / 3 = 3 z_K² (delta 0).
//   The wall: E_ah = 3 T², E_av = 0.  Joint angle w = atan((T - z_K) / x_K).
//   A = [(E_ah - E_1) cos(30° - w) + G sin(30° - w)] / cos(30° - w - 20°)
//   possible design force per anchor: A * 2.5 / 1.0; the anchor's: A_h 2.5 / cos 20°.
TEST(Checks, DeepSlipJointByHand) {
  const WallResult r = SolveWall(DeepSlipWall(0));
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const KranzCheck& k = r.kranzQ;
  ASSERT_TRUE(k.done) << k.note;
  const double T = r.Governing().toe, xk = 10 * std::cos(Rad(20)), zk = 1 + 10 * std::sin(Rad(20));
  EXPECT_NEAR(k.xEnd, xk, 1e-12);
  EXPECT_NEAR(k.zEnd, zk, 1e-12);
  const double G = 18 * xk * (T + zk) / 2, e1 = 3 * zk * zk, eah = 3 * T * T;
  const double w = std::atan((T - zk) / xk);
  const double a = ((eah - e1) * std::cos(Rad(30) - w) + G * std::sin(Rad(30) - w)) / std::cos(Rad(30) - w - Rad(20));
  for (const KranzCheck::Variant* v : {&k.g, &k.q}) {
    ASSERT_EQ(v->lamellae.size(), 1u);
    ExpectRel(v->weight, G, 1e-12, "G");
    ExpectRel(v->e1, e1, 1e-12, "E_1");
    ExpectRel(v->eah, eah, 1e-12, "E_ah");
    ExpectRel(v->possible, a, 1e-11, "A_moegl");
    ExpectRel(v->amd, a * 2.5, 1e-11, "A_moegl,d");
    ExpectRel(v->ad, r.Governing().anchorH * 2.5 / std::cos(Rad(20)), 1e-10, "A_d");
    EXPECT_LE(v->lamellae[0].closure, 1e-9 * (G + eah));
  }
  // The grouted anchor's tie rod variant ends at the plate's foot.
  const WallResult p = SolveWall(DeepSlipWall(1));
  ASSERT_TRUE(p.kranzQ.done) << p.kranzQ.note;
  EXPECT_NEAR(p.kranzQ.zEnd, 1 + 12 * std::sin(Rad(20)) + 0.5, 1e-12);
  // An anchor rising out of the ground: no joint, and the report says why.
  Wall rising = DeepSlipWall(0);
  rising.ankerNeigung = -20;
  const WallResult u = SolveWall(rising);
  ASSERT_EQ(u.abbruch, 0) << u.message;
  EXPECT_FALSE(u.kranzQ.done);
  EXPECT_EQ(u.kranzQ.note, "tiefe Gleitfuge nicht nachgewiesen: das Ankerende liegt nicht im Boden");
  // Layers: every lamella's polygon closes.
  Wall layered = DeepSlipWall(0);
  layered.layers = {Layer{2.5, 18, 30}, Layer{3.0, 19, 32.5}, Layer{50, 20, 35, 5}};
  layered.loads = {Load{1, 2, 10}, Load{3, 1, 40, 5, 0, 4.0, 0.0}};
  const WallResult l = SolveWall(layered);
  ASSERT_EQ(l.abbruch, 0) << l.message;
  ASSERT_TRUE(l.kranzQ.done) << l.kranzQ.note;
  EXPECT_GT(l.kranzQ.q.lamellae.size(), 1u);
  for (const KranzCheck::Variant* v : {&l.kranzG.g, &l.kranzQ.q})
    for (const Lamella& m : v->lamellae) EXPECT_LE(m.closure, 1e-9 * (v->weight + v->eah + v->e1));
  EXPECT_GT(l.kranzQ.q.ad, l.kranzG.g.ad);
}

// Leading layers without weight are air: a wall whose head stands 1.5 m
// above the ground is the same wall with the head at the ground, every
// depth 1.5 m lower.
TEST(Geometry, AirLayersEqualALowerHead) {
  Wall b = walltest::Layered(1);
  b.loads.resize(3);  // no crest loads: they stand at the head
  Wall a = b;
  a.layers.insert(a.layers.begin(), Layer{1.5, 0, 0});
  a.hw += 1.5;
  a.ta += 1.5;
  for (Load& l : a.loads) l.y += 1.5;
  const WallResult ra = SolveWall(a), rb = SolveWall(b);
  ASSERT_EQ(ra.abbruch, 0) << ra.message;
  ASSERT_EQ(ra.cases.size(), rb.cases.size());
  for (size_t i = 0; i < ra.cases.size(); ++i) {
    const DesignCase &x = ra.cases[i], &y = rb.cases[i];
    ExpectRel(x.tCal, y.tCal, 1e-10, "t_cal");
    ExpectRel(x.anchorH, y.anchorH, 1e-9, "A_h");
    ExpectRel(x.beam.minMoment.value, y.beam.minMoment.value, 1e-9, "min M");
    ExpectRel(x.beam.minMoment.z, y.beam.minMoment.z + 1.5, 1e-9, "z of min M");
  }
}

// A cohesive soil that stands by itself gets the EAB minimum earth
// pressure (never t_cal 0, A 0): the pressure with phi 40°, c 0,
// K = (1 - sin 40°)/(1 + sin 40°) = 0.217443.
TEST(Faults, CohesiveSoilGetsTheMinimumPressure) {
  Wall w;
  w.system = 1;
  w.module = "G2";
  w.ta = 0.5;
  w.layers = {Layer{30, 20, 20, 40}};
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const double k40 = (1 - std::sin(Rad(40))) / (1 + std::sin(Rad(40)));
  EXPECT_NEAR(k40, 0.217443, 1e-6);
  EXPECT_NEAR(r.Governing().design.earth.ValueBelow(2.0), 1.35 * k40 * 20 * 2, 1e-9);
  EXPECT_GT(r.tCal, 0.0);
  EXPECT_GT(r.Governing().anchorH, 0.0);
}

namespace {

// "dataLength" before "data" (and "poi"); data as float32 of that length.
void ExpectRecord(TD_HANDLE doc, const std::string& path, int type, int width, const char* unit, int lkNr) {
  const TD_HANDLE e = Find(doc, path);
  ASSERT_NE(e, 0u) << path;
  EXPECT_EQ(TREEDOC_GetInt(e, "type"), type) << path;
  EXPECT_STREQ(TREEDOC_GetString(e, "unit"), unit) << path;
  EXPECT_EQ(TREEDOC_GetInt(e, "lkNr"), lkNr) << path;
  int lengthAt = -1, dataAt = -1, poiAt = -1, i = 0;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a), ++i) {
    const std::string n = TREEDOC_GetAttrNameByHandle(a);
    if (n == "dataLength") lengthAt = i;
    if (n == "data") dataAt = i;
    if (n == "poi") poiAt = i;
  }
  ASSERT_GE(lengthAt, 0) << path;
  EXPECT_LT(lengthAt, dataAt) << path;
  if (poiAt >= 0) {
    EXPECT_LT(lengthAt, poiAt) << path;
  }
  const int n = TREEDOC_GetInt(e, "dataLength");
  ASSERT_GT(n, 0);
  EXPECT_EQ(TREEDOC_GetBinDataLength(e, "data"), n * width * 4) << path;
  if (poiAt >= 0) {
    EXPECT_EQ(TREEDOC_GetBinDataLength(e, "poi"), n * 4) << path;
  }
}

std::vector<float> Curve(TD_HANDLE doc, const std::string& path, int width) {
  const TD_HANDLE e = Find(doc, path);
  const int n = TREEDOC_GetInt(e, "dataLength");
  std::vector<float> data(static_cast<size_t>(n) * width);
  TREEDOC_GetBinData(e, "data", data.data(), n * width * 4);
  return data;
}

}  // namespace

TEST(Documents, WritesWhatTheModuleReads) {
  Wall w = walltest::Layered(1);
  w.ankerAbstand = 2.0;
  w.rundung = 10;
  w.profileName = "U 600x420x13";
  w.profile = {{"Wy", "2500"}, {"A", "180"}, {"g", "140"}, {"Iy", "60000"}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallResult r = Solve(ReadWallInput(doc));
  ASSERT_EQ(r.abbruch, 0) << r.message;
  WriteResult(doc, r, true);
  const TD_HANDLE result = Find(doc, "result");
  EXPECT_EQ(TREEDOC_GetInt(result, "abbruch"), 0);
  EXPECT_STREQ(TREEDOC_GetString(result, "message"), "Berechnung erfolgreich abgeschlossen.");
  const TD_HANDLE geo = Find(doc, "result/geometrie");
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(geo, "t_cal"), r.tCal);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(geo, "t_ges"), RoundUpDepth(r.tCal, 10));
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(geo, "massgebende_LK"), r.Governing().number);
  // System 1: the sums are forces (B_h,d, E_ph,d), positive, with the utilisation.
  const TD_HANDLE checks = Find(doc, "result/nachweise");
  EXPECT_FALSE(TREEDOC_HasAttr(checks, "SummeMomente_aktiv"));
  EXPECT_NEAR(TREEDOC_GetDouble(checks, "SummeQuerkraefte_aktiv"), r.horizontal.bhd, 1e-9);
  EXPECT_NEAR(TREEDOC_GetDouble(checks, "SummeQuerkraefte_passiv"), r.horizontal.ephd, 1e-9);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(checks, "Ausnutzung"), 1.0);
  EXPECT_FALSE(TREEDOC_HasAttr(checks, "Zielverdrehung"));
  EXPECT_NEAR(TREEDOC_GetDouble(Find(doc, "result/profil"), "sigma_d"), r.profile.sigmaD, 1e-9);
  EXPECT_STREQ(TREEDOC_GetString(Find(doc, "result/profil"), "name"), "U 600x420x13");
  EXPECT_NEAR(TREEDOC_GetDouble(Find(doc, "result/trag/horizontal"), "ausnutzung"), 1.0, 1e-12);
  EXPECT_NEAR(TREEDOC_GetDouble(Find(doc, "result/trag/vertikal"), "summe"), r.vertical.sum, 1e-9);
  EXPECT_EQ(Find(doc, "result/tgf"), 0u);  // G2: no deep slip joint
  const int g = r.Governing().number;
  ExpectRecord(doc, "result/Erddruck", 2, 3, "kN/m²", g);
  ExpectRecord(doc, "result/Querkraft", 0, 2, "kN/m", g);
  ExpectRecord(doc, "result/Moment", 0, 2, "kNm/m", g);
  ExpectRecord(doc, "result/Ankerkraft/horizontal", 0, 2, "kN/m", g);
  ExpectRecord(doc, "result/Ankerkraft/in_Ankerrichtung", 0, 2, "kN/m", g);
  ExpectRecord(doc, "result/Ankerkraft/je_Anker", 0, 2, "kN", g);
  ExpectRecord(doc, "result/LK_1/Moment", 0, 2, "kNm/m", 1);
  ExpectRecord(doc, "result/LK_2/Querkraft", 0, 2, "kN/m", 2);
  EXPECT_STREQ(TREEDOC_GetString(Find(doc, "result/Ankerkraft"), "title"), "Ankerkraft");
  // The curves run from the head to the toe, and shear and moment close there;
  // the extremes are marked.
  const std::vector<float> m = Curve(doc, "result/Moment", 2);
  const size_t n = m.size() / 2;
  EXPECT_FLOAT_EQ(m[0], 0.0f);
  EXPECT_NEAR(m[2 * n - 2], r.Governing().toe, 1e-5);
  EXPECT_NEAR(m[2 * n - 1], 0.0, 1e-3);
  std::vector<int> poi(n);
  TREEDOC_GetBinData(Find(doc, "result/Moment"), "poi", poi.data(), static_cast<int>(n * 4));
  float lowest = 0;
  size_t lowestAt = 0;
  for (size_t i = 0; i < n; ++i)
    if (m[2 * i + 1] < lowest) lowest = m[2 * i + 1], lowestAt = i;
  EXPECT_NEAR(lowest, r.Governing().beam.minMoment.value, 1e-3);
  EXPECT_EQ(poi[lowestAt], 1);
  // The anchor shows as a jump of the shear: two points at its depth.
  const std::vector<float> v = Curve(doc, "result/Querkraft", 2);
  int atAnchor = 0;
  for (size_t i = 0; i < v.size() / 2; ++i) atAnchor += v[2 * i] == float(w.ta);
  EXPECT_EQ(atAnchor, 2);
  // A second write replaces the result; "results" never appears.
  WriteResult(doc, r);
  int results = 0;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "result"); e; e = TREEDOC_FindNextChild(e, "result"))
    ++results;
  EXPECT_EQ(results, 1);
  EXPECT_EQ(Find(doc, "results"), 0u);
  EXPECT_EQ(Find(doc, "result/LK_1"), 0u);
  TREEDOC_CloseDoc(doc);
}

TEST(Documents, SumsOfEverySystemAndTheDeepSlipJoint) {
  // System 0: moments; systems 2 and 3 with E and I: rotations in mrad.
  Wall w0 = UnitFactors(0, 3.0);
  TD_HANDLE doc = walltest::BuildDoc(w0);
  WriteResult(doc, Solve(ReadWallInput(doc)));
  EXPECT_TRUE(TREEDOC_HasAttr(Find(doc, "result/nachweise"), "SummeMomente_aktiv"));
  EXPECT_FALSE(TREEDOC_HasAttr(Find(doc, "result/nachweise"), "SummeQuerkraefte_aktiv"));
  EXPECT_EQ(Find(doc, "result/profil"), 0u);  // no profile found
  EXPECT_EQ(Find(doc, "result/Ankerkraft"), 0u);
  TREEDOC_CloseDoc(doc);

  Wall w2 = UnitFactors(2, 6.0);
  w2.einspannung = 50;
  w2.profile = {{"Wy", "2000"}, {"A", "200"}, {"g", "150"}, {"Iy", "50000"}};
  w2.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  doc = walltest::BuildDoc(w2);
  const WallResult r2 = Solve(ReadWallInput(doc));
  WriteResult(doc, r2);
  const TD_HANDLE n = Find(doc, "result/nachweise");
  const double ei = 210000 * 1e3 * 50000 * 1e-8;
  EXPECT_NEAR(TREEDOC_GetDouble(n, "Zielverdrehung"), 1000 * std::fabs(r2.Governing().targetRotation) / ei, 1e-12);
  // Designed: the actions' rotation beyond the target equals the resistance's.
  EXPECT_NEAR(TREEDOC_GetDouble(n, "SummeVerdrehung_aktiv"), TREEDOC_GetDouble(n, "SummeVerdrehung_passiv"), 1e-9);
  EXPECT_GT(TREEDOC_GetDouble(n, "Zielverdrehung"), 0.0);
  ExpectRecord(doc, "result/Verdrehung", 0, 2, "mrad", 1);
  ExpectRecord(doc, "result/Biegelinie", 0, 2, "mm", 1);
  // The deflection is 0 at the anchor and at the toe (the chord).
  const std::vector<float> d = Curve(doc, "result/Biegelinie", 2);
  EXPECT_NEAR(d[1], r2.Governing().beam.Deflection(0) * 1000, 1e-3);
  EXPECT_NEAR(d[d.size() - 1], 0.0, 1e-6);
  TREEDOC_CloseDoc(doc);

  // A strut: only the horizontal force, no force along an anchor, none per anchor.
  Wall strut = UnitFactors(1, 6.0);
  strut.anker = 0;
  strut.ankerNeigung = 20;
  strut.ankerAbstand = 2.0;
  doc = walltest::BuildDoc(strut);
  WriteResult(doc, Solve(ReadWallInput(doc)));
  EXPECT_NE(Find(doc, "result/Ankerkraft/horizontal"), 0u);
  EXPECT_EQ(Find(doc, "result/Ankerkraft/in_Ankerrichtung"), 0u);
  EXPECT_EQ(Find(doc, "result/Ankerkraft/je_Anker"), 0u);
  TREEDOC_CloseDoc(doc);

  doc = walltest::BuildDoc(DeepSlipWall(0));
  const WallResult r3 = Solve(ReadWallInput(doc));
  WriteResult(doc, r3);
  EXPECT_NEAR(TREEDOC_GetDouble(Find(doc, "result/tgf/ankerkraft"), "amgd"), r3.kranzG.g.amd, 1e-9);
  EXPECT_NEAR(TREEDOC_GetDouble(Find(doc, "result/tgf/materialversagen"), "rmd"), r3.anchor.rmd, 1e-9);
  EXPECT_NEAR(TREEDOC_GetDouble(Find(doc, "result/tgf/herausziehen"), "td"), r3.anchor.rad, 1e-9);
  TREEDOC_CloseDoc(doc);
}

TEST(Documents, ReadingAndSolvingNeverChangesTheInput) {
  for (const Wall& w : {walltest::Layered(1), DeepSlipWall(0)}) {
    const TD_HANDLE doc = walltest::BuildDoc(w);
    const std::string before = walltest::FingerprintOf(Find(doc, "input"));
    const std::string info = walltest::FingerprintOf(Find(doc, "info"));
    WriteResult(doc, Solve(ReadWallInput(doc)), true);
    EXPECT_EQ(walltest::FingerprintOf(Find(doc, "input")), before);
    EXPECT_EQ(walltest::FingerprintOf(Find(doc, "info")), info);
    TREEDOC_CloseDoc(doc);
  }
}

TEST(Refusals, BadInputIsNamedAndNothingElseIsWritten) {
  struct Case {
    const char* what;
    void (*change)(Wall&);
    const char* inMessage;
  };
  const Case cases[] = {
      {"gamma_feucht at the water", [](Wall& w) { w.tgh = 2.0; w.layers[0].gammaWet = 9.0; }, "Bodenaufbau, Schicht 1, \"gamma_feucht\""},
      {"air down to the bottom", [](Wall& w) { w.layers.insert(w.layers.begin(), Layer{5.0, 0, 0}); }, "\"wand_hw\""},
      {"gamma 0 below the first soil", [](Wall& w) { w.layers.push_back(Layer{2.0, 0, 30}); }, "Bodenaufbau, Schicht 2, \"gamma\""},
      {"negative thickness", [](Wall& w) { w.layers.push_back(Layer{-1.0}); }, "Bodenaufbau, Schicht 2, \"sd\": negative Schichtdicke"},
      {"phi above 50", [](Wall& w) { w.layers[0].phi = 55; }, "Bodenaufbau, Schicht 1, \"phi\""},
      {"wall friction above phi", [](Wall& w) { w.layers[0].delta = 31; }, "\"delta\""},
      {"ground steeper than phi", [](Wall& w) { w.gelaNeigung = 35; }, "Geländeneigung"},
      {"anchor below the excavation", [](Wall& w) { w.module = "G2"; w.system = 1; w.ta = 5.0; }, "\"tiefe_anker\""},
      {"anchor inclined 90°", [](Wall& w) { w.module = "G2"; w.system = 3; w.ankerNeigung = 90; }, "\"ankerneigung\""},
      {"fixity above 100 %", [](Wall& w) { w.module = "G2"; w.system = 2; w.einspannung = 120; }, "\"einspannung\""},
      {"compaction without eg", [](Wall& w) { w.mitverd = 1; w.eg = 0; }, "\"eg\""},
      {"water deeper than 1000 m", [](Wall& w) { w.tgh = 2000; }, "\"tgh\""},
      {"check without embedment", [](Wall& w) { w.berart = 1; w.einbindetiefe = 0; }, "\"einbindetiefe\""},
      {"berm flatter than the ground", [](Wall& w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeGamma = 18; w.gelaNeigung = 10; w.bermeNeigung = 5; }, "Bermenneigung"},
      {"berm without weight", [](Wall& w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeNeigung = 20; }, "\"berme_gamma\""},
      {"no resistance", [](Wall& w) { w.nwwand = 1; w.erhwand = 100; }, "kein Erdwiderstand"},
      {"no layer below the excavation", [](Wall& w) { w.layers = {Layer{2.0}, Layer{2.99}}; },
       "Bodenaufbau, Schicht 2, \"sd\": keine Bodenschicht unterhalb der Baugrubensohle (die Schichten reichen bis 4.99 m, "
       "die Baugrubensohle liegt bei 5.00 m)"},
      {"no layers", [](Wall& w) { w.layers.clear(); }, "\"bode\": keine Bodenschichten"},
      {"gep1 0", [](Wall& w) { w.gep[0] = 0; }, "\"gep1\""},
      {"gep3 0 with load case 3", [](Wall& w) { w.bLastfall3 = 1; w.gep[2] = 0; }, "\"gep3\""},
      {"eta 0", [](Wall& w) { w.eta = 0; }, "Anpassungsfaktor"},
      {"no excavation", [](Wall& w) { w.hw = 0; }, "Baugrubentiefe"},
      {"unknown load kind", [](Wall& w) { w.loads = {Load{7, 1, 10}}; }, "Last 1, \"art\""},
      {"negative area load", [](Wall& w) { w.loads = {Load{1, 1, -10}}; }, "Last 1, \"v\""},
      {"no equilibrium", [](Wall& w) { w.loads = {Load{0, 1, 0, -200}}; }, "keine Gleichgewichtslage"},
      {"not a number", [](Wall& w) { w.layers[0].gamma = std::nan(""); }, "Bodenaufbau, Schicht 1, \"gamma\": kein gültiger Zahlenwert"},
      {"a weight no soil has", [](Wall& w) { w.layers[0].gamma = 1e300; }, "die Wichte ist größer als 100 kN/m³"},
      {"excavation deeper than any wall", [](Wall& w) { w.hw = 5000; w.layers[0].sd = 6000; }, "größer als 1000 m"},
      {"more than 1000 layers", [](Wall& w) { w.layers.assign(1001, Layer{0.1}); }, "mehr als 1000 Bodenschichten"},
      {"more than 1000 loads", [](Wall& w) { w.loads.assign(1001, Load{1, 1, 1}); }, "mehr als 1000 Lasten"},
  };
  for (const Case& c : cases) {
    Wall w;
    c.change(w);
    const TD_HANDLE doc = walltest::BuildDoc(w);
    const std::string before = walltest::FingerprintOf(Find(doc, "input"));
    WriteResult(doc, Solve(ReadWallInput(doc)));
    const TD_HANDLE result = Find(doc, "result");
    ASSERT_NE(result, 0u) << c.what;
    EXPECT_EQ(TREEDOC_GetInt(result, "abbruch"), 1) << c.what;
    const std::string message = TREEDOC_GetString(result, "message");
    EXPECT_NE(message.find(c.inMessage), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(message.rfind("Berechnung abgebrochen", 0), 0u) << c.what << ": " << message;
    for (TD_HANDLE e = TREEDOC_GetFirstChild(result); e; e = TREEDOC_GetNextChild(e))
      EXPECT_STREQ(TREEDOC_GetElementName(e), "eingabefehler") << c.what << ": an aborted run writes no values";
    int attrs = 0;
    for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(result); a; a = TREEDOC_GetNextAttrHandle(a)) ++attrs;
    EXPECT_EQ(attrs, 3) << c.what << ": only \"verfahren\", \"abbruch\" and \"message\"";
    EXPECT_TRUE(MadeByThisMethod(result)) << c.what;
    EXPECT_EQ(walltest::FingerprintOf(Find(doc, "input")), before) << c.what;
    TREEDOC_CloseDoc(doc);
  }
  // Loads, water and layers that end at the floor are computed, not refused.
  const std::pair<const char*, void (*)(Wall&)> computed[] = {
      {"horizontal strip load", [](Wall& w) { w.loads = {Load{2, 1, 10, 5, 0, 1, 0, 1}}; }},
      {"horizontal line load", [](Wall& w) { w.loads = {Load{3, 1, 10, 5, 0, 1, 0, 0}}; }},
      {"water", [](Wall& w) { w.tgh = 2; w.tgv = 6; }},
      // The last layer ends at the excavation floor and reaches on below it.
      {"the layers end at the floor", [](Wall& w) { w.layers = {Layer{2.0}, Layer{3.0}}; }},
      // A factor of the data that is no number is not one the module wrote:
      // the norm's stands.
      {"a factor of the data", [](Wall& w) { w.lk.present = true; w.lk.gammaQ[1] = HUGE_VAL; }},
      {"inclined wall and ground", [](Wall& w) { w.wandNeigung = 5; w.gelaNeigung = 10; }},
      {"system 3", [](Wall& w) { w.system = 3; w.module = "G2"; }},
      {"redistribution", [](Wall& w) { w.kumlag = 0; w.system = 1; w.module = "G2"; }},
  };
  for (const auto& [what, change] : computed) {
    Wall w;
    change(w);
    const WallResult r = SolveWall(w);
    EXPECT_EQ(r.abbruch, 0) << what << ": " << r.message;
  }
  // Several problems are named together.
  Wall w;
  w.layers[0].phi = 60;
  w.eta = 0;
  const WallResult r = SolveWall(w);
  EXPECT_NE(r.message.find("\"phi\""), std::string::npos);
  EXPECT_NE(r.message.find("\"eta_p\""), std::string::npos);
  // A document without "input".
  const TD_HANDLE empty = TREEDOC_CreateDoc("");
  EXPECT_NE(Solve(ReadWallInput(empty)).message.find("keine Eingabedaten"), std::string::npos);
  TREEDOC_CloseDoc(empty);
}

TEST(Refusals, ResistanceThatNeverSufficesIsReported) {
  // A resistance reduced to almost nothing cannot hold the wall within 100 m.
  Wall w;
  w.nwwand = 1;
  w.erhwand = 99.5;
  const WallResult r = SolveWall(w);
  EXPECT_NE(r.abbruch, 0);
  EXPECT_NE(r.message.find("reicht der Erdwiderstand nicht aus"), std::string::npos) << r.message;
}

namespace {

// The values a refused run names, as its "eingabefehler" records give them:
// "key" alone, "Bodenschicht n/key" or "Last n/key".
std::vector<std::string> RefusedValues(const Wall& w, const std::function<void(TD_HANDLE)>& edit = {}) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  if (edit) edit(doc);
  WriteResult(doc, Solve(ReadWallInput(doc)));
  std::vector<std::string> named;
  const TD_HANDLE result = Find(doc, "result");
  for (TD_HANDLE e = result ? TREEDOC_FindFirstChild(result, "eingabefehler") : 0; e;
       e = TREEDOC_FindNextChild(e, "eingabefehler")) {
    std::string where;
    if (const int layer = TREEDOC_GetInt(e, "schicht")) where = "Bodenschicht " + std::to_string(layer) + "/";
    if (const int load = TREEDOC_GetInt(e, "last")) where = "Last " + std::to_string(load) + "/";
    named.push_back(where + TREEDOC_GetString(e, "schluessel") + ": " + TREEDOC_GetString(e, "grund"));
  }
  TREEDOC_CloseDoc(doc);
  return named;
}

}  // namespace

// A value beyond its limits and a relation between others are named
// together, each value once, in the order of the dialog's pages.
TEST(Refusals, ALimitAndARelationAreNamedTogetherInPageOrder) {
  Wall both;
  both.module = "G2";
  both.system = 1;
  both.ta = both.hw + 1;
  both.inGrad = 1;
  both.layers[0].phi = 55;
  both.layers[0].delta = 60;
  const std::vector<std::string> named = RefusedValues(both);
  ASSERT_EQ(named.size(), 3u) << ::testing::PrintToString(named);
  EXPECT_EQ(named[0].rfind("tiefe_anker: die Ankerlage muss oberhalb der Baugrubensohle", 0), 0u) << named[0];
  EXPECT_EQ(named[1], "Bodenschicht 1/phi: der Reibungswinkel muss zwischen 0° und 50° liegen");
  EXPECT_EQ(named[2], "Bodenschicht 1/delta: der Wandreibungswinkel ist größer als der Reibungswinkel");
  // A strut is named as a strut.
  both.anker = 0;
  EXPECT_EQ(RefusedValues(both)[0].rfind("tiefe_anker: die Steifenlage muss oberhalb der Baugrubensohle", 0), 0u);
}

// The range of every input the solver reads, at its edges: one value just
// outside is refused, naming that value and why; the edge itself is
// computed. Each row says why no wall can have the value outside.
TEST(Refusals, EveryInputOutsideWhatIsPhysicallyPossibleIsRefused) {
  struct Row {
    const char* value;   // the value refused, as its record names it
    const char* reason;  // why nothing physical has it
    void (*outside)(Wall&);
    void (*edge)(Wall&);  // the last value still possible (null: none to show)
  };
  using W = Wall&;
  const Row rows[] = {
      {"wand_hw", "an excavation has a depth", [](W w) { w.hw = 0; }, [](W w) { w.hw = 0.01; }},
      {"wand_hw", "no wall reaches 1000 m", [](W w) { w.hw = 1000.5; w.layers[0].sd = 2000; }, nullptr},
      {"wand_neigung", "a wall leaning 45° is no wall", [](W w) { w.wandNeigung = 45; }, [](W w) { w.wandNeigung = -44.9; }},
      {"gela_neigung", "ground at 90° is a face, not a surface", [](W w) { w.gelaNeigung = -90; }, [](W w) { w.gelaNeigung = -89; }},
      {"ersatz_neigung", "a force inclined 90° has no horizontal part", [](W w) { w.ersatzNeigung = 90; },
       [](W w) { w.ersatzNeigung = 30; }},
      {"tiefe_anker", "an anchor lies between the wall head and the excavation",
       [](W w) { w.module = "G2"; w.system = 1; w.ta = 5; }, [](W w) { w.module = "G2"; w.system = 1; w.ta = 0; }},
      {"ankerneigung", "an anchor at 90° pulls nothing horizontal",
       [](W w) { w.module = "G2"; w.system = 1; w.ankerNeigung = -90; },
       [](W w) { w.module = "G2"; w.system = 1; w.ankerNeigung = 60; }},
      {"ankerabstand", "anchors are some distance apart", [](W w) { w.module = "G2"; w.system = 1; w.ankerAbstand = -1; },
       [](W w) { w.module = "G2"; w.system = 1; w.ankerAbstand = 0; }},
      {"ankerlaenge", "an anchor has a length", [](W w) { w.module = "G2"; w.system = 1; w.ankerLaenge = -1; },
       [](W w) { w.module = "G2"; w.system = 1; w.ankerLaenge = 0; }},
      {"einspannung", "a fixity is a share of 0 to 100 %",
       [](W w) { w.module = "G2"; w.system = 2; w.einspannung = 100.5; },
       [](W w) { w.module = "G2"; w.system = 2; w.einspannung = 100; }},
      {"rundung", "the embedment is rounded up to a step", [](W w) { w.rundung = -5; }, [](W w) { w.rundung = 0; }},
      {"einbindetiefe", "a wall checked stands in the ground", [](W w) { w.berart = 1; w.einbindetiefe = 0; },
       [](W w) { w.berart = 1; w.einbindetiefe = 20; }},
      {"erhstand", "an increase is a share of 0 to 100 %", [](W w) { w.nwstand = 1; w.erhstand = -1; },
       [](W w) { w.nwstand = 1; w.erhstand = 0; }},
      {"erhwand", "a reduction cannot add resistance", [](W w) { w.nwwand = 1; w.erhwand = -1; },
       [](W w) { w.nwwand = 1; w.erhwand = 0; }},
      {"erhwand", "a reduction by 100 % leaves no resistance", [](W w) { w.nwwand = 1; w.erhwand = 100; }, nullptr},
      {"eg", "compaction presses on the wall", [](W w) { w.mitverd = 1; w.eg = 0; }, [](W w) { w.mitverd = 1; w.eg = 0.1; }},
      {"tgh", "water above the wall head would be taken as no water", [](W w) { w.tgh = -0.5; },
       [](W w) { w.tgh = 0; }},
      {"tgv", "water above the wall head would be taken as no water", [](W w) { w.tgv = -0.5; },
       [](W w) { w.tgv = 4; }},
      {"eta_p", "an adjustment factor of 0 leaves no resistance", [](W w) { w.eta = 0; }, [](W w) { w.eta = 0.5; }},
      {"gep1", "a resistance factor below 1 is no safety factor", [](W w) { w.gep[0] = 0.99; },
       [](W w) { w.gep[0] = 1; }},
      {"gep3", "a resistance factor below 1 is no safety factor", [](W w) { w.bLastfall3 = 1; w.gep[2] = 1e-30; },
       nullptr},
      {"berme_abstand", "a berm lies behind the wall",
       [](W w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeGamma = 18; w.bermeNeigung = 20; w.bermeAbstand = -1; },
       [](W w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeGamma = 18; w.bermeNeigung = 20; w.bermeAbstand = 0; }},
      {"berme_dicke", "a berm has a thickness", [](W w) { w.mitberme = 1; w.bermeDicke = -1; }, nullptr},
      {"berme_gamma", "a berm has a weight",
       [](W w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeNeigung = 20; w.bermeGamma = 0; }, nullptr},
      {"berme_neigung", "a berm face at 90° stands by itself",
       [](W w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeGamma = 18; w.bermeNeigung = 90; },
       [](W w) { w.mitberme = 1; w.bermeDicke = 1; w.bermeGamma = 18; w.bermeNeigung = 89; }},
      {"Bodenschicht 2/sd", "a layer has a thickness", [](W w) { w.layers.push_back(Layer{-1}); },
       [](W w) { w.layers.push_back(Layer{0}); }},
      {"Bodenschicht 2/gamma", "soil below the first soil layer has a weight",
       [](W w) { w.layers.insert(w.layers.begin(), Layer{1, 18}); w.layers[1].gamma = -1; }, nullptr},
      {"Bodenschicht 1/gamma_feucht", "saturated soil is heavier than water",
       [](W w) { w.tgh = 2; w.layers[0].gammaWet = 10; }, [](W w) { w.tgh = 2; w.layers[0].gammaWet = 18; }},
      {"Bodenschicht 1/gamma_feucht", "water in the pores makes soil heavier, never lighter",
       [](W w) { w.tgh = 2; w.layers[0].gammaWet = 17.9; }, nullptr},
      {"Bodenschicht 1/phi", "no soil has a negative friction angle", [](W w) { w.layers[0].phi = -1; },
       [](W w) { w.layers[0].phi = 0; w.layers[0].coh = 60; }},
      {"Bodenschicht 1/phi", "the resistance's plane slip surfaces hold up to 50°", [](W w) { w.layers[0].phi = 50.5; },
       [](W w) { w.layers[0].phi = 50; }},
      {"Bodenschicht 1/coh", "cohesion holds soil together, never apart", [](W w) { w.layers[0].coh = -1; }, nullptr},
      {"Bodenschicht 1/delta", "wall friction is limited by the soil's friction", [](W w) { w.layers[0].delta = 30.5; },
       [](W w) { w.layers[0].delta = -30; }},
      {"Bodenschicht 1/phi", "ground steeper than its friction angle slides",
       [](W w) { w.gelaNeigung = 31; w.layers[0].delta = 10; }, [](W w) { w.gelaNeigung = 30; w.layers[0].delta = 10; }},
      {"Last 1/v", "soil carries no negative area load", [](W w) { w.loads = {Load{1, 1, -1}}; }, nullptr},
      {"Last 1/x", "a strip load lies behind the wall", [](W w) { w.loads = {Load{2, 1, 10, 0, 0, -0.5, 0, 1}}; },
       [](W w) { w.loads = {Load{2, 1, 10, 0, 0, 0, 0, 1}}; }},
      {"Last 1/y", "a load lies at or below the ground", [](W w) { w.loads = {Load{3, 1, 10, 0, 0, 1, -1}}; }, nullptr},
      {"Last 1/b", "a strip has a width", [](W w) { w.loads = {Load{2, 1, 10, 0, 0, 1, 0, -1}}; }, nullptr},
      {"lv", "a grouted body has a length", [](W w) { w = walltest::DeepSlipJoint(); w.anchor.lv = -1; }, nullptr},
      {"qsk", "skin friction holds the anchor, never pushes it", [](W w) { w = walltest::DeepSlipJoint(); w.anchor.qsk = -1; },
       nullptr},
      {"kt", "the notch factor reduces the tensile strength",
       [](W w) { w = walltest::DeepSlipJoint(); w.anchor.typ = 1; w.anchor.kt = 1.1; },
       [](W w) { w = walltest::DeepSlipJoint(); w.anchor.typ = 1; w.anchor.kt = 1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.value) + ": " + row.reason);
    Wall outside;
    row.outside(outside);
    const std::vector<std::string> named = RefusedValues(outside);
    EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const std::string& n) { return n.rfind(std::string(row.value) + ": ", 0) == 0; }))
        << ::testing::PrintToString(named);
    if (!row.edge) continue;
    Wall edge;
    row.edge(edge);
    const WallResult r = SolveWall(edge);
    EXPECT_EQ(r.abbruch, 0) << r.message;
  }
}

// A partial factor of a resistance divides it: below 1 it would raise the
// resistance and is no safety factor. Each situation's factor is refused
// with the words of the range table, 1 itself is calculated.
TEST(Refusals, AResistanceFactorBelow1IsRefusedWithTheRangeTablesWords) {
  const NumberRange* range = RangeOf("gep1");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(RangeText(*range), "1 bis 10");
  for (int situation = 0; situation < 3; ++situation) {
    for (const double factor : {0.99, 1e-30}) {
      Wall w;
      w.lastfall = situation == 1 ? 1 : 0;
      w.bLastfall3 = situation == 2 ? 1 : 0;
      w.gep[situation] = factor;
      const std::string key = "gep" + std::to_string(situation + 1);
      SCOPED_TRACE(key + " = " + std::to_string(factor));
      EXPECT_EQ(RefusedValues(w), (std::vector<std::string>{key + ": " + RangeOf(key)->below}));
      w.gep[situation] = 1.0;
      EXPECT_EQ(SolveWall(w).abbruch, 0);
    }
  }
  EXPECT_EQ(std::string(range->below),
            "ein Teilsicherheitsbeiwert des Widerstands unter 1 ist kein Sicherheitsbeiwert (er muss mindestens 1 sein)");
}

// A value as small as the engineer types it is what it is: an inclination
// of 1e-7° is a vertical wall, an anchor 1e-7 m long has no deep slip
// joint worth a check; each is calculated. A number a computer holds only
// without its precision (subnormal) is refused wherever it is read.
TEST(Refusals, ATinyValueIsTakenAsItIsASubnormalOneIsRefused) {
  using W = Wall&;
  const std::pair<const char*, void (*)(W, double)> values[] = {
      {"wand_neigung", [](W w, double v) { w.wandNeigung = v; }},
      {"gela_neigung", [](W w, double v) { w.gelaNeigung = v; }},
      {"rundung", [](W w, double v) { w.rundung = v; }},
      {"ankerneigung", [](W w, double v) { w.module = "G2"; w.system = 1; w.ankerNeigung = v; }},
      {"ankerlaenge", [](W w, double v) { w.module = "G2"; w.system = 1; w.ankerLaenge = v; }},
      {"tgh", [](W w, double v) { w.tgh = v; }},
      {"Bodenschicht 1/coh", [](W w, double v) { w.layers[0].coh = v; }},
  };
  for (const auto& [key, set] : values) {
    SCOPED_TRACE(key);
    Wall tiny;
    set(tiny, 1e-7);
    const WallResult r = SolveWall(tiny);
    EXPECT_EQ(r.abbruch, 0) << r.message;
    EXPECT_TRUE(std::isfinite(r.tGes) && r.tGes > 0.0) << r.tGes;
    // The smallest a computer holds with its digits: calculated with
    // finite results, or refused as a whole.
    Wall least;
    set(least, 2.3e-308);
    const WallResult l = SolveWall(least);
    if (l.abbruch == 0) {
      EXPECT_TRUE(std::isfinite(l.tGes) && std::isfinite(l.Governing().beam.maxMoment.value)) << l.message;
    }
    Wall subnormal;
    set(subnormal, 1e-310);
    EXPECT_EQ(RefusedValues(subnormal), (std::vector<std::string>{std::string(key) + ": " + kSubnormal}));
  }
}

// A cleared value the run needs is missing, never 0: alone named, whatever
// else its 0 would have made of it (a soil layer without weight would be
// air). One whose absence leaves only a check out may be empty.
TEST(Refusals, AValueStoredEmptyIsMissing) {
  const auto clear = [](const char* path, const char* key) {
    return [=](TD_HANDLE doc) { TREEDOC_SetString(Find(doc, path), key, ""); };
  };
  Wall w;
  w.layers.insert(w.layers.begin(), Layer{3.5, 18, 30});
  EXPECT_EQ(RefusedValues(w, clear("input/bode/gruppe", "gamma")),
            (std::vector<std::string>{"Bodenschicht 1/gamma: der Wert fehlt"}));
  EXPECT_EQ(RefusedValues(w, clear("input/geom", "wand_neigung")),
            (std::vector<std::string>{"wand_neigung: der Wert fehlt"}));
  w.loads = {Load{1, 1, 10}};
  EXPECT_EQ(RefusedValues(w, clear("input/last/gruppe", "v")), (std::vector<std::string>{"Last 1/v: der Wert fehlt"}));
  // Blanks are no value either; the message says it as the record does.
  const TD_HANDLE doc = walltest::BuildDoc(w);
  TREEDOC_SetString(Find(doc, "input/bode/gruppe"), "phi", "  ");
  EXPECT_EQ(Solve(ReadWallInput(doc)).message, "Berechnung abgebrochen: Bodenaufbau, Schicht 1, \"phi\": der Wert fehlt.");
  TREEDOC_CloseDoc(doc);
  // A value the run does not use, or one whose absence only leaves a check
  // out with a note, may be empty.
  EXPECT_TRUE(RefusedValues(w, clear("input/geom", "einbindetiefe")).empty());
  w.system = 1;
  EXPECT_TRUE(RefusedValues(w, clear("input/geom", "ankerabstand")).empty());
}

// Each value is required exactly where the calculation reads it: a value
// the load's kind, the groundwater, an air layer or a layer without
// thickness leaves unread may be cleared or damaged; one it reads is
// refused with the reason of its stored text, alone.
TEST(Refusals, AValueIsRefusedExactlyWhereItIsRead) {
  const std::pair<const char*, const char*> texts[] = {{"", "der Wert fehlt"},
                                                       {"nan", "kein gültiger Zahlenwert"},
                                                       {"1e400", "kein gültiger Zahlenwert"},
                                                       {"abc", "kein gültiger Zahlenwert"},
                                                       {"1e-320", kSubnormal}};
  const auto check = [&](const Wall& w, const char* path, const char* key, const std::string& named, bool read) {
    for (const auto& [stored, reason] : texts) {
      const char* text = stored;
      SCOPED_TRACE(std::string(path) + " " + key + "=\"" + text + "\"");
      const std::vector<std::string> refused =
          RefusedValues(w, [&](TD_HANDLE doc) { TREEDOC_SetString(Find(doc, path), key, text); });
      if (read)
        EXPECT_EQ(refused, (std::vector<std::string>{named + key + ": " + reason}));
      else
        EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    }
  };
  // The values of a load by its kind: 0 crown, 1 area, 2 partial area, 3 line.
  const std::pair<const char*, const char*> kindsReading[] = {{"v", "0123"}, {"h", "023"}, {"m", "0"},
                                                              {"x", "23"},   {"y", "23"},  {"b", "2"}};
  for (int art = 0; art <= 3; ++art) {
    Wall w;
    w.module = "G2";
    w.system = 1;
    w.loads = {Load{art, 1, 10, 0, 0, 1, 1, 1}};
    for (const auto& [key, kinds] : kindsReading)
      check(w, "input/last/gruppe", key, "Last 1/", std::string(kinds).find(char('0' + art)) != std::string::npos);
  }
  // The weight below groundwater only with groundwater; an air layer and
  // a layer without thickness have no soil values.
  Wall dry;
  check(dry, "input/bode/gruppe", "gamma_feucht", "Bodenschicht 1/", false);
  Wall wet;
  wet.tgh = 2;
  check(wet, "input/bode/gruppe", "gamma_feucht", "Bodenschicht 1/", true);
  for (const double sd : {1.5, 0.0}) {
    Wall w;
    w.tgh = 1;
    w.layers.insert(w.layers.begin(), Layer{sd, 0, 0});
    for (const char* key : {"phi", "coh", "gamma_feucht", "delta", "deltp"}) check(w, "input/bode/gruppe", key, "", false);
  }
  check(dry, "input/bode/gruppe", "phi", "Bodenschicht 1/", true);
}

// A stored choice (a kind, a switch, a number of a list) that is no integer
// of its choices is refused with the text the file holds, never read as
// another value; where the calculation does not read it, it is not.
TEST(Refusals, AChoiceIsReadAsStoredOrRefused) {
  struct Case {
    const char* path;
    const char* key;
    const char* named;
    bool read;
  };
  Wall w = walltest::Layered(1);
  w.inGrad = 0;
  w.kumlag = 0;
  const Case cases[] = {
      {"input/steu", "berart", "", true},           {"input/steu", "system", "", true},
      {"input/steu", "lastfall", "", true},         {"input/steu", "bLastfall3", "", true},
      {"input/steu", "nwstand", "", true},          {"input/steu", "nwwand", "", true},
      {"input/steu", "kumlag", "", true},           {"input/steu", "druck_nach", "", true},
      {"input/steu", "druck_bau", "", false},       {"input/steu", "mitverd", "", true},
      {"input/geom", "mitberme", "", true},         {"input/geom", "anker", "", true},
      {"input/bode", "in_grad", "", true},          {"input/bode/gruppe", "delta_phi", "Bodenschicht 1/", true},
      {"input/last/gruppe", "art", "Last 1/", true}, {"input/last/gruppe", "lf", "Last 1/", true},
      {"input/geom", "mitanker", "", false},
  };
  for (const Case& c : cases)
    for (const char* text : {"", "nan", "0.9", "1e-320", "1.7", "-3", "99999999999"}) {
      SCOPED_TRACE(std::string(c.key) + "=\"" + text + "\"");
      const std::vector<std::string> refused =
          RefusedValues(w, [&](TD_HANDLE doc) { TREEDOC_SetString(Find(doc, c.path), c.key, text); });
      if (c.read)
        EXPECT_EQ(refused, (std::vector<std::string>{std::string(c.named) + c.key + ": „" + text +
                                                     "“ ist keine gültige Angabe"}));
      else
        EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    }
  // A valid integer reads as stored, blanks around it and a plus sign too,
  // and so does a number that is exactly one, as other programs write it.
  for (const char* text : {" +1 ", "1.0", "1e0", "10e-1"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(
        RefusedValues(w, [&](TD_HANDLE doc) { TREEDOC_SetString(Find(doc, "input/last/gruppe"), "art", text); }).empty());
  }
  // An integer out of the set is named as the file holds it.
  Wall combined = w;
  combined.lk.present = true;
  for (const char* text : {"-0", "4.0", "0e5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(RefusedValues(combined,
                            [&](TD_HANDLE doc) { TREEDOC_SetString(Find(doc, "input/lastUeberlagerung"), "modus", text); }),
              (std::vector<std::string>{std::string("modus: „") + text + "“ ist keine gültige Angabe"}));
  }
}

// A leading layer without weight is air above the ground, as the engineer
// may mean it: computed, and said in the result's message and the report.
TEST(Refusals, AnAirLayerIsComputedAndSaidSo) {
  Wall w;
  w.layers.insert(w.layers.begin(), Layer{1.5, 0, 0});
  const WallResult r = SolveWall(w);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"Bodenaufbau, Schicht 1: Luftschicht, ohne Wichte gerechnet"}));
  EXPECT_NE(r.message.find("Bodenaufbau, Schicht 1: Luftschicht, ohne Wichte gerechnet"), std::string::npos) << r.message;
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  const std::string report = BuildReport(in, &r, "");
  EXPECT_NE(report.find("Warnung: Bodenaufbau, Schicht 1: Luftschicht, ohne Wichte gerechnet"), std::string::npos);
}

// A value that is no number is named alone: the checks after it would only
// complain of it again.
TEST(Refusals, ANonFiniteValueIsTheOnlyComplaint) {
  Wall w;
  w.layers.push_back(w.layers[0]);
  w.layers[1].phi = std::nan("");
  w.layers[1].coh = HUGE_VAL;
  w.gelaNeigung = 35;  // steeper than φ: would be refused as well, but is not the point
  EXPECT_EQ(SolveWall(w).message,
            "Berechnung abgebrochen: Bodenaufbau, Schicht 2, \"phi\": kein gültiger Zahlenwert; "
            "Bodenaufbau, Schicht 2, \"coh\": kein gültiger Zahlenwert.");
}

// 1000 layers and 1000 loads are computed, and in bounded time.
TEST(Refusals, TheLimitsAreComputed) {
  Wall w = walltest::Layered(1);
  w.layers.clear();
  for (int i = 0; i < 1000; ++i) w.layers.push_back(Layer{0.02, 18.0 + i % 3, 28.0 + i % 7, i % 5 == 0 ? 2.0 : 0.0, 10, -10});
  w.layers.back().sd = 50;
  w.loads.clear();
  for (int i = 0; i < 1000; ++i) w.loads.push_back(Load{1 + i % 3, 1 + i % 4, 0.02, i % 3 ? 0.01 : 0, 0, 0.01 * i, 0.005 * i, 0.5});
  const WallResult r = SolveWall(w);
  EXPECT_EQ(r.abbruch, 0) << r.message;
}

// A check that is not met is never reported as success. The hand case of
// system 1 (h 6, anchor at the head, horizontal, unit factors, sand
// gamma 18, phi 30, delta_a 0, delta_p -15, no loads):
//   k_a = 18 K_ah(30, 0) = 6, k_p = 18 K_ph(30, -15);
//   moments about the anchor: k_a T³/3 = k_p (T³/3 - 3 T² + 36), t = T - 6;
//   B_h,k = k_p t²/2 (designed: the whole resistance, unit factors);
//   down: G_k = g 9.81e-3 (6 + t), E_av,k = 0 (delta_a 0), A_v,k = 0;
//   up: B_v,k = B_h,k tan 15°; utilisation B_v,k / G_k.
// With g = 20 kg/m² the resistance's friction lifts the wall: not met.
// With g = 20000 kg/m² it is met, and so is everything else.
TEST(Checks, AFailedCheckIsNamedAndNeverSuccess) {
  Wall w = UnitFactors(1, 6.0);
  w.layers = {Layer{50, 18, 30, 0, 0, -15}};
  const double ka = 6.0, kp = 18 * PassiveCoefficient(30, -15);
  const double T = Bisect([&](double x) { return ka * x * x * x / 3 - kp * (x * x * x / 3 - 3 * x * x + 36); }, 6.5, 12);
  const double t = T - 6, bvk = kp * t * t / 2 * std::tan(Rad(15));
  struct Case {
    double g;
    bool met;
  } cases[] = {{20, false}, {20000, true}};
  for (const Case& c : cases) {
    w.profile = {{"g", Fixed(c.g, 0)}};
    const WallResult r = SolveWall(w);
    ASSERT_EQ(r.abbruch, 0) << r.message;
    // The wall as built: its embedment rounded up to the centimetres printed.
    const double u = bvk / (c.g * 9.81e-3 * (6 + std::ceil(100 * t) / 100));
    // The profile has its weight only: its stress check is listed as not made.
    ASSERT_EQ(r.checks.size(), 3u);
    EXPECT_EQ(r.checks[2].name, "Spannungen im Profil");
    EXPECT_EQ(r.checks[2].notMade, "W_y, A, f_y,k und γ_M fehlen");
    EXPECT_EQ(r.checks[0].name, "Erdwiderstand");
    EXPECT_NEAR(r.checks[0].utilisation, 1.0, 1e-12);
    EXPECT_TRUE(r.checks[0].met);
    EXPECT_EQ(r.checks[1].name, "Vertikalkomponente");
    ExpectRel(r.checks[1].utilisation, u, 1e-9, "utilisation");
    EXPECT_EQ(r.checks[1].met, c.met);
    EXPECT_EQ(r.AllChecksMet(), c.met);
    const std::string notMade = "nicht nachgewiesen: Spannungen im Profil (W_y, A, f_y,k und γ_M fehlen).";
    EXPECT_EQ(r.message, c.met ? "Berechnung abgeschlossen, " + notMade
                               : "Berechnung abgeschlossen, Nachweis nicht erfüllt: Vertikalkomponente (Ausnutzung " +
                                     Fixed(u, 2) + "); " + notMade);
    // The record the host, the report's summary and the exit status read.
    const TD_HANDLE doc = walltest::BuildDoc(w);
    WriteResult(doc, r);
    const TD_HANDLE summary = Find(doc, "result/zusammenfassung");
    ASSERT_NE(summary, 0u);
    EXPECT_EQ(TREEDOC_GetInt(summary, "nicht_erfuellt"), c.met ? 0 : 1);
    TD_HANDLE k = TREEDOC_GetFirstChild(summary);
    ASSERT_NE(k, 0u);
    EXPECT_STREQ(TREEDOC_GetString(k, "name"), "Erdwiderstand");
    EXPECT_EQ(TREEDOC_GetInt(k, "erfuellt"), 1);
    k = TREEDOC_GetNextChild(k);
    ASSERT_NE(k, 0u);
    EXPECT_STREQ(TREEDOC_GetString(k, "name"), "Vertikalkomponente");
    ExpectRel(TREEDOC_GetDouble(k, "ausnutzung"), u, 1e-9, "stored utilisation");
    EXPECT_EQ(TREEDOC_GetInt(k, "erfuellt"), c.met ? 1 : 0);
    TREEDOC_CloseDoc(doc);
  }
  // A short wall: both failed checks are named, the passive one first with
  // the needed length and what is missing.
  w.profile = {{"g", "20"}};
  w.berart = 1;
  w.einbindetiefe = 0.5 * t;
  const WallResult s = SolveWall(w);
  ASSERT_EQ(s.abbruch, 0) << s.message;
  EXPECT_FALSE(s.checks[0].met);
  EXPECT_EQ(s.message.rfind("Berechnung abgeschlossen, Nachweis nicht erfüllt: Erdwiderstand (Ausnutzung ", 0), 0u) << s.message;
  EXPECT_NE(s.message.find("Vertikalkomponente (Ausnutzung "), std::string::npos) << s.message;
  EXPECT_NE(s.message.find("; erforderlich t_cal = " + FixedUpText(t, 2) + " m, es fehlen " + FixedUpText(0.5 * t, 2) + " m)"),
            std::string::npos)
      << s.message;
}

namespace {

// The residuals of the systems from a case's own loads, written from their
// definitions (T = h + t, l = T - t_a):
//   0: moments about the toe, M_a(T) - M_p(T);
//   1 and the free support: moments about the anchor, l F_a - M_a - (l F_p - M_p);
//   2, 3: chord rotations r = (I - M l²/3) / l, I = the integral of M (z - t_a)
//         from the anchor to the toe: r_a - r_p - target.
struct Residuals {
  Loading act, pas;
  double h, za, target;
  // The moment about the anchor of the loads down to the toe, positive
  // turning the toe towards the excavation.
  double AboutAnchor(const Loading& q, double t) const {
    const double T = h + t;
    return (T - za) * q.Shear(T) - q.Moment(T);
  }
  double Actions(double t) const { return AboutAnchor(act, t); }
  double Resistance(double t) const { return AboutAnchor(pas, t); }
  double Free(double t) const { return Actions(t) - Resistance(t); }
  double Blum(double t) const { return act.Moment(h + t) - pas.Moment(h + t); }
  double Rotation(double t) const {
    const double T = h + t, l = T - za;
    const auto r = [&](const Loading& q) { return (q.RotationIntegral(za, T) - q.Moment(T) * l * l / 3) / l; };
    return r(act) - r(pas) - target;
  }
};

// The dense reference: the first sign change from t0 on a 1 cm grid, then
// bisection to the last bit.
double DenseFirstRoot(const std::function<double(double)>& f, double t0) {
  const double f0 = f(t0);
  for (int k = 0; k < 10000; ++k) {
    const double a = t0 + 0.01 * k, b = a + 0.01, fb = f(b);
    if ((fb > 0) != (f0 > 0) || fb == 0) return Bisect(f, a, b);
  }
  return std::nan("");
}

}  // namespace

// The embedment search counts every evaluation of its residuals, takes at
// most 60 per search and finds the same first root as a 1 cm scan, on every
// generated position.
TEST(Convergence, EverySearchIsCheapAndFindsTheDenseScansRoot) {
  int searched = 0, most = 0;
  for (unsigned i = 0; i < 1000; ++i) {
    const Wall w = Generated(i);
    const WallResult r = SolveWall(w);
    if (r.abbruch != 0) continue;
    for (const DesignCase& c : r.cases) {
      const std::string what = "generated " + std::to_string(i) + ", LK " + std::to_string(c.number);
      EXPECT_LE(c.longestSearch, 60) << what;
      most = std::max(most, c.longestSearch);
      const Residuals res{c.design.AsLoading(), Loading(c.passive, {}, {}), w.hw, w.system == 0 ? 0.0 : w.ta,
                          c.targetRotation};
      // The free support's toe: the first root once the residual is
      // positive (a low anchor can turn it below zero at the floor); where
      // it never is, the actions' moment turning the toe to the
      // excavation (the resistance partly mobilised).
      const auto freeToe = [&]() {
        double t0 = 0.0;
        while (res.Free(t0) < 0.0 && t0 < 100.0) t0 += 0.01;
        return t0 < 100.0 ? DenseFirstRoot([&](double t) { return res.Free(t); }, t0)
                          : DenseFirstRoot([&](double t) { return res.Actions(t); }, 0.0);
      };
      double ref;
      switch (w.system) {
        case 0: ref = DenseFirstRoot([&](double t) { return res.Blum(t); }, 0.0); break;
        case 1: ref = freeToe(); break;
        default: {
          const double t1 = freeToe();
          if (std::isnan(t1)) {
            // No free support: full fixity from the floor on.
            ASSERT_EQ(w.system, 3) << what;
            ref = DenseFirstRoot([&](double t) { return res.Rotation(t); }, 0.0);
          } else {
            ref = DenseFirstRoot([&](double t) { return res.Rotation(t); }, t1);
            // No rotation within reach: the free support holds the wall.
            if (c.model == 1) {
              EXPECT_TRUE(std::isnan(ref)) << what;
              ref = t1;
            }
          }
        }
      }
      ExpectRel(c.tCal, ref, 1e-9, what);
      ++searched;
    }
  }
  EXPECT_GT(searched, 900);
  std::printf("most evaluations of one search: %d\n", most);
}

// Check mode of partial fixity measures the toe's rotation against that of
// the free support at the same toe: with tau 0 the rotation condition is
// the free support's own, Blum's force vanishes (C = mu E_p - E_a + A with
// A from the moments about the toe, which the free support's moments about
// the anchor make equal to the horizontal sum), so delta_t = 0, t_cal is the
// given embedment and every force is system 1's; with tau 100 the target is
// 0, system 3's condition. Checked at the designed length, shorter and
// longer.
TEST(CheckMode, PartialFixityRunsFromTheFreeSupportToFullFixity) {
  for (double given : {2.0, 3.0, 4.5}) {
    for (const auto& [tau, system] : {std::pair{0.0, 1}, std::pair{100.0, 3}}) {
      Wall p = walltest::Layered(2);
      p.berart = 1;
      p.einbindetiefe = given;
      p.einspannung = tau;
      Wall q = walltest::Layered(system);
      q.berart = 1;
      q.einbindetiefe = given;
      const WallResult a = SolveWall(p), b = SolveWall(q);
      ASSERT_EQ(a.abbruch, 0) << a.message;
      ASSERT_EQ(b.abbruch, 0) << b.message;
      ASSERT_EQ(a.cases.size(), b.cases.size());
      const std::string what = "tau " + Fixed(tau, 0) + ", t " + Fixed(given, 1);
      for (size_t i = 0; i < a.cases.size(); ++i) {
        const DesignCase &x = a.cases[i], &y = b.cases[i];
        ExpectRel(x.mu, y.mu, 1e-9, what + " mu");
        ExpectRel(x.tCal, y.tCal, 1e-9, what + " t_cal");
        ExpectRel(x.anchorH, y.anchorH, 1e-8, what + " A_h");
        ExpectRel(x.equivalentForce, y.equivalentForce, 1e-8, what + " C");
        ExpectRel(x.beam.minMoment.value, y.beam.minMoment.value, 1e-8, what + " min M");
        EXPECT_LE(x.longestSearch, 60) << what;
      }
      ExpectRel(a.horizontal.utilisation, b.horizontal.utilisation, 1e-9, what + " utilisation");
    }
  }
}

// Trial-wedge ordinates over a berm are taken at stations at most 0.5 m
// apart down to the toe, in the last layer too, which reaches 100 m down in
// the model (a chord between stations 5 m apart leaves a cantilever over
// two layers 0.9 % short in t and M, unsafe). The reference is the same
// calculation with stations 5 cm apart: t, C and M agree within 0.05 %,
// and the ordinates at the excavation bottom and at the toe are the
// wedge's own ordinate there (its derivative dE/dz at the critical angle)
// within 0.1 %.
TEST(Options, BermOrdinatesAreExactDownToTheToe) {
  Wall w = UnitFactors(0, 4.0);
  w.gelaNeigung = 10;
  w.layers = {Layer{3.0, 18, 30, 0, 20}, Layer{100, 19, 32.5, 0, 20}};
  w.mitberme = 1, w.bermeAbstand = 1.0, w.bermeDicke = 2.0, w.bermeNeigung = 30, w.bermeGamma = 18;
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  const WallResult r = Solve(in), dense = Solve(in, SolveOptions{0.05});
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_EQ(dense.abbruch, 0) << dense.message;
  const DesignCase &a = r.Governing(), &b = dense.Governing();
  EXPECT_GT(a.toe, 5.0);  // the toe lies in the deep layer
  ExpectRel(a.tCal, b.tCal, 5e-4, "t_cal");
  ExpectRel(a.equivalentForce, b.equivalentForce, 5e-4, "C");
  ExpectRel(a.beam.maxMoment.value, b.beam.maxMoment.value, 5e-4, "max M");
  const size_t deep = 1;
  for (const auto& [z, side] : {std::pair{4.0, -1}, std::pair{a.toe, -1}}) {
    const double exact = TrialWedge(r.ground, z, r.ground.layers[deep], 0.0, side).ordinate;
    ExpectRel(a.characteristic.earth.ValueAbove(z), exact, 1e-3, "ordinate at " + Fixed(z, 2));
  }
}

// Variable loads on the deep slip joint's body act only where they are
// unfavourable. The hand case of the deep slip joint (one lamella, joint
// from the toe (0, T) to K = (x_K, z_K), x_K = 10 cos 20°, z_K = 1 + 10 sin 20°)
// with a variable area load q = 10 kN/m² (K_a = 1/3, delta 0):
//   behind the anchor wall always: E_1 = 3 z_K² + q z_K / 3;
//   on the body: G = 18 x_K (T + z_K) / 2 + q x_K, and through the body on
//   the wall E_ah = 3 T² + q T / 3; off it: G = 18 x_K (T + z_K) / 2, E_ah = 3 T².
//   A = [(E_ah - E_1) cos(30° - w) + G sin(30° - w)] / cos(30° - w - 20°).
// The joint is flatter than phi (w = atan((T - z_K) / x_K) < 30°): the load
// on the body holds it, so the placement without it governs, and the
// report says so. The permanent variant has no load at all.
TEST(Checks, DeepSlipJointTakesTheVariableLoadWhereItIsUnfavourable) {
  Wall w = DeepSlipWall(0);
  w.loads = {Load{1, 2, 10}};
  w.output = {{"tgf_ankerkraft", 1}};
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  const WallResult r = Solve(in);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  const KranzCheck& k = r.kranzQ;
  ASSERT_TRUE(k.done) << k.note;
  ASSERT_TRUE(r.Governing().comb.withVariable);
  const double T = r.Governing().toe, xk = 10 * std::cos(Rad(20)), zk = 1 + 10 * std::sin(Rad(20)), q = 10;
  const double w0 = std::atan((T - zk) / xk);
  ASSERT_LT(w0, Rad(30));
  const auto anchor = [&](double g, double eah, double e1) {
    return ((eah - e1) * std::cos(Rad(30) - w0) + g * std::sin(Rad(30) - w0)) / std::cos(Rad(30) - w0 - Rad(20));
  };
  const double soil = 18 * xk * (T + zk) / 2;
  const double on = anchor(soil + q * xk, 3 * T * T + q * T / 3, 3 * zk * zk + q * zk / 3);
  const double off = anchor(soil, 3 * T * T, 3 * zk * zk + q * zk / 3);
  ASSERT_LT(off, on);
  EXPECT_FALSE(k.variableOnBody);
  ExpectRel(k.q.possible, off, 1e-11, "A_moegl, q off the body");
  ExpectRel(k.q.weight, soil, 1e-12, "G without q");
  ExpectRel(k.g.possible, anchor(soil, 3 * T * T, 3 * zk * zk), 1e-11, "A_moegl, g");
  ExpectRel(k.q.utilisation, k.q.ad / (off * 2.5), 1e-11, "utilisation");
  EXPECT_NE(BuildReport(in, &r, "").find("nur hinter der Ersatzankerwand, nicht auf dem Gleitk\\'f6rper"), std::string::npos);
}

namespace {

// The walls of the low anchor's table: the G2 preset, a 6 m wall in sand
// (φ 32.5°, γ 18, δa 2/3 φ, δp −φ/2, a permanent surcharge of 10 kN/m²)
// and a 10 m wall of three layers with groundwater on both sides.
std::vector<std::pair<std::string, WallInput>> LowAnchorWalls() {
  std::vector<std::pair<std::string, WallInput>> walls;
  const TD_HANDLE doc = TREEDOC_OpenDoc(
      (std::filesystem::path(PILE_SOURCE_ROOT) / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx").c_str());
  walls.emplace_back("G2-Vorbelegung", ReadWallInput(doc));
  TREEDOC_CloseDoc(doc);
  Wall sand;
  sand.module = "G2";
  sand.system = 1;
  sand.hw = 6.0;
  sand.layers = {Layer{20, 18, 32.5, 0, 21.67, -16.25}};
  sand.loads = {Load{1, 1, 10}};
  const auto read = [](const Wall& w) {
    const TD_HANDLE d = walltest::BuildDoc(w);
    WallInput in = ReadWallInput(d);
    TREEDOC_CloseDoc(d);
    return in;
  };
  walls.emplace_back("Sand 6 m", read(sand));
  Wall layered = sand;
  layered.hw = 10.0;
  layered.tgh = 4.0, layered.tgv = 10.5;
  layered.layers = {Layer{3.0, 19, 30, 0, 20, -15, 4, 4, "Auffüllung"}, Layer{5.0, 18, 32.5, 0, 21, -16, 4, 4, "Sand"},
                    Layer{20, 20, 27.5, 10, 18, -13, 4, 4, "Ton"}};
  layered.layers[1].gammaWet = 20.5, layered.layers[2].gammaWet = 21;
  layered.loads = {Load{1, 1, 10}, Load{1, 2, 20, 0, 0, 0, 0, 0, 0, "Verkehr"}};
  walls.emplace_back("Schichten 10 m mit Wasser", read(layered));
  return walls;
}

// The free support of every combination, independent of the solver's
// searches: on a grid of embedments to 100 m, the moments about the anchor
// of the actions (A) and of the whole resistance (P). It holds at an
// embedment where 0 <= A <= P; `from` is the shortest grid embedment from
// which it holds at every one below, per combination; `holds` whether
// every combination holds somewhere.
struct FreeSupport {
  bool holds = true;
  std::vector<double> from;
};
FreeSupport FreeSupportOf(const WallInput& in) {
  FreeSupport out;
  const Ground ground = Ground::Build(in, in.wandHw + 102.0);
  PressureModel pm(in, ground);
  for (const Combination& comb : BuildCombinations(in).list) {
    const ActionSet set = pm.Actions(comb, Weighting{comb.gammaSoil, comb.gammaWater, Weighting::Loads::Design});
    const Residuals res{set.AsLoading(), Loading(pm.Passive(comb.gammaRe), {}, {}), in.wandHw, in.tiefeAnker, 0.0};
    double from = -1.0;
    bool somewhere = false;
    for (double t = 0.01; t <= 100.0; t += t < 20.0 ? 0.01 : 0.25) {
      const double a = res.Actions(t);
      const bool holds = a >= 0.0 && a <= res.Resistance(t);
      somewhere = somewhere || holds;
      if (!holds) from = -1.0;
      else if (from < 0.0) from = t;
    }
    out.holds = out.holds && somewhere;
    out.from.push_back(from);
  }
  return out;
}

}  // namespace

// A low anchor: the free support holds where, at some embedment, a share
// 0 <= mu <= 1 of the resistance balances the moments about the anchor; the
// design takes the shortest embedment from which it holds at every greater
// one (mu below 1 where the actions' moment never reaches the whole
// resistance's), systems 2 and 3 follow from it. The table: anchors from
// 0.3 h to 0.98 h in three walls, systems 1, 2 (τ 50) and 3; design, then
// checks at the needed length and 1.5 times it (met), and at 0.1, 0.3 and
// 0.7 times it (not met, naming the needed embedment, unless the shorter
// wall holds in its own length with mu <= 1): none is refused ("wie tief
// die Wand auch einbindet"), and a short check of a fixed wall without
// equilibrium in its length fails its check instead of being refused.
TEST(Systems, ALowAnchorHoldsWithTheResistancePartlyMobilised) {
  int partly = 0, shortNotMet = 0;
  for (const auto& [name, base] : LowAnchorWalls()) {
    for (double share : {0.3, 0.4, 0.5, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 0.98}) {
      for (int system : {1, 2, 3}) {
        WallInput in = base;
        in.system = system;
        in.einspannung = 50;
        in.berart = 0;
        in.tiefeAnker = share * in.wandHw;
        const std::string what = name + ", System " + std::to_string(system) + ", Anker in " + Fixed(in.tiefeAnker, 2) + " m";
        WallInput free = in;
        free.system = 1;
        const FreeSupport fs = FreeSupportOf(free);
        const WallResult d = Solve(in);
        if (!fs.holds) {
          ASSERT_EQ(d.abbruch, 1) << what;
          EXPECT_NE(d.message.find("Anker in " + Fixed(in.tiefeAnker, 2) + " m Tiefe"), std::string::npos) << what << ": " << d.message;
          ASSERT_EQ(d.refusals.size(), 1u) << what;
          EXPECT_EQ(d.refusals[0].key, "tiefe_anker") << what;
          continue;
        }
        ExpectEquilibrium(d, what, in.tiefeAnker);
        if (d.abbruch != 0) continue;
        for (size_t i = 0; i < d.cases.size(); ++i) {
          const DesignCase& c = d.cases[i];
          EXPECT_GE(c.mu, 0.0) << what;
          EXPECT_LE(c.mu, 1.0 + 1e-9) << what;
          if (c.model != 1) continue;
          // The shortest embedment from which the free support holds, as
          // the grid of 1 cm finds it.
          EXPECT_NEAR(c.tCal, fs.from[i] - 0.005, 0.006) << what << ", LK " << c.number;
          partly += c.mu < 1.0 ? 1 : 0;
        }
        in.berart = 1;
        const double needed = d.Governing().tCal + d.Governing().deltaT;
        for (double factor : {0.1, 0.3, 0.7, 1.0, 1.5}) {
          in.einbindetiefe = factor * needed;
          const std::string at = what + ", t = " + Fixed(factor, 1) + " · " + Fixed(needed, 3) + " m";
          const WallResult c = Solve(in);
          ExpectEquilibrium(c, at, in.tiefeAnker);
          if (c.abbruch != 0) continue;
          ASSERT_FALSE(c.checks.empty()) << at;
          const CheckRecord& passive = c.checks[0];
          if (factor >= 1.0) {
            EXPECT_TRUE(passive.met) << at << ": " << c.message;
            continue;
          }
          // Shorter than needed: never met, even where the wall holds in its
          // own length with part of the resistance, and the utilisation
          // says so.
          ++shortNotMet;
          EXPECT_FALSE(passive.met) << at << ": " << c.message;
          EXPECT_GT(passive.utilisation, 1.0 + kUtilisationTolerance) << at;
          EXPECT_NE(c.message.find("erforderlich " + NeededSymbol(c) + " = " + FixedUpText(c.needed, 2) + " m, es fehlen "),
                    std::string::npos)
              << at << ": " << c.message;
        }
      }
    }
  }
  // The same walls unanchored: a short check is not met and names the
  // needed embedment.
  for (const auto& [name, base] : LowAnchorWalls()) {
    WallInput in = base;
    in.system = 0;
    in.berart = 0;
    const WallResult d = Solve(in);
    ASSERT_EQ(d.abbruch, 0) << name << ": " << d.message;
    const double needed = d.Governing().tCal + d.Governing().deltaT;
    in.berart = 1;
    for (double factor : {0.1, 0.3, 0.7}) {
      in.einbindetiefe = factor * needed;
      const WallResult c = Solve(in);
      ExpectEquilibrium(c, name + ", System 0, x" + Fixed(factor, 1), 0.0);
      if (c.abbruch != 0) continue;
      EXPECT_FALSE(c.checks[0].met) << name << " x" << factor;
      EXPECT_NE(c.message.find("erforderlich t_cal + Δt = " + FixedUpText(c.needed, 2) + " m, es fehlen "), std::string::npos)
          << c.message;
    }
  }
  EXPECT_GT(partly, 20);
  EXPECT_GT(shortNotMet, 200);
}

// Where no embedment within reach holds the free support (a crest moment
// of 1000 MNm/m turns the toe to the earth side at every depth down to
// 100 m), each system refuses in words that say so and names the anchor's
// depth.
TEST(Systems, AWallNoEmbedmentWithinReachHoldsIsRefusedInTrueWords) {
  for (int system : {1, 2, 3}) {
    Wall w;
    w.module = "G2";
    w.system = system;
    w.einspannung = 50;
    w.ta = 4.5;
    w.layers = {Layer{20, 18, 50}};
    w.loads = {Load{0, 1, 0, 0, 1e6}};
    const TD_HANDLE doc = walltest::BuildDoc(w);
    const WallInput in = ReadWallInput(doc);
    TREEDOC_CloseDoc(doc);
    WallInput free = in;
    free.system = 1;
    EXPECT_FALSE(FreeSupportOf(free).holds) << system;
    const WallResult r = Solve(in);
    ASSERT_EQ(r.abbruch, 1) << system;
    EXPECT_NE(r.message.find("mit dem Anker in 4.50 m Tiefe dreht das Moment der Einwirkungen um den Ankerpunkt den "
                             "Wandfuß bei jeder Einbindetiefe bis 100.00 m unter der Baugrubensohle zur Erdseite; "),
              std::string::npos)
        << r.message;
    ASSERT_EQ(r.refusals.size(), 1u);
    EXPECT_EQ(r.refusals[0].key, "tiefe_anker");
  }
}

// An input built by code, without a document, has no stored switch codes:
// each report switch reads as what the report prints, and the check of the
// input runs through.
TEST(Refusals, AnInputBuiltWithoutADocumentReadsItsReportSwitches) {
  WallInput in;
  in.output.txtEingabe = false;
  for (const pile::solver::ReportSwitch& sw : pile::solver::ReportSwitches()) {
    pile::solver::ValueRead v;
    v.key = sw.key;
    v.choice = true;
    v.highest = 1;
    EXPECT_EQ(pile::solver::ChoiceOf(in, v), std::string_view(sw.key) == "txt_eingabe" ? 0 : 1) << sw.key;
  }
  EXPECT_NO_THROW(pile::solver::CheckInputProblems(in));
}

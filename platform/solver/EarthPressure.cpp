// Coulomb coefficients and the critical slip surface.
//
// A wedge of soil between the wall and a plane slip surface at theta to the
// horizontal, under its weight W, a horizontal load H (towards the
// excavation), cohesion C = c L on the slip surface, the reaction Q at phi to
// the surface's normal and the wall's force E at alpha + delta to the
// horizontal, is in equilibrium when
//   E cos(theta - phi - alpha - delta) = W sin(theta - phi) + H cos(theta - phi) - C cos(phi)
// (the forces projected on the normal of Q). Its horizontal part is
// E cos(alpha + delta). The active coefficients are the largest of these
// over theta, each term on its own; the passive one the smallest, with the
// friction on the other side of the normals.
#include "platform/solver/EarthPressure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pile::solver {
namespace {

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }
double Deg(double rad) { return rad * 180.0 / std::numbers::pi; }

// Active wedge force per 1/2 gamma H² for a slip surface at theta (radians).
double WedgeWeightFactor(double p, double d, double a, double b, double theta) {
  return std::cos(a - b) * std::cos(theta - a) * std::sin(theta - p) * std::cos(a + d) /
         (std::cos(a) * std::cos(a) * std::sin(theta - b) * std::cos(theta - p - a - d));
}

}  // namespace

ActiveCoefficients Active(double phi, double delta, double alpha, double beta) {
  const double p = Rad(phi), d = Rad(delta), a = Rad(alpha), b = Rad(beta);
  ActiveCoefficients k;
  const double root = std::sqrt(std::max(0.0, std::sin(p + d) * std::sin(p - b) / (std::cos(a - b) * std::cos(a + d))));
  k.kagh = std::cos(p - a) * std::cos(p - a) / (std::cos(a) * std::cos(a) * (1.0 + root) * (1.0 + root));
  // The load on the ground is carried by the same wedge as the soil weight:
  // its horizontal length over the wedge's weight is independent of theta.
  k.kaph = k.kagh * std::cos(a) * std::cos(b) / std::cos(a - b);
  // The cohesion term alone is smallest at 2 theta = 90° + phi + alpha + delta + beta.
  k.kach = 2.0 * std::cos(a - b) * std::cos(p) * std::cos(a + d) / ((1.0 + std::sin(p + a + d - b)) * std::cos(a));
  k.slip = ActiveSlipAngle(phi, delta, alpha, beta);
  return k;
}

double ActiveSlipAngle(double phi, double delta, double alpha, double beta) {
  // d/dtheta of ln(WedgeWeightFactor) = 0 reduces to
  //   sin(phi - beta) cos(2 theta - u) + sin(phi + delta) cos(2 theta - v) = sin(beta + delta)
  // with u = 2 alpha + phi + delta and v = phi + beta: A cos 2theta + B sin 2theta = sin(beta + delta).
  const double p = Rad(phi), d = Rad(delta), a = Rad(alpha), b = Rad(beta);
  const double s1 = std::sin(p - b), s2 = std::sin(p + d), u = 2.0 * a + p + d, v = p + b;
  const double ca = s1 * std::cos(u) + s2 * std::cos(v), cb = s1 * std::sin(u) + s2 * std::sin(v);
  const double r = std::hypot(ca, cb);
  double best = 0.0, bestTheta = -1.0;
  if (r > 1e-12) {
    const double psi = std::atan2(cb, ca), w = std::acos(std::clamp(std::sin(b + d) / r, -1.0, 1.0));
    for (int k = -2; k <= 2; ++k) {
      for (double sign : {1.0, -1.0}) {
        const double theta = 0.5 * (psi + sign * w + 2.0 * std::numbers::pi * k);
        if (!(theta > std::max(p, b) && theta < 0.5 * std::numbers::pi + a && std::cos(theta - p - a - d) > 0.0)) continue;
        const double f = WedgeWeightFactor(p, d, a, b, theta);
        if (f > best) best = f, bestTheta = theta;
      }
    }
  }
  // No wedge inside the soil is critical: without friction every surface
  // carries the same force, and with delta = -phi the surface would stand
  // vertical. The angle without wall friction is taken then.
  if (bestTheta < 0.0) return 45.0 + 0.5 * phi;
  return Deg(bestTheta);
}

double PassiveCoefficient(double phi, double delta, double alpha) {
  const double p = Rad(phi), d = Rad(delta), a = Rad(alpha);
  const double root = std::sqrt(std::max(0.0, std::sin(p - d) * std::sin(p) / (std::cos(a) * std::cos(a + d))));
  return std::cos(p + a) * std::cos(p + a) / (std::cos(a) * std::cos(a) * (1.0 - root) * (1.0 - root));
}

double LimitPassiveFriction(double phi, double delta) { return std::max(delta, -0.5 * phi); }

double AtRestCoefficient(double phi, double beta) {
  const double k = 1.0 - std::sin(Rad(phi));
  return beta > 0.0 ? k * (1.0 + std::sin(Rad(beta))) : k;
}

WedgeFactors WedgeLoadFactors(double phi, double delta, double alpha, double theta) {
  const double t = Rad(theta), p = Rad(phi), d = Rad(delta), a = Rad(alpha);
  const double den = std::cos(t - p - a - d);
  return {std::cos(a + d) * std::sin(t - p) / den, std::cos(a + d) * std::cos(t - p) / den};
}

}  // namespace pile::solver

// Coulomb coefficients and the active slip surface.
#include "EarthPressure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pile::solver {
namespace {

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

}  // namespace

double ActiveCoefficient(double phi, double delta) {
  const double p = Rad(phi), d = Rad(delta);
  const double root = std::sqrt(std::max(0.0, std::sin(p + d) * std::sin(p) / std::cos(d)));
  const double c = std::cos(p);
  return c * c / ((1.0 + root) * (1.0 + root));
}

double PassiveCoefficient(double phi, double delta) {
  const double p = Rad(phi), d = Rad(-delta);
  const double root = std::sqrt(std::max(0.0, std::sin(p + d) * std::sin(p) / std::cos(d)));
  const double c = std::cos(p);
  return c * c / ((1.0 - root) * (1.0 - root));
}

double LimitPassiveFriction(double phi, double delta) { return std::max(delta, -0.5 * phi); }

double CohesionCoefficient(double k) { return 2.0 * std::sqrt(k); }

double WedgeLoadFactor(double phi, double delta, double theta) {
  const double t = Rad(theta), p = Rad(phi), d = Rad(delta);
  return std::cos(d) * std::sin(t - p) / std::cos(t - p - d);
}

double ActiveSlipAngle(double phi, double delta) {
  // The critical wedge maximises WedgeLoadFactor / tan(theta). With
  // u = theta - phi, setting the derivative to zero gives
  //   cos(delta) sin(2 phi + 2u) - sin(2u - delta) = sin(delta),
  // that is A cos 2u + B sin 2u = sin(delta).
  const double p = Rad(phi), d = Rad(delta);
  const double a = std::cos(d) * std::sin(2.0 * p) + std::sin(d);
  const double b = -2.0 * std::cos(d) * std::sin(p) * std::sin(p);
  const double r = std::hypot(a, b);
  const auto pressure = [&](double theta) {
    return std::cos(d) * std::sin(theta - p) / (std::tan(theta) * std::cos(theta - p - d));
  };
  double best = -1.0, bestTheta = 0.0;
  if (r > 0.0) {
    const double psi = std::atan2(b, a), w = std::acos(std::clamp(std::sin(d) / r, -1.0, 1.0));
    const double twoPi = 2.0 * std::numbers::pi;
    for (double v : {psi + w, psi - w, psi + w + twoPi, psi - w + twoPi, psi + w - twoPi, psi - w - twoPi}) {
      const double u = 0.5 * v;
      if (!(u > 0.0 && u < 0.5 * std::numbers::pi - p)) continue;
      if (pressure(p + u) > best) best = pressure(p + u), bestTheta = p + u;
    }
  }
  // No wedge inside: the wall friction is as negative as the friction
  // angle allows and the surface would stand vertical; the angle without
  // wall friction is taken instead.
  if (best < 0.0) return 45.0 + 0.5 * phi;
  return bestTheta * 180.0 / std::numbers::pi;
}

}  // namespace pile::solver

// The ground model: layers, water, surface and exact soil weights.
#include "platform/solver/Ground.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pile::solver {
namespace {

double Tan(double deg) { return std::tan(deg * std::numbers::pi / 180.0); }
double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// Splits [from, to] at the layer boundaries and a water level into strata.
std::vector<Stratum> BuildStrata(const std::vector<SoilLayer>& layers, double from, double to, double water) {
  std::vector<double> cuts = {from, to};
  for (const SoilLayer& l : layers) {
    if (l.top > from && l.top < to) cuts.push_back(l.top);
  }
  if (water > from && water < to) cuts.push_back(water);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Stratum> out;
  size_t li = 0;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double a = cuts[i], b = cuts[i + 1];
    while (li + 1 < layers.size() && a >= layers[li].bottom) ++li;
    const SoilLayer& l = layers[li];
    out.push_back({a, b, li, a >= water ? l.gammaWet - kWaterUnitWeight : l.gamma});
  }
  return out;
}

double SigmaAt(const std::vector<Stratum>& strata, double z) {
  double sigma = 0.0;
  for (const Stratum& s : strata) {
    if (z <= s.z0) break;
    sigma += s.gammaEff * (std::min(z, s.z1) - s.z0);
  }
  return sigma;
}

}  // namespace

Ground Ground::Build(const WallInput& in, double zMax) {
  Ground g;
  g.h = in.wandHw;
  g.alpha = in.wandNeigung;
  g.beta = in.gelaNeigung;
  g.zMax = zMax;
  g.waterBehind = in.tgh > 0.0 ? in.tgh : kNoWater;
  g.waterFront = in.tgv > 0.0 ? in.tgv : kNoWater;
  double z = 0.0;
  for (size_t i = 0; i < in.layers.size(); ++i) {
    const LayerInput& l = in.layers[i];
    if (!(l.sd > 0.0)) continue;
    // Leading layers without weight are air: the ground starts below them.
    if (g.layers.empty() && l.gamma == 0.0) {
      z += l.sd;
      g.hG = z;
      continue;
    }
    SoilLayer s;
    s.inputIndex = i;
    s.top = z;
    s.bottom = z + l.sd;
    z = s.bottom;
    s.gamma = l.gamma;
    s.gammaWet = l.gammaFeucht;
    s.phi = l.phi;
    s.coh = l.coh;
    s.deltaA = l.deltaA;
    s.deltaP = LimitPassiveFriction(l.phi, l.deltaP);
    s.ka = Active(s.phi, s.deltaA, g.alpha, g.beta);
    s.kaMin = Active(kMinimumPressurePhi, s.deltaA, g.alpha, g.beta);
    s.kaAnchorWall = Active(s.phi, 0.0, 0.0, g.beta);
    s.k0 = AtRestCoefficient(s.phi, g.beta);
    // The front soil sees the wall inclined the other way.
    s.kph = PassiveCoefficient(s.phi, s.deltaP, -g.alpha);
    s.kpch = 2.0 * std::sqrt(s.kph);
    s.k0p = AtRestCoefficient(s.phi, 0.0);
    g.layers.push_back(s);
  }
  if (!g.layers.empty()) g.layers.back().bottom = std::max(g.layers.back().bottom, zMax);
  g.behind = BuildStrata(g.layers, g.hG, zMax, g.waterBehind);
  g.front = BuildStrata(g.layers, g.h, zMax, g.waterFront);

  // The surface behind the wall: the ground line from the wall, and on it
  // the berm from its distance, rising at its own inclination to its
  // thickness above the ground, then parallel to the ground.
  const double x0 = g.WallX(g.hG);
  g.surface = {{x0, g.hG}};
  g.hasBerm = in.mitberme != 0 && in.bermeDicke > 0.0;
  if (g.hasBerm) {
    g.bermGamma = in.bermeGamma;
    // Equal inclinations (to two decimals) put the crest at infinity: the
    // surface stays the ground line.
    if (std::round(in.bermeNeigung * 100.0) != std::round(in.gelaNeigung * 100.0)) {
      const Point foot{x0 + in.bermeAbstand, g.hG - in.bermeAbstand * Tan(g.beta)};
      const double run = in.bermeDicke / (Tan(in.bermeNeigung) - Tan(g.beta));
      const Point crest{foot.x + run, foot.z - run * Tan(in.bermeNeigung)};
      g.surface.push_back(foot);
      g.surface.push_back(crest);
    }
  }

  // Bands of constant effective unit weight behind the wall, with the
  // running integrals anchored at the first knot. Above the first soil
  // layer (rising ground) the soil is that layer's.
  if (!g.behind.empty()) {
    const SoilLayer& first = g.layers.front();
    const double up = std::min(g.hG, g.waterBehind) - 1.0;
    if (g.waterBehind < g.hG) {
      g.bandZ_ = {up, g.waterBehind};
      g.bandGamma_ = {first.gamma, first.gammaWet - kWaterUnitWeight};
    } else {
      g.bandZ_ = {up};
      g.bandGamma_ = {first.gamma};
    }
    for (const Stratum& s : g.behind) {
      if (s.z0 > g.bandZ_.back()) {
        g.bandZ_.push_back(s.z0);
        g.bandGamma_.push_back(s.gammaEff);
      } else {
        g.bandGamma_.back() = s.gammaEff;
      }
    }
    g.bandG_.assign(g.bandZ_.size(), 0.0);
    g.bandH_.assign(g.bandZ_.size(), 0.0);
    for (size_t i = 1; i < g.bandZ_.size(); ++i) {
      const double d = g.bandZ_[i] - g.bandZ_[i - 1];
      g.bandG_[i] = g.bandG_[i - 1] + g.bandGamma_[i - 1] * d;
      g.bandH_[i] = g.bandH_[i - 1] + g.bandG_[i - 1] * d + 0.5 * g.bandGamma_[i - 1] * d * d;
    }
  }
  return g;
}

double Ground::WallX(double z) const { return z * Tan(alpha); }

const SoilLayer& Ground::LayerAt(double z) const {
  const auto it = std::upper_bound(layers.begin(), layers.end(), z, [](double v, const SoilLayer& l) { return v < l.bottom; });
  return it == layers.end() ? layers.back() : *it;
}

double Ground::SigmaBehind(double z) const { return SigmaAt(behind, z); }
double Ground::SigmaFront(double z) const { return SigmaAt(front, z); }

double Ground::WaterBehind(double z) const { return z > waterBehind ? kWaterUnitWeight * (z - waterBehind) : 0.0; }
double Ground::WaterFront(double z) const { return z > waterFront ? kWaterUnitWeight * (z - waterFront) : 0.0; }
double Ground::NetWater(double z) const { return WaterBehind(z) - WaterFront(z); }

double Ground::GroundLineDepth(double x) const { return hG - (x - surface.front().x) * Tan(beta); }

double Ground::SurfaceDepth(double x) const {
  // In front of the wall's ground point (a wall leaning back, whose toe
  // and deep slip joint lie further out than its head) the ground line
  // goes on; a berm at the wall starts with a face of no width, which
  // holds no point of its own.
  if (x <= surface.front().x) return GroundLineDepth(x);
  for (size_t i = 0; i + 1 < surface.size(); ++i) {
    const Point a = surface[i], b = surface[i + 1];
    if (x <= b.x && b.x > a.x) return a.z + (b.z - a.z) * (x - a.x) / (b.x - a.x);
  }
  return surface.back().z - (x - surface.back().x) * Tan(beta);
}

Point Ground::SurfaceExit(Point p, double theta) const {
  const double t = Tan(theta), tb = Tan(beta);
  const double from = std::max(p.x, surface.front().x);
  const auto line = [&](double x) { return p.z - (x - p.x) * t; };
  for (size_t i = 0; i + 1 < surface.size(); ++i) {
    const Point a = surface[i], b = surface[i + 1];
    if (b.x <= from) continue;
    const double xa = std::max(a.x, from);
    const double za = a.z + (b.z - a.z) * (xa - a.x) / (b.x - a.x);
    const double fa = line(xa) - za, fb = line(b.x) - b.z;
    if (fa <= 0.0) return {xa, za};
    if (fb <= 0.0) {
      const double x = xa + (b.x - xa) * fa / (fa - fb);
      return {x, line(x)};
    }
  }
  const Point s = surface.back();
  const double xs = std::max(s.x, from), zs = s.z - (xs - s.x) * tb;
  const double f0 = line(xs) - zs;
  if (f0 <= 0.0) return {xs, zs};
  // line(x) - surface(x) falls by (t - tb) per metre
  const double x = xs + f0 / (t - tb);
  return {x, line(x)};
}

double Ground::G(double z) const {
  const long k = std::max(0L, static_cast<long>(std::upper_bound(bandZ_.begin(), bandZ_.end(), z) - bandZ_.begin()) - 1);
  return bandG_[k] + bandGamma_[k] * (z - bandZ_[k]);
}

double Ground::H(double z) const {
  const long k = std::max(0L, static_cast<long>(std::upper_bound(bandZ_.begin(), bandZ_.end(), z) - bandZ_.begin()) - 1);
  const double d = z - bandZ_[k];
  return bandH_[k] + bandG_[k] * d + 0.5 * bandGamma_[k] * d * d;
}

double Ground::EdgeIntegral(Point a, Point b) const {
  const double dx = b.x - a.x;
  if (dx == 0.0) return 0.0;
  const double lo = std::min(a.z, b.z), hi = std::max(a.z, b.z);
  const auto first = std::upper_bound(bandZ_.begin(), bandZ_.end(), lo);
  const auto last = std::upper_bound(bandZ_.begin(), bandZ_.end(), hi);
  // Within one band G is linear: its mean is G at the middle. Across a few
  // bands the mean is summed band by band; across many the integral of G
  // over depth gives it (a difference of H over a short span would cancel:
  // an edge that ends a hair's breadth beyond a band's top weighed wrongly).
  if (first == last || hi - lo <= 0.0) return dx * G(0.5 * (a.z + b.z));
  if (last - first <= 16) {
    double sum = 0.0, z = lo;
    for (auto it = first; it != last; ++it) {
      sum += G(0.5 * (z + *it)) * (*it - z);
      z = *it;
    }
    sum += G(0.5 * (z + hi)) * (hi - z);
    return dx * sum / (hi - lo);
  }
  return dx * (H(hi) - H(lo)) / (hi - lo);
}

double Ground::Weight(const std::vector<Point>& polygon) const {
  if (polygon.size() < 3 || bandZ_.empty()) return 0.0;
  const auto soil = [&](const std::vector<Point>& p) {
    double s = 0.0;
    for (size_t i = 0; i < p.size(); ++i) s += EdgeIntegral(p[i], p[(i + 1) % p.size()]);
    // Green's theorem gives the weight with the orientation's sign, the
    // same sign as the area from the same sum with unit weight.
    return PolygonArea(p) < 0.0 ? -s : s;
  };
  double w = soil(polygon);
  if (hasBerm) {
    // The berm is the part above the ground line: its own unit weight
    // replaces the soil's there.
    const double tb = Tan(beta);
    const std::vector<Point> berm = ClipPolygon(polygon, -tb, -1.0, hG + surface.front().x * tb);
    if (berm.size() >= 3) w += bermGamma * std::fabs(PolygonArea(berm)) - soil(berm);
  }
  return w;
}

double Ground::Overburden(double x, double z) const {
  if (bandZ_.empty()) return 0.0;
  const double zs = SurfaceDepth(x), zg = GroundLineDepth(x);
  if (hasBerm && zs < zg) return bermGamma * (std::min(z, zg) - zs) + (z > zg ? G(z) - G(zg) : 0.0);
  return z > zs ? G(z) - G(zs) : 0.0;
}

double PolygonArea(const std::vector<Point>& p) {
  double a = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point u = p[i], v = p[(i + 1) % p.size()];
    a += (v.x - u.x) * 0.5 * (u.z + v.z);
  }
  return a;
}

std::vector<Point> ClipPolygon(const std::vector<Point>& polygon, double a, double b, double c) {
  std::vector<Point> out;
  const auto f = [&](Point p) { return a * p.x + b * p.z + c; };
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point u = polygon[i], v = polygon[(i + 1) % polygon.size()];
    const double fu = f(u), fv = f(v);
    if (fu >= 0.0) out.push_back(u);
    if ((fu >= 0.0) != (fv >= 0.0)) {
      const double t = fu / (fu - fv);
      out.push_back({u.x + t * (v.x - u.x), u.z + t * (v.z - u.z)});
    }
  }
  return out;
}

namespace {

// Horizontal force of the active wedge from the wall at depth z with its
// slip surface at theta, the layer's strength on the whole surface.
double WedgeForce(const Ground& g, double z, const SoilLayer& l, double p, double theta) {
  const Point toe{g.WallX(z), z};
  const Point exit = g.SurfaceExit(toe, theta);
  std::vector<Point> poly = {toe};
  for (const Point& s : g.surface)
    if (s.x < exit.x) poly.push_back(s);
  poly.push_back(exit);
  const double w = g.Weight(poly) + p * (exit.x - g.surface.front().x);
  const double len = std::hypot(exit.x - toe.x, exit.z - toe.z);
  const double t = Rad(theta), ph = Rad(l.phi), a = Rad(g.alpha), d = Rad(l.deltaA);
  return (w * std::sin(t - ph) - l.coh * len * std::cos(ph)) * std::cos(a + d) / std::cos(t - ph - a - d);
}

}  // namespace

TrialWedgeResult TrialWedge(const Ground& g, double z, size_t layer, double areaLoad, int side, int trialAngles) {
  const SoilLayer& l = g.layers[layer];
  TrialWedgeResult r;
  // At the ground itself the wedge has no height; its ordinate is the
  // derivative just below.
  if (z < g.hG) return r;
  // Slip surfaces steeper than the friction angle, flatter than the wall,
  // and rising faster than the ground so that they leave it.
  const double lo = std::max(l.phi, g.beta), hi = std::min(90.0 + g.alpha, 90.0 + l.phi + g.alpha + l.deltaA);
  if (!(hi > lo)) return r;
  // The trials: half of them on a grid, the other half refine the best
  // grid angle by golden sections and give the ordinate, so the work is
  // the number of trials.
  const int total = std::clamp(trialAngles, 8, 100000);
  const int n = (total - 5) / 2, refine = total - 5 - n;  // and 2 to start the sections, 3 for the ordinate
  const auto at = [&](int k) { return lo + (hi - lo) * (k + 0.5) / n; };
  int best = 0;
  double bestE = -1e300;
  for (int k = 0; k < n; ++k) {
    const double e = WedgeForce(g, z, l, areaLoad, at(k));
    if (e > bestE) bestE = e, best = k;
  }
  // Golden-section search between the neighbours of the best trial.
  double a = best > 0 ? at(best - 1) : lo + 1e-9 * (hi - lo), b = best + 1 < n ? at(best + 1) : hi - 1e-9 * (hi - lo);
  const double gr = 0.5 * (std::sqrt(5.0) - 1.0);
  double c = b - gr * (b - a), d = a + gr * (b - a);
  double fc = WedgeForce(g, z, l, areaLoad, c), fd = WedgeForce(g, z, l, areaLoad, d);
  for (int it = 0; it < refine && b - a > 1e-11; ++it) {
    if (fc > fd) {
      b = d, d = c, fd = fc;
      c = b - gr * (b - a);
      fc = WedgeForce(g, z, l, areaLoad, c);
    } else {
      a = c, c = d, fc = fd;
      d = a + gr * (b - a);
      fd = WedgeForce(g, z, l, areaLoad, d);
    }
  }
  r.theta = fc > fd ? c : d;
  r.force = std::max(fc, fd);
  if (bestE > r.force) r.force = bestE, r.theta = at(best);
  // The ordinate is the derivative at the critical wedge (the slip angle
  // stays; its change does not change the force to first order), taken on
  // the side of the layer asked for.
  const double eps = 1e-5 * std::max(1.0, z);
  const double dir = side >= 0 ? 1.0 : -1.0;
  const double e0 = WedgeForce(g, z, l, areaLoad, r.theta), e1 = WedgeForce(g, z + dir * eps, l, areaLoad, r.theta),
               e2 = WedgeForce(g, z + 2.0 * dir * eps, l, areaLoad, r.theta);
  r.ordinate = dir * (-3.0 * e0 + 4.0 * e1 - e2) / (2.0 * eps);
  return r;
}

}  // namespace pile::solver

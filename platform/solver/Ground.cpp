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
  g.tanAlpha_ = Tan(g.alpha), g.tanBeta_ = Tan(g.beta);
  g.zMax = zMax;
  g.waterBehind = in.tgh > 0.0 ? in.tgh : kNoWater;
  g.waterFront = in.tgv > 0.0 ? in.tgv : kNoWater;
  double z = 0.0;
  // The leading air layers, as the rule of the values read decides them:
  // the ground starts below them.
  const std::vector<size_t> air = AirLayers(ShapeOf(in));
  for (size_t i = 0; i < in.layers.size(); ++i) {
    const LayerInput& l = in.layers[i];
    if (!(l.sd > 0.0)) continue;
    if (std::find(air.begin(), air.end(), i) != air.end()) {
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

double Ground::WallX(double z) const { return z * tanAlpha_; }

const SoilLayer& Ground::LayerAt(double z) const {
  const auto it = std::upper_bound(layers.begin(), layers.end(), z, [](double v, const SoilLayer& l) { return v < l.bottom; });
  return it == layers.end() ? layers.back() : *it;
}

double Ground::SigmaBehind(double z) const { return SigmaAt(behind, z); }
double Ground::SigmaFront(double z) const { return SigmaAt(front, z); }

double Ground::WaterBehind(double z) const { return z > waterBehind ? kWaterUnitWeight * (z - waterBehind) : 0.0; }
double Ground::WaterFront(double z) const { return z > waterFront ? kWaterUnitWeight * (z - waterFront) : 0.0; }
double Ground::NetWater(double z) const { return WaterBehind(z) - WaterFront(z); }

double Ground::GroundLineDepth(double x) const { return hG - (x - surface.front().x) * tanBeta_; }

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
  return surface.back().z - (x - surface.back().x) * tanBeta_;
}

Point Ground::SurfaceExit(Point p, double theta) const {
  const double t = Tan(theta), tb = tanBeta_;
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
    const double tb = tanBeta_;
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
// slip surface at theta, the layer's strength on the whole surface. `poly`
// holds the wedge's outline (kept from trial to trial: no allocation each).
double WedgeForce(const Ground& g, double z, const SoilLayer& l, double p, double theta, std::vector<Point>& poly) {
  const Point toe{g.WallX(z), z};
  const Point exit = g.SurfaceExit(toe, theta);
  poly.assign(1, toe);
  for (const Point& s : g.surface)
    if (s.x < exit.x) poly.push_back(s);
  poly.push_back(exit);
  const double w = g.Weight(poly) + p * (exit.x - g.surface.front().x);
  const double len = std::hypot(exit.x - toe.x, exit.z - toe.z);
  const double t = Rad(theta), ph = Rad(l.phi), a = Rad(g.alpha), d = Rad(l.deltaA);
  return (w * std::sin(t - ph) - l.coh * len * std::cos(ph)) * std::cos(a + d) / std::cos(t - ph - a - d);
}

// The angle of the plane from the wall at depth z through the point s.
double AngleTo(const Ground& g, double z, Point s) { return std::atan2(z - s.z, s.x - g.WallX(z)) * 180.0 / std::numbers::pi; }

// The largest wedge force at depth z (z > hG): half of the trials on a grid
// of angles, golden sections around the best of them, and the planes
// through the surface's corners, where a load or cohesion breaks the force's
// curve over the angle and its maximum can rest on the break. Over a berm
// the force can have two maxima of nearly the same height (planes leaving
// by the ground in front of the berm and by the berm): the best two of the
// grid are both refined, so that the grid's coarseness does not choose.
TrialWedgeResult LargestWedge(const Ground& g, double z, const SoilLayer& l, double p, int total) {
  TrialWedgeResult r;
  std::vector<Point> poly;
  // Slip surfaces steeper than the friction angle, flatter than the wall,
  // and rising faster than the ground so that they leave it.
  const double lo = std::max(l.phi, g.beta), hi = std::min(90.0 + g.alpha, 90.0 + l.phi + g.alpha + l.deltaA);
  if (!(hi > lo)) return r;
  const size_t corners = g.surface.size() - 1;
  const int n = (total - 5) / 2;  // the rest refines, and 3 give the ordinate
  const auto at = [&](int k) { return lo + (hi - lo) * (k + 0.5) / n; };
  // The two best local maxima of the grid.
  int peak[2] = {-1, -1};
  double peakE[2] = {-1e300, -1e300}, before = -1e300, here = -1e300;
  const auto offer = [&](int k, double e) {
    if (e > peakE[0]) peak[1] = peak[0], peakE[1] = peakE[0], peak[0] = k, peakE[0] = e;
    else if (e > peakE[1]) peak[1] = k, peakE[1] = e;
  };
  for (int k = 0; k <= n; ++k) {
    const double next = k < n ? WedgeForce(g, z, l, p, at(k), poly) : -1e300;
    if (k > 0 && here >= before && here >= next) offer(k - 1, here);
    before = here, here = next;
  }
  // Golden sections between the neighbours of a grid maximum, with `trials`
  // wedges; the best wedge found so far is kept.
  r.theta = at(peak[0]), r.force = peakE[0];
  const auto refine = [&](int k, int trials) {
    double a = k > 0 ? at(k - 1) : lo + 1e-9 * (hi - lo), b = k + 1 < n ? at(k + 1) : hi - 1e-9 * (hi - lo);
    const double gr = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - gr * (b - a), d = a + gr * (b - a);
    double fc = WedgeForce(g, z, l, p, c, poly), fd = WedgeForce(g, z, l, p, d, poly);
    for (int it = 2; it < trials && b - a > 1e-11; ++it) {
      if (fc > fd) {
        b = d, d = c, fd = fc;
        c = b - gr * (b - a);
        fc = WedgeForce(g, z, l, p, c, poly);
      } else {
        a = c, c = d, fc = fd;
        d = a + gr * (b - a);
        fd = WedgeForce(g, z, l, p, d, poly);
      }
    }
    if (fc > r.force) r.theta = c, r.force = fc;
    if (fd > r.force) r.theta = d, r.force = fd;
  };
  const int budget = std::max(4, total - n - 3 - static_cast<int>(corners));
  if (peak[1] >= 0) {
    refine(peak[0], budget / 2);
    refine(peak[1], budget - budget / 2);
  } else {
    refine(peak[0], budget);
  }
  // The sections close in on a break from one side only: a corner whose
  // plane is as strong holds the critical wedge.
  const double x = g.WallX(z);
  for (size_t v = 1; v <= corners; ++v) {
    const Point s = g.surface[v];
    if (!(s.x > x)) continue;
    const double theta = AngleTo(g, z, s);
    if (!(theta > lo && theta < hi)) continue;
    const double e = WedgeForce(g, z, l, p, theta, poly);
    if (e >= r.force - 1e-12 * std::fabs(r.force)) r.force = std::max(r.force, e), r.theta = theta, r.corner = v;
  }
  return r;
}

}  // namespace

TrialWedgeResult TrialWedge(const Ground& g, double z, const SoilLayer& l, double areaLoad, int side, int trialAngles) {
  if (z < g.hG) return {};
  const int total = std::clamp(trialAngles, 8, 100000);
  if (z == g.hG) {
    // At the ground the wedge has no height and no critical angle: the
    // ordinate is the limit of those below, the slope of E(z) from E(hG) = 0,
    // to second order from the largest forces a little below.
    const double h = 1e-4;
    TrialWedgeResult r = LargestWedge(g, z + h, l, areaLoad, total);
    r.ordinate = (4.0 * r.force - LargestWedge(g, z + 2.0 * h, l, areaLoad, total).force) / (2.0 * h);
    r.force = 0.0;
    return r;
  }
  TrialWedgeResult r = LargestWedge(g, z, l, areaLoad, total);
  // The ordinate is dE/dz of the largest force. At a smooth maximum the
  // slip angle's change does not change the force to first order: the
  // derivative at the critical angle. A plane resting on a corner turns
  // about it as the depth changes: the derivative along that plane. Each
  // taken on the side of the layer asked for.
  std::vector<Point> poly;
  const auto along = [&](double zz) {
    return WedgeForce(g, zz, l, areaLoad, r.corner ? AngleTo(g, zz, g.surface[r.corner]) : r.theta, poly);
  };
  const double eps = 1e-5 * std::max(1.0, z);
  const double dir = side >= 0 ? 1.0 : -1.0;
  r.ordinate = dir * (-3.0 * along(z) + 4.0 * along(z + dir * eps) - along(z + 2.0 * dir * eps)) / (2.0 * eps);
  return r;
}

}  // namespace pile::solver

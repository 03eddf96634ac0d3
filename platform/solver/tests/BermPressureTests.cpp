// The active earth pressure over a berm, checked against trial wedges of the
// test's own: the wedge force of every slip plane from its force polygon,
// its largest value over the slip angle by a dense search, and the solver's
// ordinates, integrated or differentiated, against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/solver/EarthPressure.h"
#include "platform/solver/Format.h"
#include "platform/solver/Ground.h"
#include "platform/solver/Pressure.h"
#include "platform/solver/tests/SolveWall.h"
#include "platform/solver/tests/WallDocs.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

using namespace pile::solver;
using walltest::ExpectRel;
using walltest::Layer;
using walltest::Load;
using walltest::Wall;

namespace {

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// Trial wedges behind a vertical wall (x = 0) under level ground (z = 0)
// with a berm: from x = d its face rises at its angle to its height H, then
// the ground is level again at z = -H. Depth z downwards, x into the soil.
//
// The wedge from the toe (0, z) with its slip plane rising at theta leaves
// the surface at X; its weight G is the soil's unit weight times its area,
// layer by layer (gamma above the water, gamma_wet - 10 below), the berm's
// own above z = 0; an area load p lies on its width X. On the wedge act
// G + p X downwards, the wall's reaction E_a at delta below the wall's
// normal (the soil sinks along the wall), the plane's reaction Q at phi to
// the plane's normal and the cohesion c L along the plane (L its length),
// both resisting the slide. Projected on the normal of Q the polygon closes
// with
//   E_a cos(theta - phi - delta) = (G + p X) sin(theta - phi) - c L cos phi,
// and the horizontal force is E_ah = E_a cos delta. The layer at the toe
// gives phi, delta and c on the whole plane. E(z) is the largest E_ah over
// theta in (phi, 90°).
class Wedges {
 public:
  struct Soil {
    double phi, delta, c;
  };

  Wedges(const Wall& w, double p) : w_(w), p_(p) {
    double top = 0.0;
    for (const Layer& l : w.layers) {
      bands_.push_back({top, top + l.sd, l.gamma, (l.gammaWet < 0 ? l.gamma + 2 : l.gammaWet) - 10.0});
      top += l.sd;
    }
    bands_.front().z0 = -1e6;  // the berm is first weighed as the top layer's soil
    bands_.back().z1 = 1e6;
    const double run = w.bermeDicke / std::tan(Rad(w.bermeNeigung));
    surface_ = {{0, 0}, {w.bermeAbstand, 0}, {w.bermeAbstand + run, -w.bermeDicke}, {1e6, -w.bermeDicke}};
  }

  // The layer below depth z.
  Soil SoilAt(double z) const {
    double top = 0.0;
    for (const Layer& l : w_.layers) {
      top += l.sd;
      if (z < top) return {l.phi, l.delta, l.coh};
    }
    const Layer& l = w_.layers.back();
    return {l.phi, l.delta, l.coh};
  }

  double Force(double z, double theta, const Soil& s) const {
    const double t = std::tan(Rad(theta));
    std::vector<P> wedge = {{0, z}, surface_[0]};
    P exit{};
    for (size_t i = 0; i + 1 < surface_.size(); ++i) {
      const P a = surface_[i], b = surface_[i + 1];
      const double fa = z - a.x * t - a.z, fb = z - b.x * t - b.z;  // the plane's depth below the surface
      if (fb <= 0.0) {
        const double u = fa / (fa - fb);
        exit = {a.x + u * (b.x - a.x), a.z + u * (b.z - a.z)};
        break;
      }
      wedge.push_back(b);
    }
    wedge.push_back(exit);
    double g = 0.0;
    for (const Band& b : bands_) {
      const double wet = w_.tgh > 0 ? w_.tgh : 1e9;
      // The band above and below the water.
      for (const auto& [from, to, gamma] : {std::tuple{b.z0, std::min(b.z1, wet), b.gamma}, std::tuple{std::max(b.z0, wet), b.z1, b.buoyant}})
        if (to > from) g += gamma * Area(Clip(Clip(wedge, 1, -from), -1, to));
    }
    g += (w_.bermeGamma - bands_[0].gamma) * Area(Clip(wedge, -1, 0.0));  // the berm replaces the soil above z = 0
    const double len = std::hypot(exit.x, z - exit.z);
    const double th = Rad(theta), ph = Rad(s.phi), d = Rad(s.delta);
    return ((g + p_ * exit.x) * std::sin(th - ph) - s.c * len * std::cos(ph)) * std::cos(d) / std::cos(th - ph - d);
  }

  // The largest force: every local maximum of a grid of 300 angles refined
  // by ternary search, and the planes through the berm's foot and crest
  // (where a load or cohesion breaks the force's curve over the angle).
  double Largest(double z, const Soil& s) const {
    const int n = 300;
    const double lo = s.phi, hi = 90.0;
    const auto at = [&](int k) { return lo + (hi - lo) * k / n; };
    std::vector<double> f(n + 1);
    for (int k = 1; k < n; ++k) f[k] = Force(z, at(k), s);
    double best = -1e300;
    for (int k = 1; k < n; ++k) {
      if ((k > 1 && f[k] < f[k - 1]) || (k + 1 < n && f[k] < f[k + 1])) continue;
      double a = at(k - 1) + 1e-12, b = std::min(at(k + 1), hi - 1e-12);
      for (int it = 0; it < 70; ++it) {
        const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (Force(z, m1, s) < Force(z, m2, s)) a = m1;
        else b = m2;
      }
      best = std::max(best, Force(z, 0.5 * (a + b), s));
    }
    for (size_t v = 1; v <= 2; ++v) {
      const double theta = std::atan2(z - surface_[v].z, surface_[v].x) * 180.0 / std::numbers::pi;
      if (theta > lo && theta < hi) best = std::max(best, Force(z, theta, s));
    }
    return best;
  }

  // dE/dz by central differences (h small: the corners' breaks cost h times
  // the change of slope).
  double Slope(double z, const Soil& s) const {
    const double h = 2e-5;
    return (Largest(z + h, s) - Largest(z - h, s)) / (2 * h);
  }

  // Whether the plane through the berm's crest is the critical one at z.
  bool OnCrest(double z, const Soil& s) const {
    const double theta = std::atan2(z - surface_[2].z, surface_[2].x) * 180.0 / std::numbers::pi;
    return Force(z, theta, s) >= Largest(z, s) - 1e-11;
  }

 private:
  struct P {
    double x, z;
  };
  struct Band {
    double z0, z1, gamma, buoyant;
  };
  static double Area(const std::vector<P>& p) {
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].z - p[(i + 1) % p.size()].x * p[i].z;
    return 0.5 * std::fabs(a);
  }
  // The part of a polygon where sign * z + c >= 0 (Sutherland-Hodgman).
  static std::vector<P> Clip(const std::vector<P>& p, double sign, double c) {
    std::vector<P> out;
    for (size_t i = 0; i < p.size(); ++i) {
      const P u = p[i], v = p[(i + 1) % p.size()];
      const double fu = sign * u.z + c, fv = sign * v.z + c;
      if (fu >= 0) out.push_back(u);
      if ((fu >= 0) != (fv >= 0)) out.push_back({u.x + fu / (fu - fv) * (v.x - u.x), u.z + fu / (fu - fv) * (v.z - u.z)});
    }
    return out.size() >= 3 ? out : std::vector<P>{};
  }

  Wall w_;
  double p_;
  std::vector<Band> bands_;
  std::vector<P> surface_;
};

// A cantilever retaining 3.5 m of sand (gamma 18, phi 32.5°, delta 2/3 phi)
// behind a berm 0.8 m from the wall, 1.2 m high, its face at 28°, of soil
// of 17 kN/m³, with area loads of 10 kN/m² permanent and 10 variable on the
// whole surface.
Wall BermWall() {
  Wall w;
  w.module = "G1";
  w.hw = 3.5;
  w.ta = 0;
  w.layers = {Layer{50, 18, 32.5, 0, 2.0 / 3.0 * 32.5, -16.25}};
  w.mitberme = 1, w.bermeAbstand = 0.8, w.bermeDicke = 1.2, w.bermeNeigung = 28, w.bermeGamma = 17;
  w.loads = {Load{1, 1, 10}, Load{1, 2, 10}};
  return w;
}

WallInput InputOf(const Wall& w) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  const WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  return in;
}

double AreaLoad(const Wall& w) {
  double p = 0.0;
  for (const Load& l : w.loads) p += l.v;
  return p;
}

}  // namespace

// The ordinate is the derivative of the largest wedge force E(z): the
// solver's characteristic pressure integrated from the surface (from a
// layer's top: there the layer's own E starts) to any station equals E
// there, to 1e-4 relative. With an area load or cohesion the critical plane
// rests on the berm's crest over a range of depths (E(theta) breaks there),
// and the derivative at a fixed slip angle missed E's growth by 5 %; without
// either the plane passes the corners smoothly. Stations down to 8 m.
TEST(BermPressure, IntegratesToTheLargestWedgeForce) {
  struct Case {
    std::string name;
    void (*change)(Wall&);
  };
  const std::vector<Case> cases = {
      {"area loads", [](Wall&) {}},
      {"cohesion", [](Wall& w) { w.layers[0].coh = 1.0; }},
      {"water", [](Wall& w) { w.tgh = 1.5; }},
      {"without loads", [](Wall& w) { w.loads.clear(); }},
      {"two layers, cohesion and water",
       [](Wall& w) {
         w.layers = {Layer{2.0, 18, 30, 0, 20}, Layer{50, 19, 32.5, 1.0, 20}};
         w.tgh = 2.6;
       }},
  };
  for (const Case& k : cases) {
    Wall w = BermWall();
    k.change(w);
    const WallInput in = InputOf(w);
    const Ground g = Ground::Build(in, 30.0);
    PressureModel pm(in, g);
    pm.SetStations(8.0, 0.5);
    const double p = AreaLoad(w);
    const Piecewise e = pm.State(p);
    const Wedges wedges(w, p);
    int stations = 0;
    for (const Segment& s : e.Segments()) {
      if (s.z1 > 8.0) break;
      const Wedges::Soil soil = wedges.SoilAt(s.z0);
      double top = 0.0;
      for (const SoilLayer& l : g.layers)
        if (l.top <= s.z0) top = l.top;
      const double force = wedges.Largest(s.z1, soil), grown = force - (top > 0.0 ? wedges.Largest(top, soil) : 0.0);
      EXPECT_NEAR(e.Between(top, s.z1), grown, 1e-4 * std::fabs(force)) << k.name << " at " << s.z1;
      ++stations;
    }
    EXPECT_GT(stations, 16) << k.name;

  }
}

// With an area load the ordinate at the ground is the limit of those below:
// a wedge of vanishing height leaves by the surface next to the wall, which
// is straight there, so the limit is Coulomb's K_aph q (0.2506 · 20 = 5.01
// kN/m² for level ground; the wedge of no height gave 0.77). With the berm
// at the wall the surface there is its face (28°): K_aph for ground rising
// at 28°.
TEST(BermPressure, SurfaceOrdinateIsTheLimitOfThoseBelow) {
  for (const double distance : {0.8, 0.0}) {
    Wall w = BermWall();
    w.bermeAbstand = distance;
    const WallInput in = InputOf(w);
    const Ground g = Ground::Build(in, 30.0);
    PressureModel pm(in, g);
    pm.SetStations(8.0, 0.5);
    const double beta = distance > 0.0 ? 0.0 : 28.0;
    const double expected = Active(32.5, 2.0 / 3.0 * 32.5, 0.0, beta).kaph * 20.0;
    EXPECT_NEAR(pm.State(20.0).ValueBelow(0.0), expected, 1e-6 * expected) << distance;
  }
  EXPECT_NEAR(Active(32.5, 2.0 / 3.0 * 32.5, 0.0, 0.0).kaph * 20.0, 5.0128, 1e-4);
}

// The minimum earth pressure of a cohesive layer over a berm is that of the
// same trial wedges over the same surface with phi = 40°, c = 0 (and the
// layer's delta); at each depth the larger of the two ordinates governs
// (and never less than 0). A berm 1.0 m from the wall, 1.5 m high, face
// 30°, on a cohesive top layer (phi 27.5°, c 6, 0 to 4 m): the minimum
// governs down to about 3 m. Taken from level ground without the berm's
// weight it left the anchor force of an anchored wall 1.8 % low. Checked at
// every station where the diagram does not jump, against the slopes of the
// test's own largest forces; at a station of one ordinate the other one is
// its chord, which the stations keep within 2e-4 of its curve.
TEST(BermPressure, MinimumOfCohesiveSoilIsThatOfTheSameWedges) {
  Wall w = BermWall();
  w.module = "G2", w.system = 1, w.hw = 6.0, w.ta = 1.5;
  w.layers = {Layer{4.0, 19, 27.5, 6.0, 2.0 / 3.0 * 27.5, -13.75}, Layer{50, 18, 32.5, 0, 2.0 / 3.0 * 32.5, -16.25}};
  w.bermeAbstand = 1.0, w.bermeDicke = 1.5, w.bermeNeigung = 30, w.bermeGamma = 18;
  w.loads.clear();
  const WallInput in = InputOf(w);
  const Ground g = Ground::Build(in, 30.0);
  PressureModel pm(in, g);
  pm.SetStations(8.0, 0.5);
  const Piecewise e = pm.State(0.0);
  const Wedges wedges(w, 0.0);
  const Wedges::Soil cohesive = wedges.SoilAt(1.0), minimum{40.0, cohesive.delta, 0.0};
  int governs = 0, checked = 0;
  for (const Segment& s : e.Segments()) {
    const double z = s.z0;
    if (z <= 0.05 || z >= 4.0) continue;
    if (std::fabs(e.ValueAbove(z) - e.ValueBelow(z)) > 1e-6) continue;
    const double ec = wedges.Slope(z, cohesive), em = wedges.Slope(z, minimum);
    if (em > ec) ++governs;
    EXPECT_NEAR(e.ValueBelow(z), std::max({0.0, ec, em}), 2.5e-4 * std::max(1.0, std::max(ec, em))) << z;
    ++checked;
  }
  EXPECT_GT(governs, 4);
  EXPECT_GT(checked, 10);
}

// Stations: where the crest holds the critical plane the ordinate breaks at
// both ends of that range; a station lies at each (found by the test's own
// wedges: the crest's plane is the largest from about 2.0 to 2.8 m), and
// the embedment, C and M of the cantilever agree within 0.05 % with a
// calculation at 5 cm stations (before: M 0.18 % apart).
TEST(BermPressure, StationsFollowTheCorner) {
  const Wall w = BermWall();
  const WallInput in = InputOf(w);
  const WallResult r = Solve(in), dense = Solve(in, SolveOptions{0.05});
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_EQ(dense.abbruch, 0) << dense.message;
  const DesignCase &a = r.Governing(), &b = dense.Governing();
  ExpectRel(a.tCal, b.tCal, 5e-4, "t_cal");
  ExpectRel(a.equivalentForce, b.equivalentForce, 5e-4, "C");
  ExpectRel(a.beam.maxMoment.value, b.beam.maxMoment.value, 5e-4, "max M");

  const Wedges wedges(w, 20.0);
  const Wedges::Soil soil = wedges.SoilAt(1.0);
  const auto edge = [&](double above, double below) {  // on the crest at one end only
    for (int i = 0; i < 40; ++i) {
      const double m = 0.5 * (above + below);
      (wedges.OnCrest(m, soil) == wedges.OnCrest(above, soil) ? above : below) = m;
    }
    return 0.5 * (above + below);
  };
  ASSERT_FALSE(wedges.OnCrest(1.8, soil));
  ASSERT_TRUE(wedges.OnCrest(2.4, soil));
  ASSERT_FALSE(wedges.OnCrest(3.0, soil));
  PressureModel pm(in, r.ground);
  pm.SetStations(8.0, 0.5);
  const std::vector<double> breaks = pm.State(20.0).Breaks();
  for (const double z : {edge(1.8, 2.4), edge(2.4, 3.0)}) {
    const auto near = std::min_element(breaks.begin(), breaks.end(), [&](double u, double v) { return std::fabs(u - z) < std::fabs(v - z); });
    EXPECT_NEAR(*near, z, 1e-5) << "a station at the crest's end " << Fixed(z, 4);
  }
}

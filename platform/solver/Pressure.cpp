// Pressure diagrams of the wall.
#include "platform/solver/Pressure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace pile::solver {
namespace {

double Tan(double deg) { return std::tan(deg * std::numbers::pi / 180.0); }

// The part of a diagram between two depths.
void AppendSlice(Piecewise& out, const Piecewise& e, double from, double to) {
  for (const Segment& s : e.Segments()) {
    const double a = std::max(s.z0, from), b = std::min(s.z1, to);
    if (!(b > a)) continue;
    const auto at = [&](double z) { return s.v0 + (s.v1 - s.v0) * (z - s.z0) / (s.z1 - s.z0); };
    out.Append(a, b, a == s.z0 ? s.v0 : at(a), b == s.z1 ? s.v1 : at(b));
  }
}

// The active ordinate of one stratum at stations, straight between them:
// `above` ends the span above a station, `below` starts the span below it
// (they differ where the ordinate jumps).
struct Stations {
  std::vector<double> z, above, below;
  void Add(double at, double a, double b) { z.push_back(at), above.push_back(a), below.push_back(b); }
};

// Trial wedges (berm) from z0 to z1 with the strength of `soil`: stations at
// most `spacing` apart down to `fine` (the depth that matters), at most 20
// below it (straight between them: there the ordinate only carries the
// search on to a deeper toe, which moves that depth).
//
// Where the critical plane moves from one part of the surface to another
// (a segment, or a corner that holds it) the ordinate breaks, or jumps when
// the critical wedge leaps to another maximum: a station there with both
// sides' ordinates, found by bisection on the part, so that no chord spans
// the break. Where the ordinate curves, a span whose middle lies off its
// chord, or whose chord's area differs from the growth of the largest
// force, is halved, down to a sixteenth of the spacing.
Stations WedgeStations(const Ground& g, const SoilLayer& soil, double p, double z0, double z1, double fine, double spacing) {
  // A station: the largest force, its ordinate on the side asked for, and
  // the part of the surface the critical plane leaves by: 2 v for the
  // corner v, 2 i + 1 for the segment beyond vertex i.
  struct Wedge {
    double z, force, e;
    size_t part;
  };
  const auto wedge = [&](double z, int side) {
    const TrialWedgeResult w = TrialWedge(g, z, soil, p, side);
    size_t part = 2 * w.corner;
    if (w.corner == 0) {
      const double x = g.SurfaceExit({g.WallX(z), z}, w.theta).x;
      size_t i = 0;  // a segment of no width (a berm at the wall) is passed
      while (i + 1 < g.surface.size() && g.surface[i + 1].x <= x) ++i;
      part = 2 * i + 1;
    }
    return Wedge{z, w.force, w.ordinate, part};
  };
  std::vector<double> zs = {z0};
  // The fine stations lie on a grid of the spacing from the stratum's top,
  // whatever depth they must reach: a design and a check of the same wall
  // see the same ordinates above their toes, and so need the same
  // embedment.
  const double last = std::min(z1, g.zMax);
  const double reach = std::clamp(fine, z0, last);
  const double deep = std::min(last, z0 + spacing * std::ceil((reach - z0) / spacing - 1e-9));
  const auto fill = [&](double from, double to, int n) {
    // The last station is the span's end itself: from + (to - from) n / n
    // can round beyond it into the next stratum.
    for (int k = 1; k < n; ++k) zs.push_back(from + (to - from) * k / n);
    zs.push_back(to);
  };
  if (deep > z0) fill(z0, deep, std::max(1, static_cast<int>(std::ceil((deep - z0) / spacing - 1e-9))));
  if (last > deep) fill(deep, last, std::clamp(static_cast<int>(std::ceil((last - deep) / 0.5)), 1, 20));

  Stations st;
  // The stations inside (a, b) and b itself; a.e and a.part hold just below
  // a, b.e and b.part just above b. `breaks` bounds the breaks one span
  // may find.
  const auto span = [&](auto&& self, Wedge a, Wedge b, int depth, int& breaks) -> void {
    if (a.part != b.part && breaks > 0) {
      --breaks;
      // To 1e-7 m where the ordinate jumps, 1e-5 m where it only breaks.
      Wedge lo = a, hi = b;
      while (hi.z - lo.z > 1e-7 && (hi.z - lo.z > 1e-5 || std::fabs(hi.e - lo.e) > 1e-4 * std::max(1.0, std::fabs(hi.e)))) {
        const Wedge m = wedge(0.5 * (lo.z + hi.z), 1);
        (m.part == lo.part ? lo : hi) = m;
      }
      // The ordinate above the break is taken above it, so that its
      // difference stays on the side of the break it belongs to; a break
      // closer to a station than that difference reaches moves onto it.
      const double t = 0.5 * (lo.z + hi.z), near = 3e-5 * std::max(1.0, t);
      if (t - a.z < near) {
        st.below.back() = hi.e;
        return self(self, Wedge{a.z, a.force, hi.e, hi.part}, b, depth, breaks);
      }
      lo.e = wedge(lo.z, -1).e;
      if (b.z - t < near) return self(self, a, Wedge{b.z, b.force, lo.e, lo.part}, depth, breaks);
      self(self, a, Wedge{t, lo.force, lo.e, lo.part}, depth, breaks);
      st.below.back() = hi.e;
      return self(self, Wedge{t, hi.force, hi.e, hi.part}, b, depth, breaks);
    }
    if (depth < 4) {
      const Wedge m = wedge(0.5 * (a.z + b.z), 1);
      const double chord = 0.5 * (a.e + b.e);
      const double grown = b.force - a.force;
      const bool curved = std::fabs(m.e - chord) > 2e-4 * std::max(1.0, std::fabs(m.e)) ||
                          std::fabs(chord * (b.z - a.z) - grown) > 1e-4 * std::max(std::fabs(grown), 1e-3 * (b.z - a.z));
      if (m.part != a.part || curved) {
        self(self, a, m, depth + 1, breaks);
        st.below.back() = m.e;
        return self(self, m, b, depth + 1, breaks);
      }
    }
    st.Add(b.z, b.e, b.e);
  };
  Wedge a = wedge(zs[0], 1);
  st.Add(a.z, a.e, a.e);
  for (size_t k = 1; k < zs.size(); ++k) {
    const Wedge b = wedge(zs[k], k + 1 < zs.size() ? 1 : -1);
    if (zs[k] <= deep) {
      int breaks = 8;
      span(span, a, b, 0, breaks);
      st.below.back() = b.e;
    } else {
      st.Add(b.z, b.e, b.e);
    }
    a = b;
  }
  return st;
}

// The upper envelope of the stations' ordinates, of others' (the minimum of
// a cohesive soil) and of zero, over the stations of both.
void AppendEnvelope(Piecewise& out, const Stations& a, const Stations* b) {
  std::vector<double> z = a.z;
  if (b) z.insert(z.end(), b->z.begin(), b->z.end());
  std::sort(z.begin(), z.end());
  z.erase(std::unique(z.begin(), z.end()), z.end());
  // The line of one set over [u, v], which lies within one of its spans.
  const auto line = [](const Stations& st, size_t& j, double u, double v) {
    while (j + 2 < st.z.size() && st.z[j + 1] <= u) ++j;
    const double z0 = st.z[j], z1 = st.z[j + 1], e0 = st.below[j], e1 = st.above[j + 1];
    const auto at = [&](double x) { return x == z0 ? e0 : x == z1 ? e1 : e0 + (e1 - e0) * (x - z0) / (z1 - z0); };
    return EnvelopeLine{at(u), at(v)};
  };
  size_t ja = 0, jb = 0;
  for (size_t k = 0; k + 1 < z.size(); ++k) {
    std::vector<EnvelopeLine> lines = {line(a, ja, z[k], z[k + 1]), {0.0, 0.0}};
    if (b) lines.push_back(line(*b, jb, z[k], z[k + 1]));
    AppendUpperEnvelope(out, z[k], z[k + 1], lines);
  }
}

}  // namespace

Loading ActionSet::AsLoading() const { return Loading(Piecewise::Sum(earth, water), forces, moments); }

PressureModel::PressureModel(const WallInput& in, const Ground& g) : in_(in), ground_(g) {
  // The net water pressure, linear between the water levels.
  std::vector<double> z = {0.0, g.zMax};
  for (double w : {g.waterBehind, g.waterFront})
    if (w < g.zMax) z.push_back(w);
  std::sort(z.begin(), z.end());
  for (size_t i = 0; i + 1 < z.size(); ++i) {
    const double a = g.NetWater(z[i]), b = g.NetWater(z[i + 1]);
    if (a != 0.0 || b != 0.0) water_.Append(z[i], z[i + 1], a, b);
  }

  // The redistribution figure: anchored walls only, over the retained
  // height from the ground to the excavation, by the support's depth.
  if (in.kumlag == 0) {
    if (!in.Anchored()) {
      redis_.note = "unverankerte Wand: klassische Erddruckverteilung";
    } else if (in.nwstand == 2) {
      redis_.note = "Erdruhedruck wird nicht umgelagert";
    } else {
      const double he = g.h - g.hG, a = std::max(0.0, in.tiefeAnker - g.hG);
      redis_.supportRatio = a / he;
      const double r = redis_.supportRatio;
      if (in.druckNach == 0) {
        if (r <= 0.1) redis_.figure = "EAB R 70, Bild a", redis_.ratio = 1.0;
        else if (r <= 0.2) redis_.figure = "EAB R 70, Bild b", redis_.ratio = 1.5;
        else if (r <= 0.3) redis_.figure = "EAB R 70, Bild c", redis_.ratio = 2.0;
      } else if (r <= 0.3) {
        if (in.druckBau == 0) redis_.figure = "EAU R 77, hinterfüllte Wand", redis_.ratio = 1.0;
        else redis_.figure = "EAU R 77, im Wasser gebaggert", redis_.ratio = 1.5;
      }
      redis_.applied = !redis_.figure.empty();
      if (!redis_.applied) redis_.note = "Stützung tiefer als 0.3 H_E: klassische Erddruckverteilung";
    }
  }
}

void PressureModel::SetStations(double depth, double spacing) {
  fineDepth_ = depth;
  spacing_ = spacing;
  states_.clear();
}

Piecewise PressureModel::State(double p) const {
  if (!ground_.hasBerm) return StateAt(p);
  const auto it = states_.find(p);
  if (it != states_.end()) return it->second;
  return states_.emplace(p, StateAt(p)).first->second;
}

Piecewise PressureModel::StateAt(double p) const {
  const Ground& g = ground_;
  Piecewise raw;
  const double mu = in_.nwstand == 1 ? in_.erhstand / 100.0 : 0.0;
  double sigTop = 0.0;  // the strata follow one another from hG
  for (const Stratum& s : g.behind) {
    const SoilLayer& l = g.layers[s.layer];
    const double z0 = s.z0, z1 = s.z1;
    const double sig0 = sigTop, sig1 = sig0 + s.gammaEff * (z1 - z0);
    sigTop = sig1;
    const EnvelopeLine rest{l.k0 * (sig0 + p), l.k0 * (sig1 + p)};
    if (in_.nwstand == 2) {
      raw.Append(z0, z1, rest.v0, rest.v1);
      continue;
    }
    // The active ordinate; in a cohesive layer never less than that of a
    // cohesionless soil with 40° (EAB), over a berm from the same trial
    // wedges over the same surface.
    Piecewise active;
    const bool cohesive = l.coh > 0.0;
    if (g.hasBerm) {
      const Stations main = WedgeStations(g, l, p, z0, z1, fineDepth_, spacing_);
      Stations minimum;
      if (cohesive) {
        SoilLayer m = l;
        m.phi = kMinimumPressurePhi, m.coh = 0.0;
        minimum = WedgeStations(g, m, p, z0, z1, fineDepth_, spacing_);
      }
      AppendEnvelope(active, main, cohesive ? &minimum : nullptr);
    } else {
      // The closed forms, straight over the stratum.
      const auto line = [&](const ActiveCoefficients& k, double c) {
        return EnvelopeLine{k.kagh * sig0 + k.kaph * p - k.kach * c, k.kagh * sig1 + k.kaph * p - k.kach * c};
      };
      std::vector<EnvelopeLine> lines = {line(l.ka, l.coh), {0.0, 0.0}};
      if (cohesive) lines.push_back(line(l.kaMin, 0.0));
      AppendUpperEnvelope(active, z0, z1, lines);
    }
    for (const Segment& seg : active.Segments()) {
      if (mu == 0.0) {
        raw.Append(seg.z0, seg.z1, seg.v0, seg.v1);
        continue;
      }
      // Increased active pressure: e_a + mu (e_0 - e_a).
      const auto r = [&](double z) { return rest.v0 + (rest.v1 - rest.v0) * (z - z0) / (z1 - z0); };
      raw.Append(seg.z0, seg.z1, seg.v0 + mu * (r(seg.z0) - seg.v0), seg.v1 + mu * (r(seg.z1) - seg.v1));
    }
  }
  Piecewise e = redis_.applied ? Redistribute(raw) : raw;
  return in_.mitverd != 0 ? Compact(e) : e;
}

Piecewise PressureModel::Redistribute(const Piecewise& e) const {
  const double top = ground_.hG, bottom = ground_.h, he = bottom - top;
  const double total = e.Between(top, bottom);
  const double s = redis_.split;
  const double lower = total / (he * (redis_.ratio * s + 1.0 - s)), upper = redis_.ratio * lower;
  Piecewise out;
  out.Append(top, top + s * he, upper, upper);
  out.Append(top + s * he, bottom, lower, lower);
  AppendSlice(out, e, bottom, ground_.zMax);
  return out;
}

Piecewise PressureModel::Compact(const Piecewise& e) const {
  // The compaction pressure holds from the ground down to where the earth
  // pressure first reaches it.
  const double evh = in_.eg, top = ground_.hG;
  double reach = ground_.zMax;
  for (const Segment& s : e.Segments()) {
    if (s.z1 <= top) continue;
    if (s.v0 >= evh) {
      reach = std::max(s.z0, top);
      break;
    }
    if (s.v1 >= evh) {
      reach = s.z0 + (s.z1 - s.z0) * (evh - s.v0) / (s.v1 - s.v0);
      break;
    }
  }
  Piecewise out;
  out.Append(top, reach, evh, evh);
  AppendSlice(out, e, reach, ground_.zMax);
  return out;
}

PressureModel::LoadSpread PressureModel::Spread(const LoadInput& ld) const {
  const Ground& g = ground_;
  const double y = std::max(ld.y, g.hG);
  const SoilLayer& l = g.LayerAt(y);
  const double theta = l.ka.slip;
  const WedgeFactors w = WedgeLoadFactors(l.phi, l.deltaA, g.alpha, theta);
  const double v = ld.art == kPartialArea ? ld.v * ld.b : ld.v;
  LoadSpread s;
  s.force = w.vertical * v + w.horizontal * ld.h;
  // Increased and at-rest pressure scale the load's wedge force like the
  // soil's: by K0 / Kagh of the layer.
  const double ratio = l.ka.kagh > 0.0 ? l.k0 / l.ka.kagh : 1.0;
  if (in_.nwstand == 2) s.force *= ratio;
  else if (in_.nwstand == 1) s.force *= 1.0 + in_.erhstand / 100.0 * (ratio - 1.0);
  const double width = ld.art == kPartialArea ? ld.b : 0.0;
  s.from = y + ld.x * Tan(l.phi);
  s.to = y + (ld.x + width) * Tan(theta);
  return s;
}

ActionSet PressureModel::Actions(const Combination& c, const Weighting& w) const {
  const auto mult = [&](int lf) {
    if (!c.Has(lf)) return 0.0;
    const auto it = c.permanent.find(lf);
    const bool perm = it != c.permanent.end() && it->second;
    switch (w.loads) {
      case Weighting::Loads::Design: return c.FactorOf(lf);
      case Weighting::Loads::All: return 1.0;
      case Weighting::Loads::Permanent: return perm ? 1.0 : 0.0;
      case Weighting::Loads::Variable: return perm ? 0.0 : 1.0;
    }
    return 0.0;
  };
  // The area loads enter in steps, permanent load cases first; each step
  // adds the increase of the (clipped) earth pressure it causes, with its
  // factor. Load cases of one factor and kind share a step.
  std::map<int, double> areaOf;
  for (const LoadInput& l : in_.loads)
    if (l.art == kArea && c.Has(l.lf)) areaOf[l.lf] += l.v;
  std::vector<std::pair<int, double>> order;  // lf, area load
  for (bool perm : {true, false})
    for (const auto& [lf, v] : areaOf) {
      const auto it = c.permanent.find(lf);
      if ((it != c.permanent.end() && it->second) == perm) order.push_back({lf, v});
    }
  ActionSet a;
  Piecewise previous = State(0.0);
  a.earth = previous.Scaled(w.soil);
  double p = 0.0;
  for (size_t i = 0; i < order.size();) {
    const int lf = order[i].first;
    const double m = mult(lf), design = c.FactorOf(lf);
    const bool perm = c.permanent.count(lf) && c.permanent.at(lf);
    size_t j = i;
    for (; j < order.size(); ++j) {
      const int lj = order[j].first;
      const bool pj = c.permanent.count(lj) && c.permanent.at(lj);
      if (c.FactorOf(lj) != design || pj != perm) break;
      p += order[j].second;
    }
    const Piecewise next = State(p);
    if (m != 0.0) a.earth = Piecewise::Combine(Piecewise::Combine(a.earth, m, next), -m, previous);
    previous = next;
    i = j;
  }
  // Strip and line loads add their wedge force on top, not redistributed.
  std::vector<Block> blocks;
  for (const LoadInput& l : in_.loads) {
    const double m = mult(l.lf);
    if (m == 0.0) continue;
    if (l.art == kPartialArea || l.art == kLine) {
      const LoadSpread s = Spread(l);
      const double f = m * s.force;
      if (f == 0.0) continue;
      if (s.to - s.from < 1e-9) {
        a.forces.push_back({s.from, f});
        const SoilLayer& layer = ground_.LayerAt(s.from);
        a.earthPoints.push_back({s.from, f, f * Tan(layer.deltaA + ground_.alpha)});
      } else {
        blocks.push_back({s.from, s.to, f / (s.to - s.from)});
      }
    } else if (l.art == kCrest) {
      // At the anchor head only where there is an anchor.
      const double z = in_.Anchored() && l.stelle == 1 ? in_.tiefeAnker : 0.0;
      if (l.h != 0.0) a.forces.push_back({z, m * l.h});
      if (l.m != 0.0) a.moments.push_back({z, m * l.m});
      a.crestV += m * l.v;
    }
  }
  a.earth = AddBlocks(a.earth, blocks);
  a.earthVertical = Vertical(a.earth);
  a.water = water_.Scaled(w.water);
  return a;
}

Piecewise PressureModel::Vertical(const Piecewise& eh) const {
  Piecewise out;
  const std::vector<SoilLayer>& layers = ground_.layers;
  for (const Segment& s : eh.Segments()) {
    std::vector<double> cuts = {s.z0};
    // The layer tops inside the segment, in order.
    auto it = std::upper_bound(layers.begin(), layers.end(), s.z0, [](double v, const SoilLayer& l) { return v < l.top; });
    for (; it != layers.end() && it->top < s.z1; ++it) cuts.push_back(it->top);
    cuts.push_back(s.z1);
    const auto at = [&](double z) { return s.v0 + (s.v1 - s.v0) * (z - s.z0) / (s.z1 - s.z0); };
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      const double t = Tan(ground_.LayerAt(cuts[i]).deltaA + ground_.alpha);
      out.Append(cuts[i], cuts[i + 1], t * at(cuts[i]), t * at(cuts[i + 1]));
    }
  }
  return out;
}

double PressureModel::ResistanceFactor(double gammaRe) const {
  return in_.etaP * (in_.nwwand == 1 ? 1.0 - in_.erhwand / 100.0 : 1.0) / gammaRe;
}

Piecewise PressureModel::Passive(double gammaRe) const {
  const double f = ResistanceFactor(gammaRe);
  Piecewise p;
  double sigTop = 0.0;  // the strata follow one another from h
  for (const Stratum& s : ground_.front) {
    const SoilLayer& l = ground_.layers[s.layer];
    const double sig0 = sigTop, sig1 = sig0 + s.gammaEff * (s.z1 - s.z0);
    sigTop = sig1;
    if (in_.nwwand == 2) p.Append(s.z0, s.z1, f * l.k0p * sig0, f * l.k0p * sig1);
    else p.Append(s.z0, s.z1, f * (l.kph * sig0 + l.kpch * l.coh), f * (l.kph * sig1 + l.kpch * l.coh));
  }
  return p;
}

double PressureModel::BackResistance(double z, double gammaRe) const {
  const SoilLayer& l = ground_.LayerAt(z);
  return ResistanceFactor(gammaRe) * (l.kph * ground_.SigmaBehind(z) + l.kpch * l.coh);
}

}  // namespace pile::solver

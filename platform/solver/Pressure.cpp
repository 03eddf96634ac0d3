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
    // Stations of the active ordinate: the ends of the stratum, and between
    // them for trial wedges, whose ordinate is not straight.
    // Ordinates at the stations: `ea` ending the span above, `eb` starting
    // the span below (they differ only where the ordinate jumps).
    std::vector<double> zs = {z0}, ea, eb;
    if (g.hasBerm) {
      // At most `spacing_` apart down to the depth that matters, as many
      // again below it (straight between them: there the ordinate only
      // carries the search on to a deeper toe, which moves that depth).
      const double last = std::min(z1, g.zMax), fine = std::clamp(fineDepth_, z0, last);
      const auto fill = [&](double from, double to, int n) {
        // The last station is the span's end itself: from + (to - from) n / n
        // can round beyond it into the next stratum.
        for (int k = 1; k < n; ++k) zs.push_back(from + (to - from) * k / n);
        zs.push_back(to);
      };
      if (fine > z0) fill(z0, fine, std::max(1, static_cast<int>(std::ceil((fine - z0) / spacing_ - 1e-9))));
      if (last > fine) fill(fine, last, std::clamp(static_cast<int>(std::ceil((last - fine) / 0.5)), 1, 20));
      std::vector<double> exits;
      const auto wedge = [&](double z, int side) {
        const TrialWedgeResult w = TrialWedge(g, z, s.layer, p, side);
        return std::pair{w.ordinate, g.SurfaceExit({g.WallX(z), z}, w.theta).x};
      };
      for (size_t k = 0; k < zs.size(); ++k) {
        const auto [e, x] = wedge(zs[k], k + 1 < zs.size() ? 1 : -1);
        ea.push_back(e);
        exits.push_back(x);
      }
      // The ordinate breaks where the critical wedge's exit passes a corner
      // of the surface (the berm's foot or crest), and jumps where the
      // critical wedge leaps from one side of it to the other: a station
      // there, found by bisection on the exit, with the ordinates of both
      // sides, so that no chord spans the break.
      eb = ea;
      for (size_t k = 0; k + 1 < zs.size() && zs[k + 1] <= fine; ++k) {
        for (size_t v = 1; v < g.surface.size(); ++v) {
          const double xv = g.surface[v].x;
          double a = zs[k], b = zs[k + 1], ya = ea[k], yb = ea[k + 1];
          if (!((exits[k] - xv) * (exits[k + 1] - xv) < 0.0)) continue;
          const bool rising = exits[k] < xv;
          while (b - a > 1e-7) {
            const double z = 0.5 * (a + b);
            const auto [ez, xz] = wedge(z, 1);
            if ((xz < xv) == rising) a = z, ya = ez;
            else b = z, yb = ez;
          }
          const double z = 0.5 * (a + b);
          if (z - zs[k] < 1e-6 || zs[k + 1] - z < 1e-6) continue;
          zs.insert(zs.begin() + static_cast<long>(k + 1), z);
          ea.insert(ea.begin() + static_cast<long>(k + 1), ya);
          eb.insert(eb.begin() + static_cast<long>(k + 1), yb);
          exits.insert(exits.begin() + static_cast<long>(k + 1), xv);
          break;
        }
      }
      // Where the ordinate curves (near the berm) a chord 0.5 m long misses
      // it by some per mille: spans whose middle lies off their chord are
      // halved, down to a sixteenth of the spacing.
      std::vector<double> zr = {zs[0]}, ar = {ea[0]}, br = {eb[0]};
      const auto refine = [&](auto&& self, double a, double ya, double b, double yb, int depth) -> void {
        const double m = 0.5 * (a + b), ym = wedge(m, 1).first;
        if (depth < 4 && std::fabs(ym - 0.5 * (ya + yb)) > 2e-4 * std::max(1.0, std::fabs(ym))) {
          self(self, a, ya, m, ym, depth + 1);
          self(self, m, ym, b, yb, depth + 1);
          return;
        }
        zr.push_back(b), ar.push_back(yb), br.push_back(yb);
      };
      for (size_t k = 0; k + 1 < zs.size(); ++k) {
        if (zs[k + 1] <= fine) refine(refine, zs[k], eb[k], zs[k + 1], ea[k + 1], 0);
        else zr.push_back(zs[k + 1]), ar.push_back(ea[k + 1]), br.push_back(ea[k + 1]);
        br.back() = eb[k + 1];
      }
      zs = std::move(zr), ea = std::move(ar), eb = std::move(br);
    } else {
      zs.push_back(z1);
      ea = {l.ka.kagh * sig0 + l.ka.kaph * p - l.ka.kach * l.coh, l.ka.kagh * sig1 + l.ka.kaph * p - l.ka.kach * l.coh};
      eb = ea;
    }
    Piecewise active;
    for (size_t k = 0; k + 1 < zs.size(); ++k) {
      const double a = zs[k], b = zs[k + 1];
      std::vector<EnvelopeLine> lines = {{eb[k], ea[k + 1]}, {0.0, 0.0}};
      if (l.coh > 0.0) {
        // EAB: never less than the pressure of a cohesionless soil with 40°.
        const double sa = sig0 + s.gammaEff * (a - z0), sb = sig0 + s.gammaEff * (b - z0);
        lines.push_back({l.kaMin.kagh * sa + l.kaMin.kaph * p, l.kaMin.kagh * sb + l.kaMin.kaph * p});
      }
      AppendUpperEnvelope(active, a, b, lines);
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

// Design of the unanchored wall fixed in the ground (Blum) and of the singly
// anchored wall with free earth support, for layered soil without
// groundwater.
#include "WallSolver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "EarthPressure.h"
#include "Format.h"

namespace pile::solver {
namespace {

// The model reaches this far below the excavation; an embedment that needs
// more is reported as not found.
constexpr double kMaxEmbedment = 100.0;
constexpr double kScanStep = 0.01;

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

bool IsPermanent(const LoadInput& l) { return l.lf == 1; }

std::vector<SoilLayer> BuildLayers(const WallInput& in, double zMax) {
  std::vector<SoilLayer> out;
  double z = 0.0;
  for (size_t i = 0; i < in.layers.size(); ++i) {
    const LayerInput& l = in.layers[i];
    if (!(l.sd > 0.0)) continue;
    SoilLayer s;
    s.inputIndex = i;
    s.top = z;
    s.bottom = z + l.sd;
    z = s.bottom;
    s.gamma = l.gamma;
    s.phi = l.phi;
    s.coh = l.coh;
    s.deltaA = l.deltaA;
    s.deltaP = LimitPassiveFriction(l.phi, l.deltaP);
    s.kah = ActiveCoefficient(s.phi, s.deltaA);
    s.kph = PassiveCoefficient(s.phi, s.deltaP);
    s.kach = CohesionCoefficient(s.kah);
    s.kpch = CohesionCoefficient(s.kph);
    // Without friction the wedge angle is free; cohesion makes it 45°.
    s.slipAngle = s.phi < 1e-9 ? 45.0 : ActiveSlipAngle(s.phi, s.deltaA);
    out.push_back(s);
  }
  if (!out.empty()) out.back().bottom = std::max(out.back().bottom, zMax);
  return out;
}

const SoilLayer& LayerAt(const std::vector<SoilLayer>& layers, double z) {
  for (const SoilLayer& s : layers)
    if (z < s.bottom) return s;
  return layers.back();
}

// Vertical stress from the soil alone at depth z, counted from `from`.
double SoilStress(const std::vector<SoilLayer>& layers, double from, double z) {
  double sigma = 0.0;
  for (const SoilLayer& s : layers) {
    const double a = std::max(s.top, from), b = std::min(s.bottom, z);
    if (b > a) sigma += s.gamma * (b - a);
  }
  return sigma;
}

struct CaseSetup {
  double gammaG, gammaQ, gammaRe;
  bool withVariable;
};

// Design ordinates of the active earth pressure from soil, area loads and
// strip and line loads. The permanent share is clipped at zero by the
// cohesion; the variable share is the increase that the variable area
// loads add on top of it.
Piecewise ActiveDiagram(const WallInput& in, const std::vector<SoilLayer>& layers, const CaseSetup& cs,
                        std::vector<PointForce>& pointForces) {
  const double nw = in.nwstand == 1 ? 1.0 + in.erhstand / 100.0 : 1.0;
  double qG = 0.0, qQ = 0.0;
  for (const LoadInput& l : in.loads) {
    if (l.art != kArea) continue;
    if (IsPermanent(l)) qG += l.v;
    else if (cs.withVariable) qQ += l.v;
  }
  Piecewise soil;
  double sigmaTop = qG;
  for (const SoilLayer& s : layers) {
    const auto fG = [&](double z) { return s.kah * (sigmaTop + s.gamma * (z - s.top)) - s.kach * s.coh; };
    const auto fGQ = [&](double z) { return fG(z) + s.kah * qQ; };
    std::vector<double> cuts = {s.top, s.bottom};
    for (double shift : {0.0, s.kah * qQ}) {
      // fG(z) + shift = 0
      const double slope = s.kah * s.gamma;
      const double z0 = s.top + (s.kach * s.coh - shift - s.kah * sigmaTop) / slope;
      if (z0 > s.top && z0 < s.bottom) cuts.push_back(z0);
    }
    std::sort(cuts.begin(), cuts.end());
    const auto design = [&](double z, double zInside) {
      // Clipping follows the sign inside the piece, so the piece stays linear.
      const double g = fG(zInside) > 0.0 ? fG(z) : 0.0;
      const double gq = fGQ(zInside) > 0.0 ? fGQ(z) : 0.0;
      return nw * (cs.gammaG * g + cs.gammaQ * (gq - g));
    };
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      const double a = cuts[i], b = cuts[i + 1];
      if (!(b > a)) continue;
      const double mid = 0.5 * (a + b);
      soil.Append(a, b, design(a, mid), design(b, mid));
    }
    sigmaTop += s.gamma * (s.bottom - s.top);
  }

  Piecewise total = soil;
  for (const LoadInput& l : in.loads) {
    if (l.art != kPartialArea && l.art != kLine) continue;
    const bool permanent = IsPermanent(l);
    if (!permanent && !cs.withVariable) continue;
    const double gamma = permanent ? cs.gammaG : cs.gammaQ;
    const SoilLayer& s = LayerAt(layers, l.y);
    const double width = l.art == kLine ? 0.0 : l.b;
    const double resultant = l.v * (l.art == kLine ? 1.0 : l.b) * WedgeLoadFactor(s.phi, s.deltaA, s.slipAngle);
    const double z1 = l.y + l.x * std::tan(Rad(s.phi));
    const double z2 = l.y + (l.x + width) * std::tan(Rad(s.slipAngle));
    const double force = nw * gamma * resultant;
    if (force == 0.0) continue;
    if (z2 - z1 < 1e-9) {
      pointForces.push_back({z1, force});
    } else {
      Piecewise rect;
      rect.Append(z1, z2, force / (z2 - z1), force / (z2 - z1));
      total = Piecewise::Sum(total, rect);
    }
  }
  return total;
}

// Design ordinates of the earth resistance in front of the wall.
Piecewise PassiveDiagram(const WallInput& in, const std::vector<SoilLayer>& layers, double gammaRe) {
  const double factor = in.etaP * (in.nwwand == 1 ? 1.0 - in.erhwand / 100.0 : 1.0) / gammaRe;
  const double h = in.wandHw;
  Piecewise p;
  double sigmaTop = 0.0;
  for (const SoilLayer& s : layers) {
    if (s.bottom <= h) continue;
    const double a = std::max(s.top, h);
    const auto e = [&](double z) { return factor * (s.kph * (sigmaTop + s.gamma * (z - a)) + s.kpch * s.coh); };
    p.Append(a, s.bottom, e(a), e(s.bottom));
    sigmaTop += s.gamma * (s.bottom - a);
  }
  return p;
}

struct Residual {
  double actions, resistance;
};

// Moments about the reference point (the toe for system 0, the anchor for
// system 1) of the actions and of the earth resistance above the toe.
Residual MomentsAt(const DesignCase& c, int system, double anchorDepth, double toe) {
  double loads = 0.0, applied = 0.0;
  for (const PointForce& f : c.forces)
    if (f.z <= toe) loads += f.f * (system == 0 ? toe - f.z : f.z - anchorDepth);
  for (const PointMoment& m : c.moments)
    if (m.z <= toe) applied += m.m;
  if (system == 0) return {c.active.Arm(toe, toe) + loads + applied, c.passive.Arm(toe, toe)};
  return {-c.active.Arm(toe, anchorDepth) + loads - applied, -c.passive.Arm(toe, anchorDepth)};
}

double SumForces(const std::vector<PointForce>& forces, double toe) {
  double sum = 0.0;
  for (const PointForce& f : forces)
    if (f.z <= toe) sum += f.f;
  return sum;
}

// Roots of c2 u² + c1 u + c0 in (0, len).
void RootsInside(double c2, double c1, double c0, double len, std::vector<double>& out) {
  const auto keep = [&](double u) {
    if (u > 0.0 && u < len) out.push_back(u);
  };
  if (std::fabs(c2) * len < 1e-14 * (std::fabs(c1) + 1e-300)) {
    if (c1 != 0.0) keep(-c0 / c1);
    return;
  }
  const double disc = c1 * c1 - 4.0 * c2 * c0;
  if (disc < 0.0) return;
  const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
  if (q != 0.0) {
    keep(q / c2);
    keep(c0 / q);
  } else {
    keep(0.0);
  }
}

std::vector<double> JumpDepths(const DesignCase& c, double toe) {
  std::vector<double> z = {0.0, toe};
  for (double b : c.active.Breaks()) z.push_back(b);
  for (double b : c.passive.Breaks()) z.push_back(b);
  for (const PointForce& f : c.forces) z.push_back(f.z);
  for (const PointMoment& m : c.moments) z.push_back(m.z);
  std::vector<double> out;
  for (double v : z)
    if (v >= 0.0 && v <= toe) out.push_back(v);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void FindExtremes(DesignCase& c) {
  const double toe = c.toe;
  const std::vector<double> z = JumpDepths(c, toe);
  std::vector<std::pair<double, bool>> mPoints, vPoints;
  for (double v : z) {
    mPoints.push_back({v, false});
    mPoints.push_back({v, true});
    vPoints.push_back({v, false});
    vPoints.push_back({v, true});
  }
  const Piecewise net = Piecewise::Sum(c.active, c.passive.Scaled(-1.0));
  for (size_t i = 0; i + 1 < z.size(); ++i) {
    const double a = z[i], b = z[i + 1], len = b - a;
    const double qa = net.ValueBelow(a), qb = net.ValueAbove(b);
    std::vector<double> roots;
    // V(a + u) = V(a+) + qa u + (qb - qa) / (2 len) u²
    RootsInside((qb - qa) / (2.0 * len), qa, ShearAt(c, a, true), len, roots);
    for (double u : roots) mPoints.push_back({a + u, true});
    if ((qa < 0.0) != (qb < 0.0) && qb != qa) vPoints.push_back({a + len * qa / (qa - qb), true});
  }
  c.maxMoment = {-1e300, 0};
  c.minMoment = {1e300, 0};
  for (const auto& [zz, below] : mPoints) {
    if ((zz == 0.0 && !below) || (zz == toe && below)) continue;
    const double m = MomentAt(c, zz, below);
    if (m > c.maxMoment.value) c.maxMoment = {m, zz};
    if (m < c.minMoment.value) c.minMoment = {m, zz};
  }
  c.maxShear = {-1e300, 0};
  c.minShear = {1e300, 0};
  for (const auto& [zz, below] : vPoints) {
    if ((zz == 0.0 && !below) || (zz == toe && below)) continue;
    const double v = ShearAt(c, zz, below);
    if (v > c.maxShear.value) c.maxShear = {v, zz};
    if (v < c.minShear.value) c.minShear = {v, zz};
  }
}

// Designs one combination; false with `problem` set when it has no solution.
bool DesignOne(const WallInput& in, const std::vector<SoilLayer>& layers, DesignCase& c, std::string& problem) {
  const CaseSetup cs{c.gammaG, c.gammaQ, c.gammaRe, c.withVariable};
  const int system = in.system;
  const double h = in.wandHw;
  const double za = system == 1 ? in.tiefeAnker : 0.0;
  c.forces.clear();
  c.moments.clear();
  c.active = ActiveDiagram(in, layers, cs, c.forces);
  c.passive = PassiveDiagram(in, layers, c.gammaRe);
  for (const LoadInput& l : in.loads) {
    if (l.art != kCrest) continue;
    const bool permanent = IsPermanent(l);
    if (!permanent && !c.withVariable) continue;
    const double gamma = permanent ? c.gammaG : c.gammaQ;
    // Loads at the anchor head act at the anchor; an unanchored wall has none.
    const double z = system == 1 && l.stelle == 1 ? za : 0.0;
    if (l.h != 0.0) c.forces.push_back({z, gamma * l.h});
    if (l.m != 0.0) c.moments.push_back({z, gamma * l.m});
  }

  const auto residual = [&](double t) {
    const Residual r = MomentsAt(c, system, za, h + t);
    return r.actions - r.resistance;
  };
  const Residual r0 = MomentsAt(c, system, za, h);
  const double scale = std::fabs(r0.actions) + std::fabs(r0.resistance) + 1.0;
  double t = 0.0;
  const double f0 = r0.actions - r0.resistance;
  if (f0 < -1e-12 * scale) {
    problem = system == 0 ? "die Einwirkungen drehen die Wand zur Erdseite; es gibt keine Gleichgewichtslage"
                          : "das Moment der Einwirkungen um den Ankerpunkt dreht den Wandfuß zur Erdseite; "
                            "eine frei aufgelagerte Wand hat keine Gleichgewichtslage";
    return false;
  }
  if (f0 > 1e-12 * scale) {
    double lo = 0.0, hi = -1.0;
    const int steps = static_cast<int>(kMaxEmbedment / kScanStep);
    for (int k = 1; k <= steps; ++k) {
      const double tk = k * kScanStep;
      if (residual(tk) <= 0.0) {
        hi = tk;
        break;
      }
      lo = tk;
    }
    if (hi < 0.0) {
      problem = "bis " + Fixed(kMaxEmbedment, 2) + " m unter der Baugrubensohle reicht der Erdwiderstand nicht aus";
      return false;
    }
    for (int it = 0; it < 200 && hi - lo > 1e-14 * (1.0 + hi); ++it) {
      const double mid = 0.5 * (lo + hi);
      if (residual(mid) > 0.0) lo = mid;
      else hi = mid;
    }
    t = std::fabs(residual(lo)) < std::fabs(residual(hi)) ? lo : hi;
  }

  const double toe = h + t;
  c.tCal = t;
  c.toe = toe;
  c.activeForce = c.active.Force(toe);
  c.passiveForce = c.passive.Force(toe);
  c.loadForce = SumForces(c.forces, toe);
  const Residual r = MomentsAt(c, system, za, toe);
  c.momentActions = r.actions;
  c.momentResistance = r.resistance;
  if (system == 1) {
    c.anchorH = c.activeForce + c.loadForce - c.passiveForce;
    c.anchorAxial = c.anchorH / std::cos(Rad(in.ankerNeigung));
    c.anchorPerAnchor = in.ankerAbstand > 0.0 ? c.anchorAxial * in.ankerAbstand : 0.0;
    c.forces.push_back({za, -c.anchorH});
    c.deltaT = 0.0;
  } else {
    c.equivalentForce = c.passiveForce - c.activeForce - c.loadForce;
    // The equivalent force is taken up by the earth resistance behind the
    // wall below the theoretical toe, whose stress there comes from the
    // whole soil above (loads left aside).
    const SoilLayer& s = LayerAt(layers, toe);
    const double factor = in.etaP * (in.nwwand == 1 ? 1.0 - in.erhwand / 100.0 : 1.0) / c.gammaRe;
    c.backResistance = factor * (s.kph * SoilStress(layers, 0.0, toe) + s.kpch * s.coh);
    c.deltaT = c.equivalentForce > 0.0 && c.backResistance > 0.0 ? c.equivalentForce / (2.0 * c.backResistance) : 0.0;
    c.forces.push_back({toe, c.equivalentForce});
  }
  FindExtremes(c);
  for (double v : {c.tCal, c.deltaT, c.anchorH, c.anchorAxial, c.equivalentForce, c.momentActions, c.maxMoment.value,
                   c.minMoment.value, c.maxShear.value, c.minShear.value, c.maxMoment.z, c.minShear.z}) {
    if (!std::isfinite(v)) {
      problem = "die Berechnung liefert keine endlichen Werte (Eingabewerte prüfen)";
      return false;
    }
  }
  return true;
}

}  // namespace

void UsualActionFactors(int loadCase, double& gammaG, double& gammaQ) {
  switch (loadCase) {
    case 1: gammaG = 1.35, gammaQ = 1.50; break;
    case 2: gammaG = 1.20, gammaQ = 1.30; break;
    default: gammaG = 1.00, gammaQ = 1.00; break;
  }
}

double RoundUpDepth(double t, double roundingCm) {
  if (!(roundingCm > 0.0)) return t;
  const double step = roundingCm / 100.0;
  // A depth that is a multiple up to rounding noise stays as it is.
  const double n = std::ceil(t / step - 1e-9);
  return n * step;
}

double ShearAt(const DesignCase& c, double z, bool below) {
  double v = c.active.Force(z) - c.passive.Force(z);
  for (const PointForce& f : c.forces)
    if (f.z < z || (below && f.z == z)) v += f.f;
  return v;
}

double MomentAt(const DesignCase& c, double z, bool below) {
  double m = c.active.Arm(z, z) - c.passive.Arm(z, z);
  for (const PointForce& f : c.forces)
    if (f.z < z) m += f.f * (z - f.z);
  for (const PointMoment& a : c.moments)
    if (a.z < z || (below && a.z == z)) m += a.m;
  return m;
}

std::vector<Station> DiagramStations(const DesignCase& c, bool forPressure) {
  const double toe = c.toe;
  // Jumps and extremes first; grid points only where they add something.
  std::vector<double> z = JumpDepths(c, toe);
  for (const Extreme* e : {&c.maxMoment, &c.minMoment, &c.maxShear, &c.minShear})
    if (e->z > 0.0 && e->z < toe) z.push_back(e->z);
  std::sort(z.begin(), z.end());
  z.erase(std::unique(z.begin(), z.end()), z.end());
  const size_t fixed = z.size();
  const int n = 200;
  const double tol = 1e-6 * (1.0 + toe);
  for (int i = 1; i < n; ++i) {
    const double g = toe * i / n;
    const auto it = std::lower_bound(z.begin(), z.begin() + static_cast<long>(fixed), g);
    const bool nearFixed = (it != z.begin() + static_cast<long>(fixed) && *it - g < tol) || (it != z.begin() && g - *(it - 1) < tol);
    if (!nearFixed) z.push_back(g);
  }
  std::sort(z.begin(), z.end());
  std::vector<Station> out;
  for (double v : z) {
    if (v > 0.0) out.push_back({v, false});
    if (forPressure && v >= toe) continue;  // nothing is drawn below the toe
    bool jump;
    if (forPressure) {
      jump = c.active.ValueAbove(v) != c.active.ValueBelow(v) || c.passive.ValueAbove(v) != c.passive.ValueBelow(v);
    } else {
      jump = ShearAt(c, v, false) != ShearAt(c, v, true) || MomentAt(c, v, false) != MomentAt(c, v, true);
    }
    if (v == 0.0 || jump) out.push_back({v, true});
  }
  return out;
}

WallResult Solve(const WallInput& in) {
  WallResult res;
  const std::vector<std::string> problems = CheckInput(in);
  if (!problems.empty()) {
    res.abbruch = 1;
    res.message = "Berechnung abgebrochen: ";
    for (size_t i = 0; i < problems.size(); ++i) res.message += (i ? "; " : "") + problems[i];
    res.message += ".";
    return res;
  }
  res.system = in.system;
  res.excavation = in.wandHw;
  res.anchorDepth = in.system == 1 ? in.tiefeAnker : 0.0;
  res.anchorSpacing = in.system == 1 ? in.ankerAbstand : 0.0;
  res.layers = BuildLayers(in, in.wandHw + kMaxEmbedment);

  std::vector<int> loadCases = {in.lastfall + 1};
  if (in.bLastfall3) loadCases.push_back(3);
  bool hasVariable = false;
  for (const LoadInput& l : in.loads) hasVariable = hasVariable || !IsPermanent(l);

  int number = 0;
  for (int lc : loadCases) {
    for (int variable = 0; variable <= (hasVariable ? 1 : 0); ++variable) {
      DesignCase c;
      c.number = ++number;
      c.loadCase = lc;
      c.withVariable = variable == 1;
      UsualActionFactors(lc, c.gammaG, c.gammaQ);
      if (lc != 3) {
        // The load-combination data belong to the chosen design situation.
        if (in.lkGammaG > 0.0) c.gammaG = in.lkGammaG, c.factorsFromCombinationData = true;
        if (in.lkGammaQ > 0.0) c.gammaQ = in.lkGammaQ, c.factorsFromCombinationData = true;
      }
      c.gammaRe = in.gep[lc - 1];
      std::string problem;
      if (!DesignOne(in, res.layers, c, problem)) {
        res.abbruch = 1;
        res.message = "Berechnung abgebrochen: Lastkombination " + std::to_string(c.number) + " (Lastfall " +
                      std::to_string(lc) + "): " + problem + ".";
        res.cases.clear();
        return res;
      }
      res.cases.push_back(std::move(c));
    }
  }
  for (size_t i = 1; i < res.cases.size(); ++i) {
    const DesignCase& a = res.cases[i];
    const DesignCase& g = res.cases[res.governing];
    const double ta = a.tCal + a.deltaT, tg = g.tCal + g.deltaT;
    if (ta > tg + 1e-9 || (std::fabs(ta - tg) <= 1e-9 && std::fabs(a.anchorH) > std::fabs(g.anchorH) + 1e-9))
      res.governing = i;
  }
  const DesignCase& g = res.cases[res.governing];
  res.tCal = g.tCal;
  res.deltaT = g.deltaT;
  res.tGes = RoundUpDepth(g.tCal + g.deltaT, in.rundung);
  res.message = "Berechnung erfolgreich abgeschlossen.";
  return res;
}

}  // namespace pile::solver

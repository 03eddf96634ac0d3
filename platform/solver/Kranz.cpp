// The deep slip joint.
//
// Forces on a lamella (x towards the soil, vertical upwards): its weight
// (0, -G), horizontal loads on it (-H, 0), the side forces (horizontal), the
// joint's reaction Q at phi to the joint's normal against the body sliding
// down the joint towards the wall, Q (sin(phi - w), cos(phi - w)) for a joint
// rising at w towards the anchor wall. The first lamella takes E_1 from the
// anchor wall, (-E_1, 0); the last one the wall's reaction to the earth
// pressure, (E_ah, E_av), and the anchor, A (-cos a, sin a). Solving the
// polygons in turn from the anchor wall leaves Q and A on the last one:
//   A cos(phi - w - a) = (E_ah - X - H) cos(phi - w) + (G - E_av) sin(phi - w).
// Cohesion in the joint is left aside (on the safe side).
#include "platform/solver/Kranz.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pile::solver {
namespace {

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }
double Deg(double rad) { return rad * 180.0 / std::numbers::pi; }
double Tan(double deg) { return std::tan(Rad(deg)); }

// The active earth pressure on the vertical anchor wall through x down to
// depth zBottom, wall friction 0: soil, area load (with the EAB minimum of
// cohesive layers), and the strip and line loads behind it.
double AnchorWallForce(const WallInput& in, const Ground& g, const Combination& comb, Weighting::Loads which, double x,
                       double zBottom) {
  const auto counts = [&](int lf) {
    if (!comb.Has(lf)) return false;
    const bool perm = comb.permanent.count(lf) && comb.permanent.at(lf);
    return which == Weighting::Loads::All || perm;
  };
  double p = 0.0;
  for (const LoadInput& l : in.loads)
    if (l.art == kArea && counts(l.lf)) p += l.v;
  const ActiveCoefficients minimum = Active(kMinimumPressurePhi, 0.0, 0.0, g.beta);
  const double zs = g.SurfaceDepth(x);
  // Above the ground at the wall (rising ground, a berm) the first layer's
  // coefficients hold.
  std::vector<Stratum> strata;
  if (zs < g.hG) strata.push_back({zs, g.hG, 0, 0.0});
  strata.insert(strata.end(), g.behind.begin(), g.behind.end());
  Piecewise e;
  for (const Stratum& s : strata) {
    const double a = std::max(s.z0, zs), b = std::min(s.z1, zBottom);
    if (!(b > a)) continue;
    const SoilLayer& l = g.layers[s.layer];
    const ActiveCoefficients& k = l.kaAnchorWall;
    const double sa = g.Overburden(x, a), sb = g.Overburden(x, b);
    std::vector<EnvelopeLine> lines = {{k.kagh * sa + k.kaph * p - k.kach * l.coh, k.kagh * sb + k.kaph * p - k.kach * l.coh},
                                       {0.0, 0.0}};
    if (l.coh > 0.0) lines.push_back({minimum.kagh * sa + minimum.kaph * p, minimum.kagh * sb + minimum.kaph * p});
    AppendUpperEnvelope(e, a, b, lines);
  }
  double force = e.Force(zBottom);
  // Strip and line loads behind the anchor wall, spread over it as over the
  // wall, for the part of the spread above the wall's foot.
  for (const LoadInput& l : in.loads) {
    if ((l.art != kPartialArea && l.art != kLine) || !counts(l.lf)) continue;
    const double x0 = g.WallX(l.y) + l.x, width = l.art == kPartialArea ? l.b : 0.0;
    const double from = std::max(x0, x), to = x0 + width;
    if (to < x || (width > 0.0 && !(to > from))) continue;
    const double part = width > 0.0 ? to - from : 0.0;
    const double v = l.art == kPartialArea ? l.v * part : l.v;
    const double h = l.art == kPartialArea ? l.h * part / l.b : l.h;
    const double y = std::max(l.y, g.hG);
    const SoilLayer& layer = g.LayerAt(y);
    const double theta = layer.kaAnchorWall.slip;
    const WedgeFactors f = WedgeLoadFactors(layer.phi, 0.0, 0.0, theta);
    const double dE = f.vertical * v + f.horizontal * h;
    const double z1 = y + (from - x) * Tan(layer.phi), z2 = y + (from - x + part) * Tan(theta);
    if (z2 - z1 < 1e-9) {
      if (z1 <= zBottom) force += dE;
    } else {
      force += dE * std::clamp((zBottom - z1) / (z2 - z1), 0.0, 1.0);
    }
  }
  return force;
}

}  // namespace

bool SolveLamellae(std::vector<Lamella>& lam, double e1, double eah, double eav, double joint, double anchorAngle,
                   double& possible) {
  const double w = Rad(joint), aa = Rad(anchorAngle);
  double right = e1;
  for (size_t i = 0; i < lam.size(); ++i) {
    Lamella& l = lam[i];
    const double t = Rad(l.phi) - w;
    if (!(std::cos(t) > 1e-9)) return false;
    l.right = right;
    if (i + 1 < lam.size()) {
      l.q = l.weight / std::cos(t);
      l.left = right - l.q * std::sin(t) + l.hLoad;
      const double fx = -l.right + l.left + l.q * std::sin(t) - l.hLoad, fy = l.q * std::cos(t) - l.weight;
      l.closure = std::hypot(fx, fy);
      right = l.left;
    } else {
      const double den = std::cos(t - aa);
      if (!(den > 1e-9)) return false;
      l.anchor = ((eah - right - l.hLoad) * std::cos(t) + (l.weight - eav) * std::sin(t)) / den;
      l.q = (l.weight - eav - l.anchor * std::sin(aa)) / std::cos(t);
      l.left = eah;
      const double fx = -right + eah - l.anchor * std::cos(aa) + l.q * std::sin(t) - l.hLoad;
      const double fy = eav + l.anchor * std::sin(aa) + l.q * std::cos(t) - l.weight;
      l.closure = std::hypot(fx, fy);
      possible = l.anchor;
    }
  }
  return true;
}

KranzCheck RunKranz(const WallInput& in, const PressureModel& pm, const WallResult& res, const DesignCase& c) {
  KranzCheck k;
  k.comb = c.number;
  const Ground& g = res.ground;
  // The combination's own equilibrium (its toe, the wall's earth pressure
  // down to it, its anchor force's shares) is the state the joint must
  // hold.
  const AnchorInput& an = in.anchor;
  if (!(in.ankerLaenge > 0.0)) {
    k.note = "tiefe Gleitfuge nicht nachgewiesen: die Ankerlänge fehlt";
    return k;
  }
  // The joint's ends: the theoretical toe, and the middle of the grouted
  // body or the foot of the anchor plate.
  const double aa = Rad(in.ankerNeigung);
  const Point head{g.WallX(in.tiefeAnker), in.tiefeAnker};
  Point end;
  if (an.typ == 0) {
    if (!(an.lv > 0.0)) {
      k.note = "tiefe Gleitfuge nicht nachgewiesen: die Länge des Verpresskörpers fehlt";
      return k;
    }
    const double s = in.ankerLaenge - 0.5 * std::min(an.lv, in.ankerLaenge);
    end = {head.x + s * std::cos(aa), head.z + s * std::sin(aa)};
  } else {
    end = {head.x + in.ankerLaenge * std::cos(aa), head.z + in.ankerLaenge * std::sin(aa) + 0.5 * std::max(0.0, an.plateH)};
  }
  const Point toe{g.WallX(c.toe), c.toe};
  if (!(end.x > toe.x + 1e-6)) {
    k.note = "tiefe Gleitfuge nicht nachgewiesen: das Ankerende liegt nicht hinter dem Wandfuß";
    return k;
  }
  // An anchor whose end lies not below the surface (one rising out of the
  // ground) leaves no body between the joint and the surface.
  if (!(end.z > g.SurfaceDepth(end.x) + 1e-6)) {
    k.note = "tiefe Gleitfuge nicht nachgewiesen: das Ankerende liegt nicht im Boden";
    return k;
  }
  k.xToe = toe.x, k.zToe = toe.z, k.xEnd = end.x, k.zEnd = end.z;
  k.joint = Deg(std::atan2(toe.z - end.z, end.x - toe.x));

  // Cuts where the joint crosses layer boundaries.
  std::vector<double> xs = {toe.x, end.x};
  for (const SoilLayer& l : g.layers) {
    const double zb = l.top;
    if (zb > std::min(toe.z, end.z) && zb < std::max(toe.z, end.z))
      xs.push_back(toe.x + (end.x - toe.x) * (zb - toe.z) / (end.z - toe.z));
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  const auto jointDepth = [&](double x) { return toe.z + (end.z - toe.z) * (x - toe.x) / (end.x - toe.x); };
  // The body: up the wall face, along the surface, down the anchor wall,
  // back along the joint.
  std::vector<Point> body = {toe};
  for (const Point& s : g.surface)
    if (s.x < end.x) body.push_back(s);
  body.push_back({end.x, g.SurfaceDepth(end.x)});
  body.push_back(end);

  const double aq = in.ankerAbstand > 0.0 ? in.ankerAbstand : 1.0;
  const double cosA = std::cos(aa);
  const Combination& comb = c.comb;
  // One placement of the loads: `onBody` those on the sliding body (and
  // so on the wall through it), `behind` those behind the anchor wall.
  const auto place = [&](Weighting::Loads onBody, Weighting::Loads behind, KranzCheck::Variant& v) {
    const auto counts = [&](int lf) {
      if (!comb.Has(lf)) return false;
      const bool perm = comb.permanent.count(lf) && comb.permanent.at(lf);
      return onBody == Weighting::Loads::All || perm;
    };
    v = KranzCheck::Variant{};
    // The wall's earth pressure from the ground to the toe.
    const ActionSet wall = pm.Actions(comb, Weighting{1.0, 1.0, onBody});
    v.eah = wall.earth.Force(c.toe);
    v.eav = wall.earthVertical.Force(c.toe);
    for (const ActionSet::EarthPoint& p : wall.earthPoints)
      if (p.z <= c.toe) v.eah += p.h, v.eav += p.v;
    v.e1 = AnchorWallForce(in, g, comb, behind, end.x, end.z);
    // Lamellae from the anchor wall to the wall.
    for (size_t i = xs.size() - 1; i > 0; --i) {
      Lamella l;
      l.x0 = xs[i - 1], l.x1 = xs[i];
      std::vector<Point> poly = ClipPolygon(body, 1.0, 0.0, -l.x0);
      poly = ClipPolygon(poly, -1.0, 0.0, l.x1);
      l.weight = g.Weight(poly);
      l.phi = g.LayerAt(jointDepth(0.5 * (l.x0 + l.x1))).phi;
      // Loads on the lamella's part of the surface.
      const double surfaceFrom = std::max(l.x0, g.surface.front().x);
      for (const LoadInput& ld : in.loads) {
        if (!counts(ld.lf)) continue;
        if (ld.art == kArea) {
          if (l.x1 > surfaceFrom) l.weight += ld.v * (l.x1 - surfaceFrom);
        } else if (ld.art == kPartialArea && ld.b > 0.0) {
          const double x0 = g.WallX(ld.y) + ld.x;
          const double part = std::max(0.0, std::min(l.x1, x0 + ld.b) - std::max(l.x0, x0));
          if (part > 0.0 && ld.y < jointDepth(std::clamp(x0 + 0.5 * ld.b, l.x0, l.x1))) {
            l.weight += ld.v * part;
            l.hLoad += ld.h * part / ld.b;
          }
        } else if (ld.art == kLine) {
          const double x0 = g.WallX(ld.y) + ld.x;
          if (x0 >= l.x0 && x0 < l.x1 && ld.y < jointDepth(x0)) {
            l.weight += ld.v;
            l.hLoad += ld.h;
          }
        }
      }
      v.weight += l.weight;
      v.lamellae.push_back(l);
    }
    double possible = 0.0;
    if (!SolveLamellae(v.lamellae, v.e1, v.eah, v.eav, k.joint, in.ankerNeigung, possible) || !(possible > 0.0)) return false;
    v.possible = possible;
    v.amd = possible * aq / c.gammaRe;
    return true;
  };
  const char* noLimit = "tiefe Gleitfuge nicht nachgewiesen: der Gleitkörper hat keinen Grenzzustand mit Zugkraft im Anker";
  if (!place(Weighting::Loads::Permanent, Weighting::Loads::Permanent, k.g)) {
    k.note = noLimit;
    return k;
  }
  // Variable loads act only where they are unfavourable (EAB, EAU): behind
  // the anchor wall always; on the body, where a joint flatter than the
  // friction angle lets their weight hold it, only when that gives the
  // smaller possible anchor force. Both placements are solved.
  KranzCheck::Variant on, off;
  const bool withOn = place(Weighting::Loads::All, Weighting::Loads::All, on);
  const bool withOff = place(Weighting::Loads::Permanent, Weighting::Loads::All, off);
  if (!withOn || !withOff) {
    k.note = noLimit;
    return k;
  }
  k.variableOnBody = on.possible <= off.possible;
  k.q = k.variableOnBody ? on : off;
  // The characteristic anchor force of the permanent and of the variable
  // actions at that combination's toe, along the anchor.
  const ActionSet gSet = pm.Actions(comb, Weighting{1.0, 1.0, Weighting::Loads::Permanent});
  const ActionSet qSet = pm.Actions(comb, Weighting{0.0, 0.0, Weighting::Loads::Variable});
  k.agk = CharacteristicAnchor(in, pm, c, gSet) / cosA;
  k.aqk = CharacteristicAnchor(in, pm, c, qSet) / cosA;
  const double gammaG = comb.factors.gammaG, gammaQ = comb.factors.gammaQ;
  k.g.ad = gammaG * k.agk * aq;
  k.q.ad = (gammaG * k.agk + gammaQ * k.aqk) * aq;
  k.g.utilisation = k.g.ad / k.g.amd;
  k.q.utilisation = k.q.ad / k.q.amd;
  k.done = true;
  return k;
}

}  // namespace pile::solver

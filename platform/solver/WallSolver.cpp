// The wall's systems: unanchored and fixed in the ground (Blum), anchored
// with free earth support, with partial fixity and full fixity, each
// designed (embedment found) or checked (embedment given).
#include "platform/solver/WallSolver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/solver/Format.h"
#include "platform/solver/Kranz.h"

namespace pile::solver {
namespace {

// The bracketing steps of the embedment searches: from 5 cm, growing by
// 60 % a step, at most 4 m: a root at a few metres is bracketed in about
// ten evaluations, one at 100 m in about thirty.
constexpr double kFirstStep = 0.05;
constexpr double kStepGrowth = 1.6;
constexpr double kLargestStep = 4.0;
// How often a span between two samples that may hide a dip below zero is
// halved at most (at its estimated minimum).
constexpr int kDipDepth = 4;

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

constexpr const char* kNoWallWeight = "das Wandgewicht „g“ des Profils fehlt";

// Variant G3 checks the anchor and the deep slip joint; a strut has neither.
bool InAnchorChecks(const WallInput& in) { return in.IsG3() && in.Anchored() && in.anker != 0; }

// Brent's method on [a, b] with f(a), f(b) of opposite signs (or one zero).
// The caller's f counts its evaluations.
double Brent(const std::function<double(double)>& f, double a, double b, double fa, double fb) {
  if (fa == 0.0) return a;
  if (fb == 0.0) return b;
  double c = a, fc = fa, d = b - a, e = d;
  for (int it = 0; it < 200; ++it) {
    if ((fb > 0.0) == (fc > 0.0)) c = a, fc = fa, d = e = b - a;
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol = 1e-12 * (1.0 + std::fabs(b)), m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0.0) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double p, q, r;
      const double s = fb / fa;
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        r = fb / fc;
        p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      else p = -p;
      if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m, e = m;
      }
    } else {
      d = m, e = m;
    }
    a = b, fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0.0 ? tol : -tol);
    fb = f(b);
  }
  return b;
}

// A residual and its slope d/dt at one depth.
struct Sample {
  double f = 0, slope = 0;
};

// The real roots of a u² + b u + c, or of b u + c alone when the caller
// finds a too small to divide by.
std::vector<double> RealRoots(double a, double b, double c, bool linear) {
  if (linear) return b != 0.0 ? std::vector<double>{-c / b} : std::vector<double>{};
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return {};
  const double sq = std::sqrt(disc);
  return {(-b + sq) / (2.0 * a), (-b - sq) / (2.0 * a)};
}

// Where the cubic through the ends of [a, b] with their values and slopes
// (Hermite) is smallest inside the span, and its value there; the middle
// when the cubic has no minimum inside.
void HermiteMinimum(double a, Sample sa, double b, Sample sb, double& at, double& value) {
  const double h = b - a;
  // p(u) = sa.f h00 + h sa.slope h10 + sb.f h01 + h sb.slope h11, u in [0, 1]
  const double m0 = h * sa.slope, m1 = h * sb.slope;
  const double c3 = 2.0 * sa.f + m0 - 2.0 * sb.f + m1, c2 = -3.0 * sa.f - 2.0 * m0 + 3.0 * sb.f - m1, c1 = m0;
  const auto p = [&](double u) { return ((c3 * u + c2) * u + c1) * u + sa.f; };
  double best = 0.5, bestV = p(0.5);
  // p'(u) = 3 c3 u² + 2 c2 u + c1
  const double qa = 3.0 * c3, qb = 2.0 * c2, qc = c1;
  for (double u : RealRoots(qa, qb, qc, std::fabs(qa) < 1e-14 * (std::fabs(qb) + std::fabs(qc))))
    if (u > 0.0 && u < 1.0 && p(u) < bestV) best = u, bestV = p(u);
  at = a + best * h;
  value = bestV;
}

// The first root of a residual from t0 downwards, with every evaluation
// counted. The span is bracketed by growing steps; a span whose ends are
// both on the starting side but whose slopes turn from falling to rising
// (or whose cubic through the ends dips across) may hide two roots, and is
// halved at its estimated minimum a bounded number of times, so that the
// first sign change is not stepped over. Brent's method then closes in.
class RootSearch {
 public:
  RootSearch(const std::function<Sample(double)>& f, int& evaluations, int& longest)
      : f_(f), evaluations_(evaluations), longest_(longest) {}
  ~RootSearch() { longest_ = std::max(longest_, count_); }

  Sample Eval(double t) {
    ++count_, ++evaluations_;
    return f_(t);
  }

  // The bracket [lo, hi] of the first sign change of f from (t0, s0) up
  // to tMax, with sign the side of s0; false when there is none.
  bool Bracket(double t0, Sample s0, double tMax, double& lo, double& hi, double& flo, double& fhi) {
    sign_ = s0.f > 0.0 ? 1.0 : -1.0;
    double a = t0, step = kFirstStep;
    Sample sa = Oriented(s0);
    while (a < tMax) {
      const double b = std::min(a + step, tMax);
      const Sample sb = Oriented(Eval(b));
      if (!(sb.f > 0.0) || Dip(a, sa, b, sb, kDipDepth, lo, hi, flo, fhi)) {
        if (!(sb.f > 0.0)) lo = a, hi = b, flo = sa.f, fhi = sb.f;
        flo *= sign_, fhi *= sign_;
        return true;
      }
      a = b, sa = sb;
      step = std::min(step * kStepGrowth, kLargestStep);
    }
    return false;
  }

  double Close(double lo, double hi, double flo, double fhi) {
    return Brent([&](double v) { return Eval(v).f; }, lo, hi, flo, fhi);
  }

 private:
  Sample Oriented(Sample s) const { return {sign_ * s.f, sign_ * s.slope}; }
  // Whether [a, b], positive at both ends, holds a sign change, and where.
  bool Dip(double a, Sample sa, double b, Sample sb, int depth, double& lo, double& hi, double& flo, double& fhi) {
    if (depth == 0 || !(b - a > 1e-9 * (1.0 + std::fabs(b)))) return false;
    double m, pm;
    HermiteMinimum(a, sa, b, sb, m, pm);
    const bool turns = sa.slope < 0.0 && sb.slope > 0.0;
    if (!turns && !(pm < 0.0)) return false;
    const Sample sm = Oriented(Eval(m));
    if (!(sm.f > 0.0)) {
      lo = a, hi = m, flo = sa.f, fhi = sm.f;
      return true;
    }
    return Dip(a, sa, m, sm, depth - 1, lo, hi, flo, fhi) || Dip(m, sm, b, sb, depth - 1, lo, hi, flo, fhi);
  }

  const std::function<Sample(double)>& f_;
  int& evaluations_;
  int& longest_;
  int count_ = 0;
  double sign_ = 1.0;
};

// What the system's equations need of the actions and of the resistance at
// a toe T.
struct AtToe {
  double fa = 0, ma = 0, fp = 0, mp = 0, ia = 0, ip = 0;
};

struct Mobilised {
  double mu = 1, anchor = 0, c = 0;
};

// How an embedment search ended.
enum class Outcome { Found, NoEquilibrium, OutOfReach };

class SystemSolver {
 public:
  // `model` is the system whose conditions the wall meets: the position's
  // own, or 1 where an anchored wall with a fixed toe carries as a free
  // support (its fixity asks for no more embedment).
  SystemSolver(const WallInput& in, const PressureModel& pm, const Loading& act, const Loading& pas, double gammaRe,
               int model)
      : pm_(pm), act_(act), pas_(pas), gammaRe_(gammaRe), system_(model), rotations_(in.system >= 2), h_(in.wandHw),
        za_(in.Anchored() ? in.tiefeAnker : 0.0) {}

  AtToe At(double t) const {
    const double T = h_ + t;
    AtToe a;
    act_.ShearAndMoment(T, a.fa, a.ma);
    pas_.ShearAndMoment(T, a.fp, a.mp);
    if (rotations_) {
      a.ia = act_.RotationIntegral(za_, T);
      a.ip = pas_.RotationIntegral(za_, T);
    }
    return a;
  }
  double Lever(double t) const { return h_ + t - za_; }
  // Chord rotations times EI of the actions and of the full resistance.
  void Rotations(const AtToe& a, double t, double& ra, double& rp) const {
    const double l = Lever(t);
    ra = (a.ia - a.ma * l * l / 3.0) / l;
    rp = (a.ip - a.mp * l * l / 3.0) / l;
  }
  // Residual of the free support (moments about the anchor turning the
  // toe) and its slope: d/dT (l F - M) = l q(T), since dM/dT = F.
  Sample FreeResidual(double t) const {
    const AtToe a = At(t);
    const double l = Lever(t), T = h_ + t;
    const double q = act_.Distributed().ValueAbove(T) - pas_.Distributed().ValueAbove(T);
    return {(l * a.fa - a.ma) - (l * a.fp - a.mp), l * q};
  }
  // The residual of the design condition with the full resistance, and its
  // slope. Moments about the toe: dM/dT = F. Chord rotations r = (I - M l²/3) / l
  // with dI/dT = M l: dr/dT = (2 M l²/3 - F l³/3 - I) / l².
  Sample Residual(double t) const {
    if (system_ == 1) return FreeResidual(t);
    const AtToe a = At(t);
    if (system_ == 0) return {a.ma - a.mp, a.fa - a.fp};
    double ra, rp;
    Rotations(a, t, ra, rp);
    const double l = Lever(t);
    const auto slope = [&](double i, double m, double f) { return (2.0 * m * l * l / 3.0 - f * l * l * l / 3.0 - i) / (l * l); };
    return {ra - rp - target_, slope(a.ia, a.ma, a.fa) - slope(a.ip, a.mp, a.fp)};
  }
  // The share of the resistance that the system's condition asks for at
  // this toe, with the reactions.
  Mobilised Solve(double t, double kappa) const {
    const AtToe a = At(t);
    const double l = Lever(t);
    double mu = 0.0;
    switch (system_) {
      case 0: mu = a.ma / a.mp; break;
      case 1: mu = AnchorShare(a, l); break;
      default: {
        double ra, rp;
        Rotations(a, t, ra, rp);
        mu = kappa * ra / rp;
      }
    }
    return Reactions(a, l, mu);
  }
  // The reactions in equilibrium with the resistance share mu: the anchor
  // from the moments about the toe (systems 2, 3) or the horizontal sum
  // (1), Blum's force from the horizontal sum.
  Mobilised Reactions(double t, double mu) const { return Reactions(At(t), Lever(t), mu); }
  Mobilised Reactions(const AtToe& a, double l, double mu) const {
    Mobilised m;
    m.mu = mu;
    switch (system_) {
      case 0: m.c = mu * a.fp - a.fa; break;
      case 1: m.anchor = a.fa - mu * a.fp; break;
      default:
        m.anchor = (a.ma - mu * a.mp) / l;
        m.c = mu * a.fp - a.fa + m.anchor;
    }
    return m;
  }
  void SetTarget(double target) { target_ = target; }
  void UseModel(int model) { system_ = model; }
  double Target() const { return target_; }

  // The first root of `f` from t0 downwards (growing steps, then Brent).
  // Starting below zero is `NoEquilibrium` when `mustStartPositive`.
  Outcome FirstRoot(const std::function<Sample(double)>& f, double t0, double& t, DesignCase& c,
                    bool mustStartPositive) const {
    RootSearch search(f, c.residualEvaluations, c.longestSearch);
    const Sample s0 = search.Eval(t0);
    const double scale = std::fabs(s0.f) + 1.0;
    if (mustStartPositive && s0.f < -1e-12 * scale) return Outcome::NoEquilibrium;
    if (std::fabs(s0.f) <= 1e-12 * scale) {
      t = t0;
      return Outcome::Found;
    }
    double lo, hi, flo, fhi;
    if (!search.Bracket(t0, s0, kEmbedmentReach, lo, hi, flo, fhi)) return Outcome::OutOfReach;
    t = search.Close(lo, hi, flo, fhi);
    return Outcome::Found;
  }

  // The toe of the free support: the shortest embedment from which, at it
  // and at every greater one within reach, a share 0 ≤ μ ≤ 1 of the
  // resistance holds the moments about the anchor, and that share. Going
  // down, that is where the whole resistance first holds them (μ = 1). A
  // low anchor can make the actions turn the toe to the earth side at the
  // excavation floor (the residual starts below zero); the active pressure
  // below the floor turns it back as the wall goes deeper. Where the
  // actions' moment then overtakes the whole resistance's, the toe lies
  // where the resistance overtakes again; where it never does, the wall
  // holds with part of the resistance from the depth on where the actions
  // first turn the toe to the excavation (μ = 0 there, growing below).
  // Never turned back within reach: no equilibrium.
  Outcome FreeToe(double& t, double& mu, DesignCase& c) const {
    mu = 1.0;
    const std::function<Sample(double)> f = [&](double v) { return FreeResidual(v); };
    RootSearch search(f, c.residualEvaluations, c.longestSearch);
    Sample s0 = search.Eval(0.0);
    double t0 = 0.0;
    const double scale = std::fabs(s0.f) + 1.0;
    double lo, hi, flo, fhi;
    if (s0.f < -1e-12 * scale) {
      if (!search.Bracket(0.0, s0, kEmbedmentReach, lo, hi, flo, fhi)) return ActionsTurn(t, mu, c);
      t0 = hi;
      s0 = search.Eval(t0);
      if (!(s0.f > 0.0)) {
        t = t0;
        return Outcome::Found;
      }
    } else if (std::fabs(s0.f) <= 1e-12 * scale) {
      t = 0.0;
      return Outcome::Found;
    }
    if (!search.Bracket(t0, s0, kEmbedmentReach, lo, hi, flo, fhi)) return Outcome::OutOfReach;
    t = search.Close(lo, hi, flo, fhi);
    return Outcome::Found;
  }

  // The share of the whole resistance that balances the moments about the
  // anchor at a toe (lever l below the anchor): 0 ≤ μ ≤ 1 where the free
  // support holds there, negative where the actions turn the toe to the
  // earth side.
  static double AnchorShare(const AtToe& a, double l) { return (l * a.fa - a.ma) / (l * a.fp - a.mp); }

  double BackResistance(double t) const { return pm_.BackResistance(h_ + t, gammaRe_); }

  // Where the moment of the actions about the anchor first turns the toe
  // to the excavation side, with the whole resistance never overtaken
  // within reach: the free support holds from there on with μ ≤ 1.
  Outcome ActionsTurn(double& t, double& mu, DesignCase& c) const {
    const std::function<Sample(double)> f = [&](double v) {
      const AtToe a = At(v);
      return Sample{Lever(v) * a.fa - a.ma, Lever(v) * act_.Distributed().ValueAbove(h_ + v)};
    };
    RootSearch search(f, c.residualEvaluations, c.longestSearch);
    const Sample s0 = search.Eval(0.0);
    double lo, hi, flo, fhi;
    if (!search.Bracket(0.0, s0, kEmbedmentReach, lo, hi, flo, fhi)) return Outcome::NoEquilibrium;
    t = search.Close(lo, hi, flo, fhi);
    // At the root the share is 0 up to the root's precision.
    const double share = AnchorShare(At(t), Lever(t));
    mu = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
    return Outcome::Found;
  }

 private:
  const PressureModel& pm_;
  const Loading& act_;
  const Loading& pas_;
  double gammaRe_;
  int system_;
  bool rotations_;
  double h_, za_;
  double target_ = 0;
};

double EiOf(const WallInput& in) {
  // "Iy" in cm⁴/m, "E" in N/mm²: EI = E 1000 kN/m² * Iy 1e-8 m⁴/m.
  const double iy = in.profile.Get("Iy"), e = in.steel.Get("E");
  return iy > 0.0 && e > 0.0 ? e * 1e3 * iy * 1e-8 : 0.0;
}

// Why a combination has no solution; `key` names the input to change where
// one input is the place (the anchor's depth).
struct Problem {
  std::string text, key;
};

// The words of a low anchor for a wall without equilibrium, as its system
// has it; the anchor's depth is the place to change.
Problem LowAnchor(const WallInput& in) {
  const std::string turns = "mit dem Anker in " + Fixed(in.tiefeAnker, 2) +
                            " m Tiefe dreht das Moment der Einwirkungen um den Ankerpunkt den Wandfuß bei jeder "
                            "Einbindetiefe bis " + Fixed(kEmbedmentReach, 2) + " m unter der Baugrubensohle zur Erdseite; ";
  std::string text;
  switch (in.system) {
    case 1: text = turns + "eine frei aufgelagerte Wand hat so keine Gleichgewichtslage"; break;
    case 2:
      text = turns + "die teilweise Einspannung wird an der Fußverdrehung der frei aufgelagerten Wand gemessen, und die "
                     "hat so keine Gleichgewichtslage";
      break;
    default:
      text = turns + "eine im Boden eingespannte Wand findet mit dem vollen Erdwiderstand vor der Wand auch keine "
                     "Einspannung (die Tangente am Fußpunkt durch den Ankerpunkt) und hat so keine Gleichgewichtslage";
  }
  return {text + ": den Anker höher setzen", "tiefe_anker"};
}

// Designs or checks one combination; false with `problem` set when it has
// no solution.
//
// The design finds the theoretical toe at which the whole design
// resistance holds the wall. A check takes that state whenever the given
// embedment holds it (t_cal + delta_t, the free support t_cal): a longer
// wall mobilises its resistance where it moves, near the excavation floor,
// and its extra length is reserve; only the passive check sees it, against
// the resistance down to the given toe less delta_t. A shorter wall is
// checked with the resistance scaled (mu > 1), which meets the design's
// state at the needed length.
bool DesignOne(const WallInput& in, const PressureModel& pm, double ei, DesignCase& c, Problem& problem,
               std::vector<std::string>& warnings) {
  const Weighting design{c.comb.gammaSoil, c.comb.gammaWater, Weighting::Loads::Design};
  c.design = pm.Actions(c.comb, design);
  c.characteristic = pm.Actions(c.comb, Weighting{1.0, 1.0, Weighting::Loads::All});
  c.passive = pm.Passive(c.gammaRe);
  const Loading act = c.design.AsLoading();
  const Loading pas(c.passive, {}, {});
  const int system = in.system;
  c.model = system;
  SystemSolver s(in, pm, act, pas, c.gammaRe, system);
  const double h = in.wandHw, za = in.Anchored() ? in.tiefeAnker : 0.0;
  const double tau = system == 3 ? 100.0 : in.einspannung;
  const bool check = in.berart == 1;

  // The design. Systems 2 and 3 start from the free support: its chord
  // rotation sets the target of partial fixity.
  // The share of the resistance the design mobilises at its toe: the
  // whole, but where a low anchor's free support holds with less.
  double t = 0.0, tFree = -1.0, muFree = 1.0, muDesign = 1.0;
  Outcome found = Outcome::Found;
  if (system == 0) {
    found = s.FirstRoot([&](double v) { return s.Residual(v); }, 0.0, t, c, true);
  } else if (system == 1) {
    found = s.FreeToe(t, muFree, c);
    muDesign = muFree;
  } else {
    found = s.FreeToe(t, muFree, c);
    if (found == Outcome::Found) {
      tFree = t;
      c.freeTCal = tFree;
      double ra, rp;
      s.Rotations(s.At(tFree), tFree, ra, rp);
      c.freeRotation = ra - muFree * rp;
      s.SetTarget((1.0 - tau / 100.0) * c.freeRotation);
      found = s.FirstRoot([&](double v) { return s.Residual(v); }, tFree, t, c, false);
      if (found == Outcome::OutOfReach && c.freeRotation - s.Target() >= 0.0) {
        // A low anchor bends the wall below it to the earth side: the free
        // support's toe turns already as far as the fixity asks, and every
        // deeper toe with the whole resistance turns further. The free
        // support is the wall's equilibrium (C = 0).
        t = tFree;
        muDesign = muFree;
        found = Outcome::Found;
        c.model = 1;
        s.UseModel(1);
        warnings.push_back("Lastkombination " + std::to_string(c.number) + ": mit dem Anker in " +
                           Fixed(in.tiefeAnker, 2) + " m Tiefe biegt sich die Wand unter dem Anker schon frei "
                           "aufgelagert zur Erdseite; die Einspannung des Wandfußes verlangt keine größere "
                           "Einbindetiefe: frei aufgelagert gerechnet (C = 0, Δt = 0)");
      }
    } else if (found == Outcome::NoEquilibrium && system == 3) {
      // No free support: the moments about the anchor turn the toe to the
      // earth side at every depth, so Blum's force is positive wherever the
      // rotation of full fixity closes.
      s.SetTarget(0.0);
      found = s.FirstRoot([&](double v) { return s.Residual(v); }, 0.0, t, c, false);
      if (found == Outcome::OutOfReach) found = Outcome::NoEquilibrium;
    }
    c.targetRotation = s.Target();
  }
  if (found == Outcome::NoEquilibrium) {
    problem = system == 0 ? Problem{"die Einwirkungen drehen die Wand zur Erdseite; es gibt keine Gleichgewichtslage", ""}
                          : LowAnchor(in);
    return false;
  }
  if (found == Outcome::OutOfReach && !check) {
    problem = {"bis " + Fixed(kEmbedmentReach, 2) + " m unter der Baugrubensohle reicht der Erdwiderstand nicht aus", ""};
    return false;
  }

  const auto kappaAt = [&](double v) {
    if (c.model < 2) return 1.0;
    double ra, rp;
    s.Rotations(s.At(v), v, ra, rp);
    return ra != 0.0 ? (ra - s.Target()) / ra : 1.0;
  };
  const auto deltaTAt = [&](double v, const Mobilised& m) {
    if (c.model == 1 || !(m.c > 0.0)) return 0.0;
    const double back = s.BackResistance(v);
    return back > 0.0 ? m.c / (2.0 * back) : 0.0;
  };

  // The designed toe mobilises the whole resistance; the reactions follow
  // from it, so that the wall is in equilibrium however closely the root
  // was found.
  Mobilised m;
  if (found == Outcome::Found) {
    c.tCal = t;
    m = s.Reactions(t, muDesign);
    c.designTCal = t;
    c.designDeltaT = deltaTAt(t, m);
    c.needed = t + c.designDeltaT;
  }
  const double tg = in.einbindetiefe;
  c.longEnough = check && found == Outcome::Found && tg >= c.needed;
  const double designTarget = s.Target();
  const Mobilised designed = m;
  if (check && !c.longEnough) {
    // Shorter than needed: the resistance is scaled until the system's
    // condition holds.
    if (c.model == 1) {
      c.tCal = tg;
      m = s.Solve(tg, 1.0);
    } else {
      // The given embedment holds the theoretical toe and the added depth
      // below it: t + delta_t(t) = given, the largest such t. Partial
      // fixity measures its rotation against the free support: at a toe
      // the free support's own design reaches, against that design (so
      // that the needed length checks as the design); above it, against
      // the free support of the same wall with the resistance share that
      // balances the moments about the anchor. So τ 0 checks as the free
      // support and τ 100 as full fixity.
      const auto aimAt = [&](double v) {
        if (system != 2) return;
        if (tFree >= 0.0 && v >= tFree) {
          s.SetTarget(designTarget);
          return;
        }
        const AtToe a = s.At(v);
        const double l = s.Lever(v), den = l * a.fp - a.mp;
        double ra, rp;
        s.Rotations(a, v, ra, rp);
        s.SetTarget((1.0 - tau / 100.0) * (den != 0.0 ? ra - SystemSolver::AnchorShare(a, l) * rp : ra));
      };
      int count = 0;
      const auto f = [&](double v) {
        ++count, ++c.residualEvaluations;
        aimAt(v);
        return v + deltaTAt(v, s.Solve(v, kappaAt(v))) - tg;
      };
      // Downwards from the given embedment in growing steps, then Brent.
      double hi = tg, fhi = f(tg), best = tg, bestF = fhi;
      t = tg;
      bool fits = fhi <= 0.0;
      for (double step = kFirstStep; !fits && hi > 0.0; step = std::min(step * kStepGrowth, kLargestStep)) {
        const double tk = std::max(0.0, hi - step);
        const double fk = f(tk);
        if (!std::isfinite(fk)) break;
        if (fk <= 0.0) {
          t = Brent(f, tk, hi, fk, fhi);
          fits = true;
          break;
        }
        if (fk < bestF) bestF = fk, best = tk;
        hi = tk, fhi = fk;
      }
      c.longestSearch = std::max(c.longestSearch, count);
      if (!fits) {
        t = best;
        c.embedmentNeeded = bestF + tg;
        warnings.push_back("Lastkombination " + std::to_string(c.number) +
                           ": die vorgegebene Einbindetiefe reicht für den rechnerischen Fußpunkt und den "
                           "Rammtiefenzuschlag nicht aus");
      }
      aimAt(t);
      c.targetRotation = s.Target();
      c.tCal = t;
      m = s.Solve(t, kappaAt(t));
    }
  }
  if (check && !c.longEnough && found == Outcome::Found && (!std::isfinite(m.mu) || m.mu < -1e-12)) {
    // The given embedment holds no equilibrium, while the design has one:
    // a check not met. The case shows the design's state, the wall the
    // check asks for.
    c.noEquilibrium = true;
    c.tCal = c.designTCal;
    s.SetTarget(designTarget);
    c.targetRotation = designTarget;
    m = designed;
  }
  if (!std::isfinite(m.mu) || m.mu < -1e-12) {
    problem = {"die Einwirkungen drehen die Wand zur Erdseite; es gibt keine Gleichgewichtslage", ""};
    return false;
  }
  c.mu = std::max(0.0, m.mu);
  const double toe = h + c.tCal;
  c.toe = toe;
  c.deltaT = deltaTAt(c.tCal, m);
  c.backResistance = c.model == 1 ? 0.0 : s.BackResistance(c.tCal);
  const AtToe a = s.At(c.tCal);
  c.earthForce = c.design.earth.Force(toe);
  c.waterForce = c.design.water.Force(toe);
  c.loadForce = 0.0;
  for (const PointForce& f : c.design.forces)
    if (f.z <= toe) c.loadForce += f.f;
  c.passiveForce = a.fp;
  // The passive check: the mobilised resistance against the resistance the
  // wall offers, down to its toe; a wall longer than needed down to the
  // given toe less the design's added depth.
  // Without equilibrium in the given length it offers its resistance down
  // to its toe, and the check has no utilisation.
  c.resistanceDepth = c.longEnough ? h + tg - c.deltaT : c.noEquilibrium ? h + tg : toe;
  c.resistance = c.longEnough || c.noEquilibrium ? c.passive.Force(c.resistanceDepth) : a.fp;
  c.utilisation = c.noEquilibrium ? 0.0 : c.resistance > 0.0 ? c.mu * a.fp / c.resistance : c.mu;
  switch (c.model) {
    case 0:
      c.sumActions = a.ma;
      c.sumResistance = a.mp;
      break;
    case 1: {
      c.sumActions = c.mu * a.fp;
      c.sumResistance = a.fp;
      const double l = s.Lever(c.tCal);
      c.anchorMomentActions = l * a.fa - a.ma;
      c.anchorMomentResistance = l * a.fp - a.mp;
      break;
    }
    default: {
      double ra, rp;
      s.Rotations(a, c.tCal, ra, rp);
      c.sumActions = ra - c.targetRotation;
      c.sumResistance = rp;
    }
  }
  if (in.Anchored()) {
    c.anchorH = m.anchor;
    c.anchorAxial = in.anker == 0 ? m.anchor : m.anchor / std::cos(Rad(in.ankerNeigung));
    c.anchorPerAnchor = in.anker != 0 && in.ankerAbstand > 0.0 ? c.anchorAxial * in.ankerAbstand : 0.0;
  }
  c.equivalentForce = c.model == 1 ? 0.0 : m.c;
  c.normalForceTop = c.design.crestV;

  std::vector<PointForce> forces = c.design.forces;
  if (in.Anchored()) forces.push_back({za, -c.anchorH});
  if (c.model != 1) forces.push_back({toe, c.equivalentForce});
  const Piecewise net = Piecewise::Combine(Piecewise::Sum(c.design.earth, c.design.water), -c.mu, c.passive);
  c.beam = Beam(net, forces, c.design.moments, toe, za, system >= 2 ? ei : 0.0);
  for (double v : {c.tCal, c.deltaT, c.anchorH, c.anchorAxial, c.equivalentForce, c.mu, c.beam.maxMoment.value,
                   c.beam.minMoment.value, c.beam.maxShear.value, c.beam.minShear.value}) {
    if (!std::isfinite(v)) {
      problem = {"die Berechnung liefert keine endlichen Werte (Eingabewerte prüfen)", ""};
      return false;
    }
  }
  return true;
}

// The reactions at the governing toe for other weightings of the same
// combination (characteristic shares): the resistance keeps its shape and is
// scaled, partial fixity keeps its share of the free rotation.
Mobilised SolveCharacteristic(const WallInput& in, const PressureModel& pm, const DesignCase& c, const ActionSet& set) {
  const Loading act = set.AsLoading();
  const Loading pas(c.passive, {}, {});
  SystemSolver s(in, pm, act, pas, c.gammaRe, c.model);
  double kappa = 1.0;
  if (c.model >= 2) {
    const Loading dAct = c.design.AsLoading();
    SystemSolver d(in, pm, dAct, pas, c.gammaRe, c.model);
    double ra, rp;
    d.Rotations(d.At(c.tCal), c.tCal, ra, rp);
    kappa = ra != 0.0 ? (ra - c.targetRotation) / ra : 1.0;
  }
  return s.Solve(c.tCal, kappa);
}

void VerticalCheckOf(const WallInput& in, const PressureModel& pm, const WallResult& r, VerticalCheck& v) {
  const DesignCase& c = r.Governing();
  const double g = in.profile.Get("g");
  if (!(g > 0.0)) return;
  const Mobilised k = SolveCharacteristic(in, pm, c, c.characteristic);
  const double toe = c.toe;
  v.g = g;
  v.gk = g * 9.81e-3 * (in.wandHw + r.tGes);
  v.eavk = c.characteristic.earthVertical.Force(toe);
  for (const ActionSet::EarthPoint& f : c.characteristic.earthPoints)
    if (f.z <= toe) v.eavk += f.v;
  v.avk = in.Anchored() && in.anker != 0 ? k.anchor * std::tan(Rad(in.ankerNeigung)) : 0.0;
  v.vk = c.characteristic.crestV;
  v.cvk = c.model != 1 ? k.c * std::tan(Rad(in.ersatzNeigung)) : 0.0;
  // The mobilised resistance pushes the wall up by its wall friction. It is
  // the design resistance scaled; the report gives it as a share of the
  // characteristic one, E_ph,k = γ_R,e E_ph,d.
  v.bhk = k.mu * c.passive.Force(toe);
  v.ephk = c.gammaRe * c.passive.Force(toe);
  v.muK = k.mu / c.gammaRe;
  v.bvk = 0.0;
  for (const Segment& s : c.passive.Segments()) {
    if (s.z0 >= toe) break;
    const double b = std::min(s.z1, toe);
    const double seg = c.passive.Between(s.z0, b);
    v.bvk += k.mu * seg * std::tan(Rad(std::fabs(r.ground.LayerAt(s.z0).deltaP)));
  }
  v.down = v.gk + v.eavk + v.avk + v.vk + v.cvk;
  v.up = v.bvk;
  v.sum = v.down - v.up;
  v.utilisation = v.down > 0.0 ? v.up / v.down : 0.0;
  v.done = true;
}

// The largest design stress |M|/W + |N|/A over the wall of one case.
void ProfileStress(const WallInput& in, const DesignCase& c, ProfileCheck& p) {
  const double za = in.Anchored() ? in.tiefeAnker : 0.0;
  const double av = in.Anchored() && in.anker != 0 ? c.anchorH * std::tan(Rad(in.ankerNeigung)) : 0.0;
  const Piecewise& ev = c.design.earthVertical;
  const auto normal = [&](double z, bool below) {
    double n = c.normalForceTop + ev.Force(z) + ((below ? z >= za : z > za) && in.Anchored() ? av : 0.0);
    for (const ActionSet::EarthPoint& f : c.design.earthPoints)
      if (f.z < z || (below && f.z == z)) n += f.v;
    return n;
  };
  const auto stress = [&](double z, bool below) {
    return 1000.0 * std::fabs(c.beam.Moment(z, below)) / p.wy + 10.0 * std::fabs(normal(z, below)) / p.area;
  };
  const auto take = [&](double z, bool below) {
    const double s = stress(z, below);
    if (s > p.sigmaD) {
      p.sigmaD = s, p.z = z, p.comb = c.number;
      p.moment = c.beam.Moment(z, below);
      p.normal = normal(z, below);
    }
  };
  const std::vector<double>& nodes = c.beam.Nodes();
  for (size_t i = 0; i + 1 < nodes.size(); ++i) {
    const double a = nodes[i], b = nodes[i + 1], len = b - a;
    take(a, true);
    take(b, false);
    // Where d/dz (±1000 M/W + 10 N/A) = ±1000 V/W + 10 e_v/A vanishes.
    const double v0 = c.beam.Shear(a, true), vm = c.beam.Shear(0.5 * (a + b), true), v1 = c.beam.Shear(b, false);
    const double e0 = ev.ValueBelow(a), e1 = ev.ValueAbove(b);
    for (double sign : {1.0, -1.0}) {
      // f(u) = c2 u² + c1 u + c0 through the three samples of V, plus the linear e_v.
      const double f0 = sign * 1000.0 * v0 / p.wy + 10.0 * e0 / p.area;
      const double fm = sign * 1000.0 * vm / p.wy + 10.0 * 0.5 * (e0 + e1) / p.area;
      const double f1 = sign * 1000.0 * v1 / p.wy + 10.0 * e1 / p.area;
      const double c2 = 2.0 * (f0 - 2.0 * fm + f1) / (len * len), c1 = (4.0 * fm - 3.0 * f0 - f1) / len;
      for (double u : RealRoots(c2, c1, f0, std::fabs(c2) * len < 1e-14 * (std::fabs(c1) + 1e-300)))
        if (u > 0.0 && u < len) take(a + u, true);
    }
  }
}

// The inputs of a check that are not given (not above 0), as the end of a
// German sentence: "q_sk fehlt", "d_vk und q_sk fehlen"; empty when every
// one is given.
std::string MissingInputs(std::initializer_list<std::pair<const char*, double>> inputs) {
  std::vector<const char*> names;
  for (const auto& [name, value] : inputs)
    if (!(value > 0.0)) names.push_back(name);
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += std::string(i == 0 ? "" : i + 1 == names.size() ? " und " : ", ") + names[i];
  return names.empty() ? out : out + (names.size() == 1 ? " fehlt" : " fehlen");
}

void AnchorChecks(const WallInput& in, WallResult& r) {
  AnchorCheck& k = r.anchor;
  const AnchorInput& a = in.anchor;
  // The combination of the largest anchor force, its design situation's
  // resistance factor with it.
  const DesignCase& c = r.LargestAnchor();
  const double aq = in.ankerAbstand > 0.0 ? in.ankerAbstand : 1.0;
  if (!(in.ankerAbstand > 0.0)) r.notes.push_back("Ankerabstand fehlt: die Ankernachweise gelten je Meter Wand");
  k.ad = std::fabs(c.anchorAxial) * aq;
  const double gammaRe = c.gammaRe;
  if (a.typ == 0) {
    k.materialMissing = MissingInputs({{"A_s", a.asMin}, {"f_t0.1,k", a.ft01k}});
    k.pulloutMissing = MissingInputs({{"d_vk", a.dvk}, {"l_v", a.lv}, {"q_sk", a.qsk}, {"γ_a", a.gammaM}});
    if (k.materialMissing.empty()) {
      k.rmd = a.asMin * a.ft01k * 0.1 / 1.15;
      k.materialFormula = "R_t,d = A_s · f_t0.1,k / 1.15";
    }
    if (k.pulloutMissing.empty()) {
      k.rad = std::numbers::pi * a.dvk / 100.0 * a.lv * a.qsk / a.gammaM;
      k.pulloutFormula = "R_a,d = π · d_vk · l_v · q_sk / γ_a";
    }
  } else {
    k.materialMissing = MissingInputs({{"A_Sch", a.aShaft}, {"f_y,k", a.fyk}, {"γ_M0", a.gammaM0}, {"A_Kern", a.aCore},
                                       {"f_ua,k", a.fuak}, {"k_t*", a.kt}, {"γ_Mb", a.gammaMb}});
    k.pulloutMissing = MissingInputs({{"Q_sk", a.qsk}});
    if (k.materialMissing.empty()) {
      k.rmd = std::min(a.aShaft * a.fyk * 0.1 / a.gammaM0, a.kt * a.aCore * a.fuak * 0.1 / a.gammaMb);
      k.materialFormula = "R_t,d = min(A_Sch · f_y,k / γ_M0; k_t* · A_Kern · f_ua,k / γ_Mb)";
    }
    if (k.pulloutMissing.empty()) {
      k.rad = a.qsk / gammaRe;
      k.pulloutFormula = "R_a,d = Q_sk / γ_R,e";
    }
  }
  k.material = k.materialMissing.empty();
  k.pullout = k.pulloutMissing.empty();
  if (!k.material)
    r.notes.push_back(std::string(a.typ == 0 ? "Materialversagen des Ankers" : "Materialversagen des Rundstahlankers") +
                      " nicht nachgewiesen: " + k.materialMissing);
  if (!k.pullout)
    r.notes.push_back(std::string(a.typ == 0 ? "Herausziehen des Ankers" : "Herausziehen der Ankertafel") +
                      " nicht nachgewiesen: " + k.pulloutMissing);
  k.ed = k.ad;
  if (k.material) k.materialUtil = k.ad / k.rmd;
  if (k.pullout) k.pulloutUtil = k.ad / k.rad;
}

// Every check of the position with its utilisation; met when it is at most
// 1 (up to the rounding of the root search). A check that could not be made
// is listed with the reason.
void CollectChecks(const WallInput& in, WallResult& r) {
  const auto add = [&](std::string name, double utilisation, bool met) { r.checks.push_back({std::move(name), utilisation, met, {}, {}}); };
  const auto notMade = [&](std::string name, std::string why) { r.checks.push_back({std::move(name), 0.0, false, std::move(why), {}}); };
  if (r.Governing().noEquilibrium) r.checks.push_back({"Erdwiderstand", 0.0, false, {}, kNoEquilibriumInGivenLength});
  else add("Erdwiderstand", r.horizontal.utilisation, UtilisationMet(r.horizontal.utilisation));
  if (in.berart == 1) {
    // The given embedment must hold the theoretical toe and its added depth.
    double need = 0.0;
    for (const DesignCase& c : r.cases) need = std::max(need, c.embedmentNeeded);
    if (need > 0.0 && r.tGes > 0.0) add("Einbindetiefe mit Rammtiefenzuschlag", need / r.tGes, false);
  }
  // Without a force downwards no share of it can carry B_v,k: no
  // utilisation, the reason instead.
  if (!r.vertical.done) notMade("Vertikalkomponente", kNoWallWeight);
  else if (!r.vertical.HasUtilisation()) notMade("Vertikalkomponente", kNothingDown);
  else add("Vertikalkomponente", r.vertical.utilisation, r.vertical.Met());
  if (r.profile.done) add("Spannungen im Profil", r.profile.utilisation, UtilisationMet(r.profile.utilisation));
  else notMade("Spannungen im Profil", r.profile.missing);
  if (!InAnchorChecks(in)) return;
  const AnchorCheck& a = r.anchor;
  if (a.material) add("Tragfähigkeit des Zugglieds", a.materialUtil, UtilisationMet(a.materialUtil));
  else notMade("Tragfähigkeit des Zugglieds", a.materialMissing);
  if (a.pullout) add("Herausziehen des Ankers", a.pulloutUtil, UtilisationMet(a.pulloutUtil));
  else notMade("Herausziehen des Ankers", a.pulloutMissing);
  if (r.kranz.done) {
    add("tiefe Gleitfuge, ständige Einwirkungen", r.kranz.g.utilisation, UtilisationMet(r.kranz.g.utilisation));
    add("tiefe Gleitfuge, ständige und veränderliche Einwirkungen", r.kranz.q.utilisation, UtilisationMet(r.kranz.q.utilisation));
  } else {
    // The note is "tiefe Gleitfuge nicht nachgewiesen: <why>".
    const std::string& note = r.kranz.note;
    const size_t colon = note.find(": ");
    notMade("tiefe Gleitfuge", colon == std::string::npos ? note : note.substr(colon + 2));
  }
}

}  // namespace

double CharacteristicAnchor(const WallInput& in, const PressureModel& pm, const DesignCase& c, const ActionSet& set) {
  return SolveCharacteristic(in, pm, c, set).anchor;
}

std::string NeededSymbol(const WallResult& r) {
  const bool free = std::all_of(r.cases.begin(), r.cases.end(), [](const DesignCase& c) { return c.model == 1; });
  return free ? "t_cal" : "t_cal + Δt";
}

std::string LargestAnchorTag(const WallResult& r) {
  return r.largestAnchor == r.governing ? "" : " (LK " + std::to_string(r.LargestAnchor().number) + ")";
}

double RoundUpDepth(double t, double roundingCm) {
  if (!(roundingCm > 0.0)) return t;
  const double step = roundingCm / 100.0;
  // A depth that is a multiple up to rounding noise stays as it is.
  const double n = std::ceil(t / step - 1e-9);
  // A step too small to be counted in the depth rounds nothing.
  return std::isfinite(n) ? n * step : t;
}

std::vector<Station> DiagramStations(const DesignCase& c, bool forPressure) {
  const double toe = c.toe;
  const Beam& b = c.beam;
  // Jumps and extremes first; grid points only where they add something.
  std::vector<double> z = b.Nodes();
  if (forPressure) {
    for (const Piecewise* p : {&c.characteristic.earth, &c.characteristic.water, &c.passive})
      for (double v : p->Breaks())
        if (v > 0.0 && v < toe) z.push_back(v);
  }
  for (const Extreme* e : {&b.maxMoment, &b.minMoment, &b.maxShear, &b.minShear})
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
    if (v >= toe) continue;
    bool jump;
    if (forPressure) {
      const Piecewise& e = c.characteristic.earth;
      const Piecewise& w = c.characteristic.water;
      jump = e.ValueAbove(v) != e.ValueBelow(v) || w.ValueAbove(v) != w.ValueBelow(v) ||
             c.passive.ValueAbove(v) != c.passive.ValueBelow(v);
    } else {
      jump = b.Shear(v, false) != b.Shear(v, true) || b.Moment(v, false) != b.Moment(v, true);
    }
    if (v == 0.0 || jump) out.push_back({v, true});
  }
  return out;
}

WallResult Solve(const WallInput& in, const SolveOptions& options) {
  WallResult res;
  const auto abort = [&](const std::string& text) {
    res.abbruch = 1;
    res.message = "Berechnung abgebrochen: " + text + ".";
    res.cases.clear();
    return res;
  };
  const std::vector<InputProblem> problems = CheckInputProblems(in);
  if (!problems.empty()) {
    std::string all;
    for (size_t i = 0; i < problems.size(); ++i) all += (i ? "; " : "") + problems[i].Text();
    abort(all);
    res.refusals = problems;
    return res;
  }
  // Leading layers without weight are air above the ground: never silently.
  res.warnings = AirLayerWarnings(in);
  const CombinationSet set = BuildCombinations(in);
  if (!set.problem.empty()) return abort(set.problem);

  res.system = in.system;
  res.berart = in.berart;
  res.excavation = in.wandHw;
  res.anchorDepth = in.Anchored() ? in.tiefeAnker : 0.0;
  res.anchorSpacing = in.Anchored() ? in.ankerAbstand : 0.0;
  res.anchorInclination = in.Anchored() && in.anker != 0 ? in.ankerNeigung : 0.0;
  res.strut = in.Anchored() && in.anker == 0;
  res.fixity = in.system == 3 ? 100.0 : in.system == 2 ? in.einspannung : 0.0;
  res.ground = Ground::Build(in, in.wandHw + kEmbedmentReach + (in.berart == 1 ? in.einbindetiefe : 0.0) + 1.0);
  res.layers = res.ground.layers;
  res.ei = EiOf(in);
  res.combinationRule = set.rule;
  PressureModel pm(in, res.ground);
  res.redistribution = pm.redistribution();

  // Trial-wedge ordinates (berm) are exact at stations 0.5 m apart down to
  // the deepest toe: a design guesses it and designs again, deeper, when a
  // toe lies below; a check takes at least its given embedment (its design
  // may need more).
  const double retained = in.wandHw - res.ground.hG, guess = in.wandHw + retained + 2.0;
  pm.SetStations(in.berart == 1 ? std::max(guess, in.wandHw + in.einbindetiefe) : guess, options.bermStationSpacing);
  const size_t warningsBefore = res.warnings.size();
  for (int round = 0; round < 4; ++round) {
    res.cases.clear();
    res.warnings.resize(warningsBefore);
    double deepest = 0.0;
    for (const Combination& comb : set.list) {
      DesignCase c;
      c.comb = comb;
      c.number = comb.number;
      c.loadCase = comb.situation;
      c.gammaRe = comb.gammaRe;
      Problem problem;
      if (!DesignOne(in, pm, res.ei, c, problem, res.warnings)) {
        const std::string text =
            "Lastkombination " + std::to_string(c.number) + " (Lastfall " + std::to_string(c.loadCase) + "): " + problem.text;
        // Where one input is the place to change, the refusal names it as
        // it names a value refused, so that the module leads to it.
        if (!problem.key.empty()) res.refusals = {InputProblem{problem.key, 0, 0, text}};
        return abort(text);
      }
      // A check's toes lie within the given embedment, a toe it needs may
      // lie below.
      deepest = std::max({deepest, c.toe, in.wandHw + c.needed});
      res.cases.push_back(std::move(c));
    }
    if (!pm.usesTrialWedges() || deepest <= pm.StationDepth()) break;
    pm.SetStations(deepest + 0.25 * (deepest - res.ground.hG) + 1.0, options.bermStationSpacing);
  }
  if (res.cases.empty()) return abort("keine Lastkombination");

  // The governing combination: design, the longest wall (then the largest
  // anchor force); check, one without equilibrium in the given length,
  // else the largest utilisation.
  for (size_t i = 1; i < res.cases.size(); ++i) {
    const DesignCase& a = res.cases[i];
    const DesignCase& g = res.cases[res.governing];
    if (a.noEquilibrium != g.noEquilibrium) {
      if (a.noEquilibrium) res.governing = i;
      continue;
    }
    const double ta = in.berart == 0 ? a.tCal + a.deltaT : a.utilisation, tg = in.berart == 0 ? g.tCal + g.deltaT : g.utilisation;
    if (ta > tg + 1e-9 || (std::fabs(ta - tg) <= 1e-9 && std::fabs(a.anchorH) > std::fabs(g.anchorH) + 1e-9))
      res.governing = i;
  }
  // The anchor gets the largest force of all combinations; another than
  // the governing one only where it is larger.
  res.largestAnchor = res.governing;
  for (size_t i = 0; i < res.cases.size(); ++i)
    if (std::fabs(res.cases[i].anchorH) > std::fabs(res.LargestAnchor().anchorH) * (1.0 + 1e-12)) res.largestAnchor = i;
  const DesignCase& g = res.Governing();
  res.tCal = g.tCal;
  if (in.berart == 0) {
    res.deltaT = g.deltaT;
    res.tGes = RoundUpDepth(g.tCal + g.deltaT, in.rundung);
  } else {
    // A wall at least as long as it needs keeps the design's added depth;
    // a shorter one adds what lies below its toe.
    res.tGes = in.einbindetiefe;
    res.deltaT = g.longEnough || g.noEquilibrium ? g.deltaT : in.einbindetiefe - g.tCal;
    // The embedment the wall needs: the longest of its combinations' designs.
    for (const DesignCase& c : res.cases) res.needed = std::max(res.needed, c.needed);
    if (std::any_of(res.cases.begin(), res.cases.end(), [](const DesignCase& c) { return !(c.needed > 0.0); }))
      res.needed = 0.0;
  }
  // Bearing capacity.
  res.horizontal = {true, g.mu * g.passiveForce, g.resistance, g.utilisation, g.resistanceDepth};
  VerticalCheckOf(in, pm, res, res.vertical);
  if (!res.vertical.done) res.notes.push_back(std::string("Nachweis der Vertikalkomponente nicht geführt: ") + kNoWallWeight);

  // The section.
  ProfileCheck& p = res.profile;
  p.name = in.profileName;
  p.wy = in.profile.Get("Wy");
  p.area = in.profile.Get("A");
  p.fyk = in.steel.Get("fyk");
  p.gammaM = in.steel.Get("gammaM");
  p.missing = MissingInputs({{"W_y", p.wy}, {"A", p.area}, {"f_y,k", p.fyk}, {"γ_M", p.gammaM}});
  if (p.missing.empty()) {
    for (const DesignCase& c : res.cases) ProfileStress(in, c, p);
    p.sigmaRd = p.fyk / p.gammaM;
    p.utilisation = p.sigmaD / p.sigmaRd;
    p.done = true;
  } else {
    res.notes.push_back("Spannungsnachweis des Profils nicht geführt: " + p.missing);
  }
  if (in.system >= 2 && !(res.ei > 0.0))
    res.notes.push_back("Verdrehungen und Biegelinie nicht angegeben: I_y des Profils oder E des Stahls fehlt");

  // The anchor and the deep slip joint.
  if (InAnchorChecks(in)) {
    AnchorChecks(in, res);
    res.kranz = RunKranz(in, pm, res);
    if (!res.kranz.done && !res.kranz.note.empty()) res.notes.push_back(res.kranz.note);
  }

  const std::string neededText =
      res.needed > 0.0 ? " (erforderlich " + NeededSymbol(res) + " = " + Fixed(res.needed, 2) + " m)" : "";
  if (in.berart == 1 && g.noEquilibrium)
    res.warnings.push_back("mit der vorgegebenen Einbindetiefe t = " + Fixed(res.tGes, 2) +
                           " m drehen die Einwirkungen die Wand zur Erdseite: die vorgegebene Einbindetiefe reicht "
                           "nicht aus" + neededText);
  else if (in.berart == 1 && g.utilisation > 1.0 + 1e-9)
    res.warnings.push_back("Ausnutzung des Erdwiderstands " + pile::UtilisationNumber(g.utilisation) +
                           " > 1: die vorgegebene Einbindetiefe reicht nicht aus" + neededText);
  CollectChecks(in, res);
  // A check that is not met is never reported as success: the message
  // names it first.
  // A check that could not be made is no success either: the message names
  // it and what it misses.
  std::string failed, notMade;
  for (const CheckRecord& k : res.checks) {
    if (!k.notMade.empty())
      notMade += (notMade.empty() ? "" : ", ") + k.name + " (" + k.notMade + ")";
    else if (!k.met)
      failed += (failed.empty() ? "" : ", ") + k.name + " (" +
                (k.unmeasured.empty() ? "Ausnutzung " + pile::UtilisationNumber(k.utilisation) : k.unmeasured) + ")";
  }
  std::string warnings;
  for (size_t i = 0; i < res.warnings.size(); ++i) warnings += (i ? "; " : "") + res.warnings[i];
  std::string open;
  if (!failed.empty()) open = "Nachweis nicht erfüllt: " + failed;
  if (!notMade.empty()) open += std::string(open.empty() ? "" : "; ") + "nicht nachgewiesen: " + notMade;
  if (!open.empty())
    res.message = "Berechnung abgeschlossen, " + open + (warnings.empty() ? "" : "; " + warnings) + ".";
  else if (!warnings.empty())
    res.message = "Berechnung abgeschlossen mit Warnungen: " + warnings + ".";
  else
    res.message = "Berechnung erfolgreich abgeschlossen.";
  // A wall longer than it needs: the engineer reads how much is reserve.
  if (in.berart == 1 && res.needed > 0.0 && res.tGes >= res.needed)
    res.message += " Vorhandene Einbindetiefe t = " + Fixed(res.tGes, 2) + " m, erforderlich " + NeededSymbol(res) + " = " + Fixed(res.needed, 2) + " m" +
                   ": die " + Fixed(res.tGes - res.needed, 2) + " m darunter sind Reserve.";
  return res;
}

bool WallResult::AllChecksMet() const {
  return std::all_of(checks.begin(), checks.end(), [](const CheckRecord& k) { return k.met || !k.notMade.empty(); });
}

}  // namespace pile::solver

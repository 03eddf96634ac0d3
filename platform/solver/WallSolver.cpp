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
  const std::string turns = "mit " + SupportWords(in.anker == 0) + " in " + Fixed(in.tiefeAnker, 2) +
                            " m Tiefe dreht das Moment der Einwirkungen um " + SupportPointWords(in.anker == 0) +
                            " den Wandfuß bei jeder Einbindetiefe bis " + Fixed(kEmbedmentReach, 2) +
                            " m unter der Baugrubensohle zur Erdseite; ";
  std::string text;
  switch (in.system) {
    case 1: text = turns + "eine frei aufgelagerte Wand hat so keine Gleichgewichtslage"; break;
    case 2:
      text = turns + "die teilweise Einspannung wird an der Fußverdrehung der frei aufgelagerten Wand gemessen, und die "
                     "hat so keine Gleichgewichtslage";
      break;
    default:
      text = turns + "eine im Boden eingespannte Wand findet mit dem vollen Erdwiderstand vor der Wand auch keine "
                     "Einspannung (die Tangente am Fußpunkt durch " + SupportPointWords(in.anker == 0) + ") und hat so keine Gleichgewichtslage";
  }
  return {text + (in.anker == 0 ? ": die Steife höher setzen" : ": den Anker höher setzen"), "tiefe_anker"};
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
// state at the needed length; it never meets the passive check.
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
        warnings.push_back("Lastkombination " + std::to_string(c.number) + ": mit " + SupportWords(in.anker == 0) + " in " +
                           Fixed(in.tiefeAnker, 2) + " m Tiefe biegt sich die Wand unter " + SupportWords(in.anker == 0) +
                           " schon frei aufgelagert zur Erdseite; die Einspannung des Wandfußes verlangt keine größere "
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
  // The balance of a state at the toe `tc` with the reactions `m`, against
  // the solver's present target rotation.
  const auto balanceAt = [&](double tc, const Mobilised& m) {
    Balance b;
    b.model = c.model;
    b.mu = std::max(0.0, m.mu);
    b.targetRotation = c.model >= 2 ? s.Target() : 0.0;
    const AtToe a = s.At(tc);
    switch (b.model) {
      case 0:
        b.sumActions = a.ma;
        b.sumResistance = a.mp;
        break;
      case 1: {
        b.sumActions = b.mu * a.fp;
        b.sumResistance = a.fp;
        const double l = s.Lever(tc);
        b.anchorMomentActions = l * a.fa - a.ma;
        b.anchorMomentResistance = l * a.fp - a.mp;
        break;
      }
      default: {
        double ra, rp;
        s.Rotations(a, tc, ra, rp);
        b.sumActions = ra - b.targetRotation;
        b.sumResistance = rp;
      }
    }
    b.anchorH = in.Anchored() ? m.anchor : 0.0;
    b.equivalentForce = b.model == 1 ? 0.0 : m.c;
    b.backResistance = b.model == 1 ? 0.0 : s.BackResistance(tc);
    return b;
  };

  // The designed toe mobilises the whole resistance (a low anchor's free
  // support its share); the reactions follow from it, so that the wall is
  // in equilibrium however closely the root was found.
  Mobilised m;
  if (found == Outcome::Found) {
    c.tCal = t;
    m = s.Reactions(t, muDesign);
    c.designTCal = t;
    c.designDeltaT = deltaTAt(t, m);
    c.needed = t + c.designDeltaT;
    c.sized = balanceAt(t, m);
  }
  const double tg = in.einbindetiefe;
  c.longEnough = check && found == Outcome::Found && LongEnough(tg, c.needed);
  const double designTarget = s.Target();
  const Mobilised designed = m;

  // A given length shorter than needed holds the toe the scaled method
  // finds in it: the free support at its toe, with the share of the
  // resistance that balances the moments about the anchor; the other
  // systems at the deepest t with t + delta_t(t) within the length (or,
  // where none fits, the toe of the least excess), with the resistance
  // scaled to meet their condition. Partial fixity measures its target at
  // a toe the free support's own design reaches against that design (so
  // that the needed length checks as the design); above it against the
  // free support of the same wall, with the share of the resistance that
  // balances the moments about the anchor there. So τ 0 checks as the free
  // support and τ 100 as full fixity.
  struct Scaled {
    double t = 0, target = 0, excess = 0;
    Mobilised m;
    bool fits = true;
    bool Holds() const { return std::isfinite(m.mu) && m.mu >= -1e-12; }
  };
  const auto aimAt = [&](double v) {
    if (system != 2 || c.model != 2) return;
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
  const auto scaledAt = [&](double length) {
    Scaled k;
    if (c.model == 1) {
      k.t = length;
      k.m = s.Solve(length, 1.0);
      return k;
    }
    int count = 0;
    const auto f = [&](double v) {
      ++count, ++c.residualEvaluations;
      aimAt(v);
      return v + deltaTAt(v, s.Solve(v, kappaAt(v))) - length;
    };
    // Downwards from the given embedment in growing steps, then Brent.
    double hi = length, fhi = f(length), best = length, bestF = fhi;
    k.t = length;
    k.fits = fhi <= 0.0;
    for (double step = kFirstStep; !k.fits && hi > 0.0; step = std::min(step * kStepGrowth, kLargestStep)) {
      const double tk = std::max(0.0, hi - step);
      const double fk = f(tk);
      if (!std::isfinite(fk)) break;
      if (fk <= 0.0) {
        k.t = Brent(f, tk, hi, fk, fhi);
        k.fits = true;
        break;
      }
      if (fk < bestF) bestF = fk, best = tk;
      hi = tk, fhi = fk;
    }
    c.longestSearch = std::max(c.longestSearch, count);
    if (!k.fits) k.t = best, k.excess = bestF;
    aimAt(k.t);
    k.target = s.Target();
    k.m = s.Solve(k.t, kappaAt(k.t));
    return k;
  };

  if (check && !c.longEnough) {
    const Scaled own = scaledAt(tg);
    if (!own.fits) {
      c.embedmentNeeded = own.excess + tg;
      warnings.push_back("Lastkombination " + std::to_string(c.number) +
                         ": die vorgegebene Einbindetiefe reicht für den rechnerischen Fußpunkt und den "
                         "Rammtiefenzuschlag nicht aus");
    }
    if (!own.Holds() && found != Outcome::Found) {
      problem = {"die Einwirkungen drehen die Wand zur Erdseite; es gibt keine Gleichgewichtslage", ""};
      return false;
    }
    // The passive check: the largest share of the resistance any length
    // from the given one up to the needed one asks for. It is the given
    // length's own where the share falls as the wall grows; a low anchor
    // can leave a length that holds with part of the resistance above
    // lengths that need more than the whole, and those decide: a wall is
    // met exactly from the needed length on.
    double best = own.Holds() ? own.m.mu : -1.0, bestLength = tg;
    Scaled bestState = own;
    const double upTo = found == Outcome::Found ? c.needed : tg;
    if (upTo > tg) {
      constexpr int kSamples = 24;
      const auto take = [&](double length) {
        const Scaled k = scaledAt(length);
        if (k.Holds() && k.m.mu > best) best = k.m.mu, bestLength = length, bestState = k;
        return k.Holds() ? k.m.mu : -1.0;
      };
      for (int i = 1; i < kSamples; ++i) take(tg + (upTo - tg) * i / kSamples);
      // An inner maximum is closed in by golden sections.
      if (bestLength > tg) {
        const double step = (upTo - tg) / kSamples;
        double a = std::max(tg, bestLength - step), b = std::min(upTo, bestLength + step);
        const double r = 0.5 * (std::sqrt(5.0) - 1.0);
        double x1 = b - r * (b - a), x2 = a + r * (b - a), f1 = take(x1), f2 = take(x2);
        for (int i = 0; i < 30 && b - a > 1e-9 * (1.0 + b); ++i) {
          if (f1 >= f2) b = x2, x2 = x1, f2 = f1, x1 = b - r * (b - a), f1 = take(x1);
          else a = x1, x1 = x2, f1 = f2, x2 = a + r * (b - a), f2 = take(x2);
        }
      }
    }
    if (best > 1.0 + kUtilisationTolerance) {
      c.utilisation = best;
      c.checkedLength = bestLength;
      c.resistanceDepth = h + bestState.t;
      c.resistance = s.At(bestState.t).fp;
      c.mobilised = best * c.resistance;
    } else {
      // No length up to the needed one asks for more than the whole
      // resistance: some hold no equilibrium instead. The wall lacks
      // length, and the utilisation says by how much.
      c.lengthRatio = true;
      c.utilisation = (found == Outcome::Found ? c.needed : kEmbedmentReach) / tg;
    }
    // The state is the given length's own, where it holds one.
    if (c.model >= 2) s.SetTarget(own.target);
    c.tCal = own.t;
    m = own.m;
    if (!own.Holds()) {
      // No equilibrium in the given length: the case keeps the design's
      // state, the wall the check asks for, and prints nothing of it.
      c.noEquilibrium = true;
      c.tCal = c.designTCal;
      s.SetTarget(designTarget);
      m = designed;
    }
  }
  if (!std::isfinite(m.mu) || m.mu < -1e-12) {
    problem = {"die Einwirkungen drehen die Wand zur Erdseite; es gibt keine Gleichgewichtslage", ""};
    return false;
  }
  static_cast<Balance&>(c) = balanceAt(c.tCal, m);
  const double toe = h + c.tCal;
  c.toe = toe;
  c.deltaT = deltaTAt(c.tCal, m);
  const AtToe a = s.At(c.tCal);
  c.earthForce = c.design.earth.Force(toe);
  c.waterForce = c.design.water.Force(toe);
  c.loadForce = 0.0;
  for (const PointForce& f : c.design.forces)
    if (f.z <= toe) c.loadForce += f.f;
  c.passiveForce = a.fp;
  if (!check || c.longEnough) {
    // The mobilised resistance against the resistance the wall offers,
    // down to its toe; a wall longer than needed down to the given toe
    // less the design's added depth (the free support: to its toe).
    c.checkedLength = check ? tg : c.tCal;
    c.mobilised = c.mu * a.fp;
    c.resistanceDepth = c.longEnough ? h + tg - c.deltaT : toe;
    c.resistance = c.longEnough ? c.passive.Force(c.resistanceDepth) : a.fp;
    c.utilisation = c.resistance > 0.0 ? c.mobilised / c.resistance : c.mu;
  }
  if (in.Anchored()) {
    c.anchorAxial = in.anker == 0 ? m.anchor : m.anchor / std::cos(Rad(in.ankerNeigung));
    c.anchorPerAnchor = in.anker != 0 && in.ankerAbstand > 0.0 ? c.anchorAxial * in.ankerAbstand : 0.0;
  }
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

// The vertical check of one combination at its toe.
void VerticalCheckOf(const WallInput& in, const PressureModel& pm, const WallResult& r, const DesignCase& c,
                     VerticalCheck& v) {
  const double g = in.profile.Get("g");
  if (!(g > 0.0)) return;
  v.comb = c.number;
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
  const double aq = in.ankerAbstand > 0.0 ? in.ankerAbstand : 1.0;
  if (!(in.ankerAbstand > 0.0)) r.notes.push_back("Ankerabstand fehlt: die Ankernachweise gelten je Meter Wand");
  if (a.typ == 0) {
    k.materialMissing = MissingInputs({{"A_s", a.asMin}, {"f_t0.1,k", a.ft01k}});
    k.pulloutMissing = MissingInputs({{"d_vk", a.dvk}, {"l_v", a.lv}, {"q_sk", a.qsk}, {"γ_a", a.gammaM}});
    if (k.materialMissing.empty()) {
      k.rmd = a.asMin * a.ft01k * 0.1 / 1.15;
      k.materialFormula = "R_t,d = A_s · f_t0.1,k / 1.15";
    }
    if (k.pulloutMissing.empty()) k.pulloutFormula = "R_a,d = π · d_vk · l_v · q_sk / γ_a";
  } else {
    k.materialMissing = MissingInputs({{"A_Sch", a.aShaft}, {"f_y,k", a.fyk}, {"γ_M0", a.gammaM0}, {"A_Kern", a.aCore},
                                       {"f_ua,k", a.fuak}, {"k_t*", a.kt}, {"γ_Mb", a.gammaMb}});
    k.pulloutMissing = MissingInputs({{"Q_sk", a.qsk}});
    if (k.materialMissing.empty()) {
      k.rmd = std::min(a.aShaft * a.fyk * 0.1 / a.gammaM0, a.kt * a.aCore * a.fuak * 0.1 / a.gammaMb);
      k.materialFormula = "R_t,d = min(A_Sch · f_y,k / γ_M0; k_t* · A_Kern · f_ua,k / γ_Mb)";
    }
    if (k.pulloutMissing.empty()) k.pulloutFormula = "R_a,d = Q_sk / γ_R,e";
  }
  k.material = k.materialMissing.empty();
  k.pullout = k.pulloutMissing.empty();
  if (!k.material)
    r.notes.push_back(std::string(a.typ == 0 ? "Materialversagen des Ankers" : "Materialversagen des Rundstahlankers") +
                      " nicht nachgewiesen: " + k.materialMissing);
  if (!k.pullout)
    r.notes.push_back(std::string(a.typ == 0 ? "Herausziehen des Ankers" : "Herausziehen der Ankertafel") +
                      " nicht nachgewiesen: " + k.pulloutMissing);
  // Every combination with its own force and its own resistance factor:
  // the largest force need not be the largest utilisation.
  for (const DesignCase& c : r.cases) {
    const double ad = std::fabs(c.anchorAxial) * aq;
    if (k.material && (k.materialComb == 0 || ad / k.rmd > k.materialUtil)) {
      k.materialComb = c.number, k.ed = ad, k.materialUtil = ad / k.rmd;
    }
    if (k.pullout) {
      const double rad = a.typ == 0 ? std::numbers::pi * a.dvk / 100.0 * a.lv * a.qsk / a.gammaM : a.qsk / c.gammaRe;
      if (k.pulloutComb == 0 || ad / rad > k.pulloutUtil)
        k.pulloutComb = c.number, k.ad = ad, k.rad = rad, k.gammaRe = c.gammaRe, k.pulloutUtil = ad / rad;
    }
  }
}

// What the passive check says beside its number: for a wall shorter than
// needed how its utilisation was found, the needed length and what is
// missing; for a design (or a wall as long as it needs) whose resistance
// is not fully mobilised what fixes the embedment.
std::string PassiveReason(const WallResult& r, const DesignCase& c) {
  const DesignCase& d = r.LongestDesign();
  if (r.berart == 0 || c.longEnough) {
    if (!d.PartlyMobilised()) return {};
    return "Erdwiderstand am rechnerischen Fußpunkt nicht voll mobilisiert (μ = " + Fixed(d.sized.mu, 3) +
           ", Lastkombination " + std::to_string(d.number) + "): die Einbindetiefe t_cal bestimmt das Moment der "
           "Einwirkungen um " + SupportPointWords(r.strut) + ", das den Wandfuß erst von ihr an zur Baugrube dreht; "
           "eine kürzere Wand ist frei aufgelagert nicht im Gleichgewicht";
  }
  const std::string own = c.noEquilibrium ? std::string("in der vorgegebenen Einbindetiefe keine Gleichgewichtslage")
                                          : "in der vorgegebenen Länge μ = " + Fixed(c.mu, 3);
  std::string how;
  if (c.lengthRatio)
    how = "Ausnutzung = erforderliche / vorhandene Einbindetiefe; " + own +
          (c.noEquilibrium ? "" : ", bis zur erforderlichen teils ohne Gleichgewichtslage") + "; ";
  else if (c.checkedLength > r.tGes)
    how = "größter Anteil μ der Einbindetiefen bis zur erforderlichen, bei t = " + Fixed(c.checkedLength, 2) + " m; " +
          own + "; ";
  const std::string need = r.NeedKnown() ? "erforderlich " + NeededSymbol(r) + " = " + FixedUpText(r.needed, 2) +
                                                " m, es fehlen " + FixedUpText(r.needed - r.tGes, 2) + " m"
                                          : "erforderlich mehr als " + Fixed(kEmbedmentReach, 2) + " m";
  return how + need;
}

// Every check of the position with its utilisation; met when it is at most
// 1 (up to the rounding of the root search). A check that could not be made
// is listed with the reason.
void CollectChecks(const WallInput& in, WallResult& r) {
  const auto add = [&](std::string name, double utilisation, bool met, int comb) {
    r.checks.push_back({std::move(name), utilisation, met, {}, {}, comb});
  };
  const auto notMade = [&](std::string name, std::string why, int comb = 0) {
    r.checks.push_back({std::move(name), 0.0, false, std::move(why), {}, comb});
  };
  const DesignCase& p = r.cases[r.horizontalCase];
  // A check is met exactly from the needed length on; a design meets it.
  r.checks.push_back({"Erdwiderstand", r.horizontal.utilisation,
                      r.berart == 1 ? r.NeedKnown() && LongEnough(r.tGes, r.needed) : UtilisationMet(r.horizontal.utilisation),
                      {}, PassiveReason(r, p), p.number});
  if (in.berart == 1) {
    // The given embedment must hold the theoretical toe and its added depth.
    double need = 0.0;
    int comb = 0;
    for (const DesignCase& c : r.cases)
      if (c.embedmentNeeded > need) need = c.embedmentNeeded, comb = c.number;
    if (need > 0.0 && r.tGes > 0.0) add("Einbindetiefe mit Rammtiefenzuschlag", need / r.tGes, false, comb);
  }
  // Without a state of the given wall there are no forces to check.
  const int statelessComb = r.noEquilibrium ? StatelessCase(r).number : 0;
  const std::string stateless = r.noEquilibrium ? std::string(kNoEquilibriumInGivenLength) + " (Lastkombination " +
                                                      std::to_string(statelessComb) + ")"
                                                : std::string();
  // Without a force downwards no share of it can carry B_v,k: no
  // utilisation, the reason instead.
  if (!stateless.empty()) notMade("Vertikalkomponente", stateless, statelessComb);
  else if (!r.vertical.done) notMade("Vertikalkomponente", kNoWallWeight);
  else if (!r.vertical.HasUtilisation()) notMade("Vertikalkomponente", kNothingDown);
  else add("Vertikalkomponente", r.vertical.utilisation, r.vertical.Met(), r.vertical.comb);
  if (!stateless.empty()) notMade("Spannungen im Profil", stateless, statelessComb);
  else if (r.profile.done) add("Spannungen im Profil", r.profile.utilisation, UtilisationMet(r.profile.utilisation), r.profile.comb);
  else notMade("Spannungen im Profil", r.profile.missing);
  if (!InAnchorChecks(in)) return;
  const AnchorCheck& a = r.anchor;
  if (!stateless.empty()) notMade("Tragfähigkeit des Zugglieds", stateless, statelessComb);
  else if (a.material) add("Tragfähigkeit des Zugglieds", a.materialUtil, UtilisationMet(a.materialUtil), a.materialComb);
  else notMade("Tragfähigkeit des Zugglieds", a.materialMissing);
  if (!stateless.empty()) notMade("Herausziehen des Ankers", stateless, statelessComb);
  else if (a.pullout) add("Herausziehen des Ankers", a.pulloutUtil, UtilisationMet(a.pulloutUtil), a.pulloutComb);
  else notMade("Herausziehen des Ankers", a.pulloutMissing);
  if (!stateless.empty()) {
    notMade("tiefe Gleitfuge", stateless, statelessComb);
  } else if (r.kranzG.done) {
    add("tiefe Gleitfuge, ständige Einwirkungen", r.kranzG.g.utilisation, UtilisationMet(r.kranzG.g.utilisation), r.kranzG.comb);
    add("tiefe Gleitfuge, ständige und veränderliche Einwirkungen", r.kranzQ.q.utilisation,
        UtilisationMet(r.kranzQ.q.utilisation), r.kranzQ.comb);
  } else {
    // The note is "tiefe Gleitfuge nicht nachgewiesen: <why>".
    const std::string& note = r.kranzG.note;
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

std::string SupportWords(bool strut) { return strut ? "der Steife" : "dem Anker"; }
std::string SupportPointWords(bool strut) { return strut ? "den Auflagerpunkt der Steife" : "den Ankerpunkt"; }

const DesignCase& StatelessCase(const WallResult& r) {
  if (r.Governing().noEquilibrium) return r.Governing();
  for (const DesignCase& c : r.cases)
    if (c.noEquilibrium) return c;
  return r.Governing();
}

double ShownFoot(const WallResult& r, const DesignCase& c) { return c.noEquilibrium ? r.excavation + r.tGes : c.toe; }

double ReserveBelow(const WallResult& r) { return std::max(0.0, r.tGes - RoundedUp(r.needed, 2)); }

bool LongEnough(double given, double needed) { return given >= needed - 1e-7 * std::max(1.0, needed); }

std::vector<size_t> PrintedCases(const WallResult& r) {
  std::vector<size_t> out = {r.governing, r.horizontalCase};
  if (r.berart == 1) out.push_back(r.longestDesign);
  if (!r.noEquilibrium) {
    if (r.system != 0) out.push_back(r.largestAnchor);
    for (const EnvelopeValue* v : {&r.envelope.maxMoment, &r.envelope.minMoment, &r.envelope.maxShear, &r.envelope.minShear})
      if (r.envelope.done) out.push_back(v->index);
  }
  const auto byNumber = [&](int n) {
    for (size_t i = 0; i < r.cases.size(); ++i)
      if (n != 0 && r.cases[i].number == n) out.push_back(i);
  };
  for (const CheckRecord& k : r.checks) byNumber(k.combination);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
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
      if (options.onlyCombination != 0 && comb.number != options.onlyCombination) continue;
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
      deepest = std::max({deepest, c.toe, in.wandHw + std::max(0.0, c.needed)});
      res.cases.push_back(std::move(c));
    }
    if (!pm.usesTrialWedges() || deepest <= pm.StationDepth()) break;
    pm.SetStations(deepest + 0.25 * (deepest - res.ground.hG) + 1.0, options.bermStationSpacing);
  }
  if (res.cases.empty()) return abort("keine Lastkombination");

  // The governing combination: design, the longest wall (then the largest
  // anchor force); check, the largest utilisation of the passive check.
  for (size_t i = 1; i < res.cases.size(); ++i) {
    const DesignCase& a = res.cases[i];
    const DesignCase& g = res.cases[res.governing];
    const double ta = in.berart == 0 ? a.tCal + a.deltaT : a.utilisation, tg = in.berart == 0 ? g.tCal + g.deltaT : g.utilisation;
    if (ta > tg + 1e-9 || (std::fabs(ta - tg) <= 1e-9 && std::fabs(a.anchorH) > std::fabs(g.anchorH) + 1e-9))
      res.governing = i;
  }
  res.noEquilibrium = std::any_of(res.cases.begin(), res.cases.end(), [](const DesignCase& c) { return c.noEquilibrium; });
  // The anchor gets the largest force of all combinations; another than
  // the governing one only where it is larger.
  res.largestAnchor = res.governing;
  for (size_t i = 0; i < res.cases.size(); ++i)
    if (std::fabs(res.cases[i].anchorH) > std::fabs(res.LargestAnchor().anchorH) * (1.0 + 1e-12)) res.largestAnchor = i;
  res.longestDesign = res.governing;
  if (in.berart == 1)
    for (size_t i = 0; i < res.cases.size(); ++i)
      if (res.cases[i].needed > res.LongestDesign().needed) res.longestDesign = i;
  const DesignCase& g = res.Governing();
  res.tCal = g.tCal;
  if (in.berart == 0) {
    res.deltaT = g.deltaT;
    // Rounded as asked, then to the centimetres printed: the length
    // printed is never shorter than the one needed.
    res.tGes = RoundUpDepth(RoundUpDepth(g.tCal + g.deltaT, in.rundung), 1.0);
  } else {
    // A wall at least as long as it needs keeps the design's added depth;
    // a shorter one adds what lies below its toe.
    res.tGes = in.einbindetiefe;
    res.deltaT = g.longEnough || g.noEquilibrium ? g.deltaT : in.einbindetiefe - g.tCal;
    // The embedment the wall needs: the longest of its combinations' designs.
    for (const DesignCase& c : res.cases) res.needed = std::max(res.needed, c.needed);
    if (std::any_of(res.cases.begin(), res.cases.end(), [](const DesignCase& c) { return !(c.needed >= 0.0); }))
      res.needed = -1.0;
  }
  // Bearing capacity: every check takes the combination of its largest
  // utilisation.
  // The governing combination where none needs more.
  res.horizontalCase = res.governing;
  for (size_t i = 0; i < res.cases.size(); ++i)
    if (res.cases[i].utilisation > res.cases[res.horizontalCase].utilisation + 1e-12) res.horizontalCase = i;
  {
    const DesignCase& h = res.cases[res.horizontalCase];
    res.horizontal = {true, h.mobilised, h.resistance, h.utilisation, h.resistanceDepth};
  }
  // Without a state of the given wall (no equilibrium in its length) no
  // force of it is known: no envelope, no check from forces.
  const bool state = !res.noEquilibrium;
  if (state) {
    for (const DesignCase& c : res.cases) {
      VerticalCheck v;
      VerticalCheckOf(in, pm, res, c, v);
      if (!v.done) break;
      // The combination least met: one without a force downwards first.
      const VerticalCheck& w = res.vertical;
      if (!w.done || (v.HasUtilisation() ? w.HasUtilisation() && v.utilisation > w.utilisation : w.HasUtilisation()))
        res.vertical = v;
    }
  }
  if (!res.vertical.done && !(in.profile.Get("g") > 0.0))
    res.notes.push_back(std::string("Nachweis der Vertikalkomponente nicht geführt: ") + kNoWallWeight);
  if (state) {
    // The governing combination's own where no other exceeds it.
    Envelope& e = res.envelope;
    e.done = true;
    const Beam& own = g.beam;
    e.maxMoment = {own.maxMoment.value, own.maxMoment.z, res.governing};
    e.minMoment = {own.minMoment.value, own.minMoment.z, res.governing};
    e.maxShear = {own.maxShear.value, own.maxShear.z, res.governing};
    e.minShear = {own.minShear.value, own.minShear.z, res.governing};
    for (size_t i = 0; i < res.cases.size(); ++i) {
      const Beam& b = res.cases[i].beam;
      const auto take = [&](EnvelopeValue& v, const Extreme& x, bool largest) {
        const double margin = 1e-12 * std::max(1.0, std::fabs(v.value));
        if (largest ? x.value > v.value + margin : x.value < v.value - margin) v = {x.value, x.z, i};
      };
      take(e.maxMoment, b.maxMoment, true);
      take(e.minMoment, b.minMoment, false);
      take(e.maxShear, b.maxShear, true);
      take(e.minShear, b.minShear, false);
    }
  }

  // The section.
  ProfileCheck& p = res.profile;
  p.name = in.profileName;
  p.wy = in.profile.Get("Wy");
  p.area = in.profile.Get("A");
  p.fyk = in.steel.Get("fyk");
  p.gammaM = in.steel.Get("gammaM");
  p.missing = MissingInputs({{"W_y", p.wy}, {"A", p.area}, {"f_y,k", p.fyk}, {"γ_M", p.gammaM}});
  if (p.missing.empty()) {
    if (state) {
      for (const DesignCase& c : res.cases) ProfileStress(in, c, p);
      p.sigmaRd = p.fyk / p.gammaM;
      p.utilisation = p.sigmaD / p.sigmaRd;
      p.done = true;
    }
  } else {
    res.notes.push_back("Spannungsnachweis des Profils nicht geführt: " + p.missing);
  }
  if (in.system >= 2 && !(res.ei > 0.0))
    res.notes.push_back("Verdrehungen und Biegelinie nicht angegeben: I_y des Profils oder E des Stahls fehlt");

  // The anchor and the deep slip joint, each check over every combination.
  if (InAnchorChecks(in) && state) {
    AnchorChecks(in, res);
    for (const DesignCase& c : res.cases) {
      const KranzCheck k = RunKranz(in, pm, res, c);
      if (!k.done) {
        // A joint one combination cannot form leaves the check unmade.
        res.kranzG = res.kranzQ = k;
        if (res.cases.size() > 1 && !k.note.empty()) res.kranzG.note = res.kranzQ.note = k.note + " (Lastkombination " + std::to_string(c.number) + ")";
        break;
      }
      if (!res.kranzG.done || k.g.utilisation > res.kranzG.g.utilisation) res.kranzG = k;
      if (!res.kranzQ.done || k.q.utilisation > res.kranzQ.q.utilisation) res.kranzQ = k;
    }
    if (!res.kranzG.done && !res.kranzG.note.empty()) res.notes.push_back(res.kranzG.note);
  }

  CollectChecks(in, res);
  // A check that is not met is never reported as success: the message
  // names it first, with what the engineer must know beside its number.
  // A check that could not be made is no success either: the message names
  // it and what it misses.
  std::string failed, notMade;
  for (const CheckRecord& k : res.checks) {
    if (!k.notMade.empty())
      notMade += (notMade.empty() ? "" : ", ") + k.name + " (" + k.notMade + ")";
    else if (!k.met)
      failed += (failed.empty() ? "" : ", ") + k.name + " (Ausnutzung " + pile::UtilisationNumber(k.utilisation) +
                (k.reason.empty() ? "" : "; " + k.reason) + ")";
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
  if (in.berart == 1 && res.NeedKnown() && LongEnough(res.tGes, res.needed))
    res.message += " Vorhandene Einbindetiefe t = " + Fixed(res.tGes, 2) + " m, erforderlich " + NeededSymbol(res) + " = " +
                   FixedUpText(res.needed, 2) + " m: die " + Fixed(ReserveBelow(res), 2) + " m darunter sind Reserve.";
  return res;
}

bool WallResult::AllChecksMet() const {
  return std::all_of(checks.begin(), checks.end(), [](const CheckRecord& k) { return k.met || !k.notMade.empty(); });
}

}  // namespace pile::solver

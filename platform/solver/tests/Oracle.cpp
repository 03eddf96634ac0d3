// The independent oracle of the wall (see Oracle.h).
#include "platform/solver/tests/Oracle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace oracle {
namespace {

constexpr double kPi = std::numbers::pi;
// Angles are kept in degrees throughout, also as scan positions, and pass through here before each
// trigonometric call.
double R(double d) { return d * kPi / 180.0; }

// The largest or smallest of f over (lo, hi): a scan of 4000 points, then a
// golden-section search around the best one.
double Scan(const std::function<double(double)>& f, double lo, double hi, bool largest, double* at = nullptr) {
  // Samples run from 1 to n - 1 because a formula may have a pole at an end: Kph divides by
  // sin(t), which is zero at t = 0. Non-finite samples are skipped for the same reason.
  const int n = 4000;
  int best = -1;
  double bv = 0;
  for (int i = 1; i < n; ++i) {
    const double x = lo + (hi - lo) * i / n, v = f(x);
    if (!std::isfinite(v)) continue;
    if (best < 0 || (largest ? v > bv : v < bv)) best = i, bv = v;
  }
  // Bisection of the slope (a central difference) between the neighbours.
  double a = lo + (hi - lo) * std::max(best - 1, 0) / n, b = lo + (hi - lo) * std::min(best + 1, n) / n;
  // Only the sign of this difference is used, so it is not divided by the step.
  const auto slope = [&](double x) { return f(x + 1e-5) - f(x - 1e-5); };
  double sa = slope(a);
  if ((sa > 0) == (slope(b) > 0)) {
    // The extreme lies on the range's end.
    if (at) *at = lo + (hi - lo) * best / n;
    return bv;
  }
  for (int i = 0; i < 100; ++i) {
    const double m = 0.5 * (a + b), sm = slope(m);
    if ((sm > 0) == (sa > 0)) a = m, sa = sm;
    else b = m;
  }
  if (at) *at = 0.5 * (a + b);
  return f(0.5 * (a + b));
}

// Walks in steps of 0.01 until the sign differs from that at the start, then bisects that step.
// Returns -1 if no change is found; callers can test for a negative result because their ranges
// start at 0 or above.
double FirstSignChange(const std::function<double(double)>& f, double from, double to) {
  const double f0 = f(from);
  if (f0 == 0.0) return from;
  double a = from, fa = f0;
  for (double t = from + 0.01; t <= to + 1e-12; t += 0.01) {
    const double ft = f(t);
    if ((ft > 0) != (f0 > 0) || ft == 0.0) {
      double b = t;
      for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b), fm = f(m);
        if ((fm > 0) == (fa > 0)) a = m, fa = fm;
        else b = m;
      }
      return 0.5 * (a + b);
    }
    a = t, fa = ft;
  }
  return -1.0;
}

}  // namespace

// Largest value over the trial slip angle t between phi and 90 degrees. For phi = 30 and d = 0 the
// term is tan(t - 30) / tan(t), which peaks at t = 60 with 1/3.
double Wall::Kagh(double phi, double d) {
  return Scan(
      [&](double t) {
        return std::cos(R(d)) * std::cos(R(t)) * std::sin(R(t - phi)) / (std::sin(R(t)) * std::cos(R(t - phi - d)));
      },
      phi, 90.0, true);
}

// Factor for the cohesion, found as a minimum because State subtracts it. For phi = 30 and d = 0
// the minimum lies at t = 60: 0.866 / 0.75 = 1.155, which is 2 * sqrt(1/3).
double Wall::Kach(double phi, double d) {
  return Scan([&](double t) { return std::cos(R(phi)) * std::cos(R(d)) / (std::sin(R(t)) * std::cos(R(t - phi - d))); },
              phi, 90.0, false);
}

// The range ends where cos(t + phi - d) reaches zero. For phi = 30 and d = 0 the minimum is at t =
// 30: tan 60 / tan 30 = 3.
double Wall::Kph(double phi, double d) {
  return Scan(
      [&](double t) {
        return std::cos(R(d)) * std::cos(R(t)) * std::sin(R(t + phi)) / (std::sin(R(t)) * std::cos(R(t + phi - d)));
      },
      0.0, 90.0 - phi + d, false);
}

// Turns the test input into what the other methods read: factors, layers with their coefficients,
// and loads. With variable false, loads whose lf is not 1 are dropped. Point loads, moments and
// blocks are stored with their factor applied; pG_ and pQ_ are stored without it, as Active
// applies it later.
Wall::Wall(const walltest::Wall& w, bool variable) : w_(w), variable_(variable) {
  const int s = w.lastfall;
  const double usualG[2] = {1.35, 1.20}, usualQ[2] = {1.50, 1.30}, usualE0[2] = {1.20, 1.10};
  gammaG_ = w.lk.present && w.lk.gammaG[s] > 0 ? w.lk.gammaG[s] : usualG[s];
  gammaQ_ = w.lk.present && w.lk.gammaQ[s] > 0 ? w.lk.gammaQ[s] : usualQ[s];
  const double gammaE0 = w.lk.present && w.lk.gammaE0G[s] > 0 ? w.lk.gammaE0G[s] : usualE0[s];
  gammaSoil_ = w.nwstand == 2 ? gammaE0 : gammaG_;
  gammaRe_ = w.gep[s];
  // The reduction counts for nwwand 1 alone: with eta 1, erhwand 20 and gep 1.4 the factor is 0.8
  // / 1.4 = 0.571.
  factorP_ = w.eta * (w.nwwand == 1 ? 1.0 - w.erhwand / 100.0 : 1.0) / gammaRe_;
  static const double fr[9] = {-1, -2.0 / 3, -0.5, -1.0 / 3, 0, 1.0 / 3, 0.5, 2.0 / 3, 1};
  double z = 0;
  for (const walltest::Layer& l : w.layers) {
    if (!(l.sd > 0)) continue;
    // Weightless layers at the top are no soil: they just lower hG_, the depth where soil starts,
    // while z = 0 stays the top of the wall. Below the first stored layer a zero weight no longer
    // has this meaning.
    if (layers_.empty() && l.gamma == 0) {
      z += l.sd;
      hG_ = z;
      continue;
    }
    Layer o;
    o.top = z;
    o.bottom = z += l.sd;
    o.gamma = l.gamma;
    o.gammaWet = l.gammaWet < 0 ? l.gamma + 2 : l.gammaWet;
    o.phi = l.phi;
    o.c = l.coh;
    o.da = w.inGrad == 1 ? l.delta : fr[l.deltaIdx] * l.phi;
    // Unless inGrad is 1, the index picks a multiple of phi, and the result is held at -phi/2 or
    // above: phi = 30 with index 0 gives -30, raised to -15.
    o.dp = std::max(w.inGrad == 1 ? l.deltp : fr[l.deltpIdx] * l.phi, -0.5 * l.phi);
    o.kagh = Kagh(o.phi, o.da);
    o.kach = Kach(o.phi, o.da);
    o.kaMin = Kagh(40.0, o.da);
    o.kph = Kph(o.phi, o.dp);
    o.k0 = 1.0 - std::sin(R(o.phi));
    double at = 0;
    // The term of Kagh without cos(d), a constant factor that does not move the maximum. The scan
    // is repeated to get the angle, not the value.
    Scan([&](double t) { return std::cos(R(t)) * std::sin(R(t - o.phi)) / (std::sin(R(t)) * std::cos(R(t - o.phi - o.da))); },
         o.phi, 90.0, true, &at);
    o.slip = at > 90.0 - 1e-3 ? 45.0 + 0.5 * o.phi : at;
    layers_.push_back(o);
  }
  // The last layer is stretched so that At and Sigma also cover depths below the given profile.
  // This needs at least one stored layer.
  layers_.back().bottom = 1e6;

  for (const walltest::Load& l : w.loads) {
    const bool perm = l.lf == 1;
    if (!perm && !variable_) continue;
    const double f = perm ? gammaG_ : gammaQ_;
    if (l.art == 1) {
      (perm ? pG_ : pQ_) += l.v;
    } else if (l.art == 2 || l.art == 3) {
      // A load given above the soil surface acts from the surface, as the wedge starts there.
      const double y = std::max(l.y, hG_);
      const Layer& L = At(y);
      const double th = R(L.slip), ph = R(L.phi), d = R(L.da);
      const double v = l.art == 2 ? l.v * l.b : l.v;
      double e = std::cos(d) * (v * std::sin(th - ph) + l.h * std::cos(th - ph)) / std::cos(th - ph - d);
      if (w.nwstand == 2) e *= L.k0 / L.kagh;
      else if (w.nwstand == 1) e *= 1 + w.erhstand / 100.0 * (L.k0 / L.kagh - 1);
      // The load reaches the wall between a line at phi from its near edge and one at the slip
      // angle from its far edge. With x = 1, b = 2, phi = 30 and slip = 60 that is y + 0.58 to y +
      // 5.20. The force is spread evenly over this height; if the height vanishes, as for a line
      // load at x = 0, it becomes a point load, which avoids dividing by zero.
      const double z1 = y + l.x * std::tan(ph), z2 = y + (l.x + (l.art == 2 ? l.b : 0)) * std::tan(th);
      if (z2 - z1 < 1e-9) points_.push_back({z1, f * e});
      else blocks_.push_back({z1, z2, f * e / (z2 - z1)});
    } else if (l.art == 0) {
      const double zc = w.system >= 1 && l.stelle == 1 ? w.ta : 0.0;
      if (l.h != 0) points_.push_back({zc, f * l.h});
      if (l.m != 0) moments_.push_back({zc, f * l.m});
    }
  }
}

// A depth on a boundary belongs to the lower layer.
const Wall::Layer& Wall::At(double z) const {
  for (const Layer& l : layers_)
    if (z < l.bottom) return l;
  return layers_.back();
}

// Weight of the soil between from and z, with gammaWet - 10 below the water level. With gamma 18,
// gammaWet 20, from 0, water at 2 and z = 5 it is 36 + 30 = 66. Callers pass 1e300 for no water.
double Wall::Sigma(double z, double from, double water) const {
  double s = 0;
  for (const Layer& l : layers_) {
    const double a = std::max(l.top, from), b = std::min(l.bottom, z);
    if (!(b > a)) continue;
    const double dry = std::max(0.0, std::min(b, water) - a);
    s += l.gamma * dry + (l.gammaWet - 10.0) * ((b - a) - dry);
  }
  return s;
}

double Wall::State(double z, double p) const {
  if (z < hG_) return 0.0;
  const Layer& l = At(z);
  const double water = w_.tgh > 0 ? w_.tgh : 1e300;
  const double sig = Sigma(z, hG_, water);
  const double rest = l.k0 * (sig + p);
  if (w_.nwstand == 2) return rest;
  // The order matters: first tension is cut to zero, then the kaMin minimum is applied where there
  // is cohesion, and only then is the result moved towards the pressure at rest by erhstand
  // percent.
  double e = std::max(0.0, l.kagh * (sig + p) - l.kach * l.c);
  if (l.c > 0) e = std::max(e, l.kaMin * (sig + p));
  if (w_.nwstand == 1) e += w_.erhstand / 100.0 * (rest - e);
  return e;
}

double Wall::Active(double z) const {
  // Because of the cut and the minimum, pressure is not proportional to the surcharge. The state
  // is therefore evaluated with growing surcharge, and each increase gets the factor of the load
  // that caused it.
  const double s0 = State(z, 0), s1 = State(z, pG_), s2 = State(z, pG_ + pQ_);
  double e = gammaSoil_ * s0 + gammaG_ * (s1 - s0) + gammaQ_ * (s2 - s1);
  for (const Block& b : blocks_)
    if (z >= b.z0 && z < b.z1) e += b.q;
  return e;
}

double Wall::Water(double z) const {
  // A level of zero or less means no water on that side. Below both levels the difference stays
  // constant: tgh = 2 and tgv = 5 give 30 times gammaG_ from z = 5 down.
  const double uh = w_.tgh > 0 && z > w_.tgh ? 10.0 * (z - w_.tgh) : 0.0;
  const double uv = w_.tgv > 0 && z > w_.tgv ? 10.0 * (z - w_.tgv) : 0.0;
  return gammaG_ * (uh - uv);
}

double Wall::Passive(double z) const {
  if (z < w_.hw) return 0.0;
  const Layer& l = At(z);
  const double sig = Sigma(z, w_.hw, w_.tgv > 0 ? w_.tgv : 1e300);
  if (w_.nwwand == 2) return factorP_ * l.k0 * sig;
  return factorP_ * (l.kph * sig + 2.0 * std::sqrt(l.kph) * l.c);
}

// Collects the depths where the pressure jumps or bends, so that Integral works on smooth pieces.
// ta is among them because the kernel in Solve changes its form at the support.
std::vector<double> Wall::FixedBreaks(double to) const {
  std::vector<double> z = {0.0, to, hG_, w_.hw, w_.ta};
  for (const Layer& l : layers_) z.push_back(l.top);
  if (w_.tgh > 0) z.push_back(w_.tgh);
  if (w_.tgv > 0) z.push_back(w_.tgv);
  for (const Block& b : blocks_) z.push_back(b.z0), z.push_back(b.z1);
  for (const Point& p : points_) z.push_back(p.z);
  for (const Point& p : moments_) z.push_back(p.z);
  std::sort(z.begin(), z.end());
  z.erase(std::remove_if(z.begin(), z.end(), [&](double v) { return v < 0 || v > to; }), z.end());
  z.erase(std::unique(z.begin(), z.end()), z.end());
  // Kinks of the clipped ordinates: where an active line crosses zero or
  // the minimum, found by bisection inside each interval where both are
  // straight.
  std::vector<double> kinks;
  for (size_t i = 0; i + 1 < z.size(); ++i) {
    const double a = z[i], b = z[i + 1];
    if (a < hG_) continue;
    const Layer& l = At(0.5 * (a + b));
    const double water = w_.tgh > 0 ? w_.tgh : 1e300;
    for (double p : {0.0, pG_, pG_ + pQ_}) {
      const auto raw = [&](double v) { return l.kagh * (Sigma(v, hG_, water) + p) - l.kach * l.c; };
      const auto min = [&](double v) { return raw(v) - l.kaMin * (Sigma(v, hG_, water) + p); };
      for (const std::function<double(double)>& f : {std::function<double(double)>(raw), std::function<double(double)>(min)}) {
        double lo = a, hi = b, flo = f(lo), fhi = f(hi);
        if ((flo > 0) == (fhi > 0)) continue;
        for (int k = 0; k < 200; ++k) {
          const double m = 0.5 * (lo + hi), fm = f(m);
          if ((fm > 0) == (flo > 0)) lo = m, flo = fm;
          else hi = m;
        }
        kinks.push_back(0.5 * (lo + hi));
      }
    }
  }
  z.insert(z.end(), kinks.begin(), kinks.end());
  std::sort(z.begin(), z.end());
  z.erase(std::unique(z.begin(), z.end()), z.end());
  return z;
}

std::vector<double> Wall::Breaks(double to) const {
  // Filled once and reused, so the data it depends on must not change afterwards. The reach of hw
  // + 101 covers the deepest toe that Solve tries, hw + 100.
  if (fixed_.empty()) fixed_ = FixedBreaks(w_.hw + 101.0);
  std::vector<double> z = {to};
  for (double v : fixed_)
    if (v < to) z.push_back(v);
  std::sort(z.begin(), z.end());
  return z;
}

template <typename G>
double Wall::Integral(double a, double b, G g) const {
  // Five-point Gauss-Legendre on eight pieces of every interval between
  // breaks: exact for the polynomials between the breaks.
  static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
  static const double wt[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                               0.2369268850561891};
  std::vector<double> z = Breaks(b);
  double sum = 0;
  for (size_t i = 0; i + 1 < z.size(); ++i) {
    const double lo = std::max(z[i], a), hi = z[i + 1];
    if (!(hi > lo)) continue;
    for (int k = 0; k < 8; ++k) {
      const double p0 = lo + (hi - lo) * k / 8, p1 = lo + (hi - lo) * (k + 1) / 8;
      const double m = 0.5 * (p0 + p1), h = 0.5 * (p1 - p0);
      for (int j = 0; j < 5; ++j) sum += h * wt[j] * Net(m + h * x[j]) * g(m + h * x[j]);
    }
  }
  return sum;
}

// The toe depth t is found first, from moments about the toe for system 0 and about the support
// otherwise; systems 2 and up then deepen it to reach the wanted fixity. Support forces follow
// from balance at that depth, and the moment extremes come last because they need those forces. If
// no depth up to 100 fits, it returns before ok is set.
Result Wall::Solve() const {
  Result r;
  const double h = w_.hw, za = w_.system >= 1 ? w_.ta : 0.0;
  const auto forces = [&](double T, const std::function<double(double)>& arm) {
    double s = 0;
    for (const Point& p : points_)
      if (p.z <= T) s += p.f * arm(p.z);
    return s;
  };
  const auto momentSum = [&](double T) {
    double s = 0;
    for (const Point& p : moments_)
      if (p.z <= T) s += p.f;
    return s;
  };
  // Sum of the loads and their moment about the toe.
  const auto shear = [&](double T) { return Integral(0, T, [](double) { return 1.0; }) + forces(T, [](double) { return 1.0; }); };
  const auto aboutToe = [&](double T) {
    return Integral(0, T, [&](double z) { return T - z; }) + forces(T, [&](double z) { return T - z; }) + momentSum(T);
  };
  // int_za^T M(s) (s - za) ds of the loads, by the kernel of each load.
  const auto rotation = [&](double T) {
    const auto kernel = [&](double r0) {
      const double a = std::max(r0, za);
      // Antiderivative of (s - r0)(s - za): the moment of a unit load at r0 times the lever arm to
      // the support. The integral starts at the lower of the two depths, since above it one factor
      // does not act yet.
      const auto F = [&](double s) { return s * s * s / 3 - (r0 + za) * s * s / 2 + r0 * za * s; };
      return F(T) - F(a);
    };
    double s = Integral(0, T, kernel) + forces(T, kernel);
    for (const Point& p : moments_) {
      const double a = std::max(p.z, za);
      if (p.z <= T) s += p.f * ((T - za) * (T - za) - (a - za) * (a - za)) / 2;
    }
    return s;
  };
  const auto freeResidual = [&](double t) {
    const double T = h + t;
    // The lever arms point the other way than in aboutToe, so applied moments enter with a minus
    // sign.
    return Integral(0, T, [&](double z) { return z - za; }) + forces(T, [&](double z) { return z - za; }) - momentSum(T);
  };
  double t = 0;
  if (w_.system == 0) {
    t = FirstSignChange([&](double v) { return aboutToe(h + v); }, 0, 100);
    if (t < 0) return r;
    const double T = h + t;
    r.c = -shear(T);
    const Layer& l = At(T);
    const double back = factorP_ * (l.kph * Sigma(T, hG_, w_.tgh > 0 ? w_.tgh : 1e300) + 2 * std::sqrt(l.kph) * l.c);
    r.deltaT = r.c / (2 * back);
  } else {
    t = FirstSignChange(freeResidual, 0, 100);
    if (t < 0) return r;
    if (w_.system >= 2) {
      // The chord rotation (times EI) of the free support sets the target.
      const double T1 = h + t, L1 = T1 - za;
      const double a1 = aboutToe(T1) / L1;
      // The support force a1 alone contributes a1 * L1^3 / 3, the integral of a1 * (s - za)^2,
      // which is taken off the part from the loads.
      const double free = (rotation(T1) - a1 * L1 * L1 * L1 / 3) / L1;
      const double tau = w_.system == 3 ? 100.0 : w_.einspannung;
      // 0 percent keeps the free rotation, 50 halves it and 100, which system 3 always uses, asks
      // for none.
      const double target = (1 - tau / 100.0) * free;
      const auto cond = [&](double v) {
        const double T = h + v, L = T - za, a = aboutToe(T) / L;
        return (rotation(T) - a * L * L * L / 3) / L - target;
      };
      // With no fixity the free depth already meets the target; the tolerance keeps rounding noise
      // from starting a search. Otherwise the search runs downwards from the free depth.
      if (std::fabs(cond(t)) > 1e-12 * (std::fabs(free) + 1)) t = FirstSignChange(cond, t, 100);
      if (t < 0) return r;
      const double T = h + t;
      r.anchorH = aboutToe(T) / (T - za);
      r.c = -(shear(T) - r.anchorH);
      const Layer& l = At(T);
      const double back = factorP_ * (l.kph * Sigma(T, hG_, w_.tgh > 0 ? w_.tgh : 1e300) + 2 * std::sqrt(l.kph) * l.c);
      r.deltaT = r.c > 0 ? r.c / (2 * back) : 0;
    } else {
      // Without a toe force the support alone balances the loads.
      r.anchorH = shear(h + t);
    }
  }
  r.tCal = t;
  const double T = h + t;
  // Internal forces with the supports; extremes where the shear changes sign.
  const auto V = [&](double z) {
    double v = Integral(0, z, [](double) { return 1.0; });
    // The strict comparison gives the shear just above a point load, before its jump.
    for (const Point& p : points_)
      if (p.z < z) v += p.f;
    if (w_.system >= 1 && za < z) v -= r.anchorH;
    return v;
  };
  const auto M = [&](double z) {
    double m = Integral(0, z, [&](double s) { return z - s; }) + forces(z, [&](double s) { return z - s; });
    for (const Point& p : moments_)
      if (p.z < z) m += p.f;
    if (w_.system >= 1 && za < z) m -= r.anchorH * (z - za);
    return m;
  };
  r.maxM = -1e300, r.minM = 1e300;
  const auto take = [&](double z) {
    const double m = M(z);
    if (m > r.maxM) r.maxM = m, r.maxMz = z;
    if (m < r.minM) r.minM = m, r.minMz = z;
  };
  for (double b : Breaks(T))
    if (b >= 0 && b <= T) take(b);
  const int n = 600;
  // Starting just below zero counts a point load at the wall top; the last sample stays just above
  // the toe for the same kind of reason.
  double prevZ = 1e-9, prevV = V(prevZ);
  for (int i = 1; i <= n; ++i) {
    const double z = T * i / n - (i == n ? 1e-9 : 0), v = V(z);
    take(z);
    // The moment has its extreme where the shear changes sign, through zero or by a jump at a load
    // or support, and bisection closes in on either.
    if ((v > 0) != (prevV > 0)) {
      double a = prevZ, b = z, fa = prevV;
      for (int k = 0; k < 100; ++k) {
        const double mid = 0.5 * (a + b), fm = V(mid);
        if ((fm > 0) == (fa > 0)) a = mid, fa = fm;
        else b = mid;
      }
      take(0.5 * (a + b));
    }
    prevZ = z, prevV = v;
  }
  r.ok = true;
  return r;
}

}  // namespace oracle

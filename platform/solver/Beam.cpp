// Internal forces and the elastic line of the wall.
#include "platform/solver/Beam.h"

#include <algorithm>
#include <cmath>

#include "platform/solver/Format.h"

namespace pile::solver {
namespace {

// Three-point Gauss-Legendre, exact for polynomials up to degree 5: the
// moment (cubic) times the lever arm (linear) is of degree 4.
template <typename F>
double Gauss3(double a, double b, F f) {
  // The nodes sit at the midpoint m and at h·x either side of it, with h half the interval's
  // length; a == b makes h zero and so gives 0.
  static const double x = 0.7745966692414834, w0 = 8.0 / 9.0, w1 = 5.0 / 9.0;
  const double m = 0.5 * (a + b), h = 0.5 * (b - a);
  return h * (w0 * f(m) + w1 * (f(m - h * x) + f(m + h * x)));
}

// Roots of c2 u² + c1 u + c0 in (0, len).
void RootsInside(double c2, double c1, double c0, double len, std::vector<double>& out) {
  // The interval is open on purpose: FindExtremes samples both ends of a piece itself.
  const auto keep = [&](double u) {
    if (u > 0.0 && u < len) out.push_back(u);
  };
  // A quadratic term this small against c1 is dropped, since dividing by c2 below would blow up.
  // The 1e-300 lets the test hold when c1 and c2 are both 0, where there is no single root to
  // report.
  if (std::fabs(c2) * len < 1e-14 * (std::fabs(c1) + 1e-300)) {
    if (c1 != 0.0) keep(-c0 / c1);
    return;
  }
  const double disc = c1 * c1 - 4.0 * c2 * c0;
  if (disc < 0.0) return;
  // Adding the root of disc with the sign of c1 avoids cancellation; the second root then follows
  // from the product c0 / c2. For u² - 3u + 2, disc is 1 and q is 2, which gives the roots 2 and
  // 1. They come in no fixed order, and a double root comes twice. q is 0 only if c1 and c0 are,
  // and that root at 0 lies outside the interval.
  const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
  if (q != 0.0) {
    keep(q / c2);
    keep(c0 / q);
  }
}

}  // namespace

Loading::Loading(Piecewise q, std::vector<PointForce> forces, std::vector<PointMoment> moments)
    : q_(std::move(q)), forces_(std::move(forces)), moments_(std::move(moments)) {
  // PointSums searches by bisection and reads the running sums by index, so both lists must stay
  // sorted by depth and in step with cumF_, cumFz_ and cumM_.
  std::stable_sort(forces_.begin(), forces_.end(), [](const PointForce& a, const PointForce& b) { return a.z < b.z; });
  std::stable_sort(moments_.begin(), moments_.end(), [](const PointMoment& a, const PointMoment& b) { return a.z < b.z; });
  double f = 0, fz = 0, m = 0;
  for (const PointForce& p : forces_) {
    f += p.f;
    fz += p.f * p.z;
    cumF_.push_back(f);
    cumFz_.push_back(fz);
  }
  for (const PointMoment& p : moments_) cumM_.push_back(m += p.m);
}

// Sums the point loads above z; atToo decides whether those exactly at z count. With forces at 2
// and 5 and z = 5, upper_bound takes both and lower_bound only the first.
void Loading::PointSums(double z, bool atToo, double& f, double& fz, double& m) const {
  const auto fEnd = atToo ? std::upper_bound(forces_.begin(), forces_.end(), z, [](double v, const PointForce& p) { return v < p.z; })
                          : std::lower_bound(forces_.begin(), forces_.end(), z, [](const PointForce& p, double v) { return p.z < v; });
  const long nf = fEnd - forces_.begin();
  f = nf > 0 ? cumF_[nf - 1] : 0.0;
  fz = nf > 0 ? cumFz_[nf - 1] : 0.0;
  const auto mEnd = atToo ? std::upper_bound(moments_.begin(), moments_.end(), z, [](double v, const PointMoment& p) { return v < p.z; })
                          : std::lower_bound(moments_.begin(), moments_.end(), z, [](const PointMoment& p, double v) { return p.z < v; });
  const long nm = mEnd - moments_.begin();
  m = nm > 0 ? cumM_[nm - 1] : 0.0;
}

double Loading::Shear(double z, bool atToo) const {
  double f, fz, m;
  PointSums(z, atToo, f, fz, m);
  return q_.Force(z) + f;
}

// Each force acts with the lever arm z - p.z, so the sum splits into z times the force less the
// first moment: 10 at depth 2 gives 5·10 - 20 = 30 at depth 5. A force at z itself cancels out, so
// atToo changes the result only through point moments.
double Loading::Moment(double z, bool atToo) const {
  double f, fz, m;
  PointSums(z, atToo, f, fz, m);
  return z * (q_.Force(z) + f) - (q_.FirstMoment(z) + fz) + m;
}

// Same results as Shear and Moment with atToo set, but with one search of the point loads for
// both.
void Loading::ShearAndMoment(double z, double& shear, double& moment) const {
  double f, fz, m, qf, qm;
  PointSums(z, true, f, fz, m);
  q_.Integrals(z, qf, qm);
  shear = qf + f;
  moment = z * shear - (qm + fz) + m;
}

// Integral of M(s)·(s - za) from za to t; 0 when t is not below za. The table of running integrals
// is kept for the last za only, so calls are cheap while za stays the same. Being const does not
// make it free of writes: calls on one object must not overlap between threads.
double Loading::RotationIntegral(double za, double t) const {
  if (!(t > za)) return 0.0;
  const auto integrand = [&](double s) { return Moment(s, false) * (s - za); };
  if (za != cachedZa_) {
    // Running integrals at every depth where the moment is not one cubic.
    nodes_ = {za};
    for (double b : q_.Breaks())
      if (b > za) nodes_.push_back(b);
    for (const PointForce& p : forces_)
      if (p.z > za) nodes_.push_back(p.z);
    for (const PointMoment& p : moments_)
      if (p.z > za) nodes_.push_back(p.z);
    std::sort(nodes_.begin(), nodes_.end());
    nodes_.erase(std::unique(nodes_.begin(), nodes_.end()), nodes_.end());
    rot_.assign(nodes_.size(), 0.0);
    for (size_t i = 1; i < nodes_.size(); ++i) rot_[i] = rot_[i - 1] + Gauss3(nodes_[i - 1], nodes_[i], integrand);
    cachedZa_ = za;
  }
  // k is the last node at or above t, and never negative because nodes_[0] is za < t. With nodes
  // 1, 4, 6 and t = 5, k is 1: the stored integral up to 4 plus a fresh one from 4 to 5.
  const long k = static_cast<long>(std::upper_bound(nodes_.begin(), nodes_.end(), t) - nodes_.begin()) - 1;
  return rot_[k] + Gauss3(nodes_[k], t, integrand);
}

Beam::Beam(const Piecewise& net, std::vector<PointForce> forces, std::vector<PointMoment> moments, double toe,
           double chordTop, double ei)
    : forces_(std::move(forces)), moments_(std::move(moments)), toe_(toe), ei_(ei), chordTop_(chordTop) {
  // Every jump or kink of the load and every point load becomes a node, so that within a piece the
  // load is linear and the formulas below are exact.
  nodes_ = {0.0, toe};
  for (double b : net.Breaks())
    if (b > 0.0 && b < toe) nodes_.push_back(b);
  for (const PointForce& f : forces_)
    if (f.z >= 0.0 && f.z <= toe) nodes_.push_back(f.z);
  for (const PointMoment& m : moments_)
    if (m.z >= 0.0 && m.z <= toe) nodes_.push_back(m.z);
  if (chordTop > 0.0 && chordTop < toe) nodes_.push_back(chordTop);
  std::sort(nodes_.begin(), nodes_.end());
  nodes_.erase(std::unique(nodes_.begin(), nodes_.end()), nodes_.end());

  double v = 0, m = 0, r = 0, w = 0;
  size_t fi = 0, mi = 0;
  std::stable_sort(forces_.begin(), forces_.end(), [](const PointForce& a, const PointForce& b) { return a.z < b.z; });
  std::stable_sort(moments_.begin(), moments_.end(), [](const PointMoment& a, const PointMoment& b) { return a.z < b.z; });
  for (size_t i = 0; i + 1 < nodes_.size(); ++i) {
    const double z0 = nodes_[i], z1 = nodes_[i + 1], len = z1 - z0;
    for (; fi < forces_.size() && forces_[fi].z <= z0; ++fi) v += forces_[fi].f;
    for (; mi < moments_.size() && moments_[mi].z <= z0; ++mi) m += moments_[mi].m;
    // The load is read on the piece's inner side at both ends, so a jump at a node falls to the
    // right piece. v, m, r and w are the values at z0, after the point loads there.
    Piece p{z0, z1, net.ValueBelow(z0), net.ValueAbove(z1), v, m, r, w};
    pieces_.push_back(p);
    const double dq = p.q1 - p.q0;
    // The order w, r, m, v matters: each line needs the others' values at the top of the piece.
    // For q = 2 over a length of 3 from rest, w grows by 6.75, r by 9, m by 9 and v by 6.
    w += r * len + m * len * len / 2 + v * len * len * len / 6 + p.q0 * len * len * len * len / 24 + dq * len * len * len * len / 120;
    r += m * len + v * len * len / 2 + p.q0 * len * len * len / 6 + dq * len * len * len / 24;
    m += v * len + p.q0 * len * len / 2 + dq * len * len / 6;
    v += 0.5 * (p.q0 + p.q1) * len;
  }
  // The loads at the toe itself (the equivalent force) close the wall.
  for (; fi < forces_.size() && forces_[fi].z <= toe_; ++fi) v += forces_[fi].f;
  for (; mi < moments_.size() && moments_[mi].z <= toe_; ++mi) m += moments_[mi].m;
  // What remains after the last load; Shear and Moment return these at the toe seen from below,
  // and deeper.
  tailV_ = v;
  tailM_ = m;
  if (ei_ > 0.0 && toe_ > chordTop_) {
    // u'' = M / EI with u = 0 at the chord's two ends.
    const double wt = RawDeflection(chordTop_), wb = RawDeflection(toe_);
    // Both constants still carry the factor EI. With raw deflections 5 at depth 2 and 21 at depth
    // 10, rotC_ is -2 and defC_ is -1, and both ends come to 0.
    rotC_ = -(wb - wt) / (toe_ - chordTop_);
    defC_ = -wt - rotC_ * chordTop_;
  }
  FindExtremes();
}

// At a node shared by two pieces, below picks the one that starts there, otherwise the one that
// ends there. Null means z is outside the wall on that side.
const Beam::Piece* Beam::PieceAt(double z, bool below) const {
  if (pieces_.empty()) return nullptr;
  const auto it = below ? std::upper_bound(pieces_.begin(), pieces_.end(), z, [](double v, const Piece& p) { return v < p.z0; })
                        : std::lower_bound(pieces_.begin(), pieces_.end(), z, [](const Piece& p, double v) { return p.z0 < v; });
  const long k = static_cast<long>(it - pieces_.begin()) - 1;
  if (k < 0) return nullptr;
  const Piece& p = pieces_[k];
  if (below ? !(z < p.z1) : z > p.z1) return nullptr;
  return &p;
}

double Beam::Shear(double z, bool below) const {
  const Piece* p = PieceAt(z, below);
  if (!p) return z <= 0.0 ? 0.0 : tailV_;
  const double u = z - p->z0, len = p->z1 - p->z0;
  return p->v0 + p->q0 * u + (p->q1 - p->q0) * u * u / (2.0 * len);
}

double Beam::Moment(double z, bool below) const {
  const Piece* p = PieceAt(z, below);
  if (!p) return z <= 0.0 ? 0.0 : tailM_;
  const double u = z - p->z0, len = p->z1 - p->z0;
  return p->m0 + p->v0 * u + p->q0 * u * u / 2 + (p->q1 - p->q0) * u * u * u / (6.0 * len);
}

// Rotation has no jumps, so the side does not matter; the second lookup serves z = 0, where no
// piece ends. Depths past the toe keep the toe's value.
double Beam::RawRotation(double z) const {
  const Piece* p = PieceAt(std::min(z, toe_), false);
  if (!p) p = PieceAt(z, true);
  if (!p) return 0.0;
  const double u = std::clamp(z, p->z0, p->z1) - p->z0, len = p->z1 - p->z0;
  return p->r0 + p->m0 * u + p->v0 * u * u / 2 + p->q0 * u * u * u / 6 + (p->q1 - p->q0) * u * u * u * u / (24.0 * len);
}

double Beam::RawDeflection(double z) const {
  const Piece* p = PieceAt(std::min(z, toe_), false);
  if (!p) p = PieceAt(z, true);
  if (!p) return 0.0;
  const double u = std::clamp(z, p->z0, p->z1) - p->z0, len = p->z1 - p->z0;
  return p->w0 + p->r0 * u + p->m0 * u * u / 2 + p->v0 * u * u * u / 6 + p->q0 * u * u * u * u / 24 +
         (p->q1 - p->q0) * u * u * u * u * u / (120.0 * len);
}

double Beam::Rotation(double z) const { return ei_ > 0.0 ? RawRotation(z) / ei_ + rotC_ / ei_ : 0.0; }

// The raw curve starts from zero at the top; the straight line rotC_·z + defC_ moves it onto the
// chord. Without a positive stiffness the result is 0.
double Beam::Deflection(double z) const { return ei_ > 0.0 ? (RawDeflection(z) + rotC_ * z + defC_) / ei_ : 0.0; }

void Beam::FindExtremes() {
  if (pieces_.empty()) {
    maxMoment = minMoment = maxShear = minShear = {0, 0};
    return;
  }
  // Every place an extreme can lie, in the order of depth: the ends of the
  // pieces and, inside, where the shear (for the moment) or the load (for
  // the shear) passes zero.
  std::vector<Extreme> moments, shears;
  for (const Piece& p : pieces_) {
    const double len = p.z1 - p.z0;
    // Both ends are taken from inside the piece, so the values on either side of a jump are
    // candidates.
    shears.push_back({Shear(p.z0, true), p.z0});
    moments.push_back({Moment(p.z0, true), p.z0});
    std::vector<double> roots;
    // These are the coefficients of Shear within the piece. With v0 = -6 and a constant load of 2
    // over a length of 5, the shear vanishes at u = 3.
    RootsInside((p.q1 - p.q0) / (2.0 * len), p.q0, p.v0, len, roots);
    std::sort(roots.begin(), roots.end());
    for (double u : roots) moments.push_back({Moment(p.z0 + u, true), p.z0 + u});
    if ((p.q0 < 0.0) != (p.q1 < 0.0) && p.q1 != p.q0) {
      // Zero of the linear load: q0 = -2 and q1 = 6 over a length of 4 put it 1 below z0.
      const double z = p.z0 + len * p.q0 / (p.q0 - p.q1);
      shears.push_back({Shear(z, true), z});
    }
    shears.push_back({Shear(p.z1, false), p.z1});
    moments.push_back({Moment(p.z1, false), p.z1});
  }
  // Named as every reader of the results names them.
  const auto pick = [](const std::vector<Extreme>& at, bool largest) {
    // The list is not empty here, as each piece adds its two ends.
    return at[ExtremeIndex(at.size(), [&](size_t i) { return at[i].value; }, largest, kValueDecimals)];
  };
  maxMoment = pick(moments, true);
  minMoment = pick(moments, false);
  maxShear = pick(shears, true);
  minShear = pick(shears, false);
}

}  // namespace pile::solver

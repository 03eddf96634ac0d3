// The wall as a beam along its depth z (down from the head): distributed
// loads (kN/m²), point forces (kN/m) and applied moments (kNm/m), positive
// towards the excavation. Shear V(z) is the sum of the loads above z, the
// moment M(z) their moment about z (positive with tension on the earth
// side: a cantilever pushed by the earth has positive moments).
#pragma once
#include <vector>

#include "platform/solver/Piecewise.h"

namespace pile::solver {

struct PointForce {
  double z = 0, f = 0;
};
struct PointMoment {
  double z = 0, m = 0;
};

// A set of loads with running sums, so that shear, moment and the rotation
// integral at any depth cost a binary search: the embedment iterations
// evaluate them many times.
class Loading {
 public:
  Loading() = default;
  Loading(Piecewise q, std::vector<PointForce> forces, std::vector<PointMoment> moments);

  const Piecewise& Distributed() const { return q_; }
  const std::vector<PointForce>& Forces() const { return forces_; }
  const std::vector<PointMoment>& Moments() const { return moments_; }

  // Sum of the loads above z; `atToo` counts the point loads at z.
  double Shear(double z, bool atToo = true) const;
  // Moment at z of the loads above z.
  double Moment(double z, bool atToo = true) const;
  // Both at once (the embedment searches ask for both).
  void ShearAndMoment(double z, double& shear, double& moment) const;
  // The integral of Moment(s) (s - za) from za to t: the moment-area
  // integral of the chord rotation between an anchor at za and a toe at t.
  double RotationIntegral(double za, double t) const;

 private:
  void PointSums(double z, bool atToo, double& f, double& fz, double& m) const;
  Piecewise q_;
  std::vector<PointForce> forces_;  // sorted by depth
  std::vector<PointMoment> moments_;
  std::vector<double> cumF_, cumFz_, cumM_;
  // Running rotation integrals from the last anchor depth asked for.
  mutable double cachedZa_ = -1.0;
  mutable std::vector<double> nodes_, rot_;
};

struct Extreme {
  double value = 0, z = 0;
};

// The wall in equilibrium: the actions, the resistance scaled by mu, the
// anchor force at za (towards the earth) and the equivalent force at the
// toe. Evaluates shear, moment, rotation and deflection along the wall.
class Beam {
 public:
  Beam() = default;
  // `net` is the whole distributed load (actions minus mobilised
  // resistance); `forces` and `moments` every point load including the
  // anchor and the equivalent force. EI in kNm²/m (0: no deflection).
  Beam(const Piecewise& net, std::vector<PointForce> forces, std::vector<PointMoment> moments, double toe,
       double chordTop, double ei);

  double Toe() const { return toe_; }
  double Shear(double z, bool below) const;
  double Moment(double z, bool below) const;
  // Rotation (rad) and deflection (m, towards the excavation) relative to
  // the chord through the wall at chordTop and at the toe; 0 without EI.
  double Rotation(double z) const;
  double Deflection(double z) const;
  bool HasDeflection() const { return ei_ > 0.0; }

  // Depths where shear or moment jump (both sides are written).
  const std::vector<double>& Nodes() const { return nodes_; }
  Extreme maxMoment, minMoment, maxShear, minShear;

 private:
  struct Piece {
    double z0, z1, q0, q1;  // net load over the piece
    double v0, m0;          // shear and moment just below z0
    double r0, w0;          // integral of M and of that integral from the head, at z0 (for the elastic line)
  };
  const Piece* PieceAt(double z, bool below) const;
  double RawRotation(double z) const;    // integral of M from the head
  double RawDeflection(double z) const;  // twice integrated M
  void FindExtremes();

  std::vector<Piece> pieces_;
  std::vector<double> nodes_;
  std::vector<PointForce> forces_;
  std::vector<PointMoment> moments_;
  double toe_ = 0, ei_ = 0, chordTop_ = 0;
  double tailV_ = 0, tailM_ = 0;  // below the toe, after its point loads
  double rotC_ = 0, defC_ = 0;  // integration constants of the chord line
};

}  // namespace pile::solver

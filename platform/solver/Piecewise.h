// Pressure diagrams over depth: piecewise linear, possibly with jumps,
// integrated exactly (force and moment) so that equilibrium holds to the
// precision of the arithmetic.
#pragma once
#include <vector>

namespace pile::solver {

struct Segment {
  double z0, z1;  // depth range, z0 < z1
  double v0, v1;  // values at z0 (from below) and z1 (from above)
};

class Piecewise {
 public:
  // Appends a segment below the last one (gaps count as zero); a segment
  // of no length is ignored.
  void Append(double z0, double z1, double v0, double v1);
  const std::vector<Segment>& Segments() const { return segs_; }
  bool Empty() const { return segs_.empty(); }

  // The value just above z (the limit from smaller depths) and just below it.
  double ValueAbove(double z) const;
  double ValueBelow(double z) const;

  // Integral of the value from depth 0 to `to`.
  double Force(double to) const;
  // Integral of value * (ref - z) from depth 0 to `to`: the moment about the
  // depth `ref` of the pressure above `to`.
  double Arm(double to, double ref) const;

  // Every depth where a segment starts or ends.
  std::vector<double> Breaks() const;

  Piecewise Scaled(double f) const;
  static Piecewise Sum(const Piecewise& a, const Piecewise& b);

 private:
  std::vector<Segment> segs_;
};

}  // namespace pile::solver

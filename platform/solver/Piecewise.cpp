// Exact integration of piecewise linear pressure diagrams.
#include "Piecewise.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace pile::solver {
namespace {

double Interpolate(const Segment& s, double z) {
  if (z <= s.z0) return s.v0;
  if (z >= s.z1) return s.v1;
  return s.v0 + (s.v1 - s.v0) * (z - s.z0) / (s.z1 - s.z0);
}

}  // namespace

void Piecewise::Append(double z0, double z1, double v0, double v1) {
  if (!(z1 > z0)) return;
  if (!segs_.empty() && z0 < segs_.back().z1) throw std::logic_error("Piecewise::Append: overlapping segment");
  segs_.push_back({z0, z1, v0, v1});
}

double Piecewise::ValueAbove(double z) const {
  double v = 0.0;
  for (const Segment& s : segs_)
    if (s.z0 < z && z <= s.z1) v = Interpolate(s, z);
  return v;
}

double Piecewise::ValueBelow(double z) const {
  for (const Segment& s : segs_)
    if (s.z0 <= z && z < s.z1) return Interpolate(s, z);
  return 0.0;
}

double Piecewise::Force(double to) const {
  double sum = 0.0;
  for (const Segment& s : segs_) {
    if (s.z0 >= to) break;
    const double b = std::min(s.z1, to);
    sum += 0.5 * (s.v0 + Interpolate(s, b)) * (b - s.z0);
  }
  return sum;
}

double Piecewise::Arm(double to, double ref) const {
  // For a linear piece from (a, va) to (b, vb): the integral of v * (ref - z)
  // is (b - a) / 6 * (va * (2 (ref - a) + (ref - b)) + vb * ((ref - a) + 2 (ref - b))).
  double sum = 0.0;
  for (const Segment& s : segs_) {
    if (s.z0 >= to) break;
    const double a = s.z0, b = std::min(s.z1, to);
    const double va = s.v0, vb = Interpolate(s, b);
    const double ra = ref - a, rb = ref - b;
    sum += (b - a) / 6.0 * (va * (2.0 * ra + rb) + vb * (ra + 2.0 * rb));
  }
  return sum;
}

std::vector<double> Piecewise::Breaks() const {
  std::vector<double> out;
  for (const Segment& s : segs_) {
    if (out.empty() || out.back() != s.z0) out.push_back(s.z0);
    out.push_back(s.z1);
  }
  return out;
}

Piecewise Piecewise::Scaled(double f) const {
  Piecewise out;
  out.segs_ = segs_;
  for (Segment& s : out.segs_) {
    s.v0 *= f;
    s.v1 *= f;
  }
  return out;
}

Piecewise Piecewise::Sum(const Piecewise& a, const Piecewise& b) {
  std::vector<double> z = a.Breaks();
  const std::vector<double> zb = b.Breaks();
  std::vector<double> merged;
  merged.reserve(z.size() + zb.size());
  std::merge(z.begin(), z.end(), zb.begin(), zb.end(), std::back_inserter(merged));
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  // Walk both segment lists along the merged breaks.
  Piecewise out;
  size_t ia = 0, ib = 0;
  const auto piece = [](const std::vector<Segment>& segs, size_t& i, double lo, double hi, double& v0, double& v1) {
    while (i < segs.size() && segs[i].z1 <= lo) ++i;
    if (i < segs.size() && segs[i].z0 <= lo && hi <= segs[i].z1) {
      v0 = Interpolate(segs[i], lo);
      v1 = Interpolate(segs[i], hi);
    } else {
      v0 = v1 = 0.0;  // a gap
    }
  };
  for (size_t i = 0; i + 1 < merged.size(); ++i) {
    double a0, a1, b0, b1;
    piece(a.segs_, ia, merged[i], merged[i + 1], a0, a1);
    piece(b.segs_, ib, merged[i], merged[i + 1], b0, b1);
    out.Append(merged[i], merged[i + 1], a0 + b0, a1 + b1);
  }
  return out;
}

}  // namespace pile::solver

// Exact integration of piecewise linear pressure diagrams.
#include "platform/solver/Piecewise.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace pile::solver {
namespace {

double Interpolate(const Segment& s, double z) {
  if (z <= s.z0) return s.v0;
  if (z >= s.z1) return s.v1;
  return s.v0 + (s.v1 - s.v0) * (z - s.z0) / (s.z1 - s.z0);
}

// Integrals of the segment from z0 to b: value and value * z.
void PartIntegrals(const Segment& s, double b, double& force, double& moment) {
  const double vb = Interpolate(s, b), a = s.z0, len = b - a;
  force = 0.5 * (s.v0 + vb) * len;
  // Integral of a linear function times z: len/6 (va (2a + b) + vb (a + 2b)).
  moment = len / 6.0 * (s.v0 * (2.0 * a + b) + vb * (a + 2.0 * b));
}

}  // namespace

void Piecewise::Append(double z0, double z1, double v0, double v1) {
  if (!(z1 > z0)) return;
  if (!segs_.empty() && z0 < segs_.back().z1) throw std::logic_error("Piecewise::Append: overlapping segment");
  segs_.push_back({z0, z1, v0, v1});
  double f, m;
  PartIntegrals(segs_.back(), z1, f, m);
  force_.push_back((force_.empty() ? 0.0 : force_.back()) + f);
  moment_.push_back((moment_.empty() ? 0.0 : moment_.back()) + m);
}

long Piecewise::SegmentBefore(double z) const {
  const auto it = std::lower_bound(segs_.begin(), segs_.end(), z, [](const Segment& s, double v) { return s.z0 < v; });
  return static_cast<long>(it - segs_.begin()) - 1;
}

double Piecewise::ValueAbove(double z) const {
  const long k = SegmentBefore(z);
  if (k < 0 || z > segs_[k].z1) return 0.0;
  return Interpolate(segs_[k], z);
}

double Piecewise::ValueBelow(double z) const {
  const auto it = std::upper_bound(segs_.begin(), segs_.end(), z, [](double v, const Segment& s) { return v < s.z0; });
  const long k = static_cast<long>(it - segs_.begin()) - 1;
  if (k < 0 || !(z < segs_[k].z1)) return 0.0;
  return Interpolate(segs_[k], z);
}

void Piecewise::Integrals(double to, double& force, double& moment) const {
  force = moment = 0.0;
  const long k = SegmentBefore(to);
  if (k < 0) return;
  if (to >= segs_[k].z1) {
    force = force_[k], moment = moment_[k];
    return;
  }
  PartIntegrals(segs_[k], to, force, moment);
  if (k > 0) force += force_[k - 1], moment += moment_[k - 1];
}

double Piecewise::Force(double to) const {
  double f, m;
  Integrals(to, f, m);
  return f;
}

double Piecewise::FirstMoment(double to) const {
  double f, m;
  Integrals(to, f, m);
  return m;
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
  out.force_ = force_;
  out.moment_ = moment_;
  for (double& v : out.force_) v *= f;
  for (double& v : out.moment_) v *= f;
  return out;
}

Piecewise Piecewise::Sum(const Piecewise& a, const Piecewise& b) { return Combine(a, 1.0, b); }

Piecewise Piecewise::Combine(const Piecewise& a, double f, const Piecewise& b) {
  if (b.Empty() || f == 0.0) return a;
  if (a.Empty()) return b.Scaled(f);
  std::vector<double> za = a.Breaks();
  const std::vector<double> zb = b.Breaks();
  std::vector<double> merged;
  merged.reserve(za.size() + zb.size());
  std::merge(za.begin(), za.end(), zb.begin(), zb.end(), std::back_inserter(merged));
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
    const double v0 = a0 + f * b0, v1 = a1 + f * b1;
    // Gaps of both stay gaps, so the diagram keeps its extent.
    if (v0 == 0.0 && v1 == 0.0 && a0 == 0.0 && a1 == 0.0 && b0 == 0.0 && b1 == 0.0) continue;
    out.Append(merged[i], merged[i + 1], v0, v1);
  }
  return out;
}

void AppendUpperEnvelope(Piecewise& out, double z0, double z1, const std::vector<EnvelopeLine>& lines) {
  if (!(z1 > z0) || lines.empty()) return;
  std::vector<double> cuts = {z0, z1};
  const double len = z1 - z0;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const double d0 = lines[i].v0 - lines[j].v0, d1 = lines[i].v1 - lines[j].v1;
      if ((d0 < 0.0) != (d1 < 0.0) && d0 != d1) {
        const double t = d0 / (d0 - d1);
        if (t > 0.0 && t < 1.0) cuts.push_back(z0 + t * len);
      }
    }
  std::sort(cuts.begin(), cuts.end());
  const auto at = [&](const EnvelopeLine& l, double z) { return l.v0 + (l.v1 - l.v0) * (z - z0) / len; };
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double a = cuts[k], b = cuts[k + 1];
    if (!(b > a)) continue;
    const double mid = 0.5 * (a + b);
    size_t best = 0;
    for (size_t i = 1; i < lines.size(); ++i)
      if (at(lines[i], mid) > at(lines[best], mid)) best = i;
    out.Append(a, b, at(lines[best], a), at(lines[best], b));
  }
}

Piecewise AddBlocks(const Piecewise& base, const std::vector<Block>& blocks) {
  if (blocks.empty()) return base;
  // A sweep over the block edges gives the blocks' sum as a step function,
  // which is then added to the base in one merge.
  std::vector<std::pair<double, double>> events;
  events.reserve(2 * blocks.size());
  for (const Block& b : blocks) {
    if (!(b.z1 > b.z0) || b.value == 0.0) continue;
    events.push_back({b.z0, b.value});
    events.push_back({b.z1, -b.value});
  }
  std::sort(events.begin(), events.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  double scale = 0.0;
  for (const auto& e : events) scale = std::max(scale, std::fabs(e.second));
  Piecewise steps;
  double level = 0.0;
  for (size_t i = 0; i < events.size();) {
    const double z = events[i].first;
    while (i < events.size() && events[i].first == z) level += events[i++].second;
    // Blocks that all ended leave rounding noise, not a load.
    if (std::fabs(level) <= 1e-13 * scale) level = 0.0;
    if (i < events.size() && level != 0.0) steps.Append(z, events[i].first, level, level);
  }
  return Piecewise::Sum(base, steps);
}

}  // namespace pile::solver

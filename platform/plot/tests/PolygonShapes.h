// Polygons for the triangulator's tests, fuzz target and benchmark: shapes
// made in a plane, put into space, and the checks every triangulation of a
// polygon must pass. Header only, plain C++.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/plot/Triangulator.h"

namespace pile::plot::shapes {

using Pt = std::array<double, 2>;

// --- Shapes in the plane ------------------------------------------------------------

// n points on a circle at random angles: convex.
inline std::vector<Pt> Convex(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
  std::vector<double> a(static_cast<size_t>(n));
  for (double& x : a) x = angle(random);
  std::sort(a.begin(), a.end());
  std::vector<Pt> p;
  for (double x : a) p.push_back({100.0 * std::cos(x), 100.0 * std::sin(x)});
  return p;
}

// A comb of (n - 2) / 2 teeth on a base: one reflex point per tooth.
inline std::vector<Pt> Comb(int n) {
  const int teeth = std::max(1, (n - 2) / 2);
  std::vector<Pt> p{{0.0, 0.0}, {2.0 * teeth, 0.0}};
  for (int k = teeth - 1; k >= 0; --k) {
    p.push_back({2.0 * k + 2.0, 1.0});
    p.push_back({2.0 * k + 1.0, 10.0});
  }
  return p;
}

// n points at equal angles and random distances from the middle.
inline std::vector<Pt> Star(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> radius(20.0, 100.0);
  std::vector<Pt> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n, r = radius(random);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// n points at equal angles on a circle of radius 100, each moved in or out
// by up to 0.2: convex in the large, reflex points all along.
inline std::vector<Pt> NoisyCircle(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-0.2, 0.2);
  std::vector<Pt> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n, r = 100.0 + noise(random);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// A disc of radius 100 with `holes` round holes of radius 5 on a ring of
// radius 60, about n points in all: half on the outline (counter-clockwise),
// the rest shared by the holes (clockwise). The outline first, then the holes.
inline std::vector<std::vector<Pt>> DiscWithHoles(int n, int holes) {
  const int outline = std::max(1, n / 2 / holes) * holes;
  const int each = std::max(3, (n - outline) / holes);
  std::vector<std::vector<Pt>> rings(1);
  for (int i = 0; i < outline; ++i) {
    const double a = 2.0 * std::numbers::pi * i / outline;
    rings[0].push_back({100.0 * std::cos(a), 100.0 * std::sin(a)});
  }
  for (int k = 0; k < holes; ++k) {
    // The hole's first point lies on the ray through the outline's point
    // k * outline / holes, where its bridge leaves.
    const double at = 2.0 * std::numbers::pi * k / holes;
    const double cx = 60.0 * std::cos(at), cy = 60.0 * std::sin(at);
    std::vector<Pt>& ring = rings.emplace_back();
    for (int j = 0; j < each; ++j) {
      const double a = at - 2.0 * std::numbers::pi * j / each;
      ring.push_back({cx + 5.0 * std::cos(a), cy + 5.0 * std::sin(a)});
    }
  }
  return rings;
}

// The rings of DiscWithHoles as one outline: each hole joined by a keyhole
// bridge along its ray (there and back between the same two points).
inline std::vector<Pt> Keyholed(const std::vector<std::vector<Pt>>& rings) {
  const std::vector<Pt>& outline = rings[0];
  const int holes = static_cast<int>(rings.size()) - 1;
  const size_t step = holes > 0 ? outline.size() / static_cast<size_t>(holes) : 0;
  std::vector<Pt> p;
  for (size_t i = 0; i < outline.size(); ++i) {
    p.push_back(outline[i]);
    if (holes > 0 && i % step == 0 && static_cast<int>(i / step) < holes) {
      const std::vector<Pt>& hole = rings[1 + i / step];
      p.insert(p.end(), hole.begin(), hole.end());
      p.push_back(hole.front());
      p.push_back(outline[i]);
    }
  }
  return p;
}

// A band wound into a spiral of `turns` turns, n / 2 points along each side.
inline std::vector<Pt> Spiral(int n, double turns) {
  const int half = std::max(2, n / 2);
  std::vector<Pt> p;
  auto at = [](double t, double r) { return Pt{r * std::cos(t), r * std::sin(t)}; };
  const double end = 2.0 * std::numbers::pi * turns;
  for (int i = 0; i < half; ++i) {
    const double t = end * i / (half - 1);
    p.push_back(at(t, 20.0 + 3.0 * t));
  }
  for (int i = half - 1; i >= 0; --i) {
    const double t = end * i / (half - 1);
    p.push_back(at(t, 10.0 + 3.0 * t));
  }
  return p;
}

// An L with k points along each of its six sides: straight runs.
inline std::vector<Pt> LWithRuns(int k) {
  const Pt corners[6] = {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}};
  std::vector<Pt> p;
  for (int s = 0; s < 6; ++s) {
    const Pt a = corners[s], b = corners[(s + 1) % 6];
    for (int i = 0; i < k; ++i) p.push_back({a[0] + (b[0] - a[0]) * i / k, a[1] + (b[1] - a[1]) * i / k});
  }
  return p;
}

// A square of side 100 with `holes` square holes of side 10 in a row, each
// joined by a keyhole bridge from the bottom edge to the middle of its
// lower side (straight runs on both ends).
inline std::vector<Pt> Keyhole(int holes) {
  std::vector<Pt> p{{0, 0}};
  for (int h = 0; h < holes; ++h) {
    const double x = 5.0 + 15.0 * h;
    for (const Pt q : {Pt{x + 5, 0}, Pt{x + 5, 45}, Pt{x, 45}, Pt{x, 55}, Pt{x + 10, 55}, Pt{x + 10, 45},
                       Pt{x + 5, 45}, Pt{x + 5, 0}})
      p.push_back(q);
  }
  for (const Pt q : {Pt{100, 0}, Pt{100, 100}, Pt{0, 100}}) p.push_back(q);
  return p;
}

inline double KeyholeArea(int holes) { return 10000.0 - 100.0 * holes; }

inline std::vector<Pt> Reversed(std::vector<Pt> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// --- Into space -------------------------------------------------------------------------

// A plane with two axes; points become o + x u + y v, rounded to floats.
struct Plane {
  double o[3], u[3], v[3];
};

inline Plane FlatPlane() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}; }

// A plane turned about two axes and moved away from the origin.
inline Plane TiltedPlane(double a, double b) {
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  return {{1000.0, -50.0, 3.0}, {ca, sa * cb, sa * sb}, {-sa, ca * cb, ca * sb}};
}

inline std::vector<float> Embed(const std::vector<Pt>& p, const Plane& pl) {
  std::vector<float> out;
  for (const Pt& q : p)
    for (int k = 0; k < 3; ++k) out.push_back(static_cast<float>(pl.o[k] + q[0] * pl.u[k] + q[1] * pl.v[k]));
  return out;
}

// --- Checks ------------------------------------------------------------------------------

// Neumaier's compensated sum.
class Sum {
 public:
  void Add(double x) {
    const double t = s_ + x;
    c_ += std::abs(s_) >= std::abs(x) ? (s_ - t) + x : (x - t) + s_;
    s_ = t;
  }
  double Value() const { return s_ + c_; }

 private:
  double s_ = 0.0, c_ = 0.0;
};

// The polygon's points after consecutive repeats (closing point included) go.
inline std::vector<int> Kept(const float* xyz, int n) {
  auto same = [&](int a, int b) { return std::memcmp(xyz + 3 * a, xyz + 3 * b, 3 * sizeof(float)) == 0; };
  std::vector<int> k;
  for (int i = 0; i < n; ++i)
    if (k.empty() || !same(k.back(), i)) k.push_back(i);
  while (k.size() > 1 && same(k.front(), k.back())) k.pop_back();
  return k;
}

// The triangulator's plane: the axes kept when the Newell normal's largest
// part is dropped (computed as the triangulator does, so ties fall alike).
struct Projection {
  int u = 0, v = 1;
};

inline Projection ProjectionOf(const float* xyz, const std::vector<int>& k) {
  double n[3] = {0, 0, 0};
  for (size_t i = 0; i < k.size(); ++i) {
    const float* a = xyz + 3 * k[i];
    const float* b = xyz + 3 * k[(i + 1) % k.size()];
    n[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
    n[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
    n[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
  }
  const double ax = std::abs(n[0]), ay = std::abs(n[1]), az = std::abs(n[2]);
  if (ax >= ay && ax >= az) return {1, 2};
  if (ay >= az) return {2, 0};
  return {0, 1};
}

// The points left when those repeating the one before them in the plane
// go as well.
inline std::vector<int> KeptInPlane(const float* xyz, const std::vector<int>& k, const Projection& pr) {
  auto same = [&](int a, int b) {
    return xyz[3 * a + pr.u] == xyz[3 * b + pr.u] && xyz[3 * a + pr.v] == xyz[3 * b + pr.v];
  };
  std::vector<int> out;
  for (const int i : k)
    if (out.empty() || !same(out.back(), i)) out.push_back(i);
  while (out.size() > 1 && same(out.front(), out.back())) out.pop_back();
  return out;
}

// An exact sum of doubles as a non-overlapping expansion (components
// growing in magnitude): the sign is the largest component's. Products of
// two floats are exact doubles, so areas of float points summed here are
// exact, however far the points lie from the origin.
class ExactSum {
 public:
  void Add(double x) {
    h_.clear();
    double q = x;
    for (const double e : e_) {
      const double s = q + e, bv = s - q, av = s - bv, err = (q - av) + (e - bv);
      if (err != 0.0) h_.push_back(err);
      q = s;
    }
    if (q != 0.0) h_.push_back(q);
    e_.swap(h_);
  }
  double Value() const {
    double v = 0.0;
    for (const double e : e_) v += e;
    return v;
  }
  int Sign() const { return e_.empty() ? 0 : (e_.back() > 0.0 ? 1 : -1); }

 private:
  std::vector<double> e_, h_;
};

// What a successful triangulation promises, checked; "" when it holds.
// `areaTolerance` is relative to the sum of the triangles' magnitudes.
// `thorough` adds the centroid and crossing tests (O(triangles × points)).
inline std::string CheckTriangulation(const float* xyz, int n, const std::vector<float>& t, double areaTolerance,
                                      bool thorough) {
  if (t.size() % 9 != 0) return "not whole triangles";
  std::set<std::array<std::uint32_t, 3>> inputs;
  auto bits = [](const float* p) {
    std::array<std::uint32_t, 3> b{};
    std::memcpy(b.data(), p, sizeof b);
    return b;
  };
  for (int i = 0; i < n; ++i) inputs.insert(bits(xyz + 3 * i));
  for (size_t i = 0; i < t.size(); i += 3)
    if (!inputs.count(bits(t.data() + i))) return "a corner that is no input point";
  if (t.empty()) return "";
  std::vector<int> k = Kept(xyz, n);
  const Projection pr = ProjectionOf(xyz, k);
  auto U = [&](const float* p) { return double(p[pr.u]); };
  auto V = [&](const float* p) { return double(p[pr.v]); };
  k = KeptInPlane(xyz, k, pr);
  if (k.size() < 3 || t.size() != 9 * (k.size() - 2)) return "not n - 2 triangles";
  // Twice the areas, as sums of exact products: the polygon's sign decides
  // the turn every triangle must have, and the difference of the two sums
  // is exactly 0 for a tiling.
  ExactSum polygon, difference;
  for (size_t i = 0; i < k.size(); ++i) {
    const float *a = xyz + 3 * k[i], *b = xyz + 3 * k[(i + 1) % k.size()];
    polygon.Add(U(a) * V(b));
    polygon.Add(-U(b) * V(a));
    difference.Add(-U(a) * V(b));
    difference.Add(U(b) * V(a));
  }
  const int sense = polygon.Sign();
  if (sense == 0) return "a polygon without area";
  double magnitude = 0.0;
  for (size_t i = 0; i < t.size(); i += 9) {
    const float* c[3] = {&t[i], &t[i + 3], &t[i + 6]};
    ExactSum area;
    for (int e = 0; e < 3; ++e) {
      const float *a = c[e], *b = c[(e + 1) % 3];
      area.Add(U(a) * V(b));
      area.Add(-U(b) * V(a));
      difference.Add(U(a) * V(b));
      difference.Add(-U(b) * V(a));
    }
    const int o = Orientation(U(c[0]), V(c[0]), U(c[1]), V(c[1]), U(c[2]), V(c[2]));
    if (o == 0 || area.Sign() == 0) return "a flat triangle";
    if (o != sense || area.Sign() != sense) return "a triangle turned against the polygon";
    magnitude += std::abs(area.Value());
  }
  if (std::abs(difference.Value()) > areaTolerance * magnitude) return "the triangles' area is not the polygon's";
  if (!thorough) return "";
  for (size_t i = 0; i < t.size(); i += 9) {
    const double cu = (U(&t[i]) + U(&t[i + 3]) + U(&t[i + 6])) / 3.0;
    const double cv = (V(&t[i]) + V(&t[i + 3]) + V(&t[i + 6])) / 3.0;
    bool in = false;
    for (size_t j = 0; j < k.size(); ++j) {
      const float *a = xyz + 3 * k[j], *b = xyz + 3 * k[(j + 1) % k.size()];
      if ((V(a) > cv) != (V(b) > cv) && cu < (U(b) - U(a)) * (cv - V(a)) / (V(b) - V(a)) + U(a)) in = !in;
    }
    if (!in) return "a triangle outside the polygon";
    for (int e = 0; e < 3; ++e) {
      const float *p = &t[i + 3 * e], *q = &t[i + 3 * ((e + 1) % 3)];
      for (size_t j = 0; j < k.size(); ++j) {
        const float *a = xyz + 3 * k[j], *b = xyz + 3 * k[(j + 1) % k.size()];
        const int o1 = Orientation(U(p), V(p), U(q), V(q), U(a), V(a));
        const int o2 = Orientation(U(p), V(p), U(q), V(q), U(b), V(b));
        const int o3 = Orientation(U(a), V(a), U(b), V(b), U(p), V(p));
        const int o4 = Orientation(U(a), V(a), U(b), V(b), U(q), V(q));
        if (o1 * o2 < 0 && o3 * o4 < 0) return "a triangle edge crosses the outline";
      }
    }
  }
  return "";
}

}  // namespace pile::plot::shapes

// The triangulator on convex, comb and random star polygons of 100, 10 000
// and 100 000 points in a tilted plane. The counter "s_per_nlog2n" is the
// time divided by n log2 n, printed with "n" for nanoseconds; goal: flat
// within 2x over the sizes. The ear clipping the renderer used before is
// kept here, and only here, as the yardstick at 100 and 10 000 points on
// the same polygons.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/plot/tests/PolygonShapes.h"
#include "platform/plot/Triangulator.h"

namespace {

using namespace pile::plot::shapes;

// --- The ear clipping of before, unchanged -----------------------------------------------

struct E2 {
  double x, y;
};

double Cross(E2 a, E2 b, E2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool InTriangle(E2 p, E2 a, E2 b, E2 c) {
  return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

std::vector<float> EarClipping(const float* xyz, int n) {
  std::vector<float> out;
  if (!xyz || n < 3) return out;
  std::vector<int> idx;
  idx.reserve(static_cast<size_t>(n));
  for (int i = 0; i < 3 * n; ++i)
    if (!std::isfinite(xyz[i])) return out;
  auto same = [&](int a, int b) {
    return xyz[3 * a] == xyz[3 * b] && xyz[3 * a + 1] == xyz[3 * b + 1] && xyz[3 * a + 2] == xyz[3 * b + 2];
  };
  for (int i = 0; i < n; ++i)
    if (idx.empty() || !same(idx.back(), i)) idx.push_back(i);
  while (idx.size() > 1 && same(idx.front(), idx.back())) idx.pop_back();
  if (idx.size() < 3) return out;
  double nx = 0, ny = 0, nz = 0;
  for (size_t i = 0; i < idx.size(); ++i) {
    const float* a = xyz + 3 * idx[i];
    const float* b = xyz + 3 * idx[(i + 1) % idx.size()];
    nx += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
    ny += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
    nz += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
  }
  const double ax = std::abs(nx), ay = std::abs(ny), az = std::abs(nz);
  if (ax + ay + az == 0.0) return out;
  int u = 0, v = 1;
  double sign = nz;
  if (ax >= ay && ax >= az) {
    u = 1, v = 2, sign = nx;
  } else if (ay >= az) {
    u = 2, v = 0, sign = ny;
  }
  std::vector<E2> p(idx.size());
  for (size_t i = 0; i < idx.size(); ++i) {
    const float* q = xyz + 3 * idx[i];
    p[i] = {q[u], sign < 0 ? -double(q[v]) : double(q[v])};
  }
  std::vector<int> ring(idx.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  auto emit = [&](int a, int b, int c) {
    for (int k : {a, b, c}) {
      const float* q = xyz + 3 * idx[static_cast<size_t>(k)];
      out.insert(out.end(), q, q + 3);
    }
  };
  size_t guard = 0;
  size_t i = 0;
  while (ring.size() > 3 && guard < ring.size() * 2 + 8) {
    const size_t m = ring.size();
    const int a = ring[(i + m - 1) % m], b = ring[i % m], c = ring[(i + 1) % m];
    bool ear = Cross(p[a], p[b], p[c]) > 0.0;
    for (size_t k = 0; ear && k < m; ++k) {
      const int q = ring[k];
      if (q == a || q == b || q == c) continue;
      if (InTriangle(p[q], p[a], p[b], p[c])) ear = false;
    }
    if (ear) {
      emit(a, b, c);
      ring.erase(ring.begin() + static_cast<long>(i % m));
      guard = 0;
      if (i >= ring.size()) i = 0;
    } else {
      i = (i + 1) % m;
      ++guard;
    }
  }
  if (ring.size() == 3) {
    if (Cross(p[ring[0]], p[ring[1]], p[ring[2]]) != 0.0) emit(ring[0], ring[1], ring[2]);
  } else if (ring.size() > 3) {
    for (size_t k = 1; k + 1 < ring.size(); ++k) emit(ring[0], ring[k], ring[k + 1]);
  }
  return out;
}

// --- Polygons ------------------------------------------------------------------------------

enum Kind { kConvex, kComb, kStar };

std::vector<float> Polygon(Kind kind, int n) {
  const std::vector<Pt> p = kind == kConvex ? Convex(n, 5) : kind == kComb ? Comb(n) : Star(n, 9);
  return Embed(p, TiltedPlane(0.3, 0.2));
}

const char* Name(Kind kind) { return kind == kConvex ? "convex" : kind == kComb ? "comb" : "star"; }

template <std::vector<float> (*Triangulator)(const float*, int)>
void Run(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const std::vector<float> xyz = Polygon(kind, n);
  const int m = static_cast<int>(xyz.size() / 3);
  const std::vector<float> first = Triangulator(xyz.data(), m);
  if (first.empty()) {
    state.SkipWithError((std::string(Name(kind)) + ": no triangles").c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Triangulator(xyz.data(), m));
  state.SetLabel(Name(kind));
  state.counters["s_per_nlog2n"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * m * std::log2(m),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Triangulate(benchmark::State& state) { Run<pile::plot::Triangulate>(state); }
void BM_EarClipping(benchmark::State& state) { Run<EarClipping>(state); }

}  // namespace

BENCHMARK(BM_Triangulate)
    ->ArgsProduct({{kConvex, kComb, kStar}, {100, 10000, 100000}})
    ->ArgNames({"kind", "n"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EarClipping)
    ->ArgsProduct({{kConvex, kComb, kStar}, {100, 10000}})
    ->ArgNames({"kind", "n"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

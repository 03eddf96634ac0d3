// Geometry hot paths: carrying points through a matrix, intersecting line
// pairs, and point-in-polygon on a large polygon. The counter
// "allocs_per_item" counts heap allocations inside the timed loops.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "geometry/Geometry.h"

namespace {
// Raised by each call of the replaced operator new below, from the whole program. The benchmarks
// use only differences of two readings, so what was counted before the first reading does not
// matter. Relaxed order is enough because no other data is handed over through the counter.
std::atomic<long long> g_allocations{0};
}

// Kept out of line: inlined into their callers, the replaced operators
// draw a false mismatched-allocation warning from GCC.
[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken here for exhausted memory, so a request of 0
  // bytes asks for 1.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both delete forms must give it back
// with free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Read `before` after the setup and directly ahead of the timed loop, or the setup's allocations
// are counted too. `items` must not be 0, as it is the divisor: 2 allocations over 1'000'000 items
// give 0.000002.
void SetAllocCounter(benchmark::State& state, long long before, long long items) {
  state.counters["allocs_per_item"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(items));
}

void BM_TransformPoints(benchmark::State& state) {
  const int n = 1'000'000;
  std::vector<CSBPunkt> pts;
  pts.reserve(n);
  // A fixed seed gives the same points on each run, so that runs can be compared.
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> d(-100, 100);
  for (int i = 0; i < n; ++i) pts.emplace_back(d(rng), d(rng), d(rng));
  CSBMatrix m;
  m.Rotate(0.3, -0.7, 1.1);
  m.Translate(5, -2, 1);
  long long items = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    double sum = 0.0;
    for (const CSBPunkt& p : pts) {
      CSBPunkt q = m.Transform(p);
      // Using all three coordinates keeps the compiler from dropping part of the transform as
      // unused.
      sum += q.x + q.y + q.z;
    }
    benchmark::DoNotOptimize(sum);
    // One iteration carries all the points, so the reported time is per million points, while the
    // counters are per point.
    items += n;
  }
  SetAllocCounter(state, before, items);
  state.SetItemsProcessed(items);
}
BENCHMARK(BM_TransformPoints)->Unit(benchmark::kMillisecond);

void BM_IntersectLinePairs(benchmark::State& state) {
  const int n = 100'000;
  std::vector<CSBGerade> a, b;
  a.reserve(n);
  b.reserve(n);
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> d(-10, 10);
  for (int i = 0; i < n; ++i) {
    // Coplanar pairs (they meet) and a share of skew ones (they do not).
    double z = (i % 4 == 3) ? d(rng) : 0.0;
    a.emplace_back(CSBPunkt(d(rng), d(rng), 0), CSBPunkt(d(rng), d(rng), 0));
    // Every fourth pair (i = 3, 7, 11, ...) gets a random z and misses, so met_share should come
    // out near 0.75.
    b.emplace_back(CSBPunkt(d(rng), d(rng), z), CSBPunkt(d(rng), d(rng), 0));
  }
  long long items = 0, met = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    CSBPunkt x;
    for (int i = 0; i < n; ++i) met += a[i].Intersect(b[i], x) ? 1 : 0;
    benchmark::DoNotOptimize(x);
    items += n;
  }
  SetAllocCounter(state, before, items);
  state.counters["met_share"] = benchmark::Counter(static_cast<double>(met) / static_cast<double>(items));
  state.SetItemsProcessed(items);
}
BENCHMARK(BM_IntersectLinePairs)->Unit(benchmark::kMillisecond);

// A star-shaped polygon of 10k vertices, built and validated once.
const CSBVieleck& BigPolygon() {
  // Built on the first call only. The benchmarks call this ahead of their loops, which keeps the
  // building out of the times and counts.
  static const CSBVieleck poly = [] {
    const int n = 10'000;
    std::vector<double> u(n), v(n);
    for (int i = 0; i < n; ++i) {
      double t = 2.0 * pile::geo::kPi * i / n;
      // r stays between 65 and 135 and t only grows, so the outline cannot cross itself. t stops
      // short of a full turn, so the first vertex is not repeated.
      double r = 100.0 + 30.0 * std::sin(7.0 * t) + 5.0 * std::sin(53.0 * t);
      u[i] = r * std::cos(t);
      v[i] = r * std::sin(t);
    }
    return CSBVieleck(g_PlaneXY(), u.data(), v.data(), n);
  }();
  return poly;
}

std::vector<CSBPunkt> QueryPoints() {
  std::vector<CSBPunkt> q;
  std::mt19937 rng(3);
  // The square reaches beyond the largest radius of 135, so points fall on both sides of the
  // outline. The polygon covers about 32'870 of 78'400 square units, an expected share inside of
  // about 0.42.
  std::uniform_real_distribution<double> d(-140, 140);
  // The number of points must stay a power of two, because the callers wrap their index with `&
  // 1023`.
  for (int i = 0; i < 1024; ++i) q.emplace_back(d(rng), d(rng), 0.0);
  return q;
}

void BM_PointInPolygonLocal(benchmark::State& state) {
  const CSBVieleck& poly = BigPolygon();
  if (!poly.IsValid()) {
    state.SkipWithError("polygon not valid");
    return;
  }
  const std::vector<CSBPunkt> q = QueryPoints();
  long long items = 0, inside = 0;
  std::size_t k = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    // The mask starts over after the last point: k = 1024 reads q[0] again.
    const CSBPunkt& p = q[k++ & 1023];
    inside += poly.ContainsLocal(p.x, p.y);
    ++items;
  }
  SetAllocCounter(state, before, items);
  state.counters["inside_share"] = benchmark::Counter(static_cast<double>(inside) / static_cast<double>(items));
  state.SetItemsProcessed(items);
}
BENCHMARK(BM_PointInPolygonLocal)->Unit(benchmark::kMicrosecond);

void BM_PointInPolygonGlobal(benchmark::State& state) {
  const CSBVieleck& poly = BigPolygon();
  // The same seed gives the same points as in the local test, so the two can be compared.
  const std::vector<CSBPunkt> q = QueryPoints();
  long long items = 0, inside = 0;
  std::size_t k = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    inside += poly.Contains(q[k++ & 1023]);
    ++items;
  }
  SetAllocCounter(state, before, items);
  state.SetItemsProcessed(items);
  state.counters["inside_share"] = benchmark::Counter(static_cast<double>(inside) / static_cast<double>(items));
}
BENCHMARK(BM_PointInPolygonGlobal)->Unit(benchmark::kMicrosecond);

// Not a hot loop: it allocates the copy's arrays, which also shows that the
// counter sees allocations.
void BM_ValidatePolygon(benchmark::State& state) {
  const CSBVieleck& poly = BigPolygon();
  long long items = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    // The copy is also destroyed within the iteration, so the time includes freeing it.
    CSBVieleck copy(poly);  // copying validates again
    benchmark::DoNotOptimize(copy.IsValid());
    ++items;
  }
  SetAllocCounter(state, before, items);
}
BENCHMARK(BM_ValidatePolygon)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

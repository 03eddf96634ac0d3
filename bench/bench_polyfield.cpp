// Cutting polygon fields: a finely divided swept cylinder of about 1 000,
// 10 000 and 100 000 triangles cut by a tilted plane through its middle,
// with and without the section outlines. The counter "s_per_triangle" is
// the time per triangle of the field, printed with "n" for nanoseconds;
// goal: flat within 2x over the sizes.
// For reference only: the union of the cuts of 2 000 triangles by the 12
// triangles of a box, which ends with the pairwise duplicate check.
#include <benchmark/benchmark.h>

#include "foundation/PointLists.h"
#include "graphics/PolyField.h"
#include "geometry/SBEbene.h"

namespace {

// A cylinder of radius 1 and length 4 along -z whose triangulation has
// about `triangles` triangles (4 per point of the circle).
CPolyField Cylinder(int triangles) {
  CPolyField field(nullptr, 0x808080, true);
  field.AddSweep(MakeXYZ(0, 0, 0), MakeXYZ(0, 0, -4), MakeCircleXYVector(1.0, triangles / 4 + 1));
  field.Triangulate();
  return field;
}

void BM_CutByPlane(benchmark::State& state) {
  const CPolyField field = Cylinder(static_cast<int>(state.range(0)));
  const bool outlines = state.range(1) != 0;
  const CSBEbene plane(CSBPunkt(0.0, 0.0, -2.0), CSBVektor(1.0, 0.0, 0.3), CSBVektor(0.0, 1.0, 0.2));
  const CutSide side{0.0, 0.0, 1.0, true};
  size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CPolyField work = field;
    state.ResumeTiming();
    work.CutByPlane(plane, side, outlines);
    kept = static_cast<size_t>(work.GetPolygonCount());
    benchmark::DoNotOptimize(kept);
  }
  const double n = field.GetPolygonCount();
  state.counters["triangles"] = n;
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["s_per_triangle"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CutByFieldUnion(benchmark::State& state) {
  const CPolyField field = Cylinder(2000);
  CPolyField box(nullptr, 0, true);
  box.SetBox(MakeXYZ(0.5, 0, -1), MakeXYZ(0.5, 0, -3), 1.2, 1.2);
  box.Triangulate();
  const CutSide side{0.5, 0.0, -2.0, true};
  size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CPolyField work = field;
    state.ResumeTiming();
    work.CutByField(box, side, false, true);
    kept = static_cast<size_t>(work.GetPolygonCount());
    benchmark::DoNotOptimize(kept);
  }
  state.counters["triangles"] = field.GetPolygonCount();
  state.counters["cutter"] = box.GetPolygonCount();
  state.counters["kept"] = static_cast<double>(kept);
}

}  // namespace

BENCHMARK(BM_CutByPlane)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"triangles", "outlines"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutByFieldUnion)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

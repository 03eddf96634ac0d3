// The wall solver: a design with 10, 100 and 1000 soil layers and 10 loads
// (the time per layer must stay flat), the trial wedges of a berm with 10
// and 1000 trial angles and the deep slip joint's polygons with 10 and 1000
// lamellae (flat per trial and per lamella), and the report of a 1000-layer
// position against reading the same RTF into a QTextDocument.
#include <benchmark/benchmark.h>

#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/solver/Ground.h"
#include "platform/solver/Kranz.h"
#include "platform/solver/Report.h"
#include "platform/richedit/RtfReader.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

using namespace pile::solver;

namespace {

// An anchored wall in `layers` layers of alternating sand and clay, 8 m
// retained, with 10 loads of every kind.
WallInput Wall(int layers) {
  WallInput in;
  in.hasInput = true;
  in.moduleName = "G2";
  in.system = 1;
  in.kumlag = 1;
  in.wandHw = 8.0;
  in.tiefeAnker = 1.5;
  in.ankerNeigung = 20;
  in.ankerAbstand = 2.5;
  in.etaP = 1.0;
  in.inGrad = 1;
  in.gep[0] = 1.4, in.gep[1] = 1.3, in.gep[2] = 1.2;
  in.tgh = 5.0;
  in.tgv = 9.0;
  const double thickness = 24.0 / layers;
  for (int i = 0; i < layers; ++i) {
    LayerInput l;
    l.sd = i + 1 == layers ? 60.0 : thickness;
    l.gamma = 18 + i % 3;
    l.gammaFeucht = l.gamma + 2;
    l.phi = i % 2 ? 25.0 : 32.5;
    l.coh = i % 2 ? 8.0 : 0.0;
    l.deltaA = l.delta = 2.0 / 3.0 * l.phi;
    l.deltaP = l.deltp = -0.5 * l.phi;
    in.layers.push_back(l);
  }
  for (int i = 0; i < 10; ++i) {
    LoadInput l;
    l.art = i % 4;
    l.lf = 1 + i % 3;
    l.v = 5 + i;
    l.h = i % 4 == 1 ? 0.0 : 1.0 + i;
    l.x = 0.5 * i;
    l.y = 0.3 * i;
    l.b = 1.0;
    in.loads.push_back(l);
  }
  return in;
}

void BM_SolveLayers(benchmark::State& state) {
  const WallInput in = Wall(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    WallResult r = Solve(in);
    if (r.abbruch != 0) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["per_layer"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SolveLayers)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TrialWedge(benchmark::State& state) {
  WallInput in = Wall(3);
  in.mitberme = 1;
  in.bermeAbstand = 1.5;
  in.bermeDicke = 2.0;
  in.bermeNeigung = 30;
  in.bermeGamma = 19;
  const Ground g = Ground::Build(in, 120);
  const int angles = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Down the retained height, one wedge search per metre.
    double sum = 0;
    for (int z = 1; z <= 8; ++z) sum += TrialWedge(g, z, static_cast<size_t>(&g.LayerAt(z) - g.layers.data()), 10.0, 1, angles).ordinate;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_trial"] = benchmark::Counter(8.0 * angles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrialWedge)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_KranzPolygons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Lamella> lamellae(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    lamellae[i].weight = 50.0 + i % 7;
    lamellae[i].phi = 30.0 + i % 5;
    lamellae[i].hLoad = i % 3;
  }
  for (auto _ : state) {
    double possible = 0;
    std::vector<Lamella> work = lamellae;
    SolveLamellae(work, 80.0, 150.0, 40.0, 12.0, 20.0, possible);
    benchmark::DoNotOptimize(possible);
  }
  state.counters["per_lamella"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KranzPolygons)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The report of a 1000-layer position, and reading the same RTF.
struct Thousand {
  WallInput in = Wall(1000);
  WallResult result = Solve(in);
  std::string rtf = BuildReport(in, &result, "");
};

Thousand& Big() {
  static Thousand t;
  return t;
}

void BM_Report1000Layers(benchmark::State& state) {
  Thousand& t = Big();
  for (auto _ : state) benchmark::DoNotOptimize(BuildReport(t.in, &t.result, ""));
  state.counters["bytes"] = static_cast<double>(t.rtf.size());
}
BENCHMARK(BM_Report1000Layers)->Unit(benchmark::kMillisecond);

void BM_ReadReport1000Layers(benchmark::State& state) {
  Thousand& t = Big();
  for (auto _ : state) {
    QTextDocument doc;
    richedit::ReadRtf(t.rtf, doc);
    benchmark::DoNotOptimize(doc.characterCount());
  }
}
BENCHMARK(BM_ReadReport1000Layers)->Unit(benchmark::kMillisecond);

}  // namespace

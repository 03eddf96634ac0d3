// The wall solver: a design with 10, 100 and 1000 soil layers and 10 loads
// (the time per layer must stay flat), 1000 layers with 1000 loads, each
// with the evaluations of its embedment searches counted (all of them); two
// designs over a berm with loads (the same counts); the trial wedges of a
// berm with 10 and 1000 trial angles and the deep slip joint's polygons
// with 10 and 1000 lamellae (flat per trial and per lamella); the report of
// a 1000-layer position against reading the same RTF into a QTextDocument;
// `pilehost calc` of a position with 1000 layers and 1000 loads as a
// whole process; check mode against the design of the same position; and
// a high anchor's design against a low one's.
#include <benchmark/benchmark.h>

#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/PilehostCalc.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/Ground.h"
#include "platform/solver/Kranz.h"
#include "platform/solver/Report.h"
#include "platform/richedit/RtfReader.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

using namespace pile::solver;
namespace fs = std::filesystem;

namespace {

// An anchored wall in `layers` layers of alternating sand and clay, 8 m
// retained, with `loads` loads of every kind.
WallInput Wall(int layers, int loads = 10) {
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
  for (int i = 0; i < loads; ++i) {
    LoadInput l;
    l.art = i % 4;
    l.lf = 1 + i % 3;
    l.v = 5 + i % 10;
    l.h = i % 4 == 1 ? 0.0 : 1.0 + i % 10;
    l.x = 0.5 * (i % 10);
    l.y = 0.3 * (i % 10);
    l.b = 1.0;
    in.loads.push_back(l);
  }
  return in;
}

void BM_SolveLayers(benchmark::State& state) {
  const WallInput in = Wall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int evaluations = 0, longest = 0, searches = 0;
  for (auto _ : state) {
    WallResult r = Solve(in);
    if (r.abbruch != 0) state.SkipWithError(r.message.c_str());
    evaluations = longest = searches = 0;
    for (const DesignCase& c : r.cases) {
      evaluations += c.residualEvaluations;
      longest = std::max(longest, c.longestSearch);
      ++searches;
    }
    benchmark::DoNotOptimize(r);
  }
  state.counters["per_layer"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Every residual evaluation of the embedment searches of all
  // combinations, and the most one search took.
  state.counters["evaluations"] = evaluations;
  state.counters["per_combination"] = searches ? static_cast<double>(evaluations) / searches : 0.0;
  state.counters["longest_search"] = longest;
}
BENCHMARK(BM_SolveLayers)->Args({10, 10})->Args({100, 10})->Args({1000, 10})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

// A design over a berm with loads: the trial wedges at their stations for
// each total area load, and the embedment searches on them. Arg 0: a
// cantilever retaining 3.5 m of sand behind a berm 0.8 m from the wall with
// area loads of 10 kN/m² permanent and 10 variable, whose critical plane
// rests on the berm's crest over a range of depths; arg 1: an anchored wall
// retaining 6 m, a cohesive top layer (its minimum pressure from wedges of
// its own), groundwater, a berm 1.0 m from the wall, area, strip and line
// loads.
WallInput BermWall(int kind) {
  WallInput in;
  in.hasInput = true;
  in.moduleName = kind == 0 ? "G1" : "G2";
  in.system = kind == 0 ? 0 : 1;
  in.kumlag = 1;
  in.wandHw = kind == 0 ? 3.5 : 6.0;
  in.tiefeAnker = kind == 0 ? 0.0 : 1.5;
  in.etaP = 1.0;
  in.inGrad = 1;
  in.gep[0] = 1.4, in.gep[1] = 1.3, in.gep[2] = 1.2;
  const auto layer = [](double sd, double gamma, double phi, double coh) {
    LayerInput l;
    l.sd = sd, l.gamma = gamma, l.gammaFeucht = gamma + 2, l.phi = phi, l.coh = coh;
    l.deltaA = l.delta = 2.0 / 3.0 * phi;
    l.deltaP = l.deltp = -0.5 * phi;
    return l;
  };
  in.mitberme = 1;
  in.bermeGamma = 18;
  const auto load = [](int art, int lf, double v, double x, double b) {
    LoadInput l;
    l.art = art, l.lf = lf, l.v = v, l.x = x, l.b = b;
    return l;
  };
  if (kind == 0) {
    in.layers = {layer(50, 18, 32.5, 0)};
    in.bermeAbstand = 0.8, in.bermeDicke = 1.2, in.bermeNeigung = 28;
    in.loads = {load(1, 1, 10, 0, 0), load(1, 2, 10, 0, 0)};
  } else {
    in.layers = {layer(4, 19, 27.5, 6), layer(50, 18, 32.5, 0)};
    in.tgh = 3.0;
    in.tgv = 7.0;
    in.bermeAbstand = 1.0, in.bermeDicke = 1.5, in.bermeNeigung = 30;
    in.loads = {load(1, 1, 10, 0, 0), load(1, 2, 10, 0, 0), load(2, 2, 20, 1.0, 2.0), load(3, 1, 15, 3.0, 0)};
  }
  return in;
}

void BM_SolveBerm(benchmark::State& state) {
  const WallInput in = BermWall(static_cast<int>(state.range(0)));
  int evaluations = 0, longest = 0;
  for (auto _ : state) {
    WallResult r = Solve(in);
    if (r.abbruch != 0) state.SkipWithError(r.message.c_str());
    evaluations = longest = 0;
    for (const DesignCase& c : r.cases) {
      evaluations += c.residualEvaluations;
      longest = std::max(longest, c.longestSearch);
    }
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = evaluations;
  state.counters["longest_search"] = longest;
}
BENCHMARK(BM_SolveBerm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    for (int z = 1; z <= 8; ++z) sum += TrialWedge(g, z, g.LayerAt(z), 10.0, 1, angles).ordinate;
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

// The design of the 100-layer wall with its anchor high (20 % of the
// retained height) and low (90 %, where the free support holds with part
// of the resistance: the actions' moment about the anchor is searched for
// its turn after the whole resistance's was never reached). Goal: the low
// anchor at most 1.5 times the high one; "mu" the governing share of the
// resistance, "evaluations" every residual evaluation of the searches.
void BM_AnchorDepth(benchmark::State& state) {
  WallInput in = Wall(100);
  in.tiefeAnker = 0.01 * static_cast<double>(state.range(0)) * in.wandHw;
  double mu = 0.0;
  int evaluations = 0;
  for (auto _ : state) {
    WallResult r = Solve(in);
    if (r.abbruch != 0) state.SkipWithError(r.message.c_str());
    evaluations = 0;
    for (const DesignCase& c : r.cases) evaluations += c.residualEvaluations;
    mu = r.abbruch == 0 ? r.Governing().mu : 0.0;
    benchmark::DoNotOptimize(r);
  }
  state.counters["mu"] = mu;
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_AnchorDepth)->Arg(20)->Arg(90)->Unit(benchmark::kMillisecond);

// Check mode against the design of the same position: the check designs
// each combination first, then either keeps that state (a wall longer than
// it needs, x1.5) or checks the shorter wall with the scaled resistance
// (x0.7). Goal: at most twice the design ("vs_design" at most 2). The
// check and the design run in turns, so that a drifting machine times
// both alike. Arg 0: the anchored wall of 100 layers (free support); 1:
// the same fully fixed; 2: the cantilever over a berm (trial wedges).
// The second argument is the given embedment in tenths of the needed one.
void BM_CheckMode(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  WallInput design = kind == 2 ? BermWall(0) : Wall(100);
  if (kind == 1) design.system = 3;
  const WallResult designed = Solve(design);
  if (designed.abbruch != 0) {
    state.SkipWithError(designed.message.c_str());
    return;
  }
  WallInput check = design;
  check.berart = 1;
  check.einbindetiefe = 0.1 * static_cast<double>(state.range(1)) * (designed.tCal + designed.deltaT);
  double checkSeconds = 0.0, designSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    WallResult c = Solve(check);
    const auto t1 = std::chrono::steady_clock::now();
    WallResult d = Solve(design);
    const auto t2 = std::chrono::steady_clock::now();
    if (c.abbruch != 0) state.SkipWithError(c.message.c_str());
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(d);
    const double check = std::chrono::duration<double>(t1 - t0).count();
    checkSeconds += check;
    designSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(check);
  }
  state.counters["vs_design"] = designSeconds > 0.0 ? checkSeconds / designSeconds : 0.0;
}
BENCHMARK(BM_CheckMode)
    ->ArgsProduct({{0, 1, 2}, {7, 15}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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

// The example with 1000 soil layers and 1000 loads (area, strip and line
// loads of load cases 1 and 2), written beside a temporary folder.
fs::path ThousandPosition(const fs::path& dir) {
  const TD_HANDLE doc = TREEDOC_OpenDoc(EXAMPLE_PATH);
  if (!doc) std::abort();
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  const TD_HANDLE soil = TREEDOC_FindFirstChild(input, "bode");
  const TD_HANDLE loads = TREEDOC_FindFirstChild(input, "last");
  TREEDOC_DeleteAllElements(soil, "gruppe");
  TREEDOC_DeleteAllElements(loads, "gruppe");
  TREEDOC_SetInt(soil, "in_grad", 1);
  for (int i = 0; i < 1000; ++i) {
    const TD_HANDLE l = TREEDOC_AddChildElement(soil, "gruppe");
    TREEDOC_SetInt(l, "nr", i + 1);
    TREEDOC_SetString(l, "kurz", i % 2 ? "TL" : "SE");
    TREEDOC_SetString(l, "bez", i % 2 ? "Ton" : "Sand");
    TREEDOC_SetDouble(l, "sd", i + 1 == 1000 ? 60.0 : 0.024);
    TREEDOC_SetDouble(l, "gamma", 18 + i % 3);
    TREEDOC_SetDouble(l, "gamma_feucht", 20 + i % 3);
    TREEDOC_SetDouble(l, "phi", i % 2 ? 25.0 : 32.5);
    TREEDOC_SetDouble(l, "delta", i % 2 ? 15.0 : 20.0);
    TREEDOC_SetDouble(l, "deltp", i % 2 ? -12.5 : -16.0);
    TREEDOC_SetDouble(l, "coh", i % 2 ? 8.0 : 0.0);
  }
  for (int i = 0; i < 1000; ++i) {
    const TD_HANDLE l = TREEDOC_AddChildElement(loads, "gruppe");
    TREEDOC_SetInt(l, "lf", 1 + i % 2);
    TREEDOC_SetInt(l, "art", 1 + i % 3);
    TREEDOC_SetString(l, "bez", ("Last " + std::to_string(i + 1)).c_str());
    TREEDOC_SetDouble(l, "v", 1.0 + i % 5);
    TREEDOC_SetDouble(l, "h", i % 3 == 0 ? 0.0 : 0.5);
    TREEDOC_SetDouble(l, "m", 0.0);
    TREEDOC_SetDouble(l, "x", 0.5 + 0.01 * (i % 100));
    TREEDOC_SetDouble(l, "y", 0.0);
    TREEDOC_SetDouble(l, "b", 1.0);
    TREEDOC_SetInt(l, "stelle", 0);
  }
  const fs::path pos = dir / "tausend.kvx";
  if (!TREEDOC_SaveDocAs(doc, pos.c_str())) std::abort();
  TREEDOC_CloseDoc(doc);
  return pos;
}

// `pilehost calc` of that position, the whole process: load the module,
// read, check, solve 1000 layers and 1000 loads, write the report with its
// diagrams, save; on one processor, after a warm-up, five times, the median
// standing for them. Goal: under a second ("second_ratio" below 1). The
// position's profile is far too weak for its loads: the run must end with
// status 3 (calculated, a check not met), which is told apart from 0.
void BM_PilehostCalc1000(benchmark::State& state) {
  PilehostCalc pilehost;
  const fs::path dir = TheBenchRoot().dir;
  const fs::path source = ThousandPosition(dir), pos = dir / "calc.kvx";
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) {
      const PilehostCalc::Run r = pilehost.Calc(source, pos, true);
      if (r.status != PilehostCalc::kCheckNotMet) {
        state.SkipWithError(r.status == PilehostCalc::kChecksMet ? "pilehost calc: every check met, expected one not met"
                                                                 : "pilehost calc failed");
        return;
      }
      if (i > 0) ms.push_back(r.ms);  // the first warms up
    }
    state.SetIterationTime(Median(ms) / 1000.0);
  }
  state.counters["calc_ms"] = Median(ms);
  state.counters["second_ratio"] = Median(ms) / 1000.0;
  state.counters["runs"] = static_cast<double>(ms.size());
}
BENCHMARK(BM_PilehostCalc1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

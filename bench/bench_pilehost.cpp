// `pilehost calc` of the example, end to end, as a whole process (load the
// module, read, check, solve, write the report with its diagrams, save),
// against its yardstick: the same position with every diagram of the
// report switched off, which calculates and writes the same report without
// pictures. The two run in turn (A B, then B A, ...) after a warm-up pair,
// in wall time, and their medians stand for them. Goal: the calculation
// with its diagrams at most 1.5 times the one without ("ratio").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bench/PilehostCalc.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPairs = 9;
constexpr double kGoal = 1.5;

std::string ReadAll(const fs::path& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// The example with every diagram switch of the report ("grafik_*") off.
fs::path WithoutDiagrams(const fs::path& dir) {
  const std::string text = std::regex_replace(ReadAll(EXAMPLE_PATH), std::regex(R"((grafik_[a-z_]+)="1")"), "$1=\"0\"");
  const fs::path out = dir / "ohne-diagramme.kvx";
  FILE* f = std::fopen(out.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
  std::fclose(f);
  return out;
}

void BM_PilehostCalc(benchmark::State& state) {
  PilehostCalc pilehost;
  const fs::path dir = TheBenchRoot().dir;
  const fs::path with = EXAMPLE_PATH, without = WithoutDiagrams(dir);
  const auto run = [&](const fs::path& source, const char* copy, std::vector<double>* into) {
    const PilehostCalc::Run r = pilehost.Calc(source, dir / copy);
    // The example meets every check: 3 (a check not met) is as wrong here as a failure.
    if (r.status != PilehostCalc::kChecksMet) {
      state.SkipWithError(r.status == PilehostCalc::kCheckNotMet ? "pilehost calc: a check of the example is not met"
                                                                 : "pilehost calc failed");
      return false;
    }
    if (into) into->push_back(r.ms);
    return true;
  };
  std::vector<double> a, b, ratios;
  for (auto _ : state) {
    if (!run(with, "a.kvx", nullptr) || !run(without, "b.kvx", nullptr)) return;  // warm-up
    for (int i = 0; i < kPairs; ++i) {
      const bool aFirst = i % 2 == 0;
      if (!run(aFirst ? with : without, aFirst ? "a.kvx" : "b.kvx", aFirst ? &a : &b) ||
          !run(aFirst ? without : with, aFirst ? "b.kvx" : "a.kvx", aFirst ? &b : &a))
        return;
      ratios.push_back(a.back() / b.back());
    }
    state.SetIterationTime(Median(a) / 1000.0);
  }
  state.counters["with_diagrams_ms"] = Median(a);
  state.counters["without_diagrams_ms"] = Median(b);
  state.counters["ratio"] = Median(ratios);
  state.counters["goal_ratio"] = Median(ratios) / kGoal;
  state.counters["pairs"] = static_cast<double>(ratios.size());
}
BENCHMARK(BM_PilehostCalc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The load data inside the position's life:
//   BM_WriteWall: 100 writes of the example wall (its one load, and 1000
//     loads), with the combinations generated at every write and, as
//     anchor, with the generation locked. Goal: the generation costs under
//     10 % more.
//   BM_Generate: the generation alone with 1 to 64 variable actions; the
//     time per combination formed shows how it grows with their number.
//   BM_TakeOver: reading a position whose take-overs (mode 2) come from
//     200 positions of a generated project folder (two actions and support
//     "A" each), with 20 or 200 active take-overs. Counts the source
//     documents opened per run (one per take-over). Goal: time per
//     take-over flat within 1.5x, within 3x of the anchor.
//   BM_WalkExportsAnchor: opening the same files and walking their
//     "exports" with the document store alone.
// The goals are printed at the end as ratios of the run's own figures.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "loads/LUData.h"
#include "host/PileData.h"
#include "platform/docstore/TREEDOC.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSources = 200;

// A temporary program root, user folder, registry and project folder.
struct TempTree {
  fs::path dir, project;
  TempTree() {
    std::string tmpl = (fs::temp_directory_path() / "bench-loads-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    project = dir / "projekt";
    for (const char* sub : {"root/prog", "root/pi", "user", "registry", "projekt"}) fs::create_directories(dir / sub);
    setenv("PILE_PROGRAM_ROOT", (dir / "root").c_str(), 1);
    setenv("PILE_USER_DIR", (dir / "user").c_str(), 1);
    setenv("PILE_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    TREEDOC_SetDurability(0);
    for (int i = 0; i < kSources; ++i) WriteSource(i);
  }
  ~TempTree() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static std::string Name(int i) { return fmt::format("P{:03}", i); }

  // A column with a permanent and a variable action and the support "A".
  void WriteSource(int i) const {
    const TD_HANDLE doc = TREEDOC_CreateDoc("");
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    TREEDOC_SetString(root, "progname", "COLM");
    TREEDOC_SetString(root, "modulename", "B1");
    const TD_HANDLE lk = TREEDOC_AddChildElement(TREEDOC_AddChildElement(root, "input"), "lastUeberlagerung");
    TREEDOC_SetInt(lk, "version", 2);
    TREEDOC_SetInt(lk, "lknorm", 3);
    const TD_HANDLE actions = TREEDOC_AddChildElement(lk, "einwirkungen");
    for (int a = 1; a <= 2; ++a) {
      const TD_HANDLE e = TREEDOC_AddChildElement(actions, "einwirkung");
      TREEDOC_SetInt(e, "einw", a);
      TREEDOC_SetInt(e, "indexGruppe", a - 1);
      TREEDOC_SetInt(e, "indexGruppeHHHH", a - 1);
      TREEDOC_SetString(e, "desc", a == 1 ? "1: Eigengewicht" : "2: Verkehr");
    }
    const TD_HANDLE support = TREEDOC_AddChildElement(TREEDOC_AddChildElement(root, "exports"), "folder");
    TREEDOC_SetString(support, "desc", "A");
    for (int a = 1; a <= 2; ++a) {
      const TD_HANDLE action = TREEDOC_AddChildElement(support, "folder");
      TREEDOC_SetString(action, "desc", a == 1 ? "1: Eigengewicht" : "2: Verkehr");
      for (const char* direction : {"x-x", "z-z"}) {
        const TD_HANDLE dir = TREEDOC_AddChildElement(action, "folder");
        TREEDOC_SetString(dir, "desc", direction);
        for (const char* desc : {"max", "min"}) {
          const TD_HANDLE v = TREEDOC_AddChildElement(dir, "value");
          TREEDOC_SetString(v, "desc", desc);
          TREEDOC_SetString(v, "varName", "A");
          // The permanent action's extremes coincide; the variable one changes sign.
          const double extreme = a == 1 ? 10.0 : desc[1] == 'a' ? 8.0 : -4.0;
          TREEDOC_SetDouble(v, "val", extreme + i * 0.01);
          TREEDOC_SetString(v, "unit", "kN");
        }
      }
    }
    TREEDOC_SaveDocAs(doc, (project / (Name(i) + ".kvx")).c_str());
    TREEDOC_CloseDoc(doc);
  }
};

TempTree& Tree() {
  static TempTree tree;
  return tree;
}

// The example wall with `loads` loads in all (its own first, the others
// copies of it spread along the wall and over three load cases).
void WithLoads(CPileData& wall, int loads) {
  if (wall.m_Loads.empty() || loads <= static_cast<int>(wall.m_Loads.size())) return;
  const LoadEntry model = wall.m_Loads.front();
  while (static_cast<int>(wall.m_Loads.size()) < loads) {
    LoadEntry& l = wall.m_Loads.emplace_back(model);
    const int k = static_cast<int>(wall.m_Loads.size());
    l.lf = 2 + k % 3;
    l.bez = fmt::format("Last {}", k);
    l.x.SetValue(0.01 * k);
    l.v.SetValue(1.0 + k % 7);
  }
}

void BM_WriteWall(benchmark::State& state) {
  Tree();
  const bool locked = state.range(0) != 0;
  const int loads = static_cast<int>(state.range(1));
  const TD_HANDLE doc = TREEDOC_OpenDoc(EXAMPLE_PATH);
  if (!doc) {
    state.SkipWithError("the example is missing");
    return;
  }
  CPileData wall;
  wall.m_hDoc = doc;
  wall.ReadData(doc);
  WithLoads(wall, loads);
  wall.m_LKData.generationLocked = locked;
  for (auto _ : state)
    for (int i = 0; i < 100; ++i) wall.WriteData(doc);
  state.SetLabel(locked ? "anchor: generation locked" : "combinations generated");
  state.counters["loads"] = static_cast<double>(wall.m_Loads.size());
  TREEDOC_CloseDoc(doc);
}
// Interleaved: per wall, generated and locked one after the other.
BENCHMARK(BM_WriteWall)
    ->ArgsProduct({{0, 1}, {1, 1000}})
    ->ArgNames({"locked", "loads"})
    ->Unit(benchmark::kMillisecond);

// The generation alone with 1 to 64 variable actions besides the permanent
// one, each of a category of its own, so that each leads combinations of
// its own: the counter "per_combination" shows how the cost grows with
// their number.
void BM_Generate(benchmark::State& state) {
  Tree();
  const int variable = static_cast<int>(state.range(0));
  const TD_HANDLE doc = TREEDOC_OpenDoc(EXAMPLE_PATH);
  if (!doc) {
    state.SkipWithError("the example is missing");
    return;
  }
  CPileData wall;
  wall.m_hDoc = doc;
  wall.ReadData(doc);
  CLKData& lk = wall.m_LKData;
  lk.actions.clear();
  lk.loadCases.clear();
  CLKData::LK_EinwType permanent;
  permanent.einw = 1;
  permanent.desc = "1: Eigengewicht";
  lk.actions.push_back(permanent);
  for (int k = 0; k < variable; ++k) {
    CLKData::LK_EinwType a;
    a.einw = 2 + k;
    a.indexGruppeHHHH = 1;
    a.indexGruppe = lk.GetGroupListIndex(1);
    a.indexKategorie = k;
    a.desc = fmt::format("{}: Veränderlich {}", a.einw, k + 1);
    lk.actions.push_back(a);
  }
  // A load case per action.
  for (const CLKData::LK_EinwType& a : lk.actions) lk.loadCases.push_back({a.einw, a.einw, 0});
  bool formed = true;
  for (auto _ : state) formed = lk.Generate();
  if (!formed || lk.results.empty()) {
    state.SkipWithError("no combinations formed");
    TREEDOC_CloseDoc(doc);
    return;
  }
  using C = benchmark::Counter;
  const double combinations = static_cast<double>(lk.results.size());
  state.counters["combinations"] = combinations;
  state.counters["per_combination"] = C(combinations, C::kIsIterationInvariantRate | C::kInvert);
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_Generate)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->ArgName("variable")->Unit(benchmark::kMillisecond);

// A destination wall in the project folder with `count` take-overs.
TD_HANDLE MakeDestination(int count) {
  const fs::path path = Tree().project / fmt::format("wand{}.kvx", count);
  const TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  {
    CPileData wall;
    wall.m_strProgName = "PILE";
    wall.m_strModuleName = "G2";
    wall.m_nLKNorm = 3;
    wall.WriteData(doc);
  }
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  const TD_HANDLE list = TREEDOC_AddChildElement(input, "lastUebernahme");
  for (int i = 0; i < count; ++i) {
    const TD_HANDLE lu = TREEDOC_AddChildElement(list, "lu");
    TREEDOC_SetString(lu, "position", TempTree::Name(i % kSources).c_str());
    TREEDOC_SetString(lu, "auflager", "A");
    TREEDOC_SetInt(lu, "einwModus", 2);
    TREEDOC_SetInt(lu, "aktiv", 1);
  }
  return doc;
}

void BM_TakeOver(benchmark::State& state) {
  Tree();
  const int count = static_cast<int>(state.range(0));
  const TD_HANDLE doc = MakeDestination(count);
  const long opensBefore = LoadTakeOverSourceOpens();
  size_t loads = 0;
  CPileData wall;
  wall.m_hDoc = doc;
  for (auto _ : state) {
    wall.CBaseData::ReadData(doc);
    loads = wall.m_LUData.GetCount() ? wall.m_LUData.At(0).m_load.size() : 0;
  }
  using C = benchmark::Counter;
  state.counters["opens_per_run"] =
      static_cast<double>(LoadTakeOverSourceOpens() - opensBefore) / static_cast<double>(state.iterations());
  state.counters["per_takeover"] = C(count, C::kIsIterationInvariantRate | C::kInvert);
  state.counters["loads_first"] = static_cast<double>(loads);
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_TakeOver)->Arg(20)->Arg(200)->ArgName("takeovers")->Unit(benchmark::kMillisecond);

size_t Walk(TD_HANDLE element) {
  size_t n = 0;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(element); c; c = TREEDOC_GetNextChild(c)) {
    n += std::string_view(TREEDOC_GetString(c, "desc")).size();
    n += static_cast<size_t>(TREEDOC_GetDouble(c, "val") != 0.0);
    n += std::string_view(TREEDOC_GetString(c, "unit")).size();
    n += Walk(c);
  }
  return n;
}

void BM_WalkExportsAnchor(benchmark::State& state) {
  Tree();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    size_t n = 0;
    for (int i = 0; i < count; ++i) {
      const TD_HANDLE doc =
          TREEDOC_OpenDoc((Tree().project / (TempTree::Name(i % kSources) + ".kvx")).c_str());
      n += Walk(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "exports"));
      TREEDOC_CloseDoc(doc);
    }
    benchmark::DoNotOptimize(n);
  }
  using C = benchmark::Counter;
  state.counters["per_takeover"] = C(count, C::kIsIterationInvariantRate | C::kInvert);
}
BENCHMARK(BM_WalkExportsAnchor)->Arg(20)->Arg(200)->ArgName("takeovers")->Unit(benchmark::kMillisecond);

// Prints the runs, then the goals as ratios of this run's figures.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
      const std::string key = r.run_name.function_name + "/" + r.run_name.args;
      const auto counter = [&](const char* name) {
        const auto it = r.counters.find(name);
        return it == r.counters.end() ? 0.0 : it->second.value;
      };
      time[key] = r.GetAdjustedCPUTime();
      perTakeOver[key] = counter("per_takeover");
      perCombination[key] = counter("per_combination");
    }
  }
  void Summary() {
    const auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    for (const char* loads : {"1", "1000"})
      std::printf("BM_WriteWall, %4s loads: generated / locked %.2f (goal: under 1.10)\n", loads,
                  ratio(time[std::string("BM_WriteWall/locked:0/loads:") + loads],
                        time[std::string("BM_WriteWall/locked:1/loads:") + loads]));
    const double t20 = perTakeOver["BM_TakeOver/takeovers:20"], t200 = perTakeOver["BM_TakeOver/takeovers:200"];
    std::printf("BM_TakeOver: per take-over, 200 / 20: %.2f (goal: at most 1.5)\n", ratio(t200, t20));
    std::printf("BM_TakeOver: per take-over at 200 / anchor: %.2f (goal: at most 3)\n",
                ratio(t200, perTakeOver["BM_WalkExportsAnchor/takeovers:200"]));
    std::printf("BM_Generate: per combination, 64 / 1 variable actions: %.2f\n",
                ratio(perCombination["BM_Generate/variable:64"], perCombination["BM_Generate/variable:1"]));
  }

 private:
  std::map<std::string, double> time, perTakeOver, perCombination;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}

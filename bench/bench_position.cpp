// The position data: writing and reading a full wall, and the calculation
// run with a large result, stale (the solver runs) and current (it does not).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/PileData.h"
#include "host/PlauCtrlV2.h"
#include "progdb/ProgDB.h"
#include "platform/docstore/TREEDOC.h"

namespace fs = std::filesystem;

namespace {

// A temporary program root, user folder and registry for the whole run.
struct TempTree {
  fs::path dir;
  TempTree() {
    std::string tmpl = (fs::temp_directory_path() / "bench-position-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    for (const char* sub : {"root/prog", "root/pi", "user", "registry"}) fs::create_directories(dir / sub);
    setenv("PILE_PROGRAM_ROOT", (dir / "root").c_str(), 1);
    setenv("PILE_USER_DIR", (dir / "user").c_str(), 1);
    setenv("PILE_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  }
  ~TempTree() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TempTree& Tree() {
  static TempTree tree;
  return tree;
}

void Set(CDouble& value, double plain, const std::string& formula, bool formulas) {
  if (formulas)
    value.SetText(formula.c_str());
  else
    value.SetValue(plain);
}

// A wall with 15 soil layers and 40 loads; with `formulas` every value is a
// formula over 200 variables of the position.
void FillWall(CPileData& wall, bool formulas) {
  wall.m_strProgName = "PILE";
  wall.m_strModuleName = "G2";
  wall.system = 1;
  wall.kumlag = 1;
  if (formulas) {
    for (int i = 0; i < 200; ++i) {
      wall.m_VarDef.AddEntry(
          CVarDef::MakeVariable("v" + std::to_string(i), "Wert " + std::to_string(i), "m", CDouble(1.0 + i * 0.01), 0));
    }
    wall.UpdateVariables();
  }
  auto f = [](int i, const char* op) {
    std::string text = "v";
    text += std::to_string(i % 200);
    text += op;
    text += 'v';
    text += std::to_string((i * 7) % 200);
    return text;
  };
  WallGeometry& g = wall.m_Geometry;
  Set(g.wand_hw, 6.0, f(1, "+"), formulas);
  Set(g.tiefe_anker, 1.5, f(2, "*"), formulas);
  Set(g.ankerneigung, 15, f(3, "+"), formulas);
  Set(g.eta_p, 1.0, f(4, "/"), formulas);
  for (int i = 0; i < 15; ++i) {
    SoilLayer l;
    l.kurz = "S" + std::to_string(i);
    l.bez = "Sand, mitteldicht";
    Set(l.sd, 1.0, f(i, "+"), formulas);
    Set(l.gamma, 18.0, f(i + 1, "*"), formulas);
    Set(l.gamma_feucht, 20.0, f(i + 2, "+"), formulas);
    Set(l.phi, 32.5, f(i + 3, "*"), formulas);
    Set(l.delta, 0.0, f(i + 4, "-"), formulas);
    Set(l.deltp, 0.0, f(i + 5, "-"), formulas);
    Set(l.coh, 0.0, f(i + 6, "-"), formulas);
    wall.m_Soil.layers.push_back(l);
  }
  for (int i = 0; i < 40; ++i) {
    LoadEntry load;
    load.art = i % 4;
    load.bez = "Last " + std::to_string(i);
    Set(load.h, 0.0, f(i, "-"), formulas);
    Set(load.v, 10.0, f(i + 1, "+"), formulas);
    Set(load.x, 0.5, f(i + 2, "*"), formulas);
    Set(load.y, 0.0, f(i + 3, "-"), formulas);
    Set(load.b, 2.0, f(i + 4, "+"), formulas);
    Set(load.m, 0.0, f(i + 5, "-"), formulas);
    wall.m_Loads.push_back(load);
  }
  for (CDouble& p : wall.m_PartialFactors) Set(p, 1.4, f(9, "/"), formulas);
  wall.UpdateVariables();
}

void BM_WriteReadWall(benchmark::State& state) {
  Tree();
  const bool formulas = state.range(0) != 0;
  CPileData wall;
  FillWall(wall, formulas);
  CPileData back;
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  for (auto _ : state) {
    wall.WriteData(doc);
    back.ReadData(doc);
    benchmark::DoNotOptimize(back.m_Soil.layers.size());
  }
  TREEDOC_CloseDoc(doc);
  state.SetLabel(formulas ? "formulas over 200 variables" : "plain values");
}
BENCHMARK(BM_WriteReadWall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The check of every value a calculation reads, by the one rule, on a wall
// of N layers and N loads each holding one damaged value: the plausibility
// check and the solver's input check of the written document. Linear in N.
void BM_CheckInput(benchmark::State& state) {
  Tree();
  const int n = static_cast<int>(state.range(0));
  CPileData wall;
  FillWall(wall, false);
  wall.m_Soil.layers.resize(static_cast<size_t>(n), wall.m_Soil.layers[0]);
  wall.m_Loads.resize(static_cast<size_t>(n), wall.m_Loads[2]);
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  wall.WriteData(doc);
  const TD_HANDLE bode = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "bode");
  for (TD_HANDLE g = TREEDOC_FindFirstChild(bode, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe"))
    TREEDOC_SetString(g, "delta_phi", "0.9");
  wall.m_hDoc = doc;
  wall.ReadData(doc);
  for (auto _ : state) {
    CPlauCtrlV2 items;
    wall.CheckPlausibilityV2(&items, 0);
    wall.CheckInputOfRun(items);
    benchmark::DoNotOptimize(items.m_Items.size());
  }
  state.SetComplexityN(n);
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_CheckInput)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The calculation run on a position whose input holds a 5 MB report part.
void BM_Recalc(benchmark::State& state) {
  Tree();
  const bool stale = state.range(0) != 0;
  CProgDB db;
  ProgInfo record;
  record.shortProgName = "PILE";
  record.shortModuleName = "G2";
  record.progVersion = 1.0;
  record.calcDLLName = BENCH_SOLVER_PATH;
  record.calcProcName = "BenchCalc";
  db.AddProgram("PILE", "G2", record);

  const fs::path path = Tree().dir / (stale ? "stale.kvx" : "current.kvx");
  TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  {
    CPileData source;
    source.SetProgDB(&db);
    FillWall(source, false);
    source.WriteData(doc);
    // The report editor's document: kept as it is and written back with the input.
    TD_HANDLE eTxt = TREEDOC_AddChildElement(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "eTXT");
    std::string rtf(5 << 20, 'x');
    TREEDOC_SetBinData(eTxt, "rtf", static_cast<int>(rtf.size()), rtf.data(), 1);
  }
  CPileData wall;
  wall.SetProgDB(&db);
  wall.m_hDoc = doc;
  wall.ReadData(doc);
  RecalcStatus status;
  wall.Recalc(&status, 0, 0);
  if (!status.bCalculated) state.SkipWithError("the solver did not run");
  // The report part goes through every run: read, written back, fingerprinted.
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  if (TREEDOC_GetBinDataLength(TREEDOC_FindFirstChild(input, "eTXT"), "rtf") != (5 << 20))
    state.SkipWithError("the report part did not stay in the input");
  for (auto _ : state) {
    if (stale) wall.ClearInputFingerprint();
    wall.Recalc(&status, 0, 0);
    benchmark::DoNotOptimize(status.bCalculated);
  }
  if (stale != (status.bCalculated != 0)) state.SkipWithError("the run did not do what it should");
  state.SetLabel(stale ? "stale: solver writes 50 x 2000 points" : "current: no solver call");
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_Recalc)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

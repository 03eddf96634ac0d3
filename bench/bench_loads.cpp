// The load data inside the position's life:
//   BM_WriteWall: 100 writes of the example wall, with the combinations
//     generated at every write and, as anchor, with the generation locked.
//     Goal: the generation costs under 10 % more.
//   BM_TakeOver: reading a position whose take-overs (mode 2) come from
//     200 positions of a generated project folder (two actions and support
//     "A" each), with 20 or 200 active take-overs. Counts the source
//     documents opened per run (one per take-over). Goal: time per
//     take-over flat within 1.5x, within 3x of the anchor.
//   BM_WalkExportsAnchor: opening the same files and walking their
//     "exports" with the document store alone.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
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

void BM_WriteWall(benchmark::State& state) {
  Tree();
  const bool locked = state.range(0) != 0;
  const TD_HANDLE doc = TREEDOC_OpenDoc(EXAMPLE_PATH);
  if (!doc) {
    state.SkipWithError("the example is missing");
    return;
  }
  CPileData wall;
  wall.m_hDoc = doc;
  wall.ReadData(doc);
  wall.m_LKData.generationLocked = locked;
  for (auto _ : state)
    for (int i = 0; i < 100; ++i) wall.WriteData(doc);
  state.SetLabel(locked ? "anchor: generation locked" : "combinations generated");
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_WriteWall)->Arg(0)->Arg(1)->ArgName("locked")->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();

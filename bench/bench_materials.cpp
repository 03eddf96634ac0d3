// The material database: opening a standard database of 10 000 objects over
// 50 norms, listing one norm's objects, fetching an object with and without
// the handler's cache, and recalculating an object of 200 formulas.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogues/AloyHandler.h"
#include "platform/materials/MATSTORE.h"
#include "platform/docstore/TREEDOC.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCategories = 5, kSubCategories = 2, kNorms = 5;  // 50 norms
constexpr int kObjectsPerNorm = 200;                              // 10 000 objects
constexpr int kFormulas = 200;

std::string Num(const char* prefix, int i) { return prefix + std::to_string(i); }

TD_HANDLE Add(TD_HANDLE parent, const char* kind, const std::string& name, int priority) {
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, kind);
  TREEDOC_SetString(e, "Name", name.c_str());
  TREEDOC_SetString(e, "Prioritaet", std::to_string(priority).c_str());
  return e;
}

void Property(TD_HANDLE parent, const std::string& shortName, const std::string& value, const std::string& formula) {
  const TD_HANDLE p = TREEDOC_AddChildElement(parent, "Eigenschaft");
  TREEDOC_SetString(p, "Name", shortName.c_str());
  TREEDOC_SetString(p, "Kurzname", shortName.c_str());
  TREEDOC_SetString(p, "Wert01", value.c_str());
  TREEDOC_SetString(p, "Formel", formula.c_str());
  TREEDOC_SetString(p, "Einheit", "N/mm²");
}

// A temporary program root with the large standard database, and a user
// folder with an object of 200 formulas: independent ones over an external
// value ("Einzeln") and a chain met in reverse order ("Kette").
struct Tree {
  fs::path dir;
  Tree() {
    std::string tmpl = (fs::temp_directory_path() / "bench-materials-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    for (const char* sub : {"root/material", "user/material", "registry"}) fs::create_directories(dir / sub);
    setenv("PILE_PROGRAM_ROOT", (dir / "root").c_str(), 1);
    setenv("PILE_USER_DIR", (dir / "user").c_str(), 1);
    setenv("PILE_REGISTRY_DIR", (dir / "registry").c_str(), 1);

    const TD_HANDLE doc = TREEDOC_CreateDoc("");
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    for (int c = 0; c < kCategories; ++c) {
      const TD_HANDLE cat = Add(root, "Kategorie", Num("Kategorie ", c), c);
      for (int s = 0; s < kSubCategories; ++s) {
        const TD_HANDLE sub = Add(cat, "Unterkategorie", Num("Gruppe ", s), s);
        for (int n = 0; n < kNorms; ++n) {
          const TD_HANDLE norm = Add(sub, "Norm", Num("Norm ", n), n);
          Property(norm, "gammaM", "1.1", "");
          Property(norm, "fyd", "0", "fyk/gammaM");
          for (int o = 0; o < kObjectsPerNorm; ++o) {
            const TD_HANDLE obj = Add(norm, "Objekt", Num("Objekt ", o), o);
            Property(obj, "fyk", std::to_string(200 + o), "");
            Property(obj, "fuk", std::to_string(340 + o), "");
            Property(obj, "E", "210000", "");
            Property(obj, "G", "81000", "");
            Property(obj, "alpha_T", "1,2e-5", "");
            Property(obj, "gamma", "78.5", "");
          }
        }
      }
    }
    if (!pile::materials::WriteDatabase(root, pile::materials::StandardDatabasePath())) std::abort();
    TREEDOC_CloseDoc(doc);

    const TD_HANDLE userDoc = TREEDOC_CreateDoc("");
    const TD_HANDLE norm =
        Add(Add(Add(TREEDOC_GetRootElement(userDoc), "Kategorie", "Rechnen", 0), "Unterkategorie", "Formeln", 0),
            "Norm", "Test", 0);
    const TD_HANDLE single = Add(norm, "Objekt", "Einzeln", 0);
    const TD_HANDLE chain = Add(norm, "Objekt", "Kette", 1);
    for (int i = 0; i < kFormulas; ++i) {
      const std::string name = fmt::format("f{:03}", i);
      Property(single, name, "0", "x*" + std::to_string(i + 1) + "+sqrt(" + std::to_string(i) + ")");
      // f000 = f001 + x, f001 = f002 + x, ...: the map meets the chain from
      // its far end, so every pass settles one more link.
      Property(chain, name, "0", i + 1 < kFormulas ? fmt::format("f{:03}+x", i + 1) : std::string("x"));
    }
    if (!pile::materials::WriteDatabase(TREEDOC_GetRootElement(userDoc), pile::materials::UserDatabasePath()))
      std::abort();
    TREEDOC_CloseDoc(userDoc);
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

// The last category, sub-category and norm: every lookup walks past the others.
const std::string kCategory = Num("Kategorie ", kCategories - 1);
const std::string kSub = Num("Gruppe ", kSubCategories - 1);
const std::string kNorm = Num("Norm ", kNorms - 1);

void BM_OpenStandard(benchmark::State& state) {
  TheTree();
  for (auto _ : state) {
    const TD_HANDLE root = MATSTORE_OpenStandard();
    if (!root) state.SkipWithError("not opened");
    MATSTORE_Close(root);
  }
}
BENCHMARK(BM_OpenStandard)->Unit(benchmark::kMillisecond);

void BM_GetObjectNames(benchmark::State& state) {
  TheTree();
  CAloyHandler h;
  std::vector<std::string> names;
  for (auto _ : state) {
    h.GetObjectNames(kCategory, kSub, kNorm, names);
    benchmark::DoNotOptimize(names.data());
  }
  if (names.size() != kObjectsPerNorm) state.SkipWithError("wrong list");
}
BENCHMARK(BM_GetObjectNames)->Unit(benchmark::kMicrosecond);

// Arg 0: a different object each time (the cache misses); 1: the same one.
void BM_GetObject(benchmark::State& state) {
  TheTree();
  CAloyHandler h;
  const bool warm = state.range(0) == 1;
  int i = 0;
  for (auto _ : state) {
    std::string name = Num("Objekt ", warm ? 7 : (i++ % kObjectsPerNorm));
    const CAloyObj o = h.GetObject(kCategory, kSub, kNorm, name);
    benchmark::DoNotOptimize(o.GetValueMap().size());
  }
  std::string name = "Objekt 7";
  if (h.GetObject(kCategory, kSub, kNorm, name).GetValue("fyd") != "188.182") state.SkipWithError("wrong value");
}
BENCHMARK(BM_GetObject)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: 200 independent formulas (two passes); 1: a chain of 200 formulas
// met in reverse order (one pass per link). The external value changes on
// every run, so every formula gives a new result.
void BM_Recalc(benchmark::State& state) {
  TheTree();
  CAloyHandler h;
  std::string name = state.range(0) == 1 ? "Kette" : "Einzeln";
  CAloyObj o = h.GetObject("Rechnen", "Formeln", "Test", name);
  if (o.GetFormulaMap().size() != kFormulas) state.SkipWithError("wrong object");
  double x = 1;
  for (auto _ : state) {
    x += 1;
    o.RecalcWithExternalVars({"x"}, {x});
  }
  // f000 of the single formulas and the chain's last link are x itself.
  char expected[32];
  std::snprintf(expected, sizeof expected, "%g", x);
  if (o.GetValue(state.range(0) == 1 ? "f199" : "f000") != expected) state.SkipWithError("wrong result");
}
BENCHMARK(BM_Recalc)->ArgName("chain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

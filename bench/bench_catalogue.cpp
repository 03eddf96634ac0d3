// Steel-section catalogue and section values: the first query of a
// catalogue of 2000 profiles in 100 series, filling the report editor's
// profile tree, a refresh beside a 10 MB user database, typed profile
// names of a 500-profile user series, and the calculation of sections
// (an I-section with root radii, a sheet pile, the whole bundled catalogue).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/Env.h"
#include "platform/sections/Shapes.h"
#include "catalogues/StdProfile.h"
#include "platform/sections/ZPW.h"

namespace fs = std::filesystem;

namespace {

void AddSections(const fs::path& file, int series, int perSeries, const std::string& folder,
                 const std::function<pile::sections::Shape(int)>& shape) {
  const int db = ZPW_DB_Open(file.string(), 1);
  if (db == -1) std::abort();
  const int section = ZPW_PRO_Create();
  for (int s = 0; s < series; ++s)
    for (int p = 0; p < perSeries; ++p) {
      pile::sections::PutShape(section, shape(s * perSeries + p));
      ZPW_DB_AddProject(db, "\\" + folder + "\\R" + std::to_string(s) + "\\P " + std::to_string(p), section);
    }
  ZPW_PRO_Delete(section);
  if (ZPW_DB_Save(db, "") != 0) std::abort();
  ZPW_DB_Close(db);
}

pile::sections::Shape RolledI(int i) {
  return pile::sections::MakeISection(10 + i % 50, 5 + i % 30, 0.4 + 0.01 * (i % 20), 0.6 + 0.01 * (i % 30), 0.7);
}

// A free outline of n points (a polygon close to a circle).
pile::sections::Shape Polygon(int n) {
  pile::sections::Shape s;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    s.outline.push_back({10 * std::cos(a), 10 * std::sin(a), k == 0 ? 0 : 1, 0});
  }
  return s;
}

// A program root with a standard database of 2000 profiles in 100 series
// and a user database of one 500-profile series of free outlines (about
// 10 MB with the large outlines).
struct Fixture {
  fs::path root;
  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "bench-catalogue-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    fs::create_directories(root / "registry");
    setenv("PILE_PROGRAM_ROOT", root.c_str(), 1);
    setenv("PILE_REGISTRY_DIR", (root / "registry").c_str(), 1);
    pile::sections::SetLogSink({});
    AddSections(root / "profil.pfdb", 100, 20, "Walz", RolledI);
    AddSections(root / "userProfil.pfdb", 1, 500, "Eigene", [](int i) {
      // Every 25th profile a large outline: 20 of 20000 points, 9.6 MB.
      return i % 25 == 0 ? Polygon(20000) : RolledI(i);
    });
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_FirstQuery(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    CStdProfile catalogue;
    std::vector<std::string> names;
    catalogue.GetSeriesNames(names);
    benchmark::DoNotOptimize(names.data());
  }
  state.counters["MB user db"] = static_cast<double>(fs::file_size(Data().root / "userProfil.pfdb")) / 1e6;
}

// The report editor's material dialog: names of every series, then the
// profile names of each.
void BM_FillReportTree(benchmark::State& state) {
  Data();
  CStdProfile catalogue;
  for (auto _ : state) {
    std::vector<std::string> series, names;
    catalogue.GetSeriesNames(series);
    std::size_t items = 0;
    for (const auto& s : series) {
      catalogue.GetProfileNamesOfSeries(s, names, -1);
      items += names.size();
    }
    benchmark::DoNotOptimize(items);
  }
}

// A query of a loaded catalogue: one fingerprint of the user database file.
void BM_RefreshBeside10MBUserDatabase(benchmark::State& state) {
  Data();
  CStdProfile catalogue;
  catalogue.Refresh();
  for (auto _ : state) catalogue.Refresh();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(Data().root / "userProfil.pfdb")));
}

// Typed names of the user series: the type of every profile is needed.
void BM_TypedProfileNamesCold(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    CStdProfile catalogue;
    std::vector<std::string> names;
    catalogue.GetProfileNamesOfSeries("Eigene\\R0", names, kZpwTypeIShape);
    if (names.size() != 480) state.SkipWithError("unexpected count");
  }
}

void BM_TypedProfileNamesWarm(benchmark::State& state) {
  Data();
  CStdProfile catalogue;
  std::vector<std::string> names;
  catalogue.GetProfileNamesOfSeries("Eigene\\R0", names, kZpwTypeIShape);
  for (auto _ : state) {
    catalogue.GetProfileNamesOfSeries("Eigene\\R0", names, kZpwTypeIShape);
    benchmark::DoNotOptimize(names.data());
  }
}

void Calculate(benchmark::State& state, const pile::sections::Shape& shape) {
  const int section = ZPW_PRO_Create();
  pile::sections::PutShape(section, shape);
  for (auto _ : state) {
    // A change since the last calculation: each round computes anew.
    ZPW_PRO_Move(section, 0, 0);
    if (ZPW_PRO_Calculate(section) != 0) state.SkipWithError("not calculated");
    GqsValues g;
    ZPW_PRO_GetResultGqs(section, &g);
    benchmark::DoNotOptimize(g.Ayy);
  }
  ZPW_PRO_Delete(section);
}

void BM_CalculateISectionWithRootRadii(benchmark::State& state) {
  Calculate(state, pile::sections::MakeISection(20, 10, 0.56, 0.85, 1.2));
}

void BM_CalculateSheetPilePair(benchmark::State& state) {
  Calculate(state, pile::sections::MakeUSheetPile(60, 42, 1.3, 1.0, 26, 2));
}

// Every section of the bundled standard database (beside this program's
// folder in the build tree), loaded and calculated.
void BM_CalculateBundledCatalogue(benchmark::State& state) {
  const fs::path file = pile::env::ExecutablePath().parent_path().parent_path() / "profil.pfdb";
  const int db = ZPW_DB_Open(file.string(), 0);
  if (db == -1) {
    state.SkipWithError("no bundled profil.pfdb in the build tree");
    return;
  }
  std::vector<std::string> paths;
  std::deque<std::string> folders{""};
  while (!folders.empty()) {
    std::string name;
    for (int k = ZPW_DB_GetFirstFolderMember(db, folders.front(), name); k != -1;
         k = ZPW_DB_GetNextFolderMember(db, name)) {
      if (k == 0)
        paths.push_back(folders.front() + "\\" + name);
      else
        folders.push_back(folders.front() + "\\" + name);
    }
    folders.pop_front();
  }
  for (auto _ : state) {
    for (const auto& path : paths) {
      const int section = ZPW_PRO_Create();
      ZPW_DB_GetProject(db, path, section);
      if (ZPW_PRO_Calculate(section) != 0) state.SkipWithError(path.c_str());
      ZPW_PRO_Delete(section);
    }
  }
  state.counters["sections"] = static_cast<double>(paths.size());
  ZPW_DB_Close(db);
}

}  // namespace

BENCHMARK(BM_FirstQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillReportTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshBeside10MBUserDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedProfileNamesCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedProfileNamesWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateISectionWithRootRadii)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateSheetPilePair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateBundledCatalogue)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

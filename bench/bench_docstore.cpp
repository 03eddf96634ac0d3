// Document store: load and save of a ~5 MB position with results through
// TREEDOC against plain pugixml on the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/docstore/TREEDOC.h"

namespace fs = std::filesystem;

namespace {

// All benchmarks share one generated input file. The constructor builds it in a fresh temporary
// directory and the destructor removes that directory, including the files the save benchmarks
// write into it.
struct Fixture {
  fs::path dir;
  fs::path file;
  fs::path pugiOut;
  // Size of the generated file. Every benchmark counts it as the volume of one iteration, the
  // saves included.
  int64_t bytes = 0;

  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "bench-docstore-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer; afterwards tmpl
    // holds the real directory name.
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    file = dir / "position.kvx";
    pugiOut = dir / "pugi.kvx";
    // Needs the path in file, and must finish before the size is read.
    Generate();
    bytes = static_cast<int64_t>(fs::file_size(file));
  }
  ~Fixture() {
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A position as the module writes it: input values, then results with
  // numbers, texts and binary blocks of doubles.
  void Generate() {
    TD_HANDLE doc = TREEDOC_CreateDoc(file.c_str());
    TD_HANDLE root = TREEDOC_GetRootElement(doc);
    TREEDOC_SetString(root, "progname", "PILE");
    TREEDOC_SetString(root, "modulename", "G2");
    TREEDOC_SetString(root, "version", "1.00");
    TD_HANDLE input = TREEDOC_AddChildElement(root, "input");
    for (int i = 0; i < 400; ++i) {
      TD_HANDLE e = TREEDOC_AddChildElement(input, "value");
      TREEDOC_SetString(e, "desc", "Einbindetiefe der Wand");
      TREEDOC_SetDouble(e, "einbindetiefe", 3.25 + i * 0.013);
      TREEDOC_SetString(TREEDOC_AddChildElement(e, "einbindetiefe"), "exp", "h1+2*t");
      TREEDOC_SetInt(e, "num", i);
    }
    TD_HANDLE results = TREEDOC_AddChildElement(root, "results");
    std::vector<double> data(32);
    for (int i = 0; i < 13000; ++i) {
      TD_HANDLE r = TREEDOC_AddChildElement(results, "result");
      TREEDOC_SetString(r, "title", "Erddruck Lastfall");
      TREEDOC_SetInt(r, "lc", i % 17);
      TREEDOC_SetInt(r, "node", i);
      // Gives val0 to val5. The quotients have long fractions, e.g. i = 0, k = 0 gives 0.1234567 /
      // 3 = 0.04115..., so the numbers are not short round texts.
      for (int k = 0; k < 6; ++k)
        TREEDOC_SetDouble(r, ("val" + std::to_string(k)).c_str(), (i + 1) * 0.1234567 / (k + 3));
      // Every second result carries a block of 32 doubles, 256 bytes; that makes 6500 blocks.
      if (i % 2 == 0) {
        for (size_t k = 0; k < data.size(); ++k) data[k] = i * 1.5 + k / 7.0;
        const int len = static_cast<int>(data.size() * sizeof(double));
        TREEDOC_SetInt(r, "dataLength", len);
        TREEDOC_SetBinData(r, "data", len, data.data(), 1);
      }
    }
    if (!TREEDOC_SaveDoc(doc)) std::abort();
    TREEDOC_CloseDoc(doc);
  }
};

// Built on the first call and destroyed at program exit, so the file outlives every benchmark run.
Fixture& F() {
  static Fixture f;
  return f;
}

// Closing is part of the timed work, just as the pugixml counterpart destroys its document in each
// iteration.
void BM_TreedocOpen(benchmark::State& state) {
  for (auto _ : state) {
    TD_HANDLE doc = TREEDOC_OpenDoc(F().file.c_str());
    if (!doc) state.SkipWithError("open failed");
    TREEDOC_CloseDoc(doc);
  }
  state.SetBytesProcessed(state.iterations() * F().bytes);
  state.counters["MB"] = static_cast<double>(F().bytes) / 1e6;
}

void BM_PugixmlLoad(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_file(F().file.c_str())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(state.iterations() * F().bytes);
}

// Arg: 1 fsync (the default for documents), 0 rename only.
void BM_TreedocSave(benchmark::State& state) {
  TD_HANDLE doc = TREEDOC_OpenDoc(F().file.c_str());
  // A separate target leaves the shared input file unchanged for the other benchmarks.
  const fs::path out = F().dir / "treedoc.kvx";
  // The call hands back the former setting, which is restored after the loop so that this run does
  // not affect later ones.
  const int old = TREEDOC_SetDurability(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!TREEDOC_SaveDocAs(doc, out.c_str())) state.SkipWithError("save failed");
  TREEDOC_SetDurability(old);
  TREEDOC_CloseDoc(doc);
  state.SetBytesProcessed(state.iterations() * F().bytes);
}

void BM_PugixmlSave(benchmark::State& state) {
  // Parsed once outside the loop, so only the writing is timed.
  pugi::xml_document doc;
  doc.load_file(F().file.c_str());
  for (auto _ : state)
    if (!doc.save_file(F().pugiOut.c_str(), "\t", pugi::format_indent | pugi::format_no_declaration))
      state.SkipWithError("save failed");
  state.SetBytesProcessed(state.iterations() * F().bytes);
}

}  // namespace

// Wall-clock time is used because waiting for the disk, as in an fsync, hardly shows up in CPU
// time.
BENCHMARK(BM_TreedocOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PugixmlLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreedocSave)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

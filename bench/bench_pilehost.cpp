// pilehost calc of the example, end to end, as a whole process: load the
// module, read, check, solve, write the report, save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/PilehostCalc.h"

namespace fs = std::filesystem;

namespace {

void BM_PilehostCalc(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "bench-pilehost-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  const fs::path dir = tmpl;
  const fs::path pos = dir / "wall.kvx";
  PilehostCalc pilehost;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(EXAMPLE_PATH, pos, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (pilehost.Run(pos) != 0) {
      state.SkipWithError("pilehost calc failed");
      break;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PilehostCalc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

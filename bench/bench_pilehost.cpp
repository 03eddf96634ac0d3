// pilehost calc of the example, end to end, as a whole process: load the
// module, read, check, solve, write the report, save.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace fs = std::filesystem;

namespace {

void BM_PilehostCalc(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "bench-pilehost-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  const fs::path dir = tmpl;
  const fs::path pos = dir / "wall.kvx";
  std::string program = PILEHOST_PATH;
  std::string calc = "calc";
  std::string target = pos.string();
  char* argv[] = {program.data(), calc.data(), target.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(EXAMPLE_PATH, pos, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("pilehost calc failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PilehostCalc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

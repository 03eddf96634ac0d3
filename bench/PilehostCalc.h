// The benchmarks' program root, and `pilehost calc POS` as a whole process.
//
// BenchRoot lays out a program root, a user folder and a registry of the
// run's own in a temporary folder and names them in the environment
// (PILE_PROGRAM_ROOT, PILE_USER_DIR, PILE_REGISTRY_DIR): what the module
// and the programs it starts write (start-up log, registry, log) goes
// there, never into the build tree or the user's files. The build's
// module, solver and catalogue files are linked in, the program
// information files copied.
//
// PilehostCalc runs `pilehost calc` with its output discarded and times it
// in wall time (what the engineer waits); the benchmarks warm it up, run it
// several times (bench_pilehost two positions in turn) and let the median
// (Median) stand for the runs.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

class BenchRoot {
 public:
  BenchRoot() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "bench-root-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    const fs::path build = fs::path(PILEHOST_PATH).parent_path().parent_path();
    const fs::path root = dir / "root";
    for (const char* sub : {"root/prog", "root/pi", "user", "registry"}) fs::create_directories(dir / sub);
    for (const char* lib : {"libDlgPile.so", "libPileCalc.so", "libPileReport.so", "libTREEDOC.so"})
      fs::create_symlink(build / "prog" / lib, root / "prog" / lib);
    // Read only: the catalogue, the material database, the presets.
    for (const char* entry : {"profil.pfdb", "material", "Vorlagen", "Standard Vorlage.rtf", "lang"})
      if (fs::exists(build / entry)) fs::create_symlink(build / entry, root / entry);
    for (const auto& e : fs::directory_iterator(build / "pi")) fs::copy_file(e.path(), root / "pi" / e.path().filename());
    setenv("PILE_PROGRAM_ROOT", root.c_str(), 1);
    setenv("PILE_USER_DIR", (dir / "user").c_str(), 1);
    setenv("PILE_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  }
  ~BenchRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  BenchRoot(const BenchRoot&) = delete;
  BenchRoot& operator=(const BenchRoot&) = delete;

  std::filesystem::path dir;
};

// The root of the benchmark program's run.
inline BenchRoot& TheBenchRoot() {
  static BenchRoot root;
  return root;
}

class PilehostCalc {
 public:
  // The exit status of `pilehost calc`: 0 every check met, 3 calculated
  // with a check not met.
  static constexpr int kChecksMet = 0, kCheckNotMet = 3;

  PilehostCalc() {
    TheBenchRoot();
    posix_spawn_file_actions_init(&quiet_);
    posix_spawn_file_actions_addopen(&quiet_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet_, 2, "/dev/null", O_WRONLY, 0);
  }
  ~PilehostCalc() { posix_spawn_file_actions_destroy(&quiet_); }
  PilehostCalc(const PilehostCalc&) = delete;
  PilehostCalc& operator=(const PilehostCalc&) = delete;

  struct Run {
    int status = -1;  // -1: the program did not start or did not exit
    double ms = 0.0;  // wall time
  };

  // A copy of `source` calculated (a calculated position is current: its
  // report would not be written again). `oneCore`: on the first processor
  // this process may use, alone.
  Run Calc(const std::filesystem::path& source, const std::filesystem::path& copy, bool oneCore = false) {
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    std::string program = PILEHOST_PATH, calc = "calc", target = copy.string();
    char* argv[] = {program.data(), calc.data(), target.data(), nullptr};
    // The child takes the processors of the thread that starts it.
    cpu_set_t all, one;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    if (oneCore) {
      CPU_ZERO(&one);
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
          CPU_SET(cpu, &one);
          break;
        }
      sched_setaffinity(0, sizeof one, &one);
    }
    Run run;
    pid_t pid = 0;
    int status = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const bool spawned = posix_spawn(&pid, program.c_str(), &quiet_, nullptr, argv, environ) == 0;
    if (oneCore) sched_setaffinity(0, sizeof all, &all);
    if (spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return run;
  }

 private:
  posix_spawn_file_actions_t quiet_;
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

// The fixture of the tests that run pilehost as an engineer does: a
// separate process on a program tree of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/pilehost/tests/StoredReport.h"
#include "foundation/Settings.h"
#include "module/tests/ProgramTree.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace pile::test {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

// A run with its two streams apart.
struct Streams {
  int status = -1;
  std::string out, err;  // standard output, standard error
};

class PilehostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pile::test::InstallProgramTree(fs::path(PILEHOST_PATH).parent_path(), pile::test::SourceDir() / ".." / "..");
    // The profile table library of the report, as in an installed program.
    const fs::path built = fs::path(PILEHOST_PATH).parent_path().parent_path(), program = pile::test::ProgramRoot();
    fs::create_symlink(built / "prog" / "libSecTab.so", program / "prog" / "libSecTab.so");
    // pilehost finds the module in the program root of the environment.
    setenv("PILE_PROGRAM_ROOT", pile::test::ProgramRoot().c_str(), 1);
  }

  // pilehost with the arguments; `env` goes before it (variables to unset,
  // a program to run it under).
  Outcome Pilehost(const std::string& args, const std::string& env = "") {
    Outcome run;
    run.status = Run(env + " '" + PILEHOST_PATH + "' " + args + " 2>&1", run.output);
    return run;
  }

  // pilehost with the arguments, standard error kept apart from standard
  // output.
  Streams PilehostStreams(const std::string& args) {
    const fs::path err = pile::test::TempBase() / "stderr.txt";
    Streams run;
    run.status = Run("'" + std::string(PILEHOST_PATH) + "' " + args + " 2>'" + err.string() + "'", run.out);
    run.err = pile::test::ReadFile(err);
    return run;
  }

  // The shell command's standard output into `out`; its exit status, -1
  // when it did not exit.
  static int Run(const std::string& cmd, std::string& out) {
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path Example(const std::string& name = "wall.kvx") {
    const fs::path copy = pile::test::TempBase() / name;
    fs::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", copy);
    return copy;
  }

  static std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

  // A copy of the example with a report (and a document macro) of its own.
  fs::path WithReport(const std::string& name, const std::string& rtf, const std::string& macro = {}) {
    const fs::path pos = Example(name);
    StoreReport(pos, rtf, macro);
    return pos;
  }

  // "show" of a position whose report the editor leaves as it is: the
  // window says `told` once, and OK keeps the report byte for byte; the
  // run ends with `status`.
  Outcome ShowKeepsTheReport(const std::string& name, const std::string& report, const std::string& told,
                             int status = 0) {
    const fs::path pos = WithReport(name + ".kvx", report);
    EXPECT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
    const fs::path grab = pile::test::TempBase() / name;
    const Outcome run = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(grab) + " --then ok");
    EXPECT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
    EXPECT_EQ(run.status, status) << run.output;
    EXPECT_EQ(pile::test::CountOf(run.output, told), 1u) << run.output;
    const std::string stored = StoredReport(pos);
    EXPECT_TRUE(stored == report) << stored.size() << " bytes kept of " << report.size();
    return run;
  }
};


}  // namespace pile::test

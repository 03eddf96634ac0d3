// Tests of command-line splitting, program lookup and start, and library loading.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/base/Env.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::process::SplitCommandLine;

namespace {

// Runs the process functions against real shell scripts, system programs and a fixture library,
// and reads the outcome from exit codes or from files the programs write. Scripts go into the
// program folder or a temporary folder, depending on which lookup rule is under test. Since the
// program folder is searched first, a file left there can answer a later lookup, so each test uses
// names of its own in it. Programs started without waiting report through a file that appears by
// rename, and the test waits for that name. Environment changes last only as long as a ScopedEnv
// object.
fs::path WriteScript(const fs::path& path, const std::string& body) {
  pile::test::WriteFile(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  return path;
}

// The file a program started without waiting writes, once it is there:
// the programs write under another name and rename, so it is whole.
std::string AwaitFile(const fs::path& path) {
  // A timeout is recorded as a failure with the path, but the test goes on and still tries to read
  // the file.
  EXPECT_TRUE(pile::test::WaitUntil([&] { return fs::exists(path); })) << path;
  return pile::test::ReadFile(path);
}

// Sets a variable for one scope and then puts back its former state. had_ keeps a variable that
// was unset apart from one that was set but empty. The name is kept as a pointer, so it has to
// outlive the object, as a literal does.
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

TEST(ProcessCommandLine, SplitsByTheWindowsRuntimeRules) {
  struct Case {
    const char* line;
    std::vector<std::string> argv;
  };
  // C++ escaping doubles each backslash: "p a\\\\\\\"b" stands for the line p a\\\"b, with three
  // backslashes before the quote. Many cases begin with a short program name because the backslash
  // rules apply only from the second argument on.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"regedit.exe /e localMachine.reg HKEY_LOCAL_MACHINE\\SOFTWARE\\TEVO",
       {"regedit.exe", "/e", "localMachine.reg", "HKEY_LOCAL_MACHINE\\SOFTWARE\\TEVO"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x\\prog.exe\" \"a b\" c", {"C:\\Program Files\\x\\prog.exe", "a b", "c"}},
      // The program name keeps its backslashes even before a quote.
      {"\"C:\\dir\\\\\" x", {"C:\\dir\\\\", "x"}},
      {"p \"/root\\prog\\xsctw2.exe\" \"C:\\Users\\me\\userProfil.pfdb\"",
       {"p", "/root\\prog\\xsctw2.exe", "C:\\Users\\me\\userProfil.pfdb"}},
      // Quotes inside an argument group without splitting it.
      {"aloyEdit kat=\"Beton C\" ukat=\"\" norm=\"EN 1992\"", {"aloyEdit", "kat=Beton C", "ukat=", "norm=EN 1992"}},
      {"p a\\\\b", {"p", "a\\\\b"}},             // backslashes not before a quote stay
      {"p a\\\"b", {"p", "a\"b"}},               // 1 backslash + quote: literal quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},       // 2 backslashes + quote: one backslash, quote opens
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},         // 3 backslashes + quote: one backslash, literal quote
      {"p \"a\"\"b\" c", {"p", "a\"b", "c"}},    // "" inside quotes: literal quote
      {"p \"\" x", {"p", "", "x"}},              // an empty quoted argument stays
      {"p \"unclosed arg", {"p", "unclosed arg"}},
      {"p \"trail\\\\\"", {"p", "trail\\"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.argv) << c.line;
}

TEST(ProcessPrograms, ProgramFolderComesBeforePath) {
  const fs::path progDir = pile::env::ProgramDir();
  const fs::path pathDir = pile::test::TempBase() / "bin";
  // The two helpers end with different codes, so the exit code tells which folder won: 7 for the
  // program folder, 8 for PATH.
  WriteScript(progDir / "helper", "exit 7");
  WriteScript(pathDir / "helper", "exit 8");
  WriteScript(pathDir / "onlyinpath", "exit 9");
  // The "::" puts an empty entry in the middle of PATH, which the search has to pass over on its
  // way to the later folders.
  ScopedEnv path("PATH", pathDir.string() + "::/usr/bin:/bin");

  EXPECT_EQ(pile::process::FindProgram("helper.exe"), progDir / "helper");
  EXPECT_EQ(pile::process::FindProgram("HELPER"), fs::path());  // names are case-sensitive here
  EXPECT_EQ(pile::process::FindProgram("onlyinpath.exe"), pathDir / "onlyinpath");
  EXPECT_EQ(pile::process::RunAndWait({"helper.exe"}).exitCode, 7);
  EXPECT_EQ(pile::process::RunAndWait({"onlyinpath"}).exitCode, 9);
}

TEST(ProcessPrograms, ExeNameFallsBackToTheFileWithItsExtension) {
  const fs::path progDir = pile::env::ProgramDir();
  // No file "tool" is written beside it, so the first candidate misses and the full name is the
  // one that matches.
  WriteScript(progDir / "tool.exe", "exit 4");
  EXPECT_EQ(pile::process::FindProgram("tool.exe"), progDir / "tool.exe");
  // A stored path with backslashes names the file itself.
  const std::string stored = pile::ToStoredPath(progDir / "tool.exe");
  EXPECT_EQ(pile::process::FindProgram(stored), progDir / "tool.exe");
}

TEST(ProcessPrograms, MissingOrNotExecutableProgramIsReported) {
  int error = 0;
  EXPECT_TRUE(pile::process::FindProgram("no-such-program-x.exe", &error).empty());
  EXPECT_EQ(error, ENOENT);

  // Written without execute permission: the file is found as a regular file but fails the access
  // check, which gives EACCES instead of ENOENT.
  pile::test::WriteFile(pile::env::ProgramDir() / "plain", "not a program");
  // Cleared so that the code checked below cannot be the one left by the lookup before.
  error = 0;
  EXPECT_TRUE(pile::process::FindProgram("plain", &error).empty());
  EXPECT_EQ(error, EACCES);

  pile::process::RunResult r = pile::process::RunAndWait({"no-such-program-x.exe", "a"});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, ENOENT);
  EXPECT_FALSE(pile::process::ErrorText(r.error).empty());
  // An empty argument list has no name to look up; Start answers it with ENOENT itself.
  EXPECT_EQ(pile::process::RunAndWait({}).error, ENOENT);
}

TEST(ProcessPrograms, ExitCodesAndSignals) {
  EXPECT_EQ(pile::process::RunAndWait({"/bin/sh", "-c", "exit 3"}).exitCode, 3);
  // $$ is the shell's own process id, so the shell dies by signal 9 and the result is 137.
  EXPECT_EQ(pile::process::RunAndWait({"/bin/sh", "-c", "kill -9 $$"}).exitCode, 128 + 9);
}

TEST(ProcessPrograms, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  const fs::path out = pile::test::TempBase() / "args.txt";
  // Holds a command separator, both forms of command substitution, quotes and a wildcard, each of
  // which a shell would act on if it parsed the argument.
  const std::string tricky = "a; touch pwned $(id) `id` \"q\" *";
  // After -c and the script, "sh" becomes $0, so the tricky text is $1 and the output path is $2.
  auto r = pile::process::RunAndWait(
      {"/bin/sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out.string()});
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(pile::test::ReadFile(out), tricky);
  // The child runs in the caller's current folder, as no working folder is given, so a "touch"
  // that did run would leave its file here.
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ProcessPrograms, DescriptorsAreNotInherited) {
  int fd = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  // Descriptors 0 to 2 are passed on by design, so only a number from 3 up can show that the rest
  // are closed.
  ASSERT_GE(fd, 3);
  const std::string check = "test -e /proc/self/fd/" + std::to_string(fd);
  // test answers 1 when the entry does not exist, so 1 means that the child does not have the
  // descriptor.
  EXPECT_EQ(pile::process::RunAndWait({"/bin/sh", "-c", check}).exitCode, 1);
  ::close(fd);
}

TEST(ProcessPrograms, WaitingWithALimitAndWithoutCollecting) {
  pile::process::Started s = pile::process::Start({"/bin/sleep", "30"});
  ASSERT_TRUE(s);
  // The sleep of 30 s far outlasts the 10 ms limit. Nothing is collected on a timeout, so the pid
  // stays valid for the calls that follow.
  EXPECT_EQ(pile::process::WaitFor(s.pid, 10), std::nullopt);
  EXPECT_FALSE(pile::process::HasEnded(s.pid));
  ::kill(s.pid, SIGTERM);
  // A negative limit takes the path through Wait and blocks until the signal has ended the
  // program.
  EXPECT_EQ(pile::process::WaitFor(s.pid, -1), 128 + SIGTERM);

  pile::process::Started quick = pile::process::Start({"/bin/sh", "-c", "exit 5"});
  ASSERT_TRUE(quick);
  ASSERT_TRUE(pile::test::WaitUntil([&] { return pile::process::HasEnded(quick.pid); }));
  // HasEnded leaves the exit code to be collected.
  EXPECT_EQ(pile::process::Wait(quick.pid), 5);
  // The child was collected by the call before, so waitpid no longer knows it and the result is
  // -1.
  EXPECT_EQ(pile::process::Wait(quick.pid), -1);
}

TEST(ProcessPrograms, RunNoWaitReturnsAtOnce) {
  const fs::path out = pile::test::TempBase() / "nowait.txt";
  // The path arrives as $0, since it is the first argument after the script. The text goes to
  // "$0.part" first and mv then gives it the final name, so the awaited file is complete as soon
  // as it exists.
  EXPECT_EQ(pile::process::RunNoWait({"/bin/sh", "-c", "echo done > \"$0.part\" && mv \"$0.part\" \"$0\"", out.string()}),
            0);
  EXPECT_EQ(AwaitFile(out), "done\n");
  // The lookup runs before anything is started, so even the call that does not wait can report a
  // missing program.
  EXPECT_EQ(pile::process::RunNoWait({"no-such-program-x"}), ENOENT);
}

TEST(ProcessPrograms, ShellOpenRunsTheConfiguredOpener) {
  const fs::path out = pile::test::TempBase() / "opened.txt";
  // The script prints a bar after each argument it gets. One bar at the end of the output proves
  // that the path, despite its blanks, arrived as a single argument.
  const fs::path opener = WriteScript(pile::test::TempBase() / "fake-open", "printf '%s|' \"$@\" > \"" + out.string() +
                                                                                ".part\" && mv \"" + out.string() +
                                                                                ".part\" \"" + out.string() + "\"");
  // The value contains a "/", so it is taken as a path and neither the program folder nor PATH is
  // searched.
  ScopedEnv env("PILE_OPEN_COMMAND", opener.string());
  EXPECT_EQ(pile::process::OpenWithShell("/some where/help file.pdf"), 0);
  EXPECT_EQ(AwaitFile(out), "/some where/help file.pdf|");
}

TEST(ProcessLibraries, SuiteNamesResolveBelowTheProgramFolder) {
  const fs::path prog = pile::env::ProgramDir();
  struct Case {
    const char* name;
    fs::path expected;
  };
  // A relative folder such as "sub" is kept below the program folder. "C:\Suite\prog\..." becomes
  // absolute once the drive letter is dropped, so the program folder is not put in front of it.
  const Case cases[] = {
      {"Solver.dll", prog / "libSolver.so"},
      {"TREEDOC.DLL", prog / "libTREEDOC.so"},
      {"sub\\Rep.dll", prog / "sub" / "libRep.so"},
      {"C:\\Suite\\prog\\DlgRoof1988.dll", "/Suite/prog/libDlgRoof1988.so"},
      {"libX.so", prog / "libX.so"},
      {"X.so", prog / "X.so"},
      {"/opt/lib/libY.so.1", "/opt/lib/libY.so.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pile::process::ResolveLibraryPath(c.name), c.expected) << c.name;
    // The expected paths are built from ProgramDir, so the comparison alone would also pass if
    // that folder were relative.
    EXPECT_TRUE(pile::process::ResolveLibraryPath(c.name).is_absolute()) << c.name;
  }
}

TEST(ProcessLibraries, OpensFromTheProgramFolderAndFindsSymbols) {
  const fs::path installed = pile::env::ProgramDir() / "libCalcFixture.so";
  // Copied under another name and then renamed within the same folder, so the library's name
  // switches to a complete file in one step and a copy already mapped is not overwritten in place.
  fs::copy_file(PILE_CALC_FIXTURE, installed.string() + ".new", fs::copy_options::overwrite_existing);
  fs::rename(installed.string() + ".new", installed);
  std::string error;
  pile::process::Library lib = pile::process::Library::Open("CalcFixture.dll", &error);
  ASSERT_TRUE(lib.IsOpen()) << error;
  EXPECT_NE(lib.Symbol("PileFixtureCalc"), nullptr);
  EXPECT_EQ(lib.Symbol("NoSuchRoutine"), nullptr);

  pile::process::Library moved = std::move(lib);
  // The source must give up its handle, otherwise both objects would release the same library.
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(moved.Symbol("PileFixtureCalc"), nullptr);

  pile::process::Library missing = pile::process::Library::Open("Missing.dll", &error);
  EXPECT_FALSE(missing.IsOpen());
  // The loader's reason names the file that was tried, which shows that "Missing.dll" was
  // translated to "libMissing.so".
  EXPECT_NE(error.find("libMissing.so"), std::string::npos) << error;
}

TEST(ProcessLibraries, FindsRoutinesExportedToTheWholeProgram) {
  // Must be null at first; otherwise the lookup after dlopen would prove nothing.
  EXPECT_EQ(pile::process::FindInProgram("PileFixtureHostCalc"), nullptr);
  // RTLD_GLOBAL is what makes the symbols visible to a lookup through the whole program; a library
  // loaded with local scope stays out of it.
  void* global = ::dlopen(PILE_CALC_FIXTURE, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(global, nullptr);
  EXPECT_NE(pile::process::FindInProgram("PileFixtureHostCalc"), nullptr);
  EXPECT_EQ(pile::process::FindInProgram("NoSuchRoutineAnywhere"), nullptr);
  EXPECT_EQ(pile::process::FindInProgram(""), nullptr);
  // Addresses are never taken from a name.
  for (const char* address : {"1A2B3C", "0x1a2b3c", " DEAD ", "0"}) EXPECT_EQ(pile::process::FindInProgram(address), nullptr);
  ::dlclose(global);
}

TEST(ProcessPrograms, AProgramStartsInTheGivenWorkingFolder) {
  const fs::path folder = pile::test::TempBase() / "arbeit";
  fs::create_directories(folder);
  // "ort.txt" is a relative name, so the file lands in the folder only if the child was moved
  // there before it ran.
  const auto r = pile::process::RunAndWait({"/bin/sh", "-c", "pwd > ort.txt"}, folder);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(pile::test::ReadFile(folder / "ort.txt"), fs::canonical(folder).string() + "\n");
  // The folder is changed in the child alone; the test process stays where it was.
  EXPECT_NE(fs::current_path(), folder);
  // A folder that is not there: the program does not start, and says why.
  const auto missing = pile::process::RunAndWait({"/bin/sh", "-c", "exit 0"}, folder / "fehlt");
  EXPECT_FALSE(missing.started);
  // The change of folder fails in the child, and posix_spawn hands that errno back as its return
  // value.
  EXPECT_EQ(missing.error, ENOENT);
}

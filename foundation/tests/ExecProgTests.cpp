// Tests of starting outside programs and of the shell's "open".
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/Env.h"
#include "foundation/ExecProg.h"
#include "foundation/Folders.h"
#include "foundation/tests/ExecProgTestSupport.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::AwaitFile;
using pile::test::AwaitGone;
using pile::test::Choices;
using pile::test::CountingExecProg;

namespace {

// Returns the path so that a caller can create the script and name it in one expression. The
// permissions are set outright as rwxr--r--; without the owner's execute bit the script could not
// be started as a program.
fs::path WriteScript(const fs::path& path, const std::string& body) {
  pile::test::WriteFile(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  return path;
}

// A shell command that prints into `out` beside it and renames, so that the
// file exists only once it is whole.
std::string PrintInto(const std::string& printfArgs, const fs::path& out) {
  // The part file lies in the same folder, so mv is a plain rename, and && keeps a failed printf
  // from putting a file in place. Both paths are quoted for the shell, but printfArgs goes in as
  // it is: the caller quotes it.
  const std::string part = "\"" + out.string() + ".part\"";
  return "printf " + printfArgs + " > " + part + " && mv " + part + " \"" + out.string() + "\"";
}

// A helper in the program folder that writes its arguments, "|" after each.
fs::path ArgsOut() { return pile::test::TempBase() / "args.txt"; }
void InstallArgWriter(const std::string& name) {
  // A result left by an earlier test would satisfy AwaitFile at once.
  fs::remove(ArgsOut());
  // printf repeats its format for each argument, so the arguments "a b" and "c" give "a b|c|"; the
  // quoted $@ keeps "a b" in one piece.
  WriteScript(pile::env::ProgramDir() / name, PrintInto("'%s|' \"$@\"", ArgsOut()));
}

// These tests run without an X display, where a program's process stands
// for its windows (ExecProgDisplayTests.cpp runs them on one).
class WithoutDisplay : public ::testing::Environment {
  // Runs once, before the first test; programs started later inherit the environment without
  // DISPLAY.
  void SetUp() override { unsetenv("DISPLAY"); }
};
// The variable is there for its initializer, which registers the environment before main runs the
// tests. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_noDisplay = ::testing::AddGlobalTestEnvironment(new WithoutDisplay);

}  // namespace

TEST(ExecProgTest, ExecAndWaitReturnsTheExitCode) {
  EXPECT_EQ(pile::ExecAndWait({"/bin/sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(ExecAndWait("/bin/sh -c \"exit 3\"", 1), 3);
  EXPECT_EQ(ExecAndWait("/bin/sh -c \"exit 0\"", 1), 0);
  // An exit code other than 0 is a result, not a failed start, so no message box appears.
  EXPECT_TRUE(Choices().Asked().empty());
}

// The 0 alone does not tell a failed start from a program that ended with 0; the message box does.
TEST(ExecProgTest, ProgramThatCannotStartGivesZeroAndTheSystemMessage) {
  Choices().Expect("nicht vorhanden", pile::choice::IDOK);
  EXPECT_EQ(ExecAndWait("regedit.exe /e localMachine.reg HKEY_LOCAL_MACHINE\\SOFTWARE\\TEVO", 1), 0);
  ASSERT_EQ(Choices().Asked().size(), 1u);
  const auto& box = Choices().Asked()[0];
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.type, pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);

  Choices().Expect("nicht vorhanden", pile::choice::IDOK);
  // Here 0 does mean failure, since a start that succeeds gives a value other than 0.
  EXPECT_EQ(ExecNoWait("no-such-viewer.exe file.rtf", 1), 0);
}

TEST(ExecProgTest, CommandLineArgumentsAndProgramFolder) {
  InstallArgWriter("joiner");
  // "joiner.exe" is the helper "joiner" of the program folder; quoted
  // arguments stay whole.
  EXPECT_EQ(ExecAndWait("joiner.exe \"C:\\Projekte\\Pos 1.rtf\" kat=\"Beton C\" x", 1), 0);
  // Backslashes are kept as they are, and quotes inside an argument are dropped while their blank
  // stays: kat="Beton C" arrives as kat=Beton C.
  EXPECT_EQ(pile::test::ReadFile(ArgsOut()), "C:\\Projekte\\Pos 1.rtf|kat=Beton C|x|");
}

TEST(ExecProgTest, LongCommandLinesArePassedWhole) {
  InstallArgWriter("joiner");
  const std::string longArg(5000, 'x');
  // The short argument at the end shows that nothing after the long one is cut off.
  EXPECT_EQ(ExecAndWait("joiner \"" + longArg + "\" end", 1), 0);
  EXPECT_EQ(pile::test::ReadFile(ArgsOut()), longArg + "|end|");
}

TEST(ExecProgTest, ExecNoWaitStartsAndReturns) {
  InstallArgWriter("viewer");
  EXPECT_NE(ExecNoWait("viewer.exe report.rtf", 1), 0);
  // The call does not wait for the helper, so its file has to be awaited, not just read.
  EXPECT_EQ(AwaitFile(ArgsOut()), "report.rtf|");
}

TEST(ExecProgTest, RunWithWaitFlagWaitsInStepsForTheEnd) {
  CountingExecProg prog("/bin/sh -c \"sleep 0.3\"", 1, 20);
  EXPECT_EQ(prog.Run(), 1);
  // How many steps fit into the 0.3 seconds depends on the machine, so just one is required.
  EXPECT_GE(prog.waiting, 1);
  EXPECT_EQ(prog.finished, 1);
  EXPECT_EQ(prog.HasOpenWindow(), 0);
  // The process was collected while it ran.
  std::vector<CExecProg::Window> windows;
  // The collected entry outlasts the process, though HasOpenWindow already gives 0. Its xWindow is
  // 0 because there is no display.
  ASSERT_EQ(prog.GetWindows(windows), 1);
  EXPECT_EQ(windows[0].xWindow, 0u);
}

TEST(ExecProgTest, WithoutWaitFlagTheProgramIsClosedWithTheObject) {
  pid_t pid = -1;
  {
    // Left alone, the program would run for 30 seconds; its earlier end comes from the destructor
    // at the closing brace.
    CountingExecProg prog("/bin/sleep 30", 0, 100);
    EXPECT_EQ(prog.Run(), 1);
    EXPECT_EQ(prog.HasOpenWindow(), 1);
    std::vector<CExecProg::Window> windows;
    ASSERT_EQ(prog.GetWindows(windows), 1);
    // The pid is copied out because prog is gone when the end is checked.
    pid = windows[0].pid;
    EXPECT_EQ(prog.finished, 0);
  }
  EXPECT_TRUE(AwaitGone(pid));
}

TEST(ExecProgTest, RunOfAMissingProgram) {
  Choices().Expect("nicht vorhanden", pile::choice::IDOK);
  CountingExecProg prog("missing-editor.exe", 1, 100);
  EXPECT_EQ(prog.Run(), 0);
  // OnFinished reports the end of a program that ran, so a failed start does not call it, even
  // with the wait flag.
  EXPECT_EQ(prog.finished, 0);
  EXPECT_EQ(prog.HasOpenWindow(), 0);
}

TEST(ExecProgTest, ShellOpenersUseTheConfiguredOpener) {
  const fs::path out = pile::test::TempBase() / "opened.txt";
  const fs::path opener =
      WriteScript(pile::test::TempBase() / "fake-open", PrintInto("'%s' \"$1\"", out));
  setenv("PILE_OPEN_COMMAND", opener.c_str(), 1);
  std::vector<std::string> logged;
  pile::choice::SetRecordSink([&](const std::string& line) { logged.push_back(line); });
  // Missing: logged, nothing opened.
  ShellOpenInRootDir("doc\\Handbuch Teil 1.pdf");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Handbuch Teil 1.pdf nicht gefunden"), std::string::npos) << logged[0];
  // With the files in place, the call that failed above now finds its document.
  pile::test::WriteFile(fs::path(GetProgramDir()) / "help" / "pile.chm", "Hilfe");
  pile::test::WriteFile(fs::path(GetProgramRootDir()) / "doc" / "Handbuch Teil 1.pdf", "Handbuch");
  ShellOpenInProgramDir("help\\pile.chm");
  EXPECT_EQ(AwaitFile(out), GetProgramDir() + "/help/pile.chm");
  // Otherwise the next AwaitFile would return the path of the first document.
  fs::remove(out);
  ShellOpenInRootDir("doc\\Handbuch Teil 1.pdf");
  EXPECT_EQ(AwaitFile(out), GetProgramRootDir() + "/doc/Handbuch Teil 1.pdf");
  EXPECT_EQ(logged.size(), 1u);
  pile::choice::SetRecordSink(nullptr);
  unsetenv("PILE_OPEN_COMMAND");
  EXPECT_TRUE(Choices().Asked().empty());
}

TEST(ExecProgTest, HelpFilesOpenAndTheirTopicIsLogged) {
  const fs::path out = pile::test::TempBase() / "opened.txt";
  const fs::path opener =
      WriteScript(pile::test::TempBase() / "fake-open", PrintInto("'%s' \"$1\"", out));
  setenv("PILE_OPEN_COMMAND", opener.c_str(), 1);
  std::vector<std::string> logged;
  pile::choice::SetRecordSink([&](const std::string& line) { logged.push_back(line); });
  // Missing: logged, nothing opened.
  ShellOpenInProgramDir("pile.chm", "Ergebnisse.htm");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("nicht gefunden"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("Ergebnisse.htm"), std::string::npos) << logged[0];
  pile::test::WriteFile(fs::path(GetProgramDir()) / "pile.chm", "Hilfe");
  ShellOpenInProgramDir("pile.chm", "Ergebnisse.htm");
  EXPECT_EQ(AwaitFile(out), GetProgramDir() + "/pile.chm");
  // Opening with a topic adds a log line even on success, and the path handed to the opener
  // carries no topic.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[1].find("Thema Ergebnisse.htm"), std::string::npos) << logged[1];
  pile::choice::SetRecordSink(nullptr);
  unsetenv("PILE_OPEN_COMMAND");
}

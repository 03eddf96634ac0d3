// Starting a program with a window on a real display (this test program's
// own X server): the watcher waits for the program's main window, collects
// its windows, waits for its end in steps and asks its windows to close.
#include <gtest/gtest.h>

#include "foundation/ExecProg.h"
#include "foundation/tests/ExecProgTestSupport.h"
#include "platform/process/ProgramWindows.h"

namespace fs = std::filesystem;
using pile::test::AwaitFile;
using pile::test::AwaitGone;
using pile::test::CountingExecProg;

namespace {

// The helper program, its options and the title, as one command line.
std::string WindowProgram(const std::string& options, const std::string& title) {
  return "\"" PILE_WINDOW_PROGRAM "\" " + options + " \"" + title + "\"";
}

}  // namespace

// Run returns once the main window is shown; a window that belongs to
// another (the dialog the program shows first) is collected but does not
// count. Without the wait flag the object asks the windows to close.
TEST(ExecProgDisplayTest, RunWaitsForTheMainWindowAndTheObjectClosesIt) {
  const fs::path closed = pile::test::TempBase() / "geschlossen.txt";
  pid_t pid = -1;
  {
    CountingExecProg prog(
        WindowProgram("--dialog-first 1200 --show-after 1500 --closed \"" + closed.string() + "\"", "Lastübernahme"), 0,
        100);
    ASSERT_EQ(prog.Run(), 1);
    std::vector<CExecProg::Window> windows;
    ASSERT_GE(prog.GetWindows(windows), 2);
    pid = windows.front().pid;
    const pile::process::ProgramWindows display;
    ASSERT_TRUE(display.IsConnected());
    int shown = 0;
    for (const CExecProg::Window& w : windows) {
      EXPECT_NE(w.xWindow, 0u);
      EXPECT_EQ(w.pid, pid);
      if (display.IsShownMainWindow(w.xWindow)) ++shown;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prog.HasOpenWindow(), 1);
    EXPECT_EQ(prog.finished, 0);
    EXPECT_FALSE(fs::exists(closed));
  }
  EXPECT_EQ(AwaitFile(closed), "geschlossen");
  EXPECT_TRUE(AwaitGone(pid));
}

// With the wait flag: the main window first, then the end in steps of the
// interval; the windows have gone with the program.
TEST(ExecProgDisplayTest, WithTheWaitFlagRunWaitsForTheEndInSteps) {
  CountingExecProg prog(WindowProgram("--show-after 200 --end-after 2200", "Querschnittseditor"), 1, 100);
  ASSERT_EQ(prog.Run(), 1);
  EXPECT_GE(prog.waiting, 1);
  EXPECT_EQ(prog.finished, 1);
  std::vector<CExecProg::Window> windows;
  EXPECT_GE(prog.GetWindows(windows), 1);
  EXPECT_EQ(prog.HasOpenWindow(), 0);
}

// A program that ends without a window ends the watch; nothing is
// collected.
TEST(ExecProgDisplayTest, AProgramWithoutAWindowEndsTheWatch) {
  CountingExecProg prog("/bin/sh -c \"exit 0\"", 0, 100);
  ASSERT_EQ(prog.Run(), 1);
  std::vector<CExecProg::Window> windows;
  EXPECT_EQ(prog.GetWindows(windows), 0);
  EXPECT_EQ(prog.HasOpenWindow(), 0);
  EXPECT_EQ(prog.finished, 0);
}

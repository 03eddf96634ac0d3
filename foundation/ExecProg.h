// Starting outside programs: with or without waiting for their end, with a
// watcher class, and the shell's "open" for files below the program folders.
//
// A command line is split into arguments by the Windows runtime's quoting
// rules and the program is found in the program folder first, then on PATH
// ("X.exe" is the executable X); nothing passes through a shell. New callers
// use the argument-vector forms in namespace pile. Show modes are accepted
// for the callers' sake; programs here have no window state to set.
// A program that cannot be started is reported with the system's text in a
// box titled "Error".
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/ProgramWindows.h"

// Starts the program and waits without limit for its end: its exit code
// (128 + the signal number when a signal ended it); 0 when it could not start.
int ExecAndWait(const std::string& commandLine, int showMode);

// Starts the program and returns at once: non-zero when started, else 0.
int ExecNoWait(const std::string& commandLine, int showMode);

namespace pile {

int ExecAndWait(const std::vector<std::string>& argv, int showMode = 1);
int ExecNoWait(const std::vector<std::string>& argv, int showMode = 1);

}  // namespace pile

// Starts a program and watches it. On an X display its windows are the
// top-level windows it shows (platform/process/ProgramWindows.h); Run waits
// until one of them is shown as a main window or the program ends. Without
// an X display the program's process stands for its windows: it counts as
// shown once it runs, and closing its windows is a termination request
// (SIGTERM) to it.
class CExecProg {
 public:
  // A window of the started program: an X window (`xWindow`), or, without
  // an X display, the program's process (`xWindow` 0).
  struct Window {
    std::uint32_t xWindow = 0;
    pid_t pid = -1;
    bool operator==(const Window&) const = default;
  };

  CExecProg(const std::string& commandLine, int bWait, int nWaitInterval);
  // Without the wait flag, asks every window of the program that still
  // exists to close.
  virtual ~CExecProg();
  CExecProg(const CExecProg&) = delete;
  CExecProg& operator=(const CExecProg&) = delete;

  // Starts the program and, every 250 ms, collects its windows until one
  // is shown or the program has ended; with the wait flag then waits for
  // its end in steps of the wait interval (milliseconds; 0 or less: one
  // wait without limit), calling OnWaiting after every step that ends with
  // the program still running and OnFinished at the end. 1 when started,
  // 0 when not (after the message). On an X display a program that neither
  // shows a window nor ends keeps Run waiting.
  virtual int Run();
  virtual void OnWaiting();
  virtual void OnFinished();

  // The windows collected; returns their count.
  int GetWindows(std::vector<Window>& windows) const;
  // 1 while any collected window still exists.
  int HasOpenWindow() const;

  // How often Run looks for the program's windows.
  static constexpr int kPollMs = 250;

 protected:
  std::string m_strCmdLine;
  int m_bWait;
  int m_nWaitInterval;
  pid_t m_pid = -1;    // the started program, until it has been collected
  bool m_bEnded = false;

 private:
  void CollectWindows();
  bool IsShown() const;

  std::vector<Window> m_Windows;
  std::unique_ptr<pile::process::ProgramWindows> m_pDisplay;  // none without an X display
};

// Opens GetProgramDir() + "\" + path (or GetProgramRootDir() ...) with the
// desktop's opener; a missing file, or an opener that cannot start, is
// logged instead, and false returned with the reason in German in `why`.
bool ShellOpenInProgramDir(const std::string& relativePath, std::string* why = nullptr);
bool ShellOpenInRootDir(const std::string& relativePath, std::string* why = nullptr);
// Opens a help file of the program folder at a topic. The file opens with
// the desktop's opener, which knows no topics: the topic is logged. A
// missing file, or an opener that cannot start, is logged instead, and
// false returned with the reason in `why`.
bool ShellOpenInProgramDir(const std::string& file, const std::string& topic, std::string* why = nullptr);

// Starting outside programs and opening files with the desktop's opener.
#include "foundation/ExecProg.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/choice/Choice.h"
#include "foundation/Folders.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"

namespace {

// The system's text, with the program it concerns.
void ShowStartFailure(const std::vector<std::string>& argv, int error) {
  // An error of 0 means there is nothing to report, so no box appears.
  if (error == 0) return;
  const std::string program = argv.empty() ? std::string() : argv.front();
  pile::choice::MessageBox(program + ":\n" + pile::process::ErrorText(error), "Error",
                           pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
}

// Opens an existing file with the desktop's opener. A missing file, or an
// opener that cannot start, is logged (`note` added) and told in `why`;
// true when opened.
bool OpenExisting(const std::filesystem::path& path, const std::string& note, std::string* why) {
  // With an error code argument the file check reports trouble as false instead of throwing. A
  // folder of that name is no regular file and counts as missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    pile::choice::Record("Hilfe: " + path.string() + " nicht gefunden" + note);
    if (why) *why = "Die Datei " + path.string() + " ist nicht installiert.";
    return false;
  }
  const int error = pile::process::OpenWithShell(path);
  if (error != 0) {
    const std::string reason = pile::process::ErrorText(error);
    pile::choice::Record("Hilfe: " + path.string() + " kann nicht geöffnet werden: " + reason);
    if (why) *why = "Die Datei " + path.string() + " kann nicht geöffnet werden: " + reason;
    return false;
  }
  return true;
}

bool OpenBelow(const std::string& folder, const std::string& relativePath, std::string* why) {
  // The path is joined in its stored form with a backslash, and FromStoredPath turns the whole
  // into a native one.
  return OpenExisting(pile::FromStoredPath(folder + "\\" + relativePath), "", why);
}

}  // namespace

namespace pile {

int ExecAndWait(const std::vector<std::string>& argv, int /*showMode*/) {
  process::RunResult r = process::RunAndWait(argv);
  if (!r.started) {
    ShowStartFailure(argv, r.error);
    // The same 0 comes back from a program that ran and exited with 0; only the message box tells
    // the two apart.
    return 0;
  }
  return r.exitCode;
}

int ExecNoWait(const std::vector<std::string>& argv, int /*showMode*/) {
  int error = process::RunNoWait(argv);
  if (error != 0) {
    ShowStartFailure(argv, error);
    return 0;
  }
  return 1;
}

}  // namespace pile

int ExecAndWait(const std::string& commandLine, int showMode) {
  return pile::ExecAndWait(pile::process::SplitCommandLine(commandLine), showMode);
}

int ExecNoWait(const std::string& commandLine, int showMode) {
  return pile::ExecNoWait(pile::process::SplitCommandLine(commandLine), showMode);
}

CExecProg::CExecProg(const std::string& commandLine, int bWait, int nWaitInterval)
    : m_strCmdLine(commandLine), m_bWait(bWait), m_nWaitInterval(nWaitInterval) {}

CExecProg::~CExecProg() {
  // Only a program that nobody waited for is asked to close. The test for a positive pid guards
  // the signal: kill takes 0 and negative numbers as process groups, and -1 as every process it
  // may signal.
  if (!m_bWait) {
    if (m_pDisplay) {
      for (const Window& w : m_Windows) m_pDisplay->RequestClose(w.xWindow);
    } else if (m_pid > 0 && !m_bEnded && !pile::process::HasEnded(m_pid)) {
      ::kill(m_pid, SIGTERM);
    }
  }
  // A child that ends without being waited for stays in the process table, so one not yet
  // collected is handed over here.
  if (m_pid > 0 && !m_bEnded) pile::process::CollectInBackground(m_pid);
}

void CExecProg::CollectWindows() {
  if (!m_pDisplay) {
    // Without a display the list holds one entry for the process, with window number 0.
    const Window process{0, m_pid};
    if (m_Windows.empty()) m_Windows.push_back(process);
    return;
  }
  for (std::uint32_t x : m_pDisplay->Find(m_pid)) {
    const Window w{x, m_pid};
    // Windows are only added, each once. One that has closed stays in the list, and HasOpenWindow
    // checks which still exist.
    if (std::find(m_Windows.begin(), m_Windows.end(), w) == m_Windows.end()) m_Windows.push_back(w);
  }
}

bool CExecProg::IsShown() const {
  // Without a display a running process is enough, so the loop in Run ends on its first pass.
  if (!m_pDisplay) return HasOpenWindow() != 0;
  return std::any_of(m_Windows.begin(), m_Windows.end(),
                     [&](const Window& w) { return m_pDisplay->IsShownMainWindow(w.xWindow); });
}

int CExecProg::Run() {
  // A program of an earlier run is left to end on its own.
  if (m_pid > 0 && !m_bEnded) pile::process::CollectInBackground(m_pid);
  // Reset before the start, so that after a failed one neither the destructor nor HasOpenWindow
  // acts on the earlier program.
  m_pid = -1;
  m_Windows.clear();
  const std::vector<std::string> argv = pile::process::SplitCommandLine(m_strCmdLine);
  pile::process::Started s = pile::process::Start(argv);
  if (!s) {
    ShowStartFailure(argv, s.error);
    return 0;
  }
  m_pid = s.pid;
  m_bEnded = false;
  if (!m_pDisplay) {
    m_pDisplay = std::make_unique<pile::process::ProgramWindows>();
    // A null pointer is the mark for "no display" in all the other methods, so an unconnected
    // object must not stay. The next Run tries to connect again.
    if (!m_pDisplay->IsConnected()) m_pDisplay.reset();
  }
  // Until the program shows its main window or ends.
  for (;;) {
    // This short wait notices the end of the program; the pause between two looks at the display
    // comes from the sleep below.
    m_bEnded = pile::process::WaitFor(m_pid, 1).has_value();
    if (m_pDisplay) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    if (!m_bEnded) CollectWindows();
    if (m_bEnded || IsShown()) break;
  }
  if (m_bWait) {
    if (!m_bEnded) {
      if (m_nWaitInterval <= 0) {
        pile::process::Wait(m_pid);
      } else {
        while (!pile::process::WaitFor(m_pid, m_nWaitInterval)) OnWaiting();
      }
      m_bEnded = true;
    }
    // Called with the wait flag even if the program ended before it showed a window, and not at
    // all without the flag. The exit code is not passed on.
    OnFinished();
  }
  return 1;
}

// Called from inside Run on the caller's thread, so an override that takes long delays the next
// wait by as much.
void CExecProg::OnWaiting() {}

void CExecProg::OnFinished() {}

int CExecProg::GetWindows(std::vector<Window>& windows) const {
  // A copy of the list as Run left it; it may name windows that have closed since.
  windows = m_Windows;
  return static_cast<int>(windows.size());
}

int CExecProg::HasOpenWindow() const {
  if (!m_pDisplay) return (m_pid > 0 && !m_bEnded && !pile::process::HasEnded(m_pid)) ? 1 : 0;
  const bool open = std::any_of(m_Windows.begin(), m_Windows.end(),
                                [&](const Window& w) { return m_pDisplay->Exists(w.xWindow); });
  return open ? 1 : 0;
}

bool ShellOpenInProgramDir(const std::string& relativePath, std::string* why) {
  return OpenBelow(GetProgramDir(), relativePath, why);
}

bool ShellOpenInRootDir(const std::string& relativePath, std::string* why) {
  return OpenBelow(GetProgramRootDir(), relativePath, why);
}

bool ShellOpenInProgramDir(const std::string& file, const std::string& topic, std::string* why) {
  // Builds the path itself instead of calling OpenBelow, because the topic has to go into the log:
  // in the note when the file is missing, and in a line of its own after a successful opening.
  const std::filesystem::path path = pile::FromStoredPath(GetProgramDir() + "\\" + file);
  if (!OpenExisting(path, " (Thema " + topic + ")", why)) return false;
  pile::choice::Record("Hilfe: " + path.string() + ", Thema " + topic);
  return true;
}

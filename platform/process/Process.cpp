// Finding and starting helper programs with posix_spawn, and waiting for them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/base/Env.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"
#include "platform/process/Process.h"

// Resolves a program name to an executable file, starts it with posix_spawn and reduces its wait
// status to one integer. FindProgram feeds Start, and the pid Start returns goes on to Wait,
// WaitFor or CollectInBackground, one of which has to collect the child. RunAndWait and RunNoWait
// chain these steps for callers that do not need the pid. Failures to find or start a program
// travel as errno-style codes in the results. Once a child is collected the system may reuse its
// pid, so the number must not be used again.
extern char** environ;

namespace fs = std::filesystem;

namespace pile::process {
namespace {

bool EndsWithExe(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'e' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'x' &&
         std::tolower(static_cast<unsigned char>(tail[3])) == 'e';
}

// Tries "X" then "X.exe" for a name "X.exe"; remembers why a candidate failed.
fs::path TryCandidates(const fs::path& file, int& why) {
  std::vector<fs::path> candidates;
  const std::string name = file.filename().string();
  // For "dir/tool.exe" the list is "dir/tool", "dir/tool.exe"; for "dir/tool" it is that path
  // alone.
  if (EndsWithExe(name)) candidates.push_back(file.parent_path() / name.substr(0, name.size() - 4));
  candidates.push_back(file);
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(c, ec)) continue;
    if (::access(c.c_str(), X_OK) == 0) return c;
    why = EACCES;
  }
  return {};
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

fs::path FindProgram(std::string_view name, int* error) {
  // A match without execute permission turns this into EACCES, and later folders without the file
  // do not turn it back. The caller so learns that the program exists but may not be run.
  int why = ENOENT;
  fs::path found;
  if (name.empty()) {
    // Nothing to look for.
  } else if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    found = TryCandidates(FromStoredPath(name), why);
  } else {
    std::vector<fs::path> folders{env::ProgramDir()};
    if (const char* path = std::getenv("PATH")) {
      std::string_view rest(path);
      while (true) {
        size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) folders.emplace_back(dir);
        // Has to leave before the remove_prefix below: npos + 1 wraps to 0, so the last entry
        // would be read forever.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
      }
    }
    for (const fs::path& dir : folders) {
      found = TryCandidates(dir / std::string(name), why);
      if (!found.empty()) break;
    }
  }
  if (found.empty() && error) *error = why;
  return found;
}

Started Start(const std::vector<std::string>& argv, const fs::path& workingFolder, bool silent) {
  Started result;
  if (argv.empty()) {
    result.error = ENOENT;
    return result;
  }
  int why = 0;
  const fs::path program = FindProgram(argv[0], &why);
  if (program.empty()) {
    result.error = why;
    return result;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the strings of argv, which must stay unchanged until posix_spawn returns.
  // The child sees argv[0] as the caller wrote it, not the path that was found.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // No handles are inherited beyond the standard three.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  if (silent) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  // Ignored signals and the signal mask survive an exec, so without these attributes the program
  // would inherit both from the caller.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  // The error code is the return value, not errno. A failed file action, such as a working folder
  // that does not exist, is reported here too.
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.pid = pid;
  return result;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

std::optional<int> WaitFor(pid_t pid, int timeoutMs) {
  if (timeoutMs < 0) return Wait(pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    // Polling comes before the deadline check, so a limit of 0 still collects a program that has
    // already ended.
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return ExitCodeOf(status);
    if (r < 0 && errno != EINTR) return -1;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    // Sleeps at most 5 ms and never past the deadline: a limit of 12 ms sleeps about 5, 5 and 2
    // ms, then polls one last time.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                             std::chrono::milliseconds(5)));
  }
}

bool HasEnded(pid_t pid) {
  siginfo_t info{};
  // WNOWAIT leaves the ended child to be collected later.
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  // With WNOHANG and a child still running, waitid succeeds and si_pid stays 0.
  return info.si_pid == pid;
}

void CollectInBackground(pid_t pid) {
  // waitpid takes -1 as any child and 0 as any child of the caller's process group, so such a
  // value would collect programs that others wait for.
  if (pid <= 0) return;
  try {
    std::thread([pid] { Wait(pid); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the ended program stays a zombie until this
    // process ends, which is harmless.
  }
}

RunResult RunAndWait(const std::vector<std::string>& argv, const fs::path& workingFolder) {
  RunResult r;
  Started s = Start(argv, workingFolder);
  if (!s) {
    r.error = s.error;
    return r;
  }
  r.started = true;
  r.exitCode = Wait(s.pid);
  return r;
}

int RunNoWait(const std::vector<std::string>& argv, bool silent) {
  Started s = Start(argv, {}, silent);
  if (!s) return s.error;
  CollectInBackground(s.pid);
  return 0;
}

std::string ErrorText(int error) { return pile::SystemReason(error); }

int OpenWithShell(const fs::path& file) {
  const char* opener = std::getenv("PILE_OPEN_COMMAND");
  // The value is one program name and is not split: "viewer -n" would be looked up as a file of
  // that name.
  if (!opener || !*opener) opener = "xdg-open";
  return RunNoWait({opener, file.string()}, true);
}

bool HasDesktopSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

}  // namespace pile::process

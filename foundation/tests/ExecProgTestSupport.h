// What the tests of starting programs share: waiting for a file or for a
// process's end, and a watcher that counts its hooks.
#pragma once
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "foundation/ExecProg.h"
#include "testsupport/TestSupport.h"

namespace pile::test {

inline std::string AwaitFile(const std::filesystem::path& path) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ReadFile(path);
}

inline bool AwaitGone(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class CountingExecProg : public CExecProg {
 public:
  using CExecProg::CExecProg;
  void OnWaiting() override { ++waiting; }
  void OnFinished() override { ++finished; }
  int waiting = 0;
  int finished = 0;
};

}  // namespace pile::test

// What the tests of starting programs share: waiting for a file or for a
// process's end, and a watcher that counts its hooks.
#pragma once
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ExecProg.h"
#include "testsupport/TestSupport.h"

namespace pile::test {

// The file a program writes under another name and renames, once it is
// there.
inline std::string AwaitFile(const std::filesystem::path& path) {
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); })) << path;
  return ReadFile(path);
}

inline bool AwaitGone(pid_t pid) {
  return WaitUntil([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; });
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

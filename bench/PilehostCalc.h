// `pilehost calc POS` as a whole process with its output discarded, for the
// benchmarks that time the calculation end to end.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

class PilehostCalc {
 public:
  PilehostCalc() {
    posix_spawn_file_actions_init(&quiet_);
    posix_spawn_file_actions_addopen(&quiet_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet_, 2, "/dev/null", O_WRONLY, 0);
  }
  ~PilehostCalc() { posix_spawn_file_actions_destroy(&quiet_); }
  PilehostCalc(const PilehostCalc&) = delete;
  PilehostCalc& operator=(const PilehostCalc&) = delete;

  // The exit status, or -1 when the program did not start or did not exit.
  int Run(const std::filesystem::path& position) {
    std::string program = PILEHOST_PATH, calc = "calc", target = position.string();
    char* argv[] = {program.data(), calc.data(), target.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet_, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status))
      return -1;
    return WEXITSTATUS(status);
  }

 private:
  posix_spawn_file_actions_t quiet_;
};

// Saves of other processes beside a file: one that died while saving, and
// one made in another PID namespace, as a container or another machine on a
// shared folder makes it, whose pid means nothing here. Header only; the
// test program links pile_base.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/AtomicFile.h"
#include "testsupport/TestSupport.h"

namespace pile::test {

// The name of the temporary file a writer left that died while saving
// `target`: a child process makes it and ends ("" when none could be made).
inline std::string LeftByDeadWriter(const std::filesystem::path& target) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open((target.parent_path() / TemporaryNameFor(target)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ::_exit(fd >= 0 && ::write(fd, "halb", 4) == 4 ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
    const std::optional<TemporaryName> name = ReadTemporaryName(entry.path().filename().string());
    if (name && name->pid == child) return entry.path().filename().string();
  }
  return {};
}

// A process in a PID namespace of its own writes the new content of
// `target` beside it (pile::ReplacementFile) and waits to put it in place.
// Its pid there is one that runs no process here, so a clean-up that took
// the pid for one of this namespace would find its writer dead.
class WriterInOtherPidSpace {
 public:
  WriterInOtherPidSpace(const std::filesystem::path& target, const std::string& bytes) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
      problem_ = std::string("socketpair: ") + std::strerror(errno);
      return;
    }
    here_ = ends[0];
    outer_ = ::fork();
    if (outer_ == 0) {
      ::close(here_);
      Run(ends[1], target, bytes);
    }
    ::close(ends[1]);
    if (outer_ < 0) {
      problem_ = std::string("fork: ") + std::strerror(errno);
      return;
    }
    // Its pids come one by one until one is free here.
    for (int tries = 0; tries < 5000; ++tries) {
      const Message m = Receive();
      if (m.kind == 'p') {
        const bool free = ::kill(m.value, 0) != 0 && errno == ESRCH;
        Send(free ? 'y' : 'n');
        continue;
      }
      if (m.kind == 'w' && m.text[0] == '\0') {
        pid_ = m.value;
        waiting_ = true;
        return;
      }
      if (m.kind == 'u') unsupported_ = true;
      problem_ = m.kind == 'w' || m.kind == 'u' ? std::string(m.text) : "the writer did not answer";
      return;
    }
    problem_ = "no pid free here within 5000";
  }

  ~WriterInOtherPidSpace() {
    if (waiting_) Send('q');
    if (here_ >= 0) ::close(here_);
    if (outer_ > 0) {
      int status = 0;
      ::waitpid(outer_, &status, 0);
    }
  }

  WriterInOtherPidSpace(const WriterInOtherPidSpace&) = delete;
  WriterInOtherPidSpace& operator=(const WriterInOtherPidSpace&) = delete;

  // Why it does not wait with its file written: "" when it does.
  const std::string& Problem() const { return problem_; }
  // No PID namespace can be made here (the test runs without the right).
  bool Unsupported() const { return unsupported_; }
  // Its pid in its own namespace.
  long Pid() const { return pid_; }
  // Puts the new content in place: "" when that succeeded, else why not.
  std::string Commit() {
    if (!waiting_) return "nothing waits";
    waiting_ = false;
    Send('c');
    const Message m = Receive();
    return m.kind == 'd' ? std::string(m.text) : "the writer did not answer";
  }

 private:
  struct Message {
    char kind = 0;  // p: a pid to try, w: written, d: committed, u: no namespace
    long value = 0;
    char text[512] = {};
  };

  static void Put(int fd, char kind, long value = 0, const std::string& text = {}) {
    Message m;
    m.kind = kind;
    m.value = value;
    std::strncpy(m.text, text.c_str(), sizeof m.text - 1);
    (void)::send(fd, &m, sizeof m, MSG_NOSIGNAL);
  }
  static Message Get(int fd) {
    Message m;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, kPatienceMs) == 1 && ::recv(fd, &m, sizeof m, 0) != static_cast<ssize_t>(sizeof m))
      m = Message{};
    return m;
  }
  void Send(char kind) { Put(here_, kind); }
  Message Receive() const { return Get(here_); }

  // In the child: a new PID namespace, its first process (pid 1, which
  // must stay for the namespace to live) starts writers until one has a
  // pid that is free outside.
  [[noreturn]] static void Run(int fd, const std::filesystem::path& target, const std::string& bytes) {
    if (::unshare(CLONE_NEWPID) != 0) {
      Put(fd, 'u', 0, std::string("unshare(CLONE_NEWPID): ") + std::strerror(errno));
      ::_exit(0);
    }
    const pid_t first = ::fork();
    if (first != 0) {
      int status = 0;
      if (first > 0) ::waitpid(first, &status, 0);
      ::_exit(0);
    }
    for (;;) {
      const pid_t writer = ::fork();
      if (writer == 0) {
        Put(fd, 'p', static_cast<long>(::getpid()));
        if (Get(fd).kind != 'y') ::_exit(1);
        {
          ReplacementFile file;
          std::string error;
          const bool written = file.Write(target, bytes, Durability::NoSync, Protected::Replace, &error);
          Put(fd, 'w', static_cast<long>(::getpid()), written ? std::string() : error.empty() ? "not written" : error);
          if (written && Get(fd).kind == 'c') {
            error.clear();
            Put(fd, 'd', 0, file.Commit(&error) ? std::string() : error.empty() ? "not committed" : error);
          }
        }
        ::_exit(0);
      }
      int status = 0;
      if (writer < 0 || ::waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 1)
        ::_exit(0);
    }
  }

  int here_ = -1;
  pid_t outer_ = -1;
  long pid_ = 0;
  bool waiting_ = false, unsupported_ = false;
  std::string problem_;
};

}  // namespace pile::test

// Starting and ending a test's own Xvfb.
#include "testsupport/OwnXServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pile::test {

OwnXServer::OwnXServer() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  m_pid = ::fork();
  if (m_pid == 0) {
    // A test process that dies (a crash, a time-out) takes its server along.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The number comes with a line end once the server takes connections;
  // a server that failed (or was never found) closes the pipe without one.
  char c;
  bool complete = false;
  while (m_pid > 0 && ::read(fds[0], &c, 1) == 1) {
    if (c == '\n') {
      complete = true;
      break;
    }
    m_display += c;
  }
  ::close(fds[0]);
  if (!complete) m_display.clear();
}

OwnXServer::~OwnXServer() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  ::waitpid(m_pid, nullptr, 0);
}

}  // namespace pile::test

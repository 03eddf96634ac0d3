// Starting and ending a test's own Xvfb, and a window manager on it.
#include "testsupport/OwnXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace pile::test {
namespace {

// Whether the root window of the display carries the property: a window
// manager sets its properties there once it manages the screen.
bool RootHas(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(atom);
  if (a == XCB_ATOM_NONE) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* p =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
  const bool has = p && p->type != XCB_ATOM_NONE;
  std::free(p);
  return has;
}

}  // namespace

OwnXServer::OwnXServer(const std::string& screen, bool windowManager) {
  int fds[2];
  if (::pipe(fds) != 0) {
    m_failure = "no pipe";
    return;
  }
  m_pid = ::fork();
  if (m_pid == 0) {
    // A test process that dies (a crash, a time-out) takes its server along.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const std::string depth = screen + "x24";
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", depth.c_str(), "-nolisten", "tcp",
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
  if (!complete) {
    m_display.clear();
    m_failure = "Xvfb did not start";
    return;
  }
  if (windowManager && !StartWindowManager()) m_display.clear();
}

bool OwnXServer::StartWindowManager() {
  const std::string display = ":" + m_display;
  m_wmPid = ::fork();
  if (m_wmPid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Its notes on themes and menus are not the test's output.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (m_wmPid < 0) {
    m_failure = "openbox could not be started";
    return false;
  }
  xcb_connection_t* conn = xcb_connect(display.c_str(), nullptr);
  // Managing once it names the work area: windows that open from now on
  // are framed and placed, and Qt reads the screen's free area.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool managing = false;
  while (!xcb_connection_has_error(conn) && std::chrono::steady_clock::now() < until) {
    if (::waitpid(m_wmPid, nullptr, WNOHANG) == m_wmPid) {
      m_wmPid = -1;
      break;
    }
    if (RootHas(conn, "_NET_SUPPORTING_WM_CHECK") && RootHas(conn, "_NET_WORKAREA")) {
      managing = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  xcb_disconnect(conn);
  if (!managing)
    m_failure = "openbox did not start managing the screen (scripts/install-deps installs it)";
  return managing;
}

OwnXServer::~OwnXServer() {
  for (pid_t pid : {m_wmPid, m_pid}) {
    if (pid <= 0) continue;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}

}  // namespace pile::test

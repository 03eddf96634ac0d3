// An X server of the caller's own (Xvfb) for tests that must run on a real
// display: focus, popups and the order of input events behave there as on
// an engineer's desktop, not as on the off-screen platform. With a window
// manager (openbox) on it, windows get frames, places and the keyboard as
// a desktop gives them.
#pragma once
#include <sys/types.h>

#include <string>

namespace pile::test {

// Xvfb chooses a free display itself and tells which (-displayfd): tests
// that start servers at the same moment never race for the same display,
// as the lock-file search of "xvfb-run -a" does. The server (and its window
// manager) ends with the object, or with the test process when that dies.
class OwnXServer {
 public:
  // `screen`: "WIDTHxHEIGHT". With `windowManager`, openbox runs on the
  // server; the server counts as started once openbox manages its screen
  // (Display() is empty when either did not start).
  explicit OwnXServer(const std::string& screen = "1280x1024", bool windowManager = false);
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  // ":N", or "" when the server did not start.
  std::string Display() const { return m_display.empty() ? "" : ":" + m_display; }
  // Why it did not start; empty when it did.
  const std::string& Failure() const { return m_failure; }

 private:
  bool StartWindowManager();

  pid_t m_pid = -1;
  pid_t m_wmPid = -1;
  std::string m_display;
  std::string m_failure;
};

}  // namespace pile::test

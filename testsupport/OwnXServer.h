// An X server of the caller's own (Xvfb) for tests that must run on a real
// display: focus, popups and the order of input events behave there as on
// an engineer's desktop, not as on the off-screen platform.
#pragma once
#include <sys/types.h>

#include <string>

namespace pile::test {

// Xvfb chooses a free display itself and tells which (-displayfd): tests
// that start servers at the same moment never race for the same display,
// as the lock-file search of "xvfb-run -a" does. The server ends with the
// object.
class OwnXServer {
 public:
  OwnXServer();
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  // ":N", or "" when the server did not start.
  std::string Display() const { return m_display.empty() ? "" : ":" + m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

}  // namespace pile::test

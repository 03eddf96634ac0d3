// The top-level windows of a started program on the X display: found by
// the process id the program gives them (_NET_WM_PID, as every toolkit
// of the desktop sets it), asked whether they are shown and asked to close.
//
// A top-level window is one whose _NET_WM_PID names the program, below the
// root window directly or inside a window manager's frames. It counts as
// the program's shown main window while it exists, is mapped, belongs to no
// other window (no WM_TRANSIENT_FOR), has a title (_NET_WM_NAME or WM_NAME)
// and an area. Closing is the window manager's request (WM_DELETE_WINDOW)
// where the window takes it; a window that does not is destroyed.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace pile::process {

class ProgramWindows {
 public:
  // Connects to the display DISPLAY names; without one IsConnected is false
  // and every query finds nothing.
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  bool IsConnected() const;
  // The program's top-level windows, in the stacking order of the display.
  std::vector<std::uint32_t> Find(pid_t pid) const;
  bool Exists(std::uint32_t window) const;
  bool IsShownMainWindow(std::uint32_t window) const;
  void RequestClose(std::uint32_t window) const;

 private:
  struct Display;
  std::unique_ptr<Display> m_display;
};

}  // namespace pile::process

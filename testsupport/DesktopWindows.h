// What the window manager of the test's display made of the windows, read
// from the X server as a taskbar reads it (the managed windows, their
// titles, classes, icons, frames and stacking), and the requests a
// taskbar sends for them (close, minimise, bring back); a key typed on the
// keyboard, for a window of another program.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pile::test {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(const ScreenRect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
  bool Meets(const ScreenRect& r) const {
    return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
  }
};

struct DesktopWindow {
  std::uint32_t id = 0;
  std::string title;                  // _NET_WM_NAME
  std::string instance, windowClass;  // WM_CLASS
  ScreenRect frame;                   // the window with the frame the manager drew around it
  bool icon = false;                  // it shows a picture of its own (_NET_WM_ICON)
  bool minimised = false;             // _NET_WM_STATE_HIDDEN
  bool shown = false;                 // mapped, in its frame mapped too (viewable)
  bool active = false;                // the manager's active window (_NET_ACTIVE_WINDOW)
};

class DesktopWindows {
 public:
  // Connects to the display DISPLAY names.
  DesktopWindows();
  ~DesktopWindows();
  DesktopWindows(const DesktopWindows&) = delete;
  DesktopWindows& operator=(const DesktopWindows&) = delete;

  // The managed windows, bottom to top (_NET_CLIENT_LIST_STACKING).
  std::vector<DesktopWindow> Windows() const;
  // The first managed window whose title starts with `title`; id 0 when
  // none does.
  DesktopWindow Find(const std::string& title) const;
  // Where windows may lie (_NET_WORKAREA of the first desktop).
  ScreenRect WorkArea() const;
  // A taskbar's requests to the window manager.
  void Close(std::uint32_t window) const;     // _NET_CLOSE_WINDOW: as the frame's close button
  void Minimise(std::uint32_t window) const;  // WM_CHANGE_STATE to IconicState
  void Activate(std::uint32_t window) const;  // _NET_ACTIVE_WINDOW: as a click on its taskbar entry
  // A key (an X keysym, 0xff1b Escape) pressed and released on the
  // keyboard through the server's test extension (XTEST): the window that
  // has the keyboard gets it, whichever program it belongs to. False when
  // the server has no such key or extension.
  bool Type(std::uint32_t keysym) const;

 private:
  struct Connection;
  std::unique_ptr<Connection> m_c;
};

}  // namespace pile::test

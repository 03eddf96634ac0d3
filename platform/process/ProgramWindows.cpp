// A started program's top-level windows on the X display, over libxcb.
#include "platform/process/ProgramWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace pile::process {
namespace {

// Finds a program's windows by walking the X window tree down from the root and reading the
// process id each window carries, then answers questions and close requests about the window ids
// it returned. The constructor opens one connection and keeps it only when the screen and the
// process id atom are available; the public calls check that connection before they use it. Window
// ids are not remembered here, and a window can vanish between two calls. State is therefore read
// from the server anew each time, and a missing reply counts as "no". Replies come from malloc, so
// their owner releases them with free.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// How deep below the root a program's window may lie: window managers put
// it in a frame, some in a frame inside a frame.
constexpr int kMaxFrameDepth = 3;

}  // namespace

struct ProgramWindows::Display {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_atom_t pid = XCB_ATOM_NONE;
  xcb_atom_t netName = XCB_ATOM_NONE;
  xcb_atom_t protocols = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow = XCB_ATOM_NONE;

  ~Display() {
    if (c) xcb_disconnect(c);
  }

  // The reply of a request, or none; an error (a window that has gone) is
  // taken here, so nothing piles up in the connection's queue.
  template <typename T>
  static Reply<T> Take(T* reply, xcb_generic_error_t* error) {
    std::free(error);
    return Reply<T>(reply);
  }

  xcb_atom_t Atom(const char* name) {
    xcb_generic_error_t* e = nullptr;
    // The 0 asks the server to create the name when it is not there yet, so XCB_ATOM_NONE means
    // that the request failed, not that the name is unknown.
    auto r = Take(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), &e), e);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The property's value, or none when the window lacks it or has gone.
  Reply<xcb_get_property_reply_t> Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::uint32_t longs) {
    xcb_generic_error_t* e = nullptr;
    // The limit counts 32-bit units, so 256 reads up to 1024 bytes. A property of another type
    // than the one asked for still gives a reply, but with an empty value, so callers must check
    // the length.
    auto r = Take(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, longs), &e), e);
    if (r && r->type == XCB_ATOM_NONE) r.reset();
    return r;
  }

  std::vector<xcb_window_t> Children(xcb_window_t w) {
    xcb_generic_error_t* e = nullptr;
    auto r = Take(xcb_query_tree_reply(c, xcb_query_tree(c, w), &e), e);
    if (!r) return {};
    const xcb_window_t* first = xcb_query_tree_children(r.get());
    // The child list lies inside the reply, which is freed on return, so it is copied out.
    return std::vector<xcb_window_t>(first, first + xcb_query_tree_children_length(r.get()));
  }

  // The process the window names: nothing when it names none.
  std::optional<std::uint32_t> PidOf(xcb_window_t w) {
    auto r = Property(w, pid, XCB_ATOM_CARDINAL, 1);
    // The length is in bytes: one 32-bit id needs 4. This also turns away a property of the wrong
    // type.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  }

  // Find starts at depth 1 with the root's children. With a limit of 3, a window inside a frame
  // inside a frame is still examined, but nothing below it. The limit also bounds the server round
  // trips, at least one for each window visited.
  void FindBelow(xcb_window_t parent, int depth, pid_t program, std::vector<std::uint32_t>& found) {
    for (xcb_window_t w : Children(parent)) {
      if (const std::optional<std::uint32_t> owner = PidOf(w)) {
        // A program's window: its own children are not top-level.
        if (*owner == static_cast<std::uint32_t>(program)) found.push_back(w);
      } else if (depth < kMaxFrameDepth) {
        FindBelow(w, depth + 1, program, found);
      }
    }
  }

  bool HasText(xcb_window_t w, xcb_atom_t property) {
    auto r = Property(w, property, XCB_GET_PROPERTY_TYPE_ANY, 256);
    return r && xcb_get_property_value_length(r.get()) > 0;
  }

  bool Takes(xcb_window_t w, xcb_atom_t protocol) {
    auto r = Property(w, protocols, XCB_ATOM_ATOM, 64);
    if (!r || r->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i)
      if (atoms[i] == protocol) return true;
    return false;
  }

  // Waits for the outcome of a checked request. If the window went away in the meantime, the error
  // is taken here instead of arriving as an event.
  void Check(xcb_void_cookie_t cookie) { std::free(xcb_request_check(c, cookie)); }
};

ProgramWindows::ProgramWindows() {
  auto d = std::make_unique<Display>();
  int screen = 0;
  d->c = xcb_connect(nullptr, &screen);
  // xcb_connect returns an object even when it fails, and that object must be disconnected too.
  // Returning here lets the destructor of d do so and leaves m_display null.
  if (xcb_connection_has_error(d->c)) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->c));
  for (int i = 0; it.rem && i < screen; ++i) xcb_screen_next(&it);
  if (!it.rem) return;
  d->root = it.data->root;
  d->pid = d->Atom("_NET_WM_PID");
  d->netName = d->Atom("_NET_WM_NAME");
  d->protocols = d->Atom("WM_PROTOCOLS");
  d->deleteWindow = d->Atom("WM_DELETE_WINDOW");
  // Only this atom is indispensable, as no window could be matched without it. Without the
  // WM_DELETE_WINDOW atom, RequestClose falls back to destroying the window.
  if (d->pid == XCB_ATOM_NONE) return;
  m_display = std::move(d);
}

ProgramWindows::~ProgramWindows() = default;

bool ProgramWindows::IsConnected() const { return m_display && !xcb_connection_has_error(m_display->c); }

std::vector<std::uint32_t> ProgramWindows::Find(pid_t pid) const {
  std::vector<std::uint32_t> found;
  if (IsConnected() && pid > 0) m_display->FindBelow(m_display->root, 1, pid, found);
  return found;
}

bool ProgramWindows::Exists(std::uint32_t window) const {
  if (!IsConnected()) return false;
  xcb_connection_t* c = m_display->c;
  xcb_generic_error_t* e = nullptr;
  return Display::Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &e), e) != nullptr;
}

bool ProgramWindows::IsShownMainWindow(std::uint32_t window) const {
  if (!IsConnected()) return false;
  Display& d = *m_display;
  xcb_generic_error_t* e = nullptr;
  auto attributes = Display::Take(xcb_get_window_attributes_reply(d.c, xcb_get_window_attributes(d.c, window), &e), e);
  // Viewable means that the window and all its ancestors are mapped, so a window inside an
  // unmapped frame does not count.
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  if (d.Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1)) return false;
  if (!d.HasText(window, d.netName) && !d.HasText(window, XCB_ATOM_WM_NAME)) return false;
  auto geometry = Display::Take(xcb_get_geometry_reply(d.c, xcb_get_geometry(d.c, window), &e), e);
  return geometry && geometry->width > 0 && geometry->height > 0;
}

void ProgramWindows::RequestClose(std::uint32_t window) const {
  // Exists also checks the connection, so m_display may be dereferenced below.
  if (!Exists(window)) return;
  Display& d = *m_display;
  if (d.deleteWindow != XCB_ATOM_NONE && d.Takes(window, d.deleteWindow)) {
    xcb_client_message_event_t ev;
    // The event is sent as raw bytes, so the unused fields must hold defined values.
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = d.protocols;
    ev.data.data32[0] = d.deleteWindow;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window. That program decides whether to close, so the window may still be there after this
    // call.
    d.Check(xcb_send_event_checked(d.c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev)));
  } else {
    d.Check(xcb_destroy_window_checked(d.c, window));
  }
  xcb_flush(d.c);
}

}  // namespace pile::process

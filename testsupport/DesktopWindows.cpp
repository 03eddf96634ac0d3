// The window manager's windows, read and asked for over libxcb.
#include "testsupport/DesktopWindows.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <sys/uio.h>

#include <cstdlib>
#include <cstring>

namespace pile::test {
namespace {

// libxcb allocates replies with malloc and leaves them to the caller, so they must go back through
// free and not delete.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The ICCCM's state of a window shown only in the taskbar.
constexpr std::uint32_t kIconicState = 3;

}  // namespace

struct DesktopWindows::Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;

  // xcb_connect returns an object even when connecting fails, and that one must be disconnected
  // too, so the test is for null alone.
  ~Connection() {
    if (c) xcb_disconnect(c);
  }

  // The 0 means "create if missing": a name nobody has used still yields an atom, and
  // XCB_ATOM_NONE comes back only when the request itself fails. Each call waits for the server's
  // answer.
  xcb_atom_t Atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // `longs` counts units of four bytes, so the default reads at most 16384 bytes and cuts off a
  // longer value. The server answers for a property that isn't set with type NONE; that becomes
  // null here, so callers have one case to test.
  Reply<xcb_get_property_reply_t> Property(xcb_window_t w, const char* name, std::uint32_t longs = 4096) const {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr));
    if (r && r->type == XCB_ATOM_NONE) r.reset();
    return r;
  }

  // The length comes from the reply and not from a terminator, so NUL bytes inside the value
  // survive; the split of WM_CLASS in Windows() relies on this.
  std::string Text(xcb_window_t w, const char* name) const {
    const auto r = Property(w, name);
    if (!r || r->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
  }

  std::vector<std::uint32_t> Cardinals(xcb_window_t w, const char* name, std::uint32_t longs = 4096) const {
    const auto r = Property(w, name, longs);
    if (!r || r->format != 32) return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // The value's length is in bytes: 16 bytes make 4 numbers.
    return std::vector<std::uint32_t>(first, first + xcb_get_property_value_length(r.get()) / 4);
  }

  // The event goes to the root while `w` travels inside it as the window meant. The checked call
  // waits until the server has processed the request, but not until the window manager has acted
  // on it; an error is freed and dropped.
  void Send(xcb_window_t w, const char* type, std::uint32_t d0, std::uint32_t d1 = 0, std::uint32_t d2 = 0) const {
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = Atom(type);
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    // To the root, where the window manager listens for such requests.
    std::free(xcb_request_check(
        c, xcb_send_event_checked(c, 0, root,
                                  XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                  reinterpret_cast<const char*>(&ev))));
    xcb_flush(c);
  }
};

DesktopWindows::DesktopWindows() : m_c(std::make_unique<Connection>()) {
  int screen = 0;
  m_c->c = xcb_connect(nullptr, &screen);
  // The root stays XCB_WINDOW_NONE after a failed connection, which makes Windows() return an
  // empty list.
  if (xcb_connection_has_error(m_c->c)) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c->c));
  // The setup lists the screens in order, so a display ending in ".1" takes one step. `rem` drops
  // to 0 past the last screen, where `data` must not be read.
  for (int i = 0; it.rem && i < screen; ++i) xcb_screen_next(&it);
  if (it.rem) m_c->root = it.data->root;
}

DesktopWindows::~DesktopWindows() = default;

std::vector<DesktopWindow> DesktopWindows::Windows() const {
  std::vector<DesktopWindow> found;
  if (m_c->root == XCB_WINDOW_NONE) return found;
  // Looked up once before the loop, since each lookup is a round trip to the server.
  const xcb_atom_t hidden = m_c->Atom("_NET_WM_STATE_HIDDEN");
  // Openbox names the active window only after it has drawn its frame as
  // the active one.
  const std::vector<std::uint32_t> active = m_c->Cardinals(m_c->root, "_NET_ACTIVE_WINDOW", 1);
  for (std::uint32_t id : m_c->Cardinals(m_c->root, "_NET_CLIENT_LIST_STACKING")) {
    DesktopWindow w;
    w.id = id;
    w.title = m_c->Text(id, "_NET_WM_NAME");
    const std::string wmClass = m_c->Text(id, "WM_CLASS");
    // WM_CLASS holds two strings, each ended by NUL. For "xterm\0XTerm\0" (12 bytes) c_str() stops
    // after 5, and the class begins at 5 + 1 = 6. An empty property fails the size test and leaves
    // both empty.
    w.instance = wmClass.c_str();
    if (w.instance.size() < wmClass.size()) w.windowClass = wmClass.c_str() + w.instance.size() + 1;
    // Two numbers, the first picture's width and height, are enough to tell that there is an icon;
    // the pixels stay on the server.
    w.icon = !m_c->Cardinals(id, "_NET_WM_ICON", 2).empty();
    for (std::uint32_t state : m_c->Cardinals(id, "_NET_WM_STATE"))
      if (state == hidden) w.minimised = true;
    w.active = !active.empty() && active.front() == id;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_c->c, xcb_get_window_attributes(m_c->c, id), nullptr));
    w.shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // Where the window's inside lies on the screen, and the frame around it.
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c->c, xcb_get_geometry(m_c->c, id), nullptr));
    // The geometry's own x and y are relative to the parent, which is the frame once the manager
    // has put the window into one. Translating the point 0,0 to the root gives the place on the
    // screen.
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        m_c->c, xcb_translate_coordinates(m_c->c, id, m_c->root, 0, 0), nullptr));
    // A window may be destroyed after the list was read; it then has no geometry and is left out.
    if (!g || !at) continue;
    std::vector<std::uint32_t> extents = m_c->Cardinals(id, "_NET_FRAME_EXTENTS");
    // A window without the property gets four zeros, so its frame equals its inside.
    extents.resize(4, 0);  // left, right, top, bottom
    // An inside of 400 x 300 at 101,124 with extents 1, 1, 24, 5 gives a frame of 402 x 329 at
    // 100,100.
    w.frame = ScreenRect{at->dst_x - static_cast<int>(extents[0]), at->dst_y - static_cast<int>(extents[2]),
                         g->width + static_cast<int>(extents[0] + extents[1]),
                         g->height + static_cast<int>(extents[2] + extents[3])};
    found.push_back(std::move(w));
  }
  return found;
}

// Reads all windows afresh on each call. Of several matches the lowest in the stacking wins, and
// an empty title matches the first window listed.
DesktopWindow DesktopWindows::Find(const std::string& title) const {
  for (const DesktopWindow& w : Windows())
    if (w.title.rfind(title, 0) == 0) return w;
  return {};
}

ScreenRect DesktopWindows::WorkArea() const {
  const std::vector<std::uint32_t> area = m_c->Cardinals(m_c->root, "_NET_WORKAREA", 4);
  if (area.size() < 4) return {};
  return ScreenRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                    static_cast<int>(area[3])};
}

void DesktopWindows::Close(std::uint32_t window) const {
  // The time comes first and the source (2, a pager) second, the reverse of the order
  // _NET_ACTIVE_WINDOW takes.
  m_c->Send(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void DesktopWindows::Minimise(std::uint32_t window) const { m_c->Send(window, "WM_CHANGE_STATE", kIconicState); }

void DesktopWindows::Activate(std::uint32_t window) const {
  // Source 2: a pager or taskbar, which the manager always obeys.
  m_c->Send(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME, 0);
}

namespace {

// The test extension's FakeInput request (XTEST 2.2), written out here:
// the library of its bindings is no build dependency.
struct FakeInput {
  // xcb_send_request fills in these two and the length, so Type() leaves them zero.
  std::uint8_t major, minor;
  std::uint16_t length;
  std::uint8_t type, detail, pad0[2];
  std::uint32_t time;
  xcb_window_t root;
  std::uint8_t pad1[8];
  std::int16_t rootX, rootY;
  std::uint8_t pad2[7];
  std::uint8_t device;
};
// The struct is sent byte for byte, so padding added by the compiler would shift the fields on the
// wire.
static_assert(sizeof(FakeInput) == 36);
// Not const: libxcb stores its own id for the extension here at first use.
xcb_extension_t g_xtest = {"XTEST", 0};

}  // namespace

bool DesktopWindows::Type(std::uint32_t keysym) const {
  xcb_connection_t* c = m_c->c;
  if (!c || xcb_connection_has_error(c)) return false;
  // This reply belongs to the connection's cache and must not be freed, hence no Reply around it.
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &g_xtest);
  if (!xtest || !xtest->present) return false;
  // The key that bears the keysym.
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Both ends count: keycodes 8 to 255 are 248 keys.
  const int keys = setup->max_keycode - setup->min_keycode + 1;
  Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(keys)), nullptr));
  if (!map || map->keysyms_per_keycode == 0) return false;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int count = xcb_get_keyboard_mapping_keysyms_length(map.get());
  int found = -1;
  // The table is flat, with keysyms_per_keycode entries for each key. With 7 per key, entry 15
  // belongs to key 15 / 7 = 2, which is keycode 10 when the lowest is 8.
  for (int i = 0; i < count && found < 0; ++i)
    if (syms[i] == keysym) found = i / map->keysyms_per_keycode;
  if (found < 0) return false;
  // The release must follow the press, or the server would go on treating the key as held down.
  for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
    FakeInput request{};
    request.type = type;
    request.detail = static_cast<std::uint8_t>(setup->min_keycode + found);
    request.root = m_c->root;
    static const xcb_protocol_request_t kind = {1, &g_xtest, 2, 1};
    // xcb_send_request may use the two entries before the vector it is given, so the request
    // starts at parts[2].
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_send_request(c, 0, parts + 2, &kind);
  }
  // The requests may still sit in libxcb's buffer; without the flush the key might not reach the
  // server. True means sent, not that a window has handled it.
  xcb_flush(c);
  return true;
}

}  // namespace pile::test

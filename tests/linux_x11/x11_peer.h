// Another program on the test desktop: a connection of its own that makes,
// activates, moves and closes ordinary managed windows, reads properties and
// moves the pointer, with every wait bounded.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace peer {

inline Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

inline Atom Atom_(const char* name) { return XInternAtom(Connection(), name, False); }

// Retries check every 20 ms until it holds or seconds have passed.
inline bool WaitFor(const std::function<bool()>& check, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return check();
}

inline std::vector<unsigned long> Property32(Window w, const char* name, Atom type) {
  std::vector<unsigned long> values;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Connection(), w, Atom_(name), 0, 64, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

inline Window ActiveWindow() {
  const std::vector<unsigned long> v = Property32(DefaultRootWindow(Connection()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return v.empty() ? 0 : v[0];
}

inline bool Viewable(Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(Connection(), w, &a) && a.map_state == IsViewable;
}

// The window of this class (WM_CLASS's second part) anywhere under w, or 0.
inline Window FindByClass(Window w, const char* res_class) {
  XClassHint hint{};
  bool found = false;
  if (XGetClassHint(Connection(), w, &hint)) {
    found = hint.res_class && std::string(hint.res_class) == res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  if (found) return w;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window match = 0;
  if (XQueryTree(Connection(), w, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !match; ++i) match = FindByClass(children[i], res_class);
    if (children) XFree(children);
  }
  return match;
}

// The window manager's frame around a managed window: the root's child that holds it.
inline Window FrameOf(Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window current = w;
  for (;;) {
    if (!XQueryTree(Connection(), current, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return current;
    current = parent;
  }
}

struct Box {
  int x, y, width, height;
};

// The geometry of a window on the root.
inline Box Geometry(Window w) {
  Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(Connection(), w, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(Connection(), w, root, 0, 0, &x, &y, &child);
  return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

// A managed window with a title, mapped and framed by the window manager.
inline Window MakeWindow(int x, int y, int width, int height, const char* title, long events = 0,
                         Window transient_for = 0) {
  Display* d = Connection();
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, 0, 0xd8dee9);
  XSizeHints hints{};
  hints.flags = PPosition | USPosition;
  hints.x = x;
  hints.y = y;
  XSetWMNormalHints(d, w, &hints);
  XStoreName(d, w, title);
  if (transient_for) XSetTransientForHint(d, w, transient_for);
  XSelectInput(d, w, events | StructureNotifyMask);
  XMapWindow(d, w);
  XFlush(d);
  WaitFor([&] { return Viewable(w) && !Property32(w, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); });
  return w;
}

// Asks the window manager to make w the active window, as a pager would.
inline bool Activate(Window w) {
  Display* d = Connection();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = Atom_("_NET_ACTIVE_WINDOW");
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager: honoured at once
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  return WaitFor([&] { return ActiveWindow() == w; });
}

// Asks the window manager to put w into the full-screen state or out of it,
// as a video player does, and waits until the state says so.
inline bool SetFullScreen(Window w, bool full_screen) {
  Display* d = Connection();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = Atom_("_NET_WM_STATE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = full_screen ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  e.xclient.data.l[1] = static_cast<long>(Atom_("_NET_WM_STATE_FULLSCREEN"));
  e.xclient.data.l[3] = 2;  // from a pager
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  return WaitFor([&] {
    const std::vector<unsigned long> state = Property32(w, "_NET_WM_STATE", XA_ATOM);
    bool on = false;
    for (unsigned long a : state) on = on || a == Atom_("_NET_WM_STATE_FULLSCREEN");
    return on == full_screen;
  });
}

// Moves a managed window through the window manager, as a user dragging it would.
inline void MoveTo(Window w, int x, int y) {
  XMoveWindow(Connection(), w, x, y);
  XFlush(Connection());
}

inline void Minimise(Window w) {
  XIconifyWindow(Connection(), w, DefaultScreen(Connection()));
  XFlush(Connection());
  WaitFor([&] { return !Viewable(w); });
}

inline void Destroy(Window w) {
  XDestroyWindow(Connection(), w);
  XSync(Connection(), False);
}

// Runs a command of the desktop tools (xdotool) and says whether it succeeded.
inline bool Tool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Takes the events of w that have arrived so far and tells whether one of type came.
inline bool Received(Window w, int type) {
  Display* d = Connection();
  bool seen = false;
  XEvent e;
  XSync(d, False);
  while (XCheckWindowEvent(d, w, ~0L, &e)) {
    if (e.type == type) seen = true;
  }
  return seen;
}

}  // namespace peer

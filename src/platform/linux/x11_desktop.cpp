// Desktop queries on X11 and the desktop conventions (EWMH): the active
// window, a window's rectangle with its frame, its owner, the panel at the
// bottom of the screen, the screen's size and the monitors (RandR) with what
// panels reserve of each (struts, the work area). Every query runs under an
// error trap, as any other program's window may vanish between two requests;
// the answers read of other windows are kept until an event tells of a
// change (x11_internal.h).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/x11_internal.h"

namespace x11 {

namespace {

// left, right, top, bottom as the frame-extent properties list them.
struct Extents {
  long left = 0, right = 0, top = 0, bottom = 0;
};

Extents ReadExtents(Window window, const char* property) {
  Extents e;
  const std::vector<unsigned long> v = Property32(window, Intern(property), XA_CARDINAL, 4);
  if (v.size() == 4) {
    e.left = static_cast<long>(v[0]);
    e.right = static_cast<long>(v[1]);
    e.top = static_cast<long>(v[2]);
    e.bottom = static_cast<long>(v[3]);
  }
  return e;
}

// Where the window's drawn area starts, in root coordinates: its origin, moved
// inwards past the invisible border of a window that draws its own frame.
bool ClientOriginOnRoot(Window window, int* x, int* y) {
  int rx = 0, ry = 0;
  if (!OriginOnRoot(window, &rx, &ry)) return false;
  const Extents own = ReadExtents(window, "_GTK_FRAME_EXTENTS");
  *x = rx + static_cast<int>(own.left);
  *y = ry + static_cast<int>(own.top);
  return true;
}

bool HasAtom(const std::vector<unsigned long>& atoms, Atom wanted) {
  for (unsigned long a : atoms) {
    if (a == wanted) return true;
  }
  return false;
}

bool MatchesClassAndTitle(Window window, const char* class_name, const char* title) {
  Display* d = Connection();
  XClassHint hint{};
  if (!XGetClassHint(d, window, &hint)) return false;
  const bool class_matches = (hint.res_class && std::strcmp(hint.res_class, class_name) == 0) ||
                             (hint.res_name && std::strcmp(hint.res_name, class_name) == 0);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (!class_matches) return false;
  if (!title) return true;
  char* name = nullptr;
  bool title_matches = false;
  if (XFetchName(d, window, &name) && name) title_matches = std::strcmp(name, title) == 0;
  if (name) XFree(name);
  return title_matches;
}

// The root's children and, one level down, the children of each: top-level
// windows are either root children (unmanaged ones, such as the bird) or
// sit inside the frame a window manager made for them.
std::vector<Window> TopLevelWindows() {
  Display* d = Connection();
  std::vector<Window> found;
  ErrorTrap trap;
  Window root_return = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, Root(), &root_return, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    found.push_back(children[i]);
    Window* inner = nullptr;
    unsigned int inner_count = 0;
    if (XQueryTree(d, children[i], &root_return, &parent, &inner, &inner_count)) {
      found.insert(found.end(), inner, inner + inner_count);
      if (inner) XFree(inner);
    }
  }
  if (children) XFree(children);
  return found;
}

// A panel docked at the bottom: a dock window reserving space at the
// screen's bottom edge.
bool IsBottomPanel(Window window) {
  const std::vector<unsigned long> types =
      Property32(window, Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 16);
  if (!HasAtom(types, Intern("_NET_WM_WINDOW_TYPE_DOCK"))) return false;
  std::vector<unsigned long> strut = Property32(window, Intern("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 12);
  if (strut.size() < 4) strut = Property32(window, Intern("_NET_WM_STRUT"), XA_CARDINAL, 4);
  return strut.size() >= 4 && strut[3] > 0;
}

// A strip a panel reserves along an edge of the root, in root coordinates.
enum class Edge { kLeft, kRight, kTop, kBottom };
struct Reserved {
  Edge edge;
  platform::Rect strip;
};

// What the window reserves: _NET_WM_STRUT_PARTIAL (each edge's width and its
// start and end along the edge), or the older _NET_WM_STRUT along whole edges.
void AddReservedStrips(Window window, int root_w, int root_h, std::vector<Reserved>* out) {
  std::vector<unsigned long> v = UnkeptProperty32(window, Intern("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 12);
  if (v.size() < 12) {
    v = UnkeptProperty32(window, Intern("_NET_WM_STRUT"), XA_CARDINAL, 4);
    if (v.size() < 4) return;
    const unsigned long w = static_cast<unsigned long>(root_w) - 1, h = static_cast<unsigned long>(root_h) - 1;
    v.insert(v.end(), {0, h, 0, h, 0, w, 0, w});
  }
  const auto at = [&v](int i) { return static_cast<int>(v[static_cast<size_t>(i)]); };
  if (at(0) > 0) out->push_back({Edge::kLeft, {0, at(4), at(0), at(5) + 1}});
  if (at(1) > 0) out->push_back({Edge::kRight, {root_w - at(1), at(6), root_w, at(7) + 1}});
  if (at(2) > 0) out->push_back({Edge::kTop, {at(8), 0, at(9) + 1, at(2)}});
  if (at(3) > 0) out->push_back({Edge::kBottom, {at(10), root_h - at(3), at(11) + 1, root_h}});
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A strip lying on the monitor takes its edge out of the work area.
void Cut(const Reserved& r, const platform::Rect& monitor, platform::Rect* work) {
  if (!Overlap(r.strip, monitor)) return;
  switch (r.edge) {
    case Edge::kLeft: work->left = std::max(work->left, r.strip.right); break;
    case Edge::kRight: work->right = std::min(work->right, r.strip.left); break;
    case Edge::kTop: work->top = std::max(work->top, r.strip.bottom); break;
    case Edge::kBottom: work->bottom = std::min(work->bottom, r.strip.top); break;
  }
}

int randr_event_base = -1;  // main thread only; -1 without RandR

// The monitors RandR (1.5) lists, the primary one first; empty without it.
std::vector<platform::Monitor> RandrMonitors() {
  Display* d = Connection();
  std::vector<platform::Monitor> monitors;
  int error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(d, &randr_event_base, &error_base) || !XRRQueryVersion(d, &major, &minor)) {
    randr_event_base = -1;
    return monitors;
  }
  if (major < 1 || (major == 1 && minor < 5)) return monitors;
  static bool selected = false;  // main thread only
  if (!selected) {
    XRRSelectInput(d, Root(), RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    selected = true;
  }
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(d, Root(), True, &count);
  for (int i = 0; i < count; ++i) {
    const platform::Rect area{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
    const platform::Monitor m{area, area, info[i].primary != 0};
    if (m.primary) {
      monitors.insert(monitors.begin(), m);
    } else {
      monitors.push_back(m);
    }
  }
  if (info) XRRFreeMonitors(info);
  if (!monitors.empty()) monitors.front().primary = true;
  return monitors;
}

// The desktop's work area as the window manager publishes it (_NET_WORKAREA
// of the current desktop); false when it publishes none.
bool PublishedWorkArea(platform::Rect* out) {
  const std::vector<unsigned long> areas = Property32(Root(), Intern("_NET_WORKAREA"), XA_CARDINAL, 4 * 64);
  const std::vector<unsigned long> current = Property32(Root(), Intern("_NET_CURRENT_DESKTOP"), XA_CARDINAL, 1);
  size_t desktop = current.empty() ? 0 : current[0];
  if (4 * desktop + 4 > areas.size()) desktop = 0;
  if (areas.size() < 4) return false;
  const auto at = [&](size_t i) { return static_cast<int>(areas[4 * desktop + i]); };
  *out = {at(0), at(1), at(0) + at(2), at(1) + at(3)};
  return true;
}

// The monitors and their work areas: what every panel's struts reserve on
// each, and with one monitor also what the published work area leaves out
// (which covers taskbars whose struts sit deeper in the tree). The struts
// are read without keeping, so that the many windows read here send no
// events of their own; a window manager publishes a new work area when a
// strut changes.
std::vector<platform::Monitor> ReadMonitors() {
  Display* d = Connection();
  const int root_w = DisplayWidth(d, DefaultScreen(d)), root_h = DisplayHeight(d, DefaultScreen(d));
  ErrorTrap trap;
  std::vector<platform::Monitor> monitors = RandrMonitors();
  if (monitors.empty()) monitors.push_back({{0, 0, root_w, root_h}, {0, 0, root_w, root_h}, true});
  std::vector<unsigned long> windows = Property32(Root(), Intern("_NET_CLIENT_LIST"), XA_WINDOW, 4096);
  Window root_return = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, Root(), &root_return, &parent, &children, &count)) windows.insert(windows.end(), children, children + count);
  if (children) XFree(children);
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
  std::vector<Reserved> strips;
  for (unsigned long w : windows) {
    if (w != bird_window) AddReservedStrips(w, root_w, root_h, &strips);
  }
  for (platform::Monitor& m : monitors) {
    for (const Reserved& r : strips) Cut(r, m.area, &m.work_area);
  }
  platform::Rect published;
  if (monitors.size() == 1 && PublishedWorkArea(&published) && Overlap(published, monitors.front().area)) {
    platform::Rect& work = monitors.front().work_area;
    work = {std::max(work.left, published.left), std::max(work.top, published.top),
            std::min(work.right, published.right), std::min(work.bottom, published.bottom)};
  }
  return monitors;
}

// The monitors read last; read again after an event that may change them
// (ForgetMonitorsAfter). Main thread only.
std::vector<platform::Monitor> kept_monitors;

bool MayChangeMonitors(const XEvent& event) {
  if (randr_event_base >= 0 &&
      (event.type == randr_event_base + RRScreenChangeNotify || event.type == randr_event_base + RRNotify)) {
    return true;
  }
  switch (event.type) {
    case PropertyNotify:
      return event.xproperty.window == Root() && (event.xproperty.atom == Intern("_NET_WORKAREA") ||
                                                  event.xproperty.atom == Intern("_NET_CLIENT_LIST"));
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
      return event.xany.window == Root();  // heard through the root: one of its children
    case ConfigureNotify:
      return event.xconfigure.window == Root();
    default:
      return false;
  }
}

}  // namespace

void ForgetMonitorsAfter(const XEvent& event) {
  if (!MayChangeMonitors(event)) return;
  XRRUpdateConfiguration(const_cast<XEvent*>(&event));
  kept_monitors.clear();
}

Window FindBottomPanel() {
  static Window panel = 0;
  static uint64_t searched_us = 0;
  static bool ever_searched = false;
  if (panel && IsBottomPanel(panel)) return panel;
  panel = 0;
  // A search reads properties of every window: at most once a second.
  const uint64_t now = platform::MonotonicMicroseconds();
  if (ever_searched && now - searched_us < 1000000u) return 0;
  ever_searched = true;
  searched_us = now;
  std::vector<unsigned long> clients = Property32(Root(), Intern("_NET_CLIENT_LIST"), XA_WINDOW, 4096);
  if (clients.empty()) {
    for (Window w : TopLevelWindows()) clients.push_back(w);
  }
  for (unsigned long w : clients) {
    if (IsBottomPanel(w)) {
      panel = w;
      break;
    }
  }
  return panel;
}

Window FindProgramCopy(const char* name, const char* title) {
  {
    ErrorTrap trap;
    for (Window w : TopLevelWindows()) {
      if (w != bird_window && MatchesClassAndTitle(w, name, title)) return w;
    }
  }
  // A copy started at the same moment may not have made its window yet, but
  // it holds the claim: whoever took it first runs.
  if (ClaimInstanceSelection()) return 0;
  const Window owner = XGetSelectionOwner(Connection(), Intern("_WINDCOURIER_INSTANCE"));
  return owner ? owner : Root();
}

bool OuterRectangle(Window window, platform::Rect* out) {
  XWindowAttributes a;
  if (!WindowAttributes(window, &a)) return false;
  int x = 0, y = 0;
  if (!OriginOnRoot(window, &x, &y)) return false;
  const Extents frame = ReadExtents(window, "_NET_FRAME_EXTENTS");
  const Extents own = ReadExtents(window, "_GTK_FRAME_EXTENTS");
  out->left = x - static_cast<int>(frame.left) + static_cast<int>(own.left);
  out->top = y - static_cast<int>(frame.top) + static_cast<int>(own.top);
  out->right = x + a.width + static_cast<int>(frame.right) - static_cast<int>(own.right);
  out->bottom = y + a.height + static_cast<int>(frame.bottom) - static_cast<int>(own.bottom);
  return true;
}

namespace {

// The active window, asked to fill its monitor, is in the full-screen
// state (EWMH); the window manager has then given it the monitor's bounds.
bool ActiveWindowFullScreen(Window window, platform::Rect* covered) {
  const std::vector<unsigned long> state = Property32(window, Intern("_NET_WM_STATE"), XA_ATOM, 32);
  return HasAtom(state, Intern("_NET_WM_STATE_FULLSCREEN")) && OuterRectangle(window, covered);
}

}  // namespace

}  // namespace x11

namespace platform {

WindowHandle ForegroundWindow() {
  if (!x11::EwmhWindowManagerRunning()) return nullptr;
  const std::vector<unsigned long> active =
      x11::Property32(x11::Root(), x11::Intern("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1);
  if (active.empty() || active[0] == 0) return nullptr;
  return x11::FromXid(active[0]);
}

// The taskbar is the panel docked at the screen's bottom edge.
bool TaskbarRectangle(Rect* out) {
  if (!x11::EwmhWindowManagerRunning()) return false;
  const Window panel = x11::FindBottomPanel();
  return panel && x11::OuterRectangle(panel, out);
}

// Another copy shows by its window, or while it starts by its claim on the display.
bool ProgramWindowExists(const char* name, const char* title) { return x11::FindProgramCopy(name, title) != 0; }

bool WindowExists(WindowHandle window) {
  XWindowAttributes a;
  return window && x11::WindowAttributes(x11::ToXid(window), &a);
}

bool WindowVisible(WindowHandle window) {
  XWindowAttributes a;
  return window && x11::WindowAttributes(x11::ToXid(window), &a) && a.map_state == IsViewable;
}

WindowHandle ParentWindow(WindowHandle window) {
  if (!window) return nullptr;
  const std::vector<unsigned long> owner =
      x11::Property32(x11::ToXid(window), XA_WM_TRANSIENT_FOR, XA_WINDOW, 1);
  if (owner.empty()) return nullptr;
  if (owner[0] == x11::Root()) return nullptr;  // a transient for the whole group has no owner window
  return x11::FromXid(owner[0]);
}

bool WindowRectangle(WindowHandle window, Rect* out) {
  if (!window) return false;
  return x11::OuterRectangle(x11::ToXid(window), out);
}

bool MapClientOrigin(WindowHandle window, WindowHandle parent, Point* out) {
  if (!window) return false;
  int x = 0, y = 0;
  if (!x11::ClientOriginOnRoot(x11::ToXid(window), &x, &y)) return false;
  if (parent) {
    int px = 0, py = 0;
    if (!x11::ClientOriginOnRoot(x11::ToXid(parent), &px, &py)) return false;
    x -= px;
    y -= py;
  }
  if (x == 0 && y == 0) return false;
  *out = {x, y};
  return true;
}

bool FullScreenForeground(Rect* covered) {
  const WindowHandle active = ForegroundWindow();
  return active && x11::ActiveWindowFullScreen(x11::ToXid(active), covered);
}

void PrimaryScreenSize(int* width, int* height) {
  Display* d = x11::Connection();
  *width = DisplayWidth(d, DefaultScreen(d));
  *height = DisplayHeight(d, DefaultScreen(d));
}

void Monitors(std::vector<Monitor>* out) {
  if (x11::kept_monitors.empty()) x11::kept_monitors = x11::ReadMonitors();
  *out = x11::kept_monitors;
}

}  // namespace platform

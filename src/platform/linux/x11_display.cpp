// The display connection of the X11 backend, its atoms, the error trap and
// the property reads every desktop query is built from.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/linux/x11_internal.h"

namespace x11 {

Window bird_window = 0;
Window claim_window = 0;
Visual* bird_visual = nullptr;
int bird_depth = 0;
bool bird_has_alpha = false;

namespace {

Display* display = nullptr;
int trap_depth = 0;
unsigned long trapped_errors = 0;
// Serial numbers of the requests that failed inside a trap, newest last; the
// trap compares them with the first request it covers.
unsigned long last_trapped_serial = 0;

int OnError(Display* d, XErrorEvent* error) {
  if (trap_depth > 0) {
    ++trapped_errors;
    last_trapped_serial = error->serial;
    return 0;
  }
  // Outside a trap an error is a fault of ours: say so, and carry on.
  char text[128];
  XGetErrorText(d, error->error_code, text, sizeof text);
  std::fprintf(stderr, "windcourier: X error %s (request %d.%d)\n", text, error->request_code, error->minor_code);
  return 0;
}

}  // namespace

Display* Connection() {
  if (display) return display;
  display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "windcourier: cannot open the X display \"%s\"\n", name ? name : "");
    std::exit(1);
  }
  XSetErrorHandler(OnError);
  return display;
}

Window Root() { return DefaultRootWindow(Connection()); }

Atom Intern(const char* name) {
  // Looked up by the name as given: the desktop's answers ask for atoms on
  // every pass, and a key made for each lookup would allocate for most names.
  static std::map<std::string, Atom, std::less<>> atoms;
  const auto found = atoms.find(std::string_view(name));
  if (found != atoms.end()) return found->second;
  const Atom atom = XInternAtom(Connection(), name, False);
  atoms.emplace(name, atom);
  return atom;
}

ErrorTrap::ErrorTrap() : first_request_(NextRequest(Connection())), errors_before_(trapped_errors) {
  ++trap_depth;
}

ErrorTrap::~ErrorTrap() {
  Failed();  // errors of our requests are collected here, not reported later
  --trap_depth;
}

bool ErrorTrap::Failed() {
  // A request that returns a reply has had its error reported already; only
  // requests sent since the last answered one need a round trip.
  if (LastKnownRequestProcessed(display) + 1 < NextRequest(display)) XSync(display, False);
  return trapped_errors != errors_before_ && last_trapped_serial >= first_request_;
}

namespace {

std::vector<unsigned long> ReadProperty32(Window window, Atom property, Atom type, long max_items) {
  std::vector<unsigned long> values;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ErrorTrap trap;
  const int status = XGetWindowProperty(Connection(), window, property, 0, max_items, False, type, &actual_type,
                                        &actual_format, &count, &after, &data);
  if (status == Success && actual_type == type && actual_format == 32 && data) {
    // Format-32 items arrive as longs, whatever the size of long.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  if (trap.Failed()) values.clear();
  return values;
}

}  // namespace

std::vector<unsigned long> UnkeptProperty32(Window window, Atom property, Atom type, long max_items) {
  return ReadProperty32(window, property, type, max_items);
}

namespace {

struct Origin {
  int x, y;
};

// What was read since the last drop, and the windows whose changes this
// connection has asked to hear of since then.
std::map<std::tuple<Window, Atom, Atom, long>, std::vector<unsigned long>> kept_properties;
std::map<Window, std::optional<XWindowAttributes>> kept_attributes;  // empty: unreadable
std::map<Window, std::optional<Origin>> kept_origins;
std::set<Window> watched;
bool root_watched = false;

bool OwnWindow(Window window) { return window == bird_window || window == claim_window; }

// Asks for the events that tell of changes to what is read of the window,
// inside the reader's error trap (the window may be gone). The root's
// selection adds to what this connection selected there before and lasts;
// another client's window gets this connection's only selection on it, so
// one per drop is enough.
void Watch(Window window) {
  Display* d = Connection();
  if (window == Root()) {
    if (root_watched) return;
    root_watched = true;
    XWindowAttributes a;
    const long before = XGetWindowAttributes(d, window, &a) ? a.your_event_mask : 0;
    XSelectInput(d, window, before | SubstructureNotifyMask | PropertyChangeMask);
    return;
  }
  if (watched.insert(window).second) XSelectInput(d, window, StructureNotifyMask | PropertyChangeMask);
}

// The window whose change the event tells of: for structure events heard
// through the parent (the root's children), the child, not the parent. The
// connection never redirects requests, so only notifications come.
Window Subject(const XEvent& event) {
  switch (event.type) {
    case CreateNotify:
      return event.xcreatewindow.window;
    case DestroyNotify:
      return event.xdestroywindow.window;
    case UnmapNotify:
      return event.xunmap.window;
    case MapNotify:
      return event.xmap.window;
    case ReparentNotify:
      return event.xreparent.window;
    case ConfigureNotify:
      return event.xconfigure.window;
    case GravityNotify:
      return event.xgravity.window;
    case CirculateNotify:
      return event.xcirculate.window;
    default:
      return event.xany.window;
  }
}

}  // namespace

std::vector<unsigned long> Property32(Window window, Atom property, Atom type, long max_items) {
  if (OwnWindow(window)) return ReadProperty32(window, property, type, max_items);
  const auto key = std::make_tuple(window, property, type, max_items);
  const auto found = kept_properties.find(key);
  if (found != kept_properties.end()) return found->second;
  ErrorTrap trap;
  Watch(window);
  std::vector<unsigned long> values = ReadProperty32(window, property, type, max_items);
  if (trap.Failed()) values.clear();
  kept_properties.emplace(key, values);
  return values;
}

namespace {

// One kept answer about a window: read(&value) asks the server, under an
// error trap; the program's own windows are asked every time.
template <typename Value, typename Read>
bool KeptAnswer(std::map<Window, std::optional<Value>>& kept, Window window, Value* out, Read read) {
  if (OwnWindow(window)) {
    ErrorTrap trap;
    return read(out) && !trap.Failed();
  }
  auto found = kept.find(window);
  if (found == kept.end()) {
    ErrorTrap trap;
    Watch(window);
    Value value{};
    const bool ok = read(&value) && !trap.Failed();
    found = kept.emplace(window, ok ? std::optional<Value>(value) : std::nullopt).first;
  }
  if (!found->second) return false;
  *out = *found->second;
  return true;
}

}  // namespace

bool WindowAttributes(Window window, XWindowAttributes* out) {
  return KeptAnswer(kept_attributes, window, out,
                    [window](XWindowAttributes* a) { return XGetWindowAttributes(Connection(), window, a) != 0; });
}

bool OriginOnRoot(Window window, int* x, int* y) {
  Origin origin{};
  const bool read = KeptAnswer(kept_origins, window, &origin, [window](Origin* o) {
    Window child = 0;
    return XTranslateCoordinates(Connection(), window, Root(), 0, 0, &o->x, &o->y, &child) != 0;
  });
  if (read) *x = origin.x, *y = origin.y;
  return read;
}

void DropDesktopAnswersFor(const XEvent& event) {
  if (bird_window && Subject(event) == bird_window) return;
  ForgetMonitorsAfter(event);
  kept_properties.clear();
  kept_attributes.clear();
  kept_origins.clear();
  watched.clear();
}

bool EwmhWindowManagerRunning() {
  static bool running = false;
  static uint64_t checked_us = 0;
  static bool ever_checked = false;
  const uint64_t now = platform::MonotonicMicroseconds();
  if (ever_checked && now - checked_us < 1000000u) return running;
  ever_checked = true;
  checked_us = now;
  const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
  const std::vector<unsigned long> on_root = Property32(Root(), check, XA_WINDOW, 1);
  running = false;
  if (!on_root.empty() && on_root[0] != 0) {
    const std::vector<unsigned long> on_child = Property32(on_root[0], check, XA_WINDOW, 1);
    running = !on_child.empty() && on_child[0] == on_root[0];
  }
  return running;
}

bool ClaimInstanceSelection() {
  Display* d = Connection();
  if (claim_window) return true;
  const Atom selection = Intern("_WINDCOURIER_INSTANCE");
  // A window of our own to own the selection with; it is never mapped.
  const Window candidate = XCreateSimpleWindow(d, Root(), -1, -1, 1, 1, 0, 0, 0);
  XGrabServer(d);
  const bool free = XGetSelectionOwner(d, selection) == None;
  if (free) XSetSelectionOwner(d, selection, candidate, CurrentTime);
  const bool ours = free && XGetSelectionOwner(d, selection) == candidate;
  XUngrabServer(d);
  XFlush(d);
  if (ours) {
    claim_window = candidate;
  } else {
    XDestroyWindow(d, candidate);
    XFlush(d);
  }
  return ours;
}

void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace x11

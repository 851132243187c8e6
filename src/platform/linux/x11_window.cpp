// The bird's host window on X11: an unmanaged (override-redirect) window, so
// the window manager neither frames nor clamps it, it never takes the focus,
// and it may start beyond the screen's corner. It is shaped from the drawn
// frame (see x11_surface.cpp) and mapped only once it has a shape. X events
// on it become calls of the core's handlers in the drain (x11_loop.cpp).
//
// What this backend does differently:
// - Two sides: Xlib (x11_*.cpp) for the bird's window and the desktop
//   queries, Qt on the main thread (qt_*.cpp) for the tray icon, menu,
//   dialog and message boxes. Calls marked "any thread" are handed to the
//   main thread in call order.
// - The colour key is the window's shape, taken from each drawn frame;
//   SetBlackColourKey has nothing to do.
// - Where a StatusNotifierItem host draws the tray menu, the choice comes
//   later (kMenuChoiceLater, then menu_command); on XEmbed trays the menu is
//   tracked here. A replaced tray host is reported as taskbar_restarted.
// - Autorun is the current user's autostart entry.
// - Working files live in $XDG_DATA_HOME/windcourier; shipped data beside
//   the program or in the installed layout.
// - One copy per user (a lock on a file in the working folder, which every
//   display of the user shares) and per display: an X selection claimed
//   under a server grab beside the window lookup.
// - SIGTERM, SIGINT and SIGHUP close the window as a close message would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/linux/linux_ui.h"
#include "platform/linux/x11_internal.h"

namespace x11 {

platform::HostWindowHandlers host_handlers{};

}  // namespace x11

namespace {

char window_class[64] = "";
int placed_x = 0, placed_y = 0;
bool placed = false;

void Call(void (*handler)()) {
  if (handler) handler();
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool CompositorRunning(Display* d) {
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
  return XGetSelectionOwner(d, x11::Intern(name)) != None;
}

void SetTextProperty(Display* d, Window w, const char* property, const char* type, const char* text) {
  XChangeProperty(d, w, x11::Intern(property), x11::Intern(type), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

// While a menu, a message box or the dialog holds the frame loop, what they
// uncover of the bird is drawn again from the last frame; every other event
// waits in the queue for DrainMessages.
void PumpWhileModal() {
  Display* d = x11::Connection();
  XEventsQueued(d, QueuedAfterReading);
  XEvent event;
  bool exposed = false;
  while (x11::bird_window && XCheckTypedWindowEvent(d, x11::bird_window, Expose, &event)) exposed = true;
  if (exposed) x11::PresentLastFrameAgain();
}

}  // namespace

namespace platform {

bool RegisterHostWindowClass(const char* class_name, const HostWindowHandlers& window_handlers) {
  if (!class_name || std::strlen(class_name) >= sizeof window_class) return false;
  x11::host_handlers = window_handlers;
  linux_ui::SetHostHandlers(window_handlers);  // the tray's clicks and menu choices
  std::strcpy(window_class, class_name);
  x11::Connection();
  return true;
}

WindowHandle CreateHostWindow(const char* class_name, const char* title, int width, int height) {
  if (std::strcmp(class_name, window_class) != 0 || width <= 0 || height <= 0) return nullptr;
  Display* d = x11::Connection();
  const int screen = DefaultScreen(d);
  XSetWindowAttributes attributes{};
  unsigned long mask = CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWEventMask;
  attributes.override_redirect = True;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.event_mask = PointerMotionMask | ButtonPressMask | StructureNotifyMask | ExposureMask;
  x11::bird_visual = DefaultVisual(d, screen);
  x11::bird_depth = DefaultDepth(d, screen);
  x11::bird_has_alpha = false;
  // Under a compositor, a window with an alpha channel: its black pixels are
  // drawn fully transparent even where the shape is not yet up to date.
  XVisualInfo argb;
  if (CompositorRunning(d) && XMatchVisualInfo(d, screen, 32, TrueColor, &argb)) {
    x11::bird_visual = argb.visual;
    x11::bird_depth = 32;
    x11::bird_has_alpha = true;
    attributes.colormap = XCreateColormap(d, x11::Root(), argb.visual, AllocNone);
    mask |= CWColormap;
  }
  const Window w = XCreateWindow(d, x11::Root(), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, x11::bird_depth, InputOutput, x11::bird_visual,
                                 mask, &attributes);
  if (!w) return nullptr;
  x11::bird_window = w;

  XClassHint hint;
  hint.res_name = window_class;
  hint.res_class = window_class;
  XSetClassHint(d, w, &hint);
  XStoreName(d, w, title);
  SetTextProperty(d, w, "_NET_WM_NAME", "UTF8_STRING", title);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(d, w, x11::Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const Atom type = x11::Intern("_NET_WM_WINDOW_TYPE_NOTIFICATION");
  XChangeProperty(d, w, x11::Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  // Compositors that draw shadows would put a box's shadow around the whole
  // window, most of which is transparent: the bird casts none.
  const unsigned long no_shadow = 0;
  XChangeProperty(d, w, x11::Intern("_COMPTON_SHADOW"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&no_shadow), 1);
  Atom protocols = x11::Intern("WM_DELETE_WINDOW");
  XSetWMProtocols(d, w, &protocols, 1);
  XFlush(d);
  linux_ui::SetModalPump(ConnectionNumber(d), PumpWhileModal);
  x11::WatchStopSignals();

  Call(x11::host_handlers.created);
  if (x11::host_handlers.resized) x11::host_handlers.resized(width, height);
  return x11::FromXid(w);
}

// The shape taken from every drawn frame does what the colour key does on
// other systems; nothing more to set.
void SetBlackColourKey(WindowHandle) {}

// Moves the window when it has to and raises it above every other window on
// each pass, as nothing keeps an unmanaged window on top.
void PlaceHostWindow(WindowHandle window, int x, int y, int, int) {
  Display* d = x11::Connection();
  const Window w = x11::ToXid(window);
  if (!placed || x != placed_x || y != placed_y) XMoveWindow(d, w, x, y);
  placed = true;
  placed_x = x;
  placed_y = y;
  XRaiseWindow(d, w);
}

void BringToFront(WindowHandle window) {
  if (!window) return;
  XRaiseWindow(x11::Connection(), x11::ToXid(window));
  XFlush(x11::Connection());
}

void RepaintHostWindow(WindowHandle) {
  // The server reads the surface's shared image while it handles the copy;
  // the next frame draws into it once the last copy is done.
  x11::AwaitPuts();
  Call(x11::host_handlers.paint);
}

}  // namespace platform

namespace platform {

void PublishFrameStatistics(WindowHandle window, uint32_t passes, uint32_t frames) {
  Display* d = x11::Connection();
  const Window w = x11::ToXid(window);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const uint64_t cpu_ms = static_cast<uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000u +
                          static_cast<uint64_t>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000u;
  const unsigned long pass_value = passes;
  const unsigned long frame_value = frames;
  const unsigned long cpu_value = static_cast<unsigned long>(cpu_ms);
  XChangeProperty(d, w, x11::Intern("WcPasses"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pass_value), 1);
  XChangeProperty(d, w, x11::Intern("WcFrames"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&frame_value), 1);
  XChangeProperty(d, w, x11::Intern("WcCpuMs"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&cpu_value), 1);
}

}  // namespace platform

// The tray selection's owner through XFixes selection events: a tray
// manager that starts takes _NET_SYSTEM_TRAY_S<screen>, which is when the
// icon must dock again.
#include "platform/linux/x11_tray_selection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <string>

namespace {

// Keeps one lazily opened X connection that reports when the default screen's tray selection gains
// an owner. Watch sets up the shared state once and returns the descriptor to wait on;
// ReadNewOwner then drains the events that arrived there. Owned asks the server directly, starting
// the watch first if needed.
Display* watch_display = nullptr;
int xfixes_event_base = 0;
Atom tray_selection = None;

}  // namespace

namespace x11_tray_selection {

bool DisplayReachable() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

int Watch() {
  if (watch_display) return ConnectionNumber(watch_display);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return -1;
  int error_base = 0, major = 0, minor = 0;
  if (!XFixesQueryExtension(display, &xfixes_event_base, &error_base) ||
      !XFixesQueryVersion(display, &major, &minor)) {
    XCloseDisplay(display);
    return -1;
  }
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  tray_selection = XInternAtom(display, name.c_str(), False);
  XFixesSelectSelectionInput(display, DefaultRootWindow(display), tray_selection, XFixesSetSelectionOwnerNotifyMask);
  // Without the flush the request could stay in Xlib's buffer while the caller waits on the
  // descriptor.
  XFlush(display);
  // Stored only after setup succeeded, so a failed attempt leaves it null and the next call tries
  // again.
  watch_display = display;
  return ConnectionNumber(display);
}

bool ReadNewOwner() {
  if (!watch_display) return false;
  bool new_owner = false;
  while (XPending(watch_display) > 0) {
    XEvent event;
    XNextEvent(watch_display, &event);
    if (event.type != xfixes_event_base + XFixesSelectionNotify) continue;
    const auto* notify = reinterpret_cast<const XFixesSelectionNotifyEvent*>(&event);
    // An owner of None means the selection was given up; one real owner among several queued
    // changes is enough for true.
    if (notify->subtype == XFixesSetSelectionOwnerNotify && notify->owner != None) new_owner = true;
  }
  return new_owner;
}

bool Owned() {
  if (Watch() < 0) return false;
  return XGetSelectionOwner(watch_display, tray_selection) != None;
}

}  // namespace x11_tray_selection

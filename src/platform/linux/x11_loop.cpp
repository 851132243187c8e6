// The frame loop's side of the X connection on Linux: the drain that turns
// the bird's window's events into calls of the core's handlers (and then
// runs the toolkit's, linux_ui::DispatchPending), the quit message, a stop
// signal taken as a close, and the wait. The wait ends at the due time, as
// soon as the X connection brings an event for the core, or (once the
// toolkit runs) when it has work for the core (qt_wait.cpp).
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <atomic>
#include <csignal>

#include "platform/linux/linux_ui.h"
#include "platform/linux/x11_internal.h"

namespace {

bool quit_posted = false;
std::atomic<bool> stop_signal{false};  // SIGTERM, SIGINT or SIGHUP arrived
bool close_sent = false;

void Call(void (*handler)()) {
  if (handler) handler();
}

void OnStopSignal(int) { stop_signal.store(true); }

// The events Dispatch hands to the core: the pointer and buttons over the
// bird's window and its closing.
bool ForTheCore(const XEvent& event) {
  if (event.xany.window != x11::bird_window) return false;
  switch (event.type) {
    case MotionNotify:
    case ButtonPress:
    case ClientMessage:
    case DestroyNotify:
      return true;
    default:
      return false;
  }
}

Bool NoteEventForTheCore(Display*, XEvent* event, XPointer found) {
  if (ForTheCore(*event)) *reinterpret_cast<bool*>(found) = true;
  return False;  // nothing is taken from the queue
}

void Dispatch(const XEvent& event) {
  if (!ForTheCore(event)) return;
  switch (event.type) {
    case MotionNotify:
      if (x11::host_handlers.pointer_moved) x11::host_handlers.pointer_moved(event.xmotion.x, event.xmotion.y);
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1) Call(x11::host_handlers.left_button_down);
      if (event.xbutton.button == Button3) Call(x11::host_handlers.right_button_down);
      break;
    case ClientMessage:
      if (event.xclient.message_type == x11::Intern("WM_PROTOCOLS") &&
          static_cast<Atom>(event.xclient.data.l[0]) == x11::Intern("WM_DELETE_WINDOW")) {
        Call(x11::host_handlers.close);
      }
      break;
    case DestroyNotify:
      Call(x11::host_handlers.close);
      break;
    default:
      break;
  }
}

}  // namespace

namespace x11 {

void WatchStopSignals() {
  // A stop request from the terminal or the session closes the window as a
  // close message would.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
}

// XCheckIfEvent looks at the queue, reads what the connection has, looks
// again, flushes our requests and looks once more: one call is the whole
// check, and a flush before the wait.
bool EventForTheCoreQueued() {
  Display* d = Connection();
  bool found = false;
  XEvent unused;
  XCheckIfEvent(d, &unused, NoteEventForTheCore, reinterpret_cast<XPointer>(&found));
  return found || quit_posted || (stop_signal.load() && !close_sent);
}

}  // namespace x11

bool linux_ui::StopRequested() { return stop_signal.load(); }

namespace platform {

bool DrainMessages() {
  Display* d = x11::Connection();
  if (stop_signal.load() && !close_sent) {
    close_sent = true;
    Call(x11::host_handlers.close);
  }
  while (!quit_posted && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    x11::NoteCompletion(event);
    x11::DropDesktopAnswersFor(event);
    Dispatch(event);
  }
  // Then the toolkit's events and what it queued for the core (tray clicks).
  if (!quit_posted) linux_ui::DispatchPending();
  return !quit_posted;
}

void PostQuit() { quit_posted = true; }

// Only what the core handles ends the wait early: an event for the bird's
// window's handlers, a stop signal or toolkit work for the core. Every other
// event (the exposes each new shape of the window brings, several a drawn
// frame) stays queued for the next drain, so a still bird makes no empty
// passes for them.
void WaitForMessagesUntil(uint64_t due_us) {
  Display* d = x11::Connection();
  while (!x11::EventForTheCoreQueued()) {
    const uint64_t now = MonotonicMicroseconds();
    if (now >= due_us) return;
    if (linux_ui::Started()) {
      if (linux_ui::WaitUntil(due_us, ConnectionNumber(d))) return;
      continue;
    }
    const uint64_t left = due_us - now;
    const timespec timeout{static_cast<time_t>(left / 1000000u), static_cast<long>(left % 1000000u) * 1000L};
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    if (ppoll(&fd, 1, &timeout, nullptr) < 0) return;  // a signal ends the wait
  }
}

}  // namespace platform

// What the X11 backend's files share: the one connection to the display, the
// atoms it names, the error trap every query runs under, property reads, and
// the conversion between window handles and X window ids.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace x11 {

// The connection to $DISPLAY, opened on first use. Without a display the
// program cannot run: a report on standard error, then exit status 1.
Display* Connection();
// The default screen's root window.
Window Root();
// The atom of that name, made once and remembered.
Atom Intern(const char* name);

// Collects X errors while alive instead of reporting them: windows of other
// programs may vanish between two requests about them. Failed() makes sure
// every request sent so far has been answered and tells whether any of those
// sent since the trap was set failed. Traps may nest.
class ErrorTrap {
 public:
  ErrorTrap();
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Failed();

 private:
  unsigned long first_request_;
  unsigned long errors_before_;
};

// Answers about other clients' windows are read from the server once and
// kept until an event says they may have changed: the first read of a
// window selects its structure and property changes (the root's: those of
// its children too), and DrainMessages drops every kept answer when it takes
// an event about any window but the bird's (DropDesktopAnswersFor). The
// program's own windows are read afresh each time, as selecting events on
// them would replace their event masks.

// The values of a property in format 32 (CARDINAL, WINDOW, ATOM) of at most
// max_items items; empty when it is missing, of another type or unreadable.
std::vector<unsigned long> Property32(Window window, Atom property, Atom type, long max_items = 64);
// The same read from the server each time, selecting no events on the
// window (for reads of many windows, whose every change would otherwise drop
// the kept answers).
std::vector<unsigned long> UnkeptProperty32(Window window, Atom property, Atom type, long max_items);
// The window's attributes; false when it cannot be read (it is gone).
bool WindowAttributes(Window window, XWindowAttributes* out);
// Where the window's origin lies on the root; false when it cannot be read.
bool OriginOnRoot(Window window, int* x, int* y);
// Drops the kept answers when the event (taken from the queue) is about a
// window other than the bird's.
void DropDesktopAnswersFor(const XEvent& event);

// Whether a window manager that follows the desktop conventions (EWMH) runs:
// it names its check window on the root, and the check window names itself.
// Re-checked at most once a second.
bool EwmhWindowManagerRunning();

// The core's handlers of the bird's window (RegisterHostWindowClass).
extern platform::HostWindowHandlers host_handlers;
// From now on SIGTERM, SIGINT and SIGHUP close the bird's window on the next
// DrainMessages, as a close message would.
void WatchStopSignals();

// Whether the next DrainMessages has something for the core: an event on
// the bird's window that its handlers take (read from the connection
// without blocking; nothing is taken from the queue), a stop signal, or the
// quit message.
bool EventForTheCoreQueued();

inline Window ToXid(platform::WindowHandle window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}
inline platform::WindowHandle FromXid(Window window) {
  return reinterpret_cast<platform::WindowHandle>(static_cast<uintptr_t>(window));
}

// The dock window reserving space at the screen's bottom edge (a panel), or
// 0; searched for again at most once a second while there is none.
Window FindBottomPanel();
// Drops the kept monitors after an event that may have changed them: a
// RandR change (whose new screen size it hands to Xlib), a change of the
// published work area or the client list, a window of the root's mapped,
// unmapped or gone.
void ForgetMonitorsAfter(const XEvent& event);
// Another running copy of the program: a window of that name (its class) and
// title, or when there is none, the owner of the single-instance claim when
// another process holds it; 0 when there is no other copy, in which case
// this process now holds the claim.
Window FindProgramCopy(const char* name, const char* title);
// The window's outer rectangle on the root: its area plus the frame the
// window manager drew around it, less the invisible border of a window that
// draws its own frame. False when the window cannot be read.
bool OuterRectangle(Window window, platform::Rect* out);

// The bird's window (0 before it is made), its visual and depth.
extern Window bird_window;
// The window that owns the single-instance claim (0 while there is none).
extern Window claim_window;
extern Visual* bird_visual;
extern int bird_depth;
// Whether the bird's window has an alpha channel (a compositor draws it).
extern bool bird_has_alpha;
// Takes note of an event taken from the queue: the server's word that it has
// read a copy of the surface's shared image.
void NoteCompletion(const XEvent& event);

// Returns once the server has read every copy of the surface's shared image
// handed to it, so that the next frame may draw into the image.
void AwaitPuts();

// Copies the last presented frame onto the bird's window once more (what a
// menu or a message box uncovered); nothing before the first frame.
void PresentLastFrameAgain();

// The program's claim on this display: true when this process now owns the
// single-instance selection, false when another client holds it. Taking and
// checking happen under a server grab, so of two copies started together
// exactly one wins. The claim lasts until the connection closes.
bool ClaimInstanceSelection();

// Reports a failed fatal condition on standard error and aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

}  // namespace x11

// Fatal check: a false condition stops the program with a report naming it.
#define WC_ASSERT(condition) \
  ((condition) ? (void)0 : ::x11::AssertionFailed(#condition, __FILE__, __LINE__))

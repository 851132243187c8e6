// The Linux program's toolkit side: Qt Widgets, on the main thread, for the
// tray icon, its menu, the message boxes and the account dialog. The X11
// window code keeps its own Xlib connection and waits through WaitUntil, so
// one wait serves both the bird's window and the toolkit.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace linux_ui {

// Makes the QApplication on the calling thread, which becomes the UI thread;
// false, with nothing made, when no X display can be opened.
bool Start(int* argc, char** argv);

// Whether Start succeeded.
bool Started();

// Hands the core's handlers to the toolkit side: tray clicks and a restarted
// tray host reach the core through them. RegisterHostWindowClass calls it.
void SetHostHandlers(const platform::HostWindowHandlers& handlers);

// Runs the toolkit's pending events, unless a WaitUntil since the last call
// ran them, and then delivers, in order, what they (or other threads) queued
// for the core: tray clicks, a restarted tray host. DrainMessages calls it
// on every pass.
void DispatchPending();

// Lets the X window code answer its connection while the frame loop is held
// in a loop of the toolkit's own (the menu, a message box, the dialog): pump
// runs whenever x_fd has data outside WaitUntil. It must read the
// connection (else it is called again at once), should repaint what was
// exposed from the last frame, and leaves every other event queued for
// DrainMessages.
void SetModalPump(int x_fd, void (*pump)());

// Runs toolkit events and returns when x_fd (the X window code's own Xlib
// connection; drain XPending first, as Xlib may already hold events read
// from it) is readable, when something was queued for the core or handed
// over from another thread, or when the monotonic clock
// (platform::MonotonicMicroseconds) reaches due_us, whichever is first.
// True when work for the core is queued.
bool WaitUntil(uint64_t due_us, int x_fd);

// Whether a WaitUntil ran the toolkit's events since the last call.
bool TakeToolkitRan();

// Whether a stop signal (SIGTERM, SIGINT, SIGHUP) arrived since the X window
// code began watching for them (x11_loop.cpp). The toolkit's own modal loops
// end on it, so that a box waiting for the user does not keep the program
// from ending.
bool StopRequested();

}  // namespace linux_ui

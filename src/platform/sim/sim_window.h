// Control side of the simulator's host window and message queue: tests and
// windcourier-sim post the user's actions and timed events here, set how long
// a repaint takes, watch every frame and choose how the backend hands calls
// over between threads and reports menu choices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace sim {

// No host window, an empty queue, no hooks, a tray host, tray calls made at once, menus
// tracked synchronously, a repaint taking no time. sim::Reset does this too.
void ResetHostWindow();
// The host window's id, 0 before CreateHostWindow.
int HostWindowId();

// Queues run, to be carried out by DrainMessages on the main thread once the
// tick counter reaches tick (at once when it has). Messages due at the same
// time keep their order.
void PostAt(uint32_t tick, std::function<void()> run);
// The user's actions on the host window and the tray icon, queued now.
void PostClose();
// The pointer at (x, y) of the window's client area (origin top-left).
void PostPointerMove(int x, int y);
void PostButtonDown(bool left);
void PostTrayClick(platform::TrayClick click);
void PostTaskbarRestarted();

// The simulated time a repaint takes: the clock runs on by ms after each
// paint (frames follow one another ms apart when nothing else waits).
void SetFrameTime(uint32_t ms);
// Called in every RepaintHostWindow just before and just after the paint
// handler (null: nothing).
void SetPaintHooks(std::function<void()> before, std::function<void()> after);

struct Placement {
  int x, y;  // the host window's top-left corner, as last placed
};
Placement LastPlacement();
// How many times the host window has been placed (PlaceHostWindow) since the reset.
uint32_t PlacementsMade();

// When set, calls the contract lets the core make from any thread (the tray
// icon's) are handed over to the main thread when made elsewhere, as a
// backend whose toolkit has a UI thread does; when clear (the default) they
// are carried out on the calling thread, as the win32 backend does.
void SetTrayCallsHandedOver(bool hand_over);
// Carries call out on the main thread (see above); used by the tray calls.
void CallOnUiThread(std::function<void()> call);
// Whether the calling thread is the main thread (true before the host window exists).
bool OnUiThreadNow();
// Records a tray request as carried out now, noting when that is not on the
// main thread; and how many were carried out elsewhere since the last clear.
void NoteTrayCall(const std::string& request);
int TrayCallsOffUiThread();
void ClearTrayCallsOffUiThread();
// Whether the desktop has a tray host (TrayHostPresent); true after a reset.
void SetTrayHostRuns(bool runs);
bool TrayHostRuns();

// When set, TrackPopupMenuAtPointer returns kMenuChoiceLater and the scripted
// choice (if not 0) arrives as a queued menu_command message.
void SetMenuChoiceLater(bool later);
bool MenuChoiceLater();
void PostMenuCommand(int command);

// The counts last published by PublishFrameStatistics: frames drawn, and
// the loop's passes.
uint32_t FramesPublished();
uint32_t PassesPublished();

}  // namespace sim

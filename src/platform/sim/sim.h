// Control side of the simulated desktop: tests and windcourier-sim build the
// synthetic world here (screen, monitors, windows, taskbar, panels, clock)
// and read back what the core asked the platform to do. The core itself sees only platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

struct WindowSpec {
  std::string class_name;
  std::string title;
  platform::Rect rect{0, 0, 0, 0};          // outer rectangle, screen coordinates
  platform::Point client_offset{0, 0};      // client origin relative to rect's top-left
  int parent = 0;                           // id of the parent (owner) window, 0 for none
  bool visible = true;
  bool full_screen = false;  // fills the screen as a full-screen program's window
};

// Back to an empty 1600 x 900 desktop: no windows, no foreground, clock at 0,
// no host window and an empty message queue (sim_window.h), nothing
// recorded. Window ids restart at 1.
void Reset();

void SetScreenSize(int width, int height);

// Adds a monitor; the first one added is the primary. Without any the desktop
// is one monitor, the screen.
void AddMonitor(const platform::Rect& rect);
// Takes away the monitor at index (0: the first added); false when there is none.
bool RemoveMonitor(size_t index);
// A panel: not a window, only what it reserves. A bar (the taskbar or a
// panel) lying on a monitor takes the edge nearest its middle out of that
// monitor's work area: the top or the bottom for a wide bar, the left or the
// right for a tall one.
void AddPanel(const platform::Rect& rect);
// Takes away the panel at index (0: the first added); false when there is none.
bool RemovePanel(size_t index);

// Adds a window and returns its id (ids are never reused after Reset).
int AddWindow(const WindowSpec& spec);
// The taskbar: a window whose client area fills its rectangle, reported by
// platform::TaskbarRectangle while it exists. A second call replaces it.
int AddTaskbar(const platform::Rect& rect);
// The taskbar's window id, 0 when there is none.
int TaskbarId();
// Moves and/or resizes; false for an unknown or closed id.
bool MoveWindow(int id, const platform::Rect& rect);
bool SetVisible(int id, bool visible);
// Puts the window into or out of the full-screen state; while it is the
// foreground window, platform::FullScreenForeground answers the monitor it
// is on (the one its rectangle overlaps most, else the primary one).
bool SetFullScreen(int id, bool full_screen);
// Destroys the window; its handle stops naming a window. Clears the
// foreground when it was the foreground window.
bool CloseWindow(int id);
// Closes the window once the clock has moved on by ms from now (through
// SetTick, AdvanceTicks or the core's sleeps), as a program that is quitting
// takes its window away. Main thread only.
void CloseWindowAfter(int id, uint32_t ms);
// Makes id the foreground window; 0 means none.
void SetForeground(int id);
// The live window with this id, or null.
WindowSpec* FindWindow(int id);

platform::WindowHandle Handle(int id);
int IdOf(platform::WindowHandle window);

// The simulated clock behind platform::TickCount (milliseconds, wrapping at
// 2^32) and platform::MonotonicMicroseconds. SetTick sets both.
void SetTick(uint32_t tick);
void AdvanceTicks(uint32_t ms);
void AdvanceMicroseconds(uint64_t us);
// Makes the local time of day (platform::LocalMinuteOfDay) minute now; it
// then moves on with the clock. Midnight at tick 0 after a reset.
void SetLocalMinuteOfDay(int minute);

// What the core asked for, one line per request in the order made, e.g.
// "sleep 2000" or "message-box owner=0 icon=warning title=T text=X".
// Thread-safe.
void Record(const std::string& request);
std::vector<std::string> Requests();
void ClearRequests();

}  // namespace sim

// The one door from the portable core to the operating system. Every facility
// the core needs is a plain free function here; exactly one backend folder
// (win32/, linux/, sim/) implements them and the build links that one.
// Handles cross as opaque values, never as OS types. Coordinates are the
// system's: pixels of the primary screen, origin top-left, y growing down.
#pragma once

#include <cstdint>

namespace platform {

// An opaque window: an HWND on Windows, a synthetic id in the simulator.
struct WindowTag;
using WindowHandle = WindowTag*;

struct Rect {
  int left, top, right, bottom;
};

struct Point {
  int x, y;
};

// ---- Desktop queries ------------------------------------------------------

// The window the user is working in, or null.
WindowHandle ForegroundWindow();
// A top-level window with this class name and, when title is non-null, this
// title; null when there is none (the taskbar is class "Shell_TrayWnd").
WindowHandle FindTopLevelWindow(const char* class_name, const char* title);
// Whether the handle names an existing window.
bool WindowExists(WindowHandle window);
// Whether the window is shown.
bool WindowVisible(WindowHandle window);
// The window's parent: null for a top-level window, the owner of an owned pop-up.
WindowHandle ParentWindow(WindowHandle window);
// The window's outer rectangle in screen coordinates; false when it cannot be read.
bool WindowRectangle(WindowHandle window, Rect* out);
// The point (0, 0) of the window's client area in the client coordinates of
// parent (screen coordinates when parent is null). False when the mapping
// fails, and also when the mapped offset is exactly (0, 0), as the system's
// zero result is indistinguishable from failure.
bool MapClientOrigin(WindowHandle window, WindowHandle parent, Point* out);
// The primary screen's size in pixels: the desktop window's right and bottom edges.
void PrimaryScreenSize(int* width, int* height);

// ---- Dialogs and message boxes -------------------------------------------

enum class MessageIcon { kInformation, kWarning, kError };

// A modal message box with an OK button; owner may be null (no owner window).
// Returns when the user has closed it.
void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon);

// ---- The bird's window surface --------------------------------------------

// Builds the off-screen RGB surface of width x height pixels (rows bottom-up)
// with a 32-bit depth request and makes an OpenGL 1.1 context drawing into it
// current on the calling thread; any failure is fatal (an assertion report
// naming the failed condition, e.g. "cx > 0").
void CreateSurface(int width, int height);
// `draw`: hands the finished frame to the host window (fatal before CreateSurface).
void PresentSurface();

// ---- Clock and sleep ------------------------------------------------------

// The system's millisecond tick counter; a 32-bit count that wraps.
uint32_t TickCount();
// Suspends the calling thread for ms milliseconds.
void SleepMs(uint32_t ms);

}  // namespace platform

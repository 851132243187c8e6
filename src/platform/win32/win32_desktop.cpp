// Desktop queries on the real Windows API, one call each but for the
// taskbar's window and the screen's size, which are kept.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

HWND ToHwnd(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }
platform::WindowHandle FromHwnd(HWND hwnd) { return reinterpret_cast<platform::WindowHandle>(hwnd); }

RECT screen = {0, 0, 0, 0};  // the desktop window's rectangle, main thread only
bool screen_known = false;

}  // namespace

namespace win32 {

void ForgetScreenSize() { screen_known = false; }

}  // namespace win32

namespace platform {

WindowHandle ForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }

// The desktop's taskbar is the top-level window of class "Shell_TrayWnd". The
// frame loop asks on every pass, so the window found is kept and searched for
// again only once it is gone (Explorer was restarted): a search costs the
// window system several calls, reading a rectangle one.
bool TaskbarRectangle(Rect* out) {
  static HWND taskbar = nullptr;  // main thread only
  RECT r;
  if (!taskbar || !::GetWindowRect(taskbar, &r)) {
    taskbar = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar || !::GetWindowRect(taskbar, &r)) return false;
  }
  *out = {r.left, r.top, r.right, r.bottom};
  return true;
}

// The host window's class is registered under the program's name.
bool ProgramWindowExists(const char* name, const char* title) {
  return ::FindWindowW(win32::WideOf(name).c_str(), win32::WideOf(title).c_str()) != nullptr;
}

bool WindowExists(WindowHandle window) { return ::IsWindow(ToHwnd(window)) != FALSE; }

bool WindowVisible(WindowHandle window) { return ::IsWindowVisible(ToHwnd(window)) != FALSE; }

WindowHandle ParentWindow(WindowHandle window) { return FromHwnd(::GetParent(ToHwnd(window))); }

bool WindowRectangle(WindowHandle window, Rect* out) {
  RECT r;
  if (!::GetWindowRect(ToHwnd(window), &r)) return false;
  *out = {r.left, r.top, r.right, r.bottom};
  return true;
}

bool MapClientOrigin(WindowHandle window, WindowHandle parent, Point* out) {
  POINT p = {0, 0};
  if (::MapWindowPoints(ToHwnd(window), ToHwnd(parent), &p, 1) == 0) return false;
  *out = {p.x, p.y};
  return true;
}

// The frame loop asks on every pass, and reading the desktop window's
// rectangle costs the window system several calls (under Wine four server
// requests); the size changes only with the display settings, which the
// host window hears of (WM_DISPLAYCHANGE, ForgetScreenSize).
void PrimaryScreenSize(int* width, int* height) {
  RECT desktop;
  if (!screen_known && ::GetWindowRect(::GetDesktopWindow(), &desktop)) {
    screen = desktop;
    screen_known = true;
  }
  *width = screen.right;
  *height = screen.bottom;
}

}  // namespace platform

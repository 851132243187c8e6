// Desktop queries on the real Windows API, one call each but for the
// taskbar's window, the screen's size and the monitors, which are kept.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

HWND ToHwnd(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }
platform::WindowHandle FromHwnd(HWND hwnd) { return reinterpret_cast<platform::WindowHandle>(hwnd); }

RECT screen = {0, 0, 0, 0};  // the desktop window's rectangle, main thread only
bool screen_known = false;

// The monitors and the taskbar's auto-hide state as read last; main thread only.
std::vector<platform::Monitor> monitors;
bool taskbar_hides = false;

platform::Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
  auto* found = reinterpret_cast<std::vector<platform::Monitor>*>(list);
  const platform::Monitor m{ToRect(info.rcMonitor), ToRect(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0};
  if (m.primary) {
    found->insert(found->begin(), m);
  } else {
    found->push_back(m);
  }
  return TRUE;
}

// A reading costs the window system several calls (under Wine 1.1 to 1.6 ms
// in all), so the layout is read again only after the host window heard of
// a change (ForgetScreenSize): new display settings, or a new work area,
// which also comes when the taskbar starts or stops hiding itself.
void ReadLayoutWhenDue() {
  if (!monitors.empty()) return;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {
    RECT work;
    int width = 0, height = 0;
    platform::PrimaryScreenSize(&width, &height);
    const platform::Rect area{0, 0, width, height};
    monitors.push_back({area, ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) ? ToRect(work) : area, true});
  }
  monitors.front().primary = true;
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  taskbar_hides = (::SHAppBarMessage(ABM_GETSTATE, &bar) & ABS_AUTOHIDE) != 0;
}

}  // namespace

namespace win32 {

void ForgetScreenSize() {
  screen_known = false;
  monitors.clear();
}

namespace {

NotificationStateSource notification_state_source = ::SHQueryUserNotificationState;  // main thread only

RECT MonitorOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

// The desktop's own background (Explorer's Progman and WorkerW windows)
// covers the monitor without a caption too, and takes the foreground when
// the user clicks the desktop.
bool IsDesktopBackground(HWND window) {
  if (window == ::GetShellWindow() || window == ::GetDesktopWindow()) return true;
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  return std::wcscmp(name, L"Progman") == 0 || std::wcscmp(name, L"WorkerW") == 0;
}

// A full-screen program's window: no caption, and its rectangle covers the
// whole monitor it is on.
bool CoversItsMonitor(HWND window) {
  if (!window || IsDesktopBackground(window)) return false;
  if ((::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) return false;
  RECT r;
  if (!::GetWindowRect(window, &r)) return false;
  const RECT m = MonitorOf(window);
  return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
}

// The system's word: presentation settings, a full-screen Direct3D program,
// or a full-screen application it counts as busy.
bool SystemSaysBusy() {
  QUERY_USER_NOTIFICATION_STATE state{};
  if (FAILED(notification_state_source(&state))) return false;
  return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

}  // namespace

void SetNotificationStateSource(NotificationStateSource source) { notification_state_source = source; }

}  // namespace win32

namespace platform {

WindowHandle ForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }

// The desktop's taskbar is the top-level window of class "Shell_TrayWnd",
// unless it hides itself (ABM_GETSTATE). The frame loop asks on every pass, so the window found is kept and searched for
// again only once it is gone (Explorer was restarted): a search costs the
// window system several calls, reading a rectangle one.
bool TaskbarRectangle(Rect* out) {
  static HWND taskbar = nullptr;  // main thread only
  ReadLayoutWhenDue();
  if (taskbar_hides) return false;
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

void Monitors(std::vector<Monitor>* out) {
  ReadLayoutWhenDue();
  *out = monitors;
}

bool FullScreenForeground(Rect* covered) {
  const HWND foreground = ::GetForegroundWindow();
  if (!win32::CoversItsMonitor(foreground) && !win32::SystemSaysBusy()) return false;
  const RECT m = win32::MonitorOf(foreground);
  *covered = {m.left, m.top, m.right, m.bottom};
  return true;
}

}  // namespace platform

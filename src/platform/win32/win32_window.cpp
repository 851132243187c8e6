// The bird's host window on Windows: its class, the layered tool popup, the
// window procedure that turns messages into calls of the core's handlers,
// and the top-most placement (the frame loop's message drain is with its
// wait, in win32_loop.cpp).
//
// What this backend does differently:
// - Calls marked "any thread" are made at once on the calling thread.
// - The menu is tracked here: TrackPopupMenuAtPointer returns the choice.
// - Autorun is the user's own Run key; an older build's machine-wide value
//   is removed where the user may.
// - The account dialog is the program's dialog resource, not built from its
//   DialogLayout (res/account_dialog.rc, checked against the layout).
// - The working files live in the program's folder while it takes new
//   files, else in the user's application data.
// - One copy per session (a named mutex) and per working folder (a lock file).
#include "platform/win32/win32_internal.h"

#include <windowsx.h>

namespace win32 {

HDC hDC = nullptr;
HWND host_hwnd = nullptr;

}  // namespace win32

namespace {

platform::HostWindowHandlers handlers{};
UINT WM_TASKBAR = 0;  // Explorer's "TaskbarCreated" message, sent when its taskbar is made anew

void Call(void (*handler)()) {
  if (handler) handler();
}

platform::TrayClick TrayClickOf(LPARAM mouse_message) {
  switch (static_cast<UINT>(mouse_message)) {
    case WM_LBUTTONUP:
      return platform::TrayClick::kLeftRelease;
    case WM_RBUTTONDOWN:
      return platform::TrayClick::kRightPress;
    default:
      return platform::TrayClick::kOther;
  }
}

LRESULT CALLBACK WindowFunc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!win32::host_hwnd) win32::host_hwnd = hWnd;
  switch (msg) {
    case WM_CREATE:
      Call(handlers.created);
      return 0;
    case WM_SIZE:
      if (handlers.resized) handlers.resized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT: {
      // The system asks for pixels it lost (the window was shown or
      // uncovered): the surface holds the picture the window shows, so it
      // is copied as it is, and the scene does not run for it.
      PAINTSTRUCT ps;
      win32::hDC = ::BeginPaint(hWnd, &ps);
      win32::PresentSurfaceIfBuilt();
      ::EndPaint(hWnd, &ps);
      win32::hDC = nullptr;
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ACTIVATE:
      return 0;
    case WM_DISPLAYCHANGE:
      win32::ForgetScreenSize();
      return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) win32::ForgetScreenSize();
      return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    case WM_MOUSEMOVE:
      if (handlers.pointer_moved) handlers.pointer_moved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONDOWN:
      Call(handlers.right_button_down);
      return 0;
    case WM_LBUTTONDOWN:
      Call(handlers.left_button_down);
      return 0;
    case WM_CLOSE:
    case WM_DESTROY:
      Call(handlers.close);
      return 0;
    case win32::kTrayMessage:  // the tray icon: its id and the mouse message on it
      if (wParam == win32::kTrayIconId && handlers.tray_icon) handlers.tray_icon(TrayClickOf(lParam));
      return 0;
    default:
      if (WM_TASKBAR != 0 && msg == WM_TASKBAR) {
        Call(handlers.taskbar_restarted);
        return 0;
      }
      return ::DefWindowProcW(hWnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace platform {

bool RegisterHostWindowClass(const char* name, const HostWindowHandlers& window_handlers) {
  handlers = window_handlers;
  WNDCLASSEXW wcl;
  ZeroMemory(&wcl, sizeof wcl);
  wcl.cbSize = sizeof wcl;  // 48 bytes in a 32-bit build, 80 in ours
  WM_TASKBAR = ::RegisterWindowMessageW(L"TaskbarCreated");
  // The icons come from the program's own module, where the resources are.
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  wcl.style = CS_HREDRAW | CS_VREDRAW;
  wcl.lpfnWndProc = WindowFunc;
  wcl.hInstance = instance;
  wcl.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(win32::kIconLogged));
  wcl.hIconSm = ::LoadIconW(instance, MAKEINTRESOURCEW(win32::kIconLogged));
  wcl.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wcl.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
  const std::wstring class_name = win32::WideOf(name);
  wcl.lpszClassName = class_name.c_str();
  return ::RegisterClassExW(&wcl) != 0;
}

// WS_EX_NOACTIVATE: the bird's window never takes the activation, neither
// when it appears nor when the window the user worked in closes, so typing
// always goes where the user expects. It is made hidden and shown, without
// activating, by the frame loop's first repaint, so nothing unpainted shows
// while the scene starts (or when a damaged pack stops it); only the tray
// menu activates it, for the menu's sake, and gives the activation back.
WindowHandle CreateHostWindow(const char* name, const char* title, int width, int height) {
  HWND hwnd = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, win32::WideOf(name).c_str(),
                                win32::WideOf(title).c_str(), WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd) win32::host_hwnd = hwnd;
  return win32::FromHwnd(hwnd);
}

void SetBlackColourKey(WindowHandle window) {
  if (!::SetLayeredWindowAttributes(win32::ToHwnd(window), RGB(0, 0, 0), 0, LWA_COLORKEY)) {
    WC_ASSERT(0);
  }
}

// SWP_NOACTIVATE: moving the bird must never take the activation from the
// window the user works in, which is also the window the bird perches on.
void PlaceHostWindow(WindowHandle window, int x, int y, int width, int height) {
  ::SetWindowPos(win32::ToHwnd(window), HWND_TOPMOST, x, y, width, height,
                 SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

// The pass runs at once, without a paint message: a pass that draws nothing
// then costs the window system nothing, and one that draws copies only its
// changed pixels onto the window's own context. The window is made hidden;
// the first repaint shows it, with the whole surface (the frame drawn while
// it was made) before the pass.
void RepaintHostWindow(WindowHandle window) {
  HWND hwnd = win32::ToHwnd(window);
  if (!::IsWindowVisible(hwnd)) {
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    win32::PresentSurfaceIfBuilt();
  }
  Call(handlers.paint);
}

// Above every window, activating none: the keyboard stays where it was.
void BringToFront(WindowHandle window) {
  ::SetWindowPos(win32::ToHwnd(window), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

void PublishFrameStatistics(WindowHandle window, uint32_t passes, uint32_t frames) {
  HWND hwnd = win32::ToHwnd(window);
  ::SetPropA(hwnd, "WcPasses", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(passes)));
  ::SetPropA(hwnd, "WcFrames", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(frames)));
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return;
  const uint64_t busy = (static_cast<uint64_t>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
                        (static_cast<uint64_t>(user.dwHighDateTime) << 32 | user.dwLowDateTime);
  ::SetPropA(hwnd, "WcCpuMs", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(busy / 10000u)));
}

}  // namespace platform

// What the Windows backend's files share among themselves: handle
// conversions, the paint context of the paint being handled, and the fatal
// assertion report of the surface and window code.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/platform.h"

namespace win32 {

inline HWND ToHwnd(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline platform::WindowHandle FromHwnd(HWND hwnd) {
  return reinterpret_cast<platform::WindowHandle>(hwnd);
}

// The program's resources (res/windcourier.rc).
constexpr int kIconLogged = 101;              // AppIcon::kLogged, also the window class's icon
constexpr int kIconFailed = 102;              // AppIcon::kFailed
constexpr int kIconNews = 103;                // AppIcon::kNews
constexpr int kNotificationWave = 2011;       // the notification sound
constexpr int kAccountDialogResource = 100;   // ProgramDialog::kAccount
// The tray icon's id and the message its events arrive as.
constexpr UINT kTrayIconId = 1012;
constexpr UINT kTrayMessage = WM_USER + 1;    // 1025

inline int IconResource(platform::AppIcon icon) {
  switch (icon) {
    case platform::AppIcon::kLogged:
      return kIconLogged;
    case platform::AppIcon::kNews:
      return kIconNews;
    default:
      return kIconFailed;
  }
}

// The window's paint context while a paint message is handled, else null.
extern HDC hDC;
// The bird's host window once created (where the surface is copied to).
extern HWND host_hwnd;

// Copies the whole surface onto the window when it has been built; nothing before.
void PresentSurfaceIfBuilt();

// The display settings or the work area changed: the screen's size and the
// monitors are read anew when next asked.
void ForgetScreenSize();

// Where FullScreenForeground asks what the system says of the user's
// attention: SHQueryUserNotificationState, or a test's stand-in.
using NotificationStateSource = HRESULT(STDAPICALLTYPE*)(QUERY_USER_NOTIFICATION_STATE* state);
void SetNotificationStateSource(NotificationStateSource source);

// Text of the core (UTF-8) in UTF-16 for the W functions, and back.
inline std::wstring WideOf(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}
inline std::string Utf8Of(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
  return text;
}

// While one lives, a modal loop of the program runs (the menu, a dialog, a
// message box): the modal loops' pass runs from the host window's timer,
// which every modal loop dispatches; BringOpenModalForward answers for it;
// and when the outermost one ends, the last window of another program that
// was in front when one began is put in front again, with the keyboard
// focus. In win32_dialog.cpp.
class ModalLoop {
 public:
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;
};

// Reports a failed condition with its source file and line (standard error,
// the debugger and a message box) and ends the process. Never returns.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

}  // namespace win32

// Fatal check: a false condition stops the program with a report naming it.
#define WC_ASSERT(condition) \
  ((condition) ? (void)0 : ::win32::AssertionFailed(#condition, __FILE__, __LINE__))

// The notification-area icon on Windows (Shell_NotifyIconW). The record is
// given the first-version size of this build's own layout; its tip is the
// core's UTF-8 text as UTF-16, cut to the record's 63 units.
#include "platform/win32/win32_internal.h"

#include <shellapi.h>

namespace {

NOTIFYICONDATAW Record(platform::WindowHandle owner) {
  NOTIFYICONDATAW nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
  nid.hWnd = win32::ToHwnd(owner);
  nid.uID = win32::kTrayIconId;
  return nid;
}

// The record that sets picture and tip, for NIM_ADD and NIM_MODIFY alike.
NOTIFYICONDATAW ShownRecord(platform::WindowHandle owner, platform::AppIcon picture, const char* tip) {
  NOTIFYICONDATAW nid = Record(owner);
  nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  nid.uCallbackMessage = win32::kTrayMessage;
  nid.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(win32::IconResource(picture)));
  const std::wstring wide = win32::WideOf(tip);
  size_t n = wide.size() < 63 ? wide.size() : 63;
  // Never end between the two halves of a surrogate pair.
  if (n < wide.size() && n > 0 && IS_HIGH_SURROGATE(wide[n - 1])) --n;
  wide.copy(nid.szTip, n);
  nid.szTip[n] = L'\0';
  return nid;
}

}  // namespace

namespace platform {

// Shell_NotifyIconW may be called from any thread.
void AddTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  NOTIFYICONDATAW nid = ShownRecord(owner, picture, tip);
  ::Shell_NotifyIconW(NIM_ADD, &nid);
}

// NIM_MODIFY keeps the icon's place and leaves a menu tracked from it open.
void ChangeTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  NOTIFYICONDATAW nid = ShownRecord(owner, picture, tip);
  ::Shell_NotifyIconW(NIM_MODIFY, &nid);
}

void DeleteTrayIcon(WindowHandle owner) {
  NOTIFYICONDATAW nid = Record(owner);
  ::Shell_NotifyIconW(NIM_DELETE, &nid);
}

// The notification area lives in the taskbar's window.
bool TrayHostPresent() { return ::FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

}  // namespace platform

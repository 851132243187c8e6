// The notification-area icon on Windows (Shell_NotifyIconA). The record is
// given the first-version size of this build's own layout.
#include <cstring>

#include "platform/win32/win32_internal.h"

#include <shellapi.h>

namespace {

constexpr UINT kTrayIconId = 1012;
constexpr UINT kTrayMessage = 1025;

NOTIFYICONDATAA Record(platform::WindowHandle owner) {
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = win32::ToHwnd(owner);
  nid.uID = kTrayIconId;
  return nid;
}

}  // namespace

namespace platform {

void AddTrayIcon(WindowHandle owner, int icon_id, const char* tip) {
  NOTIFYICONDATAA nid = Record(owner);
  nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  nid.uCallbackMessage = kTrayMessage;
  nid.hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon_id));
  std::strncpy(nid.szTip, tip, 63);
  nid.szTip[63] = '\0';
  ::Shell_NotifyIconA(NIM_ADD, &nid);
}

void DeleteTrayIcon(WindowHandle owner) {
  NOTIFYICONDATAA nid = Record(owner);
  ::Shell_NotifyIconA(NIM_DELETE, &nid);
}

}  // namespace platform

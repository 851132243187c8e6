// The notification-area icon on Windows (Shell_NotifyIconA). The record is
// given the first-version size of this build's own layout.
#include <cstring>

#include "platform/win32/win32_internal.h"

#include <shellapi.h>

namespace {

NOTIFYICONDATAA Record(platform::WindowHandle owner) {
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = win32::ToHwnd(owner);
  nid.uID = win32::kTrayIconId;
  return nid;
}

}  // namespace

namespace platform {

// Shell_NotifyIconA may be called from any thread.
void AddTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  NOTIFYICONDATAA nid = Record(owner);
  nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  nid.uCallbackMessage = win32::kTrayMessage;
  nid.hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(win32::IconResource(picture)));
  std::strncpy(nid.szTip, tip, 63);
  nid.szTip[63] = '\0';
  ::Shell_NotifyIconA(NIM_ADD, &nid);
}

void DeleteTrayIcon(WindowHandle owner) {
  NOTIFYICONDATAA nid = Record(owner);
  ::Shell_NotifyIconA(NIM_DELETE, &nid);
}

}  // namespace platform

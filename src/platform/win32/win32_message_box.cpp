// Message boxes on Windows: MessageBoxA with an OK button and the icon asked
// for; the command line's answer in a box of UTF-8 text.
#include <string>

#include "platform/win32/win32_internal.h"

namespace {

std::wstring Wide(const char* utf8) {
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), count);
  wide.resize(static_cast<size_t>(count - 1));
  return wide;
}

}  // namespace

namespace platform {

void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon) {
  const UINT icon_flag = icon == MessageIcon::kInformation ? MB_ICONINFORMATION
                         : icon == MessageIcon::kWarning   ? MB_ICONWARNING
                                                           : MB_ICONERROR;
  ::MessageBoxA(win32::ToHwnd(owner), text, title, MB_OK | icon_flag);
}

void ShowCommandLineAnswer(const char* text, const char* title) {
  ::MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform

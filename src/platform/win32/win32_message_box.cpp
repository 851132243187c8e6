// Message boxes on Windows: MessageBoxW with an OK button, the icon asked
// for and the core's UTF-8 texts given as UTF-16, in front while open, the
// window in front before getting the activation back; the command line's
// answer the same way.
#include "platform/win32/win32_internal.h"

namespace platform {

void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon) {
  const UINT icon_flag = icon == MessageIcon::kInformation ? MB_ICONINFORMATION
                         : icon == MessageIcon::kWarning   ? MB_ICONWARNING
                                                           : MB_ICONERROR;
  const win32::ModalLoop modal;
  ::MessageBoxW(win32::ToHwnd(owner), win32::WideOf(text).c_str(), win32::WideOf(title).c_str(),
                MB_OK | MB_SETFOREGROUND | icon_flag);
}

void ShowCommandLineAnswer(const char* text, const char* title) {
  ::MessageBoxW(nullptr, win32::WideOf(text).c_str(), win32::WideOf(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform

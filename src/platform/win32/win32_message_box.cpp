// Message boxes on Windows: MessageBoxA with an OK button and the icon asked for.
#include "platform/win32/win32_internal.h"

namespace platform {

void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon) {
  const UINT icon_flag = icon == MessageIcon::kInformation ? MB_ICONINFORMATION
                         : icon == MessageIcon::kWarning   ? MB_ICONWARNING
                                                           : MB_ICONERROR;
  ::MessageBoxA(win32::ToHwnd(owner), text, title, MB_OK | icon_flag);
}

}  // namespace platform

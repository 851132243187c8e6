// Opening a web page in the user's default browser through ShellExecute.
#include "platform/win32/win32_internal.h"

#include <shellapi.h>

namespace platform {

void OpenWebPage(const char* address) {
  ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOW);
}

}  // namespace platform

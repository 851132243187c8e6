// Programs started and forgotten, through ShellExecute: the user's default
// browser for a page, and a new copy of the program (a size change).
#include "platform/win32/win32_internal.h"

#include <shellapi.h>

namespace platform {

void OpenWebPage(const char* address) {
  ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOW);
}

void StartProgramCopy(const char* path) { ::ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOW); }

}  // namespace platform

// Programs started and forgotten, through ShellExecute: the user's default
// browser for a page, and a new copy of the program (a size change).
#include "platform/win32/win32_internal.h"

#include <shellapi.h>

#include "common/file_path.h"

namespace platform {

bool OpenWebPage(const char* address) {
  // ShellExecute's result is a number above 32 when it started something.
  const HINSTANCE started =
      ::ShellExecuteW(nullptr, L"open", win32::WideOf(address).c_str(), nullptr, nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(started) > 32;
}

void StartProgramCopy(const char* path) {
  ::ShellExecuteW(nullptr, L"open", PathFromUtf8(path).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace platform

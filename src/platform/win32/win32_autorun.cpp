// Start with Windows: the value "Windcourier" of the machine-wide Run key,
// written through the registry API and removed with the REG command.
#include <cstdlib>
#include <cstring>

#include "platform/win32/win32_internal.h"

namespace {

constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kValueName = "Windcourier";

}  // namespace

namespace platform {

bool WriteAutorunValue(const char* command) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD size = static_cast<DWORD>(std::strlen(command) + 1);  // the terminating zero counted
  const LONG set = ::RegSetValueExA(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command), size);
  ::RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

void DeleteAutorunValue() {
  ::FreeConsole();
  // A fixed command line: nothing from outside reaches it.
  std::system("REG DELETE HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run /v Windcourier /f");
}

}  // namespace platform

// Start with Windows: the value "Windcourier" of the user's own Run key
// (HKCU), which needs no administrator and which the user's startup settings
// manage, written and removed through the registry API. Older builds wrote the
// machine-wide key (HKLM); such a value is removed when the user may, else
// named once in the log so that the user knows what still starts.
#include <string>

#include "common/diagnostics.h"
#include "platform/win32/win32_internal.h"

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Windcourier";
constexpr const char* kRunKeyText = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool machine_value_named = false;

void RemoveMachineWideValue() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  const bool present = ::RegQueryValueExW(key, kValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  if (!present) return;
  LONG removed = ERROR_ACCESS_DENIED;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    removed = ::RegDeleteValueW(key, kValueName);
    ::RegCloseKey(key);
  }
  if (removed == ERROR_SUCCESS) {
    Diagnose("[autorun] removed the value Windcourier an older build left in HKLM\\%s", kRunKeyText);
  } else if (!machine_value_named) {
    machine_value_named = true;
    Diagnose("[autorun] the value Windcourier in HKLM\\%s (from an older build) cannot be removed without "
             "administrator rights (error %ld); it still starts the program at log-on", kRunKeyText, removed);
  }
}

}  // namespace

namespace platform {

bool WriteAutorunValue(const char* command) {
  RemoveMachineWideValue();
  HKEY key = nullptr;
  LONG result = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                  nullptr, &key, nullptr);
  if (result == ERROR_SUCCESS) {
    const std::wstring value = win32::WideOf(command);
    const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));  // the terminating zero counted
    result = ::RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), size);
    ::RegCloseKey(key);
  }
  if (result != ERROR_SUCCESS) {
    Diagnose("[autorun] HKCU\\%s refused the value Windcourier (error %ld)", kRunKeyText, result);
    return false;
  }
  Diagnose("[autorun] wrote HKCU\\%s value Windcourier = %s", kRunKeyText, command);
  return true;
}

void DeleteAutorunValue() {
  RemoveMachineWideValue();
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (::RegDeleteValueW(key, kValueName) == ERROR_SUCCESS)
    Diagnose("[autorun] removed HKCU\\%s value Windcourier", kRunKeyText);
  ::RegCloseKey(key);
}

}  // namespace platform

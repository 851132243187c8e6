// Sealing for the current user on Windows: the system's data protection
// (DPAPI), which only this user's logon on this machine can undo.
#include <string>

#include "platform/win32/win32_internal.h"

#include <wincrypt.h>

namespace {

bool Transform(bool seal, const std::string& in, std::string* out) {
  out->clear();
  DATA_BLOB input{static_cast<DWORD>(in.size()),
                  reinterpret_cast<BYTE*>(const_cast<char*>(in.data()))};
  DATA_BLOB output{0, nullptr};
  const BOOL ok =
      seal ? ::CryptProtectData(&input, L"Windcourier", nullptr, nullptr, nullptr,
                                CRYPTPROTECT_UI_FORBIDDEN, &output)
           : ::CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr,
                                  CRYPTPROTECT_UI_FORBIDDEN, &output);
  if (!ok) return false;
  out->assign(reinterpret_cast<const char*>(output.pbData), output.cbData);
  ::SecureZeroMemory(output.pbData, output.cbData);
  ::LocalFree(output.pbData);
  return true;
}

}  // namespace

namespace platform {

bool SealForUser(const std::string& plain, std::string* sealed) { return Transform(true, plain, sealed); }

bool UnsealForUser(const std::string& sealed, std::string* plain) {
  return Transform(false, sealed, plain);
}

// The system keeps the key with the user's profile.
std::string SealingKeyFile() { return std::string(); }

}  // namespace platform

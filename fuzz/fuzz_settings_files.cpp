// The three settings-file readers on arbitrary bytes; the first byte picks
// "settings.bin", "permanent.bin" or "data.bin".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/security_data.h"
#include "settings/settings_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      DecodeSettings(bytes);
      break;
    case 1:
      DecodePermanent(bytes);
      break;
    default: {
      // Guard bytes around the name buffer catch any write past its 260 bytes.
      char area[kCredentialBufferSize + 32];
      std::memset(area, 0x5A, sizeof area);
      std::string sealed;
      DecodeSecurityData(bytes, area + 16, &sealed);
      for (int i = 0; i < 16; ++i) {
        if (area[i] != 0x5A || area[16 + kCredentialBufferSize + i] != 0x5A) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}

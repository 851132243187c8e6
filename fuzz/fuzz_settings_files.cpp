// The three settings-file readers on arbitrary bytes; the first byte picks
// "settings.bin", "permanent.bin" or "data.bin". What "settings.bin" gave is
// then used the way start-up uses it: the bird's window size must come out
// as a real window on small and large screens.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/security_data.h"
#include "scene/scene_state.h"
#include "settings/settings_files.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      StoredSettings settings;
      DecodeSettings(bytes, &settings);
      const int screens[][2] = {{640, 480}, {1600, 900}, {7680, 4320}};
      for (const auto& screen : screens) {
        int w = 0, h = 0;
        ComputeWindowSize(screen[0], screen[1], settings.scale, &w, &h);
        if (w < 1 || h < 1 || w > screen[0] || h > screen[1]) __builtin_trap();
      }
      break;
    }
    case 1: {
      PortalInfo counters;
      DecodePermanent(bytes, &counters);
      break;
    }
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

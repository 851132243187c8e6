// "settings.bin" (the tray-menu choices and the Quarro options, 277 bytes) and
// "permanent.bin" (the acknowledged portal counters, 8 bytes), both in the
// working directory, little-endian.
#pragma once

#include <string>

#include "common/portal_info.h"
#include "settings/quarro_settings.h"

constexpr const char* kSettingsFile = "settings.bin";
constexpr const char* kPermanentFile = "permanent.bin";
constexpr size_t kSettingsFileSize = 277;
constexpr size_t kPermanentFileSize = 8;

extern bool startup_autorun;  // "AutoRun (Startup)": the user asked to start with Windows

// What "settings.bin" holds, in file order. The program's copies of these
// live with their users (the scene's take_off, notify_sounds and scale,
// startup_autorun, quarro_settings); shell/stored_settings.h moves them.
struct StoredSettings {
  bool take_off = false;
  bool notify_sounds = true;
  bool startup_autorun = false;
  float scale = 1.0f;
  QuarroSettings quarro;
};

// The byte images of the two files. Decoding a short "settings.bin" sets only
// the fields it holds completely and leaves the others of *settings as they
// are. A field out of its range reads as its default: a flag byte other than
// 0 or 1, a size other than the menu's 1.0, 0.75 and 0.5, a Quarro name
// without its terminator. A short "permanent.bin" decodes to nothing (false).
std::string EncodeSettings(const StoredSettings& settings);
void DecodeSettings(const std::string& bytes, StoredSettings* settings);
std::string EncodePermanent(const PortalInfo& counters);
bool DecodePermanent(const std::string& bytes, PortalInfo* counters);

// Writes "settings.bin" whole; false (reported to the diagnostic sink, the
// old file kept) when it cannot be written.
bool SaveSettingsFile(const StoredSettings& settings);
// Decodes "settings.bin" into *settings; a missing or unreadable file (a
// folder of that name, say) leaves it as it is.
void ReadSettingsFile(StoredSettings* settings);
// Writes "permanent.bin" whole; false as for SaveSettingsFile.
bool SavePermanentFile(const PortalInfo& counters);
// Decodes "permanent.bin" into *counters; false, leaving them, when the file
// is missing, unreadable or short.
bool ReadPermanentFile(PortalInfo* counters);

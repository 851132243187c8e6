// "settings.bin" (the tray-menu choices and the Quarro options, 277 bytes) and
// "permanent.bin" (the acknowledged portal counters, 8 bytes), both in the
// working directory, little-endian.
#pragma once

#include <string>

constexpr const char* kSettingsFile = "settings.bin";
constexpr const char* kPermanentFile = "permanent.bin";
constexpr size_t kSettingsFileSize = 277;
constexpr size_t kPermanentFileSize = 8;

extern bool startup_autorun;  // "AutoRun (Startup)": the user asked to start with Windows

// Writes take_off, notify_sounds, startup_autorun, scale and quarro_settings
// to "settings.bin", replacing it whole.
void SaveSettings();
// Reads "settings.bin" into those globals; a missing or unreadable file (a
// folder of that name, say) leaves them as they are, and a short one sets
// only the fields it holds completely. A field out of its range reads as its
// default: a flag byte other than 0 or 1, a size other than the menu's 1.0,
// 0.75 and 0.5, a Quarro name without its terminator.
void ReadSettings();
// Writes portal_data to "permanent.bin".
void SavePermanent();
// Reads "permanent.bin" into portal_data and copies it to _prev_portal_data:
// the stored counters count as acknowledged. A missing, unreadable or short
// file leaves both as they are.
void ReadPermanent();

// The byte images behind the four operations above.
std::string EncodeSettings();
void DecodeSettings(const std::string& bytes);
std::string EncodePermanent();
bool DecodePermanent(const std::string& bytes);

// Byte layouts of "settings.bin" and "permanent.bin" and their reads and
// atomic saves. Both files are used on the main thread only.
#include "settings/settings_files.h"

#include <cstring>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "settings/byte_order.h"
#include "settings/quarro_settings.h"
#include "settings/replace_file.h"

#define WC_SETTINGS_FILES_STATE(X) X(bool, startup_autorun, false)
WC_SETTINGS_FILES_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(settings_files, WC_SETTINGS_FILES_STATE)

namespace {

constexpr size_t kQuarroOffset = 7;
constexpr size_t kQuarroSize = 270;

void PutQuarro(std::string* out, const QuarroSettings& q) {
  out->append(q.username, sizeof q.username);
  out->append(reinterpret_cast<const char*>(q.notify_forum_post), 2);
  out->append(reinterpret_cast<const char*>(q.notify_new_users), 2);
  out->append(reinterpret_cast<const char*>(q.notify_erased_users), 2);
  out->push_back(static_cast<char>(q.notify_insertions[0].load()));
  out->push_back(static_cast<char>(q.notify_insertions[1].load()));
  out->append(reinterpret_cast<const char*>(q.notify_downloads), 2);
}

// A flag byte other than 0 or 1 reads as the default.
bool GetFlag(char byte, bool fallback) {
  if (byte == 0) return false;
  if (byte == 1) return true;
  return fallback;
}

uint8_t GetFlagByte(char byte) { return (byte == 0 || byte == 1) ? static_cast<uint8_t>(byte) : 0; }

void GetFlagPair(const char* p, uint8_t* pair) {
  pair[0] = GetFlagByte(p[0]);
  pair[1] = GetFlagByte(p[1]);
}

// The sizes the tray menu offers; anything else (NaN, 0, negative, huge, a
// size between them) reads as the default, so a damaged file can never give
// the window an impossible size.
float GetScale(const char* p) {
  const float v = GetF32(p);
  return (v == 1.0f || v == 0.75f || v == 0.5f) ? v : 1.0f;
}

void GetQuarro(const char* p, QuarroSettings* q) {
  // A name without its terminator within the field reads as no name.
  if (std::memchr(p, '\0', 260)) {
    std::memcpy(q->username, p, 260);
  } else {
    std::memset(q->username, 0, 260);
  }
  GetFlagPair(p + 260, q->notify_forum_post);
  GetFlagPair(p + 262, q->notify_new_users);
  GetFlagPair(p + 264, q->notify_erased_users);
  q->notify_insertions[0] = GetFlagByte(p[266]);
  q->notify_insertions[1] = GetFlagByte(p[267]);
  GetFlagPair(p + 268, q->notify_downloads);
}

}  // namespace

std::string EncodeSettings(const StoredSettings& settings) {
  std::string out;
  out.push_back(settings.take_off ? 1 : 0);
  out.push_back(settings.notify_sounds ? 1 : 0);
  out.push_back(settings.startup_autorun ? 1 : 0);
  PutF32(&out, settings.scale);
  PutQuarro(&out, settings.quarro);
  return out;
}

void DecodeSettings(const std::string& bytes, StoredSettings* settings) {
  const size_t n = bytes.size();
  if (n >= 1) settings->take_off = GetFlag(bytes[0], false);
  if (n >= 2) settings->notify_sounds = GetFlag(bytes[1], true);
  if (n >= 3) settings->startup_autorun = GetFlag(bytes[2], false);
  if (n >= 7) settings->scale = GetScale(bytes.data() + 3);
  if (n >= kQuarroOffset + kQuarroSize) GetQuarro(bytes.data() + kQuarroOffset, &settings->quarro);
}

std::string EncodePermanent(const PortalInfo& counters) {
  std::string out;
  PutI32(&out, counters.downloads);
  PutI32(&out, counters.insertions);
  return out;
}

bool DecodePermanent(const std::string& bytes, PortalInfo* counters) {
  if (bytes.size() < kPermanentFileSize) return false;
  counters->downloads = GetI32(bytes.data());
  counters->insertions = GetI32(bytes.data() + 4);
  return true;
}

bool SaveSettingsFile(const StoredSettings& settings) {
  if (ReplaceFile(kSettingsFile, EncodeSettings(settings))) return true;
  Diagnose("[settings] %s could not be saved", kSettingsFile);
  return false;
}

void ReadSettingsFile(StoredSettings* settings) {
  std::string bytes;
  if (ReadWholeFile(kSettingsFile, &bytes)) DecodeSettings(bytes, settings);
}

bool SavePermanentFile(const PortalInfo& counters) {
  if (ReplaceFile(kPermanentFile, EncodePermanent(counters))) return true;
  Diagnose("[settings] %s could not be saved", kPermanentFile);
  return false;
}

bool ReadPermanentFile(PortalInfo* counters) {
  std::string bytes;
  return ReadWholeFile(kPermanentFile, &bytes) && DecodePermanent(bytes, counters);
}

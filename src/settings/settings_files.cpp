// Byte layouts of "settings.bin" and "permanent.bin" and their reads and
// atomic saves. Both files are used on the main thread only.
#include "settings/settings_files.h"

#include <cstring>

#include "common/diagnostics.h"
#include "feeds/feed_state.h"
#include "scene/notification.h"
#include "scene/scene_state.h"
#include "settings/byte_order.h"
#include "settings/quarro_settings.h"
#include "settings/replace_file.h"

bool startup_autorun = false;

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

void GetQuarro(const char* p, QuarroSettings* q) {
  std::memcpy(q->username, p, 260);
  std::memcpy(q->notify_forum_post, p + 260, 2);
  std::memcpy(q->notify_new_users, p + 262, 2);
  std::memcpy(q->notify_erased_users, p + 264, 2);
  q->notify_insertions[0] = static_cast<uint8_t>(p[266]);
  q->notify_insertions[1] = static_cast<uint8_t>(p[267]);
  std::memcpy(q->notify_downloads, p + 268, 2);
}

}  // namespace

std::string EncodeSettings() {
  std::string out;
  out.push_back(take_off ? 1 : 0);
  out.push_back(notify_sounds.load() ? 1 : 0);
  out.push_back(startup_autorun ? 1 : 0);
  PutF32(&out, scale);
  PutQuarro(&out, quarro_settings);
  return out;
}

void DecodeSettings(const std::string& bytes) {
  const size_t n = bytes.size();
  if (n >= 1) take_off = bytes[0] != 0;
  if (n >= 2) notify_sounds = bytes[1] != 0;
  if (n >= 3) startup_autorun = bytes[2] != 0;
  if (n >= 7) scale = GetF32(bytes.data() + 3);
  if (n >= kQuarroOffset + kQuarroSize) GetQuarro(bytes.data() + kQuarroOffset, &quarro_settings);
}

std::string EncodePermanent() {
  std::string out;
  PutI32(&out, portal_data.downloads);
  PutI32(&out, portal_data.insertions);
  return out;
}

bool DecodePermanent(const std::string& bytes) {
  if (bytes.size() < kPermanentFileSize) return false;
  portal_data.downloads = GetI32(bytes.data());
  portal_data.insertions = GetI32(bytes.data() + 4);
  return true;
}

void SaveSettings() {
  if (!ReplaceFile(kSettingsFile, EncodeSettings())) Diagnose("[settings] %s could not be saved", kSettingsFile);
}

void ReadSettings() {
  std::string bytes;
  if (ReadWholeFile(kSettingsFile, &bytes)) DecodeSettings(bytes);
}

void SavePermanent() {
  if (!ReplaceFile(kPermanentFile, EncodePermanent())) Diagnose("[settings] %s could not be saved", kPermanentFile);
}

void ReadPermanent() {
  std::string bytes;
  if (ReadWholeFile(kPermanentFile, &bytes) && DecodePermanent(bytes)) _prev_portal_data = portal_data;
}

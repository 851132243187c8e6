// Reading the optional "windcourier.ini" and looking keys up in it. Both
// threads look keys up, so the table is guarded by one lock. The table is
// never destroyed: the polling thread may still look up keys while the
// program's static objects are being torn down.
#include "settings/build_settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace {

struct Table {
  std::mutex mutex;
  bool loaded = false;
  std::map<std::string, std::string> values;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

std::string Trim(const std::string& s) {
  const char* space = " \t\r\n";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

std::map<std::string, std::string> ParseFile(const std::string& path) {
  std::map<std::string, std::string> parsed;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(trimmed.substr(0, eq));
    if (!key.empty()) parsed[key] = Trim(trimmed.substr(eq + 1));
  }
  return parsed;
}

}  // namespace

void LoadBuildSettings(const std::string& path) {
  std::map<std::string, std::string> parsed = ParseFile(path);
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.values = std::move(parsed);
  table.loaded = true;
}

std::string BuildSetting(const char* key, const char* fallback) {
  Table& table = TheTable();
  std::unique_lock<std::mutex> lock(table.mutex);
  if (!table.loaded) {
    lock.unlock();
    LoadBuildSettings();
    lock.lock();
  }
  const auto it = table.values.find(key);
  return it == table.values.end() ? std::string(fallback) : it->second;
}

int BuildSettingInt(const char* key, int fallback) {
  const std::string text = BuildSetting(key, "");
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return fallback;
  return static_cast<int>(value);
}

std::string MailInboxAddress() { return BuildSetting("mail_inbox_address", "https://mail.google.com/mail/"); }

std::string MailFeedAddress() {
  return BuildSetting("mail_feed_address", "https://mail.google.com/mail/feed/atom");
}

std::string PortalBaseAddress() { return BuildSetting("portal_base_address", ""); }

std::string PortalFeedAddress() {
  std::string base = PortalBaseAddress();
  if (base.empty()) return "";
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/chat/rss/site.php";
}

// Reading the optional "windcourier.ini" and looking keys up in it. Both
// threads look keys up, so the table is guarded by one lock. The table is
// never destroyed: the polling thread may still look up keys while the
// program's static objects are being torn down.
#include "settings/build_settings.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

#include "common/file_path.h"
#include "common/program_state.h"
#include "settings/ini_text.h"
#include "settings/replace_file.h"

namespace {

// Every key the program reads. A key outside this list is reported, since it
// is most likely a typing error that silently leaves a default in force.
#define WC_KEY_OF_TEXT_SETTING(accessor, key, fallback) key,
#define WC_KEY_OF_INT_SETTING(accessor, key, fallback, least) key,
const char* const kKnownKeys[] = {WC_BUILD_SETTINGS(WC_KEY_OF_TEXT_SETTING, WC_KEY_OF_INT_SETTING)};
#undef WC_KEY_OF_TEXT_SETTING
#undef WC_KEY_OF_INT_SETTING

struct Table {
  std::mutex mutex;
  bool loaded = false;
  std::string path;         // the file loaded; empty for none
  std::string write_place;  // StoreBuildSettings' file; empty: see WritePlace
  std::map<std::string, std::string> values;
  std::vector<std::string> reports;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// A fresh process has read no file yet: the next look-up reads the default one.
void ForgetBuildSettings() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.loaded = false;
  table.path.clear();
  table.write_place.clear();
  table.values.clear();
  table.reports.clear();
}

// A value as written after '=': one pair of surrounding quotes is removed
// (what they hold is taken as it is); otherwise a '#' after white space
// starts a comment. A '#' inside a word, as in an address's fragment, stays.
std::string ValueOf(const std::string& raw) {
  const std::string value = Trim(raw);
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
    // The closing quote is the last one that only white space or a comment
    // follows.
    for (size_t close = value.rfind(value[0]); close != std::string::npos && close > 0;
         close = value.rfind(value[0], close - 1)) {
      const std::string rest = Trim(value.substr(close + 1));
      if (rest.empty() || rest[0] == '#') return value.substr(1, close - 1);
    }
  }
  for (size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] == '#' && (raw[i - 1] == ' ' || raw[i - 1] == '\t')) return Trim(raw.substr(0, i));
  }
  return value;
}

bool IsKnownKey(const std::string& key) {
  for (const char* known : kKnownKeys) {
    if (key == known) return true;
  }
  return false;
}

std::map<std::string, std::string> ParseFile(const std::string& path, std::vector<std::string>* reports) {
  std::map<std::string, std::string> parsed;
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) reports->push_back(path + ": cannot be read; the built-in settings apply");
    return parsed;
  }
  std::istringstream in(DecodeText(bytes));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(trimmed.substr(0, eq));
    if (key.empty()) continue;
    if (!IsKnownKey(key)) {
      reports->push_back(path + " line " + std::to_string(number) + ": unknown key \"" + key + "\", ignored");
      continue;
    }
    parsed[key] = ValueOf(trimmed.substr(eq + 1));
  }
  return parsed;
}

}  // namespace

WC_REGISTER_STATE_RESET(build_settings, ForgetBuildSettings, "TheTable()::table")

void LoadBuildSettings(const std::string& path) {
  std::vector<std::string> reports;
  std::map<std::string, std::string> parsed = ParseFile(path, &reports);
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.values = std::move(parsed);
  table.reports = std::move(reports);
  table.loaded = true;
  table.path = path;
}

void SetBuildSettingsWritePlace(const std::string& path) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.write_place = path;
}

bool IsBuildSettingSet(const std::string& key) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.values.count(key) != 0;
}

SettingStore StoreBuildSettings(const SettingLines& lines, std::string* failed_file) {
  std::string source, target;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    source = table.path;
    target = !table.write_place.empty() ? table.write_place : !source.empty() ? source : kBuildSettingsFile;
  }
  std::error_code error;
  std::string bytes;
  if (!source.empty() && std::filesystem::exists(PathFromUtf8(source), error) && !ReadWholeFile(source, &bytes)) {
    *failed_file = source;
    return SettingStore::kUnreadable;
  }
  const std::filesystem::path folder = PathFromUtf8(target).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  for (const auto& [key, value] : lines) bytes = WithSettingLine(bytes, key, value);
  if (!ReplaceFile(target, bytes)) {
    *failed_file = target;
    return SettingStore::kUnwritable;
  }
  LoadBuildSettings(target);
  return SettingStore::kStored;
}

std::vector<std::string> TakeBuildSettingsReports() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::vector<std::string> reports;
  reports.swap(table.reports);
  return reports;
}

namespace {

// The value of key, or fallback when the file does not set it.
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

// The value of key as a decimal int, or fallback when unset, not a number or
// below least.
int BuildSettingInt(const char* key, int fallback, int least) {
  const std::string text = BuildSetting(key, "");
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX || value < least) return fallback;
  return static_cast<int>(value);
}

}  // namespace

#define WC_DEFINE_TEXT_SETTING(accessor, key, fallback) \
  std::string accessor() { return BuildSetting(key, fallback); }
#define WC_DEFINE_INT_SETTING(accessor, key, fallback, least) \
  int accessor() { return BuildSettingInt(key, fallback, least); }
WC_BUILD_SETTINGS(WC_DEFINE_TEXT_SETTING, WC_DEFINE_INT_SETTING)
#undef WC_DEFINE_TEXT_SETTING
#undef WC_DEFINE_INT_SETTING

std::string PortalFeedAddress() {
  std::string base = PortalBaseAddress();
  if (base.empty()) return "";
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/chat/rss/site.php";
}

// Starting with the desktop session on Linux: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/windcourier.desktop (else ~/.config/autostart),
// for the current user only. The core hands over the command as the program's
// path in double quotes; the entry's Exec line quotes it again by the desktop
// entry rules, so no character of the path can end the quoting.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/diagnostics.h"
#include "platform/linux/linux_autorun.h"
#include "platform/platform.h"

namespace {

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return std::string();
  return std::string(home) + "/.config";
}

std::string EntryPath() {
  const std::string config = ConfigFolder();
  return config.empty() ? std::string() : config + "/autostart/windcourier.desktop";
}

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

}  // namespace

namespace autorun_entry {

// In double quotes, with `"`, `` ` ``, `$` and `\` escaped by a backslash,
// then every backslash doubled (the string escape of entry values) and `%`
// doubled (field codes). A control character cannot be carried at all.
std::string ExecValue(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::string();
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    if (c == '%') value += '%';
    value += c;
  }
  return value;
}

std::string ProgramOf(const std::string& command) {
  if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
    return command.substr(1, command.size() - 2);
  return command;
}

}  // namespace autorun_entry

namespace platform {

bool WriteAutorunValue(const char* command) {
  const std::string exec = autorun_entry::ExecValue(autorun_entry::ProgramOf(command ? command : ""));
  const std::string config = ConfigFolder();
  if (exec.empty() || config.empty()) return false;
  if (!MakeFolder(config) || !MakeFolder(config + "/autostart")) return false;
  const std::string path = EntryPath();
  const std::string temporary = path + ".tmp";
  const std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Windcourier\n"
      "Comment=Desktop companion and mail notifier\n"
      "Exec=" + exec + "\n"
      "Icon=windcourier\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    Diagnose("[autorun] %s could not be written", path.c_str());
    return false;
  }
  Diagnose("[autorun] wrote %s: Exec=%s", path.c_str(), exec.c_str());
  return true;
}

void DeleteAutorunValue() {
  const std::string path = EntryPath();
  if (!path.empty() && unlink(path.c_str()) == 0) Diagnose("[autorun] removed %s", path.c_str());
}

}  // namespace platform

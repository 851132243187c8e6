// Where the Linux program's files live. Its own folder may be read-only (an
// installed program), so its working files go to the user's data folder,
// $XDG_DATA_HOME/windcourier (~/.local/share/windcourier by default), made
// for the user alone; what ships with it is found beside it or in the
// installed layout (linux_files.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/linux/linux_files.h"
#include "platform/platform.h"

namespace {

// Makes each missing folder of path, readable by the user alone.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

namespace platform {

std::string WorkingFolder(const char*) {
  // An XDG path that is not absolute is to be ignored.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data_home && data_home[0] == '/') {
    base = data_home;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return std::string();
    base = std::string(home) + "/.local/share";
  }
  const std::string folder = base + "/windcourier";
  return MakeFolders(folder) ? folder : std::string();
}

std::string ShippedDataFolder(const char* program_folder) {
  const std::string found = linux_files::DataFolder();
  return found.empty() ? std::string(program_folder) + "/Data" : found;
}

std::string DownloaderPath(const char* program_folder) {
  const std::string found = linux_files::DownloaderPath();
  return found.empty() ? std::string(program_folder) + "/http.dll" : found;
}

}  // namespace platform

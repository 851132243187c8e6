// Where the Linux program's files live. Its own folder may be read-only (an
// installed program), so its working files go to the user's data folder,
// $XDG_DATA_HOME/windcourier (~/.local/share/windcourier by default), made
// for the user alone. What ships with it is found from the program's own
// path in one of two layouts, so a copy unpacked or installed anywhere finds
// its files: the runnable folder and the installed prefix (linux_files.h).
// The build's settings are the user's to change, so they are looked for in
// the user's configuration first. One copy per user runs: a lock on a file
// in the working folder, which every display of the user shares. Files are
// mapped for reading by posix_file_map.cpp.
#include "platform/linux/linux_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ProgramFolder() {
  const std::string path = linux_files::ProgramPath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Makes each missing folder of path, readable by the user alone.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsDirectory(path);
}

// An XDG base folder: the variable when it holds an absolute path (others are
// to be ignored), else the fallback under the home folder; empty without one.
std::string XdgFolder(const char* variable, const char* under_home) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return std::string();
  return std::string(home) + under_home;
}

// The descriptor holding the one-copy lock, -1 when none is held.
int lock_descriptor = -1;

}  // namespace

namespace linux_files {

std::string ProgramPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

std::string DataFolder() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return std::string();
  if (IsDirectory(folder + "/Data")) return folder + "/Data";
  if (IsDirectory(folder + "/../share/windcourier")) return folder + "/../share/windcourier";
  return std::string();
}

std::string DownloaderPath() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return std::string();
  if (IsFile(folder + "/http.dll")) return folder + "/http.dll";
  if (IsFile(folder + "/../lib/windcourier/http.dll")) return folder + "/../lib/windcourier/http.dll";
  return std::string();
}

}  // namespace linux_files

namespace platform {

bool SetWorkingDirectory(const char* path) { return path && chdir(path) == 0; }

std::string ProgramPath() { return linux_files::ProgramPath(); }

std::string WorkingFolder(const char*) {
  const std::string base = XdgFolder("XDG_DATA_HOME", "/.local/share");
  if (base.empty()) return std::string();
  const std::string folder = base + "/windcourier";
  return MakeFolders(folder) ? folder : std::string();
}

std::string LogFolder(const char* program_folder) { return WorkingFolder(program_folder); }

std::vector<std::string> BuildSettingsFolders(const char* program_folder) {
  std::vector<std::string> folders;
  const std::string config = XdgFolder("XDG_CONFIG_HOME", "/.config");
  if (!config.empty()) folders.push_back(config + "/windcourier");
  folders.push_back("/etc/windcourier");
  if (program_folder && *program_folder) folders.push_back(program_folder);
  return folders;
}

bool TakeProgramLock(const char* working_folder) {
  if (lock_descriptor >= 0) return true;
  const std::string path = std::string(working_folder) + "/windcourier.lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Where no lock file can be made, the display's claim alone keeps copies apart.
  if (fd < 0) return true;
  int taken;
  while ((taken = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (taken != 0) {
    close(fd);
    return false;
  }
  lock_descriptor = fd;
  return true;
}

void ReleaseProgramLock() {
  if (lock_descriptor < 0) return;
  close(lock_descriptor);
  lock_descriptor = -1;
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

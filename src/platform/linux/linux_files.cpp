// The two layouts the program runs from: the runnable folder and the installed
// prefix. Both are found from the program's own path, so a copy unpacked or
// installed anywhere finds its files.
#include "platform/linux/linux_files.h"

#include <sys/stat.h>
#include <unistd.h>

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

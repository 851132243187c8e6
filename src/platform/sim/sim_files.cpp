// The simulated program's files: everything in its own folder, as on
// Windows. Files are mapped for reading by posix_file_map.cpp on Linux; a
// Windows build of the simulator maps none (its callers read the file
// instead).
#include <filesystem>
#include <string>
#include <system_error>

#include "common/file_path.h"
#include "platform/platform.h"

namespace platform {

bool SetWorkingDirectory(const char* path) {
  std::error_code error;
  if (!path || !*path) return false;
  std::filesystem::current_path(PathFromUtf8(path), error);
  return !error;
}

std::string WorkingFolder(const char* program_folder) { return program_folder; }
std::string ShippedDataFolder(const char* program_folder) { return std::string(program_folder) + "/Data"; }
std::string DownloaderPath(const char* program_folder) { return std::string(program_folder) + "/http.dll"; }

#if defined(_WIN32)
MappedFile MapFileForReading(const char*) { return MappedFile(); }

void UnmapFile(MappedFile* file) { *file = MappedFile(); }
#endif

}  // namespace platform

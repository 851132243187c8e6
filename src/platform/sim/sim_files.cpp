// The simulated program's files: everything in its own folder, as on
// Windows. The program's path and whether another copy holds the one-copy
// lock are set by the control side (sim_choices.h). Files are mapped for
// reading by posix_file_map.cpp on Linux; a Windows build of the simulator
// maps none (its callers read the file instead).
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "common/file_path.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"

namespace {

struct ProgramFiles {
  std::mutex mutex;
  std::string path;
  bool lock_held_elsewhere = false;
};

ProgramFiles& Files() {
  static ProgramFiles files;
  return files;
}

}  // namespace

namespace sim {

void SetProgramPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(Files().mutex);
  Files().path = path;
}

void SetProgramLockHeldElsewhere(bool held) {
  std::lock_guard<std::mutex> lock(Files().mutex);
  Files().lock_held_elsewhere = held;
}

}  // namespace sim

namespace platform {

std::string ProgramPath() {
  std::lock_guard<std::mutex> lock(Files().mutex);
  return Files().path;
}

bool SetWorkingDirectory(const char* path) {
  std::error_code error;
  if (!path || !*path) return false;
  std::filesystem::current_path(PathFromUtf8(path), error);
  return !error;
}

std::string WorkingFolder(const char* program_folder) { return program_folder; }
std::string LogFolder(const char* program_folder) { return program_folder; }
std::vector<std::string> BuildSettingsFolders(const char* program_folder) { return {program_folder}; }

bool TakeProgramLock(const char*) {
  std::lock_guard<std::mutex> lock(Files().mutex);
  return !Files().lock_held_elsewhere;
}

void ReleaseProgramLock() { sim::Record("program-lock-release"); }
std::string ShippedDataFolder(const char* program_folder) { return std::string(program_folder) + "/Data"; }
std::string DownloaderPath(const char* program_folder) { return std::string(program_folder) + "/http.dll"; }

#if defined(_WIN32)
MappedFile MapFileForReading(const char*) { return MappedFile(); }

void UnmapFile(MappedFile* file) { *file = MappedFile(); }
#endif

}  // namespace platform

// The build settings' file among its folders, and the files an older copy
// kept beside the program.
#include "shell/file_places.h"

#include <filesystem>
#include <system_error>

#include "common/diagnostics.h"
#include "settings/build_settings.h"
#include "settings/security_data.h"
#include "settings/settings_files.h"

namespace fs = std::filesystem;

std::string FindBuildSettingsFile(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string file = (fs::path(folder) / kBuildSettingsFile).string();
    std::error_code error;
    if (fs::is_regular_file(file, error)) return file;
  }
  return std::string();
}

void TakeOverOldFiles(const std::string& program_folder, const std::string& working_folder) {
  std::error_code error;
  if (working_folder.empty() || fs::equivalent(program_folder, working_folder, error)) return;
  for (const char* name : {kSettingsFile, kPermanentFile, kSecurityFile}) {
    const fs::path from = fs::path(program_folder) / name, to = fs::path(working_folder) / name;
    if (!fs::is_regular_file(from, error) || fs::exists(to, error)) continue;
    if (fs::copy_file(from, to, error)) {
      Diagnose("[settings] took over %s from %s", name, program_folder.c_str());
    } else {
      Diagnose("[settings] could not take over %s from %s: %s", name, program_folder.c_str(), error.message().c_str());
    }
  }
}

// The start-up sequence of main, then WinMain.
#include "shell/program.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/diagnostics.h"
#include "feeds/feed_state.h"
#include "feeds/fetch.h"
#include "feeds/poller.h"
#include "platform/platform.h"
#include "resources/textures_db.h"
#include "scene/perch.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/settings_files.h"
#include "shell/account_dialog.h"
#include "shell/frame_pacing.h"
#include "shell/host_window.h"
#include "shell/log_file.h"
#include "shell/startup.h"
#include "shell/tray_icon.h"
#include "shell/stored_settings.h"

namespace {

// The first of the pack's two files (base name + ".db", ".pl") that cannot be
// opened, or an empty text.
std::string MissingPackFile(const std::string& base) {
  for (const char* suffix : {".db", ".pl"}) {
    const std::string file = base + suffix;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return file;
    std::fclose(f);
  }
  return std::string();
}

}  // namespace

bool RunProgram(int argn, char** args) {
  if (AnotherInstanceRunning()) return false;

  SetProgramPath(argn > 0 ? args[0] : nullptr);

  char program_directory[260];
  std::memset(program_directory, 0, sizeof program_directory);
  GetFileDirectory(program_abs_path, program_directory);
  // The build's settings sit beside the program; its own files in the working
  // folder, which is the program's folder where the system allows it.
  const std::string folder = program_directory;
  if (!folder.empty()) {
    LoadBuildSettings(folder + "/" + kBuildSettingsFile);
    const std::string working = platform::WorkingFolder(program_directory);
    platform::SetWorkingDirectory(working.empty() ? program_directory : working.c_str());
    SetDownloaderPath(platform::DownloaderPath(program_directory));
  }
  StartLogFileIfAsked();
  for (const std::string& report : TakeBuildSettingsReports()) Diagnose("[settings] %s", report.c_str());
  const std::string pack =
      folder.empty() ? std::string("Data/textures_pack") : platform::ShippedDataFolder(program_directory) + "/textures_pack";
  // Without its pack the program cannot draw the bird: say which file is
  // missing and where, before any window or tray icon exists.
  const std::string missing = MissingPackFile(pack);
  if (!missing.empty()) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(missing, error);
    const std::string text = "The texture pack file \"" + path.filename().string() + "\" is missing from the folder\n" +
                             path.parent_path().string() +
                             "\nWindcourier cannot start without it. Please reinstall the Data folder.";
    Diagnose("[pack] %s is missing", missing.c_str());
    platform::ShowMessageBox(nullptr, text.c_str(), "Windcourier [Error]", platform::MessageIcon::kError);
    return true;
  }
  CheckProgramFolderWritable();

  Textures_db = Database(pack.c_str());
  ReadPermanent();
  ReadSettings();
  SetCheckStatusSink(UpdateNotifyIconData);
  max_fps = MaxFps();
  unpaced_frames = HookUnpacedFrames() != 0;

  GetDesktopResolution(sw, sh);
  ComputeWindowSize(sw, sh, scale, &w, &h);

  WinMain(nullptr, nullptr, nullptr, 0);
  FinishVerifyCheck();
  return true;
}

// The start-up sequence of main, then WinMain.
#include "shell/program.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/diagnostics.h"
#include "common/file_path.h"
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
#include "shell/command_line.h"
#include "shell/file_places.h"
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
    std::FILE* f = OpenFile(file, "rb");
    if (!f) return file;
    std::fclose(f);
  }
  return std::string();
}

}  // namespace

bool RunProgram(int argn, char** args) {
  const CommandLineAsk ask = AskedOnCommandLine(argn, args);
  // The program's own path from the system: a start by name on PATH, from a
  // menu entry or by a relative path gives no usable one on the command line.
  SetProgramPath(platform::ProgramPath().c_str());

  const std::string folder = GetFileDirectory(program_abs_path);
  const std::string working = folder.empty() ? std::string() : platform::WorkingFolder(folder.c_str());
  // The build's settings from the first of the system's folders that has
  // them; the program's own files in the working folder.
  std::vector<std::string> settings_folders;
  std::string settings_file, log_folder;
  if (!folder.empty()) {
    settings_folders = platform::BuildSettingsFolders(folder.c_str());
    settings_file = FindBuildSettingsFile(settings_folders);
    log_folder = platform::LogFolder(folder.c_str());
  }
  const std::string files_folder = working.empty() ? folder : working;
  if (ask != CommandLineAsk::kNone) {
    const std::string answer = ask == CommandLineAsk::kVersion
                                   ? VersionText()
                                   : HelpText({folder, files_folder, settings_file, log_folder, settings_folders});
    platform::ShowCommandLineAnswer(answer.c_str(), "Windcourier");
    return true;
  }
  if (AnotherInstanceRunning(working)) return false;

  if (!folder.empty()) {
    LoadBuildSettings(settings_file);
    // The account dialog stores its server choice in the user's own file:
    // the first folder searched, which the next start finds first.
    if (!settings_folders.empty())
      SetBuildSettingsWritePlace(Utf8FromPath(PathFromUtf8(settings_folders.front()) / kBuildSettingsFile));
    // Its files would otherwise go to whatever folder it was started from.
    if (!platform::SetWorkingDirectory(files_folder.c_str())) {
      const std::string text = "Windcourier cannot open the folder\n" + files_folder +
                               "\nwhere it keeps its files. If the folder's path is very long, move the program to "
                               "a folder with a shorter path.";
      Diagnose("[files] cannot open the working folder %s", files_folder.c_str());
      platform::ShowMessageBox(nullptr, text.c_str(), "Windcourier [Error]", platform::MessageIcon::kError);
      return true;
    }
    SetDownloaderPath(platform::DownloaderPath(folder.c_str()));
  }
  StartLogFileIfAsked(log_folder);
  Diagnose("[start] program %s; settings %s; files in %s; log in %s", program_abs_path.c_str(),
           settings_file.empty() ? "built in (no windcourier.ini found)" : settings_file.c_str(), files_folder.c_str(),
           log_folder.empty() ? "the files' folder" : log_folder.c_str());
  for (const std::string& report : TakeBuildSettingsReports()) Diagnose("[settings] %s", report.c_str());
  if (!folder.empty()) TakeOverOldFiles(folder, working);
  const std::string pack =
      folder.empty() ? std::string("Data/textures_pack") : platform::ShippedDataFolder(folder.c_str()) + "/textures_pack";
  // Without its pack the program cannot draw the bird: say which file is
  // missing and where, before any window or tray icon exists.
  const std::string missing = MissingPackFile(pack);
  if (!missing.empty()) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(missing), error);
    const std::string text = "The texture pack file \"" + Utf8FromPath(path.filename()) +
                             "\" is missing from the folder\n" + Utf8FromPath(path.parent_path()) +
                             "\nWindcourier cannot start without it. Please reinstall the Data folder.";
    Diagnose("[pack] %s is missing", missing.c_str());
    platform::ShowMessageBox(nullptr, text.c_str(), "Windcourier [Error]", platform::MessageIcon::kError);
    return true;
  }
  CheckProgramFolderWritable();

  Textures_db = Database(pack.c_str());
  ReadPermanent();
  ReadSettings();
  SetNotifyIconAway(take_off);
  SetCheckStatusSink(UpdateNotifyIconData);
  max_fps = MaxFps();
  unpaced_frames = HookUnpacedFrames() != 0;

  GetDesktopResolution(sw, sh);
  int primary_w = 0, primary_h = 0;
  PrimaryMonitorSize(&primary_w, &primary_h);
  ComputeWindowSize(primary_w, primary_h, scale, &w, &h);

  WinMain(nullptr, nullptr, nullptr, 0);
  FinishVerifyCheck();
  return true;
}

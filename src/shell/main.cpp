// The process entry of the Windows program: refuse to run twice, make the
// program's folder the working directory, open the pack, read the settings,
// size the bird's window from the screen and hand over to the window code.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "resources/textures_db.h"
#include "scene/perch.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/settings_files.h"
#include "shell/frame_pacing.h"
#include "shell/host_window.h"
#include "shell/startup.h"

int main(int argn, char** args) {
  // A refused copy ends at once, before the program-wide objects' clean-up
  // could touch files in whatever folder it was started from.
  if (AnotherInstanceRunning()) std::_Exit(0);

  SetProgramPath(argn > 0 ? args[0] : nullptr);

  char program_directory[260];
  std::memset(program_directory, 0, sizeof program_directory);
  GetFileDirectory(program_abs_path, program_directory);
  platform::SetWorkingDirectory(program_directory);

  Textures_db = Database("Data/textures_pack");
  ReadPermanent();
  ReadSettings();
  max_fps = BuildSettingInt("max_fps", 60);
  if (max_fps < 0) max_fps = 60;

  GetDesktopResolution(sw, sh);
  ComputeWindowSize(sw, sh, scale, &w, &h);

  WinMain(nullptr, nullptr, nullptr, 0);
  return 0;
}

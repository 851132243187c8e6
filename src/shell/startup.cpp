// The start-up pieces of main: names, path handling, the window size formula
// and the single-instance check.
#include "shell/startup.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "common/file_path.h"
#include "common/program_state.h"
#include "math/scalar.h"
#include "platform/platform.h"

const char szAppName[12] = "Windcourier";
const char wcWndName[12] = "Windcourier";

#define WC_STARTUP_STATE(X) X(std::string, program_abs_path, )
WC_STARTUP_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(startup, WC_STARTUP_STATE)

void SetProgramPath(const char* arg0) {
  program_abs_path.clear();
  if (!arg0 || !*arg0) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(arg0), error);
  program_abs_path = error ? std::string(arg0) : Utf8FromPath(absolute);
}

std::string GetFileDirectory(const std::string& file) {
  const size_t last = file.find_last_of("\\/");
  return last == std::string::npos ? std::string() : file.substr(0, last);
}

// The scale is applied to the result of proportional, and the cast drops the fraction: 461 at
// scale 0.75 is 345.75, which becomes 345.
void ComputeWindowSize(int screen_w, int screen_h, float scale, int* width, int* height) {
  *width = static_cast<int>(static_cast<float>(proportional(1600, 461, screen_w)) * scale);
  *height = static_cast<int>(static_cast<float>(proportional(900, 461, screen_h)) * scale);
}

namespace {

void TellAlreadyRunning() {
  platform::ShowMessageBox(nullptr, "Windcourier is already running!", "Windcourier",
                           platform::MessageIcon::kWarning);
}

}  // namespace

bool AnotherInstanceRunning(const std::string& working_folder) {
  if (!working_folder.empty() && !platform::TakeProgramLock(working_folder.c_str())) {
    TellAlreadyRunning();
    return true;
  }
  if (!platform::ProgramWindowExists(szAppName, wcWndName)) return false;
  platform::SleepMs(2000);
  if (!platform::ProgramWindowExists(szAppName, wcWndName)) return false;
  platform::ReleaseProgramLock();
  TellAlreadyRunning();
  return true;
}

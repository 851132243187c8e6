// The start-up pieces of main: names, path handling, the window size formula
// and the single-instance check.
#include "shell/startup.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/program_state.h"
#include "math/scalar.h"
#include "platform/platform.h"

const char szAppName[12] = "Windcourier";
const char wcWndName[12] = "Windcourier";

#define WC_STARTUP_STATE(X) X(program_state::Type<char[260]>, program_abs_path, )
WC_STARTUP_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(startup, WC_STARTUP_STATE)

void SetProgramPath(const char* arg0) {
  std::memset(program_abs_path, 0, sizeof program_abs_path);
  if (!arg0 || !*arg0) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(arg0, error);
  const std::string path = error ? std::string(arg0) : absolute.string();
  std::strncpy(program_abs_path, path.c_str(), sizeof program_abs_path - 1);
}

void GetFileDirectory(const char* file, char* name) {
  const char* last = nullptr;
  for (const char* p = file; *p; ++p) {
    if (*p == '\\' || *p == '/') last = p;
  }
  if (!last) return;
  size_t length = static_cast<size_t>(last - file);
  if (length > 259) length = 259;
  std::memcpy(name, file, length);
  name[length] = '\0';
}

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

// StoreSettings, the telling of a failed save and the start-up check of the
// program's folder (declared in stored_settings.h; apart from the rest, as
// they need the platform's message box).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "platform/platform.h"
#include "settings/settings_files.h"
#include "shell/stored_settings.h"

namespace {

constexpr const char* kWriteCheckFile = "windcourier.write-check.tmp";

// Whether the user has heard of a file that could not be written this run.
#define WC_SAVE_FAILURES_STATE(X) X(bool, told, false)
WC_SAVE_FAILURES_STATE(WC_DEFINE_STATE)

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string("(the program's folder)") : folder.string();
}

}  // namespace

WC_REGISTER_STATE(save_failures, WC_SAVE_FAILURES_STATE)

void TellSaveFailedOnce(const char* file) {
  if (told) return;
  told = true;
  const std::string text = std::string("Windcourier could not save \"") + file + "\" in its folder:\n" +
                           ProgramFolder() +
                           "\nThe change is kept until Windcourier ends, but it will be lost at the next start.";
  platform::ShowMessageBox(nullptr, text.c_str(), kSaveFailedTitle, platform::MessageIcon::kWarning);
}

void StoreSettings() {
  if (!SaveSettings()) TellSaveFailedOnce(kSettingsFile);
}


bool CheckProgramFolderWritable() {
  told = false;
  bool writable = false;
  if (std::FILE* f = std::fopen(kWriteCheckFile, "wb")) {
    writable = std::fputc('x', f) != EOF;
    writable = std::fclose(f) == 0 && writable;
    std::remove(kWriteCheckFile);
  }
  if (writable) return true;
  Diagnose("[settings] the program's folder takes no new file");
  told = true;
  const std::string text = "Windcourier cannot write in its folder:\n" + ProgramFolder() +
                           "\nMenu choices, acknowledged news and the mail checks are not kept. "
                           "Move Windcourier to a folder you can write to.";
  platform::ShowMessageBox(nullptr, text.c_str(), kFolderNotWritableTitle, platform::MessageIcon::kWarning);
  return false;
}

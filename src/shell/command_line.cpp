#include "shell/command_line.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/file_path.h"
#include "shell/program_version.h"

CommandLineAsk AskedOnCommandLine(int argn, char** args) {
  for (int i = 1; i < argn; ++i) {
    const char* arg = args[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h") || !std::strcmp(arg, "/?")) return CommandLineAsk::kHelp;
    if (!std::strcmp(arg, "--version")) return CommandLineAsk::kVersion;
  }
  return CommandLineAsk::kNone;
}

std::string VersionText() {
  std::string text = std::string("Windcourier ") + ProgramVersion() + "\n";
  if (*ProjectAddress()) text += std::string(ProjectAddress()) + "\n";
  return text;
}

std::string HelpText(const ProgramPlaces& places) {
  std::error_code error;
  const bool settings_exist =
      !places.build_settings.empty() && std::filesystem::exists(PathFromUtf8(places.build_settings), error);
  std::string settings = places.build_settings + (settings_exist ? "" : " (none there)");
  if (places.build_settings.empty()) {
    settings = "none found; looked for in";
    for (const std::string& folder : places.settings_folders) settings += "\n    " + folder;
  }
  const bool own_log = !places.log_folder.empty() && places.log_folder != places.working_folder;
  return VersionText() +
         "\n"
         "Usage: windcourier [--help | --version]\n"
         "\n"
         "An animated bird on the desktop that shows the unread-mail count when\n"
         "news arrives. Without an option it starts the bird and its tray icon,\n"
         "whose menu holds every setting.\n"
         "\n"
         "  --help, -h, /?  show this text and end\n"
         "  --version       show the version and end\n"
         "\n"
         "Files:\n"
         "  program folder:  " + places.program_folder + "\n" +
         (own_log ? "  settings, account and downloads:  " + places.working_folder + "\n" + "  log:  " +
                        places.log_folder + "\n"
                  : "  settings, account, downloads and log:  " + places.working_folder + "\n") +
         "  windcourier.ini:  " + settings + "\n";
}

// What the command line may ask instead of starting the bird: the usage and
// the places the program uses (--help, -h, /?), or its version (--version).
#pragma once

#include <string>
#include <vector>

enum class CommandLineAsk { kNone, kHelp, kVersion };

CommandLineAsk AskedOnCommandLine(int argn, char** args);

// The places named in the help.
struct ProgramPlaces {
  std::string program_folder;
  std::string working_folder;  // settings, account, downloads, the log
  std::string build_settings;  // the windcourier.ini read, empty when none was found
  std::string log_folder;      // where the log goes, when not the working folder
  std::vector<std::string> settings_folders;  // where windcourier.ini is looked for, in order
};

std::string VersionText();
std::string HelpText(const ProgramPlaces& places);

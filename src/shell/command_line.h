// What the command line may ask instead of starting the bird: the usage and
// the places the program uses (--help, -h, /?), or its version (--version).
#pragma once

#include <string>

enum class CommandLineAsk { kNone, kHelp, kVersion };

CommandLineAsk AskedOnCommandLine(int argn, char** args);

// The places named in the help.
struct ProgramPlaces {
  std::string program_folder;
  std::string working_folder;  // settings, account, downloads, the log
  std::string build_settings;  // the windcourier.ini read
};

std::string VersionText();
std::string HelpText(const ProgramPlaces& places);

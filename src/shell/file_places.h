// Where the program's files are found at start-up: the build's settings file
// among the folders the system gives, and the files an older copy kept beside
// the program, taken over by a working folder elsewhere.
#pragma once

#include <string>
#include <vector>

// folder/windcourier.ini of the first folder that holds one as a file; empty
// when none does.
std::string FindBuildSettingsFile(const std::vector<std::string>& folders);

// Copies the settings, the acknowledged counters and the account from
// program_folder into working_folder where working_folder, another folder,
// has none of its own yet: read once from beside the program, then kept in
// the new place. A copy that fails leaves the file to be made anew.
void TakeOverOldFiles(const std::string& program_folder, const std::string& working_folder);

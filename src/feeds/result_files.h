// The downloader's result files in the working directory: reading one whole,
// and removing them all at program exit.
#pragma once

#include <string>

// The whole content of filename as raw bytes; empty when it cannot be opened
// or read (a folder of that name, a read error).
std::string get_file_contents(const char* filename);

// Static clean-up object: its destructor removes the mail feed's result file
// ("atom") and then the portal's ("site.php"), each with the "<name>.part" a
// downloader ended mid-fetch may have left, ignoring files that do not exist.
struct AtExitCleanup {
  AtExitCleanup() {}
  ~AtExitCleanup();
};

extern AtExitCleanup AtExit;

// The downloader's result files in the working directory: reading one whole,
// and removing them all at program exit.
#pragma once

#include <string>

constexpr const char* kMailResultFile = "atom";
constexpr const char* kPortalResultFile = "site.php";

// The whole content of filename as raw bytes; empty when it cannot be opened
// or read (a folder of that name, a read error).
std::string get_file_contents(const char* filename);

// Static clean-up object: its destructor removes "atom" and then "site.php",
// ignoring files that do not exist.
struct AtExitCleanup {
  AtExitCleanup() {}
  ~AtExitCleanup();
};

extern AtExitCleanup AtExit;

// Where the Linux program's own files are: beside it, as in the runnable
// folder (dist/: the program, http.dll and Data/), or in the installed
// layout (bin/windcourier, lib/windcourier/http.dll, share/windcourier/).
#pragma once

#include <string>

namespace linux_files {

// The absolute path of the running program (/proc/self/exe), or empty.
std::string ProgramPath();
// The folder holding the pack (textures_pack.db, .pl) and notify.wav:
// <program folder>/Data when it exists, else <program folder>/../share/windcourier;
// empty when neither exists.
std::string DataFolder();
// The downloader's path: <program folder>/http.dll when it exists, else
// <program folder>/../lib/windcourier/http.dll; empty when neither exists.
std::string DownloaderPath();

}  // namespace linux_files

// Where the Wine test driver finds the program and puts what it saves.
#pragma once

#include <string>

namespace driver {

extern std::string program_path;  // windcourier.exe inside a fresh copy of dist/
extern std::string out_dir;       // screenshots and the measurement

}  // namespace driver

// The program's cost while it idles: processor time per second of wall time
// and frames drawn per second, from the counters the program publishes on its
// window when its build settings ask for it.
#pragma once

#include <windows.h>

#include <string>


namespace measure {

struct Idle {
  double cpu_per_second = -1;  // processor seconds used per wall-clock second
  double frames_per_second = -1;
};

// Watches the program's window for ms milliseconds.
Idle Watch(HWND host, DWORD ms);

// Writes the settings-of-the-build file beside the program.
bool WriteBuildSettings(const std::string& exe_path, const std::string& text);

// "name: 12.3 % of one core, 59.9 frames per second"
std::string Describe(const char* name, const Idle& idle);

// Appends a line to measurements.txt in the output folder and prints it.
void Report(const std::string& line);

}  // namespace measure

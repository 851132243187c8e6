// Start-up pieces of the program: the names by which a second copy finds the
// first, the program's own path and folder, the single-instance check and the
// size of the bird's window.
#pragma once

#include <string>

extern const char szAppName[12];      // the window class name, "Windcourier"
extern const char wcWndName[12];      // the window title, the same text
extern std::string program_abs_path;  // the program's absolute path (UTF-8), from the first item of its command line

// Sets program_abs_path from the command line's first item, made absolute
// against the current working directory (so restarting the program and the
// start-with-Windows entry still find it after the working directory changes),
// whole however long.
void SetProgramPath(const char* arg0);

// Everything in file before its last '\' or '/'; empty when file holds
// neither separator.
std::string GetFileDirectory(const std::string& file);

// The bird's window size for a screen of screen_w x screen_h and the size
// setting: trunc(proportional(1600, 461, screen_w) * scale), likewise for the
// height with 900.
void ComputeWindowSize(int screen_w, int screen_h, float scale, int* width, int* height);

// Looks for another copy's window; when it is still there after a second look
// two seconds later, tells the user "Windcourier is already running!" and
// returns true. The second look lets a copy that is restarting itself finish
// quitting first.
bool AnotherInstanceRunning();

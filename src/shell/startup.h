// Start-up pieces of the program: the names by which a second copy finds the
// first, the program's own path and folder, the single-instance check and the
// size of the bird's window.
#pragma once

#include <string>

extern const char szAppName[12];      // the window class name, "Windcourier"
extern const char wcWndName[12];      // the window title, the same text
extern std::string program_abs_path;  // the program's absolute path (UTF-8), as the system gives it

// Sets program_abs_path from the program's path (platform::ProgramPath), made
// absolute against the current working directory should it not be (so
// restarting the program and the start-with-Windows entry still find it after
// the working directory changes), whole however long.
void SetProgramPath(const char* path);

// Everything in file before its last '\' or '/'; empty when file holds
// neither separator.
std::string GetFileDirectory(const std::string& file);

// The bird's window size for a screen of screen_w x screen_h and the size
// setting: trunc(proportional(1600, 461, screen_w) * scale), likewise for the
// height with 900.
void ComputeWindowSize(int screen_w, int screen_h, float scale, int* width, int* height);

// Takes the one-copy lock of working_folder (none when it is empty): when
// another copy holds it, tells the user "Windcourier is already running!" at
// once and returns true. Then looks for another copy's window (a copy of an
// older build, or one restarting itself, which lets go of the lock before it
// starts its successor); when it is still there after a second look two
// seconds later, lets go of the lock, tells the user the same and returns
// true. The second look lets a copy that is restarting itself finish quitting
// first.
bool AnotherInstanceRunning(const std::string& working_folder);

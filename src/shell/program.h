// The program's start-up, the body of main on every backend: refuse to run
// twice, make the program's folder the working directory, open the pack, read
// the settings, size the bird's window from the screen and run the window
// code (WinMain) until the program quits.
#pragma once

// Runs the program; args[0] is its path. False when another copy is running
// (the user has been told): nothing was read or written, and the caller ends
// the process at once, before the program-wide objects' clean-up could touch
// files in whatever folder it was started from. True when it ran and quit,
// and also when it found a file of its texture pack missing and said so
// (then no window and no tray icon were made).
bool RunProgram(int argn, char** args);

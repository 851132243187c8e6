// The program under test as a child process of the Wine test driver: start
// it, find its windows, and watch it end.
#pragma once

#include <windows.h>

#include <string>

namespace program {

struct Running {
  HANDLE process = nullptr;
  DWORD id = 0;
};

// Starts the program at exe_path with working directory cwd (deliberately not
// the program's own folder); false when it cannot be started.
bool Start(const std::string& exe_path, const std::string& cwd, Running* out);
// Waits at most timeout_ms for the process to end; true with its exit code.
bool WaitForExit(const Running& p, DWORD timeout_ms, DWORD* exit_code);
bool IsRunning(const Running& p);
// Ends the process if it still runs and releases the handle.
void Stop(Running* p);

// The top-level window with this class that belongs to the process, or null.
HWND WindowOfProcess(const Running& p, const char* class_name);
// The texts of the window's child controls, joined by '\n'.
std::string ChildTexts(HWND hwnd);

}  // namespace program

// What the Wine test driver looks at from outside the program: bounded
// waits, the bird's host window and its geometry, the taskbar, the screen's
// pixels, and a window of the driver's own for the bird to perch on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace probe {

// Polls condition every step_ms until it holds or timeout_ms have passed;
// true when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms, DWORD step_ms = 10);

// The program's window (class and title "Windcourier"), or null.
HWND FindBirdWindow();
RECT WindowRect(HWND hwnd);

// The bird's reference point in screen coordinates, recovered from the host
// window's placement (centred horizontally, a third of the height above the
// bottom). Exact to within one pixel.
POINT BirdPoint(const RECT& host);
bool Near(POINT a, POINT b, int tolerance);

// The host window stays at one place for settle_ms (a perched bird does not
// move its window); waits at most timeout_ms. The final rectangle goes to *at.
bool WaitForRest(HWND host, DWORD settle_ms, DWORD timeout_ms, RECT* at);

// The top of the taskbar's client area in screen coordinates, or -1 without a taskbar.
int TaskbarTop();

// A framed top-level window of the driver filled with one colour.
HWND CreatePerchWindow(int x, int y, int width, int height, COLORREF fill);
// Client origin and size of a window, in screen coordinates.
RECT ClientOnScreen(HWND hwnd);
// Pumps the driver's own messages (its perch window) for ms milliseconds.
void Pump(DWORD ms);

// A copy of the whole screen, 32-bit pixels 0x00RRGGBB, top row first.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Screenshot CaptureScreen();
// Writes the picture as a 24-bit BMP; false on failure.
bool SaveBmp(const Screenshot& shot, const std::string& path);

}  // namespace probe

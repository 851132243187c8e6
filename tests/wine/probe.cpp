// Outside views of the program for the Wine test driver.
#include "probe.h"

#include <cstdio>
#include <cstdlib>

namespace probe {

// Gives the tests bounded waits, window geometry, a perch window and screen pictures. The waits
// run through WaitUntil, which sleeps in Pump, so the driver's own windows keep handling messages
// while a test waits. WaitForRest builds on that loop, and CaptureScreen fills the Screenshot that
// SaveBmp writes out. The condition is tested before the deadline, so it runs at least once even
// with a zero timeout, and once more after the last pause.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms, DWORD step_ms) {
  const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= deadline) return false;
    Pump(step_ms);
  }
}

HWND FindBirdWindow() { return ::FindWindowA("Windcourier", "Windcourier"); }

RECT WindowRect(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  ::GetWindowRect(hwnd, &r);
  return r;
}

POINT BirdPoint(const RECT& host) {
  const int width = host.right - host.left;
  const int height = host.bottom - host.top;
  // A 461 x 461 window at (100, 200) gives x = 100 + 462 / 2 = 331 and y = 200 + 924 / 3 = 508.
  return {host.left + (width + 1) / 2, host.top + (height * 2 + 2) / 3};
}

bool Near(POINT a, POINT b, int tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool WaitForRest(HWND host, DWORD settle_ms, DWORD timeout_ms, RECT* at) {
  RECT last = WindowRect(host);
  // Each change of the rectangle restarts this clock, so the settle time must pass without a move.
  // On a timeout *at may hold a place where the window paused too briefly, so use it only after
  // true.
  ULONGLONG still_since = ::GetTickCount64();
  return WaitUntil(
      [&] {
        const RECT now = WindowRect(host);
        if (!::EqualRect(&now, &last)) {
          last = now;
          still_since = ::GetTickCount64();
          return false;
        }
        *at = now;
        return ::GetTickCount64() - still_since >= settle_ms;
      },
      timeout_ms, 20);
}

int TaskbarTop() {
  HWND bar = ::FindWindowA("Shell_TrayWnd", nullptr);
  if (!bar) return -1;
  POINT origin{0, 0};
  ::MapWindowPoints(bar, nullptr, &origin, 1);
  return origin.y;
}

namespace {

// Shared by all windows of the perch class: whichever is erased next takes the colour of the
// latest CreatePerchWindow call.
COLORREF perch_fill = RGB(255, 255, 255);

LRESULT CALLBACK PerchProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_ERASEBKGND) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    HBRUSH brush = ::CreateSolidBrush(perch_fill);
    ::FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
    ::DeleteObject(brush);
    // Nonzero tells Windows the background is done. The class has no background brush, so the
    // default handling would leave the client area unfilled.
    return 1;
  }
  return ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

HWND CreatePerchWindow(int x, int y, int width, int height, COLORREF fill) {
  // Set before the window exists, because a window created visible can be erased during creation.
  perch_fill = fill;
  // A class name can be registered only once per module. After a failure the flag stays false and
  // the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PerchProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = "WcPerchWindow";
    registered = ::RegisterClassA(&wc) != 0;
  }
  HWND hwnd = ::CreateWindowExA(0, "WcPerchWindow", "Perch", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x,
                                y, width, height, nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                nullptr);
  if (hwnd) {
    ::SetForegroundWindow(hwnd);
    ::UpdateWindow(hwnd);
  }
  return hwnd;
}

RECT ClientOnScreen(HWND hwnd) {
  RECT client{0, 0, 0, 0};
  ::GetClientRect(hwnd, &client);
  ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

void Pump(DWORD ms) {
  const ULONGLONG deadline = ::GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    // The queue is emptied before the time is checked, so Pump(0) still dispatches what is
    // waiting. New input ends the wait below early and the loop comes round again.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    // One reading serves both the check and the remaining time, so the subtraction can't go below
    // zero.
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                QS_ALLINPUT);
  }
}

Screenshot CaptureScreen() {
  Screenshot shot;
  shot.width = ::GetSystemMetrics(SM_CXSCREEN);
  shot.height = ::GetSystemMetrics(SM_CYSCREEN);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // If the bitmap can't be made, pixels stays empty, which callers must check before At.
  // CAPTUREBLT brings layered windows into the copy, and GdiFlush finishes the drawing before the
  // memory is read directly.
  if (bitmap && bits) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    shot.pixels.assign(p, p + static_cast<size_t>(shot.width) * shot.height);
    // The top byte of such a pixel is undefined; clearing it lets callers compare whole values
    // with a colour.
    for (uint32_t& px : shot.pixels) px &= 0x00FFFFFFu;
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
  }
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return shot;
}

bool SaveBmp(const Screenshot& shot, const std::string& path) {
  if (shot.pixels.empty()) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 1601 needs 4803 bytes and gets 4804.
  const int row = (shot.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = shot.width;
  header.biHeight = shot.height;  // bottom-up
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(row) * shot.height;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&header, sizeof header, 1, out);
  std::vector<unsigned char> line(static_cast<size_t>(row), 0);
  // A positive biHeight means the bottom row comes first, while Screenshot holds the top row
  // first.
  for (int y = shot.height - 1; y >= 0; --y) {
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t px = shot.At(x, y);
      line[x * 3 + 0] = static_cast<unsigned char>(px);
      line[x * 3 + 1] = static_cast<unsigned char>(px >> 8);
      line[x * 3 + 2] = static_cast<unsigned char>(px >> 16);
    }
    std::fwrite(line.data(), 1, line.size(), out);
  }
  return std::fclose(out) == 0;
}

}  // namespace probe

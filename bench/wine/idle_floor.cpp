// wine_idle_floor: what the window system alone costs to show the idle bird
// the way windcourier.exe shows it. The same kind of window (class settings,
// layered colour-keyed top-most tool popup, size), placed where the idle bird
// sits, a 32-bit DIB section, the program's paced wait and message drain
// (the same code, linked from its backend), and for every picture due: its
// box written into the section's memory (black over the union of the old and
// new boxes, then the picture) and only that box copied onto the window's
// context. No OpenGL, no scene.
//
//   wine_idle_floor FOLDER [--at X Y] [--fps N] [variants]
// FOLDER holds the pictures (*-bird.png in the order shown, looped); without
// --at the window sits in the middle of the taskbar's top edge, as the bird
// on it. The variants change one thing each, to see what it costs:
//   --same        the first picture every frame (the outline never changes)
//   --ulw         UpdateLayeredWindowIndirect (colour key, dirty box) instead
//                 of the colour-key attribute and a copy to the window's context
//   --own-dc      a class context (CS_OWNDC) kept, instead of GetDC/ReleaseDC
//   --set-timer   a SetTimer timer and GetMessage instead of the program's wait
//   --no-renewal  no top-most placement every half second
//   --no-copy     the pictures go into memory, nothing onto the window
//   --move PX     a flying bird's window: it moves PX pixels sideways every
//                 pass (to and fro across the screen), placed as the program
//                 places it; with --fps 60 --pictures 33, as in flight
//   --pictures N  the next picture N times a second (default: every pass)
// It runs until its window is closed or the process is ended.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "floor_pictures.h"
#include "platform/platform.h"

namespace {

struct Options {
  std::string folder;
  bool placed = false;
  int x = 0, y = 0;
  int fps = 25;
  int pictures_fps = 0;  // 0: a new picture every pass
  int move = 0;          // pixels a pass sideways
  bool same = false, ulw = false, own_dc = false, set_timer = false, renewal = true, copy = true;
};

Options options;
FloorPictures shown;
HWND window = nullptr;
HDC memory_dc = nullptr;
uint32_t* bits = nullptr;  // the section's pixels, bottom-up rows of `shown.width`
HDC kept_dc = nullptr;     // --own-dc: the window's own context
size_t current = 0;        // the picture in the section
uint64_t placed_us = 0;    // when the window was last put into the top-most band
uint64_t picture_due_us = 0;  // --pictures: when the next picture is due
int heading = 1;              // --move: to the right (1) or the left (-1)

constexpr uint64_t kTopMostRenewalUs = 500000;  // as the program's frame loop
constexpr UINT_PTR kPassTimer = 1;

bool ParseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--at" && i + 2 < argc) {
      options.placed = true;
      options.x = std::atoi(argv[++i]);
      options.y = std::atoi(argv[++i]);
    } else if (arg == "--fps" && i + 1 < argc) {
      options.fps = std::atoi(argv[++i]);
      if (options.fps < 1 || options.fps > 1000) return false;
    } else if (arg == "--move" && i + 1 < argc) {
      options.move = std::atoi(argv[++i]);
      if (options.move < 1 || options.move > 200) return false;
    } else if (arg == "--pictures" && i + 1 < argc) {
      options.pictures_fps = std::atoi(argv[++i]);
      if (options.pictures_fps < 1 || options.pictures_fps > 1000) return false;
    } else if (arg == "--same") {
      options.same = true;
    } else if (arg == "--ulw") {
      options.ulw = true;
    } else if (arg == "--own-dc") {
      options.own_dc = true;
    } else if (arg == "--set-timer") {
      options.set_timer = true;
    } else if (arg == "--no-renewal") {
      options.renewal = false;
    } else if (arg == "--no-copy") {
      options.copy = false;
    } else if (arg[0] != '-' && options.folder.empty()) {
      options.folder = arg;
    } else {
      return false;
    }
  }
  return !options.folder.empty();
}

// The program's default place for a bird on the taskbar: its window's bottom
// third below the taskbar's top edge (the host window's origin rule).
void PlaceOnTaskbar() {
  RECT taskbar;
  const HWND bar = ::FindWindowA("Shell_TrayWnd", nullptr);
  const int screen_w = ::GetSystemMetrics(SM_CXSCREEN), screen_h = ::GetSystemMetrics(SM_CYSCREEN);
  const int ground = bar && ::GetWindowRect(bar, &taskbar) ? taskbar.top : screen_h;
  options.x = screen_w / 2 - shown.width / 2;
  options.y = static_cast<int>(static_cast<float>(ground) - static_cast<float>(shown.height) / 1.5f);
}

// Copies the box (top-down rows) of the section onto the window.
void Present(const PixelBox& box) {
  if (box.Empty() || !options.copy) return;
  if (options.ulw) {
    const SIZE size{shown.width, shown.height};
    POINT source{0, 0};
    const RECT dirty{box.x0, box.y0, box.x1, box.y1};
    UPDATELAYEREDWINDOWINFO info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.psize = &size;
    info.hdcSrc = memory_dc;
    info.pptSrc = &source;
    info.crKey = RGB(0, 0, 0);
    info.dwFlags = ULW_COLORKEY;
    info.prcDirty = &dirty;
    ::UpdateLayeredWindowIndirect(window, &info);
    return;
  }
  HDC dc = kept_dc ? kept_dc : ::GetDC(window);
  if (!dc) return;
  ::BitBlt(dc, box.x0, box.y0, box.Width(), box.Height(), memory_dc, box.x0, box.y0, SRCCOPY);
  if (!kept_dc) ::ReleaseDC(window, dc);
}

// Black over the box, then the picture's own pixels.
void WritePicture(const FloorPicture& picture, const PixelBox& clear) {
  ::GdiFlush();
  for (int y = clear.y0; y < clear.y1; ++y) {
    uint32_t* row = bits + static_cast<size_t>(shown.height - 1 - y) * shown.width;
    std::memset(row + clear.x0, 0, static_cast<size_t>(clear.x1 - clear.x0) * 4u);
  }
  const int width = picture.box.Width();
  for (int y = picture.box.y0; y < picture.box.y1; ++y) {
    uint32_t* row = bits + static_cast<size_t>(shown.height - 1 - y) * shown.width;
    std::memcpy(row + picture.box.x0, picture.pixels.data() + static_cast<size_t>(y - picture.box.y0) * width,
                static_cast<size_t>(width) * 4u);
  }
}

void Pass();

LRESULT CALLBACK FloorWindowFunc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      // Lost pixels: the section as it is, as the program does.
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (memory_dc && !options.ulw) ::BitBlt(dc, 0, 0, shown.width, shown.height, memory_dc, 0, 0, SRCCOPY);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ACTIVATE:
      return 0;
    case WM_TIMER:
      if (wParam == kPassTimer) Pass();
      return 0;
    case WM_CLOSE:
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

bool MakeWindow() {
  WNDCLASSEXA wcl;
  ZeroMemory(&wcl, sizeof wcl);
  wcl.cbSize = sizeof wcl;
  wcl.style = CS_HREDRAW | CS_VREDRAW | (options.own_dc ? CS_OWNDC : 0u);
  wcl.lpfnWndProc = FloorWindowFunc;
  wcl.hInstance = ::GetModuleHandleA(nullptr);
  wcl.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wcl.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
  wcl.lpszClassName = "WindcourierFloor";
  if (!::RegisterClassExA(&wcl)) return false;
  window = ::CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wcl.lpszClassName,
                             "Windcourier floor", WS_POPUP, 0, 0, shown.width, shown.height, nullptr, nullptr,
                             wcl.hInstance, nullptr);
  if (!window) return false;
  // A window given the colour-key attribute takes no UpdateLayeredWindow.
  if (!options.ulw && !::SetLayeredWindowAttributes(window, RGB(0, 0, 0), 0, LWA_COLORKEY)) return false;
  if (options.own_dc) kept_dc = ::GetDC(window);
  return true;
}

bool MakeSection() {
  BITMAPINFOHEADER header;
  ZeroMemory(&header, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = shown.width;
  header.biHeight = shown.height;  // bottom-up, as the program's
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  memory_dc = ::CreateCompatibleDC(nullptr);
  if (!memory_dc) return false;
  void* memory = nullptr;
  HBITMAP section = ::CreateDIBSection(memory_dc, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                       &memory, nullptr, 0);
  if (!section || !memory) return false;
  ::SelectObject(memory_dc, section);
  bits = static_cast<uint32_t*>(memory);
  std::memset(bits, 0, static_cast<size_t>(shown.width) * shown.height * 4u);
  return true;
}

// One pass: the move (--move) or the top-most placement when due, then the next
// picture, when it differs from the one shown (a shown window first shows
// the whole section, as the program's first repaint).
void Pass() {
  const uint64_t now = platform::MonotonicMicroseconds();
  if (options.move > 0) {
    const int screen_w = ::GetSystemMetrics(SM_CXSCREEN);
    const int x = options.x + options.move * heading;
    if (x < -shown.width / 2 || x > screen_w - shown.width / 2) heading = -heading;
    options.x += options.move * heading;
    ::SetWindowPos(window, HWND_TOPMOST, options.x, options.y, shown.width, shown.height,
                   SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    placed_us = now;
  }
  if (options.renewal && (placed_us == 0 || now - placed_us >= kTopMostRenewalUs)) {
    ::SetWindowPos(window, HWND_TOPMOST, options.x, options.y, shown.width, shown.height,
                   SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    placed_us = now;
  }
  if (!::IsWindowVisible(window)) {
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    Present({0, 0, shown.width, shown.height});
  }
  if (options.pictures_fps > 0) {
    if (now < picture_due_us) return;
    const uint64_t interval = 1000000u / static_cast<uint64_t>(options.pictures_fps);
    const bool late = picture_due_us == 0 || picture_due_us + interval < now;  // no catch-up burst
    picture_due_us = late ? now + interval : picture_due_us + interval;
  }
  const size_t next = options.same ? current : (current + 1) % shown.pictures.size();
  const FloorPicture& before = shown.pictures[current];
  const FloorPicture& picture = shown.pictures[next];
  current = next;
  if (!options.same && picture.SameAs(before)) return;
  const PixelBox changed = Union(before.box, picture.box);
  WritePicture(picture, changed);
  Present(changed);
}

// The program's still loop: its drain and a pass, then its wait until the
// next picture is due, draining whatever arrives meanwhile.
void RunPacedLoop() {
  const uint64_t interval = 1000000u / static_cast<uint64_t>(options.fps);
  uint64_t due = platform::MonotonicMicroseconds();
  for (;;) {
    if (!platform::DrainMessages()) return;
    Pass();
    const uint64_t pass_end = platform::MonotonicMicroseconds();
    due += interval;
    if (due < pass_end) due = pass_end;  // late: no catch-up burst
    while (platform::MonotonicMicroseconds() < due) {
      platform::WaitForMessagesUntil(due);
      if (!platform::DrainMessages()) return;
    }
  }
}

void RunTimerLoop() {
  ::SetTimer(window, kPassTimer, 1000u / static_cast<UINT>(options.fps), nullptr);
  Pass();
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!ParseOptions(__argc, __argv)) {
    std::fputs("usage: wine_idle_floor FOLDER [--at X Y] [--fps N] [--same] [--ulw] [--own-dc] [--set-timer] "
               "[--no-renewal] [--no-copy] [--move PX] [--pictures N]\n",
               stderr);
    return 2;
  }
  std::string error;
  if (!LoadFloorPictures(options.folder, &shown, &error)) {
    std::fprintf(stderr, "wine_idle_floor: %s\n", error.c_str());
    return 1;
  }
  if (!MakeSection() || !MakeWindow()) {
    std::fprintf(stderr, "wine_idle_floor: cannot make the window or its surface\n");
    return 1;
  }
  if (!options.placed) PlaceOnTaskbar();
  WritePicture(shown.pictures[0], {0, 0, shown.width, shown.height});
  if (options.set_timer) {
    RunTimerLoop();
  } else {
    RunPacedLoop();
  }
  return 0;
}

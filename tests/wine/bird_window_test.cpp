// The real program in Wine's virtual 1600 x 900 desktop, seen as a user sees
// it. The tests of this suite run in order against one running copy: it
// appears, flies in, lands on the taskbar's ground line, perches on the
// driver's window and follows it, leaves while that window is full screen,
// flees the pointer, refuses a second copy
// and ends when closed. Every wait is bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "driver_args.h"
#include "measure.h"
#include "probe.h"
#include "program.h"

namespace {

constexpr COLORREF kPerchFill = RGB(40, 90, 200);

// The program's build settings for these tests: frame statistics on its
// window, and a mail feed on a closed loopback port so that the polling
// thread never leaves the machine.
constexpr const char* kBuildSettings =
    "hook_frame_statistics = 1\n"
    "mail_feed_address = https://127.0.0.1:9/mail/feed/atom\n";

// Bird pixels: the orange and brown of the bird, never the grey, white or
// blue of Wine's desktop, frames and the perch window.
bool IsBirdPixel(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r >= 90 && r > b + 50 && r >= g;
}

int CountBirdPixels(const probe::Screenshot& shot, const RECT& r) {
  int n = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 900); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 1600); ++x) n += IsBirdPixel(shot.At(x, y));
  return n;
}

// A screenshot that shows the bird in its window: Wine composes a layered
// window a moment after it moves, so on a busy machine one capture can
// catch it half-composed. Up to 20 captures 250 ms apart.
probe::Screenshot CaptureWithBird(HWND host, int at_least) {
  probe::Screenshot shot;
  for (int attempt = 0; attempt < 20; ++attempt) {
    shot = probe::CaptureScreen();
    if (!shot.pixels.empty() && CountBirdPixels(shot, probe::WindowRect(host)) >= at_least) break;
    ::Sleep(250);
  }
  return shot;
}

std::string ForegroundName() {
  char name[64] = "none";
  if (HWND fg = ::GetForegroundWindow()) ::GetClassNameA(fg, name, sizeof name);
  return name;
}

class BirdOnTheDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktop_colour = probe::CaptureScreen().At(800, 20);
    ASSERT_TRUE(measure::WriteBuildSettings(driver::program_path, kBuildSettings));
    launched_ms = ::GetTickCount64();
    ASSERT_TRUE(program::Start(driver::program_path, driver::out_dir, &bird));
    ASSERT_TRUE(probe::WaitUntil([] { return (host = probe::FindBirdWindow()) != nullptr; },
                                 30000));
  }
  static void TearDownTestSuite() {
    program::Stop(&bird);
    if (perch) ::DestroyWindow(perch);
  }

  // Waits for the bird to sit still inside the screen.
  static bool RestOnScreen(DWORD timeout_ms, POINT* at) {
    const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
    RECT r;
    while (::GetTickCount64() < deadline) {
      const DWORD left = static_cast<DWORD>(deadline - ::GetTickCount64());
      if (!probe::WaitForRest(host, 1500, left, &r)) return false;
      const POINT p = probe::BirdPoint(r);
      if (p.x >= 0 && p.x < 1600 && p.y > 0 && p.y <= 900) {
        *at = p;
        return true;
      }
      probe::Pump(200);
    }
    return false;
  }

  static program::Running bird;
  static HWND host;
  static HWND perch;
  static uint32_t desktop_colour;
  static measure::Idle paced;
  static ULONGLONG launched_ms;  // when the program was started
};

program::Running BirdOnTheDesktop::bird;
HWND BirdOnTheDesktop::host = nullptr;
HWND BirdOnTheDesktop::perch = nullptr;
uint32_t BirdOnTheDesktop::desktop_colour = 0;
measure::Idle BirdOnTheDesktop::paced;
ULONGLONG BirdOnTheDesktop::launched_ms = 0;

TEST_F(BirdOnTheDesktop, WindowIsALayeredTopMostToolPopupSizedFromTheScreen) {
  char text[32] = "";
  ::GetClassNameA(host, text, sizeof text);
  EXPECT_STREQ(text, "Windcourier");
  ::GetWindowTextA(host, text, sizeof text);
  EXPECT_STREQ(text, "Windcourier");
  ASSERT_TRUE(probe::WaitUntil([] { return ::IsWindowVisible(host) != FALSE; }, 10000));
  const LONG_PTR ex = ::GetWindowLongPtrA(host, GWL_EXSTYLE);
  const LONG_PTR style = ::GetWindowLongPtrA(host, GWL_STYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  EXPECT_NE(::GetForegroundWindow(), host) << "the bird took the activation at start";
  EXPECT_NE(::GetActiveWindow(), host);
  EXPECT_TRUE(probe::WaitUntil([] { return (::GetWindowLongPtrA(host, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 10000));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_FALSE(style & WS_CAPTION);
  const RECT r = probe::WindowRect(host);
  EXPECT_EQ(r.right - r.left, 461);
  EXPECT_EQ(r.bottom - r.top, 461);
  COLORREF key = 1;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(host, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(0, 0, 0));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
}

TEST_F(BirdOnTheDesktop, StartsBeyondTheTopRightCornerAndFliesIn) {
  // Until its first frame loop pass the window stands at (0, 0).
  RECT first{};
  ASSERT_TRUE(probe::WaitUntil(
      [&] {
        first = probe::WindowRect(host);
        return first.left != 0 || first.top != 0;
      },
      30000, 2));
  const POINT start = probe::BirdPoint(first);
  EXPECT_GT(start.x, 1600) << "bird starts right of the screen";
  EXPECT_LT(start.y, 0) << "bird starts above the screen";
  ASSERT_TRUE(probe::WaitUntil(
      [] {
        const POINT p = probe::BirdPoint(probe::WindowRect(host));
        return p.x < 1600 && p.y > 0;
      },
      30000));
  // How long a user looks at an empty desktop (reported, not judged).
  char line[96];
  std::snprintf(line, sizeof line, "start-up: the bird's point on the screen %.1f s after launch",
                static_cast<double>(::GetTickCount64() - launched_ms) / 1000.0);
  measure::Report(line);
}

TEST_F(BirdOnTheDesktop, ComesToRestOnTheTaskbarsGroundLine) {
  const int ground = probe::TaskbarTop();
  ASSERT_GT(ground, 0) << "no taskbar (Shell_TrayWnd) in the virtual desktop";
  POINT at{};
  ASSERT_TRUE(RestOnScreen(40000, &at));
  EXPECT_NEAR(at.y, ground, 1);
  // While it idles here: its cost with the default pacing (reported, not judged).
  paced = measure::Watch(host, 3000);
  measure::Report(measure::Describe("idle on the ground, max_fps 60 (default)", paced));
  EXPECT_GT(paced.frames_per_second, 0.0);
}

TEST_F(BirdOnTheDesktop, PerchesOnTheForegroundWindowAndFollowsIt) {
  perch = probe::CreatePerchWindow(350, 250, 900, 480, kPerchFill);
  ASSERT_NE(perch, nullptr);
  auto on_a_perch_point = [](POINT p) {
    const RECT c = probe::ClientOnScreen(perch);
    const RECT r = probe::WindowRect(perch);
    const float width = static_cast<float>(r.right - r.left);
    const int xs[2] = {static_cast<int>(c.left + 0.1f * width),
                       static_cast<int>(c.left + 0.9f * width - 10.0f)};
    const int ys[2] = {c.top, c.top + (r.bottom - r.top) - 40};
    for (int x : xs)
      for (int y : ys)
        if (probe::Near(p, {x, y}, 2)) return true;
    return false;
  };
  POINT at{};
  ASSERT_TRUE(probe::WaitUntil([&] { return RestOnScreen(60000, &at) && on_a_perch_point(at); },
                               90000, 50))
      << "bird at " << at.x << "," << at.y << "; foreground " << ForegroundName();
  ::SetWindowPos(perch, nullptr, 250, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(probe::WaitUntil(
      [&] { return RestOnScreen(60000, &at) && on_a_perch_point(at); }, 90000, 50));
}

// The perch window goes full screen as Windows programs do (it drops its
// caption and frame and covers the monitor): the bird leaves the screen and
// stays off it; back in its own window, the bird returns.
TEST_F(BirdOnTheDesktop, AFullScreenWindowSendsTheBirdAwayAndItsEndBringsItBack) {
  ASSERT_NE(perch, nullptr);
  const RECT before = probe::WindowRect(perch);
  const LONG style = ::GetWindowLongA(perch, GWL_STYLE);
  const auto on_screen = [] {
    const RECT r = probe::WindowRect(host);
    return r.left < 1600 && r.top < 900 && r.right > 0 && r.bottom > 0;
  };
  ::SetWindowLongA(perch, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
  ::SetWindowPos(perch, HWND_TOP, 0, 0, 1600, 900, SWP_FRAMECHANGED);
  ::SetForegroundWindow(perch);
  EXPECT_TRUE(probe::WaitUntil([&] { return !on_screen(); }, 40000, 50))
      << "the bird stays at " << probe::BirdPoint(probe::WindowRect(host)).x << ","
      << probe::BirdPoint(probe::WindowRect(host)).y << "; foreground " << ForegroundName();
  EXPECT_FALSE(probe::WaitUntil(on_screen, 3000, 50)) << "back while the window is full screen";
  ::SetWindowLongA(perch, GWL_STYLE, style);
  ::SetWindowPos(perch, nullptr, before.left, before.top, before.right - before.left, before.bottom - before.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER);
  EXPECT_TRUE(probe::WaitUntil(on_screen, 10000, 50)) << "not back after the window left full screen";
}

TEST_F(BirdOnTheDesktop, ScreenshotShowsTheBirdAndWhatLiesBehindTheBlack) {
  POINT at{};
  ASSERT_TRUE(RestOnScreen(30000, &at));
  const probe::Screenshot shot = CaptureWithBird(host, 2001);
  ASSERT_FALSE(shot.pixels.empty());
  probe::SaveBmp(shot, driver::out_dir + "\\perched.bmp");
  const RECT host_rect = probe::WindowRect(host);
  const RECT perch_client = probe::ClientOnScreen(perch);
  const RECT perch_rect = probe::WindowRect(perch);
  int bird = 0, over_perch = 0, perch_shows = 0, over_desktop = 0, desktop_shows = 0;
  for (int y = std::max<int>(host_rect.top, 0); y < std::min<int>(host_rect.bottom, 860); ++y) {
    for (int x = std::max<int>(host_rect.left, 0); x < std::min<int>(host_rect.right, 1600); ++x) {
      const uint32_t px = shot.At(x, y);
      if (IsBirdPixel(px)) {
        ++bird;
        continue;
      }
      const POINT p{x, y};
      RECT inner = perch_client;
      ::InflateRect(&inner, -2, -2);
      if (::PtInRect(&inner, p)) {
        ++over_perch;
        perch_shows += px == (GetRValue(kPerchFill) << 16 | GetGValue(kPerchFill) << 8 | GetBValue(kPerchFill));
      } else if (!::PtInRect(&perch_rect, p)) {
        ++over_desktop;
        desktop_shows += px == desktop_colour;
      }
    }
  }
  bool above = false;  // the system's z-order: the bird's window lies above the perch window
  for (HWND w = ::GetWindow(perch, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV)) above |= w == host;
  EXPECT_TRUE(above) << "the bird's window stays top-most over the foreground window";
  std::printf("screenshot: %d bird pixels; perch colour through %d of %d, desktop through %d of %d\n",
              bird, perch_shows, over_perch, desktop_shows, over_desktop);
  EXPECT_GT(bird, 2000) << "the bird's pixels show in its window";
  EXPECT_GT(over_perch, 1000);
  EXPECT_GE(perch_shows, over_perch * 95 / 100) << "black is see-through over the perch window";
  if (over_desktop > 1000) {
    EXPECT_GE(desktop_shows, over_desktop * 95 / 100) << "black is see-through over the desktop";
  }
}

TEST_F(BirdOnTheDesktop, PointerOverTheBirdSendsItElsewhere) {
  POINT at{};
  ASSERT_TRUE(RestOnScreen(30000, &at));
  const probe::Screenshot shot = CaptureWithBird(host, 1);
  const RECT r = probe::WindowRect(host);
  long sx = 0, sy = 0, n = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 900); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 1600); ++x)
      if (IsBirdPixel(shot.At(x, y))) sx += x, sy += y, ++n;
  ASSERT_GT(n, 0);
  POINT target{static_cast<int>(sx / n), static_cast<int>(sy / n)};
  // Nearest bird pixel to the centroid, so the pointer lands on a drawn pixel.
  long best = -1;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 900); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 1600); ++x)
      if (IsBirdPixel(shot.At(x, y))) {
        const long d = (x - target.x) * (x - target.x) + (y - target.y) * (y - target.y);
        if (best < 0 || d < best) best = d, target = {x, y};
      }
  INPUT moves[2] = {};
  for (int i = 0; i < 2; ++i) {
    moves[i].type = INPUT_MOUSE;
    moves[i].mi.dx = (target.x + i) * 65535 / 1599;
    moves[i].mi.dy = target.y * 65535 / 899;
    moves[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  ASSERT_EQ(::SendInput(2, moves, sizeof(INPUT)), 2u);
  ASSERT_TRUE(probe::WaitUntil(
      [&] { return !probe::Near(probe::BirdPoint(probe::WindowRect(host)), at, 20); }, 10000));
}

TEST_F(BirdOnTheDesktop, SecondCopyIsRefusedWithAMessage) {
  program::Running second;
  ASSERT_TRUE(program::Start(driver::program_path, driver::out_dir, &second));
  HWND box = nullptr;
  const bool shown = probe::WaitUntil(
      [&] { return (box = program::WindowOfProcess(second, "#32770")) != nullptr; }, 20000);
  if (shown) {
    char title[64] = "";
    ::GetWindowTextA(box, title, sizeof title);
    EXPECT_STREQ(title, "Windcourier");
    EXPECT_NE(program::ChildTexts(box).find("Windcourier is already running!"), std::string::npos);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  DWORD code = 1;
  EXPECT_TRUE(program::WaitForExit(second, 15000, &code));
  EXPECT_EQ(code, 0u);
  program::Stop(&second);
  ASSERT_TRUE(shown) << "no message box from the second copy";
  EXPECT_TRUE(program::IsRunning(bird)) << "the first copy goes on";
  EXPECT_EQ(probe::FindBirdWindow(), host);
}

// The window the user types in closes: the activation goes anywhere but to
// the bird, watched for two seconds.
TEST_F(BirdOnTheDesktop, TheBirdNeverTakesTheActivation) {
  HWND typing = probe::CreatePerchWindow(500, 300, 600, 400, RGB(200, 200, 200));
  ASSERT_NE(typing, nullptr);
  ::SetForegroundWindow(typing);
  EXPECT_TRUE(probe::WaitUntil([&] { return ::GetForegroundWindow() == typing; }, 5000));
  ::DestroyWindow(typing);
  bool bird_active = false;
  probe::WaitUntil([&] {
    bird_active |= ::GetForegroundWindow() == host;
    return bird_active;
  }, 2000);
  EXPECT_FALSE(bird_active) << "foreground " << ForegroundName();
}

TEST_F(BirdOnTheDesktop, ClosingTheWindowEndsTheProcess) {
  ASSERT_TRUE(::PostMessageA(host, WM_CLOSE, 0, 0));
  DWORD code = 1;
  ASSERT_TRUE(program::WaitForExit(bird, 15000, &code));
  EXPECT_EQ(code, 0u);
}

// The same program with the frame limit switched off (max_fps = 0), idling
// on the ground: its cost next to the paced one measured above. A
// measurement, reported and not judged, apart from the loop drawing at all.
TEST_F(BirdOnTheDesktop, UnlimitedLoopIsMeasuredAgainstThePacedOne) {
  ASSERT_TRUE(measure::WriteBuildSettings(driver::program_path,
                                          std::string(kBuildSettings) + "max_fps = 0\n"));
  if (perch) ::DestroyWindow(perch);
  perch = nullptr;
  program::Stop(&bird);
  ASSERT_TRUE(program::Start(driver::program_path, driver::out_dir, &bird));
  ASSERT_TRUE(probe::WaitUntil([] { return (host = probe::FindBirdWindow()) != nullptr; }, 30000));
  POINT at{};
  ASSERT_TRUE(RestOnScreen(60000, &at));
  const measure::Idle unlimited = measure::Watch(host, 3000);
  measure::Report(measure::Describe("idle on the ground, max_fps 0 (unlimited)", unlimited));
  if (unlimited.cpu_per_second > 0) {
    char line[120];
    std::snprintf(line, sizeof line, "paced / unlimited processor time: %.3f",
                  paced.cpu_per_second / unlimited.cpu_per_second);
    measure::Report(line);
  }
  EXPECT_GT(unlimited.frames_per_second, 0.0);
  ASSERT_TRUE(::PostMessageA(host, WM_CLOSE, 0, 0));
  DWORD code = 1;
  EXPECT_TRUE(program::WaitForExit(bird, 15000, &code));
}

// Copies started in the same instant, before either has a window: one bird;
// every other copy says the first is running and ends.
TEST(CopiesStartedTogether, GiveOneBird) {
  program::Running copies[3];
  for (program::Running& copy : copies) ASSERT_TRUE(program::Start(driver::program_path, driver::out_dir, &copy));
  HWND bird = nullptr;
  ASSERT_TRUE(probe::WaitUntil([&] { return (bird = probe::FindBirdWindow()) != nullptr; }, 30000));
  DWORD bird_process = 0;
  ::GetWindowThreadProcessId(bird, &bird_process);
  int birds = 0;
  for (program::Running& copy : copies) {
    if (copy.id == bird_process) {
      ++birds;
      continue;
    }
    HWND box = nullptr;
    EXPECT_TRUE(probe::WaitUntil([&] { return (box = program::WindowOfProcess(copy, "#32770")) != nullptr; }, 20000));
    if (box) {
      EXPECT_NE(program::ChildTexts(box).find("Windcourier is already running!"), std::string::npos);
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    DWORD code = 1;
    EXPECT_TRUE(program::WaitForExit(copy, 15000, &code));
    EXPECT_EQ(code, 0u);
  }
  EXPECT_EQ(birds, 1);
  EXPECT_EQ(probe::FindBirdWindow(), bird) << "the one bird goes on";
  EXPECT_EQ(::FindWindowExA(nullptr, bird, "Windcourier", "Windcourier"), nullptr) << "and no other";
  for (program::Running& copy : copies) program::Stop(&copy);
}

}  // namespace

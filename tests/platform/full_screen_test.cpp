// Full-screen work through the contract: the foreground window in the
// full-screen state is told, with the screen it covers; the same window
// back at its own size, or a full-screen window that is not the foreground
// one, is not; on a desktop of two monitors, the one it covers is told.
#include <gtest/gtest.h>

#include <vector>

#include "backend_fixture.h"
#include "platform/platform.h"

namespace {

using backend_fixture::TestWindow;

TEST(FullScreenTest, OnlyAFullScreenForegroundWindowIsToldWithTheScreenItCovers) {
  const TestWindow player = backend_fixture::MakeWindow({300, 200, 900, 600}, "player");
  const TestWindow editor = backend_fixture::MakeWindow({200, 150, 600, 450}, "editor");
  ASSERT_NE(player.handle, nullptr);
  ASSERT_NE(editor.handle, nullptr);
  ASSERT_TRUE(backend_fixture::Activate(player));
  backend_fixture::TakeDesktopNews();
  platform::Rect covered{-1, -1, -1, -1};
  EXPECT_FALSE(platform::FullScreenForeground(&covered)) << "an ordinary window";

  backend_fixture::SetFullScreen(player, true);
  ASSERT_TRUE(backend_fixture::Activate(player));
  backend_fixture::TakeDesktopNews();
  ASSERT_TRUE(platform::FullScreenForeground(&covered));
  EXPECT_EQ(covered.left, 0);
  EXPECT_EQ(covered.top, 0);
  EXPECT_EQ(covered.right, backend_fixture::kScreenWidth);
  EXPECT_EQ(covered.bottom, backend_fixture::kScreenHeight);

  ASSERT_TRUE(backend_fixture::Activate(editor));
  backend_fixture::TakeDesktopNews();
  EXPECT_FALSE(platform::FullScreenForeground(&covered)) << "full screen in the background";

  ASSERT_TRUE(backend_fixture::Activate(player));
  backend_fixture::SetFullScreen(player, false);
  backend_fixture::TakeDesktopNews();
  EXPECT_FALSE(platform::FullScreenForeground(&covered)) << "back at its own size";
  backend_fixture::DestroyWindow(editor);
  backend_fixture::DestroyWindow(player);
}

TEST(FullScreenTest, AFullScreenWindowOnTheSecondMonitorIsToldWithThatMonitor) {
  const platform::Rect second{1000, 0, 1600, 700};
  backend_fixture::MonitorLayout layout({{0, 0, 1000, 900}, second});
  if (!layout.applied()) GTEST_SKIP() << "this desktop is one monitor";
  std::vector<platform::Monitor> monitors;
  for (int tries = 0; tries < 60 && monitors.size() != 2; ++tries) {
    platform::Monitors(&monitors);
    if (monitors.size() != 2) platform::SleepMs(50);
  }
  ASSERT_EQ(monitors.size(), 2u);
  const TestWindow player = backend_fixture::MakeWindow({1100, 200, 1500, 500}, "player");
  ASSERT_NE(player.handle, nullptr);
  backend_fixture::SetFullScreen(player, true);
  ASSERT_TRUE(backend_fixture::Activate(player));
  backend_fixture::TakeDesktopNews();
  platform::Rect covered{-1, -1, -1, -1};
  ASSERT_TRUE(platform::FullScreenForeground(&covered));
  EXPECT_EQ(covered.left, second.left);
  EXPECT_EQ(covered.top, second.top);
  EXPECT_EQ(covered.right, second.right);
  EXPECT_EQ(covered.bottom, second.bottom);
  backend_fixture::DestroyWindow(player);
}

}  // namespace

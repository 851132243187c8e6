// Full-screen work through the contract: the foreground window in the
// full-screen state is told, with the screen it covers; the same window
// back at its own size, or a full-screen window that is not the foreground
// one, is not.
#include <gtest/gtest.h>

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

}  // namespace

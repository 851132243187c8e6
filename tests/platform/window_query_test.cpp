// The desktop queries through the contract, on windows of known places that
// the backend's fixture makes as another program would: where a window and
// its client area are, its owner, whether it is shown, the user's window,
// and what every query says of a window that is gone.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "platform/platform.h"

namespace {

using backend_fixture::TestWindow;

TEST(WindowQueryTest, AWindowIsFoundWhereItWasMade) {
  const TestWindow w = backend_fixture::MakeWindow({300, 200, 700, 500}, "perch");
  ASSERT_NE(w.handle, nullptr);
  backend_fixture::TakeDesktopNews();
  EXPECT_TRUE(platform::WindowExists(w.handle));
  EXPECT_TRUE(platform::WindowVisible(w.handle));
  EXPECT_EQ(platform::ParentWindow(w.handle), nullptr);

  // The outer rectangle holds the client area (and any frame around it).
  platform::Rect outer{};
  ASSERT_TRUE(platform::WindowRectangle(w.handle, &outer));
  EXPECT_LE(outer.left, w.client.left);
  EXPECT_LE(outer.top, w.client.top);
  EXPECT_GE(outer.right, w.client.right);
  EXPECT_GE(outer.bottom, w.client.bottom);

  platform::Point origin{};
  ASSERT_TRUE(platform::MapClientOrigin(w.handle, nullptr, &origin));
  EXPECT_EQ(origin.x, w.client.left);
  EXPECT_EQ(origin.y, w.client.top);
  // Mapped onto itself the offset is zero, which reads as a failure.
  EXPECT_FALSE(platform::MapClientOrigin(w.handle, w.handle, &origin));

  int width = 0, height = 0;
  platform::PrimaryScreenSize(&width, &height);
  EXPECT_EQ(width, backend_fixture::kScreenWidth);
  EXPECT_EQ(height, backend_fixture::kScreenHeight);
  backend_fixture::DestroyWindow(w);
}

TEST(WindowQueryTest, AnOwnedWindowNamesItsOwnerAndMapsOntoIt) {
  const TestWindow owner = backend_fixture::MakeWindow({200, 150, 600, 450}, "owner");
  const TestWindow owned = backend_fixture::MakeWindow({320, 260, 520, 360}, "owned", &owner);
  ASSERT_NE(owner.handle, nullptr);
  ASSERT_NE(owned.handle, nullptr);
  backend_fixture::TakeDesktopNews();
  EXPECT_EQ(platform::ParentWindow(owned.handle), owner.handle);
  platform::Point relative{};
  ASSERT_TRUE(platform::MapClientOrigin(owned.handle, owner.handle, &relative));
  EXPECT_EQ(relative.x, owned.client.left - owner.client.left);
  EXPECT_EQ(relative.y, owned.client.top - owner.client.top);
  backend_fixture::DestroyWindow(owned);
  backend_fixture::DestroyWindow(owner);
}

TEST(WindowQueryTest, TheActivatedWindowIsTheForegroundWindow) {
  const TestWindow first = backend_fixture::MakeWindow({100, 100, 400, 300}, "first");
  const TestWindow second = backend_fixture::MakeWindow({500, 300, 800, 500}, "second");
  ASSERT_NE(first.handle, nullptr);
  ASSERT_NE(second.handle, nullptr);
  for (const TestWindow* w : {&first, &second, &first}) {
    ASSERT_TRUE(backend_fixture::Activate(*w));
    backend_fixture::TakeDesktopNews();
    EXPECT_EQ(platform::ForegroundWindow(), w->handle);
  }
  backend_fixture::DestroyWindow(second);
  backend_fixture::DestroyWindow(first);
}

TEST(WindowQueryTest, AHiddenWindowExistsUnshownAndAGoneOneAnswersNothing) {
  const TestWindow w = backend_fixture::MakeWindow({150, 120, 450, 320}, "short-lived");
  ASSERT_NE(w.handle, nullptr);
  backend_fixture::TakeDesktopNews();
  ASSERT_TRUE(platform::WindowVisible(w.handle));
  backend_fixture::HideWindow(w);
  backend_fixture::TakeDesktopNews();
  EXPECT_TRUE(platform::WindowExists(w.handle));
  EXPECT_FALSE(platform::WindowVisible(w.handle));

  backend_fixture::DestroyWindow(w);
  backend_fixture::TakeDesktopNews();
  platform::Rect r{};
  platform::Point p{};
  EXPECT_FALSE(platform::WindowExists(w.handle));
  EXPECT_FALSE(platform::WindowVisible(w.handle));
  EXPECT_EQ(platform::ParentWindow(w.handle), nullptr);
  EXPECT_FALSE(platform::WindowRectangle(w.handle, &r));
  EXPECT_FALSE(platform::MapClientOrigin(w.handle, nullptr, &p));
}

}  // namespace

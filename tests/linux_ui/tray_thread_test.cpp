// Tray calls made on the polling thread: Qt may only be used on the UI
// thread, so they are handed over, keep their order, and run before the
// next tray call the main thread makes itself; an icon removed on quitting
// must not come back from an update handed over just before.
#include <gtest/gtest.h>

#include <thread>

#include "offscreen_app.h"
#include "platform/linux/linux_ui.h"
#include "platform/linux/qt_tray.h"
#include "platform/platform.h"

namespace {

void FromPollingThread(void (*calls)()) { std::thread(calls).join(); }

TEST(LinuxTrayThreads, UpdatesFromThePollingThreadArriveInOrderOnTheUiThread) {
  StartOffscreenApp();
  FromPollingThread([] {
    platform::AddTrayIcon(nullptr, platform::AppIcon::kFailed, "first");
    platform::DeleteTrayIcon(nullptr);
    platform::AddTrayIcon(nullptr, platform::AppIcon::kLogged, "last");
  });
  EXPECT_FALSE(qt_tray::Shown()) << "made on the polling thread";
  linux_ui::DispatchPending();
  EXPECT_TRUE(qt_tray::Shown());
  EXPECT_EQ(qt_tray::Tip(), "last");
  platform::DeleteTrayIcon(nullptr);
  EXPECT_FALSE(qt_tray::Shown());
}

TEST(LinuxTrayThreads, TheMainThreadsRemovalComesAfterWhatWasHandedOverBeforeIt) {
  StartOffscreenApp();
  FromPollingThread([] { platform::AddTrayIcon(nullptr, platform::AppIcon::kFailed, "update"); });
  platform::DeleteTrayIcon(nullptr);  // Exit, on the main thread
  linux_ui::DispatchPending();
  EXPECT_FALSE(qt_tray::Shown());
}

}  // namespace

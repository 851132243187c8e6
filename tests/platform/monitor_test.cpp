// The desktop's monitors through the contract: the desktop as it starts (one
// monitor, the screen), a layout of two unequal monitors where the backend's
// desktop can be given one, and a panel's strip that shortens only the
// monitor it lies on.
#include <gtest/gtest.h>

#include <vector>

#include "backend_fixture.h"
#include "platform/platform.h"

namespace {

bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

std::vector<platform::Monitor> MonitorsNow() {
  backend_fixture::TakeDesktopNews();
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  return monitors;
}

// The monitors once their areas are areas; the backend may take up to a
// second to see a new layout, so this waits a bounded while for it.
std::vector<platform::Monitor> MonitorsOnceTheyAre(const std::vector<platform::Rect>& areas) {
  std::vector<platform::Monitor> monitors;
  for (int tries = 0; tries < 60; ++tries) {
    monitors = MonitorsNow();
    bool same = monitors.size() == areas.size();
    for (size_t i = 0; same && i < areas.size(); ++i) same = SameRect(monitors[i].area, areas[i]);
    if (same) break;
    platform::SleepMs(50);
  }
  return monitors;
}

TEST(MonitorTest, TheDesktopStartsAsOneMonitorTheScreenWithItsWorkAreaInside) {
  std::vector<platform::Monitor> monitors(3, platform::Monitor{{1, 2, 3, 4}, {1, 2, 3, 4}, true});
  backend_fixture::TakeDesktopNews();
  platform::Monitors(&monitors);  // what the vector held is gone
  ASSERT_EQ(monitors.size(), 1u);
  const platform::Monitor& m = monitors.front();
  EXPECT_TRUE(m.primary);
  EXPECT_TRUE(SameRect(m.area, {0, 0, backend_fixture::kScreenWidth, backend_fixture::kScreenHeight}));
  EXPECT_TRUE(Inside(m.work_area, m.area));
}

TEST(MonitorTest, TwoMonitorsOfUnequalHeightsAreListedThePrimaryFirst) {
  const std::vector<platform::Rect> areas = {{0, 0, 1000, 900}, {1000, 0, 1600, 700}};
  backend_fixture::MonitorLayout layout(areas);
  if (!layout.applied()) GTEST_SKIP() << "this desktop is one monitor";
  const std::vector<platform::Monitor> monitors = MonitorsOnceTheyAre(areas);
  ASSERT_EQ(monitors.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(SameRect(monitors[i].area, areas[i])) << i;
    EXPECT_TRUE(Inside(monitors[i].work_area, monitors[i].area)) << i;
    EXPECT_EQ(monitors[i].primary, i == 0) << i;
  }
}

TEST(MonitorTest, APanelAlongTheBottomShortensOnlyTheMonitorItLiesOn) {
  const std::vector<platform::Rect> areas = {{0, 0, 1000, 900}, {1000, 0, 1600, 700}};
  backend_fixture::MonitorLayout layout(areas);
  if (!layout.applied()) GTEST_SKIP() << "this desktop is one monitor";
  ASSERT_EQ(MonitorsOnceTheyAre(areas).size(), 2u);
  // 40 px tall on the shorter monitor: its strut counts from the screen's bottom.
  backend_fixture::BottomPanel panel(1000, 1600, 900 - 700 + 40);
  ASSERT_TRUE(panel.applied());
  std::vector<platform::Monitor> monitors;
  for (int tries = 0; tries < 60; ++tries) {
    monitors = MonitorsNow();
    if (monitors.size() == 2 && monitors[1].work_area.bottom == 660) break;
    platform::SleepMs(50);
  }
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[1].work_area.bottom, 660);
  EXPECT_EQ(monitors[1].work_area.top, 0);
  EXPECT_GT(monitors[0].work_area.bottom, 800) << "the strip lies on the other monitor only";
}

}  // namespace

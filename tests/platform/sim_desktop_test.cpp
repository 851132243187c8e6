/*
 * Checks that the simulated desktop, set up through sim:: calls, answers the platform:: queries as
 * a real desktop would. A WindowSpec goes to AddWindow, which gives an id, and sim::Handle turns
 * that id into the handle the queries take. Windows, monitors, panels, clock and the log of
 * requests are one shared state behind free functions, so a reset has to come before a test builds
 * its scene. Expected values are worked out from the rectangles given to the simulator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace {

class SimDesktop : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};

// The client offset runs from the outer rectangle's top left corner to that of the client area, so
// with the default {8, 30} a window at (100, 50) has its client origin at (108, 80). The class
// name and title are the same for every window made here; tests that look windows up by name rely
// on them.
sim::WindowSpec Framed(platform::Rect rect, platform::Point client_offset = {8, 30}) {
  sim::WindowSpec spec;
  spec.class_name = "Notepad";
  spec.title = "untitled";
  spec.rect = rect;
  spec.client_offset = client_offset;
  return spec;
}

TEST_F(SimDesktop, StartsEmptyOn1600By900) {
  int w = 0, h = 0;
  platform::PrimaryScreenSize(&w, &h);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 900);
  EXPECT_EQ(platform::ForegroundWindow(), nullptr);
  platform::Rect bar;
  EXPECT_FALSE(platform::TaskbarRectangle(&bar));
  // The clock starts from zero too, so ticks set by an earlier test do not carry over.
  EXPECT_EQ(platform::TickCount(), 0u);
}

TEST_F(SimDesktop, WindowGeometryAndClientOriginOnScreen) {
  const int id = sim::AddWindow(Framed({100, 50, 500, 350}));
  const platform::WindowHandle hwnd = sim::Handle(id);
  platform::Rect r;
  ASSERT_TRUE(platform::WindowRectangle(hwnd, &r));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 350);
  platform::Point origin;
  // A null second handle asks for screen coordinates: 100 + 8 across and 50 + 30 down.
  ASSERT_TRUE(platform::MapClientOrigin(hwnd, nullptr, &origin));
  EXPECT_EQ(origin.x, 108);
  EXPECT_EQ(origin.y, 80);
}

TEST_F(SimDesktop, ChildOriginIsRelativeToTheParentsClientArea) {
  const int parent = sim::AddWindow(Framed({100, 50, 900, 650}));
  // The child's rectangle is given in screen coordinates, not relative to its parent.
  sim::WindowSpec child = Framed({300, 200, 500, 400}, {2, 20});
  child.parent = parent;
  const int id = sim::AddWindow(child);
  EXPECT_EQ(platform::ParentWindow(sim::Handle(id)), sim::Handle(parent));
  EXPECT_EQ(platform::ParentWindow(sim::Handle(parent)), nullptr);
  platform::Point origin;
  ASSERT_TRUE(platform::MapClientOrigin(sim::Handle(id), sim::Handle(parent), &origin));
  // The child's client origin on the screen is (300 + 2, 200 + 20) and the parent's is (108, 80),
  // which leaves (194, 140).
  EXPECT_EQ(origin.x, 302 - 108);
  EXPECT_EQ(origin.y, 220 - 80);
}

TEST_F(SimDesktop, ZeroMappingOffsetCountsAsFailure) {
  const int bar = sim::AddTaskbar({0, 0, 1600, 40});  // client at the screen's corner
  // Starts at a value no mapping here yields, to show that a failed call leaves the point as it
  // was.
  platform::Point origin{-1, -1};
  EXPECT_FALSE(platform::MapClientOrigin(sim::Handle(bar), nullptr, &origin));
  EXPECT_EQ(origin.x, -1);
  // One non-zero coordinate is enough for success: this bar's offset is (0, 860).
  const int bottom = sim::AddTaskbar({0, 860, 1600, 900});
  ASSERT_TRUE(platform::MapClientOrigin(sim::Handle(bottom), nullptr, &origin));
  EXPECT_EQ(origin.y, 860);
}

TEST_F(SimDesktop, TaskbarRectangleUntilItClosesAndProgramWindowsByNameAndTitle) {
  const int bar = sim::AddTaskbar({0, 860, 1600, 900});
  platform::Rect r{};
  ASSERT_TRUE(platform::TaskbarRectangle(&r));
  EXPECT_EQ(r.top, 860);
  EXPECT_EQ(r.right, 1600);
  sim::CloseWindow(bar);
  EXPECT_FALSE(platform::TaskbarRectangle(&r));

  sim::WindowSpec copy = Framed({0, 0, 10, 10});
  copy.class_name = "Notepad";
  copy.title = "untitled";
  const int app = sim::AddWindow(copy);
  EXPECT_TRUE(platform::ProgramWindowExists("Notepad", "untitled"));
  // Class name and title must both match; the right class with another title finds nothing.
  EXPECT_FALSE(platform::ProgramWindowExists("Notepad", "other"));
  sim::CloseWindow(app);
  EXPECT_FALSE(platform::ProgramWindowExists("Notepad", "untitled"));
}

TEST_F(SimDesktop, ClosedWindowsStopExistingAndLoseTheForeground) {
  const int id = sim::AddWindow(Framed({0, 0, 100, 100}));
  sim::SetForeground(id);
  EXPECT_EQ(platform::ForegroundWindow(), sim::Handle(id));
  EXPECT_TRUE(platform::WindowExists(sim::Handle(id)));
  EXPECT_TRUE(platform::WindowVisible(sim::Handle(id)));
  sim::SetVisible(id, false);
  EXPECT_FALSE(platform::WindowVisible(sim::Handle(id)));
  EXPECT_TRUE(sim::CloseWindow(id));
  EXPECT_FALSE(platform::WindowExists(sim::Handle(id)));
  EXPECT_EQ(platform::ForegroundWindow(), nullptr);
  platform::Rect r;
  // The id still converts to a handle after closing, but queries and moves through it fail.
  EXPECT_FALSE(platform::WindowRectangle(sim::Handle(id), &r));
  EXPECT_FALSE(sim::MoveWindow(id, {0, 0, 1, 1}));
  // A new window never reuses the closed one's id.
  EXPECT_NE(sim::AddWindow(Framed({0, 0, 1, 1})), id);
}

TEST_F(SimDesktop, ClockWrapsAndSleepAdvancesItAndIsRecorded) {
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the 32-bit tick keeps 0x10.
  sim::SetTick(0xFFFFFFF0u);
  sim::AdvanceTicks(0x20);
  EXPECT_EQ(platform::TickCount(), 0x10u);
  platform::SleepMs(2000);
  EXPECT_EQ(platform::TickCount(), 0x10u + 2000u);
  // Setting and advancing the clock leave no entry in the log; the sleep is the only one.
  EXPECT_EQ(sim::Requests(), std::vector<std::string>{"sleep 2000"});
}

TEST_F(SimDesktop, EachBarTakesTheEdgeNearestItsMiddleFromTheMonitorsItLiesOn) {
  // A bar narrows a monitor's work area only where the two overlap. The bar {0, 0, 48, 900} has
  // its middle at (24, 450), 24 from the first monitor's left edge and 450 from its top, so the
  // left edge moves to 48. The last bar begins at y 800, below the second monitor's end at 720,
  // and at x 1600, where the first one stops, so neither loses anything.
  struct Case {
    const char* what;
    platform::Rect bar;
    platform::Rect first_work, second_work;
  } cases[] = {
      {"bottom of the first", {0, 860, 1600, 900}, {0, 0, 1600, 860}, {1600, 0, 2880, 720}},
      {"top across both", {0, 0, 2880, 30}, {0, 30, 1600, 900}, {1600, 30, 2880, 720}},
      {"left of the first", {0, 0, 48, 900}, {48, 0, 1600, 900}, {1600, 0, 2880, 720}},
      {"right of the second", {2832, 0, 2880, 720}, {0, 0, 1600, 900}, {1600, 0, 2832, 720}},
      {"bottom of the second", {1600, 690, 2880, 720}, {0, 0, 1600, 900}, {1600, 0, 2880, 690}},
      {"beside the second, under it", {1600, 800, 2880, 900}, {0, 0, 1600, 900}, {1600, 0, 2880, 720}},
  };
  for (const Case& c : cases) {
    // Without a reset the monitors and panel of the case before would still be there, and the
    // count of two would fail.
    sim::Reset();
    sim::AddMonitor({0, 0, 1600, 900});
    sim::AddMonitor({1600, 0, 2880, 720});
    sim::AddPanel(c.bar);
    std::vector<platform::Monitor> monitors;
    platform::Monitors(&monitors);
    ASSERT_EQ(monitors.size(), 2u) << c.what;
    const platform::Rect* want[] = {&c.first_work, &c.second_work};
    for (size_t i = 0; i < 2; ++i) {
      const platform::Rect& got = monitors[i].work_area;
      EXPECT_TRUE(got.left == want[i]->left && got.top == want[i]->top && got.right == want[i]->right &&
                  got.bottom == want[i]->bottom)
          << c.what << ", monitor " << i << ": " << got.left << "," << got.top << "," << got.right << ","
          << got.bottom;
    }
    EXPECT_TRUE(monitors[0].primary && !monitors[1].primary) << c.what;
  }
  // The last case's desktop is still standing. Indexes count what is left: once monitor 0 is
  // removed, the second monitor takes its place at the front.
  sim::RemovePanel(0);
  sim::RemoveMonitor(0);
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].area.left, 1600) << "the one left is primary now";
  EXPECT_TRUE(monitors[0].primary);
}

}  // namespace

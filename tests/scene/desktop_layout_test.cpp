// The desktop of several monitors as the scene sees it: the ground of each
// monitor, where the bird may stand, the ground points it chooses, the size
// it takes from the primary monitor, and a monitor taken away under it.
#include <set>

#include "common/program_state.h"

#include "scene/behaviour.h"
#include "scene/desktop_layout.h"
#include "scene/perch.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

class DesktopLayout : public SceneTest {
 protected:
  // A 1600 x 900 primary monitor with a bottom taskbar (ground at scene 40)
  // and to its right a shorter 1280 x 720 one without a bar (its bottom is
  // at scene 180): unequal monitors, their bottom edges 180 px apart.
  void TwoMonitors() {
    sim::SetScreenSize(2880, 900);
    sim::AddMonitor({0, 0, 1600, 900});
    sim::AddMonitor({1600, 0, 2880, 720});
    sim::AddTaskbar({0, 860, 1600, 900});
    GetDesktopResolution(sw, sh);
  }
};

TEST_F(DesktopLayout, EachMonitorHasTheGroundOfItsBottomBarOrWorkArea) {
  struct Case {
    const char* what;
    std::vector<platform::Rect> monitors;  // none: the 1600 x 900 screen
    bool taskbar;
    platform::Rect bar;
    std::vector<platform::Rect> panels;
    float x;       // where the ground is asked for
    float ground;  // its scene height
  } cases[] = {
      {"one monitor, bottom taskbar 40 tall", {}, true, {0, 860, 1600, 900}, {}, 800, 40},
      {"no taskbar", {}, false, {}, {}, 800, 0},
      {"taskbar docked left", {}, true, {0, 0, 60, 900}, {}, 800, 0},
      {"taskbar along the top from the corner", {}, true, {0, 0, 1600, 40}, {}, 800, 0},
      {"taskbar along the top, not from the corner", {}, true, {10, 0, 1600, 40}, {}, 800, 0},
      {"a panel on the top and one on the left", {}, false, {}, {{0, 0, 1600, 30}, {0, 30, 48, 900}}, 800, 0},
      {"a bottom panel that is not the taskbar", {}, false, {}, {{0, 870, 1600, 900}}, 800, 30},
      {"second monitor without a bar", {{0, 0, 1600, 900}, {1600, 0, 2880, 720}}, true, {0, 860, 1600, 900}, {},
       2000, 180},
      {"first monitor of two keeps its taskbar", {{0, 0, 1600, 900}, {1600, 0, 2880, 720}}, true,
       {0, 860, 1600, 900}, {}, 800, 40},
      {"second monitor with a panel of its own", {{0, 0, 1600, 900}, {1600, 0, 2880, 720}}, true,
       {0, 860, 1600, 900}, {{1600, 690, 2880, 720}}, 2000, 210},
      {"taskbar on the second monitor only", {{0, 0, 1600, 900}, {1600, 0, 2880, 720}}, true,
       {1600, 680, 2880, 720}, {}, 800, 0},
  };
  for (const Case& c : cases) {
    sim::Reset();
    ResetProgramState();
    sim::SetScreenSize(c.monitors.empty() ? 1600 : 2880, 900);
    for (const platform::Rect& m : c.monitors) sim::AddMonitor(m);
    if (c.taskbar) sim::AddTaskbar(c.bar);
    for (const platform::Rect& p : c.panels) sim::AddPanel(p);
    GetDesktopResolution(sw, sh);
    EXPECT_EQ(GroundAt(vector3f(c.x, 500, 0)), c.ground) << c.what;
  }
}

TEST_F(DesktopLayout, NoPlaceBelowAShorterMonitorOrInAGapIsValid) {
  TwoMonitors();
  EXPECT_TRUE(IsValidLocation(vector3f(800, 40, 0)));
  EXPECT_TRUE(IsValidLocation(vector3f(2000, 180, 0)));
  EXPECT_FALSE(IsValidLocation(vector3f(2000, 100, 0)));  // under the second monitor's bottom edge
  EXPECT_FALSE(IsValidLocation(vector3f(3000, 180, 0)));  // right of every monitor
  EXPECT_FALSE(IsValidLocation(vector3f(2000, 900 - 0.32f * h, 0)));  // too near its top edge
  EXPECT_TRUE(IsValidLocation(vector3f(1000, 900 - 0.34f * h, 0)));

  sim::Reset();
  sim::SetScreenSize(3000, 900);
  sim::AddMonitor({0, 0, 1400, 900});
  sim::AddMonitor({1600, 0, 3000, 900});
  GetDesktopResolution(sw, sh);
  EXPECT_FALSE(IsValidLocation(vector3f(1500, 0, 0)));  // between the two
  EXPECT_TRUE(IsValidLocation(vector3f(1600, 0, 0)));
}

TEST_F(DesktopLayout, GroundPointsLieOnTheGroundOfEveryMonitorAndNowhereElse) {
  TwoMonitors();
  std::set<float> grounds;
  for (int i = 0; i < 200; ++i) {
    position = vector3f(static_cast<float>(i * 14), 40, 0);
    vector3f p;
    GenLocation(p);
    ASSERT_TRUE(IsValidLocation(p)) << p.x << "," << p.y;
    ASSERT_EQ(p.y, GroundAt(p)) << p.x;
    grounds.insert(p.y);
  }
  EXPECT_EQ(grounds, (std::set<float>{40.0f, 180.0f}));
}

TEST_F(DesktopLayout, TheBirdStandsOnTheGroundOfTheMonitorItIsOn) {
  TwoMonitors();
  IdleAt(vector3f(2000, 300, 0));  // idle above the second monitor's ground
  Frame();
  EXPECT_EQ(position.y, 180.0f);
  IdleAt(vector3f(800, 300, 0));
  Frame();
  EXPECT_EQ(position.y, 40.0f);
}

TEST_F(DesktopLayout, TheBirdLeavesAMonitorTakenAwayUnderIt) {
  TwoMonitors();
  IdleAt(vector3f(2000, 180, 0));
  Frame();
  ASSERT_EQ(routine, kIdle);
  sim::RemoveMonitor(1);
  Frame();
  EXPECT_EQ(routine, kTakingOff);
  EXPECT_LT(goto_location.x, 1600.0f);
  EXPECT_EQ(goto_location.y, 40.0f);
}

TEST_F(DesktopLayout, AFlightToAMonitorTakenAwayGetsANewTarget) {
  TwoMonitors();
  routine = kFlying;
  position = vector3f(800, 400, 0);
  goto_location = vector3f(2400, 180, 0);
  Frame();
  sim::RemoveMonitor(1);
  Frame();
  EXPECT_LT(goto_location.x, 1600.0f);
}

TEST_F(DesktopLayout, AnUnchangedLayoutLeavesTheBirdWhereItIs) {
  TwoMonitors();
  IdleAt(vector3f(2000, 180, 0));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(routine, kIdle);
  EXPECT_EQ(position.x, 2000.0f);
}

TEST_F(DesktopLayout, TheBirdsSizeFollowsThePrimaryMonitorAndTheSceneTheWholeDesktop) {
  sim::SetScreenSize(5760, 2160);
  sim::AddMonitor({0, 0, 1920, 1080});
  sim::AddMonitor({1920, 0, 5760, 2160});
  int width = 0, height = 0;
  PrimaryMonitorSize(&width, &height);
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  GetDesktopResolution(width, height);
  EXPECT_EQ(width, 5760);
  EXPECT_EQ(height, 2160);
}

TEST_F(DesktopLayout, MonitorsLeftOfAndAboveThePrimaryExtendTheScene) {
  sim::SetScreenSize(1600, 900);
  sim::AddMonitor({0, 0, 1600, 900});
  sim::AddMonitor({-1280, -300, 0, 700});
  GetDesktopResolution(sw, sh);
  EXPECT_EQ(DesktopLeft(), -1280.0f);
  EXPECT_EQ(DesktopTop(), 1200.0f);
  EXPECT_EQ(GroundAt(vector3f(-600, 500, 0)), 200.0f);
  EXPECT_TRUE(IsValidLocation(vector3f(-600, 200, 0)));
  EXPECT_GT(AwayPoint().y, DesktopTop());
  EXPECT_TRUE(MeetsAMonitor({-700, 600, -400, 800}));  // the bird's window on the left monitor
  EXPECT_FALSE(MeetsAMonitor({-700, 720, -400, 900}));  // below it, beside the primary's bottom
  EXPECT_FALSE(MeetsAMonitor({1600, 0, 1900, 300}));
}

}  // namespace

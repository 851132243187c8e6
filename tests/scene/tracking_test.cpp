// The perch window frame by frame: adoption of the foreground window, landing
// on its perch point, following it when it moves, and leaving it when it is
// hidden, closed or covered.
#include "scene/frame_locals.h"
#include "scene/perch.h"
#include "scene/perch_tracking.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

class Tracking : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    sim::AddTaskbar({0, 860, 1600, 900});  // ground line at 40
    Frame();
    IdleAt(vector3f(1200, 40, 0));
  }
  // Runs frames until the bird idles again (at most a few seconds of scene time).
  void UntilIdle() {
    for (int i = 0; i < 1000 && routine != kIdle; ++i) Frame();
    ASSERT_EQ(routine, kIdle);
  }
  // Perches the bird on a fresh framed window made the foreground window.
  int PerchOnWindow() {
    const int id = AddFramedWindow(200, 300, 800, 700);  // scene x 208..808, client top at 570
    sim::SetForeground(id);
    lock_window = true;
    Frame();
    UntilIdle();
    return id;
  }
};

TEST_F(Tracking, AdoptsTheForegroundWindowAndLandsOnAPerchPoint) {
  const int id = AddFramedWindow(200, 300, 800, 700);
  sim::SetForeground(id);
  Frame();  // lock_window is false: nothing happens
  EXPECT_EQ(track_window, nullptr);
  lock_window = true;
  Frame();
  EXPECT_EQ(track_window, sim::Handle(id));
  EXPECT_EQ(routine, kTakingOff);
  EXPECT_FALSE(lock_window);
  const vector3f perches[kPerchCornerCount] = {{268, 570, 0}, {738, 570, 0}, {268, 210, 0}, {738, 210, 0}};
  EXPECT_EQ(goto_location, perches[corner]);
  const vector3f target = goto_location;
  UntilIdle();
  EXPECT_NEAR(position.x, target.x, 1e-3);
  EXPECT_NEAR(position.y, target.y, 1e-3);
  EXPECT_EQ(track_window, sim::Handle(id));
}

TEST_F(Tracking, AdoptionWhileFlyingKeepsTheFlight) {
  const int id = AddFramedWindow(200, 300, 800, 700);
  sim::SetForeground(id);
  routine = kFlying;
  fps = 6.0f;
  lock_window = true;
  Frame();
  EXPECT_EQ(track_window, sim::Handle(id));
  EXPECT_EQ(routine, kFlying);
}

TEST_F(Tracking, NoAdoptionInAwayMode) {
  sim::SetForeground(AddFramedWindow(200, 300, 800, 700));
  take_off = true;
  lock_window = true;
  TrackPerchWindow();
  EXPECT_EQ(track_window, nullptr);
}

TEST_F(Tracking, FollowsTheWindowWhenItMovesOnePixel) {
  const int id = PerchOnWindow();
  sim::MoveWindow(id, {201, 300, 801, 700});
  GetDesktopResolution(sw, sh);
  TrackPerchWindow();
  EXPECT_EQ(routine, kFlying);
  EXPECT_EQ(fps, 0.0f);
  EXPECT_EQ(track_window, sim::Handle(id));
  // The perch point of the current corner, on the new geometry.
  const vector3f target = PerchPoint(209, 570, 600, -400, corner);
  EXPECT_EQ(goto_location, target);
  UntilIdle();
  EXPECT_NEAR(position.x, target.x, 1e-3);
  EXPECT_NEAR(position.y, target.y, 1e-3);
  EXPECT_EQ(track_window, sim::Handle(id));
}

TEST_F(Tracking, DraggedWindowKeepsTheBirdInTheAirBehindIt) {
  const int id = PerchOnWindow();
  for (int step = 1; step <= 40; ++step) {
    sim::MoveWindow(id, {200 + 30 * step, 300, 800 + 30 * step, 700});
    Frame();
    ASSERT_NE(routine, kIdle) << step;
    ASSERT_EQ(track_window, sim::Handle(id)) << step;
  }
  UntilIdle();
  EXPECT_EQ(track_window, sim::Handle(id));
  bool on_a_perch_point = false;
  for (int which = kUpperLeft; which < kPerchCornerCount; ++which) {
    on_a_perch_point |= magnitude(position, PerchPoint(1408, 570, 600, -400, which)) < 1e-3f;
  }
  EXPECT_TRUE(on_a_perch_point) << position.x << "," << position.y;
}

TEST_F(Tracking, LeavesAWindowThatStopsQualifying) {
  struct Case {
    const char* what;
    void (*change)(int id);
  } cases[] = {
      {"hidden", [](int id) { sim::SetVisible(id, false); }},
      {"closed", [](int id) { sim::CloseWindow(id); }},
      {"moved above the screen", [](int id) { sim::MoveWindow(id, {200, -400, 800, 0}); }},
      {"covered by a new foreground window",
       [](int) { sim::SetForeground(AddFramedWindow(0, 0 + 100, 1500, 800)); }},
  };
  for (const Case& c : cases) {
    SetUp();
    const int id = PerchOnWindow();
    c.change(id);
    Frame();
    EXPECT_EQ(routine, kFlying) << c.what;
    EXPECT_EQ(fps, 0.0f) << c.what;
    EXPECT_EQ(track_window, nullptr) << c.what;
    EXPECT_TRUE(lock_window) << c.what;
    EXPECT_NEAR(goto_location.y, 40.0f, 1e-3) << c.what;
  }
}

TEST_F(Tracking, CoveringForegroundWindowIsAdoptedTheFrameAfter) {
  PerchOnWindow();
  const int cover = AddFramedWindow(100, 100, 1500, 800);
  sim::SetForeground(cover);
  Frame();
  EXPECT_EQ(track_window, nullptr);
  Frame();
  EXPECT_EQ(track_window, sim::Handle(cover));
  EXPECT_EQ(routine, kFlying);
}

TEST_F(Tracking, CornerTimerRedrawsAboutOnceASecond) {
  update_corner = 0.9f;
  corner = kUpperLeft;
  global_time = 0.05f;
  UpdateCornerTimer();
  EXPECT_FLOAT_EQ(update_corner, 0.95f);
  int changes = 0;
  for (int i = 0; i < 200; ++i) {
    const float before = update_corner;
    UpdateCornerTimer();
    ASSERT_GE(corner, kUpperLeft);
    ASSERT_LE(corner, kLowerRight);
    if (update_corner < before) {
      ++changes;
      ASSERT_EQ(update_corner, 0.0f);
    }
  }
  EXPECT_GE(changes, 9);  // 10 s of frames, one redraw per 20 or 21 of them
  EXPECT_LE(changes, 11);
}

}  // namespace

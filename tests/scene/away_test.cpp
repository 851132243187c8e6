// The bird's life off the screen: the first flight in from above the top-right
// corner, the away mode with its parked frames held for 500 ms each, and the
// return.
#include "common/notification.h"
#include "scene/behaviour.h"
#include "scene/frame_locals.h"
#include "scene/perch.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

class Away : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    sim::AddTaskbar({0, 860, 1600, 900});  // ground line at 40
  }
  // Frames until pred holds; false when it does not within max_frames.
  template <typename Pred>
  bool RunUntil(Pred pred, int max_frames = 3000) {
    for (int i = 0; i < max_frames; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  int Sleeps() const { return HeldFrames(500); }
};

TEST_F(Away, FirstFlightComesInFromAboveTheTopRightCorner) {
  position = AwayPoint();  // (2061, 1361)
  ground = 40.0f;
  GenLocation(goto_location);
  const vector3f target = goto_location;
  EXPECT_EQ(routine, kFlying);
  ASSERT_TRUE(RunUntil([] { return routine == kLanding; }));
  EXPECT_EQ(position, target);
  EXPECT_EQ(direction.x, position.x < 800 ? 1.0f : 0.0f);
  ASSERT_TRUE(RunUntil([] { return routine == kIdle; }));
  Frame();
  EXPECT_EQ(position.y, 40.0f);  // idle on the ground line
}

TEST_F(Away, AwayModeSendsTheBirdOffAndParksIt) {
  IdleAt(vector3f(600, 40, 0));
  take_off = true;
  Frame();
  EXPECT_EQ(routine, kTakingOff);
  EXPECT_EQ(goto_location, AwayPoint());
  ASSERT_TRUE(RunUntil([this] { return Sleeps() > 0; }));
  EXPECT_LT(magnitude(position, AwayPoint()), 20.0f);

  // Parked: once the arrival has settled, every frame is held once, the frame
  // after has no time, and nothing moves.
  for (int i = 0; i < 3; ++i) Frame(0);
  const vector3f parked = position;
  const int routine_parked = routine;
  for (int i = 0; i < 10; ++i) {
    const int before = Sleeps();
    Frame(0);
    EXPECT_EQ(Sleeps(), before + 1);
    EXPECT_EQ(global_time, 0.0f);
    EXPECT_EQ(position, parked);
    EXPECT_EQ(routine, routine_parked);
  }
}

TEST_F(Away, NotificationBringsAParkedBirdBack) {
  IdleAt(vector3f(600, 40, 0));
  take_off = true;
  ASSERT_TRUE(RunUntil([this] { return Sleeps() > 0; }));
  Frame(0);
  spawn_notify = true;
  const int sleeps = Sleeps();
  // It lands at the away point, plays one idle cycle there, then returns.
  ASSERT_TRUE(RunUntil([] { return routine == kIdle; }, 100));
  ASSERT_TRUE(RunUntil([] { return routine == kTakingOff; }, 400));
  EXPECT_EQ(Sleeps(), sleeps);
  EXPECT_EQ(goto_location.y, 40.0f);
  ASSERT_TRUE(RunUntil([] { return routine == kIdle && IsValidLocation(position); }));
  EXPECT_EQ(Sleeps(), sleeps);
}

TEST_F(Away, SwitchingAwayModeOffReturnsTheBird) {
  IdleAt(vector3f(600, 40, 0));
  take_off = true;
  ASSERT_TRUE(RunUntil([this] { return Sleeps() > 0; }));
  take_off = false;
  ASSERT_TRUE(RunUntil([] { return routine == kIdle && IsValidLocation(position); }));
}

TEST_F(Away, FlightToTheAwayPointIgnoresTheGroundLine) {
  position = vector3f(1000, 300, 0);
  goto_location = AwayPoint();
  routine = kFlying;
  fps = 13.0f;
  ground = 40.0f;
  const float horiz_d = LiftTarget();
  RoutineStep(horiz_d);
  EXPECT_FLOAT_EQ(goto_location.y, sh + h + 0.7f * horiz_d);
}

TEST_F(Away, AwayModeIsSuspendedWhileANotificationIsPending) {
  IdleAt(vector3f(600, 40, 0));
  take_off = true;
  spawn_notify = true;
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(routine, kIdle);
  EXPECT_EQ(position, vector3f(600, 40, 0));
  EXPECT_EQ(Sleeps(), 0);
}

}  // namespace

// The behaviour state machine step by step: the idle timer, the pointer, the
// lifted target and the wing-beat flight, arrival and heading, take-off, and
// the position clamps.
#include "common/notification.h"
#include "common/program_state.h"
#include "scene/behaviour.h"
#include "scene/frame_locals.h"
#include "scene/perch.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

// Steps the bird's state machine by hand: the tests set the shared scene globals, call single
// steps such as UpdateIdleTimer, ReactToPointer or RoutineStep without running a whole frame, and
// check what the globals became. The routines follow one another from idle to taking off, flying,
// landing and back to idle, and fps running past a routine's last frame ends a take-off or
// landing. A flight step depends on order: LiftTarget raises goto_location and returns the
// distance, RoutineStep flies with it, and UnliftTarget needs that same distance to lower the
// target again.
class Behaviour : public SceneTest {};

// The outcome is a random draw, so no single seed can show both branches; forty seeds must produce
// each at least once.
TEST_F(Behaviour, EndOfIdlePeriodNearPerchStaysOrFliesAway) {
  // Perch point 0 of the window is (268, 570); the bird sits 100 px from it.
  int stayed = 0, flew_away = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    sim::Reset();
    ResetProgramState();
    FixSceneSeed(seed);
    SeedSceneRandom();
    ground = 40.0f;
    // The reset above empties the simulated desktop, so this window gets handle 1 again for every
    // seed, which the stay branch relies on.
    track_window = sim::Handle(AddFramedWindow(200, 300, 800, 700));
    IdleAt(vector3f(368, 570, 0));
    // 0.01 s left against a frame of 0.02 s makes the period run out in this one call; the new
    // period must then lie between 15 and 40 s.
    scene_locals.change_routine = 0.01f;
    global_time = 0.02f;
    UpdateIdleTimer();
    EXPECT_GE(scene_locals.change_routine, 15.0f);
    EXPECT_LE(scene_locals.change_routine, 40.0f);
    if (routine == kIdle) {
      ++stayed;
      EXPECT_TRUE(lock_window);
      EXPECT_EQ(track_window, sim::Handle(1));
      EXPECT_EQ(goto_location, vector3f(268, 570, 0));
    } else {
      ++flew_away;
      EXPECT_EQ(routine, kTakingOff);
      EXPECT_EQ(fps, 0.0f);
      EXPECT_FALSE(lock_window);
      EXPECT_EQ(track_window, nullptr);
      EXPECT_EQ(goto_location, AwayPoint());
    }
  }
  EXPECT_GT(stayed, 0);
  EXPECT_GT(flew_away, 0);
  // The fixed seed outlives the loop, so it is released here. The loop uses EXPECT, which does not
  // return on failure, so this line is still reached.
  UnfixSceneSeed();
}

// Same setup and seeds as the test before, where some seeds fly away; the pending notification
// must rule that branch out for every one of them.
TEST_F(Behaviour, EndOfIdlePeriodNeverFliesAwayWithANotificationPending) {
  spawn_notify = true;
  const platform::WindowHandle window = sim::Handle(AddFramedWindow(200, 300, 800, 700));
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    FixSceneSeed(seed);
    SeedSceneRandom();
    track_window = window;
    IdleAt(vector3f(368, 570, 0));
    scene_locals.change_routine = 0.01f;
    global_time = 0.02f;
    UpdateIdleTimer();
    EXPECT_EQ(routine, kIdle) << seed;
    EXPECT_EQ(goto_location, vector3f(268, 570, 0));
  }
  UnfixSceneSeed();
}

// No window exists here, so the new target is on the ground or off the screen, and in both cases
// too far to simply stay idle.
TEST_F(Behaviour, EndOfIdlePeriodFarFromTheNewPerchTakesOff) {
  ground = 40.0f;
  IdleAt(vector3f(800, 40, 0));
  scene_locals.change_routine = 0.01f;
  global_time = 0.02f;
  UpdateIdleTimer();
  EXPECT_EQ(routine, kTakingOff);
  EXPECT_EQ(fps, 0.0f);
  EXPECT_EQ(track_window, nullptr);
  // Either a ground point at least 256 px away, or the away point.
  if (goto_location != AwayPoint()) {
    EXPECT_EQ(goto_location.y, 40.0f);
    EXPECT_GE(magnitude(position, goto_location), 256.0f);
  }
}

// The first call would already exhaust 0.1 s, yet the routine must not change. Thirty calls of
// 0.25 s take 7.5 s, so a period that merely counted down would drop below 15 s whenever it had
// been drawn under 22.5 s.
TEST_F(Behaviour, IdlePeriodIsRedrawnEveryFrameWhileAirborne) {
  StartSceneFrameLocals();
  for (int r : {kFlying, kLanding, kTakingOff}) {
    routine = r;
    scene_locals.change_routine = 0.1f;
    global_time = 0.25f;
    for (int i = 0; i < 30; ++i) {
      UpdateIdleTimer();
      ASSERT_GE(scene_locals.change_routine, 15.0f);
      ASSERT_EQ(routine, r);
    }
  }
}

TEST_F(Behaviour, PointerScaresAnIdleOrLandingBirdOnly) {
  struct Case {
    int routine;
    bool flees;
  } cases[] = {{kIdle, true}, {kLanding, true}, {kFlying, false}, {kTakingOff, false}};
  for (const Case& c : cases) {
    ground = 40.0f;
    position = vector3f(800, 40, 0);
    // The odd target, handle 5 and fps 4.5 are markers: a bird that does not flee must keep them
    // untouched, while the pointer flag is cleared either way.
    goto_location = vector3f(1, 2, 0);
    track_window = sim::Handle(5);
    routine = c.routine;
    fps = 4.5f;
    mouse_on_window = true;
    ReactToPointer();
    EXPECT_FALSE(mouse_on_window);
    if (c.flees) {
      EXPECT_EQ(routine, kTakingOff);
      EXPECT_EQ(fps, 0.0f);
      EXPECT_EQ(track_window, nullptr);
      EXPECT_EQ(goto_location.y, 40.0f);
      EXPECT_GE(magnitude(position, goto_location), 256.0f);
    } else {
      EXPECT_EQ(routine, c.routine);
      EXPECT_EQ(fps, 4.5f);
      EXPECT_EQ(track_window, sim::Handle(5));
      EXPECT_EQ(goto_location, vector3f(1, 2, 0));
    }
  }
}

// The target is 500 px away, so it is lifted by 0.7 * 500 = 350, from 40 to 390. The unit vector
// along (-500, 350) is (-0.819, 0.573), and the force is 200 times that. The move is force * 0.03,
// which is 1.5 times global_time.
TEST_F(Behaviour, PoweredFlightTowardTheLiftedGroundTarget) {
  ground = 40.0f;
  position = vector3f(800, 40, 0);
  goto_location = vector3f(300, 40, 0);
  routine = kFlying;
  fps = 13.0f;
  global_time = 0.02f;
  const float horiz_d = LiftTarget();
  EXPECT_FLOAT_EQ(horiz_d, 500.0f);
  EXPECT_FLOAT_EQ(goto_location.y, 390.0f);
  RoutineStep(horiz_d);
  EXPECT_NEAR(direction.x, -0.819f, 1e-3);
  EXPECT_NEAR(direction.y, 0.573f, 1e-3);
  EXPECT_NEAR(force.x, -163.8f, 0.1);
  EXPECT_NEAR(force.y, 114.7f, 0.1);
  EXPECT_NEAR(position.x, 800.0f - 163.83f * 0.03f, 1e-2);
  UnliftTarget(horiz_d);
  EXPECT_FLOAT_EQ(goto_location.y, 40.0f);
  EXPECT_EQ(routine, kFlying);
  EXPECT_NE(force, vector3f());  // kept while flying
}

// At frame 5 the wings give no push, so force.x stays 0 although the target is 500 px to the left.
// Gravity adds -600 * 0.03 = -18, and the fall is 18 * 0.045 = 0.81 px, again with 1.5 times
// global_time. Scale shrinks the move but not the force.
TEST_F(Behaviour, UnpoweredFrameFallsUnderGravity) {
  for (float s : {1.0f, 0.5f}) {
    scale = s;
    position = vector3f(800, 400, 0);
    goto_location = vector3f(300, 40, 0);
    force = vector3f();
    routine = kFlying;
    fps = 5.0f;
    global_time = 0.03f;
    const float horiz_d = LiftTarget();
    RoutineStep(horiz_d);
    EXPECT_FLOAT_EQ(force.x, 0.0f);
    EXPECT_FLOAT_EQ(force.y, -18.0f);
    EXPECT_NEAR(position.y, 400.0f - 0.81f * s, 1e-4);
  }
}

// The returned distance is capped as well as the lift: 1500 becomes 900, and 40 + 0.7 * 900 = 670.
TEST_F(Behaviour, LiftIsCappedAtNineHundredPixels) {
  position = vector3f(0, 0, 0);
  goto_location = vector3f(1500, 40, 0);
  EXPECT_FLOAT_EQ(LiftTarget(), 900.0f);
  EXPECT_FLOAT_EQ(goto_location.y, 670.0f);
}

// The bird starts 5 px beside and 12 px above the target. Landing must snap to the unlifted point,
// so UnliftTarget may not shift it afterwards. Heading 1 faces right from the left half of the
// screen, 0 the reverse.
TEST_F(Behaviour, ArrivalLandsExactlyOnTheTargetFacingTheMiddle) {
  struct Case {
    float x;
    float heading;
  } cases[] = {{700, 1.0f}, {900, 0.0f}};
  for (const Case& c : cases) {
    ground = 40.0f;
    position = vector3f(c.x + 5, 52, 0);
    goto_location = vector3f(c.x, 40, 0);
    direction = vector3f(-0.5f, -0.5f, 0);
    routine = kFlying;
    fps = 8.0f;
    const float horiz_d = LiftTarget();
    RoutineStep(horiz_d);
    UnliftTarget(horiz_d);
    EXPECT_EQ(routine, kLanding);
    EXPECT_EQ(fps, 0.0f);
    EXPECT_EQ(position, vector3f(c.x, 40, 0));
    EXPECT_EQ(goto_location, vector3f(c.x, 40, 0));
    EXPECT_EQ(direction.x, c.heading);
    EXPECT_EQ(force, vector3f());
  }
}

// Frame 9.5 is past the last take-off frame, 9. The idle set left in orientation must be replaced,
// since flight starts with the near set.
TEST_F(Behaviour, TakeOffEndsInFlightAtFrameFourteenWithTheNearSet) {
  position = vector3f(800, 40, 0);
  goto_location = vector3f(300, 40, 0);
  routine = kTakingOff;
  orientation = kIdleSetNotify;
  fps = 9.5f;
  RoutineStep(0.0f);
  EXPECT_EQ(routine, kFlying);
  EXPECT_EQ(fps, 14.0f);
  EXPECT_EQ(orientation, kNearSet);
  EXPECT_EQ(anim_fps, 20.0f);
  EXPECT_LT(direction.x, 0.0f);  // heading toward the target, to the left
}

// Below frame 17 the set stays near even at 500 px. From 17 on, the horizontal distance decides:
// 800 - 544 = 256 is far, 800 - 545 = 255 is near.
TEST_F(Behaviour, FlySetFollowsTheDistanceFromFrameSeventeen) {
  struct Case {
    float fps;
    float target_x;
    int orientation;
  } cases[] = {{16.9f, 300, kNearSet}, {17.0f, 300, kFarSet}, {17.0f, 600, kNearSet}, {18.0f, 544, kFarSet},
               {18.0f, 545, kNearSet}};
  for (const Case& c : cases) {
    position = vector3f(800, 300, 0);
    goto_location = vector3f(c.target_x, 300, 0);
    routine = kFlying;
    orientation = kNearSet;
    fps = c.fps;
    RoutineStep(LiftTarget());
    EXPECT_EQ(orientation, c.orientation) << c.fps << " " << c.target_x;
  }
}

// The idle set is drawn at random, so only its range can be checked.
TEST_F(Behaviour, LandingDrawsTheIdleSetAndEndsIdle) {
  routine = kLanding;
  fps = 9.5f;
  RoutineStep(0.0f);
  EXPECT_EQ(routine, kIdle);
  EXPECT_EQ(fps, 0.0f);
  EXPECT_GE(orientation, kIdleSetA);
  EXPECT_LE(orientation, kIdleSetNotify);
  EXPECT_EQ(anim_fps, 20.0f);
}

// The away point is no valid place to stand, so finishing the idle cycle there sends the bird back
// to the ground, except in away mode, where it has to stay parked.
TEST_F(Behaviour, IdleCycleAtAnInvalidPlaceTakesOffUnlessAway) {
  ground = 40.0f;
  for (bool away : {false, true}) {
    take_off = away;
    IdleAt(AwayPoint());
    fps = 161.5f;
    RoutineStep(0.0f);
    EXPECT_EQ(fps, 0.0f);
    EXPECT_TRUE(lock_window);
    EXPECT_EQ(routine, away ? kIdle : kTakingOff) << away;
    if (!away) {
      EXPECT_EQ(goto_location.y, 40.0f);
    }
  }
}

// Only an idle bird without a window is pulled to the ground line, which is why the flying bird
// keeps its height of 100.
TEST_F(Behaviour, PositionClamps) {
  ground = 40.0f;
  struct Case {
    int routine;
    bool perched_on_window;
    float y;
    float clamped;
  } cases[] = {
      {kIdle, false, 100.0f, 40.0f},    // idle on the ground line
      {kIdle, false, 950.0f, 950.0f},   // idle above the screen (the away point)
      {kIdle, true, 300.0f, 300.0f},    // idle on a window
      {kFlying, false, -3.0f, 0.0f},    // below the screen's bottom
      {kFlying, false, 100.0f, 100.0f},
  };
  for (const Case& c : cases) {
    routine = c.routine;
    track_window = c.perched_on_window ? sim::Handle(1) : nullptr;
    position = vector3f(500, c.y, 0);
    ClampPosition();
    EXPECT_EQ(position.y, c.clamped) << c.routine << " " << c.y;
  }
}

}  // namespace

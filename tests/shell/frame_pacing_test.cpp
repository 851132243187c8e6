// When the paced frame loop draws its next frame.
#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "scene/frame_clock.h"
#include "shell/frame_pacing.h"

namespace {

TEST(FramePacing, NextFrameIsOneIntervalOrTheHoldAfterTheLastAndNeverInThePast) {
  struct Case {
    uint64_t previous_due, now;
    int max_fps;
    uint64_t hold_us, due;
  } cases[] = {
      {1000000, 1000400, 60, 0, 1016666},      // on time: one 1/60 s step of a fixed grid
      {1000000, 1016000, 60, 0, 1016666},      // woken a little early: same due time
      {1000000, 1030000, 60, 0, 1030000},      // late: due now, no catch-up burst
      {1000000, 1000400, 1000, 0, 1001000},
      {1000000, 1000400, 0, 0, 1000400},       // unlimited: due at once
      {1000000, 1000400, 60, 500000, 1500000},  // the parked bird's held frame
      {1000000, 1000400, 0, 500000, 1500000},   // held even without a limit
      {1000000, 1000400, 1, 500000, 2000000},   // a limit slower than the hold wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextFrameDue(c.previous_due, c.now, c.max_fps, c.hold_us), c.due)
        << "fps " << c.max_fps << " hold " << c.hold_us << " now " << c.now;
  }
}

// No limit still paces the loop (a still bird then waits as under any other
// limit); only the test hook passes without a wait.
TEST(FramePacing, NoLimitPacesToTheDisplayAndOnlyTheHookRunsUnpaced) {
  struct Case {
    int max_fps;
    bool unpaced;
    int paced;
  } cases[] = {
      {60, false, 60}, {30, false, 30}, {0, false, kDisplayFramesPerSecond}, {0, true, 0}, {60, true, 0},
  };
  const int saved_max_fps = max_fps;
  const bool saved_unpaced = unpaced_frames;
  for (const Case& c : cases) {
    max_fps = c.max_fps;
    unpaced_frames = c.unpaced;
    EXPECT_EQ(PacedFramesPerSecond(), c.paced) << "max_fps " << c.max_fps << " unpaced " << c.unpaced;
  }
  max_fps = saved_max_fps;
  unpaced_frames = saved_unpaced;
}

TEST(FramePacing, AStillBirdsPassComesWhenItsPictureIsDueWithinTheRateAndTheLongestWait) {
  struct Case {
    uint64_t frame_due, pass_end, picture_in_us, due;
  } cases[] = {
      {1016666, 1000000, 40000, 1041000},    // the idle animation's next picture, a millisecond late
      {1016666, 1000000, 39000, 1040000},    // whole milliseconds stay whole
      {1016666, 1000000, 12345, 1016666},    // due sooner than the frame rate allows: at the rate
      {1016666, 1000000, 0, 1050000},        // no picture due: the longest wait
      {1016666, 1000000, 2000000, 1050000},  // a picture far off: the longest wait still follows the perch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StillPassDue(c.frame_due, c.pass_end, c.picture_in_us), c.due) << "picture in " << c.picture_in_us;
  }
  // The longest still wait, with no picture due or one far off, is a frame
  // time the frame clock counts: the scene's timers run on while the bird
  // sits still.
  for (const uint64_t picture_in_us : {uint64_t{0}, uint64_t{2000000}}) {
    const uint64_t wait_us = StillPassDue(0, 1000000, picture_in_us) - 1000000;
    float frame_time = 0.0f;
    sim::SetTick(600000);
    GetGlobalTime(frame_time);
    sim::SetTick(600000 + static_cast<uint32_t>(wait_us / 1000u));
    GetGlobalTime(frame_time);
    EXPECT_FLOAT_EQ(frame_time, static_cast<float>(wait_us) / 1e6f) << "picture in " << picture_in_us;
  }
  ResetFrameClock();
}

TEST(FramePacing, TheWindowIsPlacedWhenItMovesAndAgainOnlyToRenewItsTopMostRank) {
  struct Step {
    int x, y;
    uint64_t now;
    bool placed;
  } steps[] = {
      {10, 20, 0, true},         // the first pass places it
      {10, 20, 100000, false},   // where it is
      {11, 20, 200000, true},    // moved
      {11, 20, 699999, false},
      {11, 20, 700000, true},    // half a second in one place: top-most again
      {11, 20, 800000, false},
      {11, 19, 800001, true},
  };
  WindowPlacing placing;
  for (const Step& s : steps) {
    EXPECT_EQ(placing.Due(s.x, s.y, s.now), s.placed) << s.x << "," << s.y << " at " << s.now;
    EXPECT_EQ(placing.Last().x, s.x);
  }
}

}  // namespace

// When the paced frame loop draws its next frame.
#include <gtest/gtest.h>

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

TEST(FramePacing, DefaultsToSixtyFramesPerSecond) { EXPECT_EQ(max_fps, 60); }

}  // namespace

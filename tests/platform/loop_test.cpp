// The frame loop's wait and the clocks through the contract: a wait with
// nothing queued lasts until its due time on the monotonic clock, the quit
// message ends a wait at once and then ends the drain, and a sleep moves both
// clocks on.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

TEST(FrameLoopTest, WithNothingQueuedAWaitLastsUntilItsDueTime) {
  ASSERT_TRUE(platform::DrainMessages());
  // A due time already past, a short one and a longer one.
  for (const int64_t span_us : {-1000, 0, 1000, 30000}) {
    SCOPED_TRACE(span_us);
    const uint64_t due = static_cast<uint64_t>(static_cast<int64_t>(platform::MonotonicMicroseconds()) + span_us);
    platform::WaitForMessagesUntil(due);
    EXPECT_GE(platform::MonotonicMicroseconds(), due);
  }
  EXPECT_TRUE(platform::DrainMessages());
}

TEST(FrameLoopTest, TheQuitMessageEndsTheWaitAndThenTheDrain) {
  ASSERT_TRUE(platform::DrainMessages());
  platform::PostQuit();
  const uint64_t due = platform::MonotonicMicroseconds() + 30000000u;  // 30 s: a bound, never reached
  platform::WaitForMessagesUntil(due);
  EXPECT_LT(platform::MonotonicMicroseconds(), due);
  EXPECT_FALSE(platform::DrainMessages());
}

TEST(ClockTest, ASleepMovesBothClocksOn) {
  for (const uint32_t ms : {1u, 20u, 50u}) {
    SCOPED_TRACE(ms);
    const uint64_t start_us = platform::MonotonicMicroseconds();
    const uint32_t start_tick = platform::TickCount();
    platform::SleepMs(ms);
    EXPECT_GE(platform::MonotonicMicroseconds() - start_us, uint64_t{ms} * 1000u);
    // The tick counter wraps: it moved forward when the difference is small.
    const uint32_t ticks = platform::TickCount() - start_tick;
    EXPECT_LT(ticks, 0x80000000u);
    if (ms >= 20) {
      EXPECT_GT(ticks, 0u);
    }
  }
}

}  // namespace

// The simulator's clock: a settable count of microseconds that runs only
// when told to (the control side, a repaint, a wait, a sleep); the tick
// counter is its milliseconds, cut to 32 bits; the local time of day is a
// settable minute moved on by the same clock. Every step closes the windows
// whose closing time it reaches.
#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_internal.h"

namespace {

std::atomic<uint64_t> clock_us{0};
// The clock's reading at which the local time was midnight.
std::atomic<int64_t> midnight_us{0};

constexpr int64_t kMinuteUs = 60 * 1000000LL;
constexpr int64_t kDayUs = 1440 * kMinuteUs;

}  // namespace

namespace sim {

void ResetClock() {
  clock_us = 0;
  midnight_us = 0;
}

void SetLocalMinuteOfDay(int minute) {
  midnight_us = static_cast<int64_t>(clock_us.load()) - int64_t{minute} * kMinuteUs;
}

void SetTick(uint32_t t) {
  clock_us = uint64_t{t} * 1000u;
  CloseDueWindows();
}

void AdvanceTicks(uint32_t ms) {
  clock_us += uint64_t{ms} * 1000u;
  CloseDueWindows();
}

void AdvanceMicroseconds(uint64_t us) {
  clock_us += us;
  CloseDueWindows();
}

}  // namespace sim

namespace platform {

uint32_t TickCount() { return static_cast<uint32_t>(clock_us / 1000u); }

uint64_t MonotonicMicroseconds() { return clock_us; }

// Simulated time: sleeping advances the clock instead of blocking.
void SleepMs(uint32_t ms) {
  sim::Record("sleep " + std::to_string(ms));
  clock_us += uint64_t{ms} * 1000u;
  sim::CloseDueWindows();
}

int LocalMinuteOfDay() {
  const int64_t since = (static_cast<int64_t>(clock_us.load()) - midnight_us.load()) % kDayUs;
  return static_cast<int>((since + kDayUs) % kDayUs / kMinuteUs);
}

}  // namespace platform

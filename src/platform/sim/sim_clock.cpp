// The simulator's clock: a settable count of microseconds that runs only
// when told to (the control side, a repaint, a wait, a sleep); the tick
// counter is its milliseconds, cut to 32 bits. Every step closes the
// windows whose closing time it reaches.
#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_internal.h"

namespace {

std::atomic<uint64_t> clock_us{0};

}  // namespace

namespace sim {

void ResetClock() { clock_us = 0; }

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

}  // namespace platform

// The simulator's held frame: asking for one records "hold-frame <ms>"; the
// frame loop's wait then lets the simulated clock run on.
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace {

uint32_t frame_hold_ms = 0;  // main thread only

}  // namespace

namespace platform {

void HoldNextFrame(uint32_t ms) {
  sim::Record("hold-frame " + std::to_string(ms));
  frame_hold_ms = ms;
}

uint32_t TakeFrameHold() {
  const uint32_t ms = frame_hold_ms;
  frame_hold_ms = 0;
  return ms;
}

}  // namespace platform

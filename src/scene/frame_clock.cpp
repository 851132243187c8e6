// GetGlobalTime on platform::TickCount. The difference is taken in unsigned
// 32-bit arithmetic, so a counter that wraps between two frames still gives
// the small true difference.
#include "scene/frame_clock.h"

#include <cstdint>

#include "common/program_state.h"
#include "platform/platform.h"

namespace {
#define WC_FRAME_CLOCK_STATE(X) X(uint32_t, lastTickCount, 0)
WC_FRAME_CLOCK_STATE(WC_DEFINE_STATE)
}  // namespace

WC_REGISTER_STATE(frame_clock, WC_FRAME_CLOCK_STATE)

void GetGlobalTime(float& global_time) {
  const uint32_t tick = platform::TickCount();
  const uint32_t elapsed = tick - lastTickCount;
  global_time = static_cast<float>(elapsed) / 1000.0f;
  if (global_time > 0.25f) global_time = 0.0f;
  lastTickCount = tick;
}

void ResetFrameClock() { lastTickCount = 0; }

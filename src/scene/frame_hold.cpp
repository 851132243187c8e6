// The frame hold: the parked bird asks the frame loop to hold its next frame
// (slow frames while it still answers messages); the loop takes it once a pass.
#include "scene/frame_hold.h"

#include "common/program_state.h"

namespace {
// The hold asked for since the frame loop last took it, in ms; main thread only.
#define WC_FRAME_HOLD_STATE(X) X(uint32_t, frame_hold_ms, 0)
WC_FRAME_HOLD_STATE(WC_DEFINE_STATE)
}  // namespace

WC_REGISTER_STATE(frame_hold, WC_FRAME_HOLD_STATE)

void HoldNextFrame(uint32_t ms) { frame_hold_ms = ms; }

uint32_t TakeFrameHold() {
  const uint32_t ms = frame_hold_ms;
  frame_hold_ms = 0;
  return ms;
}

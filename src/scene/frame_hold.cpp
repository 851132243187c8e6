#include "scene/frame_hold.h"

namespace {

uint32_t frame_hold_ms = 0;  // main thread only

}  // namespace

void HoldNextFrame(uint32_t ms) { frame_hold_ms = ms; }

uint32_t TakeFrameHold() {
  const uint32_t ms = frame_hold_ms;
  frame_hold_ms = 0;
  return ms;
}

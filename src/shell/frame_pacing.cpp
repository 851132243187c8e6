// The frame loop's due-time and placing rules.
#include "shell/frame_pacing.h"

#include "common/program_state.h"

#define WC_FRAME_PACING_STATE(X) \
  X(int, max_fps, 60)             \
  X(bool, unpaced_frames, false)
WC_FRAME_PACING_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(frame_pacing, WC_FRAME_PACING_STATE)

int PacedFramesPerSecond() {
  if (unpaced_frames) return 0;
  return max_fps > 0 ? max_fps : kDisplayFramesPerSecond;
}

uint64_t NextFrameDue(uint64_t previous_due, uint64_t now, int limit, uint64_t hold_us) {
  uint64_t interval = limit > 0 ? 1000000u / static_cast<uint64_t>(limit) : 0u;
  if (hold_us > interval) interval = hold_us;
  const uint64_t due = previous_due + interval;
  return due < now ? now : due;
}

uint64_t StillPassDue(uint64_t frame_due, uint64_t pass_end, uint64_t picture_in_us) {
  uint64_t wait = kStillPassMaxUs;
  if (picture_in_us > 0) {
    // Rounds up to a whole millisecond, then adds one: 12300 us becomes 13000, then 14000.
    const uint64_t whole_ms = (picture_in_us + 999u) / 1000u * 1000u + 1000u;
    if (whole_ms < wait) wait = whole_ms;
  }
  const uint64_t due = pass_end + wait;
  return due < frame_due ? frame_due : due;
}

bool WindowPlacing::Due(int x, int y, uint64_t now_us) {
  // A refusal leaves placed_us_ alone, so repeated calls cannot postpone the renewal.
  if (placed_ && x == x_ && y == y_ && now_us - placed_us_ < kTopMostRenewalUs) return false;
  placed_ = true;
  x_ = x;
  y_ = y;
  placed_us_ = now_us;
  return true;
}

// The frame loop's due-time rule.
#include "shell/frame_pacing.h"

int max_fps = 60;

uint64_t NextFrameDue(uint64_t previous_due, uint64_t now, int limit, uint64_t hold_us) {
  uint64_t interval = limit > 0 ? 1000000u / static_cast<uint64_t>(limit) : 0u;
  if (hold_us > interval) interval = hold_us;
  const uint64_t due = previous_due + interval;
  return due < now ? now : due;
}

// Pacing of the frame loop: when the next frame is due, so that the program
// draws at most max_fps frames a second and idles between them instead of
// repainting as fast as it can. The scene's motion is scaled by the measured
// frame time, so the pace changes nothing the bird does.
#pragma once

#include <cstdint>

// The frame-rate limit, a setting of the build: 60 by default; 0 means no
// limit (frames follow one another as fast as drawing allows).
extern int max_fps;

// The due time, in microseconds, of the frame after one that was due at
// previous_due: one frame interval (1/max_fps s; none when max_fps is 0) or
// hold_us, whichever is longer, after it. A frame that is already late is due
// now, so a slow frame never causes a burst of catch-up frames.
uint64_t NextFrameDue(uint64_t previous_due, uint64_t now, int max_fps, uint64_t hold_us);

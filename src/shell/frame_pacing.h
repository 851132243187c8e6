// Pacing of the frame loop: when the next frame is due, so that the program
// draws at most max_fps frames a second and idles between them instead of
// repainting as fast as it can. The scene's motion is scaled by the measured
// frame time, so the pace changes nothing the bird does.
#pragma once

#include <cstdint>

#include "shell/placement.h"

// The frame-rate limit, a setting of the build: 60 by default; 0 means as
// fast as the pictures change: one pass per display frame
// (kDisplayFramesPerSecond) while the bird moves, and the same waits as any
// other limit while it sits still. unpaced_frames (a test hook) lets passes
// follow one another with no wait at all.
extern int max_fps;
extern bool unpaced_frames;
constexpr int kDisplayFramesPerSecond = 60;

// The frame rate the loop paces to: max_fps, the display's rate for 0, and
// 0 (no pacing) when unpaced_frames is set.
int PacedFramesPerSecond();

// The due time, in microseconds, of the frame after one that was due at
// previous_due: one frame interval (1/max_fps s; none when max_fps is 0) or
// hold_us, whichever is longer, after it. A frame that is already late is due
// now, so a slow frame never causes a burst of catch-up frames.
uint64_t NextFrameDue(uint64_t previous_due, uint64_t now, int max_fps, uint64_t hold_us);

// The longest a pass may wait while the bird sits still. Each pass also
// follows the perch window and counts down the scene's timers; 50 ms keeps
// a moved perch window noticed within about one picture of the idle
// animation (25 a second) and stays far below the 0.25 s beyond which the
// frame clock drops a frame's time.
constexpr uint64_t kStillPassMaxUs = 50000;

// The due time of the next pass while the bird sits still (nothing moves and
// the picture changes only when its animation's frame index does):
// picture_in_us after pass_end, the time the scene says the next picture is
// due (0: none is), one millisecond later so that the millisecond frame clock
// has surely counted it; never later than kStillPassMaxUs after pass_end and
// never earlier than frame_due, the due time at the full rate.
uint64_t StillPassDue(uint64_t frame_due, uint64_t pass_end, uint64_t picture_in_us);

// How often the window is put into the top-most band again while it does
// not move (another top-most window may have been raised above it).
constexpr uint64_t kTopMostRenewalUs = 500000;

// Whether the host window must be placed this pass: the first time, when its
// origin changed, or when kTopMostRenewalUs have passed since it was last
// placed. Remembers what it allowed.
class WindowPlacing {
 public:
  bool Due(int x, int y, uint64_t now_us);
  // The origin last allowed ((0, 0) before the first, where the window is made).
  WindowOrigin Last() const { return {x_, y_}; }

 private:
  bool placed_ = false;
  int x_ = 0, y_ = 0;
  uint64_t placed_us_ = 0;
};

// The frame clock: the duration of the frame that has just ended, measured on
// the platform's wrapping 32-bit millisecond tick counter.
#pragma once

// Stores the time since the previous call in seconds in global_time, or 0 when
// that exceeds 0.25 s (the first call measures from tick 0). Wrap-safe.
void GetGlobalTime(float& global_time);
// Forgets the previous tick, so the next measurement starts again from 0.
void ResetFrameClock();

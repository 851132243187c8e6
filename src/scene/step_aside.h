// Stepping aside: the bird leaves the screen the way the away setting sends
// it, without touching that setting, while the user works in a full-screen
// window that covers every monitor and for an hour the user asked for from
// the menu. Unlike the away setting, pending news does not bring it back:
// the news waits, silent, until it is. Full-screen work that leaves a
// monitor open only closes the monitors it covers (CoverArea).
#pragma once

// Step 8 (away mode), first: takes the desktop's word on full-screen work
// (asked at most every 200 ms of the tick counter), covers the area it
// names, and the end of the hour.
// True in the frame in which stepping aside ends.
bool UpdateStepAside();
// Whether the bird stays aside (as of the last UpdateStepAside).
bool SteppingAside();

// The menu's hour: from now the bird stays aside for an hour, unless
// ShowNow ends it sooner. Kept by the running program only.
void HideForAnHour();
void ShowNow();
// Whether the hour asked for is still running.
bool HiddenForAnHour();

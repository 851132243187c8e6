// The two frame steps that follow the perch window: the corner timer that
// redraws the preferred perch point about once a second, and the adoption of
// the foreground window followed by the check of the perch window.
#pragma once

// Step 4 (clocks), after fps advances: update_corner += global_time; past 1 s
// it restarts and corner becomes a random PerchCorner.
void UpdateCornerTimer();
// Step 9 (perch window): adopt the foreground window when allowed, then drop or
// follow track_window (moved, resized, or no longer qualifying); remembers its
// geometry in scene_locals for the next frame.
void TrackPerchWindow();

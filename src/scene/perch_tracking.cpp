// Steps 4 (clocks), its corner timer, and 9 (perch window): the window's
// adoption and the perch-window check.
#include "scene/perch_tracking.h"

#include "scene/behaviour.h"
#include "scene/frame_locals.h"
#include "scene/perch.h"
#include "common/random.h"
#include "scene/scene_state.h"

namespace {

// Switches to flying (from frame 0) unless the bird already flies.
void StartFlyingUnlessFlying() {
  if (routine == kFlying) return;
  fps = 0.0f;
  routine = kFlying;
}

}  // namespace

void UpdateCornerTimer() {
  update_corner += global_time;
  if (update_corner > 1.0f) {
    update_corner = 0.0f;
    corner = NextRandom() % kPerchCornerCount;
  }
}

void TrackPerchWindow() {
  // Adoption of the foreground window.
  if (!track_window && lock_window && !AwayModeInForce()) {
    const platform::WindowHandle foreground = platform::ForegroundWindow();
    if (ValidateWindow(foreground)) {
      GetWindowPos(foreground, scene_locals.p_wp.x, scene_locals.p_wp.y, scene_locals.p_wr.x, scene_locals.p_wr.y);
      track_window = foreground;
      if (routine != kFlying && routine != kTakingOff) {
        fps = 0.0f;
        routine = kTakingOff;
      }
      GenLocation(goto_location);
    }
  }

  vector3f wp, wr;
  if (track_window) GetWindowPos(track_window, wp.x, wp.y, wr.x, wr.y);

  lock_window = false;

  if (track_window) {
    if (!ValidateWindow(track_window)) {
      StartFlyingUnlessFlying();
      lock_window = true;
      track_window = nullptr;
      GenLocation(goto_location);
    } else if (wp != scene_locals.p_wp || wr != scene_locals.p_wr) {
      StartFlyingUnlessFlying();
      GenLocation(goto_location);
    }
  }

  scene_locals.p_wp = wp;
  scene_locals.p_wr = wr;
}

// The state that renderSC keeps from one frame to the next. It is set up on
// the first frame after start or after ResetSceneFrameState.
#pragma once

#include "math/vector3f.h"

struct SceneFrameLocals {
  vector3f p_wp;                 // track_window's (x, y) as seen in the previous frame
  vector3f p_wr;                 // track_window's (W, H) as seen in the previous frame
  float change_routine = 0.0f;   // seconds left of the current idle period
  bool started = false;          // the fields above have been initialised
};

extern SceneFrameLocals scene_locals;

// Initialises scene_locals unless already done: change_routine = NewIdlePeriod().
void StartSceneFrameLocals();
// Forgets scene_locals, the picture on the surface, the frame clock's last
// tick and a frame hold not yet taken, so the next frame
// starts as the first one of the process does.
void ResetSceneFrameState();

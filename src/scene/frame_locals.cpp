// Definition and first-frame set-up of renderSC's frame-to-frame state.
#include "scene/frame_locals.h"

#include "common/program_state.h"
#include "scene/behaviour.h"
#include "scene/frame_clock.h"
#include "scene/frame_hold.h"
#include "scene/picture.h"
#include "scene/picture_store.h"

// Sets up scene_locals once, guarded by its started flag, and resets it together with the other
// state carried between frames, so that the next StartSceneFrameLocals draws a fresh idle period.
#define WC_FRAME_LOCALS_STATE(X) X(SceneFrameLocals, scene_locals, )
WC_FRAME_LOCALS_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(frame_locals, WC_FRAME_LOCALS_STATE)

void StartSceneFrameLocals() {
  if (scene_locals.started) return;
  scene_locals.p_wp = vector3f();
  scene_locals.p_wr = vector3f();
  scene_locals.change_routine = NewIdlePeriod();
  scene_locals.started = true;
}

void ResetSceneFrameState() {
  scene_locals = SceneFrameLocals();
  shown_picture = ShownPicture();
  ForgetPictures();
  ResetFrameClock();
  // Called only for its clearing effect; the returned milliseconds are dropped.
  TakeFrameHold();  // a hold left unused
}

// initSC and renderSC: the order of the frame's steps (listed in scene.h)
// lives here; each step's rules live in its own file.
#include "scene/scene.h"

#include "render/gl.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "scene/animation.h"
#include "scene/behaviour.h"
#include "scene/desktop_layout.h"
#include "scene/frame_clock.h"
#include "scene/frame_locals.h"
#include "scene/notification_display.h"
#include "scene/perch.h"
#include "scene/perch_tracking.h"
#include "scene/picture.h"
#include "scene/picture_store.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

namespace {

// Step 2 (clear): an opaque black surface and the 512 x 512 drawing space.
void ClearSurface() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 512.0, 0.0, 512.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Clears and draws only the changed pixels. Every quad lies at depth 0 and
// the depth buffer would hold 1 or 0 under it, so the depth test passes
// every fragment: leaving it out (and its clear) draws the same pixels.
void DrawChangedPixels(const PictureKey& picture, const PixelBox& changed) {
  if (changed.Empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glScissor(changed.x0, changed.y0, changed.Width(), changed.Height());
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 512.0, 0.0, 512.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  DrawPicture(picture);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glFlush();
}

}  // namespace

void initSC() {
  SeedSceneRandom();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClearDepth(1.0);
  ForgetPictures();  // texture names may now name other pictures
  LoadSceneTextures();
  GenLocation(goto_location);
}

void AdvanceScene() {
  StartSceneFrameLocals();
  ground = GroundAt(position);           // step 3 (ground)
  FollowLayoutChange();
  fps += global_time * anim_fps;         // step 4 (clocks)
  UpdateCornerTimer();
  UpdateIdleTimer();                     // step 5 (idle timer)
  UpdateNotifyDelay();                   // step 6 (grace timer)
  ReactToPointer();                      // step 7 (pointer)
  ApplyAwayMode();                       // step 8 (away mode)
  TrackPerchWindow();                    // step 9 (perch window)
  const float horiz_d = LiftTarget();    // step 10 (lift)
  RoutineStep(horiz_d);                  // step 11 (routine)
  UnliftTarget(horiz_d);                 // step 12 (unlift)
  ApplyNotificationPose();               // step 13 (notification pose)
  SelectFrame();                         // step 14 (frame selection)
  ClampPosition();                       // step 15 (clamps)
}

void DrawBird() { DrawPicture(ScenePicture(false)); }

void renderSC() {
  GetDesktopResolution(sw, sh);          // step 1 (screen size)
  ClearSurface();                        // step 2 (clear)
  AdvanceScene();                        // steps 3 (ground) to 15 (clamps)
  const bool in_view = NotificationInView();
  const PictureKey picture = ScenePicture(in_view);
  DrawPicture(picture);                  // steps 16 (bird) and 17 (notification)
  UpdateNotificationSound(in_view);
  glFlush();                             // step 18 (flush and frame time)
  GetGlobalTime(global_time);
  const PixelBox box = DrawnPixelsBox(PictureBox(picture));
  shown_picture = {picture, box, box, true};
}

ScenePass PassSC(bool (*window_in_view)()) {
  GetDesktopResolution(sw, sh);
  AdvanceScene();
  const bool in_view = NotificationInView();
  const PictureKey picture = ScenePicture(in_view);
  ScenePass pass;
  const bool seen = window_in_view == nullptr || window_in_view();
  if (seen && (!shown_picture.valid || picture != shown_picture.key)) {
    const PixelBox whole{0, 0, w, h};
    const bool same_surface =
        shown_picture.valid && shown_picture.key.surface_w == w && shown_picture.key.surface_h == h;
    PixelBox box, drawn_box = shown_picture.drawn_box;
    if (!same_surface || !RestorePicture(picture, shown_picture.box, &box, &pass.shape)) {
      // Drawn inside every pixel the picture can cover; kept, shown and
      // scanned only inside the pixels it did cover.
      const PixelBox bound = PictureBox(picture);
      DrawChangedPixels(picture, same_surface ? Intersection(Union(Union(shown_picture.box, bound), drawn_box), whole)
                                              : whole);
      box = DrawnPixelsBox(bound);
      KeepPicture(picture, box, ScenePictureCycle(in_view));
      drawn_box = box;
      pass.rasterized = true;
    }
    pass.changed = same_surface ? Intersection(Union(shown_picture.box, box), whole) : whole;
    pass.drawn = true;
    shown_picture = {picture, box, drawn_box, true};
  }
  UpdateNotificationSound(in_view);
  GetGlobalTime(global_time);
  return pass;
}

float StillSecondsToNextPicture() { return routine == kIdle ? SecondsToNextFrameIndexAfter(global_time) : -1.0f; }

// initSC and renderSC: the order of the frame's steps lives here; each step's
// rules live in its own file.
#include "scene/scene.h"

#include "render/gl.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "scene/animation.h"
#include "scene/behaviour.h"
#include "scene/frame_clock.h"
#include "scene/frame_locals.h"
#include "scene/notification_display.h"
#include "scene/perch.h"
#include "scene/perch_tracking.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

namespace {

// Step 2: an opaque black surface and the 512 x 512 drawing space.
void ClearSurface() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 512.0, 0.0, 512.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

void initSC() {
  SeedSceneRandom();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClearDepth(1.0);
  LoadSceneTextures();
  GenLocation(goto_location);
}

void AdvanceScene() {
  StartSceneFrameLocals();
  ground = GetGround();                  // 3
  fps += global_time * anim_fps;         // 4
  UpdateCornerTimer();
  UpdateIdleTimer();                     // 5
  UpdateNotifyDelay();                   // 6
  ReactToPointer();                      // 7
  ApplyAwayMode();                       // 8
  TrackPerchWindow();                    // 9
  const float horiz_d = LiftTarget();    // 10
  RoutineStep(horiz_d);                  // 11
  UnliftTarget(horiz_d);                 // 12
  ApplyNotificationPose();               // 13
  SelectFrame();                         // 14
  ClampPosition();                       // 15
}

void DrawBird() {
  const bool facing_right = direction.x > 0.0f;
  const vector3f& trim = shown_frame.trim;
  glBindTexture(GL_TEXTURE_2D, shown_frame.texture);
  RenderPartOnViewport(TexturePartOf(shown_frame.texture), vector3f(), facing_right ? -1.0f : 1.0f,
                       vector3f(facing_right ? -256.0f * trim.x : 256.0f * trim.x, 256.0f * trim.y, 0.0f));
}

void renderSC() {
  GetDesktopResolution(sw, sh);          // 1
  ClearSurface();                        // 2
  AdvanceScene();                        // 3 to 15
  DrawBird();                            // 16
  const bool in_view = NotificationInView();  // 17
  if (in_view) DrawNotification();
  UpdateNotificationSound(in_view);
  glFlush();                             // 18
  GetGlobalTime(global_time);
}

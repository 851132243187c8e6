// The scene's entry points: initSC prepares it once, renderSC advances it by
// one frame and draws it. Both run on the main thread with the surface's
// OpenGL context current.
//
// The steps of a frame, in the order renderSC runs them. Every comment that
// names a step says "step N (words)" with the number and words of this list.
//    1 (screen size)           the monitors, sw and sh are read again
//    2 (clear)                 an opaque black surface, the 512 x 512 drawing space
//    3 (ground)                ground is read again; a bird whose place left every monitor goes elsewhere
//    4 (clocks)                fps advances by global_time * anim_fps; the corner timer
//    5 (idle timer)            an idle period that runs out: relocate, fly away or stay
//    6 (grace timer)           notify_delay runs down
//    7 (pointer)               a touch makes an idle or landing bird flee
//    8 (away mode)             the bird goes to the away point and parks there
//    9 (perch window)          the foreground window may be adopted; the perch window is checked
//   10 (lift)                  the target rises with the horizontal distance to it
//   11 (routine)               the current routine's behaviour
//   12 (unlift)                the target comes down again; the bird stops unless it flies
//   13 (notification pose)     a pending notification puts an idle bird in kIdleSetNotify
//   14 (frame selection)       the picture for routine, orientation and fps
//   15 (clamps)                the bird is kept above the screen's bottom, an idle one on the ground
//   16 (bird)                  the bird's sprite is drawn
//   17 (notification)          the icon and the count are drawn, the sound is played
//   18 (flush and frame time)  the drawing is flushed and global_time measured
#pragma once

#include "platform/platform.h"
#include "render/pixel_box.h"

// Seeds the generator, sets the lasting drawing state, loads every texture
// and chooses the first (ground) target.
void initSC();
// One frame: steps 1 (screen size) to 18 (flush and frame time).
void renderSC();

// One pass of the frame loop: the scene advances exactly as in renderSC
// (step 1 (screen size), steps 3 (ground) to 15 (clamps), the sound of step
// 17 (notification), the frame time of step 18 (flush and frame time)), but
// the surface is drawn only when the picture differs from the one it holds,
// and then only inside the union of the old and the new picture's pixels
// (the whole surface the first time). changed is what the window must be
// given; empty when nothing was drawn. window_in_view, when given, is asked
// once the scene has advanced: while it says the window is out of every
// monitor's sight nothing is drawn (the surface keeps the picture it holds,
// and the next pass in view draws what changed since).
struct ScenePass {
  bool drawn = false;
  bool rasterized = false;  // drawn by OpenGL, not copied back from the picture store
  PixelBox changed;
  // A restored picture's window shape, when the store kept it (see
  // RestorePicture for how long it stands).
  const platform::SurfaceShape* shape = nullptr;
};
ScenePass PassSC(bool (*window_in_view)() = nullptr);
// Hands a pass's changed pixels to the window (PresentSurfacePart): a
// restored picture with the shape kept for it, and a drawn one's shape, as
// the window got it, kept with its picture. Call right after PassSC.
void PresentPass(const ScenePass& pass);

// How long, in scene seconds, the pass after the next one must come after
// the next one so that it shows the next picture of a bird that sits still
// (idle on its perch or the ground line). The next pass advances the
// animation by the last frame's time (global_time) wherever it comes; the
// time to it is what the pass after it advances by. So a loop that waits
// this long after each pass of a still bird gets a new picture at every
// pass. Negative while the bird flies, takes off or lands, when every pass
// moves it.
float StillSecondsToNextPicture();

// Steps 3 (ground) to 15 (clamps): everything the frame decides, without
// drawing. The simulator and the tests can run the scene's logic through it.
void AdvanceScene();
// The bird's sprite of step 16 (bird) from shown_frame, mirrored when it
// faces right, without the notification.
void DrawBird();

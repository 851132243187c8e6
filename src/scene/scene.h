// The scene's entry points: initSC prepares it once, renderSC advances it by
// one frame and draws it. Both run on the main thread with the surface's
// OpenGL context current.
#pragma once

#include "render/pixel_box.h"

// Seeds the generator, sets the lasting drawing state, loads every texture
// and chooses the first (ground) target.
void initSC();
// One frame, in a fixed order: screen size, clear, ground, clocks, idle timer,
// grace timer, pointer, away mode, perch window, lift, routine, unlift,
// notification pose, frame selection, clamps, bird, notification, flush and
// frame time.
void renderSC();

// One pass of the frame loop: the scene advances exactly as in renderSC
// (screen size, steps 3 to 15, the notification's sound, the frame time),
// but the surface is drawn only when the picture differs from the one it
// holds, and then only inside the union of the old and the new picture's
// pixels (the whole surface the first time). changed is what the window
// must be given; empty when nothing was drawn.
struct ScenePass {
  bool drawn = false;
  PixelBox changed;
};
ScenePass PassSC();

// How long, in scene seconds, the pass after the next one must come after
// the next one so that it shows the next picture of a bird that sits still
// (idle on its perch or the ground line). The next pass advances the
// animation by the last frame's time (global_time) wherever it comes; the
// time to it is what the pass after it advances by. So a loop that waits
// this long after each pass of a still bird gets a new picture at every
// pass. Negative while the bird flies, takes off or lands, when every pass
// moves it.
float StillSecondsToNextPicture();

// Steps 3 to 15 of renderSC: everything the frame decides, without drawing.
// The simulator and the tests can run the scene's logic through it.
void AdvanceScene();
// The bird's sprite (step 16) from shown_frame, mirrored when it faces right,
// without the notification.
void DrawBird();

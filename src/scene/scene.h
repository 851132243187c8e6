// The scene's entry points: initSC prepares it once, renderSC advances it by
// one frame and draws it. Both run on the main thread with the surface's
// OpenGL context current.
#pragma once

// Seeds the generator, sets the lasting drawing state, loads every texture
// and chooses the first (ground) target.
void initSC();
// One frame, in a fixed order: screen size, clear, ground, clocks, idle timer,
// grace timer, pointer, away mode, perch window, lift, routine, unlift,
// notification pose, frame selection, clamps, bird, notification, flush and
// frame time.
void renderSC();

// Steps 3 to 15 of renderSC: everything the frame decides, without drawing.
// The simulator and the tests can run the scene's logic through it.
void AdvanceScene();
// The bird's sprite (step 16) from shown_frame, mirrored when it faces right.
void DrawBird();

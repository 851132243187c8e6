// The bird's behaviour state machine: the idle timer, the pointer, the away
// mode, the lifted target, the per-routine step with the wing-beat flight
// model, and the position clamps. Each function is one frame step (scene.h).
#pragma once

#include "math/vector3f.h"

// A new idle period in seconds: random from 15 to 40 on a grid of 0.1 s.
float NewIdlePeriod();
// The point above and to the right of the desktop where the bird is out of
// sight: (sw + w, DesktopTop() + h, 0) from the current values.
vector3f AwayPoint();
// The bird steps aside (step_aside.h), or the away setting is on and no
// notification is pending.
bool AwayModeInForce();

// Step 5 (idle timer): the idle period runs out; the bird relocates, flies
// away, or stays.
void UpdateIdleTimer();
// Step 7 (pointer): a touch of the pointer makes an idle or landing bird flee
// to the ground.
void ReactToPointer();
// Step 8 (away mode): the away mode sends the bird to the away point; once it
// is within 20 px there, the next frame is held back by 500 ms (and then has no
// time). When stepping aside ends, the bird sets off back at once. Otherwise,
// when the bird stands, perches or is bound on a monitor full-screen work
// covers, it sets off for another monitor.
void ApplyAwayMode();
// Step 10 (lift): lifts goto_location by 0.7 of the horizontal distance to it
// (capped at 900) and returns that distance, horiz_d, for steps 11 (routine)
// and 12 (unlift).
float LiftTarget();
// Step 11 (routine): the behaviour of the current routine; sets anim_fps for
// the next frame.
void RoutineStep(float horiz_d);
// Step 12 (unlift): lowers goto_location again and stops the bird unless it
// flies.
void UnliftTarget(float horiz_d);
// Step 15 (clamps): keeps the bird above the desktop's bottom and an idle bird
// without a perch window on the ground line.
void ClampPosition();
// Step 3 (ground), after the layout of the monitors changed: a bird on the
// ground (idle or landing) whose place is on no monitor any more takes off
// for a new ground point; one flying to such a ground point gets a new one.
// Nothing for a bird with a perch window (step 9 (perch window) checks it)
// or in away mode.
void FollowLayoutChange();

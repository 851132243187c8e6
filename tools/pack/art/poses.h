// The bird's animation: the pose of every sprite frame, and where in the
// picture the bird's feet go so that the program's offset for each set puts
// them on the same screen point.
#pragma once

#include "bird.h"

// Frame indices count from 0. Idle sets 0..2 loop over 161 frames (frame 161
// equals frame 0); the flight loop is 19 frames with the downstroke in frames
// 13..18; take-off runs 0 (perched) to 9 (airborne).
Pose IdlePose(int set, int index);
Pose FlyPose(int set, int index);
Pose TakeOffPose(int index);

// The sprite offset the program applies to a set, in half drawing spaces.
struct Trim {
  double x, y;
};
Trim IdleTrim(int set);
Trim FlyTrim();
Trim LandTrim();

// The sprite point (pixels from the top-left of a 256-pixel frame) that the
// program draws at the bird's reference point (256, 170.67) of the 512-unit
// drawing space, given the set's offset.
void FeetPoint(Trim trim, double* x, double* y);

// The bird, drawn with cairo from a pose: a round orange body with a lighter
// belly, head with a crest, small beak, eye with a highlight, wings, tail and
// thin legs, all with a dark-brown outline, facing left.
#pragma once

#include <cairo.h>

// Pose of the bird. Lengths are sprite pixels, angles degrees.
struct Pose {
  double lift = 0;       // whole bird raised above the perch (hop, flight)
  double crouch = 0;     // body lowered toward the feet; the legs bend
  double breathe = 0;    // body swell as a fraction, about +-0.03
  double lean = 0;       // body rotation; positive raises the head end
  double head_pitch = 0; // head rotation about the neck; positive looks up
  double head_dy = 0;    // head moved up along the neck
  double eye_open = 1;   // 1 open .. 0 closed (blink)
  double gaze_x = 0;     // pupil offset, -1 forward .. 1 backward
  double gaze_y = 0;     // pupil offset, -1 down .. 1 up
  double beak_open = 0;  // 0 closed .. 1 open (chirp)
  double tail = 0;       // tail raise
  double wing = 0;       // folded wing lifted from the body
  bool flying = false;   // spread wings instead of the folded wing
  double wing_beat = 0;  // spread wings: angle above the horizontal (+80 up .. -55 down)
  bool perched = true;   // standing legs (raised by lift in a hop); otherwise they hang
  double legs = 1;       // hanging legs: 0 tucked .. 1 lowered for landing
  bool red = false;      // red plumage (the failed-check icon)
};

// Draws the bird into cr with its feet at the current origin; the caller's
// matrix maps one unit to one sprite pixel with y growing downward.
void DrawBird(cairo_t* cr, const Pose& pose);

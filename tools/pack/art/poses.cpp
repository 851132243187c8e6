// Pose curves: smooth bumps and whole-period waves, so that every idle set's
// last frame leads back into its first and the flight loop closes.
#include "poses.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kIdleLoop = 161;  // frames in one idle cycle
const double kFlyLoop = 19;

// A wave with a whole number of cycles per idle loop.
double Wave(double k, int cycles) {
  return std::sin(2 * kPi * cycles * k / kIdleLoop);
}

// 0 outside [start, start + length], rising smoothly to 1 in the middle.
double Bump(double k, double start, double length) {
  if (k <= start || k >= start + length) return 0;
  const double s = std::sin(kPi * (k - start) / length);
  return s * s;
}

// 0 outside [start, end]; eases to 1 over ramp frames at each end.
double Hold(double k, double start, double end, double ramp) {
  if (k <= start || k >= end) return 0;
  const double in = k - start, out = end - k;
  const double t = std::fmin(1.0, std::fmin(in, out) / ramp);
  return t * t * (3 - 2 * t);
}

// A blink centred on frame at: closes over two frames and opens over two.
double Blink(double k, double at) {
  const double d = std::fabs(k - at);
  return d >= 2.5 ? 1 : d / 2.5;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

// Wing angle of the flight loop: a slow upstroke through frame 12, then the
// powered downstroke through frame 19, which is frame 0 again.
double WingBeat(double k) {
  k = std::fmod(k, kFlyLoop);
  if (k <= 12) return -50 + 130 * Smooth(k / 12);
  const double t = (k - 12) / 7;
  return 80 - 130 * (t * (2 - t) * 0.6 + 0.4 * t);
}

Pose Calm(double k) {
  Pose p;
  p.breathe = 0.025 * Wave(k, 4);
  p.head_pitch = 5 * Wave(k, 1) + 14 * Bump(k, 55, 34) - 9 * Bump(k, 100, 30);
  p.gaze_x = -0.6 * Bump(k, 15, 30) + 0.7 * Bump(k, 96, 28);
  p.gaze_y = 0.6 * Bump(k, 55, 34) - 0.5 * Bump(k, 100, 30);
  p.eye_open = std::fmin(Blink(k, 36), Blink(k, 128));
  p.tail = 4 * Wave(k, 2);
  p.wing = 2 * Bump(k, 60, 30);
  return p;
}

Pose Lively(double k) {
  Pose p;
  p.breathe = 0.03 * Wave(k, 6);
  // Two hops on the spot, each with a crouch before and after.
  p.crouch = 3 * Bump(k, 10, 10) + 2.5 * Bump(k, 31, 8) + 2.5 * Bump(k, 38, 8) + 2 * Bump(k, 55, 8);
  p.lift = 10 * Bump(k, 18, 14) + 6 * Bump(k, 45, 11);
  p.wing = 14 * Bump(k, 18, 14) + 9 * Bump(k, 45, 11);
  p.tail = 8 * Bump(k, 18, 14) + 24 * Bump(k, 68, 6) + 22 * Bump(k, 75, 6) + 18 * Bump(k, 146, 7);
  // Preening: head down into the chest and wing, nibbling.
  const double preen = Hold(k, 92, 140, 8);
  p.head_pitch = -50 * preen + 8 * Bump(k, 60, 20);
  p.head_dy = -2 * preen + 0.9 * preen * std::sin(2 * kPi * (k - 92) / 6);
  p.beak_open = 0.5 * preen * std::fmax(0.0, std::sin(2 * kPi * (k - 92) / 6));
  p.wing += 10 * preen;
  p.eye_open = std::fmin(1 - 0.55 * preen, std::fmin(Blink(k, 64), Blink(k, 152)));
  p.gaze_x = -0.8 * Bump(k, 58, 24);
  p.gaze_y = -0.6 * preen;
  return p;
}

Pose Excited(double k) {
  Pose p;
  // Looks up at the icon over its head and bounces, flutters and chirps.
  p.head_pitch = 30 + 4 * Wave(k, 7);
  p.gaze_x = -0.5;
  p.gaze_y = 0.9;
  const double bounce = std::fabs(Wave(k, 4));
  p.lift = 1.5 * bounce;
  p.crouch = 1.5 * (1 - bounce) * (1 - bounce);
  p.wing = 16 * std::fabs(Wave(k, 12));
  p.tail = 12 * Wave(k, 8);
  p.beak_open = std::fmax(0.0, Wave(k, 5)) * 0.9;
  p.breathe = -0.02 * (1 - std::cos(2 * kPi * 8 * k / kIdleLoop));  // quick breaths
  p.eye_open = Blink(k, 84);
  return p;
}

const double kCruise = 20;  // height of the flying bird's feet point above the perch

Pose Flight(int set, double k) {
  Pose p;
  p.flying = true;
  p.perched = false;
  p.wing_beat = WingBeat(k);
  const double beat = std::cos(2 * kPi * k / kFlyLoop);
  p.lift = kCruise + 1.5 * beat;
  if (set == 0) {  // far target: streamlined, legs tucked
    p.lean = -10;
    p.head_pitch = 6;
    p.tail = -4;
    p.legs = 0;
  } else {  // near target: upright and braking, legs lowered
    p.lean = 14;
    p.head_pitch = -12;
    p.tail = -42;  // fanned down as a brake
    p.legs = 1;
  }
  p.gaze_y = -0.3 * set;
  return p;
}

}  // namespace

Pose IdlePose(int set, int index) {
  const double k = std::fmod(double(index), kIdleLoop);
  return set == 0 ? Calm(k) : set == 1 ? Lively(k) : Excited(k);
}

Pose FlyPose(int set, int index) { return Flight(set, index); }

Pose TakeOffPose(int index) {
  if (index == 0) return IdlePose(0, 0);
  if (index >= 5) {  // flapping up into the flight loop, frames 10..14 of it
    Pose p = Flight(1, index + 5);
    p.lift = 6 + (p.lift - 6) * (index - 4) / 5.0;
    p.lean = 14 + (index - 9) * 3;
    return p;
  }
  Pose p;
  static const double kCrouch[5] = {0, 3, 5, 1, 0};
  static const double kLift[5] = {0, 0, 0, 2, 5};
  static const double kBeat[5] = {0, -40, 30, 80, 10};
  p.crouch = kCrouch[index];
  p.lift = kLift[index];
  p.lean = -1.5 * kCrouch[index] + (index >= 3 ? 10 : 0);
  p.head_pitch = index <= 2 ? -3 * index : -8;
  p.tail = 6 * index;
  p.flying = index >= 1;
  p.wing_beat = kBeat[index];
  p.perched = index <= 4;
  p.legs = 0.9;
  return p;
}

Trim IdleTrim(int set) { return {set == 2 ? 0.17 : 0.0, 0.0}; }
Trim FlyTrim() { return {-0.125, 0.0}; }
Trim LandTrim() { return {-0.125, -0.035}; }

void FeetPoint(Trim trim, double* x, double* y) {
  // A sprite pixel (x, y) from the top-left lands at drawing point
  // (2x + 256 trim.x, 512 - 2y + 256 trim.y); solve for (256, 512 / 3).
  *x = (256 - 256 * trim.x) / 2;
  *y = (512 + 256 * trim.y - 512.0 / 3) / 2;
}

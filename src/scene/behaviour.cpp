// Steps 5 (idle timer), 7 (pointer), 8 (away mode), 10 (lift), 11 (routine),
// 12 (unlift) and 15 (clamps): what the bird does, frame by frame.
#include "scene/behaviour.h"

#include <algorithm>
#include <cmath>

#include "common/notification.h"
#include "platform/platform.h"
#include "scene/frame_hold.h"
#include "scene/desktop_layout.h"
#include "scene/frame_locals.h"
#include "scene/perch.h"
#include "common/random.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene/step_aside.h"

namespace {

// Flight.
constexpr float kLift = 0.7f;             // the target's lift per pixel of horizontal distance
constexpr float kMaxLiftDistance = 900.0f;  // px of horizontal distance the lift counts at most
constexpr float kArrivalRadius = 20.0f;   // px from the target at which the bird has arrived
constexpr float kGravity = 600.0f;        // px/s per s pulled off force.y while flying
constexpr float kWingBeatSpeed = 200.0f;  // px/s towards the target in the powered part of a beat
constexpr float kPoweredFromFrame = 12.0f;  // flying frames after this one are the powered part
constexpr float kSpeedFactor = 1.5f;      // force * kSpeedFactor * scale is the motion in px/s
constexpr float kNearDistance = 256.0f;   // px of horizontal distance under which the near set flies
constexpr float kChooseSetFromFrame = 17.0f;  // from this flying frame on the set follows the distance
constexpr float kAboveTargetDistance = 5.0f;  // px; closer horizontally the bird stops drifting sideways
constexpr float kWanderDistance = 128.0f;  // px; a new idle point farther than this is flown to

// Animation speeds (frames per second) and the frames that end a routine.
constexpr float kIdleFps = 25.0f;
constexpr float kFlyingFps = 33.0f;
constexpr float kTakeOffLandFps = 20.0f;
constexpr float kIdleLastFrame = 161.0f;    // the idle cycle ends after this frame
constexpr float kTakeOffLandLastFrame = 9.0f;  // taking off and landing end after this frame
constexpr float kFlyingResumeFrame = 14.0f;  // where flight picks up after taking off

// Idle periods: random seconds from kIdleMin to kIdleMax, kIdleSteps values per second.
constexpr float kIdleMin = 15.0f;
constexpr float kIdleMax = 40.0f;
constexpr float kIdleSteps = 10.0f;

constexpr uint32_t kParkedSleepMs = 500;  // the one place the frame loop is slowed down

void TakeOff() {
  fps = 0.0f;
  routine = kTakingOff;
}

bool NotificationPending() { return spawn_notify.load(std::memory_order_acquire); }

void IdleStep() {
  anim_fps = kIdleFps;
  if (fps <= kIdleLastFrame) return;
  fps = 0.0f;
  if (!track_window) lock_window = true;
  if (!AwayModeInForce() && !IsValidLocation(position)) {
    TakeOff();
    track_window = nullptr;
    lock_window = true;
    GenLocation(goto_location);
  }
}

void FlyingStep(float horiz_d) {
  anim_fps = kFlyingFps;
  if (!track_window && goto_location.y < DesktopTop()) {
    const vector3f target(goto_location.x, goto_location.y - kLift * horiz_d, 0.0f);
    goto_location.y = GroundAt(target) + kLift * horiz_d;
  }
  direction = goto_location - position;
  direction.normalize();
  force.y -= kGravity * global_time;
  if (fps > kPoweredFromFrame) force = direction * kWingBeatSpeed;
  if (fps >= kChooseSetFromFrame) orientation = horiz_d < kNearDistance ? kNearSet : kFarSet;
  if (horiz_d < kAboveTargetDistance) force.x = position.x >= sw / 2 ? 1.0f : 0.0f;
  if (magnitude(position, goto_location) < kArrivalRadius) {
    direction.x = position.x < sw / 2 ? 1.0f : 0.0f;  // face the middle of the screen
    position = goto_location;
    position.y -= kLift * horiz_d;
    fps = 0.0f;
    routine = kLanding;
  } else {
    position += force * (global_time * scale * kSpeedFactor);
  }
}

void TakingOffStep() {
  anim_fps = kTakeOffLandFps;
  orientation = kNearSet;
  direction = goto_location - position;
  direction.normalize();
  if (fps > kTakeOffLandLastFrame) {
    fps = kFlyingResumeFrame;
    routine = kFlying;
  }
}

void LandingStep() {
  anim_fps = kTakeOffLandFps;
  orientation = NextRandom() % kIdleSetCount;
  if (fps > kTakeOffLandLastFrame) {
    fps = 0.0f;
    routine = kIdle;
  }
}

}  // namespace

float NewIdlePeriod() { return rand_intvf(kIdleMin, kIdleMax, kIdleSteps); }

vector3f AwayPoint() { return vector3f(static_cast<float>(sw + w), DesktopTop() + static_cast<float>(h), 0.0f); }

bool AwayModeInForce() { return SteppingAside() || (take_off && !NotificationPending()); }

void UpdateIdleTimer() {
  scene_locals.change_routine -= global_time;
  if (scene_locals.change_routine < 0.0f) {
    scene_locals.change_routine = NewIdlePeriod();
    lock_window = true;
    const bool was_idle = routine == kIdle;
    if (was_idle) {
      GenLocation(goto_location);
      if (magnitude(position, goto_location) > kWanderDistance) {
        TakeOff();
        track_window = nullptr;
      }
      if (NextRandom() % 2 == 1 && !NotificationPending()) {
        TakeOff();
        track_window = nullptr;
        lock_window = false;
        goto_location = AwayPoint();
      }
    }
  }
  if (routine != kIdle) scene_locals.change_routine = NewIdlePeriod();
}

void ReactToPointer() {
  if (mouse_on_window && (routine == kIdle || routine == kLanding)) {
    TakeOff();
    track_window = nullptr;
    GenLocation(goto_location);
  }
  mouse_on_window = false;
}

namespace {

// Whether the host window, placed around the bird (its reference point half
// way across and two thirds down), lies wholly beyond the screen's right or
// top edge, where the flight away leaves it.
bool BeyondTopRight() {
  return position.x - static_cast<float>(w) / 2.0f >= static_cast<float>(sw) ||
         position.y - static_cast<float>(h) / 3.0f >= static_cast<float>(sh);
}

// Stepping aside is over: the bird heads for a ground point at once rather
// than land and idle a cycle where it is. Out of sight it is airborne at
// once, just beyond the screen's right edge, on the line its flight takes
// (the target lifted by the distance) but with its body below the top edge.
void ComeBack() {
  if (AwayModeInForce()) return;
  track_window = nullptr;
  lock_window = false;
  GenLocation(goto_location);
  if (BeyondTopRight()) {
    const float x = static_cast<float>(sw) + static_cast<float>(w) / 2.0f;
    const float lift = kLift * std::min(std::fabs(x - goto_location.x), kMaxLiftDistance);
    const float highest = static_cast<float>(sh) - static_cast<float>(h) / 6.0f;
    position = vector3f(x, std::min(goto_location.y + lift, highest), 0.0f);
    fps = kFlyingResumeFrame;
    routine = kFlying;
  } else if (routine == kIdle || routine == kLanding) {
    TakeOff();
  }
}

// Full-screen work covers the monitor the bird stands or perches on, or is
// bound for: it heads for a place on another one.
void LeaveCoveredMonitor() {
  const bool on_the_ground = routine == kIdle || routine == kLanding;
  if (!OnACoveredMonitor(on_the_ground ? position : goto_location)) return;
  if (on_the_ground) TakeOff();
  track_window = nullptr;
  lock_window = true;
  GenLocation(goto_location);
}

}  // namespace

void ApplyAwayMode() {
  if (UpdateStepAside()) ComeBack();
  if (!AwayModeInForce()) {
    LeaveCoveredMonitor();
    return;
  }
  if (routine == kIdle || routine == kLanding) TakeOff();
  goto_location = AwayPoint();
  if (magnitude(goto_location, position) < kArrivalRadius) HoldNextFrame(kParkedSleepMs);
}

float LiftTarget() {
  float horiz_d = horiz_magnitude(position, goto_location);
  if (horiz_d > kMaxLiftDistance) horiz_d = kMaxLiftDistance;
  goto_location.y += kLift * horiz_d;
  return horiz_d;
}

void RoutineStep(float horiz_d) {
  switch (routine) {
    case kIdle: IdleStep(); break;
    case kFlying: FlyingStep(horiz_d); break;
    case kTakingOff: TakingOffStep(); break;
    case kLanding: LandingStep(); break;
    default: break;
  }
}

void UnliftTarget(float horiz_d) {
  goto_location.y -= kLift * horiz_d;
  if (routine != kFlying) force = vector3f();
}

void ClampPosition() {
  if (position.y < 0.0f) position.y = 0.0f;
  if (routine == kIdle && !track_window && position.y < DesktopTop()) position.y = ground;
}

void FollowLayoutChange() {
  if (!LayoutChanged() || track_window || AwayModeInForce()) return;
  const bool on_the_ground = routine == kIdle || routine == kLanding;
  const vector3f place = on_the_ground ? position : goto_location;
  if (!on_the_ground && place.y >= DesktopTop()) return;  // bound for the away point
  if (IsValidLocation(vector3f(place.x, GroundAt(place), 0.0f))) return;
  if (on_the_ground) {
    TakeOff();
    lock_window = true;
  }
  GenLocation(goto_location);
}

// The bird's world: every global of the scene with its unit and legal values.
// Scene coordinates are pixels of the primary screen, origin bottom-left, y up,
// z always 0; the scene point (x, y) is the screen point (x, sh - y).
#pragma once

#include "math/vector3f.h"
#include "platform/platform.h"

// The values of routine: what the bird is doing.
enum Routine : int { kIdle = 0, kFlying = 1, kLanding = 2, kTakingOff = 3 };

// The values of orientation while idle: which idle set plays. The last set is
// also the notification pose, drawn with an offset of its own.
enum IdleSet : int { kIdleSetA = 0, kIdleSetB = 1, kIdleSetNotify = 2 };
constexpr int kIdleSetCount = 3;

// The values of orientation while flying: the far set, and the near set,
// which every value above kFarSet selects (an idle set left over included).
enum FlySet : int { kFarSet = 0, kNearSet = 1 };

// The values of corner: the four perch points of a window, two on the top
// edge of its client area and two 40 px above its lower reference line.
enum PerchCorner : int { kUpperLeft = 0, kUpperRight = 1, kLowerLeft = 2, kLowerRight = 3 };
constexpr int kPerchCornerCount = 4;

extern int sw, sh;            // the desktop's extent (desktop_layout.h); re-read at the start of every frame
extern int w, h;              // host window size in pixels (start-up formula, then size messages)
extern float scale;           // size of the bird: 1.0, 0.75 or 0.5 (a stored setting)

extern vector3f position;       // the bird's reference point (its feet when perched)
extern vector3f goto_location;  // where the bird flies to, or last flew to
extern vector3f direction;      // unit vector to the target while airborne; x > 0 faces right
extern vector3f force;          // velocity in px/s, before the factor 1.5 * scale
extern int routine;             // a Routine
extern int orientation;         // an IdleSet while idle, a FlySet while flying
extern float fps;               // frame position of the current animation (fractional)
extern float anim_fps;          // frames per second at which fps advances
extern float global_time;       // previous frame's duration in s; 0 when it took > 0.25 s
extern float ground;            // scene height of the ground line under the bird (GroundAt)
extern platform::WindowHandle track_window;  // the perch window, or null for the ground line
extern int corner;              // preferred perch point on track_window, a PerchCorner
extern float update_corner;     // seconds since corner was last drawn
extern bool lock_window;        // this frame may adopt the foreground window
extern bool mouse_on_window;    // the pointer touched the bird since the last frame
extern bool take_off;           // away mode setting: stay off-screen unless a notification is pending

// Every global above is program state (common/program_state.h):
// ResetProgramState puts them back to their initial values, orientation to
// kIdleSetA.

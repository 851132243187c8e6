// Definitions and initial values of the scene's globals. Each global and its
// initial value are written once, in WC_SCENE_GLOBALS below; the definitions
// and the reset both expand it.
#include "common/program_state.h"
#include "common/random.h"
#include "scene/host_window_handle.h"
#include "scene/scene_state.h"

// X(type, name, initial value). orientation is the one global whose process
// start differs from a reset: a fresh process draws its first idle set before
// main, a reset starts with set 0 so that runs in one process repeat.
#define WC_SCENE_GLOBALS(X)                                   \
  X(int, sw, 1600)                                            \
  X(int, sh, 900)                                             \
  X(int, w, 461)                                              \
  X(int, h, 461)                                              \
  X(float, scale, 1.0f)                                       \
  X(vector3f, position, vector3f())                           \
  X(vector3f, goto_location, vector3f())                      \
  X(vector3f, direction, vector3f())                          \
  X(vector3f, force, vector3f())                              \
  X(int, routine, kFlying)                                    \
  X(float, fps, 0.0f)                                         \
  X(float, anim_fps, 25.0f)                                   \
  X(float, global_time, 0.0f)                                 \
  X(float, ground, 0.0f)                                      \
  X(platform::WindowHandle, track_window, nullptr)            \
  X(int, corner, kUpperLeft)                                  \
  X(float, update_corner, 0.0f)                               \
  X(bool, lock_window, true)                                  \
  X(bool, mouse_on_window, false)                             \
  X(bool, take_off, false)

WC_SCENE_GLOBALS(WC_DEFINE_STATE)
WC_REGISTER_STATE(scene, WC_SCENE_GLOBALS)

int orientation = NextRandom() % kIdleSetCount;  // a pseudo-random first set, drawn before main
WC_REGISTER_STATE_RESET(orientation, [] { orientation = kIdleSetA; }, "orientation")

// Definitions and initial values of the scene's globals and of the
// notification request.
#include "scene/notification.h"
#include "scene/random.h"
#include "scene/scene_state.h"

int sw = 1600, sh = 900;
int w = 461, h = 461;
float scale = 1.0f;
platform::WindowHandle main_hwnd = nullptr;

vector3f position;
vector3f goto_location;
vector3f direction;
vector3f force;
int routine = 1;
int orientation = NextRandom() % 3;  // a pseudo-random first set, drawn before main
float fps = 0.0f;
float anim_fps = 25.0f;
float global_time = 0.0f;
float ground = 0.0f;
platform::WindowHandle track_window = nullptr;
int corner = 0;
float update_corner = 0.0f;
bool lock_window = true;
bool mouse_on_window = false;
bool take_off = false;

std::atomic<bool> spawn_notify{false};
std::atomic<bool> spawn_notify_sound{false};
std::atomic<int> notify_id{0};
std::atomic<int> notify_value{0};
float notify_delay = 0.0f;
std::atomic<bool> notify_sounds{true};

void ResetSceneState() {
  sw = 1600;
  sh = 900;
  w = 461;
  h = 461;
  scale = 1.0f;
  main_hwnd = nullptr;
  position = goto_location = direction = force = vector3f();
  routine = 1;
  orientation = 0;
  fps = 0.0f;
  anim_fps = 25.0f;
  global_time = 0.0f;
  ground = 0.0f;
  track_window = nullptr;
  corner = 0;
  update_corner = 0.0f;
  lock_window = true;
  mouse_on_window = false;
  take_off = false;
  spawn_notify = false;
  spawn_notify_sound = false;
  notify_id = 0;
  notify_value = 0;
  notify_delay = 0.0f;
  notify_sounds = true;
}

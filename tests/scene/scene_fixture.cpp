// The scene tests' starting point and frame driver.
#include "scene_fixture.h"

#include <algorithm>

#include "common/notification.h"
#include "common/program_state.h"
#include "scene/frame_hold.h"
#include "scene/frame_locals.h"
#include "scene/notification_display.h"
#include "scene/perch.h"
#include "scene/scene.h"
#include "scene/frame_clock.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

int AddFramedWindow(int left, int top, int right, int bottom) {
  sim::WindowSpec spec;
  spec.class_name = "Editor";
  spec.rect = {left, top, right, bottom};
  spec.client_offset = {8, 30};
  return sim::AddWindow(spec);
}

// The seed is fixed before SeedSceneRandom draws on it, and stays fixed until TearDown, so a later
// initSC in the same test seeds alike.
void SceneTest::SetUp() {
  sim::Reset();
  ResetProgramState();
  FixSceneSeed(20240601);
  SeedSceneRandom();
}

void SceneTest::TearDown() { UnfixSceneSeed(); }

// The time is measured last, so a frame moves the scene by the ms of the call before: after
// Frame(20), Frame(100) still advances by 20 ms.
void SceneTest::Frame(uint32_t ms) {
  GetDesktopResolution(sw, sh);
  AdvanceScene();
  UpdateNotificationSound(NotificationInView());
  // A requested hold is only noted, not waited out; the caller passes a matching ms to simulate
  // it.
  if (const uint32_t hold = TakeFrameHold()) holds_.push_back(hold);
  sim::AdvanceTicks(ms);
  GetGlobalTime(global_time);
}

void SceneTest::IdleAt(vector3f p) {
  StartSceneFrameLocals();
  scene_locals.change_routine = 1000.0f;
  routine = kIdle;
  fps = 0.0f;
  position = p;
  // With the target at the bird's own position no journey is pending.
  goto_location = p;
  lock_window = false;
}

int SceneTest::Recorded(const std::string& request) const {
  const auto requests = sim::Requests();
  return static_cast<int>(std::count(requests.begin(), requests.end(), request));
}

// Counts exact matches since the test began, so callers compare with an earlier count to spot a
// new hold.
int SceneTest::HeldFrames(uint32_t ms) const {
  return static_cast<int>(std::count(holds_.begin(), holds_.end(), ms));
}

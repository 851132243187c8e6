// A known starting point for scene tests: the simulated desktop emptied, every
// scene global at its initial value, the frame-local state and the frame
// clock forgotten, and the generator on a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "math/vector3f.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"


// A framed window: outer rectangle in screen coordinates with its client
// area 8 px in and 30 px down (a title bar).
int AddFramedWindow(int left, int top, int right, int bottom);

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of the scene without drawing, in renderSC's order (step 1
  // (screen size), steps 3 (ground) to 15 (clamps), the notification sound),
  // after which ms milliseconds pass on the simulated clock and the frame
  // time is measured.
  void Frame(uint32_t ms = 20);
  // An idle bird at p on the ground line, with a long idle period ahead.
  void IdleAt(vector3f p);
  // How often request was recorded by the simulator.
  int Recorded(const std::string& request) const;
};

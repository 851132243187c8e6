// Frame selection: the wrap of fps, the table entry and pack key, and trim.
#include <cstring>

#include "scene/animation.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

// Checks how SelectFrame turns routine, orientation and fps into shown_frame, and how it wraps fps
// in place. The parameterised cases read the result through its pack key and trim, while the last
// test plants marker ids in the global texture tables and checks which one is shown.
struct SelectCase {
  int routine;
  int orientation;
  float fps;
  float fps_after;
  const char* key;
  vector3f trim;
};

class FrameSelection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(FrameSelection, PicksTheFrameAndTrim) {
  const SelectCase& c = GetParam();
  routine = c.routine;
  orientation = c.orientation;
  fps = c.fps;
  SelectFrame();
  char key[64];
  EXPECT_STREQ(FrameKey(shown_frame, key, sizeof key), c.key);
  EXPECT_FLOAT_EQ(fps, c.fps_after);
  EXPECT_EQ(shown_frame.trim, c.trim);
}

// Trim follows the routine, and among the idle sets only the notify set has one; a notify set left
// over in flight still gets the fly trim.
const vector3f kNoTrim(0, 0, 0);
const vector3f kNotifyTrim(0.17f, 0, 0);
const vector3f kFlyTrim(-0.125f, 0, 0);
const vector3f kLandTrim(-0.125f, -0.035f, 0);

INSTANTIATE_TEST_SUITE_P(
    Table, FrameSelection,
    ::testing::Values(SelectCase{kIdle, kIdleSetB, 16.2f, 16.2f, "Data/Idle/2/17.png", kNoTrim},
                      SelectCase{kIdle, kIdleSetA, 0.0f, 0.0f, "Data/Idle/1/1.png", kNoTrim},
                      SelectCase{kIdle, kIdleSetNotify, 161.0f, 161.0f, "Data/Idle/3/162.png", kNotifyTrim},
                      SelectCase{kIdle, kIdleSetNotify, 161.5f, 0.5f, "Data/Idle/3/1.png", kNotifyTrim},
                      SelectCase{kFlying, kFarSet, 19.5f, 0.5f, "Data/Fly/1/1.png", kFlyTrim},
                      SelectCase{kFlying, kNearSet, 12.9f, 12.9f, "Data/Fly/2/13.png", kFlyTrim},
                      SelectCase{kFlying, kFarSet, 19.0f, 19.0f, "Data/Fly/1/20.png", kFlyTrim},
                      SelectCase{kFlying, kFarSet, 38.5f, 0.5f, "Data/Fly/1/1.png", kFlyTrim},
                      // an idle set left over flies the near set
                      SelectCase{kFlying, kIdleSetNotify, 3.0f, 3.0f, "Data/Fly/2/4.png", kFlyTrim},
                      SelectCase{kTakingOff, kNearSet, 3.7f, 3.7f, "Data/Land/4.png", kLandTrim},
                      SelectCase{kTakingOff, kNearSet, 9.5f, 0.5f, "Data/Land/1.png", kLandTrim},
                      SelectCase{kLanding, kIdleSetA, 0.0f, 0.0f, "Data/Land/10.png", kLandTrim},
                      SelectCase{kLanding, kIdleSetA, 9.0f, 9.0f, "Data/Land/1.png", kLandTrim},
                      SelectCase{kLanding, kIdleSetA, 4.2f, 4.2f, "Data/Land/6.png", kLandTrim}));

// Landing at 0 and take-off at 9 must both show land[9], because the two routines share one table
// in opposite directions.
TEST(FrameSelectionTables, ChosenEntryIsTheTextureShown) {
  idle[1][16] = 77;
  fly[1][12] = 78;
  land[9] = 79;
  struct Case {
    int routine, orientation;
    float fps;
    GLuint texture;
  } cases[] = {{kIdle, kIdleSetB, 16.5f, 77},
               {kFlying, kNearSet, 12.0f, 78},
               {kLanding, kIdleSetA, 0.0f, 79},
               {kTakingOff, kIdleSetA, 9.0f, 79}};
  for (const Case& c : cases) {
    routine = c.routine;
    orientation = c.orientation;
    fps = c.fps;
    SelectFrame();
    EXPECT_EQ(shown_frame.texture, c.texture) << c.routine;
  }
  // The tables are global, so the marker ids would otherwise remain for tests that run later in
  // the same process.
  std::memset(idle, 0, sizeof idle);
  std::memset(fly, 0, sizeof fly);
  std::memset(land, 0, sizeof land);
}

}  // namespace

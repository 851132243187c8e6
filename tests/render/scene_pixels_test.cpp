// The scene's drawing seen in pixels: a pack whose every picture carries its
// own colour (left half: which frame; right half: white) shows which frame a
// state selects, whether it is mirrored, where trim shifts it, and where the
// notification icon and its count land on the 461 x 461 surface.
#include <cmath>
#include <cstdio>

#include "alloc_counter.h"
#include "common/notification.h"
#include "common/program_state.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "render_fixture.h"
#include "scene/frame_locals.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSurface = 461;
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

class ScenePixelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pack_ = new FixturePack;
    WriteCodedPack(pack_);
  }
  static void TearDownTestSuite() {
    delete pack_;
    pack_ = nullptr;
  }

  void SetUp() override {
    sim::Reset();
    sim::SetScreenSize(1600, 900);
    sim::AddTaskbar({0, 860, 1600, 900});
    sim::SetTick(600000);
    ResetProgramState();
    FixSceneSeed(5);
    pack_->Open();
    w = h = kSurface;
    platform::CreateSurface(w, h);
    resizeSC(w, h);
    initSC();
  }

  // Puts the bird in a state and draws one frame with a standing clock.
  void Draw(int routine_, float fps_, int orientation_, float direction_x) {
    routine = routine_;
    fps = fps_;
    orientation = orientation_;
    direction = vector3f(direction_x, 0, 0);
    position = vector3f(800, 40, 0);
    // A target straight ahead, far enough not to be reached, on the side faced.
    goto_location = vector3f(direction_x > 0 ? 1500.0f : 100.0f, 40, 0);
    renderSC();
    platform::PresentSurfacePart(0, 0, w, h);
  }

  // The presented pixel at a point of the 512 x 512 drawing space.
  static Rgb At(float ux, float uy) {
    const int x = static_cast<int>(ux * kSurface / 512.0f), y = static_cast<int>(uy * kSurface / 512.0f);
    const uint8_t* p = sim::LastPresentedFrame().Pixel(x, y);
    return {p[0], p[1], p[2]};
  }

  static FixturePack* pack_;
};

FixturePack* ScenePixelsTest::pack_ = nullptr;

TEST_F(ScenePixelsTest, EachStateShowsItsFrameMirroredAndShiftedByTrim) {
  struct Case {
    const char* what;
    int routine;
    float fps;
    int orientation;
    float direction_x;
    Rgb code;
    float shift_x, shift_y;  // the quad's centre minus (256, 256), in drawing units
  };
  const Case cases[] = {
      {"flying, fps 19.5 wraps to frame 0 (far from the target: far set)", kFlying, 19.5f, kIdleSetNotify, -1,
       FlyColour(0, 0), -32, 0},
      {"flying with idle set 2 left over uses the near set", kFlying, 12.9f, kIdleSetNotify, -1, FlyColour(1, 12), -32,
       0},
      {"flying, fps 12.9 is frame 12 of the far set", kFlying, 12.9f, kFarSet, -1, FlyColour(0, 12), -32, 0},
      {"flying facing right", kFlying, 12.9f, kFarSet, 1, FlyColour(0, 12), 32, 0},
      {"landing, fps 0 is the last take-off frame", kLanding, 0.0f, kIdleSetA, -1, LandColour(9), -32, -8.96f},
      {"landing, fps 9 is the first", kLanding, 9.0f, kIdleSetA, -1, LandColour(0), -32, -8.96f},
      {"taking off, fps 3.7 is frame 3", kTakingOff, 3.7f, kIdleSetA, -1, LandColour(3), -32, -8.96f},
      {"idle set 2, fps 161 is its last frame", kIdle, 161.0f, kIdleSetNotify, -1, IdleColour(2, 161), 43.52f, 0},
      {"idle set 2 facing right", kIdle, 40.0f, kIdleSetNotify, 1, IdleColour(2, 40), -43.52f, 0},
      {"idle set 1 is not shifted", kIdle, 40.0f, kIdleSetB, -1, IdleColour(1, 40), 0, 0},
  };
  for (const Case& c : cases) {
    Draw(c.routine, c.fps, c.orientation, c.direction_x);
    const bool right = c.direction_x > 0;
    const float left_edge = c.shift_x, right_edge = 512 + c.shift_x;
    const float mid = 256 + c.shift_x;
    // The picture's left half (its code) shows on the left unless mirrored.
    EXPECT_EQ(At(right ? mid + 100 : mid - 100, 256), c.code) << c.what;
    EXPECT_EQ(At(right ? mid - 100 : mid + 100, 256), kWhite) << c.what;
    // Trim: the strip the shifted square leaves uncovered is black.
    if (c.shift_x > 0) {
      EXPECT_EQ(At(left_edge - 8, 256), kBlack) << c.what;
      EXPECT_NE(At(left_edge + 6, 256), kBlack) << c.what;
    }
    if (c.shift_x < 0) {
      EXPECT_EQ(At(right_edge + 4, 256), kBlack) << c.what;
      EXPECT_NE(At(right_edge - 6, 256), kBlack) << c.what;
    }
    if (c.shift_y < 0) {
      EXPECT_EQ(At(mid - 100 * (right ? -1 : 1), 510), kBlack) << c.what;
      EXPECT_NE(At(mid - 100 * (right ? -1 : 1), 500), kBlack) << c.what;
    }
  }
}

TEST_F(ScenePixelsTest, NotificationIconAndCountSitOnTheSideTheBirdFaces) {
  struct Case {
    float direction_x;
    float icon_x;  // the icon square's centre; it is 89.6 units wide, at y 345.6
    float text_x;  // the count's pen point before centring
  };
  for (const Case& c : {Case{-1, 204.8f, 211}, Case{0, 204.8f, 211}, Case{0.5f, 307.2f, 314}}) {
    notify_id = 3;
    notify_value = 7;
    spawn_notify_sound = false;
    spawn_notify = true;
    Draw(kIdle, 40, kIdleSetNotify, c.direction_x);
    EXPECT_EQ(At(c.icon_x - 40, 345.6f + 40), IconColour(3)) << c.direction_x;
    EXPECT_EQ(At(c.icon_x + 40, 345.6f - 40), IconColour(3)) << c.direction_x;
    EXPECT_NE(At(c.icon_x - 47, 345.6f + 40), IconColour(3)) << c.direction_x;
    EXPECT_NE(At(c.icon_x, 345.6f + 47), IconColour(3)) << c.direction_x;
    // "7" (cell column 7, row 1), centred: its pen is half an advance to the left.
    EXPECT_EQ(At(c.text_x - 14.25f * 1.025f * 0.5f, 345), CellColour(7, 1)) << c.direction_x;
  }
}

TEST_F(ScenePixelsTest, ACountAbove999ReadsAsFourGlyphs) {
  notify_id = 0;
  notify_value = 1000;
  spawn_notify_sound = false;
  spawn_notify = true;
  Draw(kIdle, 40, kIdleSetNotify, -1);
  // "999+" centred on 211: pens 14.60625 apart from 211 - 2 * 14.60625.
  const float first = 211 - 2 * 14.60625f;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(first + i * 14.60625f - 4, 345), CellColour(9, 1)) << i;
  EXPECT_EQ(At(first + 3 * 14.60625f, 345), CellColour(11, 0));
}

TEST_F(ScenePixelsTest, NoIconWithoutANotificationOrWhileFlying) {
  Draw(kIdle, 40, kIdleSetNotify, -1);
  EXPECT_EQ(At(204.8f - 40, 345.6f + 40), IdleColour(2, 40));
  spawn_notify_sound = false;
  spawn_notify = true;
  Draw(kFlying, 5, kFarSet, -1);
  EXPECT_EQ(At(204.8f - 40, 345.6f + 40), FlyColour(0, 5));
}

TEST_F(ScenePixelsTest, AFrameAllocatesNothing) {
  struct Case {
    const char* what;
    int routine;
    float fps;
    bool notification;
  };
  for (const Case& c : {Case{"idle", kIdle, 40, false}, Case{"flying", kFlying, 12.9f, false},
                        Case{"landing", kLanding, 3, false}, Case{"notification", kIdle, 40, true}}) {
    spawn_notify_sound = true;
    notify_value = 1234;
    spawn_notify = c.notification;
    Draw(c.routine, c.fps, kIdleSetB, -1);  // the first frame in view records its sound
    const uint64_t before = NewCount();
    for (int i = 0; i < 3; ++i) {
      renderSC();
      platform::PresentSurfacePart(0, 0, w, h);
    }
    EXPECT_EQ(NewCount() - before, 0u) << c.what;
    // The frame loop's own pass: the scene, and the changed part to the window.
    const uint64_t before_pass = NewCount();
    for (int i = 0; i < 3; ++i) {
      const ScenePass pass = PassSC();
      PresentPass(pass);
    }
    EXPECT_EQ(NewCount() - before_pass, 0u) << c.what << ", the loop's pass";
  }
}

}  // namespace

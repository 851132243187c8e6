// renderSC drawing with real OpenGL into the simulator's surface: the frame
// chosen, its mirroring and offset, the notification icon and count, all read
// back from the pixels of a fixture pack whose pictures name their keys.
#include <atomic>
#include <filesystem>
#include <random>

#include "common/notification.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "render/text.h"
#include "render/texture.h"
#include "resources/textures_db.h"
#include "scene/animation.h"
#include "scene/frame_locals.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"
#include "scene_pack.h"

// OSMesa keeps some of a destroyed context's memory until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

constexpr int kSize = 512;  // one drawing unit per pixel

class RenderScene : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("wc-scene-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    WriteScenePack((dir_ / "textures_pack").string());
    platform::CreateSurface(kSize, kSize);
    resizeSC(kSize, kSize);
    w = h = kSize;
    initSC();  // seeds with the fixture's fixed seed
  }
  void TearDown() override {
    Textures_db = Database();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    SceneTest::TearDown();
  }
  // One real frame, presented.
  void Render() {
    renderSC();
    platform::PresentSurfacePart(0, 0, kSize, kSize);
  }
  Rgb At(int x, int y) const {
    const uint8_t* p = sim::LastPresentedFrame().Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  std::string ShownKey() const {
    char key[64];
    return FrameKey(shown_frame, key, sizeof key);
  }
  // An idle bird on the ground with the given heading and idle set.
  void IdleFacing(bool right, int set) {
    IdleAt(vector3f(600, 0, 0));
    direction = vector3f(right ? 1.0f : 0.0f, 0, 0);
    orientation = set;
    fps = 16.2f;
  }

  std::filesystem::path dir_;
};

const Rgb kBlack{0, 0, 0};

TEST_F(RenderScene, TexturesAreLoadedInTheirOrder) {
  std::vector<GLuint> order = {font, font_glow};
  for (GLuint t : notify) order.push_back(t);
  for (auto& set : idle) order.insert(order.end(), std::begin(set), std::end(set));
  for (auto& set : fly) order.insert(order.end(), std::begin(set), std::end(set));
  order.insert(order.end(), std::begin(land), std::end(land));
  ASSERT_EQ(order.size(), 544u);
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_TRUE(IsTextureLoaded(order[i])) << i;
    if (i > 0) {
      ASSERT_GT(order[i], order[i - 1]) << i;  // a fresh context hands out rising names
    }
  }
  EXPECT_EQ(order[8 + 162], idle[1][0]);  // the 163rd after the icons: Data/Idle/2/1.png
}

TEST_F(RenderScene, FirstTargetIsAGroundPointFarFromTheStart) {
  EXPECT_EQ(goto_location.y, 0.0f);
  EXPECT_GE(magnitude(position, goto_location), 256.0f);
}

TEST_F(RenderScene, IdleFrameIsDrawnAsStoredFacingLeftAndMirroredFacingRight) {
  for (bool right : {false, true}) {
    IdleFacing(right, kIdleSetB);
    Render();
    EXPECT_EQ(ShownKey(), "Data/Idle/2/17.png");
    // No trim: the picture fills the whole drawing space.
    EXPECT_EQ(DecodeFrameKey(At(128, 256)), "Data/Idle/2/17.png");
    EXPECT_EQ(At(128, 256).b, right ? kRightHalf : kLeftHalf) << right;
    EXPECT_EQ(At(384, 256).b, right ? kLeftHalf : kRightHalf) << right;
    EXPECT_NE(At(2, 256), kBlack);
    EXPECT_NE(At(509, 256), kBlack);
  }
}

TEST_F(RenderScene, FrameOffsetsFollowTheHeading) {
  struct Case {
    const char* what;
    int routine;
    int orientation;
    bool right;
    int black_x, black_y;    // uncovered by the shifted sprite
    int filled_x, filled_y;  // still covered
  } cases[] = {
      {"flying left: 32 units toward the heading", kFlying, kFarSet, false, 500, 256, 20, 256},
      {"flying right", kFlying, kFarSet, true, 12, 256, 500, 256},
      {"notification pose facing left: 43.52 away from it", kIdle, kIdleSetNotify, false, 30, 256, 500, 256},
      {"notification pose facing right", kIdle, kIdleSetNotify, true, 480, 256, 30, 256},
      {"taking off: also 8.96 units down", kTakingOff, kNearSet, false, 256, 507, 256, 500},
  };
  for (const Case& c : cases) {
    IdleFacing(c.right, c.orientation);
    position = vector3f(800, 300, 0);
    routine = c.routine;
    fps = 3.0f;
    // Airborne routines take their heading from the target.
    goto_location = vector3f(c.right ? 1400.0f : 200.0f, 300, 0);
    Render();
    EXPECT_EQ(At(c.black_x, c.black_y), kBlack) << c.what;
    EXPECT_EQ(DecodeFrameKey(At(c.filled_x, c.filled_y)), ShownKey()) << c.what;
  }
}

TEST_F(RenderScene, LandingPlaysTheTakeOffFramesBackwards) {
  IdleFacing(false, kIdleSetA);
  routine = kLanding;
  fps = 0.0f;
  global_time = 0.0f;
  Render();
  EXPECT_EQ(DecodeFrameKey(At(200, 256)), "Data/Land/10.png");
}

class RenderNotification : public RenderScene {
 protected:
  void Show(bool right, int slot, int value) {
    IdleFacing(right, kIdleSetA);
    notify_id = slot;
    notify_value = value;
    spawn_notify_sound = true;
    spawn_notify.store(true, std::memory_order_release);
    Render();
  }
};

TEST_F(RenderNotification, IconAboveTheBirdOnTheSideItFaces) {
  for (int slot : {0, 4, 5}) {
    Show(true, slot, 7);
    // Square 262.4..352 x 300.8..390.4, mirrored with the bird.
    EXPECT_EQ(At(270, 380), (Rgb{IconRed(slot), 0xF0, 0xB0})) << slot;
    EXPECT_EQ(At(345, 305), (Rgb{IconRed(slot), 0xF0, 0x30})) << slot;
    EXPECT_NE(At(258, 380), (Rgb{IconRed(slot), 0xF0, 0xB0})) << slot;
    Show(false, slot, 7);
    // Square 160..249.6, as stored.
    EXPECT_EQ(At(170, 380), (Rgb{IconRed(slot), 0xF0, 0x30})) << slot;
    EXPECT_EQ(At(245, 305), (Rgb{IconRed(slot), 0xF0, 0xB0})) << slot;
  }
  EXPECT_EQ(shown_frame.set_index, 2);  // the notification pose
}

TEST_F(RenderNotification, CountBesideTheIcon) {
  struct Case {
    bool right;
    int value;
    int x;
    char last;
  } cases[] = {
      {true, 999, 333, '9'},   // "999" ends at 335.5
      {true, 1000, 333, '+'},  // "999+": the last glyph is the plus
      {true, 7, 306, '7'},     // one glyph centred at 306.7
      {false, 7, 203, '7'},    // facing left: centred at 203.7
  };
  for (const Case& c : cases) {
    Show(c.right, 0, c.value);
    EXPECT_EQ(At(c.x, 345), GlyphColour(ConvertCharToGlASCII(c.last))) << c.value;
  }
}

TEST_F(RenderNotification, SlotOutsideTheSixIconsShowsTheCountOnly) {
  for (int slot : {6, -1, 1000}) {
    Show(true, slot, 7);
    EXPECT_EQ(DecodeFrameKey(At(270, 380)), ShownKey()) << slot;  // the bird, no icon over it
    EXPECT_EQ(At(306, 345), GlyphColour(ConvertCharToGlASCII('7'))) << slot;
  }
}

TEST_F(RenderNotification, SoundOnceWhileInView) {
  Show(true, 0, 3);
  for (int i = 0; i < 20; ++i) {
    sim::AdvanceTicks(20);
    Render();
  }
  EXPECT_EQ(Recorded("sound notification"), 1);
}

TEST_F(RenderScene, FrameRereadsTheScreenAndMeasuresItsTime) {
  IdleFacing(false, kIdleSetA);
  Render();
  sim::SetScreenSize(1920, 1080);
  sim::AdvanceTicks(40);
  Render();
  EXPECT_EQ(sw, 1920);
  EXPECT_EQ(sh, 1080);
  EXPECT_FLOAT_EQ(global_time, 0.04f);
}

}  // namespace

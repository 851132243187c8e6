// The pack as built stores each sprite frame cut to its drawn pixels; the
// same pictures stored whole must draw exactly the same surface, for every
// frame, both facings and each routine's offset, at several window sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "keys.h"
#include "pack_io.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/gl.h"
#include "render/surface.h"
#include "render/text.h"
#include "render/texture.h"
#include "resources/textures_db.h"
#include "scene/animation.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "texture_names.h"
#include "support/scratch_dir.h"

// OSMesa keeps a little memory of each context it has made.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

struct Drawn {
  std::string what;
  uint64_t hash;
};

// The routine, orientation and frame position that select each sprite frame.
struct Pose {
  int routine, orientation, frames;
};
const Pose kPoses[] = {{kIdle, kIdleSetA, 162},  {kIdle, kIdleSetB, 162}, {kIdle, kIdleSetNotify, 162},
                       {kFlying, kFarSet, 20},    {kFlying, kNearSet, 20}, {kTakingOff, kIdleSetA, 10}};

// The bird's frames as textures of their own, uploaded whole (the scene
// keeps them packed).
void UploadEveryFrame() {
  char key[64];
  for (int i = 0; i < kIdleSetCount; ++i)
    for (int k = 0; k < 162; ++k) {
      std::snprintf(key, sizeof key, "Data/Idle/%d/%d.png", i + 1, k + 1);
      ASSERT_TRUE(LoadTexture(&idle[i][k], key, false, false)) << key;
    }
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 20; ++k) {
      std::snprintf(key, sizeof key, "Data/Fly/%d/%d.png", i + 1, k + 1);
      ASSERT_TRUE(LoadTexture(&fly[i][k], key, false, false)) << key;
    }
  for (int i = 0; i < 10; ++i) {
    std::snprintf(key, sizeof key, "Data/Land/%d.png", i + 1);
    ASSERT_TRUE(LoadTexture(&land[i], key, false, false)) << key;
  }
}

// Loads the pack as the program does (or with every frame uploaded) and
// draws every sprite frame alone on a size x size surface, as the frame draws
// the bird, once per facing; every step-th frame of each set.
std::vector<Drawn> DrawEveryFrame(const std::string& pack, int size, int step, bool uploaded = false) {
  sim::Reset();
  sim::SetScreenSize(1600, 900);
  sim::AddTaskbar({0, 860, 1600, 900});
  FixSceneSeed(3);
  ResetSceneState();
  ForgetTextureNames();
  Textures_db = Database(pack.c_str());
  sw = 1600, sh = 900, w = h = size;
  platform::CreateSurface(w, h);
  resizeSC(w, h);
  position = vector3f(2061, 1361, 0);
  initSC();
  if (uploaded) UploadEveryFrame();
  std::vector<Drawn> drawn;
  for (const Pose& pose : kPoses) {
    for (int frame = 0; frame < pose.frames; frame += step) {
      for (const float facing : {-1.0f, 1.0f}) {
        routine = pose.routine;
        orientation = pose.orientation;
        fps = static_cast<float>(frame);
        direction = vector3f(facing, 0, 0);
        SelectFrame();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawBird();
        glFlush();
        platform::PresentSurface();
        char key[260];
        drawn.push_back({std::string(FrameKey(shown_frame, key, sizeof key)) + (facing > 0 ? " facing right" : " facing left"),
                         Fnv1a(sim::LastPresentedFrame().rgb)});
      }
    }
  }
  platform::ReleaseSurfaceContext();
  return drawn;
}

class CroppedPackTest : public ::testing::Test {
 protected:
  // The built pack's pictures, every one stored whole.
  static void SetUpTestSuite() {
    scratch_ = new ScratchDir;
    Database built(WC_BUILT_PACK);
    PackWriter writer(scratch_->Path("whole"));
    for (const PackImage& key : PackImages()) {
      Image image;
      std::string error;
      ASSERT_TRUE(ReadPackImage(built, key.path, &image, &error)) << key.path << ": " << error;
      ASSERT_TRUE(writer.Add(key.path, image));
    }
    std::string error;
    ASSERT_TRUE(writer.Finish(&error)) << error;
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  static ScratchDir* scratch_;
};
ScratchDir* CroppedPackTest::scratch_ = nullptr;

TEST_F(CroppedPackTest, BuiltPackStoresSpritesCroppedAndDrawsLikeTheWholePictures) {
  {
    Database built(WC_BUILT_PACK);
    EXPECT_TRUE(built.IsKey("Data/Idle/1/1.png_crop"));
    EXPECT_TRUE(built.IsKey("Data/Land/10.png_crop"));
    EXPECT_FALSE(built.IsKey("Data/font.png_crop"));
  }
  struct Size {
    int pixels, step;
  };
  // The default window, a small one (a texel under a pixel) and a large one.
  for (const Size size : {Size{461, 1}, Size{173, 7}, Size{958, 13}}) {
    const std::vector<Drawn> whole = DrawEveryFrame(scratch_->Path("whole"), size.pixels, size.step);
    const std::vector<Drawn> cropped = DrawEveryFrame(WC_BUILT_PACK, size.pixels, size.step);
    ASSERT_EQ(whole.size(), cropped.size());
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(whole[i].what, cropped[i].what);
      if (whole[i].hash != cropped[i].hash && ++differing <= 5)
        ADD_FAILURE() << whole[i].what << " at " << size.pixels << " px differs between the whole and the cropped pack";
    }
    EXPECT_EQ(differing, 0) << size.pixels << " px";
  }
}

// A packed frame is unpacked into the shared texture of its size whenever
// another one was drawn there: the pictures are those of every frame
// uploaded as a texture of its own, in the order of the sets (each frame
// drawn twice, the second time from what the shared texture holds).
TEST_F(CroppedPackTest, PackedFramesDrawLikeUploadedOnes) {
  const std::vector<Drawn> uploaded = DrawEveryFrame(WC_BUILT_PACK, 461, 1, true);
  const std::vector<Drawn> packed = DrawEveryFrame(WC_BUILT_PACK, 461, 1);
  ASSERT_EQ(uploaded.size(), packed.size());
  int differing = 0;
  for (size_t i = 0; i < uploaded.size(); ++i) {
    EXPECT_EQ(uploaded[i].what, packed[i].what);
    if (uploaded[i].hash != packed[i].hash && ++differing <= 5)
      ADD_FAILURE() << packed[i].what << " differs between the packed and the uploaded frame";
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace

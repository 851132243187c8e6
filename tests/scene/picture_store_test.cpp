// The picture store's choice of what to drop when full, on the simulator's
// surface memory alone: each picture is a box of noise, so that packing
// keeps every byte and a few hundred fill the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/program_state.h"
#include "platform/platform.h"
#include "platform/sim/sim_surface.h"
#include "scene/picture_store.h"

namespace {

constexpr int kSide = 64;  // the surface; every picture covers all of it

class PictureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    sim::MakeSurfacePixels(kSide, kSide);
    ForgetPictures();
  }

  static PictureKey Key(int n) {
    PictureKey key;
    key.texture = static_cast<GLuint>(n + 1);
    key.surface_w = kSide;
    key.surface_h = kSide;
    return key;
  }

  // Fills the surface with picture n's noise, as drawing it would.
  static void Draw(int n) {
    uint32_t state = 0x9e3779b9u * static_cast<uint32_t>(n + 1);
    uint8_t* pixels = sim::SurfacePixelData();
    for (int i = 0; i < kSide * kSide * 4; ++i) {
      state = state * 1664525u + 1013904223u;
      pixels[i] = static_cast<uint8_t>((state >> 24) | 1u);
    }
  }

  // Shows picture n of cycle as PassSC does: restored when kept, otherwise
  // drawn and kept. True when it was restored.
  static bool Show(int n, int cycle) {
    PixelBox box;
    const platform::SurfaceShape* shape = nullptr;
    if (RestorePicture(Key(n), kWhole, &box, &shape)) return true;
    Draw(n);
    KeepPicture(Key(n), kWhole, cycle);
    return false;
  }

  // How many pictures of this size the store holds.
  static int Capacity() {
    Show(0, 99);
    const size_t one = KeptPictureBytes();
    ForgetPictures();
    return static_cast<int>(KeptPictureBudget(kSide, kSide) / one);
  }

  static constexpr PixelBox kWhole{0, 0, kSide, kSide};
};

// Makes the whole surface opaque black, as a clear leaves it.
void ClearSurface() {
  uint8_t* pixels = sim::SurfacePixelData();
  for (int i = 0; i < kSide * kSide; ++i) {
    pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 0;
    pixels[i * 4 + 3] = 0xff;
  }
}

uint8_t* PixelAt(int x, int y) { return sim::SurfacePixelData() + (static_cast<size_t>(y) * kSide + x) * 4; }

TEST_F(PictureStoreTest, ACycleLongerThanTheStoreMissesOnlyWhatDoesNotFit) {
  const int capacity = Capacity();
  ASSERT_GT(capacity, 20);
  const int cycle_length = capacity + 10;
  for (int n = 0; n < cycle_length; ++n) Show(n, 1);
  for (int round = 0; round < 3; ++round) {
    int drawn = 0;
    for (int n = 0; n < cycle_length; ++n) drawn += Show(n, 1) ? 0 : 1;
    // Each round can miss no fewer than the pictures beyond the store.
    EXPECT_LE(drawn, cycle_length - capacity + 1) << "round " << round;
  }
}

TEST_F(PictureStoreTest, PicturesOfOtherCyclesMakeRoomFirstTheOldestShownFirst) {
  const int capacity = Capacity();
  const int old_cycle = capacity / 2;
  for (int n = 0; n < old_cycle; ++n) Show(1000 + n, 7);
  // The first half of the old cycle is shown again: the second half is now
  // the longest unseen.
  for (int n = 0; n < old_cycle / 2; ++n) EXPECT_TRUE(Show(1000 + n, 7));
  // A new cycle that fills the store: every one of its pictures stays.
  const int new_cycle = capacity - old_cycle / 2;
  for (int n = 0; n < new_cycle; ++n) Show(n, 8);
  for (int n = 0; n < new_cycle; ++n) EXPECT_TRUE(Show(n, 8)) << "picture " << n << " of the current cycle";
  for (int n = 0; n < old_cycle / 2; ++n) EXPECT_TRUE(Show(1000 + n, 7)) << "recently shown picture " << n;
}

TEST_F(PictureStoreTest, TheDrawnBoxHoldsExactlyThePixelsWhoseColourIsNotBlack) {
  ClearSurface();
  PixelAt(10, 20)[1] = 0x40;  // a colour
  PixelAt(30, 5)[0] = 0x01;
  PixelAt(40, 2)[3] = 0x00;   // black of another alpha: not drawn
  PixelAt(50, 40)[2] = 0x80;  // outside the bound below
  EXPECT_EQ(DrawnPixelsBox(PixelBox{0, 0, 45, kSide}), (PixelBox{10, 5, 31, 21}));
  EXPECT_EQ(DrawnPixelsBox(PixelBox{0, 0, kSide, kSide}), (PixelBox{10, 5, 51, 41}));
  EXPECT_TRUE(DrawnPixelsBox(PixelBox{11, 21, 30, 40}).Empty());
}

TEST_F(PictureStoreTest, ARestoredPictureBlackensWhatTheOldOneCoveredOutsideItsBox) {
  ClearSurface();
  PixelAt(3, 4)[0] = 0x11;
  const PixelBox small{3, 4, 4, 5};
  KeepPicture(Key(1), small, 1);
  // Another picture covers a wide box; the small one comes back over it.
  for (int x = 0; x < 20; ++x) PixelAt(x, 10)[0] = 0x22;
  PixelBox box;
  const platform::SurfaceShape* shape = nullptr;
  ASSERT_TRUE(RestorePicture(Key(1), PixelBox{0, 4, 20, 11}, &box, &shape));
  EXPECT_EQ(box, small);
  EXPECT_EQ(DrawnPixelsBox(kWhole), small);
  EXPECT_EQ(PixelAt(3, 4)[0], 0x11);
}

// A picture's shape is kept with it for its box only, counts in the store's
// bytes and comes back with the restore; pictures without one hand none back.
TEST_F(PictureStoreTest, AKeptShapeComesBackWithItsPictureAndCountsInTheBudget) {
  Draw(1);
  KeepPicture(Key(1), kWhole, 1);
  Draw(2);
  KeepPicture(Key(2), kWhole, 1);
  const size_t pixels_only = KeptPictureBytes();
  platform::SurfaceShape shape;
  shape.x1 = kSide, shape.y1 = kSide;
  shape.row_ends.assign(kSide, 1);
  shape.runs = {{3, 4}};
  shape.known = true;
  platform::SurfaceShape other_box = shape;
  other_box.x1 = kSide - 1;
  KeepShape(Key(1), other_box);
  EXPECT_EQ(KeptPictureBytes(), pixels_only) << "a shape of another box is not the picture's";
  KeepShape(Key(1), shape);
  EXPECT_EQ(KeptPictureBytes(), pixels_only + shape.Bytes());

  PixelBox box;
  const platform::SurfaceShape* kept = nullptr;
  ASSERT_TRUE(RestorePicture(Key(1), kWhole, &box, &kept));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->runs, shape.runs);
  EXPECT_EQ(kept->row_ends, shape.row_ends);
  ASSERT_TRUE(RestorePicture(Key(2), kWhole, &box, &kept));
  EXPECT_EQ(kept, nullptr) << "no shape was kept for picture 2";
}

// A shape that no longer fits makes room as a new picture does, never by
// dropping its own picture.
TEST_F(PictureStoreTest, AShapeThatDoesNotFitDropsOtherPicturesNotItsOwn) {
  const int capacity = Capacity();
  for (int n = 0; n < capacity; ++n) Show(n, 1);
  platform::SurfaceShape shape;
  shape.x1 = kSide, shape.y1 = kSide;
  shape.row_ends.assign(kSide, 0);
  shape.known = true;
  const size_t free_bytes = KeptPictureBudget(kSide, kSide) - KeptPictureBytes();
  shape.runs.assign(free_bytes / sizeof(platform::ShapeRun) + 1, platform::ShapeRun{0, 1});
  KeepShape(Key(0), shape);
  EXPECT_LE(KeptPictureBytes(), KeptPictureBudget(kSide, kSide));
  PixelBox box;
  const platform::SurfaceShape* kept = nullptr;
  ASSERT_TRUE(RestorePicture(Key(0), kWhole, &box, &kept));
  EXPECT_NE(kept, nullptr);
}

}  // namespace

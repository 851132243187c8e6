// Sprite frames stored as a part of their picture: where the part goes (a
// power of two on each side, the drawing and a black margin inside it, a
// drawing at the picture's edge keeping that side whole), the wrapped order
// of its texels, and the way back to the whole picture.
#include <gtest/gtest.h>

#include "crop.h"

namespace {

// A 256 x 256 RGB picture drawn (non-black) in columns [x0, x1) and rows
// [y0, y1) counted from the top, each pixel's colour telling its place.
Image Drawn(int x0, int y0, int x1, int y1) {
  Image image(256, 256, 3);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 200;
    }
  return image;
}

struct CropCase {
  const char* what;
  int x0, y0, x1, y1;             // the drawing, rows from the top
  uint32_t x, y;                  // expected part corner, rows from the bottom
  int w, h;                       // expected part size
};

TEST(SpriteCrop, PartIsAPowerOfTwoHoldingTheDrawingAndAMargin) {
  const CropCase cases[] = {
      {"bird in the middle", 70, 100, 175, 198, 59, 43, 128, 128},
      {"one pixel", 10, 250, 11, 251, 9, 4, 4, 4},
      {"near the right edge, clamped inside", 200, 60, 255, 120, 192, 134, 64, 64},
      {"touching the left edge keeps the width whole", 0, 100, 50, 150, 0, 99, 256, 64},
      {"touching the bottom keeps the height whole", 100, 200, 110, 256, 97, 0, 16, 256},
  };
  for (const CropCase& c : cases) {
    SCOPED_TRACE(c.what);
    int w = 0, h = 0;
    const TextureCrop crop = SpriteCrop(Drawn(c.x0, c.y0, c.x1, c.y1), &w, &h);
    EXPECT_EQ(crop.full_w, 256u);
    EXPECT_EQ(crop.full_h, 256u);
    EXPECT_EQ(crop.x, c.x);
    EXPECT_EQ(crop.y, c.y);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  int w = 0, h = 0;
  EXPECT_EQ(SpriteCrop(Image(256, 256, 3), &w, &h).full_w, 0u) << "nothing drawn: stored whole";
}

TEST(SpriteCrop, PartIsStoredWrappedAndRestoresTheWholePicture) {
  const Image whole = Drawn(70, 100, 175, 198);
  int w = 0, h = 0;
  const TextureCrop crop = SpriteCrop(whole, &w, &h);
  const Image part = CutOut(whole, crop, w, h);
  ASSERT_EQ(part.w, w);
  ASSERT_EQ(part.h, h);
  // Whole texel (i, j), j from the bottom, sits at (i mod w, j mod h).
  for (const auto& [i, j] : {std::pair{70, 255 - 100}, std::pair{174, 255 - 197}, std::pair{120, 100}}) {
    const uint8_t* from = whole.At(i, 255 - j);
    const uint8_t* to = part.At(i % w, h - 1 - j % h);
    EXPECT_EQ(std::vector<uint8_t>(from, from + 3), std::vector<uint8_t>(to, to + 3)) << i << "," << j;
  }
  EXPECT_EQ(PlaceInWhole(part, crop).px, whole.px);
  EXPECT_EQ(DropOpaqueAlpha(ToRgba(part)).px, part.px);
}

}  // namespace

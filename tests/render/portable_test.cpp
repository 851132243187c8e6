// The render routines that need no OpenGL context, in every build (the
// Windows one runs under Wine): the row flip and the glyph cell index.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "render/text.h"
#include "render/texture.h"

namespace {

TEST(FlipImageY, ReversesRowsInPlace) {
  struct Case {
    int bytes_per_line, height;
    std::vector<uint8_t> before, after;
    int result;
  };
  const Case cases[] = {
      {3, 0, {1, 2, 3}, {1, 2, 3}, 1},
      {3, 1, {1, 2, 3}, {1, 2, 3}, 1},
      {2, 2, {1, 2, 3, 4}, {3, 4, 1, 2}, 1},
      {1, 3, {1, 2, 3}, {3, 2, 1}, 1},
      {2, 3, {1, 2, 3, 4, 5, 6, 7}, {5, 6, 3, 4, 1, 2, 7}, 1},  // bytes past the image untouched
      {0, 4, {9}, {9}, 1},
      {-1, 2, {1, 2}, {1, 2}, 0},
      {2, -1, {1, 2}, {1, 2}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = c.before;
    EXPECT_EQ(Flip_Image_Y(image.data(), c.bytes_per_line, c.height), c.result)
        << c.bytes_per_line << "x" << c.height;
    EXPECT_EQ(image, c.after) << c.bytes_per_line << "x" << c.height;
  }
}

TEST(ConvertCharToGlASCII, IsTheSignedByteMinus32) {
  const std::pair<char, int> cases[] = {{' ', 0}, {'!', 1}, {'0', 16}, {'+', 11}, {'~', 94},
                                        {'\t', -23}, {'\0', -32}, {'\x7f', 95}, {'\xe9', -55}, {'\x80', -160}};
  for (const auto& [c, index] : cases) EXPECT_EQ(ConvertCharToGlASCII(c), index) << int(c);
}

}  // namespace

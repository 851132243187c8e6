// PackedPixels: unpacking gives back the bytes packed, for any picture, and a
// picture mostly of one texel keeps few bytes, wherever that texel begins.
#include "render/packed_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Picture {
  const char* what;
  int w, h, channels;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Filled(int w, int h, int channels, std::vector<uint8_t> texel) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < w * h; ++i) bytes.insert(bytes.end(), texel.begin(), texel.begin() + channels);
  return bytes;
}

void Put(std::vector<uint8_t>& bytes, int w, int channels, int x, int y, std::vector<uint8_t> texel) {
  for (int c = 0; c < channels; ++c) bytes[size_t((y * w + x) * channels + c)] = texel[size_t(c)];
}

std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  const std::vector<uint8_t> black = {0, 0, 0, 255}, red = {200, 0, 0, 255};
  pictures.push_back({"all one texel", 16, 8, 4, Filled(16, 8, 4, black)});
  {
    // Runs at both ends of rows, one texel long and across the 8-texel steps.
    Picture p{"runs at the edges", 19, 5, 4, Filled(19, 5, 4, black)};
    Put(p.bytes, 19, 4, 18, 0, red);
    Put(p.bytes, 19, 4, 1, 1, red);
    for (int x = 7; x < 19; ++x) Put(p.bytes, 19, 4, x, 2, red);
    Put(p.bytes, 19, 4, 8, 4, {0, 0, 0, 254});  // differs in alpha only
    pictures.push_back(std::move(p));
  }
  {
    // The first texel differs from all others.
    Picture p{"first texel alone", 9, 3, 4, Filled(9, 3, 4, red)};
    Put(p.bytes, 9, 4, 0, 0, black);
    pictures.push_back(std::move(p));
  }
  std::mt19937 random(7);
  for (int channels : {1, 3, 4}) {
    Picture p{"random, a third the fill", 33, 17, channels, Filled(33, 17, channels, red)};
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 33; ++x)
        if (random() % 3 != 0 && (x | y) != 0)
          Put(p.bytes, 33, channels, x, y,
              {uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())});
    pictures.push_back(std::move(p));
  }
  pictures.push_back({"one texel", 1, 1, 3, {1, 2, 3}});
  return pictures;
}

TEST(PackedPixels, UnpacksToTheBytesPacked) {
  for (const Picture& p : Pictures()) {
    const PackedPixels packed(p.bytes.data(), p.w, p.h, p.channels);
    EXPECT_EQ(packed.UnpackedBytes(), p.bytes.size()) << p.what;
    std::vector<uint8_t> out(p.bytes.size() + 1, 0xAB);
    packed.Unpack(out.data());
    EXPECT_EQ(out.back(), 0xAB) << p.what << ": wrote past the picture";
    out.pop_back();
    EXPECT_EQ(out, p.bytes) << p.what << " (" << p.channels << " channels)";
  }
}

// Kept without alpha, a picture's texels other than its black fill come back
// with their colour and opaque (a black one of another alpha too), the fill's
// as they were, for a byte less each; three channels are kept whole.
TEST(PackedPixels, WithoutAlphaUnpacksTheOtherTexelsColoursOpaque) {
  const std::vector<uint8_t> black = {0, 0, 0, 255};
  std::vector<uint8_t> bytes = Filled(23, 6, 4, black), opaque = bytes;
  std::mt19937 random(3);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 23; ++x) {
      if (random() % 4 != 0) continue;
      const std::vector<uint8_t> texel = {uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                          uint8_t(random() % 2 ? 0 : 254)};
      Put(bytes, 23, 4, x, y, texel);
      Put(opaque, 23, 4, x, y, {texel[0], texel[1], texel[2], 255});
    }
  Put(bytes, 23, 4, 22, 5, {0, 0, 0, 254});  // black of another alpha
  Put(opaque, 23, 4, 22, 5, black);
  size_t others = 0;
  for (size_t t = 0; t < bytes.size(); t += 4) others += std::memcmp(&bytes[t], black.data(), 4) != 0;
  const PackedPixels packed(bytes.data(), 23, 6, 4, PackedPixels::Alpha::kOpaque);
  std::vector<uint8_t> out(bytes.size() + 1, 0xAB);
  packed.Unpack(out.data());
  EXPECT_EQ(out.back(), 0xAB) << "wrote past the picture";
  out.pop_back();
  EXPECT_EQ(out, opaque);
  EXPECT_EQ(PackedPixels(bytes.data(), 23, 6, 4).PackedBytes() - packed.PackedBytes(), others);

  const std::vector<uint8_t> rgb = {0, 0, 0, 9, 8, 7, 0, 0, 0};
  const PackedPixels three(rgb.data(), 3, 1, 3, PackedPixels::Alpha::kOpaque);
  std::vector<uint8_t> rgb_out(rgb.size());
  three.Unpack(rgb_out.data());
  EXPECT_EQ(rgb_out, rgb);
}

TEST(PackedPixels, KeepsOnlyTheOtherTexelsAndTheirPlaces) {
  // A 128 x 128 frame, black around a 20 x 10 drawing.
  std::vector<uint8_t> bytes = Filled(128, 128, 4, {0, 0, 0, 255});
  for (int y = 50; y < 60; ++y)
    for (int x = 40; x < 60; ++x) Put(bytes, 128, 4, x, y, {uint8_t(x), uint8_t(y), 9, 255});
  const PackedPixels packed(bytes.data(), 128, 128, 4);
  // Per row a count, per drawn row one run's place and its 20 texels.
  EXPECT_EQ(packed.PackedBytes(), 128u * 2 + 10u * (4 + 20 * 4));
  // Stored wrapped, the frame begins inside its drawing: the same bytes kept.
  std::vector<uint8_t> wrapped(bytes.size());
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      std::memcpy(&wrapped[size_t(((y + 128 - 50) % 128 * 128 + (x + 128 - 40) % 128) * 4)],
                  &bytes[size_t((y * 128 + x) * 4)], 4);
  const PackedPixels packed_wrapped(wrapped.data(), 128, 128, 4);
  EXPECT_EQ(packed_wrapped.PackedBytes(), packed.PackedBytes());
  std::vector<uint8_t> out(wrapped.size());
  packed_wrapped.Unpack(out.data());
  EXPECT_EQ(out, wrapped);
}

}  // namespace

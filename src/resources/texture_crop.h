// The "_crop" record of a texture-pack image: the pack may store a sprite cut
// to the box that holds its drawn pixels, and this record says where that box
// sits in the whole picture. Sixteen bytes, little-endian unsigned 32-bit:
// the whole picture's width and height, then the stored part's left column
// and bottom row inside it (rows counted from the bottom, as the "_data"
// record stores them). The "_info" record gives the stored part's own size.
// An image without the record is stored whole. Everything outside the part
// is pure black, and so is a margin of at least one texel inside each edge of
// the part that is not an edge of the whole picture. The part's sides are
// powers of two, and its texels are stored wrapped: texel (i, j) of the whole
// picture, for i in x .. x + w - 1 and j in y .. y + h - 1, is texel
// (i mod w, j mod h) of the stored part. So a repeating texture of the part,
// addressed with the whole picture's texture coordinates scaled by the
// powers of two full_w / w and full_h / h, finds each texel by the very
// arithmetic that finds it in the whole picture.
#pragma once

#include <cstdint>

struct TextureCrop {
  uint32_t full_w = 0, full_h = 0;  // the whole picture
  uint32_t x = 0, y = 0;            // the stored part's bottom-left corner in it
};

constexpr unsigned kTextureCropBytes = 16;

inline void EncodeTextureCrop(const TextureCrop& crop, unsigned char* out) {
  const uint32_t fields[4] = {crop.full_w, crop.full_h, crop.x, crop.y};
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<unsigned char>(fields[i] >> (8 * b));
}

inline TextureCrop DecodeTextureCrop(const unsigned char* in) {
  uint32_t fields[4];
  for (int i = 0; i < 4; ++i)
    fields[i] = uint32_t(in[i * 4]) | uint32_t(in[i * 4 + 1]) << 8 | uint32_t(in[i * 4 + 2]) << 16 |
                uint32_t(in[i * 4 + 3]) << 24;
  TextureCrop crop;
  crop.full_w = fields[0], crop.full_h = fields[1], crop.x = fields[2], crop.y = fields[3];
  return crop;
}

// Whether a stored part of part_w x part_h lies inside the whole picture.
inline bool CropFits(const TextureCrop& crop, uint64_t part_w, uint64_t part_h) {
  return part_w > 0 && part_h > 0 && uint64_t{crop.x} + part_w <= crop.full_w &&
         uint64_t{crop.y} + part_h <= crop.full_h;
}

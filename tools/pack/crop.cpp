// Finding, cutting and restoring the stored part of a sprite frame.
#include "crop.h"

#include <algorithm>
#include <cstring>

namespace {

int PowerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

// One side of the part: [lo, hi) drawn, within [0, full). Returns the start;
// *size is a power of two, the drawn span and a black margin of at least one
// texel on each side centred in it. A drawing that reaches an edge of the
// picture keeps that side whole.
int PartSide(int lo, int hi, int full, int* size) {
  if (lo == 0 || hi == full) {
    *size = full;
    return 0;
  }
  lo -= 1;
  hi += 1;
  const int n = PowerOfTwoAtLeast(hi - lo);
  if (n >= full) {
    *size = full;
    return 0;
  }
  *size = n;
  return std::clamp(lo - (n - (hi - lo)) / 2, 0, full - n);
}

}  // namespace

TextureCrop SpriteCrop(const Image& rgb, int* part_w, int* part_h) {
  int x0 = rgb.w, y0 = rgb.h, x1 = -1, y1 = -1;  // top-down rows
  for (int y = 0; y < rgb.h; ++y)
    for (int x = 0; x < rgb.w; ++x) {
      const uint8_t* p = rgb.At(x, y);
      if (!p[0] && !p[1] && !p[2]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  if (x1 < 0) return TextureCrop();
  TextureCrop crop;
  crop.full_w = uint32_t(rgb.w), crop.full_h = uint32_t(rgb.h);
  crop.x = uint32_t(PartSide(x0, x1, rgb.w, part_w));
  // Rows of the record run bottom-up: the drawn rows [y0, y1) from the top
  // are [h - y1, h - y0) from the bottom.
  crop.y = uint32_t(PartSide(rgb.h - y1, rgb.h - y0, rgb.h, part_h));
  return crop;
}

// Images hold rows top-down; the crop counts rows bottom-up. Whole texel
// (i, j) (j from the bottom) is stored at (i mod w, j mod h) of the part.
Image CutOut(const Image& image, const TextureCrop& crop, int part_w, int part_h) {
  Image part(part_w, part_h, image.channels);
  for (int j = int(crop.y); j < int(crop.y) + part_h; ++j)
    for (int i = int(crop.x); i < int(crop.x) + part_w; ++i)
      std::memcpy(part.At(i % part_w, part_h - 1 - j % part_h), image.At(i, image.h - 1 - j), size_t(image.channels));
  return part;
}

Image PlaceInWhole(const Image& part, const TextureCrop& crop) {
  Image whole(int(crop.full_w), int(crop.full_h), part.channels);
  for (int j = int(crop.y); j < int(crop.y) + part.h; ++j)
    for (int i = int(crop.x); i < int(crop.x) + part.w; ++i)
      std::memcpy(whole.At(i, whole.h - 1 - j), part.At(i % part.w, part.h - 1 - j % part.h), size_t(part.channels));
  return whole;
}

Image DropOpaqueAlpha(const Image& image) {
  if (image.channels != 4) return image;
  const size_t n = size_t(image.w) * image.h;
  for (size_t i = 0; i < n; ++i)
    if (image.px[i * 4 + 3] != 255) return image;
  Image rgb(image.w, image.h, 3);
  for (size_t i = 0; i < n; ++i) std::memcpy(&rgb.px[i * 3], &image.px[i * 4], 3);
  return rgb;
}

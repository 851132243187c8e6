// PNG through libpng's simplified API, and the pack's record layout.
#include "image.h"

#include <png.h>

#include <cstring>

// Works in two steps: the begin call reads the header, so size and format can be checked, and the
// finish call decodes into the buffer allocated between them. *out is assigned only after both
// succeed.
bool ReadPng(const std::string& path, Image* out, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = std::string("not a readable PNG file (") + png.message + ")";
    return false;
  }
  // After the begin call, format describes the file; the value stored back selects what the finish
  // call produces. libpng then converts palette, grey and 16-bit pictures to the 8-bit layout
  // asked for.
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Checked before the buffer is allocated, which caps it at 8192 * 8192 * 4 = 268435456 bytes.
  // Leaving before the finish call means the png state has to be freed here.
  if (png.width == 0 || png.height == 0 || png.width > 8192 || png.height > 8192) {
    png_image_free(&png);
    *error = "unsupported picture size " + std::to_string(png.width) + "x" + std::to_string(png.height);
    return false;
  }
  Image image(int(png.width), int(png.height), alpha ? 4 : 3);
  // A row stride of 0 means tightly packed rows, which is how Image stores them. No background
  // colour is needed because alpha is never removed.
  if (!png_image_finish_read(&png, nullptr, image.px.data(), 0, nullptr)) {
    *error = std::string("damaged PNG data (") + png.message + ")";
    png_image_free(&png);
    return false;
  }
  *out = std::move(image);
  return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.w);
  png.height = png_uint_32(image.h);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.px.data(), 0, nullptr)) {
    *error = std::string("cannot write PNG (") + png.message + ")";
    return false;
  }
  return true;
}

namespace {

// Lowest byte first whatever the host's byte order: 258 is stored as 2, 1, 0, 0. GetU32 is the
// exact inverse.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<uint8_t> InfoRecord(const Image& image) {
  std::vector<uint8_t> info(12, 0);
  PutU32(&info[0], uint32_t(image.w));
  PutU32(&info[4], uint32_t(image.h));
  info[8] = image.channels == 4 ? 1 : 0;
  return info;
}

std::vector<uint8_t> DataRecord(const Image& image) {
  std::vector<uint8_t> data(image.px.size());
  const size_t row = size_t(image.w) * image.channels;
  // Row y lands at h - 1 - y: with three rows, row 0 goes to 2 and row 1 stays. ImageFromRecords
  // applies the same flip to undo it.
  for (int y = 0; y < image.h; ++y)
    std::memcpy(&data[size_t(image.h - 1 - y) * row], &image.px[size_t(y) * row], row);
  return data;
}

bool ImageFromRecords(const std::vector<uint8_t>& info, const std::vector<uint8_t>& data, Image* out) {
  if (info.size() != 12) return false;
  const uint64_t w = GetU32(&info[0]), h = GetU32(&info[4]);
  const int channels = info[8] ? 4 : 3;
  // The side limits are tested before the product, so w * h * channels cannot overflow, and an
  // exact size match keeps the row copies below inside data.
  if (w == 0 || h == 0 || w > 8192 || h > 8192 || w * h * channels != data.size()) return false;
  Image image(int(w), int(h), channels);
  const size_t row = size_t(w) * channels;
  for (size_t y = 0; y < h; ++y) std::memcpy(&image.px[y * row], &data[(h - 1 - y) * row], row);
  *out = std::move(image);
  return true;
}

Image ToRgb(const Image& image) {
  if (image.channels == 3) return image;
  Image rgb(image.w, image.h, 3);
  for (size_t i = 0, n = size_t(image.w) * image.h; i < n; ++i) {
    const uint8_t* s = &image.px[i * 4];
    uint8_t* d = &rgb.px[i * 3];
    if (s[3] < 128) continue;  // stays black: shows the desktop
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
    // An opaque (0,0,0) becomes (1,1,1), so SpriteCrop, which skips pure black, still counts it as
    // drawn.
    if (!d[0] && !d[1] && !d[2]) d[0] = d[1] = d[2] = 1;
  }
  return rgb;
}

Image ToRgba(const Image& image) {
  if (image.channels == 4) return image;
  Image rgba(image.w, image.h, 4);
  for (size_t i = 0, n = size_t(image.w) * image.h; i < n; ++i) {
    std::memcpy(&rgba.px[i * 4], &image.px[i * 3], 3);
    // Full opacity everywhere is what lets DropOpaqueAlpha turn a stored sprite part back into
    // RGB.
    rgba.px[i * 4 + 3] = 255;
  }
  return rgba;
}

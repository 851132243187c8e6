// Image: 8-bit pixels, top row first, RGB or RGBA; PNG files through libpng,
// and conversion to and from the pack's record layout (bottom row first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int w = 0, h = 0, channels = 0;  // channels 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> px;          // w*h*channels bytes, rows top to bottom

  Image() = default;
  Image(int width, int height, int ch) : w(width), h(height), channels(ch), px(size_t(width) * height * ch, 0) {}
  uint8_t* At(int x, int y) { return &px[(size_t(y) * w + x) * channels]; }
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * channels]; }
};

// Reads a PNG of any colour type and depth as 8-bit RGB (no alpha in the file)
// or RGBA. On failure returns false and sets error to a plain description.
bool ReadPng(const std::string& path, Image* out, std::string* error);
// Writes RGB or RGBA; deterministic (no time stamps or text chunks).
bool WritePng(const std::string& path, const Image& image, std::string* error);

// Pack records: the 12-byte header and the pixel rows bottom-up.
std::vector<uint8_t> InfoRecord(const Image& image);
std::vector<uint8_t> DataRecord(const Image& image);
// Rebuilds an image from its records; false when the sizes disagree.
bool ImageFromRecords(const std::vector<uint8_t>& info, const std::vector<uint8_t>& data, Image* out);

// Channel conversions: RGBA to RGB keys low alpha to black (the transparent
// colour) and keeps drawn pixels off pure black; RGB to RGBA is opaque.
Image ToRgb(const Image& image);
Image ToRgba(const Image& image);

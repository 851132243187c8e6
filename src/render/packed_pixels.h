// A picture's texels kept in the program's memory without the texels that
// equal its most common one (for the bird's frames: the black around the
// drawing, four fifths of them). Each row is its runs of other texels, so unpacking
// gives back the same bytes: nothing is converted, the rows stay bottom-up.
// A picture whose fourth channel nobody reads (a surface's alpha) can keep
// only the colour of its runs' texels, a quarter less, and get them back
// opaque.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class PackedPixels {
 public:
  PackedPixels() = default;
  // Packs width x height texels of channels bytes each (1 to 4), rows of
  // width * channels bytes one after the other. With kOpaque and 4 channels
  // the runs' texels unpack with their fourth byte 0xff (the fill's texels
  // as they were).
  enum class Alpha { kKept, kOpaque };
  PackedPixels(const unsigned char* pixels, int width, int height, int channels, Alpha alpha = Alpha::kKept);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Channels() const { return channels_; }
  // The bytes the picture has unpacked, and the bytes kept for it.
  size_t UnpackedBytes() const { return size_t(width_) * size_t(height_) * size_t(channels_); }
  size_t PackedBytes() const { return size_; }
  // Writes the picture's UnpackedBytes() bytes into out.
  void Unpack(unsigned char* out) const;
  // Writes row y of the picture at first_row + y * row_step (a step of either
  // sign, at least a row's bytes apart).
  void Unpack(unsigned char* first_row, ptrdiff_t row_step) const;

 private:
  int width_ = 0, height_ = 0, channels_ = 0;
  int stored_channels_ = 0;  // bytes kept per texel of a run
  unsigned char fill_[4] = {};
  // Per row: a 16-bit count of runs; per run a 16-bit first column, a 16-bit
  // length and its texels, stored_channels_ bytes each.
  std::unique_ptr<unsigned char[]> bytes_;
  size_t size_ = 0;
};

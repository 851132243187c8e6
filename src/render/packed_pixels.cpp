// PackedPixels: runs of the texels that differ from the fill, row by row.
#include "render/packed_pixels.h"

#include <cstring>
#include <vector>

#include "common/program_state.h"

namespace {

// One working buffer for every picture packed, kept between them.
#define WC_PACKED_PIXELS_STATE(X) X(std::vector<unsigned char>, pack_buffer, )
WC_PACKED_PIXELS_STATE(WC_DEFINE_STATE)

void PutU16(std::vector<unsigned char>& out, size_t at, unsigned v) {
  out[at] = static_cast<unsigned char>(v);
  out[at + 1] = static_cast<unsigned char>(v >> 8);
}

unsigned GetU16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// The first column at or after x whose texel is the fill (same == true) or
// is not (same == false); width when there is none.
int Scan(const unsigned char* row, int x, int width, int channels, const unsigned char* fill, bool same) {
  if (channels == 4) {
    uint32_t f, t;
    std::memcpy(&f, fill, 4);
    if (!same) {
      // Long stretches of the fill: eight texels a step while all match.
      while (x + 8 <= width) {
        uint64_t a[4], f2 = uint64_t{f} << 32 | f;
        std::memcpy(a, row + 4 * x, sizeof a);
        if (((a[0] ^ f2) | (a[1] ^ f2) | (a[2] ^ f2) | (a[3] ^ f2)) != 0) break;
        x += 8;
      }
    }
    for (; x < width; ++x) {
      std::memcpy(&t, row + 4 * x, 4);
      if ((t == f) == same) return x;
    }
    return width;
  }
  for (; x < width; ++x)
    if ((std::memcmp(row + size_t(x) * size_t(channels), fill, size_t(channels)) == 0) == same) return x;
  return width;
}

}  // namespace

WC_REGISTER_STATE(packed_pixels, WC_PACKED_PIXELS_STATE)

PackedPixels::PackedPixels(const unsigned char* pixels, int width, int height, int channels, Alpha alpha)
    : width_(width), height_(height), channels_(channels),
      stored_channels_(alpha == Alpha::kOpaque && channels == 4 ? 3 : channels) {
  if (width <= 0 || height <= 0 || channels < 1 || channels > 4 || width > 0xFFFF) {
    width_ = height_ = channels_ = stored_channels_ = 0;
    return;
  }
  // The fill is the texel most of a sample holds (a majority vote over four
  // texels a row): a frame stored wrapped may begin inside its drawing.
  const size_t row_bytes = size_t(width) * size_t(channels);
  const unsigned char* candidate = pixels;
  int votes = 0;
  for (int y = 0; y < height; ++y)
    for (int q = 0; q < 4; ++q) {
      const unsigned char* t = pixels + size_t(y) * row_bytes + size_t(q * width / 4) * size_t(channels);
      if (votes == 0) {
        candidate = t;
        votes = 1;
      } else {
        votes += std::memcmp(t, candidate, size_t(channels)) == 0 ? 1 : -1;
      }
    }
  std::memcpy(fill_, candidate, size_t(channels));
  std::vector<unsigned char>& out = pack_buffer;
  out.clear();
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = pixels + size_t(y) * row_bytes;
    const size_t count_at = out.size();
    out.resize(out.size() + 2);
    unsigned runs = 0;
    int x = Scan(row, 0, width, channels, fill_, false);
    while (x < width) {
      const int end = Scan(row, x, width, channels, fill_, true);
      const size_t at = out.size();
      const size_t run_bytes = size_t(end - x) * size_t(stored_channels_);
      out.resize(at + 4 + run_bytes);
      PutU16(out, at, unsigned(x));
      PutU16(out, at + 2, unsigned(end - x));
      if (stored_channels_ == channels) {
        std::memcpy(out.data() + at + 4, row + size_t(x) * size_t(channels), run_bytes);
      } else {
        unsigned char* to = out.data() + at + 4;
        for (int t = x; t < end; ++t, to += 3) std::memcpy(to, row + size_t(t) * 4, 3);
      }
      ++runs;
      x = Scan(row, end, width, channels, fill_, false);
    }
    PutU16(out, count_at, runs);  // at most width / 2 + 1 runs: fits
  }
  size_ = out.size();
  bytes_.reset(new unsigned char[size_]);
  std::memcpy(bytes_.get(), out.data(), size_);
}

void PackedPixels::Unpack(unsigned char* out) const {
  Unpack(out, static_cast<ptrdiff_t>(size_t(width_) * size_t(channels_)));
}

void PackedPixels::Unpack(unsigned char* first_row, ptrdiff_t row_step) const {
  const size_t channels = size_t(channels_), width = size_t(width_);
  uint32_t f = 0;
  std::memcpy(&f, fill_, 4);
  const unsigned char* p = bytes_.get();
  for (int y = 0; y < height_; ++y) {
    unsigned char* row = first_row + y * row_step;
    if (channels == 4) {
      for (size_t i = 0; i < width; ++i) std::memcpy(row + 4 * i, &f, 4);
    } else {
      for (size_t i = 0; i < width; ++i) std::memcpy(row + channels * i, fill_, channels);
    }
    const unsigned runs = GetU16(p);
    p += 2;
    for (unsigned r = 0; r < runs; ++r) {
      const size_t x = GetU16(p), n = GetU16(p + 2);
      if (size_t(stored_channels_) == channels) {
        std::memcpy(row + x * channels, p + 4, n * channels);
        p += 4 + n * channels;
        continue;
      }
      // Four bytes a texel at once, the fourth (the next texel's first) then
      // made opaque; the run's last texel, whose next byte lies beyond the
      // run, byte by byte.
      const unsigned char* from = p + 4;
      unsigned char* to = row + x * 4;
      for (size_t i = 1; i < n; ++i, to += 4, from += 3) {
        std::memcpy(to, from, 4);
        to[3] = 0xff;
      }
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0xff;
      p = from + 3;
    }
  }
}

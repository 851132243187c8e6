// Sprite frames: the bird drawn with antialiasing into a transparent surface,
// then made two-level for the colour-keyed window: what the bird covers for
// the most part keeps its colour (never pure black), the rest is black.
#include <cairo.h>

#include <cstring>

#include "art/art.h"
#include "art/poses.h"

namespace {

const int kSide = 256;
const size_t kPinhole = 12;  // walled-in black areas up to this size are closed
const uint8_t kOutline[3] = {74, 38, 18};

bool Black(const Image& image, int i) {
  const uint8_t* p = &image.px[size_t(i) * 3];
  return !p[0] && !p[1] && !p[2];
}

// Black regions not connected to the frame's border are holes in the bird:
// the small ones are gaps between parts and get the outline colour. Only the
// box round the bird is searched: everything outside it is open black.
void ClosePinholes(Image* image) {
  int x0 = kSide, y0 = kSide, x1 = -1, y1 = -1;
  for (int i = 0; i < kSide * kSide; ++i) {
    if (Black(*image, i)) continue;
    x0 = std::min(x0, i % kSide), x1 = std::max(x1, i % kSide);
    y0 = std::min(y0, i / kSide), y1 = std::max(y1, i / kSide);
  }
  if (x1 < 0) return;
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(kSide - 1, x1 + 1), y1 = std::min(kSide - 1, y1 + 1);
  std::vector<char> seen(size_t(kSide) * kSide, 0);
  std::vector<int> stack, members;
  for (int sy = y0; sy <= y1; ++sy) {
    for (int sx = x0; sx <= x1; ++sx) {
      const int start = sy * kSide + sx;
      if (seen[size_t(start)] || !Black(*image, start)) continue;
      members.clear();
      stack.assign(1, start);
      seen[size_t(start)] = 1;
      bool open = false;  // reaches the box's edge, and so the desktop
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        members.push_back(at);
        const int x = at % kSide, y = at / kSide;
        open = open || x == x0 || y == y0 || x == x1 || y == y1;
        const int next[4] = {x > x0 ? at - 1 : -1, x < x1 ? at + 1 : -1, y > y0 ? at - kSide : -1,
                             y < y1 ? at + kSide : -1};
        for (int n : next) {
          if (n < 0 || seen[size_t(n)] || !Black(*image, n)) continue;
          seen[size_t(n)] = 1;
          stack.push_back(n);
        }
      }
      if (open || members.size() > kPinhole) continue;
      for (int i : members) std::memcpy(&image->px[size_t(i) * 3], kOutline, 3);
    }
  }
}

Image Render(const Pose& pose, Trim trim) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  double x, y;
  FeetPoint(trim, &x, &y);
  cairo_translate(cr, x, y);
  DrawBird(cr, pose);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  Image image(kSide, kSide, 3);
  const uint8_t* base = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < kSide; ++row) {
    for (int col = 0; col < kSide; ++col) {
      uint32_t v;
      std::memcpy(&v, base + size_t(row) * stride + size_t(col) * 4, 4);
      const unsigned a = v >> 24;
      if (a < 128) continue;
      uint8_t* d = image.At(col, row);
      // Cairo stores premultiplied colour; undo it so edges keep their hue.
      for (int c = 0; c < 3; ++c) {
        const unsigned premultiplied = (v >> (16 - 8 * c)) & 0xFF;
        const unsigned straight = (premultiplied * 255 + a / 2) / a;
        d[c] = uint8_t(straight > 255 ? 255 : straight);
      }
      if (!d[0] && !d[1] && !d[2]) d[0] = d[1] = d[2] = 1;
    }
  }
  cairo_surface_destroy(surface);
  ClosePinholes(&image);
  return image;
}

}  // namespace

Image DrawIdleFrame(int set, int frame) { return Render(IdlePose(set - 1, frame - 1), IdleTrim(set - 1)); }
Image DrawFlyFrame(int set, int frame) { return Render(FlyPose(set - 1, frame - 1), FlyTrim()); }
Image DrawLandFrame(int frame) { return Render(TakeOffPose(frame - 1), LandTrim()); }

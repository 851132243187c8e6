// Unpremultiplies cairo's ARGB32 pixels into RGBA rows.
#include "art/cairo_image.h"

#include <cstring>

// Copies a cairo image surface into a new Image, flushing pending drawing first; the surface stays
// the caller's to destroy.
Image ImageFromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* base = cairo_image_surface_get_data(surface);
  Image image(w, h, 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      std::memcpy(&v, base + size_t(y) * stride + size_t(x) * 4, 4);
      const unsigned a = v >> 24;
      uint8_t* d = image.At(x, y);
      d[3] = uint8_t(a);
      if (!a) continue;
      for (int c = 0; c < 3; ++c) {
        // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // Zero alpha was skipped above, so the division is defined.
        const unsigned straight = ((v >> (16 - 8 * c)) & 0xFF) * 255 + a / 2;
        d[c] = uint8_t(straight / a > 255 ? 255 : straight / a);
      }
    }
  }
  return image;
}

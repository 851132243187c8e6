// The bitmap font: white glyphs of a Debian-shipped TrueType font rendered
// with FreeType into a 16 x 16 grid of 32-pixel cells (codes 32..126 in the
// top six rows), each glyph in the middle of its cell because the text pen
// advances only about half a cell. The glow is the same grid, widened and
// blurred, in the outline brown: drawn under the text it keeps the white
// figures readable over any icon or desktop.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "art/art.h"

namespace {

// Condensed letters: tall enough to read, narrow enough for the pen's advance.
const int kSide = 512, kCell = 32, kPixelSize = 25;

void Fail(const char* what) {
  std::fprintf(stderr, "windcourier-pack: font %s: %s\n", WC_PACK_FONT, what);
  std::exit(1);
}

}  // namespace

Image DrawFont() {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library)) Fail("FreeType does not start");
  if (FT_New_Face(library, WC_PACK_FONT, 0, &face)) Fail("cannot be opened (install fonts-dejavu-core)");
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  // Baseline placed so that a figure's height is centred in the cell.
  if (FT_Load_Char(face, '0', FT_LOAD_RENDER)) Fail("has no figures");
  const int baseline = kCell / 2 + face->glyph->bitmap_top / 2;

  Image font(kSide, kSide, 4);
  for (int code = 33; code < 127; ++code) {
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = face->glyph;
    const int index = code - 32, cell_x = (index % 16) * kCell, cell_y = (index / 16) * kCell;
    const int left = cell_x + (kCell - int(g->bitmap.width)) / 2;
    const int top = cell_y + baseline - g->bitmap_top;
    for (int y = 0; y < int(g->bitmap.rows); ++y) {
      for (int x = 0; x < int(g->bitmap.width); ++x) {
        const int px = left + x, py = top + y;
        if (px < cell_x || px >= cell_x + kCell || py < cell_y || py >= cell_y + kCell) continue;
        uint8_t* d = font.At(px, py);
        d[0] = d[1] = d[2] = 255;
        d[3] = g->bitmap.buffer[y * g->bitmap.pitch + x];
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return font;
}

Image DrawGlow(const Image& font) {
  // Coverage widened by 2 pixels, then two box blurs of radius 2, cell by cell.
  std::vector<int> a(size_t(kSide) * kSide, 0), b(a.size(), 0);
  auto at = [](int x, int y) { return size_t(y) * kSide + x; };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) a[at(x, y)] = font.At(x, y)[3];
  auto pass = [&](std::vector<int>& src, std::vector<int>& dst, int radius, bool horizontal, bool max) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int cell_lo = ((horizontal ? x : y) / kCell) * kCell, cell_hi = cell_lo + kCell - 1;
        int acc = 0, n = 0;
        for (int d = -radius; d <= radius; ++d) {
          const int p = (horizontal ? x : y) + d;
          if (p < cell_lo || p > cell_hi) continue;
          const int v = src[horizontal ? at(p, y) : at(x, p)];
          acc = max ? std::max(acc, v) : acc + v;
          ++n;
        }
        dst[at(x, y)] = max ? acc : acc / n;
      }
    }
  };
  pass(a, b, 2, true, true);
  pass(b, a, 2, false, true);
  for (int i = 0; i < 2; ++i) {
    pass(a, b, 2, true, false);
    pass(b, a, 2, false, false);
  }
  Image glow(kSide, kSide, 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* d = glow.At(x, y);
      d[0] = 74, d[1] = 38, d[2] = 18;
      d[3] = uint8_t(std::min(255, a[at(x, y)] * 3 / 2));
    }
  }
  return glow;
}

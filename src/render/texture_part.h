// Which part of its whole picture a texture holds. The pack may store a sprite
// cut to the box of its drawn pixels (everything outside is black), its
// texels wrapped so that a repeating texture addressed with the whole
// picture's coordinates, scaled by a power of two, finds each texel as the
// whole picture would; drawn only over that box, it gives the same pixels.
#pragma once

struct TexturePart {
  // Corners as fractions of the whole picture, (x0, y0) bottom-left.
  float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
  // The whole picture's size over the part's, powers of two: the factors
  // from the whole picture's texture coordinates to the part's.
  float scale_s = 1.0f, scale_t = 1.0f;
  // One texel of the whole picture, as a fraction of its width and height.
  float texel_w = 0.0f, texel_h = 0.0f;
  bool Whole() const { return scale_s == 1.0f && scale_t == 1.0f; }
};

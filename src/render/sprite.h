// The one textured square everything in the scene is drawn with, in the
// 512 x 512 drawing space that covers the whole host window.
#pragma once

#include "math/vector3f.h"
#include "render/pixel_box.h"
#include "render/texture_part.h"

// Draws the bound texture on a 512-unit square centred at (256 + t.x, 256 + t.y),
// scaled by |s| and mirrored horizontally when s < 0; w shifts the texture
// coordinates. Enables GL_TEXTURE_2D; leaves both matrices and the modelview
// matrix mode as it found them.
void RenderOnViewport(vector3f w, float s, vector3f t);
// The same square for a texture that holds only part of its picture: only
// that part of the square is drawn, where the part sits in the picture.
void RenderPartOnViewport(const TexturePart& part, vector3f w, float s, vector3f t);

// The pixels of a width x height surface that RenderPartOnViewport (part, w,
// s, t) can draw.
PixelBox SquarePixels(const TexturePart& part, float s, vector3f t, int width, int height);

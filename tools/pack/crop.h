// Sprite frames cut to the box of their drawn pixels: the pack stores the
// part (four bytes a texel, opaque, the layout the rasterizer keeps) and a
// "_crop" record of where it sits; readers put it back into the whole picture.
#pragma once

#include "image.h"
#include "resources/texture_crop.h"

// The part of an RGB sprite frame to store: every pixel that is not pure
// black lies inside it, with a black margin of one pixel where the picture
// has room, and each side is a power of two. Null crop (full_w 0) for a
// picture with nothing drawn, which is stored whole. A side whose drawing
// reaches the picture's edge is kept whole.
TextureCrop SpriteCrop(const Image& rgb, int* part_w, int* part_h);

// The part of image given by crop (rows counted from the bottom), its texels
// in the wrapped order of the "_crop" record.
Image CutOut(const Image& image, const TextureCrop& crop, int part_w, int part_h);
// The whole picture: part placed where crop says, black (transparent black
// for RGBA) around it.
Image PlaceInWhole(const Image& part, const TextureCrop& crop);
// RGBA whose every alpha is 255 as RGB; any other image unchanged.
Image DropOpaqueAlpha(const Image& image);

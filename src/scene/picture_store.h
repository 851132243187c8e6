// Pictures kept as the surface showed them. The bird's animations show the
// same few dozen pictures over and over, and a picture is a function of its
// key alone, so a picture shown again is copied back into the surface's
// memory instead of being drawn: with a software rasterizer, drawing costs
// many times the copy.
#pragma once

#include <cstddef>

#include "render/pixel_box.h"
#include "scene/picture.h"

// At most this many bytes of pixels are kept; when a new picture would not
// fit, kept ones chosen at random make room (a fixed choice such as the
// oldest would keep none of an animation cycle longer than the store).
constexpr size_t kKeptPictureBytes = 5u << 20;

// Keeps the surface's pixels inside box as the picture's, just drawn there.
void KeepPicture(const PictureKey& picture, const PixelBox& box);
// When the picture is kept: writes black over every pixel of clear and the
// picture's pixels over its box, and returns true; the surface then holds
// what drawing the picture over clear would have left. Until OpenGL next
// draws, only glFlush and glFinish may be called: a renderer with a buffer
// of its own copies it over the surface when other calls mark it drawn
// (Mesa's, after reading pixels back).
bool RestorePicture(const PictureKey& picture, const PixelBox& clear);
// Drops every kept picture (new textures or a new surface).
void ForgetPictures();
// The bytes of pixels kept now, and the pictures restored since the last
// ForgetPictures.
size_t KeptPictureBytes();
size_t RestoredPictures();

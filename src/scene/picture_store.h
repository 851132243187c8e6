// Pictures kept as the surface showed them. The bird's animations show the
// same few dozen pictures over and over, and a picture is a function of its
// key alone, so a picture shown again is copied back into the surface's
// memory instead of being drawn: with a software rasterizer, drawing costs
// many times the copy.
#pragma once

#include <cstddef>

#include "platform/platform.h"
#include "render/pixel_box.h"
#include "scene/picture.h"

// The bytes of pixels (and their shapes) kept at most for a surface of width
// x height pixels: a picture's packed bytes grow with the surface's area, and
// the store holds the largest idle cycle with the take-off and landing
// pictures and a flight cycle at every size (on the shipped pack at 1106 x
// 1106 a flight cycle, the landing and an idle cycle keep 22 bytes a surface
// pixel with their shapes, a take-off under one more; a margin added), never
// less than kKeptPictureBytesFloor.
constexpr size_t kKeptBytesPerPixel = 26;
constexpr size_t kKeptPictureBytesFloor = 5u << 20;
size_t KeptPictureBudget(int width, int height);

// Keeps the surface's pixels inside box as the picture's, just drawn there.
// cycle names the animation cycle the picture belongs to (ScenePictureCycle).
// When a new picture would not fit, kept pictures make room: those of other
// cycles first, the one shown longest ago first; then, when only the
// current cycle's are kept, the one shown last, which the cycle shows again
// only after every other (dropping the oldest would drop the next one due).
void KeepPicture(const PictureKey& picture, const PixelBox& box, int cycle);
// When the picture is kept: writes black over every pixel of clear outside
// the picture's box and the picture's pixels over its box, sets *box to that
// box and returns true; the surface then holds what drawing the picture over
// clear would have left. Until OpenGL next draws, only glFlush and glFinish
// may be called: a renderer with a buffer of its own copies it over the
// surface when other calls mark it drawn (Mesa's, after reading pixels back).
// *shape is the shape the window was given for the picture when it was kept
// (KeepShape), null when none is kept; it stands until the next KeepPicture,
// KeepShape or ForgetPictures.
bool RestorePicture(const PictureKey& picture, const PixelBox& clear, PixelBox* box,
                    const platform::SurfaceShape** shape);
// Keeps with a kept picture the shape the window was given for its box (the
// shape's box is the picture's), so
// that a restore shows it without a scan. Counted in the budget; a full
// store makes room as KeepPicture does.
void KeepShape(const PictureKey& picture, platform::SurfaceShape shape);
// The smallest box inside bound holding every pixel of the surface whose
// colour is not black (alpha, which nothing shows, is not looked at); empty
// when there is none or no surface memory.
PixelBox DrawnPixelsBox(const PixelBox& bound);
// Drops every kept picture (new textures or a new surface).
void ForgetPictures();
// The bytes of pixels and shapes kept now, and the pictures restored since the last
// ForgetPictures.
size_t KeptPictureBytes();
size_t RestoredPictures();

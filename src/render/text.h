// Bitmap-font text: glyphs cut from a 16 x 16 grid of cells in the font
// texture (codes 32 to 127 in the top six rows), drawn over a half-transparent,
// enlarged glow pass, in the 512 x 512 drawing space.
#pragma once

#include "render/gl.h"

// The font texture ("Data/font.png") and its glow ("Data/font_glow.png", mipmapped).
extern GLuint font, font_glow;

// printf-style text (cut to 255 characters) with its first pen point at
// (raster_x, raster_y); each glyph is a square of side 2 * size, pens advance
// by 1.025 * size; center moves the start left by half the total advance.
// A null fmt draws nothing and changes no state. Leaves GL_TEXTURE_2D on,
// blending off, depth writes on, font bound, the vertex array enabled and the
// texture-coordinate array disabled, and both matrix stacks as found.
void glPrintText(float raster_x, float raster_y, float size, bool center, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 5, 6)))
#endif
    ;

// The rectangle of the drawing space that glPrintText (raster_x, raster_y,
// size, center, "%s", text) covers, glow included: (*x0, *y0) to (*x1, *y1).
// Nothing (all four equal) for an empty text.
void TextExtent(float raster_x, float raster_y, float size, bool center, const char* text, float* x0, float* y0,
                float* x1, float* y1);

// The glyph cell index of c: its value as a signed 8-bit number, minus 32.
int ConvertCharToGlASCII(char c);

// glPrintText: the glow pass, then the font pass, one six-vertex client-array
// draw per glyph; nothing is allocated.
#include "render/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/program_state.h"
#include "render/drawing_space.h"

#define WC_TEXT_STATE(X) \
  X(GLuint, font, 0)     \
  X(GLuint, font_glow, 0)
WC_TEXT_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(text, WC_TEXT_STATE)

int ConvertCharToGlASCII(char c) { return static_cast<int>(static_cast<signed char>(c)) - 32; }

// Repeats glPrintText's advance and centring arithmetic, so a change to either must be made in
// both or the box no longer matches the drawn text.
void TextExtent(float raster_x, float raster_y, float size, bool center, const char* text, float* x0, float* y0,
                float* x1, float* y1) {
  const int lenght = static_cast<int>(std::strlen(text));
  const float advance = size * 1.025f;
  if (center) raster_x = raster_x - advance * static_cast<float>(lenght) * 0.5f;
  // With no glyphs the margins would still give a box of some size, so the start point is returned
  // instead.
  if (lenght == 0) {
    *x0 = *x1 = raster_x;
    *y0 = *y1 = raster_y;
    return;
  }
  const float half = size * 1.2f;  // the glow's glyphs are the larger
  *x0 = raster_x - half;
  *x1 = raster_x + advance * static_cast<float>(lenght - 1) + half;
  *y0 = raster_y - half;
  *y1 = raster_y + half;
}

void glPrintText(float raster_x, float raster_y, float size, bool center, const char* fmt, ...) {
  if (!fmt) return;
  char text[256];
  va_list args;
  va_start(args, fmt);
  const int written = std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  if (written < 0) text[0] = '\0';
  // Counts the characters kept in the buffer; written is the untruncated length, which runs past
  // the buffer for a longer text.
  const int lenght = static_cast<int>(std::strlen(text));

  const float advance = size * 1.025f;
  if (center) raster_x = raster_x - advance * static_cast<float>(lenght) * 0.5f;
  const float base_rx = raster_x;

  // The glow goes first so that the font pass blends over it.
  for (int k = 0; k < 2; ++k) {
    const bool glow = k == 0;
    float pen_x = base_rx;
    glBindTexture(GL_TEXTURE_2D, glow ? font_glow : font);
    PushDrawingSpace();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (int i = 0; i < lenght; ++i) {
      const int index = ConvertCharToGlASCII(text[i]);
      // Codes below 32, and bytes from 128 up, which are negative as signed numbers, fall back to
      // cell 0, the space's. 'A' is 65, so index 33: column 1, row 2.
      const int column = index > 0 ? index % 16 : 0;
      const int row = index > 0 ? index / 16 : 0;
      const float s0 = static_cast<float>(column) * 0.0625f;
      // Row 0 is the top of the texture while t grows upwards, hence the subtraction: row 2 gives
      // t0 = 0.8125 and t1 = 0.875.
      const float t0 = 1.0f - static_cast<float>(row + 1) * 0.0625f;
      const float s1 = s0 + 0.0625f;
      const float t1 = t0 + 0.0625f;
      const float plane_vertex_buffer[18] = {
          -size, size,  0, -size, -size, 0, size, size,  0,
          size,  size,  0, size,  -size, 0, -size, -size, 0};
      const float plane_txtcoord_buffer[12] = {s0, t1, s0, t0, s1, t1, s1, t1, s1, t0, s0, t0};

      // pen_x is absolute, so each glyph's translation and glow scaling must be undone before the
      // next.
      glPushMatrix();
      glTranslatef(pen_x, raster_y, 0);
      if (glow) {
        glScalef(1.2f, 1.2f, 1);
        glColor4f(1, 1, 1, 0.5f);
      }
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, plane_vertex_buffer);
      glTexCoordPointer(2, GL_FLOAT, 0, plane_txtcoord_buffer);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glPopMatrix();
      // Clears the glow's half alpha, so the font pass starts in opaque white.
      glColor4f(1, 1, 1, 1);
      pen_x = pen_x + advance;
    }

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    PopDrawingSpace();
  }
}

// RenderOnViewport: the scaled, mirrored and shifted textured square, whole
// or, for a texture that holds a wrapped part of its picture, over that part.
#include "render/sprite.h"

#include <algorithm>
#include <cmath>

#include "render/drawing_space.h"
#include "render/gl.h"

namespace {

// One side of the part in pixels: those whose centres lie in [lo, hi] widened
// by margin. Sets *first and *count (count 0 when none).
void PixelSpan(double lo, double hi, double margin, GLint* first, GLint* count) {
  const double a = std::ceil(lo - margin - 0.5), b = std::floor(hi + margin - 0.5);
  *first = static_cast<GLint>(a);
  *count = b >= a ? static_cast<GLint>(b - a) + 1 : 0;
}

// The viewport's pixels over the part of the square the texture holds,
// widened by half a texel of the picture (its black margin covers them);
// beyond them a wrapped part would repeat. Intersected with the viewport and
// with the scissor box in force. Box as glScissor takes it.
void PartPixels(const TexturePart& part, float s, vector3f t, GLint box[4]) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double px = viewport[2] / 512.0, py = viewport[3] / 512.0;  // pixels per unit
  const double size = std::fabs(s);
  const double ax = t.x + 256.0 + s * (-256.0 + 512.0 * part.x0), bx = t.x + 256.0 + s * (-256.0 + 512.0 * part.x1);
  const double ay = t.y + 256.0 + size * (-256.0 + 512.0 * part.y0), by = t.y + 256.0 + size * (-256.0 + 512.0 * part.y1);
  PixelSpan(viewport[0] + std::min(ax, bx) * px, viewport[0] + std::max(ax, bx) * px,
            0.5 * size * 512.0 * part.texel_w * px, &box[0], &box[2]);
  PixelSpan(viewport[1] + ay * py, viewport[1] + by * py, 0.5 * size * 512.0 * part.texel_h * py, &box[1], &box[3]);
  GLint limit[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
  if (glIsEnabled(GL_SCISSOR_TEST)) glGetIntegerv(GL_SCISSOR_BOX, limit);
  const GLint x0 = std::max(box[0], limit[0]), y0 = std::max(box[1], limit[1]);
  const GLint x1 = std::min(box[0] + box[2], limit[0] + limit[2]), y1 = std::min(box[1] + box[3], limit[1] + limit[3]);
  box[0] = x0, box[1] = y0, box[2] = std::max(0, x1 - x0), box[3] = std::max(0, y1 - y0);
}

}  // namespace

PixelBox SquarePixels(const TexturePart& part, float s, vector3f t, int width, int height) {
  // The part's corners on the square, widened by half a texel as PartPixels
  // widens them (a whole picture has no texel size and needs no widening).
  const double size = std::fabs(s);
  const double mx = 0.5 * 512.0 * part.texel_w, my = 0.5 * 512.0 * part.texel_h;
  const double ax = t.x + 256.0 + s * (-256.0 + 512.0 * part.x0 - mx), bx = t.x + 256.0 + s * (-256.0 + 512.0 * part.x1 + mx);
  const double ay = t.y + 256.0 + size * (-256.0 + 512.0 * part.y0 - my), by = t.y + 256.0 + size * (-256.0 + 512.0 * part.y1 + my);
  return DrawingUnitsToPixels(ax, ay, bx, by, width, height);
}

void RenderOnViewport(vector3f w, float s, vector3f t) { RenderPartOnViewport(TexturePart(), w, s, t); }

void RenderPartOnViewport(const TexturePart& part, vector3f w, float s, vector3f t) {
  const bool whole = part.Whole();
  GLint scissor_before[4] = {0, 0, 0, 0};
  GLboolean scissor_was_on = GL_FALSE;
  if (!whole) {
    GLint box[4];
    PartPixels(part, s, t, box);
    if (box[2] == 0 || box[3] == 0) return;
    scissor_was_on = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, scissor_before);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
  }
  // The same square and the same texture coordinates as for the whole
  // picture, times powers of two: each pixel finds its texel by the same
  // arithmetic either way.
  const float s0 = w.x * part.scale_s, s1 = (w.x + 1) * part.scale_s;
  const float t0 = w.y * part.scale_t, t1 = (w.y + 1) * part.scale_t;
  PushDrawingSpace();
  glEnable(GL_TEXTURE_2D);
  glTranslatef(t.x + 256.0f, t.y + 256.0f, 0.0f);
  glScalef(s, std::fabs(s), 1.0f);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(s0, t0);
  glVertex3f(-256, -256, 0);
  glTexCoord2f(s1, t0);
  glVertex3f(256, -256, 0);
  glTexCoord2f(s1, t1);
  glVertex3f(256, 256, 0);
  glTexCoord2f(s0, t1);
  glVertex3f(-256, 256, 0);
  glEnd();
  PopDrawingSpace();
  if (!whole) {
    glScissor(scissor_before[0], scissor_before[1], scissor_before[2], scissor_before[3]);
    if (!scissor_was_on) glDisable(GL_SCISSOR_TEST);
  }
}

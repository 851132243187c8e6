// RenderOnViewport: the scaled, mirrored and shifted textured square.
#include "render/sprite.h"

#include <cmath>

#include "render/drawing_space.h"
#include "render/gl.h"

void RenderOnViewport(vector3f w, float s, vector3f t) {
  PushDrawingSpace();
  glEnable(GL_TEXTURE_2D);
  glTranslatef(t.x + 256.0f, t.y + 256.0f, 0.0f);
  glScalef(s, std::fabs(s), 1.0f);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(w.x, w.y);
  glVertex3f(-256, -256, 0);
  glTexCoord2f(w.x + 1, w.y);
  glVertex3f(256, -256, 0);
  glTexCoord2f(w.x + 1, w.y + 1);
  glVertex3f(256, 256, 0);
  glTexCoord2f(w.x, w.y + 1);
  glVertex3f(-256, 256, 0);
  glEnd();
  PopDrawingSpace();
}

// resizeSC: clear, viewport, identity matrices; and reading one pixel of the
// frame back.
#include "render/surface.h"

#include "render/gl.h"

namespace {

int surface_width = 0;
int surface_height = 0;

}  // namespace

bool DrawnPixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= surface_width || y >= surface_height) return false;
  GLubyte pixel[4] = {0, 0, 0, 0};
  glReadPixels(x, surface_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
}

void resizeSC(int width, int height) {
  surface_width = width;
  surface_height = height;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// resizeSC: clear, viewport, identity matrices; and reading one pixel of the
// frame back.
#include "render/surface.h"

#include "platform/platform.h"
#include "render/gl.h"

// Read from the surface's memory, which holds what the window was last
// given: drawn by OpenGL or copied back from a kept picture.
bool DrawnPixelAt(int x, int y) {
  platform::SurfaceMemory memory;
  if (x < 0 || y < 0 || !platform::SurfacePixels(&memory) || x >= memory.width || y >= memory.height) return false;
  const uint8_t* pixel =
      memory.bottom_row + (memory.height - 1 - y) * memory.row_step + static_cast<ptrdiff_t>(x) * memory.pixel_bytes;
  return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
}

void resizeSC(int width, int height) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

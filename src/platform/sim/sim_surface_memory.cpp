// The simulator surface's pixels: RGBA rows bottom-up, which CreateSurface
// (sim_surface.cpp) makes and OSMesa draws into. They live apart from the
// drawing so that a build without OpenGL answers SurfacePixels as well: no
// surface.
#include "platform/platform.h"
#include "platform/sim/sim_surface.h"

namespace {

std::vector<uint8_t> pixels;
int width = 0, height = 0;

}  // namespace

namespace sim {

uint8_t* MakeSurfacePixels(int w, int h) {
  width = w;
  height = h;
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  return pixels.data();
}

uint8_t* SurfacePixelData() { return pixels.empty() ? nullptr : pixels.data(); }

}  // namespace sim

namespace platform {

bool SurfacePixels(SurfaceMemory* out) {
  if (pixels.empty()) return false;
  out->bottom_row = pixels.data();
  out->row_step = static_cast<ptrdiff_t>(width) * 4;
  out->pixel_bytes = 4;
  out->width = width;
  out->height = height;
  return true;
}

}  // namespace platform

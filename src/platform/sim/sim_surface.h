// Control side of the simulator's bird surface: the frame most recently handed
// over by platform::PresentSurfacePart, for tests and windcourier-sim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct SurfaceFrame {
  int width = 0;
  int height = 0;
  // width * height RGB pixels, 3 bytes each, rows bottom-up (row 0 is the
  // bottom row, as OpenGL draws it), no row padding.
  std::vector<uint8_t> rgb;
  // How many frames have been presented since the surface was built.
  uint64_t presented = 0;
  // The rectangle the last presentation handed over (x, y, width, height,
  // bottom-up), clipped to the surface.
  struct Part {
    int x = 0, y = 0, width = 0, height = 0;
  } last_part;
  // Whether the last presentation waited for OpenGL to finish drawing.
  bool waited_for_opengl = false;
  // The window's shape: width * height bytes, rows bottom-up, 1 where the
  // pixel is in it. Each presentation shapes its part from the pixels' colour
  // (drawn: not black), or from the known shape it was given (then
  // shape_was_known).
  std::vector<uint8_t> shape;
  bool shape_was_known = false;

  const uint8_t* Pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The last presented frame (all black and presented == 0 before the first).
const SurfaceFrame& LastPresentedFrame();
// The depth buffer size the OpenGL context actually got (none is requested).
int SurfaceDepthBits();

// The surface's w x h RGBA pixels, made anew all zero (sim_surface_memory.cpp).
uint8_t* MakeSurfacePixels(int w, int h);
// The surface's pixels; null before the first MakeSurfacePixels.
uint8_t* SurfacePixelData();

}  // namespace sim

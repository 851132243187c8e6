// The simulator's bird surface on OSMesa: software OpenGL drawing into a
// client-memory buffer, the Linux counterpart of a pixel format that draws to
// a bitmap. PresentSurfacePart copies the finished frame aside as RGB. OSMesa's
// own three-byte format garbles drawn primitives (it clears correctly but
// writes four-byte pixels), so the context draws RGBA and the alpha byte is
// dropped on the copy; nothing here blends with destination alpha.
#include <GL/osmesa.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_surface.h"

namespace {

OSMesaContext context = nullptr;
sim::SurfaceFrame last_frame;
int depth_bits = 0;

}  // namespace

namespace platform {

void CreateSurface(int width, int height) {
  const int cx = width, cy = height;
  WC_ASSERT(cx > 0);
  WC_ASSERT(cy > 0);
  ReleaseSurfaceContext();
  uint8_t* pixels = sim::MakeSurfacePixels(cx, cy);
  context = OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr);
  WC_ASSERT(context);
  if (!OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, cx, cy)) WC_ASSERT(0);
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  last_frame.width = cx;
  last_frame.height = cy;
  last_frame.rgb.assign(static_cast<size_t>(cx) * cy * 3, 0);
  last_frame.presented = 0;
}

// The buffer outlives a released context, as the bitmap outlives the
// rendering context on the desktop.
void PresentSurfacePart(int x, int y, int width, int height, bool opengl_drew) {
  const uint8_t* pixels = sim::SurfacePixelData();
  const bool surface_built = pixels != nullptr;
  WC_ASSERT(surface_built);
  const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  const int x1 = x + width > last_frame.width ? last_frame.width : x + width;
  const int y1 = y + height > last_frame.height ? last_frame.height : y + height;
  if (x1 <= x0 || y1 <= y0) return;
  last_frame.waited_for_opengl = context && opengl_drew;
  if (last_frame.waited_for_opengl) glFinish();
  for (int row = y0; row < y1; ++row) {
    const size_t first = static_cast<size_t>(row) * last_frame.width + x0;
    const uint8_t* from = pixels + first * 4;
    uint8_t* to = last_frame.rgb.data() + first * 3;
    for (int n = x1 - x0; n > 0; --n, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  ++last_frame.presented;
  last_frame.last_part = {x0, y0, x1 - x0, y1 - y0};
}

void ReleaseSurfaceContext() {
  if (!context) return;
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(context);
  context = nullptr;
}

}  // namespace platform

namespace sim {

const SurfaceFrame& LastPresentedFrame() { return last_frame; }
int SurfaceDepthBits() { return depth_bits; }

}  // namespace sim

// The simulator's bird surface on OSMesa: software OpenGL drawing into a
// client-memory buffer, the Linux counterpart of a pixel format that draws to
// a bitmap. PresentSurfacePart copies the finished frame aside as RGB. OSMesa's
// own three-byte format garbles drawn primitives (it clears correctly but
// writes four-byte pixels), so the context draws RGBA and the alpha byte is
// dropped on the copy; nothing here blends with destination alpha.
#include <GL/osmesa.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_surface.h"

namespace {

OSMesaContext context = nullptr;
sim::SurfaceFrame last_frame;
int depth_bits = 0;

// The window's shape over columns x0 .. x1 - 1 of rows y0 .. y1 - 1: from
// known when given, else from the pixels.
void ShapePart(const uint8_t* pixels, int x0, int y0, int x1, int y1, const platform::SurfaceShape* known) {
  for (int row = y0; row < y1; ++row) {
    uint8_t* in = last_frame.shape.data() + static_cast<size_t>(row) * last_frame.width;
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = pixels + (static_cast<size_t>(row) * last_frame.width + x) * 4;
      in[x] = known ? 0 : (p[0] | p[1] | p[2]) != 0;
    }
    if (!known || row < known->y0 || row >= known->y1) continue;
    const size_t i = static_cast<size_t>(row - known->y0);
    for (size_t r = i == 0 ? 0 : known->row_ends[i - 1]; r < known->row_ends[i]; ++r) {
      const platform::ShapeRun& run = known->runs[r];
      for (int x = std::max<int>(run.x, x0); x < std::min(run.x + run.width, x1); ++x) in[x] = 1;
    }
  }
}

// The runs of the window's shape inside found's box.
void FindShape(platform::SurfaceShape* found) {
  found->row_ends.clear();
  found->runs.clear();
  for (int row = std::max(found->y0, 0); row < std::min(found->y1, last_frame.height); ++row) {
    const uint8_t* in = last_frame.shape.data() + static_cast<size_t>(row) * last_frame.width;
    for (int x = std::max(found->x0, 0), end = std::min(found->x1, last_frame.width); x < end;) {
      if (!in[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < end && in[x]) ++x;
      found->runs.push_back({static_cast<int16_t>(start), static_cast<int16_t>(x - start)});
    }
    found->row_ends.push_back(static_cast<uint32_t>(found->runs.size()));
  }
  found->known = true;
}

}  // namespace

namespace platform {

void CreateSurface(int width, int height) {
  const int cx = width, cy = height;
  WC_ASSERT(cx > 0);
  WC_ASSERT(cy > 0);
  ReleaseSurfaceContext();
  uint8_t* pixels = sim::MakeSurfacePixels(cx, cy);
  context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);  // no depth buffer, as on X11
  WC_ASSERT(context);
  if (!OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, cx, cy)) WC_ASSERT(0);
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  last_frame.width = cx;
  last_frame.height = cy;
  last_frame.rgb.assign(static_cast<size_t>(cx) * cy * 3, 0);
  last_frame.presented = 0;
  last_frame.shape.assign(static_cast<size_t>(cx) * cy, 0);
}

// The buffer outlives a released context, as the bitmap outlives the
// rendering context on the desktop.
void PresentSurfacePart(int x, int y, int width, int height, bool opengl_drew, const SurfaceShape* known,
                        SurfaceShape* found) {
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
  last_frame.shape_was_known = known && known->known;
  ShapePart(pixels, x0, y0, x1, y1, last_frame.shape_was_known ? known : nullptr);
  if (found) FindShape(found);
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

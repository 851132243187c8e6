// PresentPass: a pass's pixels to the window, and the window's shape between
// the window and the picture store. Apart from the scene's passes, so that
// programs that only run the scene's logic link no surface.
#include <utility>

#include "platform/platform.h"
#include "scene/picture.h"
#include "scene/picture_store.h"
#include "scene/scene.h"

void PresentPass(const ScenePass& pass) {
  if (!pass.drawn) return;
  const PixelBox& c = pass.changed;
  if (!pass.rasterized) {
    platform::PresentSurfacePart(c.x0, c.y0, c.Width(), c.Height(), false, pass.shape);
    return;
  }
  const PixelBox& box = shown_picture.box;
  platform::SurfaceShape found;
  found.x0 = box.x0, found.y0 = box.y0, found.x1 = box.x1, found.y1 = box.y1;
  platform::PresentSurfacePart(c.x0, c.y0, c.Width(), c.Height(), true, nullptr, &found);
  KeepShape(shown_picture.key, std::move(found));
}

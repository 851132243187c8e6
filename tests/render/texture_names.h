// Texture names as a fresh process has them: the render tests that load a
// pack into a second context clear them first, so the loader has no stale
// names of the old context to delete, nor packed textures of it.
#pragma once

#include <cstring>

#include "render/text.h"
#include "render/texture.h"
#include "scene/animation.h"

inline void ForgetTextureNames() {
  std::memset(idle, 0, sizeof idle);
  std::memset(fly, 0, sizeof fly);
  std::memset(land, 0, sizeof land);
  std::memset(notify, 0, sizeof notify);
  font = font_glow = 0;
  ForgetPackedTextures();
}

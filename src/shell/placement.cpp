// The host window's placement around the bird.
#include "shell/placement.h"

WindowOrigin HostWindowOrigin(const vector3f& position, int screen_h, int width, int height) {
  const float x = position.x - static_cast<float>(width) / 2.0f;
  const float y = static_cast<float>(screen_h) - position.y - static_cast<float>(height) / 1.5f;
  return {static_cast<int>(x), static_cast<int>(y)};
}

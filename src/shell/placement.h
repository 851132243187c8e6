// Where the host window goes so that it surrounds the bird: the bird's point
// at the window's horizontal centre, one third of its height above its bottom.
#pragma once

#include "math/vector3f.h"

struct WindowOrigin {
  int x, y;  // top-left corner in screen coordinates (origin top-left, y down)
};

// x = trunc(position.x - width / 2), y = trunc(screen_h - position.y - height / 1.5),
// both in floating point, truncated toward zero.
WindowOrigin HostWindowOrigin(const vector3f& position, int screen_h, int width, int height);

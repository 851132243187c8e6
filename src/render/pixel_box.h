// A rectangle of the surface's pixels, in OpenGL's window coordinates
// (origin bottom-left, x0 and y0 inclusive, x1 and y1 exclusive).
#pragma once

#include <algorithm>

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  int Width() const { return Empty() ? 0 : x1 - x0; }
  int Height() const { return Empty() ? 0 : y1 - y0; }
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// The smallest box holding both (an empty box adds nothing).
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline PixelBox Intersection(const PixelBox& a, const PixelBox& b) {
  const PixelBox c{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return c.Empty() ? PixelBox{} : c;
}

// The pixels of a width x height surface that a rectangle of the 512 x 512
// drawing space, (ax, ay) to (bx, by) in either order, can touch: every pixel
// it overlaps, and one more all round for rounding.
inline PixelBox DrawingUnitsToPixels(double ax, double ay, double bx, double by, int width, int height) {
  const double px = width / 512.0, py = height / 512.0;
  const auto lo = [](double v) { return static_cast<int>(v >= 0 ? v : v - 1) - 1; };
  const auto hi = [](double v) { return static_cast<int>(v >= 0 ? v + 1 : v) + 1; };
  const PixelBox box{lo(std::min(ax, bx) * px), lo(std::min(ay, by) * py), hi(std::max(ax, bx) * px),
                     hi(std::max(ay, by) * py)};
  return Intersection(box, PixelBox{0, 0, width, height});
}

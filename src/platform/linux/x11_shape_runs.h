// The runs of drawn (non-black) pixels of one row of the bird's surface, from
// which x11_surface.cpp cuts the window's shape. Free of X so that it can be
// checked on its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace x11 {

// Columns x .. x + width - 1 of a row are drawn, the pixels either side not.
struct ShapeRun {
  short x, width;
  bool operator==(const ShapeRun& o) const { return x == o.x && width == o.width; }
  bool operator!=(const ShapeRun& o) const { return !(*this == o); }
};

// The runs of a row whose pixels changed only in columns left .. right - 1,
// given its runs before (as a scan of the whole row found them, left to
// right): the runs of before outside those columns, cut at them, and the runs
// found in them, a run touching a column either side joined to it. The same
// runs as a scan of the whole row. With alpha, the scanned pixels' alpha
// byte is set: opaque where drawn, the pixel cleared where black.
inline void RescanRow(uint32_t* row, int left, int right, bool alpha, const std::vector<ShapeRun>& before,
                      std::vector<ShapeRun>* after) {
  after->clear();
  const auto add = [after](int x, int end) {
    if (!after->empty() && after->back().x + after->back().width == x) {
      after->back().width = static_cast<short>(end - after->back().x);
    } else {
      after->push_back({static_cast<short>(x), static_cast<short>(end - x)});
    }
  };
  for (const ShapeRun& r : before) {
    if (r.x >= left) break;
    add(r.x, std::min(r.x + r.width, left));
  }
  for (int x = left; x < right;) {
    while (x < right && (row[x] & 0x00ffffffu) == 0) ++x;
    if (x == right) break;
    const int start = x;
    while (x < right && (row[x] & 0x00ffffffu) != 0) ++x;
    add(start, x);
  }
  if (alpha) {
    for (int x = left; x < right; ++x) row[x] = (row[x] & 0x00ffffffu) != 0 ? (row[x] | 0xff000000u) : 0u;
  }
  for (const ShapeRun& r : before) {
    if (r.x + r.width > right) add(std::max(static_cast<int>(r.x), right), r.x + r.width);
  }
}

}  // namespace x11

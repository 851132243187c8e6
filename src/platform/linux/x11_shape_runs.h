// The runs of drawn (non-black) pixels of one row of the bird's surface, from
// which x11_surface.cpp cuts the window's shape. Free of X so that it can be
// checked on its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace x11 {

using ShapeRun = platform::ShapeRun;

// The runs of a row whose columns left .. right - 1 hold new runs, given its
// runs before (as a scan of the whole row found them, left to right): the
// runs of before outside those columns, cut at them, with the new runs that
// add_inside(add) adds, left to right, in between; a run touching a column
// either side is joined to it.
template <typename AddInside>
void RebuildRow(int left, int right, const std::vector<ShapeRun>& before, std::vector<ShapeRun>* after,
                AddInside add_inside) {
  after->clear();
  const auto add = [after](int x, int end) {
    if (!after->empty() && after->back().x + after->back().width == x) {
      after->back().width = static_cast<int16_t>(end - after->back().x);
    } else {
      after->push_back({static_cast<int16_t>(x), static_cast<int16_t>(end - x)});
    }
  };
  for (const ShapeRun& r : before) {
    if (r.x >= left) break;
    add(r.x, std::min(r.x + r.width, left));
  }
  add_inside(add);
  for (const ShapeRun& r : before) {
    if (r.x + r.width > right) add(std::max(static_cast<int>(r.x), right), r.x + r.width);
  }
}

// Columns left .. right - 1 of a row as an alpha channel shows the colour
// key of other systems: drawn pixels opaque, black ones cleared.
inline void SetAlpha(uint32_t* row, int left, int right) {
  for (int x = left; x < right; ++x) row[x] = (row[x] & 0x00ffffffu) != 0 ? (row[x] | 0xff000000u) : 0u;
}

// The runs of a row whose pixels changed only in columns left .. right - 1:
// RebuildRow with the runs found in those columns, the same runs as a scan
// of the whole row. With alpha, the scanned pixels' alpha byte is set:
// opaque where drawn, the pixel cleared where black.
inline void RescanRow(uint32_t* row, int left, int right, bool alpha, const std::vector<ShapeRun>& before,
                      std::vector<ShapeRun>* after) {
  RebuildRow(left, right, before, after, [&](const auto& add) {
    for (int x = left; x < right;) {
      while (x < right && (row[x] & 0x00ffffffu) == 0) ++x;
      if (x == right) break;
      const int start = x;
      while (x < right && (row[x] & 0x00ffffffu) != 0) ++x;
      add(start, x);
    }
  });
  if (alpha) SetAlpha(row, left, right);
}

// The runs of a row whose columns left .. right - 1 now hold the runs
// first .. last - 1 (inside those columns, left to right), without a scan.
inline void TakeRow(int left, int right, const ShapeRun* first, const ShapeRun* last,
                    const std::vector<ShapeRun>& before, std::vector<ShapeRun>* after) {
  RebuildRow(left, right, before, after, [&](const auto& add) {
    for (const ShapeRun* r = first; r != last; ++r) add(r->x, r->x + r->width);
  });
}

}  // namespace x11

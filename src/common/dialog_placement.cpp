/*
 * Clamps five candidate corners into the work area with Fit, measures how much of avoid each would
 * cover, and keeps the least covering one, with ties going to the one nearest the centred corner.
 */
#include "common/dialog_placement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Keeps [start, start + size) inside [low, high) where it fits, else starts at low.
int Fit(int start, int size, int low, int high) { return std::max(low, std::min(start, high - size)); }

// The sign test matters because two negative extents, from boxes apart on both axes, would
// multiply to a positive area.
long long Overlap(const ScreenBox& a, const ScreenBox& b) {
  const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

BoxOrigin PlaceDialogBox(const ScreenBox& work_area, int width, int height, const ScreenBox& avoid) {
  const int centre_x = Fit(work_area.left + (work_area.Width() - width) / 2, width, work_area.left, work_area.right);
  const int centre_y = Fit(work_area.top + (work_area.Height() - height) / 2, height, work_area.top, work_area.bottom);
  // Clamping can push a side candidate back over avoid: with a work area from 0 to 1000, width 400
  // and avoid.right 700, Fit gives 600, so overlap is measured afterwards.
  const std::vector<BoxOrigin> candidates = {
      {centre_x, centre_y},
      {Fit(avoid.left - width, width, work_area.left, work_area.right), centre_y},
      {Fit(avoid.right, width, work_area.left, work_area.right), centre_y},
      {centre_x, Fit(avoid.top - height, height, work_area.top, work_area.bottom)},
      {centre_x, Fit(avoid.bottom, height, work_area.top, work_area.bottom)},
  };
  BoxOrigin best = candidates.front();
  long long best_overlap = -1;
  long long best_distance = 0;
  for (const BoxOrigin& at : candidates) {
    const long long overlap = Overlap({at.x, at.y, at.x + width, at.y + height}, avoid);
    const long long distance = std::llabs(at.x - centre_x) + std::llabs(at.y - centre_y);
    // Strict comparisons keep the earlier candidate on a full tie, so left wins over right.
    if (best_overlap < 0 || overlap < best_overlap || (overlap == best_overlap && distance < best_distance)) {
      best = at;
      best_overlap = overlap;
      best_distance = distance;
    }
  }
  return best;
}

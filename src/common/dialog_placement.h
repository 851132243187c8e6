// Where a dialog opens: centred in the work area of the pointer's monitor,
// wholly inside it, and beside the bird's window rather than under it. Each
// backend asks its system for the two boxes; the rule is the same for all.
#pragma once

struct ScreenBox {
  int left, top, right, bottom;  // right and bottom are one past the last pixel
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The top-left corner for a dialog of width x height in work_area, away from
// avoid: centred when that leaves avoid uncovered, else the nearest place to
// the centre beside avoid (left, right, above or below it) that fits; when no
// place is clear, the one covering the least of avoid. A dialog larger than
// the work area keeps its top-left corner inside it.
struct BoxOrigin {
  int x, y;
};
BoxOrigin PlaceDialogBox(const ScreenBox& work_area, int width, int height, const ScreenBox& avoid);

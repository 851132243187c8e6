// Where a dialog opens: centred on the work area, inside it, never over the
// bird's window.
#include "common/dialog_placement.h"

#include <gtest/gtest.h>

namespace {

bool Covers(const BoxOrigin& at, int width, int height, const ScreenBox& box) {
  return at.x < box.right && box.left < at.x + width && at.y < box.bottom && box.top < at.y + height;
}

TEST(DialogPlacementTest, CentredInsideTheWorkAreaAndClearOfTheBird) {
  struct Case {
    const char* name;
    ScreenBox area;
    int width, height;
    ScreenBox bird;
    BoxOrigin expected;
  } cases[] = {
      {"bird in a corner: centred", {0, 0, 1920, 1040}, 400, 200, {1700, 800, 1900, 1000}, {760, 420}},
      {"second monitor's work area", {1920, 100, 3200, 1124}, 400, 200, {0, 0, 100, 100}, {2360, 512}},
      {"bird in the middle: the nearest clear side", {0, 0, 1920, 1040}, 400, 200, {800, 400, 1100, 700}, {760, 200}},
      {"no room left, above or below: right of it", {0, 0, 1000, 800}, 400, 200, {100, 50, 560, 750}, {560, 300}},
      {"a tall bird: above it", {0, 0, 800, 1000}, 300, 200, {0, 400, 800, 700}, {250, 200}},
      {"larger than the area: its corner stays in", {0, 40, 640, 480}, 700, 500, {0, 0, 10, 10}, {0, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxOrigin at = PlaceDialogBox(c.area, c.width, c.height, c.bird);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
    if (c.width <= c.area.Width() && c.height <= c.area.Height()) {
      EXPECT_GE(at.x, c.area.left);
      EXPECT_GE(at.y, c.area.top);
      EXPECT_LE(at.x + c.width, c.area.right);
      EXPECT_LE(at.y + c.height, c.area.bottom);
      EXPECT_FALSE(Covers(at, c.width, c.height, c.bird));
    }
  }
}

TEST(DialogPlacementTest, WithNoClearPlaceTheLeastOfTheBirdIsCovered) {
  // The bird's window fills most of a small screen: every place covers some
  // of it, the chosen one the least.
  const ScreenBox area{0, 0, 640, 480};
  const ScreenBox bird{100, 60, 561, 421};
  const BoxOrigin at = PlaceDialogBox(area, 300, 150, bird);
  EXPECT_EQ(at.y, 0);  // above: 90 of its rows over the bird; below 91, beside 200+ columns
  EXPECT_EQ(at.x, 170);
}

}  // namespace

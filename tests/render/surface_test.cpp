// The simulator's surface: size, depth buffer, the frame kept by
// PresentSurfacePart, the viewport reset, and the fatal refusals.
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "render_fixture.h"

namespace {

// Each row here is 7 * 3 = 21 bytes, not a multiple of four, so a read-back that padded its rows
// would give more than 105 bytes or shift every row after the first.
TEST(Surface, PresentKeepsTheFrameAsDrawnBottomRowFirst) {
  platform::CreateSurface(7, 5);
  resizeSC(7, 5);
  EXPECT_EQ(sim::SurfaceDepthBits(), 0) << "the drawing needs no depth buffer";
  EXPECT_EQ(sim::LastPresentedFrame().presented, 0u);
  // glClear obeys the scissor box but not the viewport, and GL counts y from the bottom, so this
  // paints row 0 alone. A frame kept upside down would show the green in row 4 instead.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 7, 1);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  platform::PresentSurfacePart(0, 0, 7, 5);
  const sim::SurfaceFrame& frame = sim::LastPresentedFrame();
  ASSERT_EQ(frame.width, 7);
  ASSERT_EQ(frame.height, 5);
  ASSERT_EQ(frame.rgb.size(), 7u * 5u * 3u);
  EXPECT_EQ(frame.presented, 1u);
  EXPECT_EQ(frame.Pixel(6, 0)[1], 255) << "bottom row drawn green";
  EXPECT_EQ(frame.Pixel(6, 1)[1], 0) << "the rest stays cleared black";
}

// Everything is set wrong first (white clear colour, both matrices changed, projection left as the
// current mode), so no check passes merely because a new context starts with these defaults.
TEST(Surface, ResizeClearsToBlackAndResetsViewportAndMatrices) {
  platform::CreateSurface(64, 32);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, 3, 0, 3, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(5, 5, 0);
  glMatrixMode(GL_PROJECTION);

  resizeSC(64, 32);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 32);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  for (GLenum which : {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX}) {
    GLfloat m[16];
    glGetFloatv(which, m);
    // The 16 values are a 4 x 4 matrix, so the diagonal of the identity sits at 0, 5, 10 and 15,
    // the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << which << " " << i;
  }
  // Alpha has to be read from the GL state, because the presented frame keeps only red, green and
  // blue.
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[3], 1.0f);
  platform::PresentSurfacePart(0, 0, 64, 32);
  for (uint8_t byte : sim::LastPresentedFrame().rgb) ASSERT_EQ(byte, 0);
}

TEST(Surface, ARebuildReplacesTheSizeAndStartsCountingAgain) {
  platform::CreateSurface(8, 8);
  platform::PresentSurfacePart(0, 0, 8, 8);
  platform::CreateSurface(16, 4);
  EXPECT_EQ(sim::LastPresentedFrame().width, 16);
  EXPECT_EQ(sim::LastPresentedFrame().height, 4);
  EXPECT_EQ(sim::LastPresentedFrame().presented, 0u);
  platform::PresentSurfacePart(0, 0, 16, 4);
  EXPECT_EQ(sim::LastPresentedFrame().rgb.size(), 16u * 4u * 3u);
}

// The red clear has not been presented when the context goes, so the later present must find the
// finished pixels without a current context.
TEST(Surface, ReleasingTheContextKeepsTheLastDrawingPresentable) {
  platform::CreateSurface(4, 4);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  platform::ReleaseSurfaceContext();
  platform::ReleaseSurfaceContext();  // nothing left to release
  platform::PresentSurfacePart(0, 0, 4, 4);
  EXPECT_EQ(sim::LastPresentedFrame().Pixel(3, 3)[0], 255);
  platform::CreateSurface(4, 4);  // a later build works again
  EXPECT_EQ(sim::LastPresentedFrame().presented, 0u);
}

// A block of colour at (x, y), width x height, counted from the bottom.
void Block(int x, int y, int width, int height) {
  // The clear colour stays red afterwards, so a caller that wants black again must set it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glFlush();
}

// Writes each run as "x+width " and ends each row with "|". row_ends holds the index one past a
// row's last run, so r carries on from row to row and is not reset. Ends {1, 3, 3} give one run,
// two runs and an empty row.
std::string Runs(const platform::SurfaceShape& shape) {
  std::string s;
  for (size_t row = 0, r = 0; row < shape.row_ends.size(); ++row, s += "|")
    for (; r < shape.row_ends[row]; ++r)
      s += std::to_string(shape.runs[r].x) + "+" + std::to_string(shape.runs[r].width) + " ";
  return s;
}

// The shape found for a box is its drawn pixels' runs, row by row from the
// bottom, cut at the box; a known shape is taken as given, not from the
// pixels.
TEST(Surface, FoundShapeIsTheBoxsDrawnRunsAndAKnownOneIsTakenAsGiven) {
  platform::CreateSurface(12, 6);
  resizeSC(12, 6);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Block(1, 1, 3, 2);
  Block(6, 2, 5, 1);
  platform::SurfaceShape found;
  // The far edges are exclusive: the box spans x 2 to 8 and rows 1 to 3.
  found.x0 = 2, found.y0 = 1, found.x1 = 9, found.y1 = 4;
  platform::PresentSurfacePart(0, 0, 12, 6, true, nullptr, &found);
  EXPECT_TRUE(found.known);
  // The first block covers x 1 to 3 and is cut to 2+2 in rows 1 and 2. The second covers x 6 to 10
  // in row 2 and is cut to 6+3. Row 3 is empty.
  EXPECT_EQ(Runs(found), "2+2 |2+2 6+3 ||");
  EXPECT_FALSE(sim::LastPresentedFrame().shape_was_known);

  platform::SurfaceShape known;
  known.x0 = 0, known.y0 = 0, known.x1 = 2, known.y1 = 1;
  // The one run lies at x 0 and 1 of row 0, where the surface is black, so it can't have come from
  // the pixels.
  known.row_ends = {1};
  known.runs = {{0, 2}};
  known.known = true;
  platform::SurfaceShape again;
  again.x0 = 0, again.y0 = 0, again.x1 = 12, again.y1 = 6;
  platform::PresentSurfacePart(0, 0, 12, 3, false, &known, &again);
  EXPECT_TRUE(sim::LastPresentedFrame().shape_was_known);
  EXPECT_EQ(Runs(again), "0+2 ||||||") << "the part takes the known shape, though its pixels hold the blocks";
}

// The threadsafe style runs the test binary again for the child, so a surface built by an earlier
// test in this process is not there to satisfy the assertion.
TEST(SurfaceDeathTest, PresentingBeforeTheSurfaceIsBuiltIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(platform::PresentSurfacePart(0, 0, 1, 1), "Assertion failed: surface_built");
}

TEST(SurfaceDeathTest, EmptySizesAreFatalAndNameTheCondition) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only one argument is bad in each call, so the message on the child's stderr must name that
  // very condition.
  EXPECT_DEATH(platform::CreateSurface(0, 10), "Assertion failed: cx > 0");
  EXPECT_DEATH(platform::CreateSurface(10, 0), "Assertion failed: cy > 0");
  EXPECT_DEATH(platform::CreateSurface(-3, 10), "Assertion failed: cx > 0");
}

}  // namespace

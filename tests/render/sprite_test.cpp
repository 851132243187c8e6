// RenderOnViewport in pixels: placement, scale, mirroring, the texture offset,
// and the matrices it leaves behind. One drawing unit is one pixel here.
#include "render/sprite.h"
#include "render/texture.h"
#include "render_fixture.h"

namespace {

// Left half red, right half green; the top quarter of the left half blue.
Rgb Halves(int x, int y, int w, int h) {
  // Rows count up from the bottom, so in the 8 x 8 image the blue patch is x below 4 with y 6 or
  // 7.
  if (x < w / 2) return y >= 3 * h / 4 ? Rgb{0, 0, 220} : Rgb{220, 0, 0};
  return {0, 220, 0};
}

// Loading leaves the texture bound and enabled, so the tests call RenderOnViewport without binding
// anything themselves.
class SpriteTest : public SurfaceTest {
 protected:
  void SetUp() override {
    // The base class makes the surface current first, because creating a texture needs an OpenGL
    // context.
    SurfaceTest::SetUp();
    pack.AddImage("Data/s.png", 8, 8, false, MakePixels(8, 8, false, Halves));
    pack.Open();
    ASSERT_TRUE(LoadTexture(&tex, "Data/s.png", false, false));
  }
  FixturePack pack;
  GLuint tex = 0;
};

const Rgb kBlack{0, 0, 0}, kRed{220, 0, 0}, kGreen{0, 220, 0}, kBlue{0, 0, 220};

TEST_F(SpriteTest, UnitScaleCoversTheWholeSurfaceAndNegativeScaleMirrors) {
  struct Case {
    float s;
    Rgb left, right;
  };
  for (const Case& c : {Case{1, kRed, kGreen}, Case{-1, kGreen, kRed}}) {
    // Clearing both buffers keeps the first case's pixels and depths from answering for the
    // second.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderOnViewport(vector3f(0, 0, 0), c.s, vector3f(0, 0, 0));
    // PixelAt presents the new drawing; the Presented calls after it read that same frame, so
    // PixelAt has to come first.
    EXPECT_EQ(PixelAt(0, 0), c.left) << c.s;
    EXPECT_EQ(Presented(511, 0), c.right) << c.s;
    EXPECT_EQ(Presented(c.s > 0 ? 0 : 511, 511), kBlue) << c.s;
  }
}

TEST_F(SpriteTest, ScaledSquareSitsWhereTheNotificationIconGoes) {
  // s = 0.175, t = (51.2, 89.6): 89.6 units square centred at (307.2, 345.6),
  // so x from 262.4 to 352.0 and y from 300.8 to 390.4.
  struct Case {
    float s;
    Rgb at_left_edge, at_right_edge;
  };
  // The sign of the scale swaps the colours but must not move the square: both cases share the
  // same edges.
  for (const Case& c : {Case{0.175f, kRed, kGreen}, Case{-0.175f, kGreen, kRed}}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderOnViewport(vector3f(0, 0, 0), c.s, vector3f(51.2f, 89.6f, 0));
    EXPECT_EQ(PixelAt(263, 302), c.at_left_edge) << c.s;
    EXPECT_EQ(Presented(351, 302), c.at_right_edge) << c.s;
    EXPECT_EQ(Presented(261, 302), kBlack) << c.s;
    EXPECT_EQ(Presented(353, 302), kBlack) << c.s;
    EXPECT_EQ(Presented(300, 299), kBlack) << c.s;
    EXPECT_EQ(Presented(300, 391), kBlack) << c.s;
    // The blue quarter starts at 300.8 + 67.2 = 368, so this point is blue in one case and green
    // in the mirrored one; only its being drawn is checked.
    EXPECT_NE(Presented(300, 389), kBlack) << c.s;
  }
}

TEST_F(SpriteTest, TextureOffsetShiftsThePicture) {
  // w.x = 0.5: the quad's left half shows the texture's right half.
  RenderOnViewport(vector3f(0.5f, 0, 0), 1, vector3f(0, 0, 0));
  // Pixel 10 lies at about 0.02 across the quad; with 0.5 added it samples 0.52, texel 4 of 8, the
  // first green column.
  EXPECT_EQ(PixelAt(10, 10), kGreen);
}

TEST_F(SpriteTest, LeavesTheMatricesAndTheModelviewModeAsFound) {
  // Neither matrix is the identity, so a call that merely reset them would fail the comparison
  // below.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-3, 9, -2, 7, -5, 5);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 0);
  glRotatef(30, 0, 0, 1);
  GLfloat proj_before[16], model_before[16], proj_after[16], model_after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj_before);
  glGetFloatv(GL_MODELVIEW_MATRIX, model_before);
  GLint depth_before = 0, depth_after = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);

  RenderOnViewport(vector3f(0, 0, 0), -0.5f, vector3f(10, 20, 0));

  glGetFloatv(GL_PROJECTION_MATRIX, proj_after);
  glGetFloatv(GL_MODELVIEW_MATRIX, model_after);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  // A push without its pop could leave equal matrices on top, and only the depth would tell.
  EXPECT_EQ(depth_after, depth_before);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(proj_after[i], proj_before[i]) << i;
    EXPECT_EQ(model_after[i], model_before[i]) << i;
  }
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

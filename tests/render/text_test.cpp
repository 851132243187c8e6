// glPrintText in pixels: a font whose 16 x 16 cells each carry their own
// colour shows which cell every glyph used, where it sits, how the glow
// pass shows around it, and the OpenGL state the call leaves.
#include <string>

#include "platform/sim/sim_surface.h"
#include "render/text.h"
#include "render/texture.h"
#include "render_fixture.h"

namespace {

// Cell (column c, row r counted from the top of the picture).
Rgb FontCell(int c, int r) { return {c * 16 + 8, r * 16 + 8, 100}; }

// Image rows count up from the bottom and font rows down from the top, hence the flip: y = 255
// falls in row 0 and y = 0 in row 15. Red and green are at least 8 in each cell, so no cell can be
// taken for the glow or for black.
Rgb FontPixel(int x, int y, int /*w*/, int h) { return FontCell(x / 16, (h - 1 - y) / 16); }
Rgb GlowPixel(int, int, int, int) { return {0, 0, 254}; }

// font and font_glow are globals that glPrintText draws with, so the fixture fills them for each
// test.
class TextTest : public SurfaceTest {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    pack.AddImage("Data/font.png", 256, 256, true, MakePixels(256, 256, true, FontPixel));
    pack.AddImage("Data/font_glow.png", 64, 64, true, MakePixels(64, 64, true, GlowPixel));
    pack.Open();
    ASSERT_TRUE(LoadTexture(&font, "Data/font.png", false, true));
    ASSERT_TRUE(LoadTexture(&font_glow, "Data/font_glow.png", true, true));
    glEnable(GL_DEPTH_TEST);
    // OpenGL's default, GL_LESS, would reject a fragment at a depth already drawn; GL_LEQUAL lets
    // later layers at equal depth cover earlier ones.
    glDepthFunc(GL_LEQUAL);
  }
  // The names belong to this test's context. LoadTexture deletes whatever texture its variable
  // already names, so a stale name must not reach the next SetUp.
  void TearDown() override { font = font_glow = 0; }
  FixturePack pack;
};

const Rgb kBlack{0, 0, 0};

// Accepts half of the glow texture's 254, which is 127, with one step either way for rounding.
bool IsGlow(const Rgb& c) { return c.r == 0 && c.g == 0 && c.b >= 126 && c.b <= 128; }

// The cell is the character code minus 32, split into 16 columns: "~" is 126 - 32 = 94 = 5 * 16 +
// 14, so column 14, row 5. Codes outside 32 to 127, here the tab and 0xe9, fall back to cell 0.
TEST_F(TextTest, EachCharacterUsesItsCell) {
  struct Case {
    const char* text;
    int column, row;
  };
  const Case cases[] = {{" ", 0, 0},  {"!", 1, 0},   {"+", 11, 0},   {"/", 15, 0}, {"0", 0, 1},
                        {"9", 9, 1},  {"~", 14, 5},  {"\x7f", 15, 5}, {"\t", 0, 0}, {"\xe9", 0, 0}};
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPrintText(256, 256, 32, false, "%s", c.text);
    // The code is printed as a number because some of these characters are not printable.
    EXPECT_EQ(PixelAt(256, 256), FontCell(c.column, c.row)) << int(c.text[0]);
    EXPECT_EQ(Presented(226, 284), FontCell(c.column, c.row)) << "the whole cell fills the square";
  }
}

TEST_F(TextTest, GlyphsAdvanceByOnePointZeroTwoFiveSizeAndOverlap) {
  // "999+" from x = 100: pens at 100 + i * 32.8; each glyph's square reaches
  // 32 units either side, so only its left part stays uncovered.
  glPrintText(100, 256, 32, false, "%d+", 999);
  const Rgb nine = FontCell(9, 1), plus = FontCell(11, 0);
  for (int i = 0; i < 4; ++i) {
    const float pen = 100 + i * 32.8f;
    // At 10 left of its pen, a glyph after the first overlaps the one before it, whose square ends
    // only 0.8 short of this pen. Seeing its own colour there shows that later glyphs cover
    // earlier ones.
    EXPECT_EQ(PixelAt(static_cast<int>(pen) - 10, 256), i < 3 ? nine : plus) << i;
  }
  // The last pen is 198.4 and its square ends at 230.4, so x = 229 is just inside.
  EXPECT_EQ(Presented(100 + 3 * 33 + 30, 256), plus) << "the last glyph shows whole";
}

TEST_F(TextTest, CentringMovesTheStartLeftByHalfTheAdvance) {
  // One glyph, size 32: pen 256 - 16.4 = 239.6, square 207.6 to 271.6, glow
  // square (x 1.2) 201.2 to 278.0.
  glPrintText(256, 256, 32, true, "%d", 7);
  const Rgb seven = FontCell(7, 1);
  // The sampled points go outwards on both sides: 208 and 271 just inside the glyph, 206 and 273
  // between the glyph's edge and the glow's, 200 and 279 beyond the glow.
  EXPECT_EQ(PixelAt(208, 256), seven);
  EXPECT_EQ(Presented(271, 256), seven);
  EXPECT_TRUE(IsGlow(Presented(206, 256))) << Presented(206, 256);
  EXPECT_TRUE(IsGlow(Presented(273, 256))) << Presented(273, 256);
  EXPECT_EQ(Presented(200, 256), kBlack);
  EXPECT_EQ(Presented(279, 256), kBlack);
}

TEST_F(TextTest, TextIsCutTo255Characters) {
  // Character 254 (the last kept) is "!"; the 45 after it are dropped.
  const std::string text = std::string(254, ' ') + "!" + std::string(45, '"');
  // The start is set back by 254 advances, which puts the pen of the "!" at 200. A 256th character
  // would have its pen at 232.8 and cover 200.8 to 264.8, so both points read below would show it.
  glPrintText(200 - 254 * 32.8f, 256, 32, false, "%s", text.c_str());
  EXPECT_EQ(PixelAt(220, 256), FontCell(1, 0));
  EXPECT_EQ(Presented(245, 256), kBlack);
}

// A snapshot taken before and after a call. The stack depths are kept beside the matrices because
// an unbalanced push can leave the top matrix unchanged.
struct GlState {
  GLint bound, mode, proj_depth, model_depth;
  GLboolean texture_2d, blend, depth_mask, vertex_array, texcoord_array;
  GLint blend_src, blend_dst;
  GLfloat colour[4], proj[16], model[16];
};

// Queries leave the state as it is, so a snapshot can be taken at any point without affecting the
// call being tested.
GlState ReadState() {
  GlState s{};
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
  glGetIntegerv(GL_MATRIX_MODE, &s.mode);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.proj_depth);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.model_depth);
  s.texture_2d = glIsEnabled(GL_TEXTURE_2D);
  s.blend = glIsEnabled(GL_BLEND);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depth_mask);
  s.vertex_array = glIsEnabled(GL_VERTEX_ARRAY);
  s.texcoord_array = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
  glGetIntegerv(GL_BLEND_SRC, &s.blend_src);
  glGetIntegerv(GL_BLEND_DST, &s.blend_dst);
  glGetFloatv(GL_CURRENT_COLOR, s.colour);
  glGetFloatv(GL_PROJECTION_MATRIX, s.proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.model);
  return s;
}

// A state unlike the one glPrintText leaves, to see what it changes.
void SetOddState() {
  glBindTexture(GL_TEXTURE_2D, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  // The two arrays are set opposite to what printing glyphs leaves: vertex array on, texture
  // coordinate array off.
  glDisableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // These fractions are exact in binary, so the tests can compare them with EXPECT_EQ.
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 10, 0, 10, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(3, 4, 0);
}

// Compares exactly, without a tolerance: pushing and popping gives back the same bits, while
// undoing a transform by arithmetic could leave rounding errors.
void ExpectSameMatrices(const GlState& a, const GlState& b) {
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.proj_depth, b.proj_depth);
  EXPECT_EQ(a.model_depth, b.model_depth);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(a.proj[i], b.proj[i]) << i;
    EXPECT_EQ(a.model[i], b.model[i]) << i;
  }
}

// A null format has to return before any state is touched, so each odd setting checked here
// survives.
TEST_F(TextTest, NullFormatDrawsNothingAndChangesNothing) {
  SetOddState();
  const GlState before = ReadState();
  const char* none = nullptr;
  glPrintText(256, 256, 32, true, none);
  const GlState after = ReadState();
  EXPECT_EQ(after.bound, 0);
  EXPECT_EQ(after.blend, GL_TRUE);
  EXPECT_EQ(after.depth_mask, GL_FALSE);
  EXPECT_EQ(after.vertex_array, GL_FALSE);
  EXPECT_EQ(after.texcoord_array, GL_TRUE);
  EXPECT_EQ(after.colour[0], 0.25f);
  ExpectSameMatrices(before, after);
  Present();
  for (uint8_t byte : sim::LastPresentedFrame().rgb) ASSERT_EQ(byte, 0);
}

TEST_F(TextTest, LeavesTheDocumentedStateBehind) {
  struct Case {
    const char* text;
    bool colour_reset;
  };
  // Empty text still binds the font and sets blending and the depth mask, but reaches no glyph
  // drawing, so the client arrays and the colour keep their odd values.
  for (const Case& c : {Case{"12", true}, Case{"", false}}) {
    // Set again for each case, or the second would start from the state the first one left.
    SetOddState();
    const GlState before = ReadState();
    glPrintText(100, 100, 14.25f, true, "%s", c.text);
    const GlState after = ReadState();
    EXPECT_EQ(static_cast<GLuint>(after.bound), font) << c.text;
    EXPECT_EQ(after.texture_2d, GL_TRUE);
    EXPECT_EQ(after.blend, GL_FALSE);
    EXPECT_EQ(after.depth_mask, GL_TRUE);
    EXPECT_EQ(after.blend_src, GL_SRC_ALPHA);
    EXPECT_EQ(after.blend_dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(after.vertex_array, c.colour_reset ? GL_TRUE : GL_FALSE) << c.text;
    EXPECT_EQ(after.texcoord_array, c.colour_reset ? GL_FALSE : GL_TRUE) << c.text;
    EXPECT_EQ(after.colour[0], c.colour_reset ? 1.0f : 0.25f) << c.text;
    EXPECT_EQ(after.colour[2], c.colour_reset ? 1.0f : 0.75f) << c.text;
    ExpectSameMatrices(before, after);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace

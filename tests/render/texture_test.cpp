// Texture loading from the pack: the header decides the channels, filters and
// wrap modes, replacing a texture, rows kept bottom-up, refusals of empty or
// oversized images, and the fatal report for a damaged pack.
#include <cstdlib>
#include <cstdio>
#include <regex>

#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "render_fixture.h"
#include "resources/texture_crop.h"

namespace {

Rgb Quadrants(int x, int y, int w, int h) {
  const bool right = x >= w / 2, top = y >= h / 2;
  if (!right && !top) return {200, 0, 0};  // bottom-left: red
  if (right && !top) return {0, 200, 0};   // bottom-right: green
  if (!right) return {0, 0, 200};          // top-left: blue
  return {200, 200, 0};                    // top-right: yellow
}

GLint TexParam(GLenum name) {
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
  return v;
}

GLint LevelParam(int level, GLenum name) {
  GLint v = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &v);
  return v;
}

class TextureTest : public SurfaceTest {
 protected:
  FixturePack pack;
};

TEST_F(TextureTest, HeaderChannelsWinOverTheArgument) {
  struct Case {
    bool stored_alpha;
    bool argument_alpha;
    GLint internal_format;
  };
  const Case cases[] = {{true, false, GL_RGBA}, {false, true, GL_RGB}};
  for (const Case& c : cases) {
    FixturePack local;
    local.AddImage("Data/a.png", 4, 4, c.stored_alpha, MakePixels(4, 4, c.stored_alpha, Quadrants));
    local.Open();
    GLuint tex = 0;
    ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, c.argument_alpha)) << c.stored_alpha;
    EXPECT_NE(tex, 0u);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_INTERNAL_FORMAT), c.internal_format) << c.stored_alpha;
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_HEIGHT), 4);
  }
}

TEST_F(TextureTest, AnyNonZeroFlagByteMeansFourChannels) {
  pack.AddRecord("Data/a.png_info", InfoRecord(4, 4, 0x80));
  pack.AddRecord("Data/a.png_data", MakePixels(4, 4, true, Quadrants));
  pack.Open();
  GLuint tex = 0;
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  EXPECT_EQ(LevelParam(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
}

TEST_F(TextureTest, PlainTextureIsClampedNearestAndLeftBoundAndEnabled) {
  pack.AddImage("Data/a.png", 8, 8, false, MakePixels(8, 8, false, Quadrants));
  pack.Open();
  glDisable(GL_TEXTURE_2D);
  GLuint tex = 0;
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), tex);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_CLAMP);
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_T), GL_CLAMP);
  EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(LevelParam(1, GL_TEXTURE_WIDTH), 0) << "no mipmap levels without mipmap";
}

TEST_F(TextureTest, MipmappedTextureGetsEveryLevelEvenFromAnOddSize) {
  // GLU rescales a size OpenGL 1.1 would refuse to the nearest power of two.
  pack.AddImage("Data/font_glow.png", 48, 48, true, MakePixels(48, 48, true, Quadrants));
  pack.Open();
  GLuint tex = 0;
  ASSERT_TRUE(LoadTexture(&tex, "Data/font_glow.png", true, true));
  EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_CLAMP);
  const GLint base = LevelParam(0, GL_TEXTURE_WIDTH);
  EXPECT_TRUE(base == 32 || base == 64) << base;
  int levels = 0;
  while (levels < 10 && LevelParam(levels, GL_TEXTURE_WIDTH) > 0) ++levels;
  EXPECT_EQ(LevelParam(levels - 1, GL_TEXTURE_WIDTH), 1) << "the chain ends at 1 x 1";
}

TEST_F(TextureTest, FirstStoredRowIsTheBottomOfTheDrawnPicture) {
  pack.AddImage("Data/a.png", 8, 8, false, MakePixels(8, 8, false, Quadrants));
  pack.Open();
  GLuint tex = 0;
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  RenderOnViewport(vector3f(0, 0, 0), 1, vector3f(0, 0, 0));
  EXPECT_EQ(PixelAt(10, 10), (Rgb{200, 0, 0}));
  EXPECT_EQ(Presented(500, 10), (Rgb{0, 200, 0}));
  EXPECT_EQ(Presented(10, 500), (Rgb{0, 0, 200}));
  EXPECT_EQ(Presented(500, 500), (Rgb{200, 200, 0}));
}

TEST_F(TextureTest, LoadingTwiceIntoOneVariableLeavesOneTexture) {
  pack.AddImage("Data/a.png", 4, 4, false, MakePixels(4, 4, false, Quadrants));
  pack.Open();
  GLuint tex = 0;
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  EXPECT_TRUE(glIsTexture(tex));
  int alive = 0;
  for (GLuint name = 1; name < 16; ++name) alive += glIsTexture(name) ? 1 : 0;
  EXPECT_EQ(alive, 1);
}

TEST_F(TextureTest, ReplacingDeletesTheOldTextureEvenWhenTheNewLoadIsRefused) {
  pack.AddImage("Data/a.png", 4, 4, false, MakePixels(4, 4, false, Quadrants));
  pack.AddRecord("Data/empty.png_info", InfoRecord(0, 4, 0));
  pack.Open();
  GLuint tex = 0;
  ASSERT_TRUE(LoadTexture(&tex, "Data/a.png", false, false));
  const GLuint old = tex;
  EXPECT_FALSE(LoadTexture(&tex, "Data/empty.png", false, false));
  EXPECT_EQ(tex, 0u);
  EXPECT_FALSE(glIsTexture(old));
}

TEST_F(TextureTest, EmptyOrOversizedHeadersAreRefusedWithoutATexture) {
  struct Case {
    uint32_t w, h;
    uint8_t alpha;
    const char* why;
  };
  const Case cases[] = {
      {0, 16, 0, "zero width"},
      {16, 0, 1, "zero height"},
      {65536, 65536, 1, "product wraps to 0"},
      {46341, 46341, 0, "product wraps negative"},
      {65536, 65537, 1, "product wraps to a small positive size"},
  };
  for (const Case& c : cases) {
    FixturePack local;
    local.AddRecord("Data/x.png_info", InfoRecord(c.w, c.h, c.alpha));
    // A data record of the wrapped size, which must not be mistaken for the image.
    const uint32_t wrapped = c.w * c.h * (c.alpha ? 4u : 3u);
    local.AddRecord("Data/x.png_data", std::vector<uint8_t>(wrapped > 0 && wrapped <= (1u << 20) ? wrapped : 1, 7));
    local.Open();
    GLuint tex = 5;
    EXPECT_FALSE(LoadTextureFromDB(&tex, "Data/x.png", false)) << c.why;
    EXPECT_EQ(tex, 5u) << c.why;
    EXPECT_FALSE(glIsTexture(1)) << c.why;
  }
}

std::vector<uint8_t> CropRecord(uint32_t full_w, uint32_t full_h, uint32_t x, uint32_t y) {
  TextureCrop crop;
  crop.full_w = full_w, crop.full_h = full_h, crop.x = x, crop.y = y;
  std::vector<uint8_t> record(kTextureCropBytes);
  EncodeTextureCrop(crop, record.data());
  return record;
}

// A picture stored as its 4 x 4 part at (4, 8) of 16 x 16: the texture knows
// the part and repeats it; a whole picture is clamped and knows it is whole.
TEST_F(TextureTest, CroppedPictureKnowsItsPartAndRepeats) {
  pack.AddImage("Data/part.png", 4, 4, true, MakePixels(4, 4, true, Quadrants));
  pack.AddRecord("Data/part.png_crop", CropRecord(16, 16, 4, 8));
  pack.AddImage("Data/whole.png", 4, 4, false, MakePixels(4, 4, false, Quadrants));
  pack.Open();
  GLuint part = 0, whole = 0;
  ASSERT_TRUE(LoadTexture(&part, "Data/part.png", false, false));
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_T), GL_REPEAT);
  const TexturePart& p = TexturePartOf(part);
  EXPECT_FALSE(p.Whole());
  EXPECT_FLOAT_EQ(p.x0, 0.25f);
  EXPECT_FLOAT_EQ(p.y0, 0.5f);
  EXPECT_FLOAT_EQ(p.x1, 0.5f);
  EXPECT_FLOAT_EQ(p.y1, 0.75f);
  EXPECT_FLOAT_EQ(p.scale_s, 4.0f);
  EXPECT_FLOAT_EQ(p.scale_t, 4.0f);
  ASSERT_TRUE(LoadTexture(&whole, "Data/whole.png", false, false));
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_CLAMP);
  EXPECT_TRUE(TexturePartOf(whole).Whole());
}

// Prints what the simulated platform was asked, so a death test's child can
// show its message box to the parent through stderr.
void PrintRequests() {
  for (const std::string& r : sim::Requests()) std::fprintf(stderr, "%s\n", r.c_str());
}

TEST_F(TextureTest, DamagedPackTellsTheUserAndEndsWithFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    std::vector<uint8_t> info;  // empty: no record
    std::vector<uint8_t> data;  // empty: no record
    const char* record;
    std::vector<uint8_t> crop = {};  // empty: no record
  };
  const std::vector<uint8_t> good_data(4 * 4 * 3, 9);
  const Case cases[] = {
      {{}, good_data, "_info"},
      {std::vector<uint8_t>(11, 0), good_data, "_info"},
      {InfoRecord(4, 4, 0), {}, "_data"},
      {InfoRecord(4, 4, 0), std::vector<uint8_t>(4 * 4 * 4, 9), "_data"},
      {InfoRecord(4, 4, 0), good_data, "_crop", std::vector<uint8_t>(12, 0)},
      {InfoRecord(4, 4, 0), good_data, "_crop", CropRecord(8, 8, 6, 0)},   // runs past the picture
      {InfoRecord(4, 4, 0), good_data, "_crop", CropRecord(12, 8, 0, 0)},  // picture not a power of two
  };
  for (const Case& c : cases) {
    FixturePack local;
    local.AddImage("Data/other.png", 4, 4, false, good_data);
    if (!c.info.empty()) local.AddRecord("Data/Idle/2/17.png_info", c.info);
    if (!c.data.empty()) local.AddRecord("Data/Idle/2/17.png_data", c.data);
    if (!c.crop.empty()) local.AddRecord("Data/Idle/2/17.png_crop", c.crop);
    local.Open();
    const std::string expected = std::string("message-box owner=0 icon=error title=Windcourier \\[Error\\] text=.*") +
                                 "Data/textures_pack.*" + c.record + ".*Data/Idle/2/17\\.png";
    EXPECT_EXIT(
        {
          std::atexit(PrintRequests);
          GLuint tex = 0;
          LoadTexture(&tex, "Data/Idle/2/17.png", false, false);
          std::exit(0);  // not reached when the load reports the damage
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), expected)
        << c.record;
  }
}

// Packed textures draw as uploaded ones: wrapped parts and whole pictures,
// of one size and of two, bound in turns (so the shared texture is unpacked
// into again and again, and reused when the same one comes twice).
TEST_F(TextureTest, PackedTexturesDrawAsUploadedOnes) {
  auto frame_colour = [](int x, int y, int w, int h) -> Rgb {
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return {0, 0, 0};  // the black around
    return Quadrants(x, y, w, h);
  };
  auto other_colour = [](int x, int y, int, int) -> Rgb {
    return (x + y) % 3 ? Rgb{0, 0, 0} : Rgb{10, 90, 170};
  };
  pack.AddImage("Data/a.png", 8, 8, true, MakePixels(8, 8, true, frame_colour));
  pack.AddRecord("Data/a.png_crop", CropRecord(32, 16, 8, 4));
  pack.AddImage("Data/b.png", 8, 8, true, MakePixels(8, 8, true, other_colour));
  pack.AddImage("Data/c.png", 8, 4, true, MakePixels(8, 4, true, frame_colour));
  pack.AddRecord("Data/c.png_crop", CropRecord(16, 16, 8, 0));
  pack.AddImage("Data/rgb.png", 4, 4, false, MakePixels(4, 4, false, Quadrants));
  pack.Open();
  const char* labels[] = {"Data/a.png", "Data/b.png", "Data/c.png", "Data/rgb.png"};
  GLuint uploaded[4] = {}, packed[4] = {};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(LoadTexture(&uploaded[i], labels[i], false, false)) << labels[i];
    ASSERT_TRUE(LoadPackedTexture(&packed[i], labels[i])) << labels[i];
    EXPECT_TRUE(IsTextureLoaded(packed[i])) << labels[i];
  }
  auto draw = [](GLuint texture) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BindTexture(texture);
    RenderPartOnViewport(TexturePartOf(texture), vector3f(), 1.0f, vector3f());
    glFlush();
  };
  for (int i : {0, 1, 0, 0, 2, 3, 2, 1, 3, 0}) {
    draw(uploaded[i]);
    Present();
    const std::vector<uint8_t> want = sim::LastPresentedFrame().rgb;
    draw(packed[i]);
    Present();
    EXPECT_EQ(sim::LastPresentedFrame().rgb, want) << labels[i];
  }
  EXPECT_GT(PackedTextureBytes(), 0u);
}

// Loading a packed texture again replaces it; the names of a context that
// is gone mean nothing in the next one, with or without textures made there
// before the packed one.
TEST_F(TextureTest, PackedTexturesAreReplacedAndRemadeInANewContext) {
  pack.AddImage("Data/a.png", 4, 4, true, MakePixels(4, 4, true, Quadrants));
  pack.AddImage("Data/b.png", 4, 4, true, MakePixels(4, 4, true, [](int, int, int, int) { return Rgb{7, 8, 9}; }));
  pack.Open();
  GLuint a = 0;
  ASSERT_TRUE(LoadPackedTexture(&a, "Data/b.png"));
  ASSERT_TRUE(LoadPackedTexture(&a, "Data/a.png"));
  BindTexture(a);
  RenderOnViewport(vector3f(), 1.0f, vector3f());
  EXPECT_EQ(PixelAt(10, 10), (Rgb{200, 0, 0}));
  for (bool texture_first : {false, true}) {
    platform::CreateSurface(kSize, kSize);
    resizeSC(kSize, kSize);
    GLuint other = 0, b = 0;
    if (texture_first) {
      ASSERT_TRUE(LoadTexture(&other, "Data/b.png", false, false));
    }
    a = 0;  // as a fresh process has it
    ASSERT_TRUE(LoadPackedTexture(&a, "Data/a.png"));
    ASSERT_TRUE(LoadPackedTexture(&b, "Data/b.png"));
    for (GLuint t : {a, b, a}) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      BindTexture(t);
      RenderOnViewport(vector3f(), 1.0f, vector3f());
      EXPECT_EQ(PixelAt(10, 10), (t == a ? Rgb{200, 0, 0} : Rgb{7, 8, 9})) << texture_first;
    }
    if (texture_first) {  // the texture made first is its own still
      BindTexture(other);
      RenderOnViewport(vector3f(), 1.0f, vector3f());
      EXPECT_EQ(PixelAt(10, 10), (Rgb{7, 8, 9}));
    }
  }
}

}  // namespace

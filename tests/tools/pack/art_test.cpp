// The pictures as shipped, measured: where the bird's feet land after each
// set's offset, that loops close, that frames have no holes, that the bird
// stays clear of the notification icon, and the font and icon layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "image.h"
#include "keys.h"
#include "pack_io.h"
#include "pack_scratch.h"

namespace {

const double kRefX = 256, kRefY = 512.0 / 3;

struct Trim {
  double x, y;
};
const Trim kIdle{0, 0}, kNotifyPose{0.17, 0}, kFly{-0.125, 0}, kLand{-0.125, -0.035};

Database& Pack() {
  static Database db(BuiltPack().c_str());
  return db;
}

Image Load(const std::string& path) {
  Image image;
  std::string error;
  EXPECT_TRUE(ReadPackImage(Pack(), path, &image, &error)) << path << ": " << error;
  return image;
}

bool Drawn(const Image& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return p[0] || p[1] || p[2];
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // sprite pixels, end exclusive
};

Box Bounds(const Image& image) {
  Box b;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x)
      if (Drawn(image, x, y)) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
  return b;
}

// Sprite pixel edges to drawing units, as the program draws a frame with its offset.
double UnitsX(double x, Trim t) { return 2 * x + 256 * t.x; }
double UnitsY(double y, Trim t) { return 512 - 2 * y + 256 * t.y; }

// The feet: the middle of the toes in the lowest two rows of the bird.
void Feet(const Image& image, Trim t, double* x, double* y) {
  const Box b = Bounds(image);
  int lo = 1 << 30, hi = -1;
  for (int row = b.y1 - 2; row < b.y1; ++row)
    for (int col = 0; col < image.w; ++col)
      if (Drawn(image, col, row)) lo = std::min(lo, col), hi = std::max(hi, col + 1);
  *x = UnitsX((lo + hi) / 2.0, t);
  *y = UnitsY(b.y1, t);
}

struct Placement {
  const char* path;
  Trim trim;
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.path; }

class FeetPlacement : public ::testing::TestWithParam<Placement> {};

// Landing ends on Land/1 and idling starts on frame 1 of a set; an idle set
// ends on frame 161 and take-off starts on Land/1: all must put the feet on
// the reference point, or the bird jumps when the set changes.
TEST_P(FeetPlacement, FeetLandOnTheReferencePoint) {
  double x, y;
  Feet(Load(GetParam().path), GetParam().trim, &x, &y);
  EXPECT_NEAR(x, kRefX, 2.0) << GetParam().path;
  EXPECT_NEAR(y, kRefY, 2.0) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(SetSwitches, FeetPlacement,
                         ::testing::Values(Placement{"Data/Land/1.png", kLand}, Placement{"Data/Idle/1/1.png", kIdle},
                                           Placement{"Data/Idle/1/161.png", kIdle}, Placement{"Data/Idle/2/1.png", kIdle},
                                           Placement{"Data/Idle/2/161.png", kIdle},
                                           Placement{"Data/Idle/3/1.png", kNotifyPose},
                                           Placement{"Data/Idle/3/161.png", kNotifyPose}),
                         [](const auto& info) {
                           std::string name = info.param.path + 5;  // e.g. "Idle_3_161"
                           name.resize(name.size() - 4);
                           for (char& c : name) c = c == '/' ? '_' : c;
                           return name;
                         });

TEST(BirdArt, IdleFramesNeverReachBelowThePerch) {
  for (int set = 1; set <= kIdleSets; ++set)
    for (int frame = 1; frame <= kIdleFrames; ++frame) {
      const Box b = Bounds(Load(IdlePath(set, frame)));
      EXPECT_GE(UnitsY(b.y1, set == 3 ? kNotifyPose : kIdle), kRefY - 2) << IdlePath(set, frame);
    }
}

TEST(BirdArt, LoopsCloseOnTheirFirstFrame) {
  for (int set = 1; set <= kIdleSets; ++set)
    EXPECT_TRUE(Load(IdlePath(set, 162)).px == Load(IdlePath(set, 1)).px) << "idle set " << set;
  for (int set = 1; set <= kFlySets; ++set)
    EXPECT_TRUE(Load(FlyPath(set, 20)).px == Load(FlyPath(set, 1)).px) << "fly set " << set;
}

// Take-off hands over to the flight loop at its frame 15 (index 14) in the near set.
TEST(BirdArt, TakeOffEndsWhereTheFlightGoesOn) {
  const Box land = Bounds(Load("Data/Land/10.png")), fly = Bounds(Load("Data/Fly/2/15.png"));
  EXPECT_NEAR(UnitsX(land.x0, kLand), UnitsX(fly.x0, kFly), 6);
  EXPECT_NEAR(UnitsX(land.x1, kLand), UnitsX(fly.x1, kFly), 6);
  EXPECT_NEAR(UnitsY(land.y0, kLand), UnitsY(fly.y0, kFly), 6);
  EXPECT_NEAR(UnitsY(land.y1, kLand), UnitsY(fly.y1, kFly), 6);
}

// Black is the window's transparent colour: the frame around the bird is
// black, and no black pixel is enclosed by the bird (a hole in it).
TEST(BirdArt, EveryFrameIsOneSolidBirdOnBlack) {
  for (const PackImage& key : PackImages()) {
    if (key.kind != ImageKind::kSprite) continue;
    const Image image = Load(key.path);
    ASSERT_EQ(image.w, 256);
    ASSERT_EQ(image.h, 256);
    ASSERT_EQ(image.channels, 3);
    const Box b = Bounds(image);
    ASSERT_GT(b.x1, b.x0) << key.path << " is empty";
    EXPECT_TRUE(b.x0 > 0 && b.y0 > 0 && b.x1 < 256 && b.y1 < 256) << key.path << " touches the frame's edge";
    std::vector<uint8_t> outside(256 * 256, 0);
    std::vector<int> stack = {0};
    outside[0] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % 256, y = at / 256;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] > 255 || n[1] < 0 || n[1] > 255) continue;
        const int i = n[1] * 256 + n[0];
        if (outside[i] || Drawn(image, n[0], n[1])) continue;
        outside[i] = 1;
        stack.push_back(i);
      }
    }
    int holes = 0;
    for (int i = 0; i < 256 * 256; ++i) holes += !outside[i] && !Drawn(image, i % 256, i / 256);
    EXPECT_EQ(holes, 0) << key.path;
  }
}

// About 130 units tall when perched, and never under the notification icon,
// the 89.6-unit square centred at (204.8, 345.6) above a bird facing left.
TEST(BirdArt, BirdFitsUnderTheNotificationIcon) {
  const Box perched = Bounds(Load("Data/Idle/1/1.png"));
  EXPECT_NEAR(2.0 * (perched.y1 - perched.y0), 130, 8);
  const double left = 204.8 - 44.8, right = 204.8 + 44.8, bottom = 345.6 - 44.8;
  for (int frame = 1; frame <= kIdleFrames; ++frame) {
    const Image image = Load(IdlePath(3, frame));
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        if (!Drawn(image, x, y) || UnitsX(x + 1, kNotifyPose) <= left || UnitsX(x, kNotifyPose) >= right) continue;
        ASSERT_LT(UnitsY(y + 1, kNotifyPose), bottom) << IdlePath(3, frame) << " pixel " << x << "," << y;
      }
    }
  }
}

// The text pen advances 1.025 x size while a glyph square is 2 x size, so a
// figure must sit in the middle half of its 32-pixel cell.
TEST(FontArt, GlyphsSitInTheMiddleOfTheirCells) {
  const Image font = Load("Data/font.png");
  ASSERT_EQ(font.w, 512);
  ASSERT_EQ(font.channels, 4);
  for (int code = 32; code < 128; ++code) {
    const int cx = ((code - 32) % 16) * 32, cy = ((code - 32) / 16) * 32;
    int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (font.At(cx + x, cy + y)[3] > 64) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (code == ' ' || code == 127) {
      EXPECT_EQ(x1, -1) << "code " << code << " has ink";
      continue;
    }
    ASSERT_GE(x1, 0) << "code " << code << " has no glyph";
    EXPECT_NEAR((x0 + x1) / 2.0, 15.5, 2.5) << "code " << code;
    if ((code >= '0' && code <= '9') || code == '+') {
      EXPECT_LE(x1 - x0 + 1, 17) << "figure " << char(code) << " would run into its neighbours";
      EXPECT_NEAR((y0 + y1) / 2.0, 15.5, 2.5) << "figure " << char(code);
    }
  }
  for (int y = 6 * 32; y < 512; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(font.At(x, y)[3], 0) << "unused rows stay clear";
}

TEST(FontArt, GlowSpreadsAroundEveryGlyph) {
  const Image font = Load("Data/font.png"), glow = Load("Data/font_glow.png");
  ASSERT_EQ(glow.w, 512);
  ASSERT_EQ(glow.h, 512);
  long font_ink = 0, glow_ink = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      font_ink += font.At(x, y)[3] > 64;
      glow_ink += glow.At(x, y)[3] > 64;
      if (font.At(x, y)[3] > 128) {
        EXPECT_GT(glow.At(x, y)[3], 128) << x << "," << y;
      }
    }
  }
  EXPECT_GT(glow_ink, font_ink * 3 / 2);
}

TEST(IconArt, NotifyIconsAreDistinctSolidSymbols) {
  std::vector<Image> icons;
  for (const char* path : kNotifyPaths) {
    const Image icon = Load(path);
    ASSERT_EQ(icon.w, 128);
    ASSERT_EQ(icon.h, 128);
    ASSERT_EQ(icon.channels, 4);
    EXPECT_EQ(icon.At(0, 0)[3], 0) << path;
    EXPECT_EQ(icon.At(127, 0)[3], 0) << path;
    EXPECT_EQ(icon.At(64, 64)[3], 255) << path << ": the count is printed over an opaque middle";
    for (const Image& other : icons) EXPECT_FALSE(other.px == icon.px) << path;
    icons.push_back(icon);
  }
}

TEST(IconArt, FailedCheckIconIsRedWithABadge) {
  const Image normal = DrawAppIcon(128, AppIconKind::kLogged), failed = DrawAppIcon(128, AppIconKind::kFailed);
  const uint8_t* badge = failed.At(80, 95);  // beside the exclamation mark
  EXPECT_GT(badge[0], 180);
  EXPECT_LT(badge[1], 60);
  EXPECT_EQ(badge[3], 255);
  // The head: orange in one, red in the other (mean of the opaque pixels).
  auto green_per_red = [](const Image& icon) {
    double r = 0, g = 0;
    for (int y = 0; y < icon.h; ++y)
      for (int x = 0; x < icon.w; ++x)
        if (icon.At(x, y)[3] == 255) r += icon.At(x, y)[0], g += icon.At(x, y)[1];
    return g / r;
  };
  EXPECT_GT(green_per_red(normal), 0.5);
  EXPECT_LT(green_per_red(failed), 0.8 * green_per_red(normal));
  EXPECT_EQ(normal.At(0, 0)[3], 0);
}

// The news icon is the plain head with a blue badge where the warning goes,
// at the tray's sizes as well as the large one.
TEST(IconArt, NewsIconIsThePlainHeadWithABlueBadge) {
  for (int size : {16, 22, 128}) {
    const Image normal = DrawAppIcon(size, AppIconKind::kLogged), news = DrawAppIcon(size, AppIconKind::kNews);
    const uint8_t* ring = news.At(size * 3 / 4, size * 3 / 4 - size * 5 / 24);  // inside the badge, above the letter
    EXPECT_GT(ring[2], 180) << size;
    EXPECT_LT(ring[0], 80) << size;
    EXPECT_EQ(ring[3], 255) << size;
    // Away from the badge both are the same head.
    for (int y = 0; y < size / 2; ++y)
      for (int x = 0; x < size / 2; ++x)
        ASSERT_TRUE(std::equal(normal.At(x, y), normal.At(x, y) + 4, news.At(x, y))) << size << ": " << x << "," << y;
  }
}

}  // namespace

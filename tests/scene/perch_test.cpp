// Window geometry, perch points, valid locations, the ground line, which
// windows qualify, and the choice of the next perch.
#include <cmath>

#include "scene/host_window_handle.h"
#include "scene/perch.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

class Perch : public SceneTest {
 protected:
  // Rectangle (100, 50)-(500, 350), client origin at screen (108, 80).
  int Example() { return AddFramedWindow(100, 50, 500, 350); }
};

TEST_F(Perch, GeometryIsClientOriginInSceneCoordinatesAndNegativeHeight) {
  float x = 0, y = 0, W = 0, H = 0;
  ASSERT_TRUE(GetWindowPos(sim::Handle(Example()), x, y, W, H));
  EXPECT_EQ(x, 108.0f);
  EXPECT_EQ(y, 820.0f);
  EXPECT_EQ(W, 400.0f);
  EXPECT_EQ(H, -300.0f);
}

TEST_F(Perch, GeometryOfAChildIsRelativeToItsParentsClient) {
  const int parent = AddFramedWindow(100, 50, 500, 350);
  sim::WindowSpec child;
  child.rect = {150, 120, 250, 220};
  child.client_offset = {2, 2};
  child.parent = parent;
  float x = 0, y = 0, W = 0, H = 0;
  ASSERT_TRUE(GetWindowPos(sim::Handle(sim::AddWindow(child)), x, y, W, H));
  EXPECT_EQ(x, 44.0f);            // 152 - 108
  EXPECT_EQ(y, 900.0f - 42.0f);   // 122 - 80
  EXPECT_EQ(W, 100.0f);
  EXPECT_EQ(H, -100.0f);
}

TEST_F(Perch, UnreadableGeometryLeavesTheOutputsAlone) {
  float x = 1, y = 2, W = 3, H = 4;
  // No such window, and a window whose client origin maps to exactly (0, 0).
  EXPECT_FALSE(GetWindowPos(sim::Handle(77), x, y, W, H));
  sim::WindowSpec corner_window;
  corner_window.rect = {0, 0, 300, 200};
  EXPECT_FALSE(GetWindowPos(sim::Handle(sim::AddWindow(corner_window)), x, y, W, H));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(W, 3.0f);
  EXPECT_EQ(H, 4.0f);
}

TEST_F(Perch, PointInsideWindowIncludesItsEdges) {
  const platform::WindowHandle window = sim::Handle(Example());
  EXPECT_TRUE(IsPointInsideWindow(window, vector3f(108, 820, 0)));
  EXPECT_TRUE(IsPointInsideWindow(window, vector3f(508, 520, 0)));
  EXPECT_FALSE(IsPointInsideWindow(window, vector3f(107, 700, 0)));
  EXPECT_FALSE(IsPointInsideWindow(window, vector3f(300, 821, 0)));
  EXPECT_FALSE(IsPointInsideWindow(nullptr, vector3f(300, 700, 0)));
}

TEST_F(Perch, ValidLocationBounds) {
  ground = 40.0f;
  struct Case {
    vector3f p;
    bool valid;
  } cases[] = {
      {{0, 40, 0}, true},      {{1599.9f, 40, 0}, true}, {{1600, 100, 0}, false}, {{-0.1f, 100, 0}, false},
      {{10, 39.9f, 0}, false}, {{10, 747.8f, 0}, true},  {{10, 747.9f, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidLocation(c.p), c.valid) << c.p.x << "," << c.p.y;
}

TEST_F(Perch, FourPerchPointsOfTheExampleWindow) {
  const vector3f expected[kPerchCornerCount] = {{148, 820, 0}, {458, 820, 0}, {148, 560, 0}, {458, 560, 0}};
  for (int which = kUpperLeft; which < kPerchCornerCount; ++which) {
    EXPECT_EQ(PerchPoint(108, 820, 400, -300, which), expected[which]) << which;
  }
  scale = 0.5f;  // the right-hand points move in by 10 * scale
  EXPECT_EQ(PerchPoint(108, 820, 400, -300, kUpperRight), vector3f(463, 820, 0));
}

TEST_F(Perch, GenLocationSkipsInvalidPointsAndRestartsTheCornerTimer) {
  ground = 40.0f;
  track_window = sim::Handle(Example());
  corner = kUpperLeft;
  update_corner = 0.7f;
  vector3f p;
  GenLocation(p);
  EXPECT_EQ(p, vector3f(148, 560, 0));
  EXPECT_EQ(corner, kLowerLeft);
  EXPECT_EQ(update_corner, 0.0f);
  EXPECT_EQ(track_window, sim::Handle(1));

  // Starting on a valid point takes it without touching the timer.
  corner = kLowerRight;
  update_corner = 0.7f;
  GenLocation(p);
  EXPECT_EQ(p, vector3f(458, 560, 0));
  EXPECT_EQ(corner, kLowerRight);
  EXPECT_EQ(update_corner, 0.7f);
}

TEST_F(Perch, GenLocationOnAWindowWithoutValidPointsFallsBackToTheGround) {
  ground = 40.0f;
  position = vector3f(800, 40, 0);
  // Entirely above the valid band: client top at scene 880, bottom points at 700 + ... > 747.87.
  track_window = sim::Handle(AddFramedWindow(100, -10, 500, 100));
  corner = kUpperRight;
  vector3f p;
  GenLocation(p);
  EXPECT_EQ(track_window, nullptr);
  EXPECT_EQ(corner, kUpperRight);  // all four tried
  EXPECT_EQ(p.y, 40.0f);
  EXPECT_GE(magnitude(position, p), 256.0f);
}

TEST_F(Perch, GroundPointsLieOnTheGroundFarFromTheBird) {
  ground = 40.0f;
  position = vector3f(800, 40, 0);
  for (int i = 0; i < 500; ++i) {
    vector3f p(1, 2, 3);
    GenLocation(p);
    ASSERT_EQ(p.y, 40.0f);
    ASSERT_EQ(p.z, 0.0f);
    ASSERT_GE(p.x, 0.125f * w);
    ASSERT_LE(p.x, sw - 0.125f * w);
    const float steps = (p.x - 0.125f * w) * 10.0f;  // on the 0.1 grid that starts at 0.125 w
    ASSERT_NEAR(steps, std::round(steps), 1e-2);
    ASSERT_GE(magnitude(position, p), 256.0f);
  }
}

TEST_F(Perch, GroundSearchEndsOnAScreenTooNarrowForTheDistance) {
  sw = 400;
  w = 115;
  position = vector3f(200, 0, 0);
  vector3f p;
  GenLocation(p);  // no point is 256 px away; the search still ends
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_GE(p.x, 0.125f * w);
  EXPECT_LE(p.x, sw - 0.125f * w);
}

TEST_F(Perch, ValidateWindowRejections) {
  ground = 0.0f;  // so that the points of the edge cases below are valid and check the window itself
  position = vector3f(800, 0, 0);
  const int good = AddFramedWindow(200, 300, 800, 700);
  const int hidden = AddFramedWindow(200, 300, 800, 700);
  sim::SetVisible(hidden, false);
  const int host = AddFramedWindow(200, 300, 800, 700);
  main_hwnd = sim::Handle(host);
  const int screen_wide = AddFramedWindow(0, 300, 1600, 700);
  const int top_off_screen = AddFramedWindow(200, -30, 800, 700);   // client top at screen 0: y = sh
  const int bottom_edge = AddFramedWindow(200, 870, 800, 1000);     // client top at screen 900: y = 0
  const int too_tall = AddFramedWindow(200, 5, 800, 905);           // -H = 900
  const int closed = AddFramedWindow(200, 300, 800, 700);
  sim::CloseWindow(closed);
  struct Case {
    const char* what;
    platform::WindowHandle window;
    bool accepted;
  } cases[] = {
      {"ordinary", sim::Handle(good), true},
      {"null", nullptr, false},
      {"host window", sim::Handle(host), false},
      {"hidden", sim::Handle(hidden), false},
      {"closed", sim::Handle(closed), false},
      {"as wide as the screen", sim::Handle(screen_wide), false},
      {"client top at the screen's top", sim::Handle(top_off_screen), false},
      {"client top at the screen's bottom", sim::Handle(bottom_edge), false},
      {"as tall as the screen", sim::Handle(too_tall), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateWindow(c.window), c.accepted) << c.what;
}

TEST_F(Perch, AnotherForegroundWindowOverTheBirdCoversThePerch) {
  ground = 40.0f;
  const int a = AddFramedWindow(200, 300, 800, 700);   // scene x 208..808, y 170..570
  const int b = AddFramedWindow(500, 200, 1100, 600);  // scene x 508..1108, y 270..670
  position = vector3f(738, 570, 0);                    // on A's right perch point, inside B
  sim::SetForeground(a);
  EXPECT_TRUE(ValidateWindow(sim::Handle(a)));
  sim::SetForeground(b);
  EXPECT_FALSE(ValidateWindow(sim::Handle(a)));
  EXPECT_TRUE(ValidateWindow(sim::Handle(b)));  // the foreground window itself never counts as covered
  position = vector3f(268, 570, 0);             // A's left perch point, outside B
  EXPECT_TRUE(ValidateWindow(sim::Handle(a)));
}

TEST_F(Perch, ScreenSizeComesFromThePlatform) {
  sim::SetScreenSize(1920, 1080);
  int width = 0, height = 0;
  GetDesktopResolution(width, height);
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
}

}  // namespace

// Distances, the grid-valued random draw and the frame clock.
#include <cmath>
#include <set>

#include "scene/frame_clock.h"
#include "scene/scene_math.h"
#include "scene_fixture.h"

namespace {

// Checks the scene's distance functions, its stepped random draw and its frame timer in isolation.
// The random tests fix the seed and draw from the shared generator, then release the seed so later
// tests are not bound to it. The timer tests reset simulator and clock, then set ticks by hand
// around each measurement.
TEST(SceneMath, DistancesFullAndHorizontal) {
  EXPECT_FLOAT_EQ(magnitude(vector3f(3, 4, 0), vector3f()), 5.0f);
  EXPECT_FLOAT_EQ(horiz_magnitude(vector3f(3, 4, 0), vector3f()), 3.0f);
  EXPECT_FLOAT_EQ(horiz_magnitude(vector3f(-7, 100, 9), vector3f(2, -50, 0)), 9.0f);
}

TEST(SceneMath, RandIntvfStaysOnItsGridInsideTheRange) {
  FixSceneSeed(99);
  SeedSceneRandom();
  std::set<int> tenths;
  for (int i = 0; i < 20000; ++i) {
    const float v = rand_intvf(15.0f, 40.0f, 10.0f);
    ASSERT_GE(v, 15.0f);
    ASSERT_LE(v, 40.0f);
    const float scaled = v * 10.0f;
    ASSERT_NEAR(scaled, std::round(scaled), 1e-3) << v;
    // Rounding to whole tenths first keeps float error from counting one grid value twice. The
    // range then holds (40 - 15) * 10 + 1 = 251 values.
    tenths.insert(static_cast<int>(std::lround(scaled)));
  }
  // Both ends of the range are reachable and every step in between.
  EXPECT_EQ(tenths.size(), 251u);
  EXPECT_EQ(*tenths.begin(), 150);
  EXPECT_EQ(*tenths.rbegin(), 400);
  UnfixSceneSeed();
}

TEST(SceneMath, RandIntvfDegenerateRanges) {
  FixSceneSeed(5);
  SeedSceneRandom();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(rand_intvf(12.5f, 12.5f, 10.0f), 12.5f);
    // A reversed range has no grid points beyond its start.
    EXPECT_EQ(rand_intvf(30.0f, 10.0f, 10.0f), 30.0f);
  }
  UnfixSceneSeed();
}

TEST(SceneMath, FixedSeedRepeatsTheDraws) {
  FixSceneSeed(4242);
  SeedSceneRandom();
  const float a = rand_intvf(0, 1000, 10), b = rand_intvf(0, 1000, 10);
  // Seeding again must rewind the generator; otherwise the next two draws would continue the
  // sequence instead of repeating a and b.
  SeedSceneRandom();
  EXPECT_EQ(rand_intvf(0, 1000, 10), a);
  EXPECT_EQ(rand_intvf(0, 1000, 10), b);
  UnfixSceneSeed();
}

// Ticks are in milliseconds and the expected time in seconds. The tick difference is taken modulo
// 2^32: from 0xFFFFFFF0 to 4 is 16 + 4 = 20 ms, hence 0.02.
struct ClockCase {
  uint32_t first_tick;
  uint32_t second_tick;
  float expected;
};

class FrameClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClock, MeasuresTheFrameThatEnded) {
  sim::Reset();
  ResetFrameClock();
  float global_time = -1.0f;
  sim::SetTick(GetParam().first_tick);
  // This call only sets the starting tick; its result is overwritten by the second measurement.
  GetGlobalTime(global_time);
  sim::SetTick(GetParam().second_tick);
  GetGlobalTime(global_time);
  EXPECT_FLOAT_EQ(global_time, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameClock,
                         ::testing::Values(ClockCase{1000, 1200, 0.2f},          // a 0.2 s frame counts
                                           ClockCase{1000, 1250, 0.25f},         // 0.25 s is still kept
                                           ClockCase{1000, 1300, 0.0f},          // 0.3 s is dropped
                                           ClockCase{0xFFFFFFF0u, 0x00000004u, 0.02f},  // wrap past 2^32
                                           ClockCase{5000, 5000, 0.0f}));

TEST(FrameClockStart, FirstMeasurementSpansTheTimeSinceTickZero) {
  sim::Reset();
  ResetFrameClock();
  float global_time = -1.0f;
  sim::SetTick(86400000);  // a day after system start
  GetGlobalTime(global_time);
  // 86400 s is far beyond the longest frame kept, so it reads as 0, yet the tick is remembered:
  // the next measurement sees just 16 ms.
  EXPECT_EQ(global_time, 0.0f);
  sim::AdvanceTicks(16);
  GetGlobalTime(global_time);
  EXPECT_FLOAT_EQ(global_time, 0.016f);
}

}  // namespace

#include "common/random.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
  // The first values for seed 1 of the portable generator; a Windows build
  // and a Linux build must both draw exactly these.
  SeedRandom(1);
  const std::vector<int> expected = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
  std::vector<int> drawn;
  for (size_t i = 0; i < expected.size(); ++i) drawn.push_back(NextRandom());
  EXPECT_EQ(drawn, expected);
}

TEST(Random, ValuesCoverZeroTo32767) {
  SeedRandom(12345);
  int lowest = kRandomMax, highest = 0;
  std::set<int> mod4;
  for (int i = 0; i < 200000; ++i) {
    const int r = NextRandom();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRandomMax);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
    mod4.insert(r % 4);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, kRandomMax);
  EXPECT_EQ(mod4.size(), 4u);
}

TEST(Random, ReseedingRestartsTheSequence) {
  SeedRandom(77);
  const int a = NextRandom(), b = NextRandom();
  SeedRandom(77);
  EXPECT_EQ(NextRandom(), a);
  EXPECT_EQ(NextRandom(), b);
}

}  // namespace

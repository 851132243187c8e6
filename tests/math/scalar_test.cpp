/*
 * Checks the integer scaling and clamping helpers against tables of worked cases, then the
 * printf-style formatter, whose calls all write to the global stream_buff. A returned pointer
 * therefore holds its text only until the next call.
 */
#include "math/scalar.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "math/dynstr.h"

namespace {

TEST(Proportional, IntegerProductFirstThenTruncatingDivision) {
  struct Case {
    // The expected value is b * c / a: for 1600, 461, 1920 that is 885120 / 1600 = 553. Dividing
    // 461 by 1600 first would give 0.
    int a, b, c, expected;
  } cases[] = {
      {4, 3, 7, 5},           // 21/4 = 5.25
      {900, 461, 900, 461},
      {1600, 461, 1600, 461},
      {1600, 461, 1920, 553},
      {900, 461, 1080, 553},
      {1600, 461, 1366, 393},
      {3, -1, 2, 0},          // -2/3 truncates toward zero
      {3, -2, 4, -2},         // -8/3 = -2.67
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proportional(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(Clamp, RaisesThenLowersAndIgnoresNull) {
  struct Case {
    // With min 8 and max 2, 5 is raised to 8 and then lowered to 2; the opposite order would end
    // at 8.
    int n, min, max, expected;
  } cases[] = {
      {5, 0, 10, 5}, {-3, 0, 10, 0}, {15, 0, 10, 10},
      {5, 8, 2, 2},   // min > max: always max
      {-9, 8, 2, 2},
      {50, 8, 2, 2},
  };
  for (const Case& c : cases) {
    int n = c.n;
    clamp(&n, c.min, c.max);
    EXPECT_EQ(n, c.expected) << c.n << " in [" << c.min << ", " << c.max << "]";
  }
  clamp<int>(nullptr, 0, 1);  // must not crash
}

TEST(Dynstr, FormatsIntoOneSharedBuffer) {
  char* first = dynstr("Data/Idle/%d/%d.png", 1, 17);
  EXPECT_STREQ(first, "Data/Idle/1/17.png");
  char* second = dynstr("%s_info", "x");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "x_info");
  EXPECT_EQ(second, stream_buff);
}

TEST(Dynstr, ClearsTheBufferAndCutsLongOutput) {
  // Leaves 400 characters behind, so a next call that wrote only its own text and terminator would
  // fail the zero check.
  dynstr("%s", std::string(400, 'a').c_str());
  dynstr("b");
  // Everything after the new text is zero again.
  for (size_t i = 1; i < sizeof(stream_buff); ++i) ASSERT_EQ(stream_buff[i], 0) << i;

  // Must stay longer than stream_buff, or nothing is cut and the length check fails.
  const std::string long_text(2000, 'z');
  char* cut = dynstr("%s", long_text.c_str());
  EXPECT_EQ(std::strlen(cut), sizeof(stream_buff) - 1);
  EXPECT_EQ(cut[sizeof(stream_buff) - 1], '\0');
}

}  // namespace

/*
 * Checks vector3f and its free functions on values small enough to work out by hand, and on the
 * float edge cases: signed zero, NaN, infinity and overflow. Many results are compared through the
 * type's own operator==, which is exact, so the equality test underpins the others. Where ==
 * cannot tell values apart, the sign bit or the raw bytes are compared.
 */
#include "math/vector3f.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Tells -0.0 from 0.0, which compare equal with ==.
bool SignBit(float f) { return std::signbit(f); }

TEST(Vector3f, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
  // The length is 5, giving 3/5 and 4/5.
  vector3f v(3, 0, 4);
  v.normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);

  vector3f zero;
  zero.normalize();
  EXPECT_TRUE(zero == vector3f(0, 0, 0));
  EXPECT_FALSE(std::isnan(zero.x));
}

// NaN is not equal to 0, so the zero-length exception must not catch it. A guard written as length
// > 0 would skip the division and leave y at 1.
TEST(Vector3f, NormalizeWithNanLengthStillDivides) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  vector3f v(nan, 1, 2);
  v.normalize();
  EXPECT_TRUE(std::isnan(v.y));  // 1 / NaN: the division happened
}

TEST(Vector3f, EqualityIsExactAndNanIsUnequalToItself) {
  // The nearest float above 1, so even a tiny tolerance in operator== would make the two vectors
  // equal.
  const float next_above_one = std::nextafter(1.0f, 2.0f);
  EXPECT_NE(next_above_one, 1.0f);
  EXPECT_FALSE(vector3f(1, 0, 0) == vector3f(next_above_one, 0, 0));
  EXPECT_TRUE(vector3f(1, 0, 0) != vector3f(next_above_one, 0, 0));

  const vector3f zero(0, 0, 0);
  // The negated vector holds -0.0 in each field: equal as numbers though the bits differ, so
  // comparing bytes would fail here.
  EXPECT_TRUE(zero == -zero);

  const vector3f with_nan(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  EXPECT_FALSE(with_nan == with_nan);
  EXPECT_TRUE(with_nan != with_nan);
}

TEST(Vector3f, UnaryMinusFlipsTheSignBitOfZero) {
  // Negating by subtracting from 0 would fail, since 0 - 0 is +0 and the sign bit stays clear.
  const vector3f n = -vector3f(0, -0.0f, 2);
  EXPECT_TRUE(SignBit(n.x));
  EXPECT_FALSE(SignBit(n.y));
  EXPECT_EQ(n.z, -2.0f);
  const vector3f copy = +vector3f(1, 2, 3);
  EXPECT_TRUE(copy == vector3f(1, 2, 3));
}

TEST(Vector3f, ComponentwiseArithmetic) {
  const vector3f a(1, 2, 3), b(4, 5, 6);
  EXPECT_TRUE(a + b == vector3f(5, 7, 9));
  EXPECT_TRUE(a - b == vector3f(-3, -3, -3));
  EXPECT_TRUE(a * b == vector3f(4, 10, 18));
  EXPECT_TRUE(b / a == vector3f(4, 2.5f, 2));
  EXPECT_TRUE(a * 2.0f == vector3f(2, 4, 6));
  EXPECT_TRUE(2.0f * a == vector3f(2, 4, 6));
  vector3f c = a;
  c += b;
  EXPECT_TRUE(c == vector3f(5, 7, 9));
  c -= b;
  EXPECT_TRUE(c == a);
}

TEST(Vector3f, ScalarDivisionIsATrueDivision) {
  // x/3 and x*(1/3) differ in the last bit for this x; the type must divide.
  const float x = 10.0f;
  const vector3f q = vector3f(x, 0, 0) / 3.0f;
  EXPECT_EQ(q.x, x / 3.0f);
  // volatile makes the program load the rounded float reciprocal at run time, so the product is
  // not folded together with the division.
  volatile float third = 1.0f / 3.0f;
  EXPECT_NE(x * third, x / 3.0f);
}

TEST(Vector3f, DivisionByZeroGivesIeeeResults) {
  // Unlike normalize, division has no exception for zero: 1/0 and -1/0 give infinities of either
  // sign, and 0/0 gives NaN.
  const vector3f q = vector3f(1, -1, 0) / 0.0f;
  EXPECT_TRUE(std::isinf(q.x) && q.x > 0);
  EXPECT_TRUE(std::isinf(q.y) && q.y < 0);
  EXPECT_TRUE(std::isnan(q.z));
  const vector3f r = vector3f(1, 1, 1) / vector3f(0, 1, 0);
  EXPECT_TRUE(std::isinf(r.x));
  EXPECT_EQ(r.y, 1.0f);
}

TEST(Vector3f, LengthsAndDistances) {
  EXPECT_EQ(vector3f(3, 4, 0).length(), 5.0f);
  EXPECT_EQ(vector3f(1, 2, 2).quadratic_length(), 9.0f);
  const vector3f a(1, 2, 3), b(4, 6, 3);
  // The difference is (3, 4, 0), so the distance is 5 and its square 25.
  EXPECT_EQ(distance(a, b), 5.0f);
  EXPECT_EQ(getQuadraticDistance(a, b), 25.0f);
  EXPECT_EQ(dotProduct(a, b), 4 + 12 + 9.0f);
}

TEST(Vector3f, DistanceAndGetDistanceAgreeBitForBit) {
  // Squaring 1e20 overflows a float and squaring 1e-20 falls below the normal range, so the two
  // functions must also agree at the extremes. Pairing each point with itself covers distance 0.
  const vector3f points[] = {{0.1f, 0.2f, 0.3f}, {1e20f, -3.5f, 7}, {-1e-20f, 1e-20f, 0},
                             {123.456f, 789.012f, -0.5f}, {std::numeric_limits<float>::max(), 0, 0}};
  for (const vector3f& a : points) {
    for (const vector3f& b : points) {
      const float d1 = distance(a, b), d2 = getDistance(a, b);
      EXPECT_EQ(std::memcmp(&d1, &d2, sizeof d1), 0);
    }
  }
}

TEST(Vector3f, CrossProductFollowsTheRightHandRule) {
  EXPECT_TRUE(crossProduct(vector3f(1, 0, 0), vector3f(0, 1, 0)) == vector3f(0, 0, 1));
  EXPECT_TRUE(crossProduct(vector3f(0, 1, 0), vector3f(1, 0, 0)) == vector3f(0, 0, -1));
  // Worked out: 3*7 - 4*6 = -3, 4*5 - 2*7 = 6, 2*6 - 3*5 = -3.
  EXPECT_TRUE(crossProduct(vector3f(2, 3, 4), vector3f(5, 6, 7)) == vector3f(-3, 6, -3));
}

TEST(Vector3f, ReflectUsesTheUnnormalisedNormal) {
  vector3f v(1, -1, 0);
  // v.n is -1, so v - 2n * (v.n) turns y from -1 to 1. Only a unit normal keeps the length, as the
  // next case shows.
  v.reflect(vector3f(0, 1, 0));
  EXPECT_TRUE(v == vector3f(1, 1, 0));
  // With n = (0, 2, 0): v - (0,4,0) * (v.n = -2) = (1, -1 + 8, 0).
  vector3f w(1, -1, 0);
  w.reflect(vector3f(0, 2, 0));
  EXPECT_TRUE(w == vector3f(1, 7, 0));
}

TEST(Vector3f, SetAndAssignmentCopyAllThreeFields) {
  vector3f v;
  EXPECT_TRUE(v == vector3f(0, 0, 0));
  v.set(7, 8, 9);
  // Starts at ones, and the source holds three different values, so a missed or swapped field
  // shows.
  vector3f u(1, 1, 1);
  u = v;
  EXPECT_EQ(u.x, 7.0f);
  EXPECT_EQ(u.y, 8.0f);
  EXPECT_EQ(u.z, 9.0f);
}

}  // namespace

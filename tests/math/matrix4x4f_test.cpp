/*
 * Checks the storage order, rotation sense and composition rules of matrix4x4f by building small
 * matrices and comparing elements or transformed vectors with values worked out by hand. Elements
 * are column-major, so a translation sits in m[12], m[13] and m[14]. The axis rotations and
 * translate start again from the identity, while rotate about a free axis keeps the translation
 * already there, so the order of calls decides what survives.
 */
#include "math/matrix4x4f.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Column-major index i is 4 * column + row, so the diagonal falls on 0, 5, 10 and 15, the
// multiples of 5.
void ExpectIdentity(const matrix4x4f& m) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
}

TEST(Matrix4x4f, DefaultIsIdentity) { ExpectIdentity(matrix4x4f()); }

TEST(Matrix4x4f, RowByRowConstructorStoresColumnMajor) {
  const matrix4x4f m(1, 2, 3, 4,
                     5, 6, 7, 8,
                     9, 10, 11, 12,
                     13, 14, 15, 16);
  // Row 0 is 1 2 3 4: m[0], m[4], m[8], m[12].
  const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected[i]) << i;
}

TEST(Matrix4x4f, RotateZNinetyMapsXToY) {
  matrix4x4f m;
  m.rotate_z(90.0f);
  vector3f p(1, 0, 0);
  m.transformPoint(&p);
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NE(p.x, 0.0f);  // cos(90 degrees) in float is not exactly 0
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  EXPECT_EQ(p.z, 0.0f);
}

TEST(Matrix4x4f, AxisRotationsMatchTheirLayouts) {
  struct Case {
    const char* name;
    // A pointer to member must match the signature exactly, so a change to the parameter type of
    // one rotation has to be made in all three and here.
    void (matrix4x4f::*rotate)(const float&);
    vector3f in, out;
  };
  // Each quarter turn carries one axis onto the next: y to z, z to x, x to y. A flipped sine sign
  // would give -1 in place of 1.
  const Case cases[] = {
      {"x", &matrix4x4f::rotate_x, {0, 1, 0}, {0, 0, 1}},
      {"y", &matrix4x4f::rotate_y, {0, 0, 1}, {1, 0, 0}},
      {"z", &matrix4x4f::rotate_z, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    matrix4x4f m;
    // Acts as a probe: if the rotation kept it, the x case would end at (5, 5, 6) and not at (0,
    // 0, 1).
    m.translate(vector3f(5, 5, 5));
    (m.*c.rotate)(90.0f);  // starts from the identity: the translation goes
    vector3f p = c.in;
    m.transformPoint(&p);
    EXPECT_NEAR(p.x, c.out.x, 1e-6f) << c.name;
    EXPECT_NEAR(p.y, c.out.y, 1e-6f) << c.name;
    EXPECT_NEAR(p.z, c.out.z, 1e-6f) << c.name;
  }
}

TEST(Matrix4x4f, RotateNormalisesTheAxisAndKeepsTheTranslation) {
  matrix4x4f m;
  m.translate(vector3f(10, 20, 30));
  // Deliberately of length 2. rotate writes the unit axis back into the caller's vector, so code
  // that reuses its axis afterwards sees the changed one.
  vector3f axis(0, 0, 2);
  m.rotate(90.0f, axis);
  EXPECT_TRUE(axis == vector3f(0, 0, 1));
  EXPECT_EQ(m.m[12], 10.0f);
  EXPECT_EQ(m.m[13], 20.0f);
  EXPECT_EQ(m.m[14], 30.0f);
  // The turn takes (1, 0, 0) to (0, 1, 0), then the translation adds (10, 20, 30). Floats near 21
  // and 30 lie about 2e-6 apart, hence a tolerance wider than 1e-6.
  vector3f p(1, 0, 0);
  m.transformPoint(&p);
  EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  EXPECT_NEAR(p.y, 21.0f, 1e-5f);
  EXPECT_NEAR(p.z, 30.0f, 1e-5f);
}

TEST(Matrix4x4f, RotateOnIdentityEqualsTheAxisRotation) {
  matrix4x4f general, about_z;
  vector3f axis(0, 0, 1);
  // At 37 degrees sine and cosine differ and neither is 0, so swapping them would show; at 45
  // degrees it would not.
  general.rotate(37.0f, axis);
  about_z.rotate_z(37.0f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(general.m[i], about_z.m[i], 1e-6f) << i;
}

// Normalising a zero axis by plain division would give NaN, which fails these comparisons. The
// outcome is no rotation: m[0] is about 0.707.
TEST(Matrix4x4f, RotateAboutZeroAxisLeavesItZero) {
  matrix4x4f m;
  vector3f axis(0, 0, 0);
  m.rotate(45.0f, axis);
  EXPECT_TRUE(axis == vector3f(0, 0, 0));
  // With a zero axis only the cosine survives on the diagonal.
  EXPECT_NEAR(m.m[0], std::cos(45.0f * 0.017453292f), 1e-6f);
  EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Matrix4x4f, TranslateDiscardsARotation) {
  matrix4x4f m;
  m.rotate_z(30.0f);
  // translate after rotate_z leaves only the translation; to keep both, translate first and then
  // call rotate, or multiply two matrices.
  m.translate(vector3f(1, 2, 3));
  const matrix4x4f expected(1, 0, 0, 1,
                            0, 1, 0, 2,
                            0, 0, 1, 3,
                            0, 0, 0, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]) << i;
}

TEST(Matrix4x4f, SingleAxisTranslateAndScaleReplaceTheMatrix) {
  matrix4x4f m;
  m.scale(vector3f(2, 3, 4));
  EXPECT_EQ(m.m[0], 2.0f);
  EXPECT_EQ(m.m[5], 3.0f);
  EXPECT_EQ(m.m[10], 4.0f);
  m.translate_y(7.0f);
  EXPECT_EQ(m.m[13], 7.0f);
  // Back to 1 from the scale's 2, so translate_y rebuilt the matrix and did not just write m[13].
  EXPECT_EQ(m.m[0], 1.0f);
  m.translate_x(-1.0f);
  EXPECT_EQ(m.m[12], -1.0f);
  EXPECT_EQ(m.m[13], 0.0f);
  m.translate_z(5.0f);
  EXPECT_EQ(m.m[14], 5.0f);
}

TEST(Matrix4x4f, TransformVectorIgnoresTranslationAndPointHasNoPerspectiveDivide) {
  matrix4x4f m;
  m.translate(vector3f(10, 0, 0));
  m.m[3] = 2.0f;  // a w row that a divide would use
  vector3f v(1, 1, 1), p(1, 1, 1);
  m.transformVector(&v);
  // With this row w would be 2 * 1 + 1 = 3, and a divide would turn x = 11 into 11/3.
  m.transformPoint(&p);
  EXPECT_TRUE(v == vector3f(1, 1, 1));
  EXPECT_TRUE(p == vector3f(11, 1, 1));
}

TEST(Matrix4x4f, ProductIsThisTimesOther) {
  matrix4x4f t, s;
  t.translate(vector3f(1, 0, 0));
  s.scale(vector3f(2, 2, 2));
  // (T*S) p = T(S p): scale first, then translate.
  vector3f p(1, 1, 1);
  (t * s).transformPoint(&p);
  EXPECT_TRUE(p == vector3f(3, 2, 2));
  vector3f q(1, 1, 1);
  (s * t).transformPoint(&q);
  // The reverse order moves the point to (2, 1, 1) first and then doubles it, shift included.
  EXPECT_TRUE(q == vector3f(4, 2, 2));
}

TEST(Matrix4x4f, ElementwiseSumDifferenceAndScalar) {
  matrix4x4f a, b;
  b.translate(vector3f(1, 2, 3));
  const matrix4x4f sum = a + b, diff = b - a, twice = b * 2.0f;
  EXPECT_EQ(sum.m[0], 2.0f);
  EXPECT_EQ(sum.m[13], 2.0f);
  EXPECT_EQ(diff.m[0], 0.0f);
  EXPECT_EQ(diff.m[14], 3.0f);
  EXPECT_EQ(twice.m[12], 2.0f);
  // The scalar reaches the corner element too: 1 becomes 2.
  EXPECT_EQ(twice.m[15], 2.0f);
  matrix4x4f c;
  c = twice;
  EXPECT_EQ(c.m[14], 6.0f);
}

}  // namespace

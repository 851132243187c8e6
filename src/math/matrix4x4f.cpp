// matrix4x4f operations: builders, transforms and element-wise arithmetic.
#include "math/matrix4x4f.h"

#include <cmath>

namespace {

// pi/180 as a float; every rotation converts its angle with it.
const float kDegreesToRadians = 0.017453292f;

void SineCosine(float angle, float* s, float* c) {
  // Rounded in float, so right angles are not exact: 90 degrees gives a cosine close to 0, not 0.
  const float radians = angle * kDegreesToRadians;
  *s = std::sin(radians);
  *c = std::cos(radians);
}

}  // namespace

matrix4x4f::matrix4x4f() { identity(); }

// Arguments arrive row by row but are stored column by column, so the fourth one, the x
// translation, lands in m[12].
matrix4x4f::matrix4x4f(float m0, float m4, float m8, float m12,
                       float m1, float m5, float m9, float m13,
                       float m2, float m6, float m10, float m14,
                       float m3, float m7, float m11, float m15)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

void matrix4x4f::identity() {
  // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void matrix4x4f::translate(const vector3f& trans) {
  identity();
  m[12] = trans.x;
  m[13] = trans.y;
  m[14] = trans.z;
}

void matrix4x4f::translate_x(const float& dist) {
  identity();
  m[12] = dist;
}

void matrix4x4f::translate_y(const float& dist) {
  identity();
  m[13] = dist;
}

void matrix4x4f::translate_z(const float& dist) {
  identity();
  m[14] = dist;
}

void matrix4x4f::scale(const vector3f& scale) {
  identity();
  m[0] = scale.x;
  m[5] = scale.y;
  m[10] = scale.z;
}

// A positive angle turns y towards z: 90 degrees takes (0, 1, 0) to about (0, 0, 1).
void matrix4x4f::rotate_x(const float& angle) {
  float s, c;
  SineCosine(angle, &s, &c);
  identity();
  m[5] = c;
  m[6] = s;
  m[9] = -s;
  m[10] = c;
}

// The minus sign is in m[2] here, not m[8], so that 90 degrees takes z to x, keeping the same
// handedness as the other two.
void matrix4x4f::rotate_y(const float& angle) {
  float s, c;
  SineCosine(angle, &s, &c);
  identity();
  m[0] = c;
  m[2] = -s;
  m[8] = s;
  m[10] = c;
}

void matrix4x4f::rotate_z(const float& angle) {
  float s, c;
  SineCosine(angle, &s, &c);
  identity();
  m[0] = c;
  m[1] = s;
  m[4] = -s;
  m[5] = c;
}

// With t = 1 - cos, axis (0, 0, 2) at 90 degrees becomes (0, 0, 1) and gives about m[0] = 0, m[1]
// = 1, m[4] = -1, as rotate_z does. A zero axis stays zero and leaves the cosine on the diagonal.
void matrix4x4f::rotate(const float& angle, vector3f& axis) {
  float s, c;
  SineCosine(angle, &s, &c);
  axis.normalize();
  // Read after normalize, because the terms below hold only for a unit axis.
  const float x = axis.x, y = axis.y, z = axis.z;
  const float t = 1.0f - c;
  m[0] = t * (x * x - 1.0f) + 1.0f;
  m[5] = t * (y * y - 1.0f) + 1.0f;
  m[10] = t * (z * z - 1.0f) + 1.0f;
  m[1] = z * s + t * x * y;
  m[4] = -z * s + t * x * y;
  m[2] = -y * s + t * x * z;
  m[8] = y * s + t * x * z;
  m[6] = x * s + t * y * z;
  m[9] = -x * s + t * y * z;
  m[15] = 1.0f;
}

void matrix4x4f::transformPoint(vector3f* vec) const {
  // Copied first, since each output needs all three inputs and vec is overwritten in place.
  const float x = vec->x, y = vec->y, z = vec->z;
  vec->x = m[0] * x + m[4] * y + m[8] * z + m[12];
  vec->y = m[1] * x + m[5] * y + m[9] * z + m[13];
  vec->z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

void matrix4x4f::transformVector(vector3f* vec) const {
  const float x = vec->x, y = vec->y, z = vec->z;
  vec->x = m[0] * x + m[4] * y + m[8] * z;
  vec->y = m[1] * x + m[5] * y + m[9] * z;
  vec->z = m[2] * x + m[6] * y + m[10] * z;
}

matrix4x4f matrix4x4f::operator+(const matrix4x4f& other) const {
  matrix4x4f r;
  for (int i = 0; i < 16; ++i) r.m[i] = m[i] + other.m[i];
  return r;
}

matrix4x4f matrix4x4f::operator-(const matrix4x4f& other) const {
  matrix4x4f r;
  for (int i = 0; i < 16; ++i) r.m[i] = m[i] - other.m[i];
  return r;
}

// Applies other first, then this matrix: a translation by 5 times a scale by 2 takes x = 1 to 7,
// while the reverse order gives 12.
matrix4x4f matrix4x4f::operator*(const matrix4x4f& other) const {
  matrix4x4f r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * other.m[c * 4 + k];
      r.m[c * 4 + row] = sum;
    }
  }
  return r;
}

matrix4x4f matrix4x4f::operator*(float scalar) const {
  matrix4x4f r;
  for (int i = 0; i < 16; ++i) r.m[i] = m[i] * scalar;
  return r;
}

matrix4x4f& matrix4x4f::operator=(const matrix4x4f& other) {
  for (int i = 0; i < 16; ++i) m[i] = other.m[i];
  return *this;
}

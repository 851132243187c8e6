// matrix4x4f: a 4x4 float matrix in OpenGL's column-major layout; element
// (row r, column c) is m[c*4 + r]. Angles are in degrees.
#pragma once

#include "math/vector3f.h"

struct matrix4x4f {
  float m[16];

  matrix4x4f();  // identity
  matrix4x4f(const matrix4x4f& other) = default;
  // The values as the matrix is written on paper, row by row.
  matrix4x4f(float m0, float m4, float m8, float m12,
             float m1, float m5, float m9, float m13,
             float m2, float m6, float m10, float m14,
             float m3, float m7, float m11, float m15);

  void identity();
  // The operations below replace the matrix (they start from the identity),
  // except rotate, which keeps m[3], m[7], m[11] and the translation.
  void translate(const vector3f& trans);
  void translate_x(const float& dist);
  void translate_y(const float& dist);
  void translate_z(const float& dist);
  void scale(const vector3f& scale);
  void rotate_x(const float& angle);
  void rotate_y(const float& angle);
  void rotate_z(const float& angle);
  // Rotation about axis; axis is normalised in place.
  void rotate(const float& angle, vector3f& axis);

  void transformPoint(vector3f* vec) const;   // M * (x, y, z, 1), no divide by w
  void transformVector(vector3f* vec) const;  // M * (x, y, z, 0)

  matrix4x4f operator+(const matrix4x4f& other) const;
  matrix4x4f operator-(const matrix4x4f& other) const;
  matrix4x4f operator*(const matrix4x4f& other) const;
  matrix4x4f operator*(float scalar) const;
  matrix4x4f& operator=(const matrix4x4f& other);
};

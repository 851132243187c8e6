// vector3f operations. Every intermediate that the definition names is stored
// in a float before it is used, so results match on every compiler.
#include "math/vector3f.h"

#include <cmath>

void vector3f::set(float x_, float y_, float z_) {
  x = x_;
  y = y_;
  z = z_;
}

float vector3f::quadratic_length() const { return x * x + y * y + z * z; }

float vector3f::length() const { return std::sqrt(quadratic_length()); }

void vector3f::normalize() {
  // Taken once before x changes, so all three components are divided by the same length: (3, 0, 4)
  // becomes (0.6, 0, 0.8).
  const float l = length();
  if (l <= 0.0f) return;
  x = x / l;
  y = y / l;
  z = z / l;
}

// Mirrors the vector at the plane with normal n and keeps its length only if n is a unit vector.
// For (1, -1, 0) and n = (0, 1, 0), d is -1, so (0, -2, 0) is subtracted, giving (1, 1, 0).
void vector3f::reflect(const vector3f& n) {
  const vector3f twice_n = 2.0f * n;
  const float d = dotProduct(*this, n);
  *this -= twice_n * d;
}

vector3f vector3f::operator+(const vector3f& v) const { return {x + v.x, y + v.y, z + v.z}; }
vector3f vector3f::operator-(const vector3f& v) const { return {x - v.x, y - v.y, z - v.z}; }
vector3f vector3f::operator*(const vector3f& v) const { return {x * v.x, y * v.y, z * v.z}; }
// A zero component in v gives infinity or NaN in that component alone.
vector3f vector3f::operator/(const vector3f& v) const { return {x / v.x, y / v.y, z / v.z}; }
vector3f vector3f::operator*(float s) const { return {x * s, y * s, z * s}; }
vector3f vector3f::operator/(float s) const { return {x / s, y / s, z / s}; }
vector3f vector3f::operator+() const { return *this; }
vector3f vector3f::operator-() const { return {-x, -y, -z}; }

vector3f& vector3f::operator=(const vector3f& v) {
  x = v.x;
  y = v.y;
  z = v.z;
  return *this;
}

vector3f& vector3f::operator+=(const vector3f& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

vector3f& vector3f::operator-=(const vector3f& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

// Exact comparison without tolerance; a vector holding a NaN is unequal even to itself.
bool vector3f::operator==(const vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
bool vector3f::operator!=(const vector3f& v) const { return !(*this == v); }

vector3f operator*(float s, const vector3f& v) { return {v.x * s, v.y * s, v.z * s}; }

// Skips the square root, so compare it with a squared range: offsets 1, 2, 2 give 9, not 3.
float getQuadraticDistance(const vector3f& a, const vector3f& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

float distance(const vector3f& a, const vector3f& b) { return std::sqrt(getQuadraticDistance(a, b)); }
float getDistance(const vector3f& a, const vector3f& b) { return std::sqrt(getQuadraticDistance(a, b)); }

float dotProduct(const vector3f& a, const vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Order matters: x cross y is (0, 0, 1), and swapping the arguments flips the sign. Parallel
// inputs give zero, up to rounding.
vector3f crossProduct(const vector3f& a, const vector3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

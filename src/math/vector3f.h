// vector3f: the three-component float vector that holds every position,
// direction, velocity and extent of the scene. Plain value type; every
// operation is plain IEEE float arithmetic with no guards.
#pragma once

struct vector3f {
  float x, y, z;

  vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
  vector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  vector3f(const vector3f& v) = default;

  void set(float x_, float y_, float z_);
  float length() const;
  float quadratic_length() const;
  // Divides by the length unless it is 0 or less (a NaN length still divides).
  void normalize();
  // this <- this - (2n)(this.n), n used as given (not normalised).
  void reflect(const vector3f& n);

  vector3f operator+(const vector3f& v) const;
  vector3f operator-(const vector3f& v) const;
  vector3f operator*(const vector3f& v) const;
  vector3f operator/(const vector3f& v) const;
  vector3f operator*(float s) const;
  vector3f operator/(float s) const;
  vector3f operator+() const;
  vector3f operator-() const;
  vector3f& operator=(const vector3f& v);
  vector3f& operator+=(const vector3f& v);
  vector3f& operator-=(const vector3f& v);
  bool operator==(const vector3f& v) const;
  bool operator!=(const vector3f& v) const;
};

vector3f operator*(float s, const vector3f& v);

float distance(const vector3f& a, const vector3f& b);
float getDistance(const vector3f& a, const vector3f& b);
float getQuadraticDistance(const vector3f& a, const vector3f& b);
float dotProduct(const vector3f& a, const vector3f& b);
vector3f crossProduct(const vector3f& a, const vector3f& b);

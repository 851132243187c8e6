// Small generic scalar helpers used by start-up and the scene.
#pragma once

// b*c/a in the arithmetic of T (for int: product first, then truncating
// division). a must not be 0.
template <typename T>
T proportional(T a, T b, T c) {
  return b * c / a;
}

// Raises *n to min, then lowers it to max; min > max leaves max. Null is ignored.
template <typename T>
void clamp(T* n, T min, T max) {
  if (!n) return;
  if (*n < min) *n = min;
  if (*n > max) *n = max;
}

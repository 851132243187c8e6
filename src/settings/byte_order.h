// Little-endian reading and writing of the settings files' numbers, whatever
// the host's byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

inline void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutI32(std::string* out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }

inline void PutF32(std::string* out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}

// The 4 bytes at p (the caller has checked that they exist).
inline uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << (8 * i);
  return v;
}

inline int32_t GetI32(const char* p) { return static_cast<int32_t>(GetU32(p)); }

inline float GetF32(const char* p) {
  const uint32_t bits = GetU32(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

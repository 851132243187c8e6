// The amount for position i is a small integer hash of the key and the
// position, so neighbouring bytes and neighbouring keys differ.
#include "settings/scramble.h"

#include <cstdint>

namespace {

uint8_t Amount(int key, int i) {
  uint32_t x = static_cast<uint32_t>(key) * 2654435761u ^ (static_cast<uint32_t>(i) + 1u) * 0x85EBCA6Bu;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  return static_cast<uint8_t>(x);
}

}  // namespace

void Crypt(int key, char* str, int len) {
  for (int i = 0; i < len; ++i) str[i] = static_cast<char>(static_cast<uint8_t>(str[i]) + Amount(key, i));
}

void Decrypt(int key, char* str, int len) {
  for (int i = 0; i < len; ++i) str[i] = static_cast<char>(static_cast<uint8_t>(str[i]) - Amount(key, i));
}

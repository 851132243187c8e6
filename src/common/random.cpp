// The scene's generator: the portable LCG of the C standard's rand() example
// (multiplier 1103515245, increment 12345, bits 16 to 30 returned).
#include "common/random.h"

namespace {
uint32_t random_state = 1;
}

void SeedRandom(uint32_t seed) { random_state = seed; }

int NextRandom() {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>((random_state / 65536u) % 32768u);
}

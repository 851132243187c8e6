// The scene's generator: the portable LCG of the C standard's rand() example
// (multiplier 1103515245, increment 12345, bits 16 to 30 returned).
#include "common/random.h"

#include "common/program_state.h"

namespace {
#define WC_RANDOM_STATE(X) X(uint32_t, random_state, 1)
WC_RANDOM_STATE(WC_DEFINE_STATE)
}  // namespace

WC_REGISTER_STATE(random, WC_RANDOM_STATE)

void SeedRandom(uint32_t seed) { random_state = seed; }

int NextRandom() {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>((random_state / 65536u) % 32768u);
}

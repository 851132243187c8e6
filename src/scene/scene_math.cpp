// Distances and the grid-valued random draw of the scene, and the seeding of
// the scene's generator from the clock or from a fixed seed.
#include "scene/scene_math.h"

#include <ctime>

#include "common/program_state.h"
#include "common/random.h"

namespace {
// Whether the generator has been seeded, and the seed FixSceneSeed gave.
#define WC_SCENE_SEED_STATE(X) \
  X(bool, seeded, false)       \
  X(bool, seed_fixed, false)   \
  X(uint32_t, fixed_seed, 0)
WC_SCENE_SEED_STATE(WC_DEFINE_STATE)
}  // namespace

WC_REGISTER_STATE(scene_seed, WC_SCENE_SEED_STATE)

float magnitude(vector3f a, vector3f b) { return (a - b).length(); }

float horiz_magnitude(vector3f a, vector3f b) {
  vector3f d = a - b;
  d.y = 0.0f;
  d.z = 0.0f;
  return d.length();
}

float rand_intvf(float s, float e, float precision) {
  if (!seeded) SeedSceneRandom();
  // The number of grid steps; a reversed, empty or absurd range is kept in
  // bounds so the modulus below is always at least 1.
  const double steps = static_cast<double>(e - s) * precision;
  int n = 0;
  if (steps > 0.0) n = steps < 1.0e9 ? static_cast<int>(steps) : 1000000000;
  const int r = NextRandom();
  return s + static_cast<float>(r % (n + 1)) / precision;
}

void SeedSceneRandom() {
  SeedRandom(seed_fixed ? fixed_seed : static_cast<uint32_t>(std::time(nullptr)));
  seeded = true;
}

void FixSceneSeed(uint32_t seed) {
  seed_fixed = true;
  fixed_seed = seed;
}

void UnfixSceneSeed() {
  seed_fixed = false;
  seeded = false;
}

// The scalar helpers every scene step shares: distances between scene points
// and random values on a decimal grid, drawn from the scene's generator.
#pragma once

#include <cstdint>

#include "math/vector3f.h"

// The length of a - b.
float magnitude(vector3f a, vector3f b);
// The horizontal distance |a.x - b.x|: the length of a - b with y and z zeroed.
float horiz_magnitude(vector3f a, vector3f b);
// A random value s + k / precision on the grid of step 1 / precision, from s to
// e inclusive. The first call seeds the generator (SeedSceneRandom) unless it
// has been seeded already. A range with e below s gives s.
float rand_intvf(float s, float e, float precision);

// Seeds the scene's generator with the current time in seconds, or with the
// seed fixed by FixSceneSeed so that a test or a simulation repeats exactly.
void SeedSceneRandom();
// From now on SeedSceneRandom uses seed instead of the time.
void FixSceneSeed(uint32_t seed);
// Back to seeding from the time; the next rand_intvf seeds again.
void UnfixSceneSeed();

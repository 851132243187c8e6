// The process-wide pseudo-random source of the scene. Every random draw of the
// program (rand_intvf, the draws mod 4, mod 3, odd) takes its values from it.
// It is our own linear congruential generator so that a given seed yields the
// same sequence, 0 to 32767, on every platform and C library.
#pragma once

#include <cstdint>

constexpr int kRandomMax = 32767;

// Restarts the sequence from seed.
void SeedRandom(uint32_t seed);
// The next value of the sequence, 0 to kRandomMax.
int NextRandom();

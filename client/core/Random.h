// The client's one pseudo-random source for picks that only need to look random (frame ornaments,
// alternative art). Seedable, so that golden scenes and tests draw the same picture every run.
#pragma once

#include <cstdint>

// A uniform value in 0 .. n - 1; 0 when n is not positive.
int RandomInt(int n);
void SeedRandom(uint32_t seed);

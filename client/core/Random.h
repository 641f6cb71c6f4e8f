// The client's one pseudo-random source for picks that only need to look random (frame ornaments,
// alternative art). Seedable, so that golden scenes and tests draw the same picture every run.
#pragma once

#include <cstdint>

// A uniform value in 0 .. n - 1; 0 when n is not positive.
int RandomInt(int n);
void SeedRandom(uint32_t seed);

// A source of its own for a module whose picks tests replay from a seed (the graphic effects'
// frames, the weather), untouched by every other caller of RandomInt.
class RandomSource {
public:
    explicit RandomSource(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { m_state = seed ? seed : 1; }
    // A value in 0 .. n - 1; 0 when n is not positive.
    int Next(int n)
    {
        if (n <= 0)
            return 0;
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int>((m_state >> 16) % static_cast<uint32_t>(n));
    }

private:
    uint32_t m_state = 1;
};

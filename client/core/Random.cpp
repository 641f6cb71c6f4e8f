/*
 * Draws from one shared Mersenne Twister engine, created on first use with a fixed seed, so
 * unseeded runs repeat their sequence.
 */
#include "core/Random.h"

#include <random>

namespace {

namespace prng {

struct State {
    std::mt19937 engine{0x5EED1234u};
};

State& state()
{
    static State s;
    return s;
}

} // namespace prng

} // namespace

int RandomInt(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(prng::state().engine);
}

void SeedRandom(uint32_t seed)
{
    prng::state().engine.seed(seed);
}

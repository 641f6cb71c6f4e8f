#include "core/Random.h"

#include <random>

namespace {

struct RandomState {
    std::mt19937 engine{0x5EED1234u};
};

RandomState& state()
{
    static RandomState s;
    return s;
}

} // namespace

int RandomInt(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(state().engine);
}

void SeedRandom(uint32_t seed)
{
    state().engine.seed(seed);
}

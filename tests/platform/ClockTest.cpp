/*
 * Checks that tick differences hold across the 32-bit wrap and that a scoped tick function feeds
 * GetTime only for its own lifetime. The fake source reads a static that the test sets before each
 * question.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

namespace clocktest {

// The tick source is a plain function, so the fake time is kept here.
struct State {
    uint32_t fakeNow = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace clocktest

uint32_t FakeTicks()
{
    return clocktest::state().fakeNow;
}

TEST(Clock, TickDiffAcrossTheWrap)
{
    struct Case {
        uint32_t now, then, expected;
    };
    // From 0xFFFFFFF0 it is 16 ticks to the wrap and 5 beyond it, hence 21.
    const Case cases[] = {
        {100, 40, 60},
        {5, 0xFFFFFFF0u, 21},
        {0, 0xFFFFFFFFu, 1},
        {7, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickDiff(c.now, c.then), c.expected) << c.now << " - " << c.then;
}

TEST(Clock, ScopedTickFunctionDrivesAndRestoresGetTime)
{
    TickFunction before = GetTickFunction();
    {
        ScopedTickFunction fake(&FakeTicks);
        clocktest::state().fakeNow = 1234;
        EXPECT_EQ(GetTime(), 1234u);
        clocktest::state().fakeNow = 1300;
        EXPECT_EQ(TickDiff(GetTime(), 1234), 66u);
    }
    EXPECT_EQ(GetTickFunction(), before);
}

} // namespace

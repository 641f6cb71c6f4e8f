#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

uint32_t g_fakeNow = 0;
uint32_t FakeTicks()
{
    return g_fakeNow;
}

TEST(Clock, TickDiffAcrossTheWrap)
{
    struct Case {
        uint32_t now, then, expected;
    };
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
    TickFunction before = GetTime;
    {
        ScopedTickFunction fake(&FakeTicks);
        g_fakeNow = 1234;
        EXPECT_EQ(GetTime(), 1234u);
        g_fakeNow = 1300;
        EXPECT_EQ(TickDiff(GetTime(), 1234), 66u);
    }
    EXPECT_EQ(GetTime, before);
}

} // namespace

// Pairing a second press with the first by the double-click time: one that comes later is a new
// first press, and the windows that pair at the time itself keep doing so.
#include "gumps/PressCount.h"

#include <gtest/gtest.h>

namespace {

uint32_t g_now = 0;
uint32_t Now()
{
    return g_now;
}

struct PairCase {
    const char* what;
    uint32_t after; // milliseconds from the first press to the second
    DoubleClickEnd end;
    int state; // the click state the second press leaves
};

TEST(PressCount, ASecondPressPairsOnlyWithinTheDoubleClickTime)
{
    ScopedTickFunction clock(&Now);
    const uint32_t limit = Shell().DoubleClickTime();
    const PairCase cases[] = {
        {"well within", limit / 2, DoubleClickEnd::Before, 2},
        {"a millisecond before the end", limit - 1, DoubleClickEnd::Before, 2},
        {"at the end, which lapsed", limit, DoubleClickEnd::Before, 1},
        {"at the end, which still pairs", limit, DoubleClickEnd::AtTheLatest, 2},
        {"a millisecond past the end", limit + 1, DoubleClickEnd::AtTheLatest, 1},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_now = 0xFFFFFF00u; // the pair straddles the tick count's wrap
        int state = 0;
        uint32_t first = 0;
        EXPECT_TRUE(CountPressWithinDoubleClickTime(state, first, c.end));
        EXPECT_EQ(state, 1);
        EXPECT_EQ(first, g_now);
        g_now += c.after;
        EXPECT_EQ(CountPressWithinDoubleClickTime(state, first, c.end), c.state == 1);
        EXPECT_EQ(state, c.state);
        // A lapsed first press is replaced by the new one, timed now.
        EXPECT_EQ(first, c.state == 1 ? g_now : 0xFFFFFF00u);
    }
}

} // namespace

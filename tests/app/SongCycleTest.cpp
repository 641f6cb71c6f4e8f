/*
 * Checks that a cycle starts on the first song added, steps in the order of adding, wraps after
 * the last and drops songs past its limit.
 */
#include "app/SongCycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SongCycle, PlaysInTurnAndWraps)
{
    struct {
        std::vector<int> songs;
        int current;
        std::vector<int> next; // results of successive Next calls
    } cases[] = {
        {{5, 7, 9}, 5, {7, 9, 5, 7}},
        {{4}, 4, {4, 4}},
        {{}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SongCycle cycle;
        for (int song : c.songs)
            cycle.Add(song);
        EXPECT_EQ(cycle.Current(), c.current);
        for (int expected : c.next)
            EXPECT_EQ(cycle.Next(), expected);
        // Two Next calls on an empty cycle must leave the position at 0.
        if (c.songs.empty()) {
            EXPECT_EQ(cycle.GetPosition(), 0);
        }
    }
}

TEST(SongCycle, IgnoresSongsBeyondThirtyTwo)
{
    SongCycle cycle;
    for (int song = 1; song <= 40; ++song)
        cycle.Add(song);
    EXPECT_EQ(cycle.GetCount(), SongCycle::MAX_SONGS);
    // Thirty-one steps from song 1 reach song 32; the next wraps to 1, so 33 to 40 were never
    // stored.
    for (int i = 1; i < SongCycle::MAX_SONGS; ++i)
        cycle.Next();
    EXPECT_EQ(cycle.Current(), 32);
    EXPECT_EQ(cycle.Next(), 1);
}

} // namespace

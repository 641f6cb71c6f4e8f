// The shard's picture of what a client keeps: an object is sent whole when it comes into the
// player's range (while the player walks, only where a client whose player is up to four steps
// behind has it in range too) and then not again while the client holds it; out of range it is
// forgotten, so it is sent again, as it is by then, when it comes back. Moves show as steps while
// the client holds the mover, and as the whole mover where the client may have let go of it.
#include "testshard/RangeKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace range_keeper_test {

using Bytes = std::vector<uint8_t>;
using testshard::RangeKeeper;

// An object that shows as one message: its serial's low byte and the state it is in.
struct Thing {
    uint32_t serial;
    int state = 0;
    RangeKeeper::Appearance Appear() const
    {
        return [this] { return std::vector<Bytes>{{uint8_t(serial), uint8_t(state)}}; };
    }
};

const Bytes STEP{0x77};

TEST(RangeKeeper, AnObjectIsSentWhenItComesIntoRangeAndAgainAfterItWasOut)
{
    RangeKeeper keeper;
    Thing near{1}, far{2};
    keeper.Place(near.serial, 10, 10, near.Appear());
    keeper.Place(far.serial, 40, 10, far.Appear());
    keeper.Reset(10, 10);

    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{1, 0}})) << "only what is in range";
    EXPECT_EQ(keeper.Follow(11, 10), std::vector<Bytes>{}) << "nothing twice";
    // Walking, the far one (at 40) comes once the client's player, up to four steps behind, has
    // it in range too: from 26 on. Standing, the full range: from 22 on.
    EXPECT_EQ(keeper.Follow(22, 10), std::vector<Bytes>{});
    EXPECT_EQ(keeper.Follow(26, 10), (std::vector<Bytes>{{2, 0}}));
    keeper.Remove(far.serial);
    keeper.Place(far.serial, 40, 10, far.Appear());
    keeper.Follow(22, 10);
    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{2, 0}}));

    // 28 is the last cell from which the near one is in range.
    EXPECT_EQ(keeper.Follow(28, 10), std::vector<Bytes>{});
    EXPECT_TRUE(keeper.Known(1));
    EXPECT_EQ(keeper.Follow(29, 10), std::vector<Bytes>{}) << "leaving sends nothing";
    EXPECT_FALSE(keeper.Known(1)) << "the client let go of it";
    near.state = 7;
    EXPECT_EQ(keeper.Settle(), std::vector<Bytes>{});
    EXPECT_EQ(keeper.Follow(25, 10), std::vector<Bytes>{}) << "in range, but maybe not yet for the client";
    EXPECT_EQ(keeper.Follow(24, 10), (std::vector<Bytes>{{1, 7}})) << "back, as it is now";
}

TEST(RangeKeeper, AMultiIsKeptAsFarAsItsPartsReach)
{
    RangeKeeper keeper;
    Thing house{3};
    keeper.Place(house.serial, 10, 10, house.Appear(), 5);
    keeper.Reset(34, 10);
    EXPECT_EQ(keeper.Settle(), std::vector<Bytes>{});
    keeper.Follow(33, 10);
    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{3, 0}})) << "18 cells and its reach of 5";
}

TEST(RangeKeeper, WorldEntryKnowsOnlyWhatItSent)
{
    RangeKeeper keeper;
    Thing entered{4}, other{5};
    keeper.Place(entered.serial, 10, 10, entered.Appear());
    keeper.Place(other.serial, 11, 10, other.Appear());
    keeper.Reset(10, 10, {entered.serial});
    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{5, 0}}));
    // A new entry empties the client's world: everything again.
    keeper.Reset(10, 10);
    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{4, 0}, {5, 0}}));
}

TEST(RangeKeeper, AMoverShowsAsStepsWhileHeldAndWholeWhereTheClientMayHaveLetGo)
{
    // The player stands at 10; the client holds what is within 18 cells, surely within 14.
    // The mover starts where the standing client was sent it (or not, out of range), and may
    // walk by another cell first.
    const struct {
        const char* what;
        int fromX, viaX, toX;
        std::vector<Bytes> sent;
        bool knownAfter;
    } cases[] = {
        {"within range", 12, 12, 13, {STEP}, true},
        {"to near the edge", 12, 12, 25, {{6, 0}}, false},
        {"along near the edge", 12, 25, 26, {{6, 0}}, false},
        {"in from near the edge", 12, 25, 24, {{6, 0}}, true},
        {"out of range", 28, 28, 29, {STEP}, false},
        {"out again from near the edge", 12, 28, 29, {STEP}, false},
        {"into range from out", 40, 40, 24, {{6, 0}}, true},
        {"to near the edge from out", 40, 40, 28, {{6, 0}}, false},
        {"staying out", 40, 40, 41, {}, false},
    };
    for (const auto& c : cases) {
        RangeKeeper keeper;
        Thing mover{6};
        keeper.Place(mover.serial, c.fromX, 10, mover.Appear());
        keeper.Reset(10, 10);
        keeper.Settle();
        keeper.Moved(mover.serial, c.viaX, 10, STEP);
        EXPECT_EQ(keeper.Moved(mover.serial, c.toX, 10, STEP), c.sent) << c.what;
        EXPECT_EQ(keeper.Known(mover.serial), c.knownAfter) << c.what;
    }
}

TEST(RangeKeeper, TheRangeAskedForIsHeldToItsBoundsAndTakesEffect)
{
    RangeKeeper keeper;
    Thing thing{7};
    keeper.Place(thing.serial, 20, 10, thing.Appear());
    keeper.Reset(10, 10);
    keeper.Settle();
    for (const auto& [asked, used] : {std::pair{1, 5}, {30, 18}, {9, 9}})
        EXPECT_EQ(keeper.SetRange(asked), used) << asked;
    EXPECT_EQ(keeper.Settle(), std::vector<Bytes>{});
    EXPECT_FALSE(keeper.Known(thing.serial)) << "10 cells off, out of a range of 9";
    keeper.SetRange(10);
    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{7, 0}}));
    keeper.Reset(10, 10);
    EXPECT_EQ(keeper.Range(), RangeKeeper::DEFAULT_RANGE) << "a new world entry";
}

TEST(RangeKeeper, ARefusedStepForgetsWhatTheClientLetGoOfThere)
{
    RangeKeeper keeper;
    Thing thing{8};
    keeper.Place(thing.serial, 10, 10, thing.Appear());
    keeper.Reset(28, 10);
    keeper.Settle();
    // The client stepped on to 29, where the thing is out of range, and was sent back to 28.
    keeper.Forget(29, 10);
    EXPECT_EQ(keeper.Settle(), (std::vector<Bytes>{{8, 0}}));
}

TEST(RangeKeeper, ARemovedObjectIsNeitherKeptNorSent)
{
    RangeKeeper keeper;
    Thing thing{9};
    keeper.Place(thing.serial, 10, 10, thing.Appear());
    keeper.Reset(10, 10);
    keeper.Settle();
    keeper.Remove(thing.serial);
    EXPECT_FALSE(keeper.Known(thing.serial));
    EXPECT_EQ(keeper.Follow(40, 10), std::vector<Bytes>{});
    EXPECT_EQ(keeper.Follow(10, 10), std::vector<Bytes>{});
    EXPECT_EQ(keeper.Moved(thing.serial, 11, 10, STEP), std::vector<Bytes>{});
}

} // namespace range_keeper_test

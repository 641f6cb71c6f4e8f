// The demo world keeps a client's picture of the town whole: a player who walks out of range and
// back is sent every person and thing again, as they are by then (the troll hurt, the house built,
// what the player put down, the trader without the glass it traded away), and nothing of them
// while away. Its map has an edge, past which no step goes, and it answers the range a client asks.
#include "testshard/DemoScenario.h"
#include "testshard/HouseScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"
#include "testshard/TradeScenario.h"

#include "datakit/WorldDemo.h"
#include "gumps/UnicodeSpeech.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace demo_town_test {

using Bytes = std::vector<uint8_t>;
namespace demo = testshard::demo;
using Kit = datakit::DemoWorld;

constexpr uint8_t NORTH = 0, EAST = 2, SOUTH = 4;
// The ale the player carries, put down beside it.
constexpr uint32_t PUT_DOWN = demo::PACK_ITEMS[1];

Bytes Built(const std::function<void(PacketBuffer&)>& build)
{
    PacketBuffer buffer;
    build(buffer);
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

// The serial a message is about (0 for one about none of the world's objects).
uint32_t About(const Bytes& m)
{
    if (m.empty())
        return 0;
    switch (m[0]) {
    case 0x1A:
    case 0x78:
        return m.size() >= 7 ? testshard::ReadBe32(m, 3) & 0x7FFFFFFF : 0;
    case 0x77:
    case 0xA1:
    case 0x25:
    case 0x1D:
        return m.size() >= 5 ? testshard::ReadBe32(m, 1) : 0;
    default:
        return 0;
    }
}

// The messages that put the object into a client's world (0x1A, 0x78).
size_t Appearances(const std::vector<Bytes>& out, uint32_t serial)
{
    return size_t(std::count_if(out.begin(), out.end(), [serial](const Bytes& m) {
        return (m[0] == 0x1A || m[0] == 0x78) && About(m) == serial;
    }));
}

const Bytes* Find(const std::vector<Bytes>& out, uint8_t id, uint32_t serial)
{
    for (const Bytes& m : out)
        if (m[0] == id && About(m) == serial)
            return &m;
    return nullptr;
}

class DemoTown : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = demo::Configure(options);
        entry = options.enter(
            Built([](PacketBuffer& b) { BuildPlayCharacter(b, "Alda", MakeClientBlock(0, 1), 0, 0); }));
    }

    std::vector<Bytes> Ask(const Bytes& m) { return options.answer(m); }

    // One walk request in a direction; the first in a new direction turns the player.
    std::vector<Bytes> Step(uint8_t direction) { return Ask({0x02, direction, sequence++, 0, 0, 0, 0}); }

    // Steps in a direction until `steps` of them moved the player (a turn first), with the world's
    // own beats between them; everything the world sent.
    std::vector<Bytes> Walk(uint8_t direction, int steps)
    {
        std::vector<Bytes> out = Step(direction);
        for (int i = 0; i < steps; ++i) {
            for (Bytes& m : Step(direction))
                out.push_back(std::move(m));
            for (Bytes& m : options.idle())
                out.push_back(std::move(m));
        }
        return out;
    }

    std::vector<Bytes> Say(const std::u16string& text)
    {
        return Ask(Built([&](PacketBuffer& b) { BuildPlainSpeech(b, text, 0, 0x3B2, 3, "ENU"); }));
    }

    testshard::LoginScenarioOptions options;
    std::shared_ptr<demo::World> world;
    std::vector<Bytes> entry;
    uint8_t sequence = 0;
};

TEST_F(DemoTown, AWalkOutOfRangeAndBackBringsTheTownBackAsItIsNow)
{
    for (uint32_t serial : demo::TownSerials()) {
        if (serial != testshard::ENTRY_BARREL && serial != testshard::ENTRY_CRATE) {
            EXPECT_EQ(Appearances(entry, serial), 1u) << "at entry: " << serial;
        }
    }

    // The troll hurt by a spell, the house built, the ale put down and the trader's glass taken.
    Ask({0xBF, 0x00, 0x09, 0x00, 0x1C, 0x00, 0x02, 0x00, 0x01});
    Bytes target{0x6C, 0};
    testshard::AppendBe32(target, demo::SPELL_CURSOR);
    target.push_back(0);
    testshard::AppendBe32(target, demo::MONSTER);
    target.resize(19, 0);
    ASSERT_NE(Find(Ask(target), 0xA1, demo::MONSTER), nullptr) << "the spell hit";
    ASSERT_GT(Appearances(Say(u"design"), testshard::house::HOUSE), 0u);
    Bytes drop{0x08};
    testshard::AppendBe32(drop, PUT_DOWN);
    testshard::AppendBe16(drop, uint16_t(options.x + 1));
    testshard::AppendBe16(drop, uint16_t(options.y));
    drop.push_back(0);
    testshard::AppendBe32(drop, 0xFFFFFFFF);
    EXPECT_EQ(Appearances(Ask(drop), PUT_DOWN), 1u) << "put down where the player can see it";
    Ask(testshard::trade::ExpectedAccept(true));

    // North up the street to the map's edge, 24 cells: everything is out of range there.
    // Only the cat, walking near the range's edge, is sent whole on the way.
    for (const Bytes& m : Walk(NORTH, options.y - Kit::FIRST_CELL)) {
        if (Appearances({m}, About(m))) {
            EXPECT_EQ(About(m), demo::ANIMAL) << "sent again on the way out";
        }
    }
    std::vector<Bytes> there;
    for (int beat = 0; beat < 16; ++beat)
        for (Bytes& m : options.idle())
            there.push_back(std::move(m));
    for (const Bytes& m : there)
        EXPECT_EQ(About(m), 0u) << "an object out of range was updated: " << int(m[0]);

    // Back down to the start: everything again, as it is now; what stands still once.
    const std::vector<Bytes> back = Walk(SOUTH, options.y - Kit::FIRST_CELL);
    for (uint32_t serial : demo::TownSerials())
        if (serial == demo::ANIMAL)
            EXPECT_GE(Appearances(back, serial), 1u) << "the cat is not back";
        else
            EXPECT_EQ(Appearances(back, serial), 1u) << "not back once: " << serial;
    EXPECT_EQ(Appearances(back, testshard::house::HOUSE), 1u) << "the house";
    EXPECT_EQ(Appearances(back, PUT_DOWN), 1u) << "the ale put down";
    const Bytes* hits = Find(back, 0xA1, demo::MONSTER);
    ASSERT_NE(hits, nullptr) << "the troll comes back hurt";
    EXPECT_LT(testshard::ReadBe16(*hits, 7), demo::MONSTER_HITS);
    EXPECT_EQ(Find(back, 0x25, testshard::trade::OFFERED_ITEM), nullptr) << "the glass was traded away";
    std::vector<Bytes> home;
    for (int beat = 0; beat < 4; ++beat)
        for (Bytes& m : options.idle())
            home.push_back(std::move(m));
    EXPECT_NE(Find(home, 0x77, demo::ANIMAL), nullptr) << "the cat walks on where the client sees it";
}

TEST_F(DemoTown, ATrollOutOfReachEndsItsFight)
{
    Bytes attack{0x05};
    testshard::AppendBe32(attack, demo::MONSTER);
    Ask(attack);
    // A turn and twenty steps north, quicker than the troll's first swing: out of its range.
    for (int i = 0; i <= 20; ++i)
        Step(NORTH);
    std::vector<Bytes> after;
    for (int beat = 0; beat < 40; ++beat)
        for (Bytes& m : options.idle())
            after.push_back(std::move(m));
    EXPECT_NE(std::find(after.begin(), after.end(), Bytes{0xAA, 0, 0, 0, 0}), after.end())
        << "the troll stays the combatant";
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const Bytes& m) { return m[0] == 0x2F || m[0] == 0x2C; }),
              0)
        << "it fights on from out of range";
}

TEST_F(DemoTown, NoStepGoesPastTheMapsEdge)
{
    Walk(EAST, Kit::LAST_CELL - options.x);
    const std::vector<Bytes> out = Step(EAST);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out[0][0], 0x21) << "refused";
    EXPECT_EQ(testshard::ReadBe16(out[0], 2), Kit::LAST_CELL) << "where the player stands";
    Bytes resync{0x22, 0, 0};
    const std::vector<Bytes> update = Ask(resync);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(testshard::ReadBe16(update[0], 11), Kit::LAST_CELL);
}

TEST_F(DemoTown, TheRangeAClientAsksForIsAnsweredAndKeptTo)
{
    const struct {
        uint8_t asked, used;
    } cases[] = {{3, 5}, {12, 12}, {40, 18}};
    for (const auto& c : cases) {
        const std::vector<Bytes> out = Ask({0xC8, c.asked});
        ASSERT_FALSE(out.empty()) << int(c.asked);
        EXPECT_EQ(out[0], (Bytes{0xC8, c.used})) << int(c.asked);
    }
    // Narrowed to 5, the book three cells south stays; three steps north leave it behind, and
    // widening the range again brings it back.
    Ask({0xC8, 5});
    Walk(NORTH, 3);
    EXPECT_EQ(Appearances(Ask({0xC8, 18}), demo::BOOK), 1u);
}

} // namespace demo_town_test

// The demo world is the world of whichever character enters it: the account's characters are all
// offered, a played or new character is greeted and titled by its own name, a new one wears the
// colours it was created with among the same people, and a dead one is a ghost in its shroud until
// raised.
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"

#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace demo_characters_test {

using Bytes = std::vector<uint8_t>;
namespace demo = testshard::demo;

// Runs one of the client's own message builders on a fresh buffer and copies out the bytes
// written, so the result outlives the buffer and the tests send the request in the form the client
// builds.
Bytes BuiltMessage(const std::function<void(PacketBuffer&)>& build)
{
    PacketBuffer buffer;
    build(buffer);
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

Bytes Played(const std::string& name, uint32_t slot)
{
    return BuiltMessage(
        [&](PacketBuffer& b) { BuildPlayCharacter(b, name, MakeClientBlock(0, 1), slot, 0); });
}

Bytes Created(const std::string& name, const CreateCharacterValues& values)
{
    return BuiltMessage(
        [&](PacketBuffer& b) { BuildCreateCharacter(b, name, MakeClientBlock(0, 1), values); });
}

// The first message of an id (and, for 0x78, of a serial) among `out`.
const Bytes* Find(const std::vector<Bytes>& out, uint8_t id, uint32_t serial = 0)
{
    // Serial 0 matches whatever serial the message has. The serial sits at offset 3 in 0x78, which
    // carries a two-byte length after its id, and is read at offset 1 for other ids. The pointer
    // returned points into `out`, so keep the vector in a named variable while using it.
    for (const Bytes& m : out)
        if (!m.empty() && m[0] == id && (!serial || testshard::ReadBe32(m, id == 0x78 ? 3 : 1) == serial))
            return &m;
    return nullptr;
}

// The graphic is kept without its flag bit, and hue 0 means that the message gave no hue.
struct Worn {
    uint32_t serial;
    uint16_t graphic, hue;
};

// What 0x78 says of the mobile: its body and hue, and what it wears.
struct Mobile {
    uint16_t body = 0, hue = 0;
    std::vector<Worn> worn;
};
// The fixed part of 0x78 is 19 bytes, with the body at 7 and the hue at 15. The worn items follow
// it until a serial of 0 ends the list.
Mobile ReadMobile(const Bytes& m)
{
    Mobile mobile{testshard::ReadBe16(m, 7), testshard::ReadBe16(m, 15), {}};
    for (size_t at = 19; at + 4 <= m.size();) {
        const uint32_t serial = testshard::ReadBe32(m, at);
        if (!serial)
            break;
        const uint16_t graphic = testshard::ReadBe16(m, at + 4);
        // The high bit of the graphic tells whether a hue follows: 0x9F7B is graphic 0x1F7B with a
        // hue, while plain 0x1F7B has none.
        const bool hued = graphic & 0x8000;
        mobile.worn.push_back(
            {serial, uint16_t(graphic & 0x7FFF), hued ? testshard::ReadBe16(m, at + 7) : uint16_t(0)});
        // An entry is serial 4, graphic 2 and layer 1, so 7 bytes, or 9 with the two-byte hue.
        at += hued ? 9 : 7;
    }
    return mobile;
}

// Has the player use itself and reads the title from the 0x88 that answers; empty if no such
// message comes.
std::string Title(testshard::LoginScenarioOptions& o)
{
    Bytes use{0x06};
    testshard::AppendBe32(use, demo::PLAYER);
    const std::vector<Bytes> out = o.answer(use);
    const Bytes* doll = Find(out, 0x88);
    if (!doll)
        return {};
    // The text starts after the id and the four-byte serial. Building the string from a pointer
    // stops at the first NUL, so padding after the name does not spoil the comparison.
    return std::string(reinterpret_cast<const char*>(doll->data() + 5));
}

bool Holds(const Bytes& m, const std::string& text)
{
    return std::search(m.begin(), m.end(), text.begin(), text.end()) != m.end();
}

TEST(DemoCharacters, TheAccountOffersEveryCharacterItHas)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    const Bytes list = testshard::CharacterListMessage(o);
    // The flags are the last four bytes of the character list, so they are read from its end,
    // however many characters precede them.
    const uint32_t flags = testshard::ReadBe32(list, list.size() - 4);
    EXPECT_EQ(flags & 0x10, 0u) << "the one-character switch hides every character but the first";
    EXPECT_NE(flags & 0x08, 0u) << "context menus";
    EXPECT_TRUE(Holds(list, "Alda") && Holds(list, "Bren"));
}

TEST(DemoCharacters, EachCharacterEntersAsItself)
{
    // These hues differ from those the played characters are expected to have (skin 1004 against
    // 1002, shirt 402 against 33, hair 1110 against 1102), so a world that ignored the creation
    // values would fail the third case.
    CreateCharacterValues looks;
    looks.sex = 1;
    looks.skinHue = 1004;
    looks.hairStyle = 8252;
    looks.hairHue = 1110;
    looks.shirtHue = 402;
    looks.pantsHue = 803;
    looks.slot = 2;
    const struct {
        const char* what;
        Bytes request;
        std::string name;
        uint16_t body, skin, shirtHue, hairHue;
    } cases[] = {
        {"Alda played", Played("Alda", 0), "Alda", 0x190, 0x83EA, 0x21, 0x44E},
        {"Bren played", Played("Bren", 1), "Bren", 0x190, 0x83EA, 0x21, 0x44E},
        {"a new woman", Created("Corin", looks), "Corin", 0x191, 0x8000 | 1004, 402, 1110},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so no character's name or looks carry over into the next.
        testshard::LoginScenarioOptions o;
        demo::Configure(o);
        ASSERT_TRUE(o.enter) << c.what;
        const std::vector<Bytes> world = o.enter(c.request);
        const Bytes* player = Find(world, 0x78, demo::PLAYER);
        ASSERT_NE(player, nullptr) << c.what;
        const Mobile mobile = ReadMobile(*player);
        EXPECT_EQ(mobile.body, c.body) << c.what;
        EXPECT_EQ(mobile.hue, c.skin) << c.what;
        const auto wears = [&](uint32_t serial, uint16_t hue) {
            return std::any_of(mobile.worn.begin(), mobile.worn.end(),
                               [&](const Worn& w) { return w.serial == serial && w.hue == hue; });
        };
        EXPECT_TRUE(wears(demo::WORN[0], c.shirtHue)) << c.what << ": the shirt in its colour";
        EXPECT_TRUE(wears(demo::WORN[1], c.hairHue)) << c.what << ": the hair in its colour";
        // The same people stand around every character.
        for (uint32_t other : {demo::COMPANION, demo::HEALER, demo::MONSTER, demo::ANIMAL})
            EXPECT_NE(Find(world, 0x78, other), nullptr) << c.what << ": mobile " << other;
        // Title and label are asked of the same options the character entered through, so they
        // must come after `enter`.
        EXPECT_EQ(Title(o), demo::PlayerTitle(c.name)) << c.what;
        Bytes look{0x09};
        testshard::AppendBe32(look, demo::PLAYER);
        const std::vector<Bytes> label = o.answer(look);
        ASSERT_EQ(label.size(), 1u) << c.what;
        EXPECT_TRUE(Holds(label[0], c.name)) << c.what;
    }
}

TEST(DemoCharacters, ADeadPlayerIsAGhostInItsShroudUntilRaised)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    o.enter(Played("Alda", 0));
    Bytes attack{0x05};
    testshard::AppendBe32(attack, demo::MONSTER);
    o.answer(attack);
    std::vector<Bytes> death;
    // Each beat replaces `death`, so after the loop it holds only the batch with the 0x2C. The
    // checks below therefore require the deletions, the shroud and the ghost body to arrive in
    // that same batch. The limit of 100 keeps a fight that never ends from hanging the test.
    for (int beat = 0; beat < 100 && !Find(death, 0x2C); ++beat)
        death = o.idle();
    ASSERT_NE(Find(death, 0x2C), nullptr) << "the player never died";
    for (uint32_t worn : demo::WORN)
        EXPECT_NE(Find(death, 0x1D, worn), nullptr) << "worn item " << worn << " stays on the ghost";
    const Bytes* shroud = Find(death, 0x2E, demo::SHROUD);
    ASSERT_NE(shroud, nullptr) << "the ghost wears its shroud";
    EXPECT_EQ(testshard::ReadBe16(*shroud, 5), 8270);
    EXPECT_EQ((*shroud)[8], 22) << "on the robe's layer";
    // Both this pointer and the one for the first 0x1D point into `death`, so subtracting its
    // start gives their places in the sending order.
    const Bytes* update = Find(death, 0x20);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(testshard::ReadBe16(*update, 5), demo::GHOST_BODY);
    // Deleting the worn items comes before the ghost body, so the client never draws them on it.
    EXPECT_LT(Find(death, 0x1D) - death.data(), update - death.data());

    Bytes use{0x06};
    testshard::AppendBe32(use, demo::HEALER);
    const std::vector<Bytes> raised = o.answer(use);
    EXPECT_NE(Find(raised, 0x1D, demo::SHROUD), nullptr) << "the shroud taken off";
    const Bytes* player = Find(raised, 0x78, demo::PLAYER);
    ASSERT_NE(player, nullptr);
    // The count is exact: a shroud still listed among the worn things would make it five.
    EXPECT_EQ(ReadMobile(*player).worn.size(), 4u) << "the backpack, the shirt, the hair and the torch again";
    const Bytes* living = Find(raised, 0x20);
    ASSERT_NE(living, nullptr);
    EXPECT_EQ(testshard::ReadBe16(*living, 5), 0x190);
}

} // namespace demo_characters_test

/*
 * Builds status, party, profile and property-list messages from values a test supplies. Each
 * function appends its fields in wire order and leaves id and length to VariableMessage; the party
 * messages first pass through a shared wrapper that adds their sub-command.
 */
#include "testshard/WindowFixtures.h"

#include "testshard/TestShard.h"

namespace testshard {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes PartyMessage(const Bytes& fields)
{
    Bytes p;
    AppendBe16(p, 0x06);
    p.insert(p.end(), fields.begin(), fields.end());
    return VariableMessage(0xBF, p);
}

} // namespace

// The version byte tells the reader how much follows, and each version keeps the fields of those
// below it. The whole message takes 43 bytes at version 0, 66 at 1, 68 at 2 and 70 at 3, so a
// field added to one block shifts everything after it.
Bytes StatusMessage(const StatusFixture& s)
{
    Bytes p;
    AppendBe32(p, s.serial);
    AppendText(p, s.name, 30);
    AppendBe16(p, s.hits);
    AppendBe16(p, s.hitsMax);
    p.push_back(s.rename ? 1 : 0);
    p.push_back(s.version);
    if (s.version >= 1) {
        p.push_back(0);
        for (uint16_t v :
             {s.strength, s.dexterity, s.intelligence, s.stamina, s.staminaMax, s.mana, s.manaMax})
            AppendBe16(p, v);
        AppendBe32(p, s.gold);
        AppendBe16(p, static_cast<uint16_t>(s.armor));
        AppendBe16(p, s.weight);
    }
    if (s.version >= 2)
        AppendBe16(p, s.statCap);
    if (s.version >= 3) {
        p.push_back(s.followers);
        p.push_back(s.followersMax);
    }
    if (s.version >= 4) {
        // Signed values keep their two's complement bits: -5 goes out as FF FB.
        for (int16_t v : s.defences)
            AppendBe16(p, static_cast<uint16_t>(v));
        AppendBe16(p, static_cast<uint16_t>(s.luck));
        AppendBe16(p, s.damageMin);
        AppendBe16(p, s.damageMax);
        AppendBe32(p, s.tithing);
    }
    return VariableMessage(0x11, p);
}

Bytes PartyListMessage(const std::vector<uint32_t>& members)
{
    // The count is a single byte, so the list can hold at most 255 members.
    Bytes f{0x01, static_cast<uint8_t>(members.size())};
    for (uint32_t serial : members)
        AppendBe32(f, serial);
    return PartyMessage(f);
}

Bytes PartyTextMessage(uint32_t sender, const std::u16string& text)
{
    Bytes f{0x04};
    AppendBe32(f, sender);
    AppendWide(f, text);
    return PartyMessage(f);
}

// Only the terminators separate the title and the two texts, so none may contain a zero, and an
// empty one still writes its terminator.
Bytes ProfileMessage(uint32_t serial, const std::string& title, const std::u16string& textA,
                     const std::u16string& textB)
{
    Bytes p;
    AppendBe32(p, serial);
    p.insert(p.end(), title.begin(), title.end());
    p.push_back(0);
    AppendWide(p, textA);
    AppendWide(p, textB);
    return VariableMessage(0xB8, p);
}

Bytes PropertyListMessage(uint32_t serial, uint32_t revision, uint32_t textId,
                          const std::u16string& arguments)
{
    Bytes p;
    AppendBe16(p, 1);
    AppendBe32(p, serial);
    p.insert(p.end(), {0, 0});
    AppendBe32(p, revision);
    AppendBe32(p, textId);
    // The length counts bytes, two for each unit: "ab" gives 00 04.
    AppendBe16(p, uint16_t(arguments.size() * 2));
    for (char16_t unit : arguments) {
        // The argument text is little-endian, unlike the numbers around it, so AppendBe16 cannot
        // be used: "ab" becomes 61 00 62 00.
        p.push_back(uint8_t(unit));
        p.push_back(uint8_t(unit >> 8));
    }
    // A zero in place of the next text id ends the list.
    AppendBe32(p, 0);
    return VariableMessage(0xD6, p);
}

} // namespace testshard

// Messages of the shard that open and feed the player's windows, for tests that drive the windows
// without the whole world scenario: a status block of any version, party lists and texts, a
// character's profile and an object's property list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

struct StatusFixture {
    uint32_t serial = 0;
    std::string name;
    uint16_t hits = 0, hitsMax = 0;
    bool rename = false;
    uint8_t version = 4;
    uint16_t strength = 45, dexterity = 35, intelligence = 25;
    uint16_t stamina = 30, staminaMax = 40, mana = 12, manaMax = 20;
    uint32_t gold = 1234;
    int16_t armor = -3;
    uint16_t weight = 77, statCap = 225;
    uint8_t followers = 2, followersMax = 5;
    // Fire, cold, poison, energy; luck; the two damage values.
    int16_t defences[4] = {10, -5, 20, 30};
    int16_t luck = -7;
    uint16_t damageMin = 4, damageMax = 9;
    uint32_t tithing = 0;
};

// 0x11: the fields its version carries.
std::vector<uint8_t> StatusMessage(const StatusFixture& status);
// 0xBF 0x06 code 1: the members, the first the leader.
std::vector<uint8_t> PartyListMessage(const std::vector<uint32_t>& members);
// 0xBF 0x06 code 4: a member's text to the party.
std::vector<uint8_t> PartyTextMessage(uint32_t sender, const std::u16string& text);
// 0xB8: the title (8-bit) and the two texts (big-endian UTF-16), each with its terminator.
std::vector<uint8_t> ProfileMessage(uint32_t serial, const std::string& title, const std::u16string& textA,
                                    const std::u16string& textB);
// 0xD6: one line, a text id with its tab-separated arguments (little-endian UTF-16), then the end.
std::vector<uint8_t> PropertyListMessage(uint32_t serial, uint32_t revision, uint32_t textId,
                                         const std::u16string& arguments);

} // namespace testshard

// The create-character message (0x00) as the shard must read it, written field by field from the
// message layout, for tests that walk the creation road to a shard.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CreateCharacterFields {
    std::string name;
    uint8_t profession = 0;
    uint32_t loginCounter = 0;
    uint32_t mapFilesMask = 0;
    std::array<uint8_t, 4> sexAndStats{}; // sex, strength, dexterity, intelligence
    std::array<uint8_t, 6> skills{};      // id, value three times
    // Hues as sent (the chosen entry + 1).
    uint16_t skin = 0, hairStyle = 0, hair = 0, beardStyle = 0, beard = 0, shirt = 0, pants = 0;
    uint8_t location = 0;
    uint32_t slot = 0;
    uint32_t localAddress = 0;
};

// Big-endian fields; the client block carries the map mask (little-endian, bytes 5-6), the login
// counter (big-endian, bytes 10-13) and the profession (byte 14); the server byte is 1.
inline std::vector<uint8_t> CreateCharacterBytes(const CreateCharacterFields& f)
{
    std::vector<uint8_t> m{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    auto be16 = [&](uint32_t v) {
        m.push_back(uint8_t(v >> 8));
        m.push_back(uint8_t(v));
    };
    auto be32 = [&](uint32_t v) {
        be16(v >> 16);
        be16(v & 0xFFFF);
    };
    std::string field = f.name;
    field.resize(30, '\0');
    m.insert(m.end(), field.begin(), field.end());
    std::vector<uint8_t> block(30, 0);
    block[5] = uint8_t(f.mapFilesMask);
    block[6] = uint8_t(f.mapFilesMask >> 8);
    block[10] = uint8_t(f.loginCounter >> 24);
    block[11] = uint8_t(f.loginCounter >> 16);
    block[12] = uint8_t(f.loginCounter >> 8);
    block[13] = uint8_t(f.loginCounter);
    block[14] = f.profession;
    m.insert(m.end(), block.begin(), block.end());
    m.insert(m.end(), f.sexAndStats.begin(), f.sexAndStats.end());
    m.insert(m.end(), f.skills.begin(), f.skills.end());
    be16(f.skin);
    be16(f.hairStyle);
    be16(f.hair);
    be16(f.beardStyle);
    be16(f.beard);
    m.push_back(1);
    m.push_back(f.location);
    be32(f.slot);
    be32(f.localAddress);
    be16(f.shirt);
    be16(f.pants);
    return m;
}

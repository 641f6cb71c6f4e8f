// The house scenario: the data kit's 10 x 10 house beside the player, its design sent as 0xD8 in
// each of the four encodings (the same components every time), the revision message 0xBF 0x1D,
// the server's design actions 0xBF 0x20 (start, end, a part added), and the 0xD7 commands and the
// design request 0xBF 0x1E the client must answer with. A test holds the client's components and
// bytes against the script.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

namespace testshard::house {

constexpr uint32_t HOUSE = 0x40000900;
constexpr uint16_t MULTI = 100; // the kit's 10 x 10 house, offsets -4..5
constexpr uint32_t REVISION = 7;

// A component of the design: graphic, x, y, z offsets from the house.
using Component = std::tuple<int, int, int, int>;
// What every encoding of DesignMessage rebuilds, sorted.
std::vector<Component> DesignComponents();

// 0x1A placing the house at (x, y, 0).
std::vector<uint8_t> HouseMessage(uint16_t x, uint16_t y);
// 0x1A placing an item of `graphic` at (x, y, z).
std::vector<uint8_t> ItemMessage(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, int8_t z);
// 0x99: a placement target for `multi`, its records announced relative to (x, y, z).
std::vector<uint8_t> MultiTargetMessage(uint32_t cursor, uint16_t multi, int16_t x, int16_t y, int16_t z);
// 0xD8 with the design in `encoding` (0 plain records, 1 one zlib stream, 2 none, 3 planes) and
// the reply flag.
std::vector<uint8_t> DesignMessage(int encoding, uint32_t revision, bool reply);
// 0xBF 0x1D: the house's current revision.
std::vector<uint8_t> RevisionMessage(uint32_t revision);
// 0xBF 0x20: an action (1 add, 2 remove, 4 start, 5 end) with a part.
std::vector<uint8_t> DesignActionMessage(uint8_t action, uint16_t graphic = 0, int x = 0, int y = 0,
                                         int z = 0);

// What the client sends: 0xD7 from the player with 32-bit arguments, and 0xBF 0x1E.
std::vector<uint8_t> ExpectedCommand(uint32_t player, uint16_t sub, const std::vector<uint32_t>& args = {});
std::vector<uint8_t> ExpectedDesignRequest();

} // namespace testshard::house

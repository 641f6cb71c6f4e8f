// The messages that open the game windows, as the shard sends them: a bag opened with its
// contents (0x24 then 0x3C: a glass, a pile of ale, an ale hued above 60000) and the paperdoll
// of a mobile (0x88). The serials and places are here so a test can hold the windows against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

namespace windows {

constexpr uint32_t BAG = 0x40000700;
constexpr uint16_t BAG_GRAPHIC = 2480; // gump art 60
constexpr uint16_t BAG_ART = 60;
struct BagItem {
    uint32_t serial;
    uint16_t graphic, amount, x, y, hue;
};
// The demo world's glass (206) and ale (208, stackable).
constexpr BagItem BAG_ITEMS[3] = {
    {0x40000701, 206, 1, 60, 80, 0},
    {0x40000702, 208, 4, 110, 90, 0},
    {0x40000703, 208, 1, 80, 120, 60001},
};
const std::string PAPERDOLL_TITLE = "Lord Tester, the Brave";
// The demo world's crate (209, a container) put into the bag after it opened.
constexpr BagItem BAG_CRATE = {0x40000704, 209, 1, 130, 70, 0};

} // namespace windows

// 0x24 for the bag with art 60, then its 0x3C list.
std::vector<std::vector<uint8_t>> OpenBagMessages();
// 0x25 putting the crate into the bag.
std::vector<uint8_t> BagCrateMessage();
// 0x88 for a mobile: its title and flags (0x01 war, 0x02 items movable).
std::vector<uint8_t> PaperdollMessage(uint32_t serial, const std::string& title, uint8_t flags);

} // namespace testshard

// The vendor scenario: a vendor beside the player wearing its stock container on layer 26 and its
// resale container on layer 27, their contents and prices (one name a text id, one the same digits
// with a leading zero, one a plain name; a big pile for the 999 cap), the shop window's open
// message, the player's items offered in a sell list, and the server's answers that close or
// repaint the windows. The serials, amounts and prices are here so a test can hold the client's
// windows and its offers against the script.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testshard::shop {

constexpr uint32_t VENDOR = 0x00000701;
constexpr uint32_t STOCK = 0x40000710;        // layer 26
constexpr uint32_t RESALE = 0x40000711;       // layer 27
constexpr uint16_t CONTAINER_GRAPHIC = 11000; // keeps its items in x order

struct Ware {
    uint32_t serial;
    uint16_t graphic, amount, hue;
    uint32_t price;
    const char* name;
};
// In the containers' list order: the stock, then the resale container.
constexpr Ware STOCK_WARES[3] = {
    {0x40000712, 206, 20, 0, 5, "a glass"},
    {0x40000713, 208, 3, 33, 12, "1044577"},
    {0x40000714, 208, 1500, 0, 1, "01044577"},
};
constexpr Ware RESALE_WARES[1] = {{0x40000715, 205, 1, 0, 100, "a used barrel"}};
// The localized text of the text id above.
const std::u16string TEXT_ID_NAME = u"Ping";

// What the player may sell.
constexpr Ware SELL_WARES[2] = {
    {0x40000720, 206, 4, 0, 2, "a glass"},
    {0x40000721, 208, 2, 0, 7, "an ale"},
};

// The vendor at the player's cell + (1, 1) with its two containers, their contents and prices
// (the wares above, or those given).
std::vector<std::vector<uint8_t>> SetUpMessages(uint16_t x, uint16_t y, int8_t z,
                                                std::span<const Ware> stock = STOCK_WARES,
                                                std::span<const Ware> resale = RESALE_WARES);
// 0x24 opening the shop window (gump 48) of the vendor.
std::vector<uint8_t> OpenShopMessage();
// 0x9E with SELL_WARES.
std::vector<uint8_t> SellListMessage();
// 0x3B from the server: 0 closes, 1 repaints.
std::vector<uint8_t> AnswerMessage(uint8_t flag);

struct Line {
    uint8_t layer;
    uint32_t serial;
    uint16_t amount;
};
// The offers as the client must send them: 0x3B with flag 2 and the lines, 0x9F with the count.
std::vector<uint8_t> ExpectedBuy(const std::vector<Line>& lines);
std::vector<uint8_t> ExpectedSell(const std::vector<Line>& lines);

} // namespace testshard::shop

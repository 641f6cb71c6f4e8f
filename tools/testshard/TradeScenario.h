// The secure-trade scenario: two mobiles beside the player (one of them on the player's ignore
// list), a trade container for each side put into its mobile, an item already offered by the
// partner, and the shard's trade messages (open, the accept states, close). The serials, places
// and names are here so that a test can hold the client's windows and answers against the script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard::trade {

constexpr uint32_t PARTNER = 0x00000601;
constexpr uint32_t IGNORED_PARTNER = 0x00000602;
const std::string PARTNER_NAME = "Marlo the Trader";
const std::string IGNORED_NAME = "Pest";
// The trade containers of the player and of the partner (graphic 7774), and of the ignored one.
constexpr uint32_t OWN_CONTAINER = 0x40000610;
constexpr uint32_t OTHER_CONTAINER = 0x40000611;
constexpr uint32_t IGNORED_OWN_CONTAINER = 0x40000612;
constexpr uint32_t IGNORED_OTHER_CONTAINER = 0x40000613;
constexpr uint16_t CONTAINER_GRAPHIC = 7774;
// What the partner offers: a glass (206) at (30, 20) of its pane.
constexpr uint32_t OFFERED_ITEM = 0x40000614;
constexpr uint16_t OFFERED_GRAPHIC = 206;
constexpr uint16_t OFFERED_X = 30, OFFERED_Y = 20;

// The two mobiles at the player's cell + (1, 0) and + (0, 1), each with its trade container and
// the player's container in the player, then the partner's offer.
std::vector<std::vector<uint8_t>> SetUpMessages(uint32_t player, uint16_t x, uint16_t y, int8_t z);
// 0x6F opening the trade with the partner (with its name), or with the ignored mobile.
std::vector<uint8_t> OpenMessage();
std::vector<uint8_t> IgnoredOpenMessage();
// 0x6F with the accept states of both sides, and the close.
std::vector<uint8_t> AcceptMessage(bool own, bool other);
std::vector<uint8_t> CloseMessage();
// 0x6F as the client sends it: the accept change (action 2, value 1 or 0), the cancel (action 1).
std::vector<uint8_t> ExpectedAccept(bool on);
std::vector<uint8_t> ExpectedCancel();
// The decline the client sends at once for the ignored mobile's trade.
std::vector<uint8_t> ExpectedDecline();

} // namespace testshard::trade

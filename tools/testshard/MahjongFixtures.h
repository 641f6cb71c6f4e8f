// The server's side of the mahjong table's message 0xDA as the test shard sends it: the player,
// tile and table-state records in server coordinates, and the open and close of a board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

struct MahjongPlayerFixture {
    uint32_t serial = 0;
    uint8_t state = 0;
    uint8_t seat = 0;
    uint32_t score = 0;
    uint32_t flags = 0;
    std::string name; // the first 30 bytes go on the wire, NUL-padded
    uint8_t nameStyle = 0;
};

struct MahjongTileFixture {
    uint8_t id = 0;
    uint8_t value = 0;
    uint16_t x = 0, y = 0;
    uint8_t z = 0;
    uint8_t orientation = 0;
    uint8_t flags = 0;
};

struct MahjongStateFixture {
    uint32_t options = 0;
    uint8_t die1 = 1, die2 = 1;
    uint8_t dealerFace = 0;
    uint16_t dealerX = 0, dealerY = 0;
    uint8_t dealerOrientation = 0;
    uint16_t wallBreakX = 0, wallBreakY = 0;
};

// Any sub-command with a body as given.
std::vector<uint8_t> MahjongMessage(uint32_t table, uint16_t subCommand,
                                    const std::vector<uint8_t>& body = {});
void AppendMahjongPlayer(std::vector<uint8_t>& to, const MahjongPlayerFixture& player);
void AppendMahjongTile(std::vector<uint8_t>& to, const MahjongTileFixture& tile);
// Sub-commands 1 to 5, 25 and 26.
std::vector<uint8_t> MahjongPlayerMessage(uint32_t table, const MahjongPlayerFixture& player);
std::vector<uint8_t> MahjongPlayersMessage(uint32_t table, const std::vector<MahjongPlayerFixture>& players);
std::vector<uint8_t> MahjongTileMessage(uint32_t table, const MahjongTileFixture& tile);
std::vector<uint8_t> MahjongTilesMessage(uint32_t table, const std::vector<MahjongTileFixture>& tiles);
std::vector<uint8_t> MahjongStateMessage(uint32_t table, const MahjongStateFixture& state);
std::vector<uint8_t> MahjongOpenMessage(uint32_t table);
std::vector<uint8_t> MahjongCloseMessage(uint32_t table);

} // namespace testshard

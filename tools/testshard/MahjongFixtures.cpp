/*
 * Builds the bytes of 0xDA messages from plain fixture structs. Each body is appended field by
 * field, high byte first, then MahjongMessage puts the table and sub-command in front and hands
 * the result to VariableMessage. The two Append functions fix the layout of one record, shared by
 * the single and the list messages, so a change there reaches both.
 */
#include "testshard/MahjongFixtures.h"

#include "testshard/TestShard.h"

namespace testshard {

std::vector<uint8_t> MahjongMessage(uint32_t table, uint16_t subCommand, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> payload;
    AppendBe32(payload, table);
    AppendBe16(payload, subCommand);
    payload.insert(payload.end(), body.begin(), body.end());
    return VariableMessage(0xDA, payload);
}

void AppendMahjongPlayer(std::vector<uint8_t>& to, const MahjongPlayerFixture& player)
{
    AppendBe32(to, player.serial);
    to.push_back(player.state);
    to.push_back(player.seat);
    AppendBe32(to, player.score);
    AppendBe32(to, player.flags);
    // Cutting and then resizing makes the field 30 bytes for any name: "East" gives 4 bytes and 26
    // NULs, while a name of 30 bytes or more has no terminator.
    std::string name = player.name.substr(0, 30);
    name.resize(30, '\0');
    to.insert(to.end(), name.begin(), name.end());
    to.push_back(player.nameStyle);
}

// One record is 9 bytes, with no padding, in the order of the appends.
void AppendMahjongTile(std::vector<uint8_t>& to, const MahjongTileFixture& tile)
{
    to.push_back(tile.id);
    to.push_back(tile.value);
    AppendBe16(to, tile.x);
    AppendBe16(to, tile.y);
    to.push_back(tile.z);
    to.push_back(tile.orientation);
    to.push_back(tile.flags);
}

std::vector<uint8_t> MahjongPlayerMessage(uint32_t table, const MahjongPlayerFixture& player)
{
    std::vector<uint8_t> body;
    AppendMahjongPlayer(body, player);
    return MahjongMessage(table, 1, body);
}

std::vector<uint8_t> MahjongPlayersMessage(uint32_t table, const std::vector<MahjongPlayerFixture>& players)
{
    std::vector<uint8_t> body;
    // The count precedes the records and has 16 bits, so a list must not exceed 65535; an empty
    // list sends just a count of 0.
    AppendBe16(body, static_cast<uint16_t>(players.size()));
    for (const MahjongPlayerFixture& p : players)
        AppendMahjongPlayer(body, p);
    return MahjongMessage(table, 2, body);
}

std::vector<uint8_t> MahjongTileMessage(uint32_t table, const MahjongTileFixture& tile)
{
    std::vector<uint8_t> body;
    AppendMahjongTile(body, tile);
    return MahjongMessage(table, 3, body);
}

std::vector<uint8_t> MahjongTilesMessage(uint32_t table, const std::vector<MahjongTileFixture>& tiles)
{
    std::vector<uint8_t> body;
    AppendBe16(body, static_cast<uint16_t>(tiles.size()));
    for (const MahjongTileFixture& t : tiles)
        AppendMahjongTile(body, t);
    return MahjongMessage(table, 4, body);
}

std::vector<uint8_t> MahjongStateMessage(uint32_t table, const MahjongStateFixture& s)
{
    std::vector<uint8_t> body;
    // The dealer's orientation follows its position here; the client's sub-command 24 puts it
    // first.
    AppendBe32(body, s.options);
    body.push_back(s.die1);
    body.push_back(s.die2);
    body.push_back(s.dealerFace);
    AppendBe16(body, s.dealerX);
    AppendBe16(body, s.dealerY);
    body.push_back(s.dealerOrientation);
    AppendBe16(body, s.wallBreakX);
    AppendBe16(body, s.wallBreakY);
    return MahjongMessage(table, 5, body);
}

std::vector<uint8_t> MahjongOpenMessage(uint32_t table)
{
    return MahjongMessage(table, 25);
}

std::vector<uint8_t> MahjongCloseMessage(uint32_t table)
{
    return MahjongMessage(table, 26);
}

} // namespace testshard

// The demo world: one small world around the player that answers what a player does there with the
// messages a game server sends. It composes the shard's other scenes (the vendor with its own wares,
// the trade, the bulletin board, the course chart, the house, the mahjong table) and adds the
// player's own things (a dressed character with a backpack and a spellbook), a monster to fight, a
// healer with a quest, a companion that invites to a party and follows, animals that walk about,
// and the weather, light, clock, season and music of the place.
//
// What the player does and what the world answers:
//   use (0x06) of oneself           the paperdoll (0x88)
//   status and skills (0x34 4 / 5)  the status (0x11) and the skill list (0x3A)
//   use of the backpack, the bank   the container (0x24) and its contents (0x3C)
//   use of the book                 its header (0xD4) and pages (0x66), as last written
//   book pages (0x66)               kept as the page's new text; a page asked for (0xFFFF lines):
//                                   that page (0x66)
//   use of the board                the board (0x71) with its messages; 0x71 asks: summaries, bodies
//   use of the chart                the chart (0x90) and its pins (0x56)
//   use of the mahjong table        the table opened and dealt (0xDA)
//   play (0x5D) / create (0x00)     the world around that character: its name, body and colours
//   use of the healer while dead    resurrection (0x2C 1, the living body, the status)
//   look (0x09)                     the name label (0x1C)
//   context menu (0xBF 0x13)        its entries (0xBF 0x14); the choice (0xBF 0x15): buy window,
//                                   sell list (0x9E) or the bank box
//   buy (0x3B) / sell (0x9F)        the windows closed (0x3B 0), the ware bought in the backpack
//   speech (0xAD)                   the speaker's line (0xAE); "hello": the vendor's answer and a
//                                   localized line (0xC1); "spellbook": the spellbook (0x24 0xFFFF
//                                   and 0xBF 0x1B); "trade": the trader's offer (0x6F); "quest": the
//                                   healer's question (0xB0); "design": the house and its designer
//                                   (0xBF 0x20, 0xD8)
//   party line (0xBF 0x06 4)        the line to the party and the companion's answer
//   party accept (0xBF 0x06 8)      the party list (0xBF 0x06 1), the companion's line, its following
//   cast (0xBF 0x1C or 0x12)        a target cursor (0x6C); the target: an effect (0x70), a sound
//                                   (0x54) and damage (0xBF 0x22)
//   war mode (0x72)                 war mode echoed; attack (0x05): the fight (0xAA, 0x2F, 0xBF 0x22,
//                                   0xA1) round by round until the player dies (0x2C,
//                                   its clothes gone (0x1D), a shroud worn (0x2E), the
//                                   ghost body (0x20) and no combatant (0xAA 0)
//   quest reply (0xB1)              the healer's answer to the button (0xAE)
//   trade accept / cancel (0x6F)    both sides accepted and the trade closed
//   lift (0x07)                     the player's own things move; others are refused (0x27)
//   drop (0x08) / wear (0x13)       the item where it was put (0x25, 0x1A, 0x2E) and 0x29
//   walk (0x02), resync (0x22)      acknowledged, the player update
//   tip request (0xA7)              the next tip (0xA6)
//   open chat (0xB5)                the chat window, a channel and its members, a line (0xB2) and
//                                   the channel's notice (0xB3); a chat line (0xB3) comes back
//                                   to the channel (0xB2)
// The serials and places are here so a test can hold the client against the world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testshard {

struct LoginScenarioOptions;

namespace demo {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t PLAYER = 0x00000100;
constexpr uint32_t COMPANION = 0x00000200; // stands beside the player from world entry on
constexpr uint32_t MONSTER = 0x00000801;
constexpr uint32_t HEALER = 0x00000802;
constexpr uint32_t ANIMAL = 0x00000803;
constexpr uint32_t BACKPACK = 0x40001000;
constexpr uint32_t SPELLBOOK = 0x40001001;
constexpr uint32_t BANK_BOX = 0x40001002;
constexpr uint32_t BOOK = 0x40001003;
constexpr uint32_t SIGN = 0x40001004;
constexpr uint32_t WORN[3] = {0x40001010, 0x40001011, 0x40001012}; // shirt, hair, torch
constexpr uint32_t SHROUD = 0x40001013;                            // worn by the ghost
constexpr uint32_t PACK_ITEMS[2] = {0x40001020, 0x40001021};       // a glass, a pile of ale
constexpr uint32_t BANKED[2] = {0x40001040, 0x40001041};           // in the bank box: ale, glasses
constexpr uint32_t FIRST_BOUGHT = 0x40002000;                      // the serial of the first ware bought
// The vendor's context menu entries "Buy", "Sell" and "Bank" (text ids 3000000 + number).
constexpr uint16_t MENU_BUY = 101, MENU_SELL = 102, MENU_BANK = 104;
constexpr uint32_t SPELL_CURSOR = 0x5EE11001;
constexpr uint16_t SPELL_EFFECT = 14036;
constexpr uint16_t SPELL_SOUND = 10;
constexpr uint16_t PLAYER_HITS = 60;
constexpr uint16_t MONSTER_HITS = 40;
// Rounds of the monster's swings that the player lives through; the next one kills.
constexpr int ROUNDS_TO_DEATH = 3;
constexpr uint16_t GHOST_BODY = 0x192;
constexpr uint32_t TIP_NUMBER = 1;
// The paperdoll's title of the character playing.
inline std::string PlayerTitle(const std::string& name)
{
    return name + ", the Wayfarer";
}
// The help topic a help request opens (the kit's topic on walking, which links the others).
constexpr uint32_t HELP_TOPIC = 10;
const std::string VENDOR_GREETING = "Well met, traveller! Ask me to buy or sell.";
const std::u16string CHAT_CHANNEL = u"General";
const std::u16string CHAT_LINE = u"Welcome to the General channel!";
const std::u16string COMPANION_PARTY_LINE = u"Lead on, I follow.";
const std::u16string COMPANION_PARTY_ANSWER = u"Aye, right behind you.";

// Where the world's things stand, relative to the player's cell.
struct Offset {
    int dx, dy;
};
// West of the player, where the paperdoll (top right) never covers them. The house (the kit's
// 10 x 10 house, its cells -4..5 from its place and a row in front) stands south of the road and
// its sign at the roadside: its north wall, which rises up the screen towards the road, four rows
// past it, so the wall hides none of the road.
constexpr Offset MONSTER_AT{4, -1}, HEALER_AT{-2, -2}, ANIMAL_AT{-5, -3}, BOOK_AT{-1, 3}, BOARD_BASE{-4, 0},
    CHART_BASE{-1, -4}, MAHJONG_BASE{-4, 2}, TRADE_BASE{-5, -1}, HOUSE_AT{-5, 12}, SIGN_AT{-3, 4};

// The people and things the world puts about the player's start, besides the player's own: the
// serials a client holds near the start.
std::vector<uint32_t> TownSerials();

// The world: its state between the client's messages. Thread-safe in what it records.
class World;

// Sets the options up for the demo: the feature flag that turns context menus on, the world a
// character enters (the one played, or a new one in the looks it was created with), the answer to
// each message and what the world does while the player is idle. The returned world records every
// message it sent, for a test.
std::shared_ptr<World> Configure(LoginScenarioOptions& options);

// Every message the world sent so far (after world entry), in order.
std::vector<Bytes> Sent(const World& world);
// The name of the character in the world (the last one that entered), from any thread.
std::u16string PlayingName(const World& world);

// The demo installation's starter layout ("desktop.nwb", the layout of a character that saved none):
// the chat window below the game view, where the world and the menu bar stay in sight, rather
// than at the screen's corner under the menu bar.
constexpr int CHAT_X = 0, CHAT_Y = 486, CHAT_WIDTH = 640, CHAT_HEIGHT = 250;
std::string StarterLayout();

} // namespace demo

} // namespace testshard

// What the test shard reads of the client's messages: each field at its place in the message's
// layout, in one file, so that a scene never counts bytes of its own. Every read is bounded: a
// field past the message's end reads as 0 or as the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard::client {

using Bytes = std::vector<uint8_t>;

// The serial after the id of the fixed messages that name one object: attack (0x05), use (0x06),
// lift (0x07), drop (0x08), look (0x09) and wear (0x13).
uint32_t ObjectSerial(const Bytes& m);

// 0x80 account login and 0x91 game-server login.
struct Account {
    uint32_t relayKey = 0; // 0x91 only
    std::string name, password;
};
Account AccountLogin(const Bytes& m);
Account GameLogin(const Bytes& m);

// 0x5D play character: the name and the slot it was chosen from.
struct Played {
    std::string name;
    uint32_t slot = 0;
};
Played PlayCharacter(const Bytes& m);

// 0x00 create character: what the creation screens chose. Hues are sent plus 1 (0: none chosen).
struct Created {
    std::string name;
    bool female = false;
    uint16_t skinHue = 0, hairStyle = 0, hairHue = 0, beardStyle = 0, beardHue = 0;
    uint8_t startingLocation = 0;
    uint32_t slot = 0;
    uint16_t shirtHue = 0, pantsHue = 0;
};
Created CreateCharacter(const Bytes& m);

// 0x83 delete character: the slot.
uint32_t DeletedSlot(const Bytes& m);

// 0xAD speech request: the line as typed, from the UTF-16 form or after the keyword block of
// the keyword form (UTF-8); units outside ASCII read as '?'.
std::string SpokenText(const Bytes& m);

// 0x08 drop: the item, the place and the container (0xFFFFFFFF: the ground). A drop may carry
// one more byte, a grid index, before the container.
struct Dropped {
    uint32_t serial = 0;
    uint16_t x = 0, y = 0;
    uint32_t container = 0;
};
Dropped DropItem(const Bytes& m);

// 0x13 wear: the layer.
uint8_t WearLayer(const Bytes& m);

// 0x34 mobile query: its type (4 status, 5 skills) and the mobile.
struct Query {
    uint8_t type = 0;
    uint32_t serial = 0;
};
Query MobileQuery(const Bytes& m);

// 0x72 war mode: the flag.
bool WarFlag(const Bytes& m);

// 0x12 text command: its type (0x27 and 0x56 cast a spell).
uint8_t TextCommandType(const Bytes& m);

// 0x6C target reply: what was clicked (0: a place or nothing) and the cell.
struct Targeted {
    uint32_t serial = 0;
    uint16_t x = 0, y = 0;
};
Targeted TargetReply(const Bytes& m);

// 0x71 board request: the action (3 a message's body, 4 its summary) and the message.
struct BoardAsk {
    uint8_t action = 0;
    uint32_t board = 0, message = 0;
};
BoardAsk BoardRequest(const Bytes& m);

// 0x6F trade action: the action and its first two values.
struct TradeAsk {
    uint8_t action = 0;
    uint32_t container = 0, value = 0;
};
TradeAsk TradeAction(const Bytes& m);

// 0xB1 server window reply: the window and the button that closed it.
struct GumpReply {
    uint32_t serial = 0, gump = 0, button = 0;
};
GumpReply ServerGumpReply(const Bytes& m);

// 0xB3 chat text from the client: the command letter, then its argument.
std::u16string ChatText(const Bytes& m);

// 0xD7 house designer command: the sub-command.
uint16_t HouseCommand(const Bytes& m);

// 0xBF: its sub-command; 0x13 and 0x15 name the object, 0x15 the chosen entry; 0x06 carries a
// party code and, for a party line (code 4), the line.
uint16_t ExtendedSub(const Bytes& m);
uint32_t PopupSerial(const Bytes& m);
uint16_t PopupChoice(const Bytes& m);
uint8_t PartyCode(const Bytes& m);
std::u16string PartyLine(const Bytes& m);

// 0x66 book pages: the book, the page count, and where the pages start.
struct BookPages {
    uint32_t book = 0;
    uint16_t count = 0;
};
BookPages BookPagesHeader(const Bytes& m);
constexpr size_t BOOK_PAGES_AT = 9;

// 0x02 walk request: the direction (0-7, without the run bit) and the sequence.
struct Walk {
    uint8_t direction = 0, sequence = 0;
    bool running = false;
};
Walk WalkRequest(const Bytes& m);

} // namespace testshard::client

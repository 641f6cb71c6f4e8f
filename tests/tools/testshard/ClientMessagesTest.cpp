// The shard reads the client's messages where the layouts place their fields: each message built
// by the client's own builder (or by hand at the layout's offsets where the builder lives inside a
// window), the field found at the layout's offset, and the shard's reading of it the value sent.
#include "testshard/ClientMessages.h"
#include "testshard/TestShard.h"

#include "gumps/UnicodeSpeech.h"
#include "net/BoardMessages.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "net/TypedCommand.h"
#include "net/WindowBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace client_messages_test {

using Bytes = std::vector<uint8_t>;
namespace client = testshard::client;

// Runs one builder on a fresh buffer and copies the bytes out, since the buffer ends with this
// function.
Bytes Built(const std::function<void(PacketBuffer&)>& build)
{
    PacketBuffer buffer;
    build(buffer);
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

// Reads a big-endian number of up to four bytes straight from the message, independent of the
// shard's readers. Bytes 00 46 with width 2 give 0x46, or 70. A position past the end counts as
// zero, so a message that is too short shows up as a wrong value instead of a bad read.
uint32_t At(const Bytes& m, size_t at, size_t width)
{
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v = v << 8 | (at + i < m.size() ? m[at + i] : 0);
    return v;
}

// A message of `size` bytes (a variable one with its length) with the fields put at their offsets.
Bytes Laid(uint8_t id, size_t size, std::initializer_list<std::pair<size_t, Bytes>> fields, bool variable)
{
    // Bytes that no field covers stay zero. The caller must choose a size that holds every field,
    // because the copy below does not check it.
    Bytes m(size, 0);
    m[0] = id;
    for (const auto& [at, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), m.begin() + long(at));
    // A variable message carries its full size, id included, in bytes 1 and 2, high byte first: 23
    // bytes are written as 00 17. This comes after the fields, so a field laid over these bytes
    // would be overwritten.
    if (variable) {
        m[1] = uint8_t(size >> 8);
        m[2] = uint8_t(size);
    }
    return m;
}

// Splits a number into four bytes, highest first: 0x40000B00 becomes 40 00 0B 00.
Bytes Be32(uint32_t v)
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Writes UTF-16 units high byte first and closes them with a zero unit. The five letters of
// "aHail" therefore take 2 * 6 = 12 bytes.
Bytes WideBe(const std::u16string& text)
{
    Bytes b;
    for (char16_t u : text) {
        b.push_back(uint8_t(u >> 8));
        b.push_back(uint8_t(u));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

// One numeric field of one message. The place and width serve a direct look at the bytes, while
// read is the shard's own function for the same field; both must give the value sent.
struct NumberRow {
    const char* what;
    Bytes message;
    size_t at, width; // the field's place in the layout
    uint32_t sent;
    std::function<uint32_t(const Bytes&)> read;
};

// Every row is checked twice against the value handed to the builder: once at the layout's offset
// and once through the shard's reader. When only the second check fails, the reader is at fault;
// when the first fails, the builder and the table disagree about the place.
TEST(ClientMessages, TheShardReadsEachNumberWhereTheLayoutPutsIt)
{
    const ClientBlock block = MakeClientBlock(0x3, 7, 2);
    // The values set here all differ from one another, so a reader that takes a neighbouring field
    // cannot pass by chance.
    CreateCharacterValues created;
    created.sex = 1;
    created.skinHue = 1003;
    created.hairStyle = 8252;
    created.hairHue = 1110;
    created.facialStyle = 8254;
    created.facialHue = 1120;
    created.startingLocation = 3;
    created.slot = 2;
    created.shirtHue = 402;
    created.pantsHue = 803;
    // Messages with several fields under test are built once and shared by their rows; those
    // needed only here and there are built inside the table.
    const Bytes create = Built([&](PacketBuffer& b) { BuildCreateCharacter(b, "Corin", block, created); });
    // The serial takes bytes 1 to 4, x 5 and 6, y 7 and 8. One more byte stands before the
    // container, which is why that is looked for at 10 and not at 9.
    const Bytes drop = Built([](PacketBuffer& b) { BuildDropItem(b, 0x40001020, 70, 80, 0, 0x40001000); });
    // The target's position follows its four-byte serial directly: the serial is at 7, x at 7 + 4
    // = 11 and y at 11 + 2 = 13.
    const Bytes target =
        Built([](PacketBuffer& b) { BuildTargetReply(b, 1, 0x5EE11001, 0, 0x801, 36, 31, 0, 0); });
    const Bytes board = Built([](PacketBuffer& b) { BuildBoardRequest(b, 3, 0x40000A00, 0x40000A02); });
    const Bytes trade = Built([](PacketBuffer& b) { BuildTradeAction(b, 2, 0x40000C00, 1, 0); });
    const Bytes query = Built([](PacketBuffer& b) { BuildMobileQuery(b, 5, 0x200); });
    // The two-byte sub number at 3 puts the object at 5, and its four bytes put the entry at 9.
    // The popup request keeps its object at 5 too, so one reader serves both messages.
    const Bytes popup = Built([](PacketBuffer& b) { BuildPopupChoice(b, 0x300, 104); });
    // The code 8 expected in the table is not an argument here; the builder writes it itself.
    const Bytes party = Built([](PacketBuffer& b) { BuildPartyAccept(b, 0x200); });
    // One page is given, so the count in the header must be 1. The page number 2 is a different
    // value, which keeps the two from being confused.
    const Bytes pages = Built([](PacketBuffer& b) { BuildBookPageText(b, 0x40001003, 2, {u"Rain."}); });
    // 0x83 is direction 3 with the running bit 0x80 set.
    const Bytes walk = Built([](PacketBuffer& b) { BuildWalkRequest(b, 0x83, 9, 0); });
    const Bytes house = Built([](PacketBuffer& b) { BuildTypedCommandArgs(b, 0x100, 4, {}); });
    // Laid out by hand: one byte of id, two of length and five four-byte numbers make 3 + 5 * 4 =
    // 23 bytes. The last two numbers are zero and no row reads them.
    const Bytes gumpReply =
        Laid(0xB1, 23,
             {{3, Be32(0x40000B00)}, {7, Be32(0x1234)}, {11, Be32(2)}, {15, Be32(0)}, {19, Be32(0)}}, true);

    const NumberRow rows[] = {
        {"0x05 attack: serial", Built([](PacketBuffer& b) { BuildAttackRequest(b, 0x801); }), 1, 4, 0x801,
         client::ObjectSerial},
        {"0x06 use: serial", Built([](PacketBuffer& b) { BuildDoubleClick(b, 0x40001003); }), 1, 4,
         0x40001003, client::ObjectSerial},
        {"0x07 lift: serial", Built([](PacketBuffer& b) { BuildPickUpItem(b, 0x40001021, 5); }), 1, 4,
         0x40001021, client::ObjectSerial},
        {"0x09 look: serial", Built([](PacketBuffer& b) { BuildSingleClick(b, 0x803); }), 1, 4, 0x803,
         client::ObjectSerial},
        {"0x13 wear: serial", Built([](PacketBuffer& b) { BuildEquipItem(b, 0x40002000, 6, 0x100); }), 1, 4,
         0x40002000, client::ObjectSerial},
        {"0x13 wear: layer", Built([](PacketBuffer& b) { BuildEquipItem(b, 0x40002000, 6, 0x100); }), 5, 1, 6,
         [](const Bytes& m) { return uint32_t(client::WearLayer(m)); }},
        {"0x08 drop: serial", drop, 1, 4, 0x40001020,
         [](const Bytes& m) { return client::DropItem(m).serial; }},
        {"0x08 drop: x", drop, 5, 2, 70, [](const Bytes& m) { return uint32_t(client::DropItem(m).x); }},
        {"0x08 drop: y", drop, 7, 2, 80, [](const Bytes& m) { return uint32_t(client::DropItem(m).y); }},
        {"0x08 drop: container", drop, 10, 4, 0x40001000,
         [](const Bytes& m) { return client::DropItem(m).container; }},
        {"0x34 query: type", query, 5, 1, 5,
         [](const Bytes& m) { return uint32_t(client::MobileQuery(m).type); }},
        {"0x34 query: mobile", query, 6, 4, 0x200,
         [](const Bytes& m) { return client::MobileQuery(m).serial; }},
        {"0x72 war mode: flag", Built([](PacketBuffer& b) { BuildWarMode(b, 1, 0, 0x32, 0); }), 1, 1, 1,
         [](const Bytes& m) { return uint32_t(client::WarFlag(m)); }},
        {"0x12 text command: type", Built([](PacketBuffer& b) { BuildTextCommand(b, 0x56, "3"); }), 3, 1,
         0x56, [](const Bytes& m) { return uint32_t(client::TextCommandType(m)); }},
        {"0x6C target: serial", target, 7, 4, 0x801,
         [](const Bytes& m) { return client::TargetReply(m).serial; }},
        {"0x6C target: x", target, 11, 2, 36,
         [](const Bytes& m) { return uint32_t(client::TargetReply(m).x); }},
        {"0x6C target: y", target, 13, 2, 31,
         [](const Bytes& m) { return uint32_t(client::TargetReply(m).y); }},
        {"0x71 board: action", board, 3, 1, 3,
         [](const Bytes& m) { return uint32_t(client::BoardRequest(m).action); }},
        {"0x71 board: board", board, 4, 4, 0x40000A00,
         [](const Bytes& m) { return client::BoardRequest(m).board; }},
        {"0x71 board: message", board, 8, 4, 0x40000A02,
         [](const Bytes& m) { return client::BoardRequest(m).message; }},
        {"0x6F trade: action", trade, 3, 1, 2,
         [](const Bytes& m) { return uint32_t(client::TradeAction(m).action); }},
        {"0x6F trade: container", trade, 4, 4, 0x40000C00,
         [](const Bytes& m) { return client::TradeAction(m).container; }},
        {"0x6F trade: accepted", trade, 8, 4, 1, [](const Bytes& m) { return client::TradeAction(m).value; }},
        {"0xB1 reply: window", gumpReply, 3, 4, 0x40000B00,
         [](const Bytes& m) { return client::ServerGumpReply(m).serial; }},
        {"0xB1 reply: gump", gumpReply, 7, 4, 0x1234,
         [](const Bytes& m) { return client::ServerGumpReply(m).gump; }},
        {"0xB1 reply: button", gumpReply, 11, 4, 2,
         [](const Bytes& m) { return client::ServerGumpReply(m).button; }},
        {"0xD7 house: command", house, 7, 2, 4,
         [](const Bytes& m) { return uint32_t(client::HouseCommand(m)); }},
        {"0xBF popup choice: sub", popup, 3, 2, 0x15,
         [](const Bytes& m) { return uint32_t(client::ExtendedSub(m)); }},
        {"0xBF popup choice: object", popup, 5, 4, 0x300, client::PopupSerial},
        {"0xBF popup choice: entry", popup, 9, 2, 104,
         [](const Bytes& m) { return uint32_t(client::PopupChoice(m)); }},
        {"0xBF popup request: object", Built([](PacketBuffer& b) { BuildPopupRequest(b, 0x301); }), 5, 4,
         0x301, client::PopupSerial},
        {"0xBF party accept: code", party, 5, 1, 8,
         [](const Bytes& m) { return uint32_t(client::PartyCode(m)); }},
        {"0x66 pages: book", pages, 3, 4, 0x40001003,
         [](const Bytes& m) { return client::BookPagesHeader(m).book; }},
        {"0x66 pages: count", pages, 7, 2, 1,
         [](const Bytes& m) { return uint32_t(client::BookPagesHeader(m).count); }},
        {"0x02 walk: direction", walk, 1, 1, 0x83,
         [](const Bytes& m) {
             // The shard splits the byte into a direction and a running flag. Joining them again,
             // 3 | 0x80 = 0x83, lets one row check both against the byte that was sent.
             const client::Walk w = client::WalkRequest(m);
             return uint32_t(w.direction | (w.running ? 0x80 : 0));
         }},
        {"0x02 walk: sequence", walk, 2, 1, 9,
         [](const Bytes& m) { return uint32_t(client::WalkRequest(m).sequence); }},
        {"0x5D play: slot", Built([&](PacketBuffer& b) { BuildPlayCharacter(b, "Bren", block, 1, 0); }), 65,
         4, 1, [](const Bytes& m) { return client::PlayCharacter(m).slot; }},
        {"0x83 delete: slot", Built([](PacketBuffer& b) { BuildDeleteCharacter(b, 1, "", 0); }), 31, 4, 1,
         client::DeletedSlot},
        {"0x91 game login: key",
         Built([](PacketBuffer& b) { BuildGameServerLogin(b, 0x51A7C0DE, "demo", "pw"); }), 1, 4, 0x51A7C0DE,
         [](const Bytes& m) { return client::GameLogin(m).relayKey; }},
        {"0x00 create: female", create, 70, 1, 1,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).female); }},
        {"0x00 create: skin hue", create, 80, 2, 1003,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).skinHue); }},
        {"0x00 create: hair", create, 82, 2, 8252,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).hairStyle); }},
        {"0x00 create: hair hue", create, 84, 2, 1110,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).hairHue); }},
        {"0x00 create: beard", create, 86, 2, 8254,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).beardStyle); }},
        {"0x00 create: beard hue", create, 88, 2, 1120,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).beardHue); }},
        {"0x00 create: starting place", create, 91, 1, 3,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).startingLocation); }},
        {"0x00 create: slot", create, 92, 4, 2,
         [](const Bytes& m) { return client::CreateCharacter(m).slot; }},
        {"0x00 create: shirt hue", create, 100, 2, 402,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).shirtHue); }},
        {"0x00 create: pants hue", create, 102, 2, 803,
         [](const Bytes& m) { return uint32_t(client::CreateCharacter(m).pantsHue); }},
    };
    // Both checks are expectations rather than assertions, so one bad row does not hide the rest,
    // and the row's label says which field and which side failed.
    for (const NumberRow& row : rows) {
        EXPECT_EQ(At(row.message, row.at, row.width), row.sent) << row.what << ": where the layout puts it";
        EXPECT_EQ(row.read(row.message), row.sent) << row.what << ": what the shard reads";
    }
}

// One text and what the shard made of it. Unlike a number row it holds the finished reading, not a
// function, so the shard's readers run while the table is being filled.
struct TextRow {
    const char* what;
    std::string sent;
    std::string read;
};

// Cuts each UTF-16 unit down to one char so that wide and narrow readings share a table. This is
// exact only for plain ASCII, which is what the rows send.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Covers speech, chat, party lines, logins and character names. Two offsets are asserted on the
// raw bytes first, so that a change in the speech builders is seen as such and not as a fault of
// the shard's reader.
TEST(ClientMessages, TheShardReadsEachTextWhereTheLayoutPutsIt)
{
    const ClientBlock block = MakeClientBlock(0, 1, 0);
    const Bytes plain = Built([](PacketBuffer& b) { BuildPlainSpeech(b, u"hello", 0, 0x3B2, 3, "ENU"); });
    // The keyword form carries a list of numbers before its text. The reader has to step over that
    // list, whose size depends on how many numbers there are.
    const Bytes keyword =
        Built([](PacketBuffer& b) { BuildKeywordSpeech(b, u"spellbook", 0, 0x3B2, 3, "ENU", {0x2A}); });
    // The builder gets the bare word, but the table expects the shard to read it with an asterisk
    // on each side.
    const Bytes emote = Built([](PacketBuffer& b) { BuildEmoteSpeech(b, u"waves", 0x22, 3, "ENU"); });
    // The text of the plain and emote forms starts at 14, after the four bytes of the language
    // code; the keyword form's block starts there and its UTF-8 text follows the block.
    ASSERT_EQ(Bytes(plain.begin() + 14, plain.end()), WideBe(u"hello"));
    // With a single keyword the block takes three bytes, so the text starts at 14 + 3 = 17. The
    // message's last byte is left out of the comparison because it is not part of the text.
    ASSERT_EQ(std::string(keyword.begin() + 14 + 3, keyword.end() - 1), "spellbook");
    // The language code fills bytes 3 to 6 and the text starts at 7; its five letters and closing
    // zero unit need the 2 * 6 bytes added to the size.
    const Bytes chat = Laid(0xB3, 7 + 2 * 6, {{3, {'E', 'N', 'U', 0}}, {7, WideBe(u"aHail")}}, true);

    // Name and password are joined with a slash, so one row fails if either of them is read
    // wrongly. The message is built once for each half.
    const TextRow rows[] = {
        {"0xAD plain", "hello", client::SpokenText(plain)},
        {"0xAD keyword form", "spellbook", client::SpokenText(keyword)},
        {"0xAD emote", "*waves*", client::SpokenText(emote)},
        {"0xB3 chat line", "aHail", Narrow(client::ChatText(chat))},
        {"0xBF party line", "Onward",
         Narrow(client::PartyLine(Built([](PacketBuffer& b) { BuildPartyMessage(b, u"Onward"); })))},
        {"0x80 account", "demo/secret",
         client::AccountLogin(Built([](PacketBuffer& b) {
             BuildAccountLogin(b, "demo", "secret", 7);
         })).name +
             "/" + client::AccountLogin(Built([](PacketBuffer& b) {
                       BuildAccountLogin(b, "demo", "secret", 7);
                   })).password},
        {"0x91 game login", "demo/secret",
         client::GameLogin(Built([](PacketBuffer& b) {
             BuildGameServerLogin(b, 1, "demo", "secret");
         })).name +
             "/" + client::GameLogin(Built([](PacketBuffer& b) {
                       BuildGameServerLogin(b, 1, "demo", "secret");
                   })).password},
        {"0x5D play", "Bren", client::PlayCharacter(Built([&](PacketBuffer& b) {
                                  BuildPlayCharacter(b, "Bren", block, 1, 0);
                              })).name},
        {"0x00 create", "Corin", client::CreateCharacter(Built([&](PacketBuffer& b) {
                                     BuildCreateCharacter(b, "Corin", block, CreateCharacterValues());
                                 })).name},
    };
    for (const TextRow& row : rows)
        EXPECT_EQ(row.read, row.sent) << row.what;
}

// The readers must return an empty text or a zero instead of reading past the end of a message
// that stops early.
TEST(ClientMessages, AMessageCutShortReadsAsNothing)
{
    const Bytes plain = Built([](PacketBuffer& b) { BuildPlainSpeech(b, u"hello", 0, 0x3B2, 3, "ENU"); });
    const Bytes keyword =
        Built([](PacketBuffer& b) { BuildKeywordSpeech(b, u"hail", 0, 0x3B2, 3, "ENU", {7}); });
    // The cuts fall at the edges of the layout: nothing at all, the id alone, id and length, one
    // byte short of the language code's end, the header without text, and a single byte beyond it.
    // At 15 the plain form holds only half of its first UTF-16 unit, and the keyword form only the
    // first byte of its block.
    for (size_t cut : {size_t(0), size_t(1), size_t(3), size_t(13), size_t(14), size_t(15)}) {
        EXPECT_EQ(client::SpokenText(Bytes(plain.begin(), plain.begin() + long(cut))), "") << cut;
        EXPECT_EQ(client::SpokenText(Bytes(keyword.begin(), keyword.begin() + long(cut))), "") << cut;
    }
    // A keyword block that claims more values than the message holds leaves no text to read.
    Bytes claimed = keyword;
    // Byte 14 is the first of the keyword block. The message keeps its real size, so only the
    // block's own claim is false here.
    claimed[14] = 0xFF;
    EXPECT_EQ(client::SpokenText(claimed), "");
    // A message of only its id has no room for a name, so the name comes back empty.
    EXPECT_EQ(client::CreateCharacter(Bytes{0x00}).name, "");
    // The container would start at byte 10, far behind these two bytes, and has to read as 0.
    EXPECT_EQ(client::DropItem(Bytes{0x08, 0x40}).container, 0u);
}

} // namespace client_messages_test

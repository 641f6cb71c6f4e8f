// Every message the client writes, byte for byte in one table: the login road's fixed widths and
// NUL padding with the cut of over-long texts, the 30-byte client block, big-endian numbers, the
// drop's container forms, the extended command's sub-command framing, NUL-terminated, counted,
// padded and UTF-16 texts, the window answers, the vendor lists, the book pages and the map-block
// report. The last rows are the edge cases the wire format is known for: a short account padded
// with zeros, an empty prompt reply as one NUL, the Unicode prompt reply in memory order, an empty
// board subject as one 0 byte and a pin at the chart's origin as 0, 0.
#include "net/MessageBytes.h"

#include "net/BoardMessages.h"
#include "net/ItemPropMessages.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/WindowBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using worldtest::Bytes;
using worldtest::Msg;

// A serial well below the 0x40000000 range that the item rows use. On the wire it is 0, 0, 2, 0,
// so a wrong byte order would move the 2.
constexpr uint32_t NPC = 0x00000200;
// The longest text that still leaves room for a NUL in a 30-byte field. Rows add "zz" to it to
// show that the 30th and 31st characters are dropped. It stands at namespace scope so that the
// lambdas can use it without a capture.
const std::string k29(29, 'n');
// Longer than a 30-byte field. In the account login the cut keeps 30 characters and no NUL, unlike
// the character name, which keeps 29 and ends in one.
const std::string k40(40, 'x');

// Joins the parts in order. It serves rows whose padding is easier to count as a run of zeros than
// to write through Msg.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Repeats a piece of several bytes, which the count constructor of std::string cannot do because
// it repeats a single char. 29 times the two bytes C3 A9 gives 58 bytes.
std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Gives the same bytes on each call, since one call feeds the builder and another the expectation.
// The step of 7 makes neighbouring bytes differ, so a block written one byte off does not compare
// equal.
Bytes MapBlock()
{
    Bytes block(MAP_BLOCK_BYTES);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    return block;
}

// The expected block comes from MakeClientBlock itself, so the rows that use it check where the
// block stands in the message, not what is in it. The contents are checked by the ClientBlock test
// below, and a change to the block's layout has to be made there.
Bytes BlockBytes(uint32_t mask, uint32_t counter, uint8_t profession = 0)
{
    const ClientBlock b = MakeClientBlock(mask, counter, profession);
    // Copied into a vector because Msg::raw() takes Bytes.
    return Bytes(b.begin(), b.end());
}

struct BuilderCase {
    const char* name;
    std::function<void(PacketBuffer&)> build;
    // The complete message. Rows built with Msg end in Fixed() when the message has no length
    // field and in Var() when it has one; picking the wrong one shifts everything after the id by
    // two bytes.
    Bytes expected;
};

// Var() counts the id and the two length bytes too: the screen size is 1 + 2 + 2 + 4 + 4 = 13
// bytes. "4.0.0q" with its NUL makes a version message of 1 + 2 + 7 = 10, and the echoed value in
// the assist form adds four more. The map files value 0x1FF arrives as 0xFF in a four-byte field.
std::vector<BuilderCase> LoginRoadCases()
{
    return {
        {"account_login_cuts_long_texts_to_30", [](PacketBuffer& p) { BuildAccountLogin(p, k40, k40, 0); },
         Msg(0x80).text(k40, 30).text(k40, 30).u8(0).Fixed()},
        {"select_server", [](PacketBuffer& p) { BuildSelectServer(p, 0x1234); }, Bytes{0xA0, 0x12, 0x34}},
        {"game_server_login", [](PacketBuffer& p) { BuildGameServerLogin(p, 0xCAFEF00D, "acct", "secret"); },
         Msg(0x91).u32(0xCAFEF00D).text("acct", 30).text("secret", 30).Fixed()},
        {"play_character_name_keeps_29",
         [](PacketBuffer& p) {
             // 31 characters go in; 29 are kept and the 30th byte of the field is NUL. The whole
             // message is 1 + 4 + 30 + 30 + 4 + 4 = 73 bytes.
             BuildPlayCharacter(p, k29 + "zz", MakeClientBlock(0x0203, 5), 3, 0x7F000001);
         },
         Msg(0x5D).u32(0xEDEDEDED).text(k29, 30).raw(BlockBytes(0x0203, 5)).u32(3).u32(0x7F000001).Fixed()},
        {"create_character_values_in_their_order",
         [](PacketBuffer& p) {
             CreateCharacterValues v;
             v.sex = 1;
             v.strength = 60;
             v.dexterity = 10;
             v.intelligence = 10;
             // Ids and values are two arrays here but go out as pairs: 1, 50, 2, 50, 3, 0. A value
             // of 0 is still sent, so the pairs keep their places.
             const uint8_t ids[3] = {1, 2, 3}, values[3] = {50, 50, 0};
             std::copy(ids, ids + 3, v.skillIds);
             std::copy(values, values + 3, v.skillValues);
             // From here the colours and styles are two bytes each, in the order skin hue, hair
             // style, hair hue, facial style, facial hue.
             v.skinHue = 0x03EA;
             v.hairStyle = 0x203B;
             v.hairHue = 0x044E;
             // A style of 0 is written as two zero bytes and not left out, otherwise the facial
             // hue would move forward.
             v.facialStyle = 0;
             v.facialHue = 0x044F;
             // The server index and the starting location take one byte each, 7 and 2, right after
             // the facial hue.
             v.serverIndex = 7;
             v.startingLocation = 2;
             // Sent as four bytes, although the number is small; the address follows it.
             v.slot = 1;
             v.localAddress = 0x7F000001;
             // The two clothing hues close the message, behind the address.
             v.shirtHue = 0x0011;
             v.pantsHue = 0x0022;
             // All values travel in one struct, and the expectation below fixes their order on the
             // wire. The total is 104 bytes: 10 before the name, 30 for the name, 30 for the
             // block, 10 for sex, stats and skills, 12 for looks and place, then 4 + 4 + 2 + 2.
             BuildCreateCharacter(p, k29 + "zz", MakeClientBlock(0x0203, 5), v);
         },
         Msg(0x00)
             .u32(0xEDEDEDED)
             .u16(0xFFFF)
             .u16(0xFFFF)
             .u8(0)
             .text(k29, 30)
             .raw(BlockBytes(0x0203, 5))
             .raw({1, 60, 10, 10, 1, 50, 2, 50, 3, 0})
             .raw({0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x00, 0x00, 0x04, 0x4F, 7, 2})
             .u32(1)
             .u32(0x7F000001)
             .u16(0x0011)
             .u16(0x0022)
             .Fixed()},
        {"delete_character_empty_password",
         [](PacketBuffer& p) { BuildDeleteCharacter(p, 2, "", 0x0A000001); },
         Msg(0x83).text("", 30).u32(2).u32(0x0A000001).Fixed()},
        {"disconnect_notice", [](PacketBuffer& p) { BuildDisconnectNotice(p); },
         Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"status_query", [](PacketBuffer& p) { BuildMobileQuery(p, 5, 0x00001234); },
         Msg(0x34).u32(0xEDEDEDED).u8(5).u32(0x1234).Fixed()},
        {"client_version", [](PacketBuffer& p) { BuildClientVersion(p, "4.0.0q"); },
         Bytes{0xBD, 0x00, 0x0A, '4', '.', '0', '.', '0', 'q', 0}},
        {"assist_version_echoes_value", [](PacketBuffer& p) { BuildAssistVersion(p, 0x01020304, "4.0.0q"); },
         Bytes{0xBE, 0x00, 0x0E, 1, 2, 3, 4, '4', '.', '0', '.', '0', 'q', 0}},
        {"screen_size", [](PacketBuffer& p) { BuildScreenSize(p, 640, 480); },
         Msg(0xBF).u16(0x05).u32(640).u32(480).Var()},
        {"client_language", [](PacketBuffer& p) { BuildClientLanguage(p, "enu"); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x0B, 'e', 'n', 'u', 0}},
        {"client_language_cut_to_three", [](PacketBuffer& p) { BuildClientLanguage(p, "deutsch"); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x0B, 'd', 'e', 'u', 0}},
        {"map_files_report_low_byte_only", [](PacketBuffer& p) { BuildMapFilesReport(p, 0x1FF); },
         Msg(0xBF).u16(0x0F).u8(0x0A).u32(0xFF).Var()},
        {"item_prop_request", [](PacketBuffer& p) { BuildItemPropRequest(p, 0x40000A0B); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x10, 0x40, 0x00, 0x0A, 0x0B}},
        {"death_status", [](PacketBuffer& p) { BuildDeathStatus(p, 2); }, Bytes{0x2C, 2}},
        {"war_mode_with_kept_bytes", [](PacketBuffer& p) { BuildWarMode(p, 1, 0, 0, 4); },
         Bytes{0x72, 1, 0, 0, 4}},
    };
}

// Several builders appear twice, once with an item-like serial and once with NPC. A height of -2
// goes out as its two's complement byte 0xFE, and 0xC0FFEE fills its four-byte field as 00 C0 FF
// EE. Skill lock has a length field, so its message is 1 + 2 + 2 + 1 = 6 bytes.
std::vector<BuilderCase> WorldCases()
{
    return {
        {"walk", [](PacketBuffer& b) { BuildWalkRequest(b, 0x82, 7, 0x01020304); },
         Msg(0x02).u8(0x82).u8(7).u32(0x01020304).Fixed()},
        {"attack", [](PacketBuffer& p) { BuildAttackRequest(p, 0x01020304); }, Bytes{0x05, 1, 2, 3, 4}},
        {"attack_mobile", [](PacketBuffer& b) { BuildAttackRequest(b, NPC); }, Msg(0x05).u32(NPC).Fixed()},
        {"use", [](PacketBuffer& p) { BuildDoubleClick(p, 0x40000010); }, Bytes{0x06, 0x40, 0, 0, 0x10}},
        {"use_mobile", [](PacketBuffer& b) { BuildDoubleClick(b, NPC); }, Msg(0x06).u32(NPC).Fixed()},
        {"look", [](PacketBuffer& p) { BuildSingleClick(p, 0x00000042); }, Bytes{0x09, 0, 0, 0, 0x42}},
        {"look_mobile", [](PacketBuffer& b) { BuildSingleClick(b, NPC); }, Msg(0x09).u32(NPC).Fixed()},
        {"lift", [](PacketBuffer& p) { BuildPickUpItem(p, 0x40000010, 300); },
         Bytes{0x07, 0x40, 0, 0, 0x10, 0x01, 0x2C}},
        {"lift_three", [](PacketBuffer& b) { BuildPickUpItem(b, 0x40000001, 3); },
         Msg(0x07).u32(0x40000001).u16(3).Fixed()},
        {"drop_on_ground",
         [](PacketBuffer& p) { BuildDropItem(p, 0x40000010, 0x0123, 0x0456, 16, 0xFFFFFFFF); },
         Bytes{0x08, 0x40, 0, 0, 0x10, 0x01, 0x23, 0x04, 0x56, 16, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"drop_below_zero", [](PacketBuffer& b) { BuildDropItem(b, 0x40000001, 30, 31, -2, 0xFFFFFFFF); },
         Msg(0x08).u32(0x40000001).u16(30).u16(31).u8(0xFE).u32(0xFFFFFFFF).Fixed()},
        {"drop_into_container",
         [](PacketBuffer& p) { BuildDropItem(p, 0x40000010, 0xFFFF, 0xFFFF, 0, 0x40000020); },
         Bytes{0x08, 0x40, 0, 0, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0, 0x20}},
        {"equip", [](PacketBuffer& p) { BuildEquipItem(p, 0x40000010, 23, 0x42); },
         Bytes{0x13, 0x40, 0, 0, 0x10, 23, 0, 0, 0, 0x42}},
        {"equip_on_mobile", [](PacketBuffer& b) { BuildEquipItem(b, 0x40000001, 5, NPC); },
         Msg(0x13).u32(0x40000001).u8(5).u32(NPC).Fixed()},
        {"resync", [](PacketBuffer& b) { BuildResyncRequest(b); }, Msg(0x22).u16(0).Fixed()},
        {"skill_lock", [](PacketBuffer& b) { BuildSkillLock(b, 12, 2); }, Msg(0x3A).u16(12).u8(2).Var()},
        {"target_object",
         [](PacketBuffer& p) { BuildTargetReply(p, 0, 0xAABBCCDD, 1, 0x42, 10, 20, 0xFFFB, 400); },
         Bytes{0x6C, 0, 0xAA, 0xBB, 0xCC, 0xDD, 1, 0, 0, 0, 0x42, 0, 10, 0, 20, 0xFF, 0xFB, 0x01, 0x90}},
        {"target_ground",
         [](PacketBuffer& b) { BuildTargetReply(b, 1, 0xC0FFEE, 2, 0, 30, 31, 0xFFFE, 0x1234); },
         Msg(0x6C).u8(1).u32(0xC0FFEE).u8(2).u32(0).u16(30).u16(31).u16(0xFFFE).u16(0x1234).Fixed()},
        {"rename_cut_to_30", [](PacketBuffer& b) { BuildRenameMobile(b, NPC, std::string(40, 'x')); },
         Msg(0x75).u32(NPC).text(std::string(30, 'x'), 30).Fixed()},
        {"range", [](PacketBuffer& b) { BuildUpdateRange(b, 12); }, Msg(0xC8).u8(12).Fixed()},
        {"help_request_language_cut_to_three",
         [](PacketBuffer& p) { BuildObjectHelpRequest(p, 0x40000010, 0, "enu"); },
         Bytes{0xB6, 0x40, 0, 0, 0x10, 0, 'e', 'n', 'u'}},
        {"help_request_without_language", [](PacketBuffer& p) { BuildObjectHelpRequest(p, 7, 0, nullptr); },
         Bytes{0xB6, 0, 0, 0, 7, 0, 0, 0, 0}},
        {"popup_request", [](PacketBuffer& p) { BuildPopupRequest(p, 0x40000010); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x13, 0x40, 0, 0, 0x10}},
        {"popup_choice", [](PacketBuffer& p) { BuildPopupChoice(p, 0x40000010, 0x0102); },
         Bytes{0xBF, 0x00, 0x0B, 0x00, 0x15, 0x40, 0, 0, 0x10, 0x01, 0x02}},
        {"ping", [](PacketBuffer& p) { BuildPing(p, 5); }, Bytes{0x73, 5}},
        {"text_command_with_nul", [](PacketBuffer& p) { BuildTextCommand(p, 0x24, "21 0"); },
         Bytes{0x12, 0x00, 0x09, 0x24, '2', '1', ' ', '0', 0}},
        {"text_command_ends_at_an_inner_nul",
         [](PacketBuffer& p) { BuildTextCommand(p, 0x24, std::string_view("ab\0cd", 5)); },
         Bytes{0x12, 0x00, 0x07, 0x24, 'a', 'b', 0}},
        {"help_request_padded_to_256", [](PacketBuffer& p) { BuildHelpRequest(p, 1, "help"); },
         Msg(0x9B).u8(1).text("help", 256).Fixed()},
        {"help_request_cut_to_256", [](PacketBuffer& p) { BuildHelpRequest(p, 0, std::string(300, 'h')); },
         Msg(0x9B).u8(0).text(std::string(256, 'h'), 256).Fixed()},
        {"text_entry_reply_counts_the_nul",
         [](PacketBuffer& p) { BuildTextEntryReply(p, 0x40000001, 0x0102, 1, "250"); },
         Bytes{0xAC, 0x00, 0x10, 0x40, 0, 0, 1, 0x01, 0x02, 1, 0x00, 0x04, '2', '5', '0', 0}},
        {"tip_request_next", [](PacketBuffer& p) { BuildTipRequest(p, 0x0102, 1); },
         Bytes{0xA7, 0x01, 0x02, 1}},
        {"tip_request_previous", [](PacketBuffer& p) { BuildTipRequest(p, 0, 0); }, Bytes{0xA7, 0, 0, 0}},
        {"name_request", [](PacketBuffer& p) { BuildNameRequest(p, 0x00001234); },
         Bytes{0x98, 0x00, 0x07, 0, 0, 0x12, 0x34}},
        {"map_block_report",
         [](PacketBuffer& p) {
             const Bytes block = MapBlock();
             // No size is passed along with the pointer, so the block has to be MAP_BLOCK_BYTES
             // long. The message carries no length field either: seven head bytes, then the block.
             BuildMapBlockReport(p, 0x00012345, 0, block.data());
         },
         Cat({Bytes{0xC5, 0x00, 0x01, 0x23, 0x45, 0x00, 0x00}, MapBlock()})},
        {"board_subject_request", [](PacketBuffer& p) { BuildBoardRequest(p, 4, 0x40000B01, 0x40000C01); },
         Bytes{0x71, 0x00, 0x0C, 4, 0x40, 0, 0x0B, 0x01, 0x40, 0, 0x0C, 0x01}},
        // Every count holds the NUL; an empty body line is its NUL alone.
        {"board_post_counts_the_nul",
         [](PacketBuffer& p) {
             BuildBoardPost(p, 0x40000B01, 0x40000C01, u"Hi", {u"a", u""});
         },
         Bytes{0x71, 0x00, 0x16, 5,   0x40, 0, 0x0B, 0x01, 0x40, 0, 0x0C,
               0x01, 3,    'H',  'i', 0,    2, 2,    'a',  0,    1, 0}},
        {"pin_insert_in_chart_coordinates",
         [](PacketBuffer& p) { BuildMapPinEdit(p, 0x40000E01, 2, 2, 94, 61); },
         Bytes{0x56, 0x40, 0, 0x0E, 0x01, 2, 2, 0, 70, 0, 30}},
        {"pin_remove_names_no_point", [](PacketBuffer& p) { BuildMapPinEdit(p, 0x40000E01, 4, 3, 90, 90); },
         Bytes{0x56, 0x40, 0, 0x0E, 0x01, 4, 3, 0, 0, 0, 0}},
    };
}

// The trade answer is 1 + 2 + 1 + 4 + 4 + 4 + 1 = 17 bytes, or 0x11. A page request has the shape
// of a page text with 0xFFFF where the line count would stand, and no lines after it.
std::vector<BuilderCase> WindowCases()
{
    return {
        {"trade_accept", [](PacketBuffer& b) { BuildTradeAction(b, 2, 5, 1, 0); },
         Bytes{0x6F, 0x00, 0x11, 0x02, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"menu_answer", [](PacketBuffer& b) { BuildMenuResponse(b, 9, 3, 5, 0x0EED, 7); },
         Bytes{0x7D, 0, 0, 0, 9, 0, 3, 0, 5, 0x0E, 0xED, 0, 7}},
        {"hue_answer_echoes_the_value",
         [](PacketBuffer& b) { BuildHueResponse(b, 0x40000009, 0x1234, 1001); },
         Bytes{0x95, 0x40, 0, 0, 9, 0x12, 0x34, 0x03, 0xE9}},
        {"buy",
         [](PacketBuffer& b) {
             // Each entry takes seven bytes: one for the first number, four for the second, two
             // for the third. With the head of eight, two entries make 22, or 0x16. The empty
             // purchase in the next row is that head alone and still carries the 2.
             BuildBuyItems(b, 8, {{26, 1, 3}, {27, 2, 1}});
         },
         Bytes{0x3B, 0x00, 0x16, 0, 0, 0, 8, 2, 26, 0, 0, 0, 1, 0, 3, 27, 0, 0, 0, 2, 0, 1}},
        {"empty_buy", [](PacketBuffer& b) { BuildBuyItems(b, 8, {}); },
         Bytes{0x3B, 0x00, 0x08, 0, 0, 0, 8, 2}},
        {"sell",
         [](PacketBuffer& b) {
             // The first number of the entry does not appear on the wire; 4 goes out in four bytes
             // and 10 in two. A two-byte entry count stands before them, so the total is 9 + 6 =
             // 15.
             BuildSellItems(b, 8, {{0, 4, 10}});
         },
         Bytes{0x9F, 0x00, 0x0F, 0, 0, 0, 8, 0, 1, 0, 0, 0, 4, 0, 10}},
        {"page_request", [](PacketBuffer& b) { BuildBookPageRequest(b, 6, 2); },
         Bytes{0x66, 0x00, 0x0D, 0, 0, 0, 6, 0, 1, 0, 2, 0xFF, 0xFF}},
        {"page_text",
         [](PacketBuffer& b) {
             // Lines go out as UTF-8, each with its own NUL, so one UTF-16 unit can become two
             // bytes: U+00E9 is C3 A9. The total is 13 + 3 + 3 = 19, or 0x13, and the 0, 2 before
             // the text counts lines, not bytes.
             BuildBookPageText(b, 6, 3, {u"hi", u"\u00E9"});
         },
         Bytes{0x66, 0x00, 0x13, 0, 0, 0, 6, 0, 1, 0, 3, 0, 2, 'h', 'i', 0, 0xC3, 0xA9, 0}},
        {"book_header", [](PacketBuffer& b) { BuildBookHeader(b, 6, u"Ab", u"Me"); },
         Msg(0x93).u32(6).u16(0).u16(0).text("Ab", 60).text("Me", 30).Fixed()},
        {"long_header", [](PacketBuffer& b) { BuildBookHeaderLong(b, 6, u"Ab", u""); },
         Bytes{0xD4, 0x00, 0x13, 0, 0, 0, 6, 0, 0, 0, 0, 0, 3, 'A', 'b', 0, 0, 1, 0}},
        // The counted form has room for the window's whole fields: 59 and 29 characters, any script.
        {"long_header_carries_full_fields",
         [](PacketBuffer& b) {
             // The counts are UTF-8 bytes with the NUL, not characters: 59 times 'a' counts 60,
             // while 29 times U+00E9 counts 58 + 1 = 59.
             BuildBookHeaderLong(b, 6, std::u16string(59, u'a'), std::u16string(29, u'\u00E9'));
         },
         Msg(0xD4)
             .u32(6)
             .u16(0)
             .u16(0)
             .u16(60)
             .text(std::string(59, 'a'), 60)
             .u16(59)
             .text(Repeat("\xC3\xA9", 29), 59)
             .Var()},
    };
}

// The cases the wire format is known for.
std::vector<BuilderCase> EdgeCases()
{
    // The account row spells out its padding: 3 + 27 and 2 + 28 bytes fill the two 30-byte fields.
    // In the Unicode reply 'a' is 0x61, 0x00, low byte first, while the numbers before it are high
    // byte first. The pin row passes 24, 31, the offsets that are taken off, and so gets 0, 0.
    return {
        {"account_of_three_characters_then_27_zeros",
         [](PacketBuffer& p) { BuildAccountLogin(p, "abc", "pw", 7); },
         Cat({Bytes{0x80, 'a', 'b', 'c'}, Bytes(27, 0), Bytes{'p', 'w'}, Bytes(28, 0), Bytes{7}})},
        {"prompt_reply_empty_text_is_one_nul", [](PacketBuffer& p) { BuildPromptReply(p, 0x42, 7, 1, ""); },
         Bytes{0x9A, 0x00, 0x10, 0, 0, 0, 0x42, 0, 0, 0, 7, 0, 0, 0, 1, 0}},
        {"unicode_prompt_reply_units_in_memory_order",
         [](PacketBuffer& p) { BuildUnicodePromptReply(p, 0x42, 7, 1, "ENU", u"ab"); },
         Bytes{0xC2, 0x00, 0x17, 0,   0,   0,   0x42, 0,    0,    0,    7,   0,
               0,    0,    1,    'E', 'N', 'U', 0,    0x61, 0x00, 0x62, 0x00}},
        {"board_post_empty_subject_is_one_zero_byte",
         [](PacketBuffer& p) { BuildBoardPost(p, 0x40000B01, 0, u"", {u"a"}); },
         Bytes{0x71, 0x00, 0x11, 5, 0x40, 0, 0x0B, 0x01, 0, 0, 0, 0, 0, 1, 2, 'a', 0}},
        {"pin_at_the_chart_origin_is_zero",
         [](PacketBuffer& p) { BuildMapPinEdit(p, 0x40000E01, 1, 0, 24, 31); },
         Bytes{0x56, 0x40, 0, 0x0E, 0x01, 1, 0, 0, 0, 0, 0}},
    };
}

// Puts the groups into one table. They share one test suite, so a row's name must be unique across
// all four groups, not just within its own.
std::vector<BuilderCase> AllCases()
{
    std::vector<BuilderCase> all;
    // The list holds function pointers, so each group is built when its turn comes. The vector
    // returned by group() lives until the inner loop ends, which is why its rows can be taken by
    // reference and moved out.
    for (auto group : {LoginRoadCases, WorldCases, WindowCases, EdgeCases})
        for (BuilderCase& c : group())
            all.push_back(std::move(c));
    return all;
}

class OutgoingBuilders : public testing::TestWithParam<BuilderCase> {};

TEST_P(OutgoingBuilders, WriteTheirLayoutExactly)
{
    PacketBuffer buffer(512);
    GetParam().build(buffer);
    // A failed buffer ends the row here, before its bytes are compared with a full message.
    ASSERT_FALSE(buffer.Failed());
    // The vectors compare by length and content, so trailing bytes the layout does not have also
    // fail the row.
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Length()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, OutgoingBuilders, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<BuilderCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // refuses duplicates, so a new row needs a name that keeps to that.
                             return std::string(info.param.name);
                         });

// Pins down the bytes that BlockBytes() takes for granted in the login rows.
TEST(ClientBlock, MaskAndCounterAndProfessionInPlace)
{
    // The bytes of the mask and the counter all differ, so two swapped ones cannot go unnoticed.
    const ClientBlock block = MakeClientBlock(0xA1B2, 0x01020304, 9);
    // Starting from 30 zeros also checks the block's size and that the bytes not set below stay 0.
    Bytes expected(30, 0);
    // The mask stands low byte first: 0xA1B2 gives B2, then A1.
    expected[5] = 0xB2;
    expected[6] = 0xA1;
    // The counter has the opposite order, high byte first, so 0x01020304 reads 1, 2, 3, 4 from
    // index 10 to 13.
    expected[10] = 1;
    expected[11] = 2;
    expected[12] = 3;
    expected[13] = 4;
    // Directly behind the counter. The login rows leave the profession at its default of 0.
    expected[14] = 9;
    EXPECT_EQ(Bytes(block.begin(), block.end()), expected);
}

TEST(TextField, EmbeddedNulEndsTheText)
{
    // This buffer is kept for the refused call at the end, apart from the one whose bytes are
    // compared.
    PacketBuffer p;
    PacketStart(p, 0xA0);
    PacketBuffer wide;
    PacketStart(wide, 0x80);
    using namespace std::string_literals;
    // The s suffix keeps all five characters; as a plain C string the text would already end at
    // the NUL and the test would prove nothing. The assertion stops the test on failure because
    // the next line reads the 30 bytes written here.
    ASSERT_TRUE(PutTextField(wide, "ab\0cd"s, 30, 30));
    // Skips the id byte and takes exactly the field, offsets 1 to 30.
    const Bytes got(wide.Data() + 1, wide.Data() + 31);
    // "cd" must not appear behind the NUL: two letters, then 28 zeros.
    EXPECT_EQ(got, Cat({Bytes{'a', 'b'}, Bytes(28, 0)}));
    // A field wider than the builders' largest is refused, not overrun.
    EXPECT_FALSE(PutTextField(p, "x", 65, 65));
}

} // namespace

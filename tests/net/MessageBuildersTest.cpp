// The game messages the client sends, byte for byte: fixed lengths, big-endian fields, the drop's
// container forms, the extended command's sub-command framing, NUL-terminated, padded and UTF-16
// texts and the map-block report.
#include "net/BoardMessages.h"
#include "net/MessageBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Parts are joined in the order given, so a row can spell out a message's head by hand and append
// a long tail: the two bytes 0x9B, 1 and a 256-byte field make 258 bytes.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// `text` NUL-padded to `width` bytes.
Bytes Field(const std::string& text, size_t width)
{
    // The zeros are laid down first, so whatever the copy below does not reach is already the
    // padding: "help" at width 256 leaves 252 of them.
    Bytes out(width, 0);
    // The smaller length bounds the copy. 300 letters at width 256 stop at 256 and leave no NUL;
    // without the bound the copy would run past the end of `out`.
    std::copy(text.begin(), text.begin() + std::min(text.size(), width), out.begin());
    return out;
}

// A map block with a repeatable pattern. The input and the expectation each call this, so it must
// give the same bytes on each call. Seven shares no factor with 256, so the values repeat only
// after 256 bytes and a lost or shifted byte shows up.
Bytes MapBlock()
{
    Bytes block(MAP_BLOCK_BYTES);
    // The cast keeps the low eight bits: index 37 gives 259, which is stored as 3.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    return block;
}

struct GameBuilderCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other rows' names.
    const char* name;
    std::function<void(PacketBuffer&)> build;
    // The whole message from its id on, including the length bytes where the message has them.
    Bytes expected;
};

// Expected bytes are worked out apart from the builders. An amount of 300 is 0x012C and goes out
// as 0x01, 0x2C. A variable message counts itself from the id on: "21 0" takes 1 + 2 + 1 + 4 + 1 =
// 9 bytes. Pins are moved by 24 and 31, so 94, 61 becomes 70, 30.
std::vector<GameBuilderCase> GameCases()
{
    return {
        {"attack", [](PacketBuffer& p) { BuildAttackRequest(p, 0x01020304); }, Bytes{0x05, 1, 2, 3, 4}},
        {"use", [](PacketBuffer& p) { BuildDoubleClick(p, 0x40000010); }, Bytes{0x06, 0x40, 0, 0, 0x10}},
        {"look", [](PacketBuffer& p) { BuildSingleClick(p, 0x00000042); }, Bytes{0x09, 0, 0, 0, 0x42}},
        {"lift", [](PacketBuffer& p) { BuildPickUpItem(p, 0x40000010, 300); },
         Bytes{0x07, 0x40, 0, 0, 0x10, 0x01, 0x2C}},
        {"drop_on_ground",
         [](PacketBuffer& p) { BuildDropItem(p, 0x40000010, 0x0123, 0x0456, 16, 0xFFFFFFFF); },
         Bytes{0x08, 0x40, 0, 0, 0x10, 0x01, 0x23, 0x04, 0x56, 16, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"drop_into_container",
         [](PacketBuffer& p) { BuildDropItem(p, 0x40000010, 0xFFFF, 0xFFFF, 0, 0x40000020); },
         Bytes{0x08, 0x40, 0, 0, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0, 0x20}},
        {"equip", [](PacketBuffer& p) { BuildEquipItem(p, 0x40000010, 23, 0x42); },
         Bytes{0x13, 0x40, 0, 0, 0x10, 23, 0, 0, 0, 0x42}},
        {"target_object",
         [](PacketBuffer& p) { BuildTargetReply(p, 0, 0xAABBCCDD, 1, 0x42, 10, 20, 0xFFFB, 400); },
         Bytes{0x6C, 0, 0xAA, 0xBB, 0xCC, 0xDD, 1, 0, 0, 0, 0x42, 0, 10, 0, 20, 0xFF, 0xFB, 0x01, 0x90}},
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
        {"board_subject_request", [](PacketBuffer& p) { BuildBoardRequest(p, 4, 0x40000B01, 0x40000C01); },
         Bytes{0x71, 0x00, 0x0C, 4, 0x40, 0, 0x0B, 0x01, 0x40, 0, 0x0C, 0x01}},
        {"board_post_empty_subject_is_one_zero_byte",
         [](PacketBuffer& p) { BuildBoardPost(p, 0x40000B01, 0, u"", {u"a"}); },
         Bytes{0x71, 0x00, 0x11, 5, 0x40, 0, 0x0B, 0x01, 0, 0, 0, 0, 0, 1, 2, 'a', 0}},
        {"board_post_counts_the_nul",
         [](PacketBuffer& p) { BuildBoardPost(p, 0x40000B01, 0x40000C01, u"Hi", {u"a", u""}); },
         Bytes{0x71, 0x00, 0x15, 5, 0x40, 0, 0x0B, 0x01, 0x40, 0, 0x0C, 0x01, 3, 'H', 'i', 0, 2, 2, 'a', 0, 0}},
        {"pin_insert_in_chart_coordinates",
         [](PacketBuffer& p) { BuildMapPinEdit(p, 0x40000E01, 2, 2, 94, 61); },
         Bytes{0x56, 0x40, 0, 0x0E, 0x01, 2, 2, 0, 70, 0, 30}},
        {"pin_at_the_chart_origin_is_zero", [](PacketBuffer& p) { BuildMapPinEdit(p, 0x40000E01, 1, 0, 24, 31); },
         Bytes{0x56, 0x40, 0, 0x0E, 0x01, 1, 0, 0, 0, 0, 0}},
        {"pin_remove_names_no_point", [](PacketBuffer& p) { BuildMapPinEdit(p, 0x40000E01, 4, 3, 90, 90); },
         Bytes{0x56, 0x40, 0, 0x0E, 0x01, 4, 3, 0, 0, 0, 0}},
        {"text_command_with_nul", [](PacketBuffer& p) { BuildTextCommand(p, 0x24, "21 0"); },
         Bytes{0x12, 0x00, 0x09, 0x24, '2', '1', ' ', '0', 0}},
        {"text_command_ends_at_an_inner_nul",
         [](PacketBuffer& p) { BuildTextCommand(p, 0x24, std::string_view("ab\0cd", 5)); },
         Bytes{0x12, 0x00, 0x07, 0x24, 'a', 'b', 0}},
        {"prompt_reply_empty_text_is_one_nul", [](PacketBuffer& p) { BuildPromptReply(p, 0x42, 7, 1, ""); },
         Bytes{0x9A, 0x00, 0x10, 0, 0, 0, 0x42, 0, 0, 0, 7, 0, 0, 0, 1, 0}},
        {"help_request_padded_to_256", [](PacketBuffer& p) { BuildHelpRequest(p, 1, "help"); },
         Cat({Bytes{0x9B, 1}, Field("help", 256)})},
        {"help_request_cut_to_256", [](PacketBuffer& p) { BuildHelpRequest(p, 0, std::string(300, 'h')); },
         Cat({Bytes{0x9B, 0}, Field(std::string(300, 'h'), 256)})},
        {"unicode_prompt_reply_units_in_memory_order",
         [](PacketBuffer& p) { BuildUnicodePromptReply(p, 0x42, 7, 1, "ENU", u"ab"); },
         Bytes{0xC2, 0x00, 0x17, 0,   0,   0,   0x42, 0,    0,    0,    7,   0,
               0,    0,    1,    'E', 'N', 'U', 0,    0x61, 0x00, 0x62, 0x00}},
        {"text_entry_reply_counts_the_nul",
         [](PacketBuffer& p) { BuildTextEntryReply(p, 0x40000001, 0x0102, 1, "250"); },
         Bytes{0xAC, 0x00, 0x10, 0x40, 0, 0, 1, 0x01, 0x02, 1, 0x00, 0x04, '2', '5', '0', 0}},
        {"tip_request_next", [](PacketBuffer& p) { BuildTipRequest(p, 0x0102, 1); }, Bytes{0xA7, 0x01, 0x02, 1}},
        {"tip_request_previous", [](PacketBuffer& p) { BuildTipRequest(p, 0, 0); }, Bytes{0xA7, 0, 0, 0}},
        {"name_request", [](PacketBuffer& p) { BuildNameRequest(p, 0x00001234); },
         Bytes{0x98, 0x00, 0x07, 0, 0, 0x12, 0x34}},
        {"map_block_report",
         [](PacketBuffer& p) {
             const Bytes block = MapBlock();
             // The builder gets a bare pointer and no size, so the block must be a full
             // MAP_BLOCK_BYTES long and stay alive until the call returns.
             BuildMapBlockReport(p, 0x00012345, 0, block.data());
         },
         Cat({Bytes{0xC5, 0x00, 0x01, 0x23, 0x45, 0x00, 0x00}, MapBlock()})},
    };
}

class GameBuilderTable : public testing::TestWithParam<GameBuilderCase> {};

TEST_P(GameBuilderTable, WritesExactBytes)
{
    // A new buffer for each row, so no bytes of an earlier message can be left in front of this
    // one.
    PacketBuffer buffer;
    GetParam().build(buffer);
    // Stops the row here, because the bytes of a failed buffer say nothing about the layout.
    ASSERT_FALSE(buffer.Failed());
    // Comparing whole vectors checks the length as well, so a missing or an extra byte at the end
    // also fails.
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Length()), GetParam().expected);
}

// Each row becomes a test of its own, such as Builders/GameBuilderTable.WritesExactBytes/ping, and
// can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Builders, GameBuilderTable, testing::ValuesIn(GameCases()),
                         [](const testing::TestParamInfo<GameBuilderCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

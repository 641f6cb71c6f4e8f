// The game messages the player's clicks send, byte for byte: fixed lengths, big-endian fields,
// the drop's container forms and the extended command's sub-command framing.
#include "net/MessageBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct GameBuilderCase {
    const char* name;
    std::function<void(PacketBuffer&)> build;
    Bytes expected;
};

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
    };
}

class GameBuilderTable : public testing::TestWithParam<GameBuilderCase> {};

TEST_P(GameBuilderTable, WritesExactBytes)
{
    PacketBuffer buffer;
    GetParam().build(buffer);
    ASSERT_FALSE(buffer.Failed());
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Length()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Builders, GameBuilderTable, testing::ValuesIn(GameCases()),
                         [](const testing::TestParamInfo<GameBuilderCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

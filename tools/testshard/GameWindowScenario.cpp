#include "testshard/GameWindowScenario.h"

#include "testshard/TestShard.h"

namespace testshard {

std::vector<std::vector<uint8_t>> OpenBagMessages()
{
    std::vector<uint8_t> open{0x24};
    AppendBe32(open, windows::BAG);
    AppendBe16(open, windows::BAG_ART);
    std::vector<uint8_t> contents;
    AppendBe16(contents, 3);
    for (const windows::BagItem& item : windows::BAG_ITEMS) {
        AppendBe32(contents, item.serial);
        AppendBe16(contents, item.graphic);
        contents.push_back(0);
        AppendBe16(contents, item.amount);
        AppendBe16(contents, item.x);
        AppendBe16(contents, item.y);
        AppendBe32(contents, windows::BAG);
        AppendBe16(contents, item.hue);
    }
    return {open, VariableMessage(0x3C, contents)};
}

std::vector<uint8_t> PaperdollMessage(uint32_t serial, const std::string& title, uint8_t flags)
{
    std::vector<uint8_t> m{0x88};
    AppendBe32(m, serial);
    AppendText(m, title, 60);
    m.push_back(flags);
    return m;
}

} // namespace testshard

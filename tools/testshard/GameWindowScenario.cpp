/*
 * Turns the constants of the `windows` namespace into the messages that open and fill a bag, and
 * builds a paperdoll from its arguments. The list and the later single item share one row writer,
 * so both describe an item in the same 19 bytes.
 */
#include "testshard/GameWindowScenario.h"

#include "testshard/TestShard.h"

namespace testshard {

namespace {

// One item of the bag as 0x25 and each row of 0x3C carry it.
void AppendBagItem(std::vector<uint8_t>& out, const windows::BagItem& item)
{
    AppendBe32(out, item.serial);
    AppendBe16(out, item.graphic);
    out.push_back(0);
    AppendBe16(out, item.amount);
    AppendBe16(out, item.x);
    AppendBe16(out, item.y);
    AppendBe32(out, windows::BAG);
    AppendBe16(out, item.hue);
}

} // namespace

std::vector<std::vector<uint8_t>> OpenBagMessages()
{
    std::vector<uint8_t> open{0x24};
    AppendBe32(open, windows::BAG);
    AppendBe16(open, windows::BAG_ART);
    std::vector<uint8_t> contents;
    // The count is written by hand and must match the size of BAG_ITEMS.
    AppendBe16(contents, 3);
    for (const windows::BagItem& item : windows::BAG_ITEMS)
        AppendBagItem(contents, item);
    // The bag is opened before its contents are listed.
    return {open, VariableMessage(0x3C, contents)};
}

std::vector<uint8_t> BagCrateMessage()
{
    std::vector<uint8_t> m{0x25};
    AppendBagItem(m, windows::BAG_CRATE);
    return m;
}

// With the padded title the message has 66 bytes.
std::vector<uint8_t> PaperdollMessage(uint32_t serial, const std::string& title, uint8_t flags)
{
    std::vector<uint8_t> m{0x88};
    AppendBe32(m, serial);
    AppendText(m, title, 60);
    m.push_back(flags);
    return m;
}

} // namespace testshard

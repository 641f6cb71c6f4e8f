// The item-property list message as a server sends it, read into the cache, then turned into the
// name and property texts the windows show. The input is the whole message from its id byte.
#include "core/UnicodeString.h"
#include "fuzz/FuzzSupport.h"
#include "world/ItemPropManager.h"

namespace fuzz_item_prop_list {

namespace {

// Builds property list messages for the seeds and checks that reading one, then asking for its
// texts, raises no fatal report. A run goes from ReadPropertyList into the manager's shared cache,
// and the two text calls look the object up there by the serial taken from the same message. Ids,
// lengths and the serial are stored high byte first, while the text units are stored low byte
// first.
void ItemPropListPut32(fuzz::Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

fuzz::Bytes ItemPropListMessage(uint16_t format,
                                const std::vector<std::pair<uint32_t, std::u16string>>& lines, bool endMark)
{
    // The two zeros hold the place of the total length, which is known only at the end.
    fuzz::Bytes b{0xD6, 0, 0, uint8_t(format >> 8), uint8_t(format)};
    ItemPropListPut32(b, 0x40001234);
    b.push_back(0);
    b.push_back(0);
    ItemPropListPut32(b, 7);
    for (const auto& [id, text] : lines) {
        ItemPropListPut32(b, id);
        // The length counts bytes, not characters: 700 characters give 1400, stored as 0x05 0x78.
        b.push_back(uint8_t(text.size() * 2 >> 8));
        b.push_back(uint8_t(text.size() * 2));
        for (char16_t unit : text)
            fuzz::PutLE16(b, unit);
    }
    // An id of 0 ends the list; without it the lines run up to the end of the message.
    if (endMark)
        ItemPropListPut32(b, 0);
    // With no lines but an end mark the message is 19 bytes long, stored as 0x00 0x13.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    // The cache outlives a run, so entries left by an earlier input would make the result depend
    // on the order of inputs.
    CItemPropManager::state().cache.clear();
    CItemPropManager::state().pending.clear();
    // The serial occupies bytes 5 to 8, so at least 9 bytes are needed before it is read below.
    if (CItemPropManager::ReadPropertyList(data, size) && size >= 9) {
        const uint32_t serial =
            uint32_t(data[5]) << 24 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 8 | data[8];
        UnicodeString text;
        CItemPropManager::GetNameText(text, serial, true, false);
        CItemPropManager::GetPropertiesText(text, serial, true, false);
    }
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("name_and_lines",
              ItemPropListMessage(0, {{1050039, u"3\tapples"}, {1061170, u"45"}, {1060658, u""}}, true));
    seeds.add("format1_no_end", ItemPropListMessage(1, {{1000, u"a\tb\tc"}}, false));
    seeds.add("long_text", ItemPropListMessage(0, {{1001, std::u16string(700, u'x')}}, true));
    seeds.add("empty", ItemPropListMessage(0, {}, true));
}

const fuzz::Target target("item_prop_list", TestOneInput, WriteSeeds);

} // namespace fuzz_item_prop_list

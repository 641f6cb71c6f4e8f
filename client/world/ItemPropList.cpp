// Reading the property-list message into the cache. The whole list is read before the cache is
// touched, so a message cut short by a faulty server leaves the previous list in place.
#include "world/ItemPropManager.h"

#include "config/ConfigOptions.h"
#include "core/UnicodeString.h"
#include "core/VTReport.h"

#include <algorithm>

namespace {

constexpr size_t PROPLIST_HEADER = 3; // id byte, 16-bit length
constexpr size_t PROPLIST_FIXED = 15; // header, format, serial, two bytes, revision

struct PropListCursor {
    const uint8_t* data;
    size_t length;
    size_t at;

    bool has(size_t count) const { return count <= length - at; }
    uint16_t u16()
    {
        const uint16_t v = static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
        at += 2;
        return v;
    }
    uint32_t u32()
    {
        const uint32_t v = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                           uint32_t(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        return v;
    }
};

bool cutShort(uint32_t serial)
{
    VTReport::error("ItemProperties: the list of 0x%08X is cut short; ignored.\n", serial);
    return false;
}

struct ReceivedLine {
    uint32_t id;
    std::u16string text;
};

} // namespace

bool CItemPropManager::ReadPropertyList(const uint8_t* message, size_t length)
{
    if (!message || length < PROPLIST_FIXED) {
        VTReport::error("ItemProperties: a list of %zu bytes is too short; ignored.\n", message ? length : 0);
        return false;
    }
    PropListCursor in{message, length, PROPLIST_HEADER};
    if (in.u16() > 1)
        return false; // a list format this client does not read
    const uint32_t serial = in.u32();
    in.at += 2;
    const uint32_t revision = in.u32();

    std::vector<ReceivedLine> lines;
    // A list that ends with the message instead of a 0 id is taken as complete; one that ends
    // inside a line is not.
    while (in.at < length) {
        if (!in.has(4))
            return cutShort(serial);
        const uint32_t id = in.u32();
        if (id == 0)
            break;
        if (!in.has(2))
            return cutShort(serial);
        const uint16_t bytes = in.u16();
        if (!in.has(bytes))
            return cutShort(serial);
        ReceivedLine line{id, {}};
        const size_t units = std::min<size_t>(bytes / 2, MAX_ARGUMENT_UNITS);
        for (size_t i = 0; i < units; ++i) {
            const char16_t unit =
                static_cast<char16_t>(message[in.at + 2 * i] | message[in.at + 2 * i + 1] << 8);
            if (unit == 0)
                break;
            line.text += unit;
        }
        in.at += bytes;
        lines.push_back(std::move(line));
    }

    Forget(serial);
    if (Options::state().RuntimeDebugMsg) {
        ItemPropServices& services = Services();
        for (const ReceivedLine& line : lines) {
            UnicodeString text;
            services.getString(text, line.id);
            if (!line.text.empty())
                services.formatWithArguments(text, line.text.c_str(), line.id);
            services.debugLine(text.GetBuffer() ? text.GetBuffer() : u"");
        }
    }
    for (const ReceivedLine& line : lines)
        StoreProperties(serial, revision, line.id, line.text.c_str());
    RequestDone(serial);
    return true;
}

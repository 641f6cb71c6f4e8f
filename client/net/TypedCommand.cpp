/*
 * Encodes and decodes message 0xD7, whose arguments each start with a type byte. The two builders
 * share the same frame of serial, sub-command and end byte, and differ in whether the arguments
 * are typed here or arrive as ready bytes. In the other direction HandleTypedCommand reads the
 * serial and sub-command, has TypedArgList build a tree of TypedArg items by recursion, and passes
 * the tree to the event service. A list cut short still yields the items completed so far, while
 * excessive nesting drops the whole message.
 */
#include "net/TypedCommand.h"

#include "core/VTReport.h"
#include "net/EventMessages.h"
#include "platform/TextUnits.h"

#include <algorithm>
#include <cstring>
#include <string>

// Gives 0 for another kind or a value that is not four bytes long, so a result of 0 does not prove
// an integer was sent. The copy avoids reading the byte buffer through a misaligned pointer.
uint32_t TypedArg::Integer() const
{
    uint32_t v = 0;
    if (kind == INTEGER && value.Size() == sizeof v)
        std::memcpy(&v, value.Data(), sizeof v);
    return v;
}

void BuildTypedCommandArgs(PacketBuffer& buffer, uint32_t serial, uint16_t sub,
                           std::initializer_list<TypedCommandArg> args)
{
    PacketStart(buffer, 0xD7);
    PutLong(buffer, serial);
    PutShort(buffer, sub);
    for (const TypedCommandArg& a : args) {
        switch (a.type) {
        case TYPED_INTEGER:
            PutByte(buffer, TYPED_INTEGER);
            PutLong(buffer, a.value);
            break;
        case TYPED_WIDE_TEXT: {
            // A string view may not be built from a null pointer, so a null text becomes an empty
            // one and is written with count 0.
            const std::u16string_view text = a.text ? std::u16string_view(a.text) : std::u16string_view();
            // A text longer than the count field can say is cut rather than mislabelled.
            const size_t n = std::min<size_t>(text.size(), 0xFFFF);
            PutByte(buffer, TYPED_WIDE_TEXT);
            PutShort(buffer, static_cast<uint16_t>(n));
            for (size_t i = 0; i < n; ++i)
                PutShort(buffer, text[i]);
            break;
        }
        case TYPED_POINT:
            PutByte(buffer, TYPED_POINT);
            PutShort(buffer, a.first);
            PutShort(buffer, a.second);
            PutByte(buffer, a.third);
            break;
        default:
            break;
        }
    }
    PutByte(buffer, TYPED_END);
}

void BuildTypedCommand(PacketBuffer& buffer, uint32_t serial, uint16_t sub, const uint8_t* bytes,
                       size_t count)
{
    PacketStart(buffer, 0xD7);
    PutLong(buffer, serial);
    PutShort(buffer, sub);
    if (bytes && count)
        PutBytes(buffer, bytes, count);
    PutByte(buffer, TYPED_END);
}

// The outermost list has depth 0, so depth 16 is still decoded and depth 17 fails. A true result
// does not mean the list was complete: when an argument's fixed part is missing, that item is
// discarded and the earlier ones are kept.
bool TypedArgList(PacketReader& r, TypedArg& out, int depth)
{
    if (depth > MAX_TYPED_ARG_DEPTH)
        return false;
    out.kind = TypedArg::LIST;
    uint8_t type = 0;
    while (r.Remaining() > 0 && r.GetByte(type) && type != TYPED_END) {
        auto item = std::make_unique<TypedArg>();
        switch (type) {
        case TYPED_INTEGER: {
            uint32_t v = 0;
            if (!r.GetLong(v))
                return true;
            item->kind = TypedArg::INTEGER;
            item->value.Append(&v, sizeof v);
            break;
        }
        case TYPED_BYTES: {
            uint16_t count = 0;
            const uint8_t* bytes = nullptr;
            if (!r.GetShort(count))
                return true;
            // A count past the message takes what is left.
            const uint32_t n = std::min<uint32_t>(count, r.Remaining());
            r.GetBytes(bytes, n);
            item->kind = TypedArg::BYTES;
            if (n)
                item->value.Append(bytes, n);
            break;
        }
        case TYPED_WIDE_TEXT: {
            uint16_t count = 0;
            if (!r.GetShort(count))
                return true;
            // Only whole units are taken: a count of 10 with 7 bytes left reads 3 units.
            const uint32_t n = std::min<uint32_t>(count, r.Remaining() / 2);
            std::u16string text(n, u'\0');
            for (uint32_t i = 0; i < n; ++i) {
                uint16_t unit = 0;
                r.GetShort(unit);
                text[i] = static_cast<char16_t>(unit);
            }
            const std::string utf8 = platform::Utf16ToUtf8(text);
            // Wide text is stored as UTF-8 under the same kind as raw bytes, so a consumer cannot
            // tell the two apart.
            item->kind = TypedArg::BYTES;
            if (!utf8.empty())
                item->value.Append(utf8.data(), static_cast<uint32_t>(utf8.size()));
            break;
        }
        case TYPED_LIST:
            // The nested call fills the item and consumes its end byte, after which this loop goes
            // on with the outer list. A failure is passed up through every level.
            if (!TypedArgList(r, *item, depth + 1))
                return false;
            break;
        default:
            // This continues the while loop, not the switch: the item is not added and just the
            // type byte has been consumed.
            continue;
        }
        out.items.push_back(std::move(item));
    }
    return true;
}

void HandleTypedCommand(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t sub = 0;
    if (!r.GetLong(serial) || !r.GetShort(sub))
        return;
    TypedArg list;
    if (!TypedArgList(r, list)) {
        VTReport::warning("TypedCommand: 0x%04X for 0x%08X nests deeper than %d lists; dropped.\n", sub,
                          serial, MAX_TYPED_ARG_DEPTH);
        return;
    }
    EventMessages::Services().typedCommandEvent(sub, serial, list);
}

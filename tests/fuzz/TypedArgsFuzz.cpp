// The typed-argument list of a server's 0xD7 and the property list 0xD6, both from the same
// input: the first byte chooses the message, the rest is its body after the length field.
// Decoding must stay within the message and the nesting limit must hold.
#include "fuzz/FuzzSupport.h"

#include "net/EventMessages.h"
#include "net/ItemPropMessages.h"
#include "net/TypedCommand.h"
#include "world/ItemPropManager.h"

#include <algorithm>

namespace fuzz_typed_args {

namespace {

// A list with no list inside has depth 0, and each level of nesting adds 1: a list holding a list
// that holds a list gives 2.
int TypedArgsDepth(const TypedArg& list)
{
    int deepest = 0;
    for (const auto& item : list.items)
        if (item->kind == TypedArg::LIST)
            deepest = std::max(deepest, 1 + TypedArgsDepth(*item));
    return deepest;
}

// The length covers the 3 header bytes too, so it is written after the body is in place.
fuzz::Bytes TypedArgsMessage(uint8_t id, const fuzz::Bytes& body)
{
    fuzz::Bytes m{id, 0, 0};
    m.insert(m.end(), body.begin(), body.end());
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte. The upper limit keeps the message at 60002 bytes or
    // less, within its 16-bit length.
    if (size == 0 || size > 60000)
        return 0;
    const fuzz::Bytes message =
        TypedArgsMessage(data[0] & 1 ? 0xD6 : 0xD7, fuzz::Bytes(data + 1, data + size));
    PacketReader r(message.data(), static_cast<uint32_t>(message.size()));
    if (message[0] == 0xD7) {
        uint32_t serial = 0;
        uint16_t sub = 0;
        r.GetLong(serial);
        r.GetShort(sub);
        TypedArg list;
        // The depth is checked only for a list that decoded in full.
        if (TypedArgList(r, list) && TypedArgsDepth(list) > MAX_TYPED_ARG_DEPTH)
            __builtin_trap();
        // The first reader has already moved past the arguments, so the handler gets a new one at
        // the start of the same message.
        PacketReader again(message.data(), static_cast<uint32_t>(message.size()));
        HandleTypedCommand(again);
    } else {
        // Properties left by an earlier input would make the result depend on the order of inputs.
        CItemPropManager::state().cache.clear();
        CItemPropManager::state().pending.clear();
        HandleItemProperties(r);
    }
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    // The first 0 picks 0xD7; serial 1 and sub-command 2 follow, and the arguments start at the
    // eighth byte.
    seeds.add("typed_integer_and_list", fuzz::Bytes{0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 5, 5, 7, 7});
    seeds.add("typed_text_and_bytes", fuzz::Bytes{0,    0, 0, 0, 1,   0,   17, 2, 0, 2, 0, 0x41, 0,
                                                  0x42, 1, 0, 2, 'o', 'k', 3,  1, 2, 3, 4, 5,    7});
    fuzz::Bytes deep{0, 0, 0, 0, 1, 0, 3};
    deep.insert(deep.end(), 20, 5);
    deep.insert(deep.end(), 20, 7);
    seeds.add("typed_deep", deep);
    // The text announces 0x4000 (16384) bytes, but only one follows.
    seeds.add("typed_cut", fuzz::Bytes{0, 0, 0, 0, 1, 0, 2, 1, 0x40, 0, 'x'});
    // The line's text length is 4 bytes, which is the two units of "hi".
    fuzz::Bytes props{1, 0, 0, 0x40, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 7, 0, 0x10, 0x05, 0x37, 0, 4};
    fuzz::PutLE16(props, u'h');
    fuzz::PutLE16(props, u'i');
    props.insert(props.end(), {0, 0, 0, 0});
    seeds.add("props_one_line", props);
    // Here the length is 0x0100, so 256 bytes are promised and none follow.
    seeds.add("props_cut",
              fuzz::Bytes{1, 0, 0, 0x40, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 7, 0, 0x10, 0x05, 0x37, 0x01, 0});
}

const fuzz::Target target("typed_args", TestOneInput, WriteSeeds);

} // namespace fuzz_typed_args

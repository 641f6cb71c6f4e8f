// The typed command 0xD7: what the client builds, byte for byte, and what it decodes from a
// server's list, including lists that are cut short, nest too deep or state counts past the end.
#include "net/TypedCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace typed_command_test {

using Bytes = std::vector<uint8_t>;

// Checks the typed command in both directions: the builders against whole expected messages, and
// the decoder against hand-made lists. Built() runs one builder on a fresh buffer and copies the
// bytes out before the buffer dies. For decoding, a test writes the header, adds the list bytes,
// fills in the length and gives the message to TypedArgList, whose tree Show() turns into text for
// comparing. A type byte stands before each argument and 7 closes a list, so one byte too many or
// too few shifts everything after it.
Bytes Built(const std::function<void(PacketBuffer&)>& build)
{
    PacketBuffer b;
    build(b);
    return Bytes(b.Data(), b.Data() + b.Length());
}

TEST(TypedCommandBuilders, AreByteExact)
{
    // Bytes 1 and 2 hold the length of the whole message, high byte first. With no arguments that
    // is 1 + 2 + 4 + 2 + 1 = 10, the last byte being the closing 7; arguments add to it, so an
    // integer, a type byte and four more, makes 15.
    struct Case {
        const char* name;
        Bytes built, expected;
    } cases[] = {
        {"no arguments",
         Built([](PacketBuffer& b) { BuildTypedCommandArgs(b, 0x01020304, 0x0506, {}); }),
         {0xD7, 0, 10, 1, 2, 3, 4, 5, 6, 7}},
        {"integer",
         Built(
             [](PacketBuffer& b) { BuildTypedCommandArgs(b, 1, 2, {TypedCommandArg::Integer(0xA1B2C3D4)}); }),
         {0xD7, 0, 15, 0, 0, 0, 1, 0, 2, 0, 0xA1, 0xB2, 0xC3, 0xD4, 7}},
        {"wide text AB",
         Built([](PacketBuffer& b) { BuildTypedCommandArgs(b, 1, 2, {TypedCommandArg::Text(u"AB")}); }),
         {0xD7, 0, 17, 0, 0, 0, 1, 0, 2, 2, 0, 2, 0, 0x41, 0, 0x42, 7}},
        {"empty and missing texts",
         Built([](PacketBuffer& b) {
             // A missing text is written just like an empty one: type 2 and a count of 0.
             BuildTypedCommandArgs(b, 1, 2, {TypedCommandArg::Text(u""), TypedCommandArg::Text(nullptr)});
         }),
         {0xD7, 0, 16, 0, 0, 0, 1, 0, 2, 2, 0, 0, 2, 0, 0, 7}},
        {"point",
         Built([](PacketBuffer& b) {
             BuildTypedCommandArgs(b, 1, 2, {TypedCommandArg::Point(0x1122, 0x3344, 0x55)});
         }),
         {0xD7, 0, 16, 0, 0, 0, 1, 0, 2, 3, 0x11, 0x22, 0x33, 0x44, 0x55, 7}},
        {"other types write nothing",
         Built([](PacketBuffer& b) {
             // The two unsupported arguments leave not even a type byte, and the integer after
             // them is still written.
             BuildTypedCommandArgs(b, 1, 2,
                                   {TypedCommandArg{TYPED_BYTES, 9, nullptr, 0, 0, 0},
                                    TypedCommandArg{TYPED_LIST, 9, nullptr, 0, 0, 0},
                                    TypedCommandArg::Integer(3)});
         }),
         {0xD7, 0, 15, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 3, 7}},
        {"raw bytes",
         Built([](PacketBuffer& b) {
             // Raw bytes go in as they are, so the caller supplies the type byte itself: here 0
             // for an integer, then its value 9.
             const uint8_t raw[] = {0, 0, 0, 0, 9};
             BuildTypedCommand(b, 0x10, 17, raw, sizeof raw);
         }),
         {0xD7, 0, 15, 0, 0, 0, 0x10, 0, 17, 0, 0, 0, 0, 9, 7}},
        {"no raw bytes",
         Built([](PacketBuffer& b) { BuildTypedCommand(b, 0x10, 17, nullptr, 0); }),
         {0xD7, 0, 10, 0, 0, 0, 0x10, 0, 17, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

// The decoded list as text: i<n> integer, s<text> bytes, [..] nested list.
std::string Show(const TypedArg& list)
{
    std::string out;
    for (const auto& item : list.items) {
        if (item->kind == TypedArg::INTEGER)
            out += "i" + std::to_string(item->Integer());
        else if (item->kind == TypedArg::BYTES)
            out += "s" + std::string(reinterpret_cast<const char*>(item->value.Data()), item->value.Size());
        else
            out += "[" + Show(*item) + "]";
        out += " ";
    }
    return out;
}

TEST(TypedArgList, DecodesEveryKindAndEndsSafely)
{
    // A list that is cut short is still accepted: the decoder keeps what it could read. An unknown
    // type byte is passed over alone, with no data of its own, so in {9, 4, 0, 0, 0, 0, 1, 7} the
    // first 0 is an integer's type. For wide text a lone last byte is half a unit and is dropped.
    struct Case {
        const char* name;
        Bytes args;
        bool accepted;
        std::string shown;
    } cases[] = {
        {"integer then empty list", {0, 0, 0, 0, 5, 5, 7, 7}, true, "i5 [] "},
        {"byte string", {1, 0, 3, 'a', 'b', 'c', 7}, true, "sabc "},
        {"wide text to UTF-8", {2, 0, 2, 0x00, 0x41, 0x00, 0xE9, 7}, true, "sA\xC3\xA9 "},
        {"unknown types are passed over", {9, 4, 0, 0, 0, 0, 1, 7}, true, "i1 "},
        {"no end byte ends with the message", {0, 0, 0, 0, 2}, true, "i2 "},
        {"byte count past the end takes the rest", {1, 0, 50, 'x', 'y'}, true, "sxy "},
        {"wide count past the end takes whole units", {2, 0, 50, 0, 0x41, 0}, true, "sA "},
        {"integer cut short is dropped", {0, 0, 0}, true, ""},
        {"nested lists keep their order",
         {5, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 2, 7, 7, 0, 0, 0, 0, 3, 7},
         true,
         "[i1 [i2 ] ] i3 "},
    };
    for (const Case& c : cases) {
        Bytes message{0xD7, 0, 0, 0, 0, 0, 1, 0, 2};
        message.insert(message.end(), c.args.begin(), c.args.end());
        // The length can be filled in only now, when the list bytes are in place.
        message[1] = static_cast<uint8_t>(message.size() >> 8);
        message[2] = static_cast<uint8_t>(message.size());
        PacketReader r(message.data(), static_cast<uint32_t>(message.size()));
        // The reader starts behind the type and length bytes. Six more, the four-byte and two-byte
        // fields, lead to the list at byte 9.
        r.Skip(6);
        TypedArg list;
        EXPECT_EQ(TypedArgList(r, list), c.accepted) << c.name;
        EXPECT_EQ(Show(list), c.shown) << c.name;
    }
}

TEST(TypedArgList, RefusesListsNestedTooDeep)
{
    // The limit itself must pass and one more must fail; 5000 goes far beyond it.
    for (int depth : {MAX_TYPED_ARG_DEPTH, MAX_TYPED_ARG_DEPTH + 1, 5000}) {
        Bytes message{0xD7, 0, 0};
        // Each 5 opens a list inside the one before and each 7 closes one. There are no fields
        // before the list here, so the reader needs no Skip. At depth 5000 the message has 10003
        // bytes, 0x2713, which still fits the two length bytes.
        message.insert(message.end(), static_cast<size_t>(depth), 5);
        message.insert(message.end(), static_cast<size_t>(depth), 7);
        message[1] = static_cast<uint8_t>(message.size() >> 8);
        message[2] = static_cast<uint8_t>(message.size());
        PacketReader r(message.data(), static_cast<uint32_t>(message.size()));
        TypedArg list;
        EXPECT_EQ(TypedArgList(r, list), depth <= MAX_TYPED_ARG_DEPTH) << depth;
    }
}

} // namespace typed_command_test

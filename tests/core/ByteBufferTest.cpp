/*
 * Checks ByteBuffer, a growing byte queue that is filled at the back and consumed from the front,
 * and XdrBuffer, which puts integers, strings and opaque data on top of it. Values travel as
 * big-endian 32-bit words, with strings led by their length and padded with zeros to a multiple of
 * four. A read that asks for more than is there takes nothing and sets a failure flag, which the
 * tests clear before they provoke the next failure.
 */
#include "core/XdrBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies just the Size() bytes still unread, so consumed bytes and spare capacity stay out of the
// comparisons.
std::vector<uint8_t> Bytes(const ByteBuffer& b)
{
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

TEST(ByteBuffer, GrowsByAQuarterUntilTheBytesFit)
{
    // Capacity starts at 1024 and grows by a quarter as often as needed. 1025 bytes need one step,
    // to 1280; 3000 bytes go through 1280, 1600, 2000 and 2500 to 3125. An exact fit of 1024 does
    // not grow.
    struct {
        uint32_t appended;
        uint32_t capacity;
    } cases[] = {{0, 1024}, {1024, 1024}, {1025, 1280}, {3000, 3125}};
    for (const auto& c : cases) {
        ByteBuffer b;
        std::vector<uint8_t> data(c.appended);
        for (uint32_t i = 0; i < c.appended; ++i)
            data[i] = static_cast<uint8_t>(i * 7);
        b.Append(data.data(), c.appended);
        EXPECT_EQ(b.Capacity(), c.capacity) << c.appended;
        EXPECT_EQ(Bytes(b), data);
    }
}

TEST(ByteBuffer, ConsumeTakesFromTheFront)
{
    ByteBuffer b;
    const uint8_t data[] = {1, 2, 3, 4, 5, 6};
    b.Append(data, 6);
    uint8_t front[2];
    // Consume returns how many bytes are left, not how many it took: 6 - 2 = 4.
    EXPECT_EQ(b.Consume(front, 2), 4u);
    EXPECT_EQ(front[0], 1);
    EXPECT_EQ(front[1], 2);
    // A null destination discards the bytes.
    EXPECT_EQ(b.Consume(nullptr, 1), 3u);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_FALSE(b.Failed());
    EXPECT_EQ(b.Consume(nullptr, 3), 0u);
    // Emptying the buffer does not shrink it.
    EXPECT_EQ(b.Capacity(), 1024u);
}

TEST(ByteBuffer, ConsumingPastTheSizeIsRefusedAndChangesNothing)
{
    ByteBuffer b;
    const uint8_t data[] = {9, 8, 7};
    b.Append(data, 3);
    uint8_t dst[8] = {0xAA, 0xAA, 0xAA, 0xAA};
    // The return value is the unchanged size. The 0xAA filling shows that not even the three
    // available bytes were copied.
    EXPECT_EQ(b.Consume(dst, 4), 3u);
    EXPECT_TRUE(b.Failed());
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(dst[0], 0xAA);
    b.ClearFailed();
    // A count this large would wrap around if it were added to an offset, so it has to be refused
    // by comparing it with the size.
    EXPECT_EQ(b.Consume(nullptr, 0xFFFFFFFFu), 3u);
    EXPECT_TRUE(b.Failed());
}

TEST(ByteBuffer, CopiesAreIndependent)
{
    ByteBuffer a;
    a.Append("abc", 3);
    ByteBuffer b(a);
    b.Append("d", 1);
    // Both sides change after the copy, so storage shared between them would show up in one of the
    // comparisons.
    a.Consume(nullptr, 1);
    EXPECT_EQ(Bytes(a), (std::vector<uint8_t>{'b', 'c'}));
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    ByteBuffer c;
    c = b;
    b.Consume(nullptr, 4);
    EXPECT_EQ(Bytes(c), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
}

// One wire case: put fills an empty buffer, and wire is the exact result. The name becomes the
// suffix of the test's name, so it has to be unique and made of letters and digits.
struct XdrCase {
    const char* name;
    void (*put)(XdrBuffer&);
    std::vector<uint8_t> wire;
};

class XdrWire : public testing::TestWithParam<XdrCase> {};

TEST_P(XdrWire, WritesExactBytes)
{
    XdrBuffer b;
    GetParam().put(b);
    EXPECT_EQ(Bytes(b), GetParam().wire);
}

// A null string is written as length -1 with no bytes after it, which keeps it apart from an empty
// string of length 0. "abcd" fills its word and gets no padding, whereas "hello" gets three zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdrWire,
    testing::Values(
        XdrCase{"IntOne", [](XdrBuffer& b) { b.PutInt(1); }, {0, 0, 0, 1}},
        XdrCase{"IntNegative", [](XdrBuffer& b) { b.PutInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        XdrCase{"StringPadded",
                [](XdrBuffer& b) { b.PutString("hello"); },
                {0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}},
        XdrCase{"StringEmpty", [](XdrBuffer& b) { b.PutString(""); }, {0, 0, 0, 0}},
        XdrCase{"StringNull", [](XdrBuffer& b) { b.PutString(nullptr); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        XdrCase{
            "StringWholeWords", [](XdrBuffer& b) { b.PutString("abcd"); }, {0, 0, 0, 4, 'a', 'b', 'c', 'd'}},
        XdrCase{"OpaqueOdd", [](XdrBuffer& b) { b.PutOpaque("\x01\x02\x03", 3); }, {0, 0, 0, 3, 1, 2, 3, 0}},
        XdrCase{"OpaqueEmpty", [](XdrBuffer& b) { b.PutOpaque(nullptr, 0); }, {0, 0, 0, 0}},
        XdrCase{"Chained",
                [](XdrBuffer& b) { b.PutInt(0x01020304).PutString("x"); },
                {1, 2, 3, 4, 0, 0, 0, 1, 'x', 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A holder of a length-prefixed string, as the automation hook's holders decode theirs.
class StringHolder : public XDRType {
public:
    std::string value;
    int32_t tag = 0;
    uint32_t GetSize() const override { return static_cast<uint32_t>(value.size()); }
    const void* GetAddress() const override { return value.data(); }
    // The tag word has already been taken off the buffer when this runs, so the next word is the
    // length.
    void Set(XdrBuffer& buffer, int32_t tagWord) override
    {
        tag = tagWord;
        int32_t length = 0;
        buffer.GetInt(length);
        // The length comes from the data and has to be checked before Data() is read that far. On
        // a bad one the old value stays.
        if (length < 0 || static_cast<uint32_t>(length) > buffer.Size())
            return;
        value.assign(reinterpret_cast<const char*>(buffer.Data()), static_cast<size_t>(length));
        // Takes the padding along with the text: 6 bytes of "tagged" round up to 8. Otherwise the
        // next read would start inside the padding.
        buffer.Consume(nullptr, (static_cast<uint32_t>(length) + 3) & ~3u);
    }
};

TEST(XdrBuffer, RoundTripKeepsValuesAndAlignment)
{
    XdrBuffer b;
    b.PutInt(-123456).PutString("odd").PutInt(42);
    StringHolder five;
    five.value = "fiver";
    b.PutValue(five);
    // PutValue writes the bytes of "fiver" padded to 8, without a length in front, unlike
    // PutString.
    EXPECT_EQ(b.Size(), 4u + 4 + 4 + 4 + 8);
    b.PutInt(7).PutString("tagged");

    int32_t v = 0;
    b.GetInt(v);
    EXPECT_EQ(v, -123456);
    b.GetInt(v);
    EXPECT_EQ(v, 3);
    char odd[4];
    b.Consume(odd, 4);
    EXPECT_EQ(std::string(odd, 3), "odd");
    EXPECT_EQ(odd[3], 0);
    b.GetInt(v);
    EXPECT_EQ(v, 42);
    char value[8];
    b.Consume(value, 8);
    // The explicit length is needed because a plain literal would end at its first zero and hide
    // the padding.
    EXPECT_EQ(std::string(value, 8), std::string("fiver\0\0\0", 8));

    StringHolder holder;
    b.GetValue(holder);
    EXPECT_EQ(holder.tag, 7);
    EXPECT_EQ(holder.value, "tagged");
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_FALSE(b.Failed());
}

TEST(XdrBuffer, ShortReadsAreRefused)
{
    XdrBuffer b;
    b.Append("\x01\x02\x03", 3);
    int32_t v = 99;
    b.GetInt(v);
    // A refused GetInt sets its result to 0 and does not leave the old 99, while the three bytes
    // stay in the buffer.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(b.Size(), 3u);
    EXPECT_TRUE(b.Failed());

    b.ClearFailed();
    StringHolder holder;
    b.GetValue(holder);
    EXPECT_EQ(holder.tag, 0);
    EXPECT_EQ(b.Size(), 3u);
    EXPECT_TRUE(b.Failed());
}

} // namespace

// The length table against the message sizes the protocol states for its messages, and the
// packet buffer's building and bounded reading.
#include "csocket/PacketLengthTable.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// Negative, so it cannot be taken for a length.
constexpr int VAR = -1;

struct StatedSize {
    int id;
    int length; // VAR for a message that carries its own length
};

// Sizes as the protocol's message descriptions state them (login road, builders, handlers).
const StatedSize kStatedSizes[] = {
    {0x00, 104}, {0x01, 5},   {0x02, 7},   {0x05, 5},   {0x06, 5},   {0x07, 7},   {0x08, 14},  {0x09, 5},
    {0x12, VAR}, {0x13, 10},  {0x22, 3},   {0x2C, 2},   {0x34, 10},  {0x3A, VAR}, {0x3B, VAR}, {0x3E, 37},
    {0x40, 201}, {0x43, 553}, {0x44, 713}, {0x45, 5},   {0x56, 11},  {0x5D, 73},  {0x66, VAR}, {0x6C, 19},
    {0x6E, 14},  {0x6F, VAR}, {0x70, 28},  {0x71, VAR}, {0x72, 5},   {0x73, 2},   {0x75, 35},  {0x7B, 2},
    {0x7C, VAR}, {0x7D, 13},  {0x80, 62},  {0x81, VAR}, {0x82, 2},   {0x83, 39},  {0x85, 2},   {0x86, VAR},
    {0x8C, 11},  {0x91, 65},  {0x93, 99},  {0x95, 9},   {0x98, VAR}, {0x99, 26},  {0x9A, VAR}, {0x9B, 258},
    {0x9F, VAR}, {0xA0, 3},   {0xA6, VAR}, {0xA7, 4},   {0xA8, VAR}, {0xA9, VAR}, {0xAB, VAR}, {0xAC, VAR},
    {0xAD, VAR}, {0xAE, VAR}, {0xAF, 13},  {0xB0, VAR}, {0xB1, VAR}, {0xB4, VAR}, {0xB6, 9},   {0xB9, 3},
    {0xBD, VAR}, {0xBE, VAR}, {0xC0, 36},  {0xC2, VAR}, {0xC5, 203}, {0xC7, 49},  {0xC8, 2},   {0xCD, 1},
    {0xD1, 2},   {0xD4, VAR}, {0xD6, VAR}, {0xD7, VAR}, {0xD8, VAR}, {0xD9, 202}, {0xDA, VAR},
};

TEST(PacketLengthTable, MatchesEveryStatedMessageSize)
{
    for (const StatedSize& s : kStatedSizes) {
        const uint16_t entry = GetPacketLengthEntry(s.id);
        if (s.length == VAR)
            EXPECT_EQ(entry, PACKET_VARIABLE) << std::hex << "id 0x" << s.id;
        else
            EXPECT_EQ(entry, s.length) << std::hex << "id 0x" << s.id;
    }
}

TEST(PacketLengthTable, CoversIdsUpTo0xDA)
{
    // Ids run from 0 to 0xDA (218), hence 219 entries; 0xDB is one past the end and answers 0.
    EXPECT_EQ(GetPacketIdCount(), 219);
    EXPECT_EQ(GetPacketLengthEntry(0x03), 0x8000);
    EXPECT_EQ(GetPacketLengthEntry(0xD9), 202);
    EXPECT_EQ(GetPacketLengthEntry(0xDB), 0);
    for (int id = 0; id < GetPacketIdCount(); ++id) {
        const uint16_t e = GetPacketLengthEntry(id);
        // A zero entry inside the table fails here, so no id may lack a length. 713 is the size
        // stated for 0x44. The 0x8000 of id 0x03 has to pass too, so it must be the variable mark.
        EXPECT_TRUE(e == PACKET_VARIABLE || (e >= 1 && e <= 713)) << id;
    }
}

TEST(PacketLength, OfMessagesInMemory)
{
    struct Case {
        Bytes message;
        uint32_t length;
    } cases[] = {
        {{0x73, 0x00}, 2}, {{0xBF, 0x01, 0x2C}, 300},
        {{0xBF, 0x00}, 0}, // the length field is not there yet
        {{0xE7}, 1},       {{0x55}, 1},
    };
    // A variable message states its length in bytes 1 and 2, high byte first: 0x01, 0x2C is 300,
    // returned although three bytes are in memory. An id past the table, such as 0xE7, counts as
    // 1.
    for (const Case& c : cases)
        EXPECT_EQ(PacketLength(c.message.data(), c.message.size()), c.length)
            << std::hex << (int)c.message[0];
}

TEST(PacketBuffer, VariableMessageKeepsItsLengthOnTheWire)
{
    PacketBuffer b;
    PacketStart(b, 0xBF);
    PutShort(b, 6);
    // The id, two bytes for the length and the short make 5, and that total stands in bytes 1 and
    // 2.
    EXPECT_EQ(b.Length(), 5u);
    EXPECT_EQ(Bytes(b.Data(), b.Data() + 5), (Bytes{0xBF, 0x00, 0x05, 0x00, 0x06}));
}

TEST(PacketBuffer, BuildsFieldsInWireOrder)
{
    PacketBuffer b;
    PacketStart(b, 0x12);
    PutByte(b, 0x24);
    PutLong(b, 0x01020304);
    const char16_t wide[] = u"ab";
    // Wide characters go out low byte first, unlike the long above. The total is 3 header bytes +
    // 1 + 4 + 4 + 2 = 14, the 0x0E expected below.
    PutWideChars(b, wide, 2);
    PutBytes(b, "xy", 2);
    EXPECT_EQ(Bytes(b.Data(), b.Data() + b.Length()),
              (Bytes{0x12, 0x00, 0x0E, 0x24, 1, 2, 3, 4, 'a', 0, 'b', 0, 'x', 'y'}));
}

TEST(PacketBuffer, FixedMessageSendsItsTableLength)
{
    PacketBuffer b;
    PacketStart(b, 0x73);
    PutByte(b, 0);
    EXPECT_EQ(b.Position(), 2u);
    EXPECT_EQ(b.Length(), 2u);

    // Starting again drops the earlier message. The id and the short fill three bytes; the last
    // two go out as zero because the table sets the length.
    PacketStart(b, 0x06); // 5 bytes; the builder writes only 2 of them
    PutShort(b, 0xABCD);
    EXPECT_EQ(Bytes(b.Data(), b.Data() + b.Length()), (Bytes{0x06, 0xAB, 0xCD, 0, 0}));
    EXPECT_FALSE(b.Failed());
}

TEST(PacketBuffer, RefusesWritesPastItsLimits)
{
    struct Case {
        const char* name;
        uint32_t capacity;
        uint8_t id;
        // Contents after the header, which is 1 byte for a fixed message and 3 for a variable one.
        // So 0x06, 5 bytes long, takes 4; a capacity of 10 takes 7 with 0x1C; and 65532 + 3 is
        // exactly 65535.
        size_t bytes;
        bool fails;
    } cases[] = {
        {"fixed message exactly full", 100, 0x06, 4, false},
        {"past a fixed message's length", 100, 0x06, 5, true},
        {"past the buffer's capacity", 10, 0x1C, 8, true},
        {"within the capacity", 10, 0x1C, 7, false},
        {"the 65,535-byte message limit", 70000, 0x1C, 65532, false},
        {"past the 65,535-byte limit", 70000, 0x1C, 65533, true},
        {"fixed message larger than the buffer", 100, 0x44, 1, true},
        {"two-byte buffer for a two-byte message", 2, 0x73, 1, false},
        {"two-byte buffer for a variable message", 2, 0x1C, 0, true},
    };
    for (const Case& c : cases) {
        PacketBuffer b(c.capacity);
        PacketStart(b, c.id);
        const Bytes data(c.bytes, 0x5A);
        // In the last case the 3-byte header already does not fit, so even a write of 0 bytes must
        // return false.
        const bool ok = PutBytes(b, data.data(), data.size());
        EXPECT_EQ(!ok, c.fails) << c.name;
        EXPECT_EQ(b.Failed(), c.fails) << c.name;
    }
}

TEST(PacketReader, ReadsPastTheEndYieldZeroWithoutMoving)
{
    const Bytes msg{0x1C, 0x00, 0x06, 0xAA, 'h', 'i'};
    struct Case {
        const char* name;
        // Counted from behind the 3-byte header, which the reader has already passed; three bytes
        // of contents follow it.
        int skip;
        int width;
    } cases[] = {{"byte at end", 3, 1}, {"short with one byte left", 2, 2}, {"long with three left", 0, 4}};
    for (const Case& c : cases) {
        PacketReader r(msg.data(), (uint32_t)msg.size());
        ASSERT_TRUE(r.Skip(c.skip));
        uint8_t b = 1;
        uint16_t s = 1;
        uint32_t l = 1;
        const bool ok = c.width == 1 ? r.GetByte(b) : c.width == 2 ? r.GetShort(s) : r.GetLong(l);
        EXPECT_FALSE(ok) << c.name;
        // All three start at 1 and one is read, so a zero must come from the failed call.
        EXPECT_EQ(b == 0 || s == 0 || l == 0, true) << c.name;
        EXPECT_EQ(r.Cursor(), c.skip) << c.name;
        EXPECT_TRUE(r.Failed()) << c.name;
    }
}

TEST(PacketReader, ReadsFieldsInOrder)
{
    const Bytes msg{0x2E, 0x40, 0x00, 0x00, 0x01, 0x0F, 0x30, 0x00, 0x01, 0x02, 0x40, 0x00, 0x00, 0x07, 0x05};
    PacketReader r(msg.data(), (uint32_t)msg.size());
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t zero = 9;
    EXPECT_TRUE(r.GetLong(serial));
    EXPECT_TRUE(r.GetShort(graphic));
    EXPECT_TRUE(r.GetByte(zero));
    EXPECT_EQ(serial, 0x40000001u);
    EXPECT_EQ(graphic, 0x0F30);
    EXPECT_EQ(zero, 0);
    // The header of this fixed message is the id alone: 15 - 1 - 4 - 2 - 1 = 7.
    EXPECT_EQ(r.Remaining(), 7u);
}

TEST(PacketReader, CountedAndTextReadsStopAtTheEnd)
{
    const Bytes text{0xAE, 0x00, 0x08, 'a', 'b', 0, 'c', 'd'};
    PacketReader r(text.data(), (uint32_t)text.size());
    const char* s = nullptr;
    ASSERT_TRUE(r.GetCString(s));
    EXPECT_STREQ(s, "ab");
    EXPECT_FALSE(r.GetBoundedCString(s)) << "no NUL before the end";
    EXPECT_EQ(s, nullptr);
    // Behind "ab" and its NUL, counted from the end of the header; the failed search did not move
    // it.
    EXPECT_EQ(r.Cursor(), 3);
    const uint8_t* p = nullptr;
    EXPECT_FALSE(r.GetBytes(p, 3));
    EXPECT_EQ(p, nullptr);
    // Two bytes remain, so asking for 3 fails and 2 succeeds: an earlier failure does not block
    // later reads.
    EXPECT_TRUE(r.GetBytes(p, 2));
    EXPECT_EQ(p[0], 'c');
    EXPECT_EQ(r.Remaining(), 0u);
}

} // namespace

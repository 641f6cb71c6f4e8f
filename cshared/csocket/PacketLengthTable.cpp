/*
 * Answers how long a message is from its id, by direct index into a constant table. Framing code
 * can ask for the raw table entry, while PacketLength also reads the length field of a variable
 * message. Both check the id first, so the table is not read past its end.
 */
#include "csocket/PacketLengthTable.h"

namespace {

// The marker lies above the largest fixed entry, 713, so it cannot be mistaken for a length.
constexpr uint16_t V = PACKET_VARIABLE;

// clang-format off
constexpr uint16_t PacketLengthTable[PACKET_ID_COUNT] = {
    /* 0x00 */ 104,   5,   7,   V,   2,   5,   5,   7,  14,   5,  11, 266,   V,   3,   V,  61,
    /* 0x10 */ 215,   V,   V,  10,   6,   9,   1,   V,   V,   V,   V,  37,   V,   5,   4,   8,
    /* 0x20 */  19,   8,   3,  26,   7,  20,   5,   2,   5,   1,   5,   2,   2,  17,  15,  10,
    /* 0x30 */   5,   1,   2,   2,  10, 653,   V,   8,   7,   9,   V,   V,   V,   2,  37,   V,
    /* 0x40 */ 201,   V,   V, 553, 713,   5,   V,  11,  73,  93,   5,   9,   V,   V,   6,   2,
    /* 0x50 */   V,   V,   V,   2,  12,   1,  11, 110, 106,   V,   V,   4,   2,  73,   V,  49,
    /* 0x60 */   5,   9,  15,  13,   1,   4,   V,  21,   V,   V,   3,   9,  19,   3,  14,   V,
    /* 0x70 */  28,   V,   5,   2,   V,  35,  16,  17,   V,   9,   V,   2,   V,  13,   2,   V,
    /* 0x80 */  62,   V,   2,  39,  69,   2,   V,   V,  66,   V,   V,   V,  11,   V,   V,   V,
    /* 0x90 */  19,  65,   V,  99,   V,   9,   V,   2,   V,  26,   V, 258, 309,  51,   V,   V,
    /* 0xA0 */   3,   9,   9,   9, 149,   V,   V,   4,   V,   V,   5,   V,   V,   V,   V,  13,
    /* 0xB0 */   V,   V,   V,   V,   V,  64,   9,   V,   V,   3,   6,   9,   3,   V,   V,   V,
    /* 0xC0 */  36,   V,   V,   V,   6, 203,   1,  49,   2,   6,   6,   7,   V,   1,   V,  78,
    /* 0xD0 */   V,   2,  25,   V,   V,   V,   V,   V,   V, 202,   V,
};
// clang-format on

} // namespace

uint16_t GetPacketLengthEntry(int id)
{
    return IsKnownPacketId(id) ? PacketLengthTable[id] : 0;
}

int GetPacketIdCount()
{
    return PACKET_ID_COUNT;
}

uint32_t PacketLength(const uint8_t* message, size_t available)
{
    if (available == 0)
        return 0;
    const int id = message[0];
    // Length 1 lets a caller step over an unknown byte, where GetPacketLengthEntry reports 0.
    if (!IsKnownPacketId(id))
        return 1;
    const uint16_t entry = PacketLengthTable[id];
    if (entry != PACKET_VARIABLE)
        return entry;
    if (available < 3)
        return 0;
    // The bytes 0x11 0x00 0x2B give 43. The stated value is returned unchecked: it may exceed
    // `available` or be below 3.
    return ((uint32_t)message[1] << 8) | message[2];
}

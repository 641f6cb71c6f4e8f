// The length of every message id of the login and game protocol: a fixed total length (id byte
// included) or PACKET_VARIABLE for a message whose 16-bit big-endian total length follows the id.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t PACKET_VARIABLE = 0x8000;
constexpr int PACKET_ID_COUNT = 0xDB;

// The table's length word of an id; 0 for an id outside the table.
uint16_t GetPacketLengthEntry(int id);
int GetPacketIdCount();

inline bool IsKnownPacketId(int id)
{
    return id >= 0 && id < PACKET_ID_COUNT;
}
inline bool IsVariablePacketId(int id)
{
    return IsKnownPacketId(id) && GetPacketLengthEntry(id) == PACKET_VARIABLE;
}
// 3 for a variable-length id, 1 otherwise.
inline uint32_t PacketHeaderSize(int id)
{
    return IsVariablePacketId(id) ? 3 : 1;
}

// Total length of a complete message as it lies in memory or on the wire: the big-endian value
// of bytes 1-2 for a variable-length id, the table length for a fixed id, 1 for an id outside
// the table. `available` bytes are readable at `message`; a variable-length message with fewer
// than 3 yields 0.
uint32_t PacketLength(const uint8_t* message, size_t available);

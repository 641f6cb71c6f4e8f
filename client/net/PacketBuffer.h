// Building an outgoing message: a builder starts the buffer with the message id, appends the
// fields in wire order and hands it to SendPacket. Each buffer keeps its own write position and
// refuses a write past its capacity or past the 65,535-byte message limit; a refused write
// marks the buffer failed and SendPacket drops it with a log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PacketBuffer {
public:
    static constexpr uint32_t MAX_PACKET_LENGTH = 65535;

    explicit PacketBuffer(uint32_t capacity = MAX_PACKET_LENGTH);

    // Byte 0 = id; a variable-length message starts writing at 3, any other at 1. A fixed
    // message is zero-filled to its table length, so a builder that writes less still sends
    // the full length.
    void Start(uint8_t id);

    bool PutByte(uint8_t value);
    bool PutShort(uint16_t value); // big-endian
    bool PutLong(uint32_t value);  // big-endian
    bool PutBytes(const void* source, size_t count);
    // UTF-16 units copied in little-endian memory order, as the few messages that carry wide
    // text that way expect.
    bool PutWideChars(const char16_t* text, size_t count);

    uint8_t Id() const { return m_data.empty() ? 0 : m_data[0]; }
    uint32_t Position() const { return m_position; }
    uint32_t Capacity() const { return m_capacity; }
    // The bytes that go on the wire: the table length for a fixed id, the write position for a
    // variable-length id (bytes 1-2 already hold it big-endian), 1 for an id outside the table.
    uint32_t Length() const;
    const uint8_t* Data() const { return m_data.data(); }
    bool Failed() const { return m_failed; }

private:
    uint8_t* Reserve(size_t count);

    std::vector<uint8_t> m_data;
    uint32_t m_capacity;
    uint32_t m_limit = 0;
    uint32_t m_position = 0;
    bool m_variable = false;
    bool m_failed = true;
};

// The builder's interface in the protocol's own names.
inline void PacketStart(PacketBuffer& b, uint8_t id)
{
    b.Start(id);
}
inline bool PutByte(PacketBuffer& b, uint8_t v)
{
    return b.PutByte(v);
}
inline bool PutShort(PacketBuffer& b, uint16_t v)
{
    return b.PutShort(v);
}
inline bool PutLong(PacketBuffer& b, uint32_t v)
{
    return b.PutLong(v);
}
inline bool PutBytes(PacketBuffer& b, const void* src, size_t n)
{
    return b.PutBytes(src, n);
}
inline bool PutWideChars(PacketBuffer& b, const char16_t* text, size_t n)
{
    return b.PutWideChars(text, n);
}

// Queues the finished message on the current connection; nothing without one (net/ConnectionManager).
void SendPacket(const PacketBuffer& buffer);

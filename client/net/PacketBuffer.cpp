/*
 * Lays out one outgoing message at a time in a byte vector. Start picks the layout from the packet
 * length table by id and sets the limit; the Put functions then claim their bytes through Reserve,
 * which moves the write position and keeps a variable message's length field current. A failure
 * lasts until the next Start, so a builder can append a run of fields and check once.
 */
#include "net/PacketBuffer.h"

#include "csocket/PacketLengthTable.h"

#include <cstring>

PacketBuffer::PacketBuffer(uint32_t capacity)
    : m_capacity(capacity < MAX_PACKET_LENGTH ? capacity : MAX_PACKET_LENGTH)
{
}

void PacketBuffer::Start(uint8_t id)
{
    m_variable = IsVariablePacketId(id);
    const uint16_t entry = GetPacketLengthEntry(id);
    const bool fixed = IsKnownPacketId(id) && !m_variable;
    m_limit = fixed ? entry : m_capacity;
    const uint32_t header = m_variable ? 3 : 1;
    // A fixed message longer than the capacity fails here, before any field is written.
    m_failed = m_limit > m_capacity || m_capacity < header;
    m_data.assign(fixed ? entry : header, 0);
    m_data[0] = id;
    m_position = m_variable ? 3 : 1;
    if (m_variable) {
        // The length of the bare header, so a message without fields is already correct.
        m_data[1] = 0;
        m_data[2] = 3;
    }
}

uint8_t* PacketBuffer::Reserve(size_t count)
{
    // Testing count against the limit first keeps the subtraction from wrapping. With limit 10 and
    // position 8, two bytes fit and three fail.
    if (m_failed || count > m_limit || m_position > m_limit - count) {
        m_failed = true;
        return nullptr;
    }
    const size_t end = m_position + count;
    if (m_data.size() < end)
        m_data.resize(end, 0);
    // Taken after the resize, which may move the storage; the pointer holds only until the next
    // growth.
    uint8_t* at = m_data.data() + m_position;
    m_position = (uint32_t)end;
    if (m_variable) {
        m_data[1] = (uint8_t)(m_position >> 8);
        m_data[2] = (uint8_t)m_position;
    }
    return at;
}

bool PacketBuffer::PutByte(uint8_t value)
{
    uint8_t* p = Reserve(1);
    if (p)
        p[0] = value;
    return p != nullptr;
}

bool PacketBuffer::PutShort(uint16_t value)
{
    uint8_t* p = Reserve(2);
    if (p) {
        p[0] = (uint8_t)(value >> 8);
        p[1] = (uint8_t)value;
    }
    return p != nullptr;
}

bool PacketBuffer::PutLong(uint32_t value)
{
    uint8_t* p = Reserve(4);
    if (p) {
        p[0] = (uint8_t)(value >> 24);
        p[1] = (uint8_t)(value >> 16);
        p[2] = (uint8_t)(value >> 8);
        p[3] = (uint8_t)value;
    }
    return p != nullptr;
}

bool PacketBuffer::PutBytes(const void* source, size_t count)
{
    uint8_t* p = Reserve(count);
    if (p && count)
        std::memcpy(p, source, count);
    return p != nullptr;
}

bool PacketBuffer::PutWideChars(const char16_t* text, size_t count)
{
    // Bounds count before it is doubled, so the product cannot wrap.
    if (count > MAX_PACKET_LENGTH) {
        m_failed = true;
        return false;
    }
    uint8_t* p = Reserve(count * 2);
    if (p) {
        for (size_t i = 0; i < count; ++i) {
            p[2 * i] = (uint8_t)(text[i] & 0xFF);
            p[2 * i + 1] = (uint8_t)(text[i] >> 8);
        }
    }
    return p != nullptr;
}

uint32_t PacketBuffer::Length() const
{
    if (m_data.empty())
        return 0;
    const int id = m_data[0];
    if (!IsKnownPacketId(id))
        return 1;
    return m_variable ? m_position : GetPacketLengthEntry(id);
}

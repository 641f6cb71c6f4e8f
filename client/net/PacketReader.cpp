/*
 * Walks the payload of one message in the caller's memory, which must outlive the reader and the
 * pointers it gives out. Fixed-size reads go through Take; GetCString finds its own end and moves
 * the same cursor.
 */
#include "net/PacketReader.h"

#include "csocket/PacketLengthTable.h"

#include <cstring>

PacketReader::PacketReader(const uint8_t* message, uint32_t length) : m_data(message), m_length(length)
{
    m_header = length == 0 ? 0 : PacketHeaderSize(message[0]);
    // Keeps Remaining from wrapping: a 2-byte message with a 3-byte header has 0 bytes left.
    if (m_header > m_length)
        m_header = m_length;
}

bool PacketReader::Take(uint32_t count, const uint8_t*& at)
{
    // An earlier failure does not block later reads: with 3 bytes left GetLong fails, yet a
    // following GetShort succeeds.
    if (count > Remaining()) {
        m_failed = true;
        at = nullptr;
        return false;
    }
    at = m_data + m_header + m_cursor;
    m_cursor += count;
    return true;
}

bool PacketReader::GetByte(uint8_t& out)
{
    const uint8_t* p;
    out = Take(1, p) ? p[0] : 0;
    return p != nullptr;
}

bool PacketReader::GetShort(uint16_t& out)
{
    const uint8_t* p;
    out = Take(2, p) ? (uint16_t)((p[0] << 8) | p[1]) : 0;
    return p != nullptr;
}

bool PacketReader::GetLong(uint32_t& out)
{
    const uint8_t* p;
    out = Take(4, p) ? ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3] : 0;
    return p != nullptr;
}

bool PacketReader::GetBytes(const uint8_t*& out, uint32_t count)
{
    return Take(count, out);
}

bool PacketReader::Skip(uint32_t count)
{
    const uint8_t* p;
    return Take(count, p);
}

bool PacketReader::GetCString(const char*& out)
{
    const uint8_t* start = m_data + m_header + m_cursor;
    const void* nul = std::memchr(start, 0, Remaining());
    if (!nul) {
        m_failed = true;
        out = nullptr;
        return false;
    }
    out = reinterpret_cast<const char*>(start);
    // The extra 1 steps over the NUL, so "ab" moves the cursor by 3.
    m_cursor += (uint32_t)(static_cast<const uint8_t*>(nul) - start) + 1;
    return true;
}

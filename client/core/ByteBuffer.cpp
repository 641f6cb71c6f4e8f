/*
 * Implements the byte queue on one heap array whose live bytes start at index 0: Append copies in
 * behind them, and Consume slides the rest down to the front.
 */
#include "core/ByteBuffer.h"

#include <cstring>

ByteBuffer::ByteBuffer() : m_data(new uint8_t[INITIAL_CAPACITY]) {}

ByteBuffer::ByteBuffer(const ByteBuffer& other)
    : m_data(new uint8_t[other.m_capacity]), m_size(other.m_size), m_capacity(other.m_capacity),
      m_failed(other.m_failed)
{
    std::memcpy(m_data, other.m_data, m_size);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    if (this != &other) {
        // The new array is allocated before the old one is freed, so a throwing `new` leaves this
        // buffer as it was.
        uint8_t* fresh = new uint8_t[other.m_capacity];
        std::memcpy(fresh, other.m_data, other.m_size);
        delete[] m_data;
        m_data = fresh;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        m_failed = other.m_failed;
    }
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    delete[] m_data;
}

void ByteBuffer::Append(const void* bytes, uint32_t length)
{
    if (length == 0)
        return;
    // Summed in 64 bits, since a 32-bit sum could wrap and pass the limit test.
    const uint64_t needed = uint64_t(m_size) + length;
    if (needed > UINT32_MAX) {
        m_failed = true;
        return;
    }
    if (m_capacity < needed) {
        uint64_t capacity = m_capacity;
        // For 1500 bytes, 1024 grows to 1280 and then to 1600.
        while (capacity < needed)
            capacity += capacity / 4;
        if (capacity > UINT32_MAX)
            capacity = UINT32_MAX;
        uint8_t* fresh = new uint8_t[capacity];
        std::memcpy(fresh, m_data, m_size);
        delete[] m_data;
        m_data = fresh;
        m_capacity = static_cast<uint32_t>(capacity);
    }
    std::memcpy(m_data + m_size, bytes, length);
    m_size += length;
}

uint32_t ByteBuffer::Consume(void* dst, uint32_t length)
{
    if (length > m_size) {
        m_failed = true;
        // This is the unchanged size, so only Failed() tells a refusal from a success.
        return m_size;
    }
    if (dst)
        std::memcpy(dst, m_data, length);
    // Source and target can overlap, which memcpy does not allow.
    std::memmove(m_data, m_data + length, m_size - length);
    m_size -= length;
    return m_size;
}

// Reading an incoming message. Every read is bounded by the message's end: a read that would
// pass it fails, yields zero (or null), leaves the cursor where it was and marks the reader
// failed, so a handler can read a run of fields and check once.
#pragma once

#include <cstdint>

class PacketReader {
public:
    // `message` points at the id byte of a complete message of `length` bytes.
    PacketReader(const uint8_t* message, uint32_t length);

    bool GetByte(uint8_t& out);
    bool GetShort(uint16_t& out);
    bool GetLong(uint32_t& out);
    // out = the payload bytes at the cursor; fails when fewer than `count` remain.
    bool GetBytes(const uint8_t*& out, uint32_t count);
    // out = the NUL-terminated text at the cursor; fails when no NUL lies before the end.
    bool GetCString(const char*& out);
    bool GetBoundedCString(const char*& out) { return GetCString(out); }
    bool Skip(uint32_t count);

    uint8_t Id() const { return m_data[0]; }
    const uint8_t* Data() const { return m_data; }
    uint32_t Length() const { return m_length; }
    uint32_t HeaderSize() const { return m_header; }
    // Payload bytes already consumed.
    int32_t Cursor() const { return (int32_t)m_cursor; }
    uint32_t Remaining() const { return m_length - m_header - m_cursor; }
    bool Failed() const { return m_failed; }

private:
    bool Take(uint32_t count, const uint8_t*& at);

    const uint8_t* m_data;
    uint32_t m_length;
    uint32_t m_header;
    uint32_t m_cursor = 0;
    bool m_failed = false;
};

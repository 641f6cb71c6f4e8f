/*
 * Builds the padded, big-endian format on the append and consume steps of ByteBuffer; texts and
 * opaque data share PutInt for the length and PutPadded for the bytes.
 */
#include "core/XdrBuffer.h"

#include <cstring>

XdrBuffer& XdrBuffer::PutInt(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    Append(bytes, 4);
    return *this;
}

XdrBuffer& XdrBuffer::GetInt(int32_t& out)
{
    out = 0;
    uint8_t b[4];
    // Taken before Consume changes the size; b stays uninitialised, and must not be read, when
    // fewer than 4 bytes were held.
    const uint32_t held = Size();
    Consume(b, 4); // refused, and marked failed, when fewer than 4 bytes are held
    if (held >= 4)
        out = static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    return *this;
}

void XdrBuffer::PutPadded(const void* bytes, uint32_t length)
{
    static const uint8_t zeros[3] = {};
    Append(bytes, length);
    // Length 5 gets 3 zeros; length 8 must skip this, as the formula would give 4.
    if (length % 4)
        Append(zeros, 4 - length % 4);
}

XdrBuffer& XdrBuffer::PutString(const char* text)
{
    if (!text)
        return PutInt(-1);
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    PutInt(static_cast<int32_t>(length));
    PutPadded(text, length);
    return *this;
}

void XdrBuffer::PutOpaque(const void* bytes, uint32_t length)
{
    PutInt(static_cast<int32_t>(length));
    PutPadded(bytes, length);
}

void XdrBuffer::PutValue(const XDRType& holder)
{
    PutPadded(holder.GetAddress(), holder.GetSize());
}

void XdrBuffer::GetValue(XDRType& holder)
{
    const uint32_t held = Size();
    int32_t tag;
    GetInt(tag);
    // GetInt's 0 could also be a real tag, so the earlier size decides.
    if (held >= 4)
        holder.Set(*this, tag);
}

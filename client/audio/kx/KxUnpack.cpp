// The LZ decompressor and the bit-field unpacker. Every command carries its literal bytes
// before its back-reference; a back-reference copies byte by byte, so a distance shorter than
// its length repeats the last bytes (distance 1 fills a run).
#include "audio/kx/KxCodec.h"

#include <cstring>

namespace {

// The bounded output of one decode: every write and back-reference is checked against the
// capacity and the bytes already written.
class UnpackOutput {
public:
    UnpackOutput(uint8_t* dst, size_t capacity) : m_dst(dst), m_capacity(capacity) {}

    bool literals(const uint8_t* src, size_t count)
    {
        // m_size never exceeds the capacity, so the subtraction cannot wrap, whereas adding count
        // to m_size could.
        if (count > m_capacity - m_size)
            return false;
        if (count == 0)
            return true;
        std::memcpy(m_dst + m_size, src, count);
        m_size += count;
        return true;
    }

    bool copy(size_t distance, size_t length)
    {
        if (distance > m_size || length > m_capacity - m_size)
            return false;
        const uint8_t* from = m_dst + (m_size - distance);
        uint8_t* to = m_dst + m_size;
        // The ascending byte order matters: after "ab", distance 2 and length 5 append "ababa". A
        // memcpy or memmove would not repeat bytes written by this same copy.
        for (size_t i = 0; i < length; ++i)
            to[i] = from[i];
        m_size += length;
        return true;
    }

    size_t size() const { return m_size; }

private:
    uint8_t* m_dst;
    size_t m_capacity;
    size_t m_size = 0;
};

// One decoded command. Its size excludes the literals that follow it, and a length of 0 means no
// back-reference.
struct UnpackCommand {
    size_t size = 1;
    size_t literals = 0;
    size_t length = 0;
    size_t distance = 0;
    bool last = false;
};

// Reads the command at `at`; false when its bytes pass the end of the source.
bool ReadUnpackCommand(const uint8_t* data, size_t size, size_t at, UnpackCommand& c)
{
    const unsigned b0 = data[at];
    // The top bits of the first byte give the command's size. The caller guarantees at < size, so
    // size - at cannot wrap.
    c.size = b0 < 0x80 ? 2 : b0 < 0xC0 ? 3 : b0 < 0xE0 ? 4 : 1;
    if (c.size > size - at)
        return false;
    const unsigned b1 = c.size > 1 ? data[at + 1] : 0;
    const unsigned b2 = c.size > 2 ? data[at + 2] : 0;
    const unsigned b3 = c.size > 3 ? data[at + 3] : 0;
    if (b0 < 0x80) {
        // Bytes 0x2D 0x10 give 1 literal, length 3 + 3 = 6 and distance 256 + 16 + 1 = 273.
        c.literals = b0 & 3;
        c.length = ((b0 >> 2) & 7) + 3;
        c.distance = (((b0 >> 5) << 8) | b1) + 1;
    } else if (b0 < 0xC0) {
        c.literals = b1 >> 6;
        c.length = (b0 & 0x3F) + 4;
        c.distance = (((b1 & 0x3F) << 8) | b2) + 1;
    } else if (b0 < 0xE0) {
        c.literals = b0 & 3;
        c.length = ((b0 & 0x0C) << 6) + b3 + 5;
        c.distance = (((b0 & 0x10) << 12) | (b1 << 8) | b2) + 1;
    } else if (b0 < 0xFC) {
        // Literals only, in steps of four: 0xE0 gives 4 and 0xFB gives 112.
        c.literals = ((b0 & 0x1F) + 1) * 4;
    } else {
        c.literals = b0 & 3;
        c.last = true;
    }
    return true;
}

} // namespace

// Returns the 24-bit size stored in the header, or KX_BAD_DATA; the bytes really produced are
// reported through written. Without decode only the header is read.
int32_t KxUnpack(const uint8_t* data, size_t size, uint8_t* dst, size_t capacity, bool decode,
                 size_t* written)
{
    if (written)
        *written = 0;
    if (!data)
        return 0;
    const size_t header = (size > 0 && (data[0] & 1)) ? 8 : 5;
    if (size < header)
        return KX_BAD_DATA;
    const int32_t result =
        int32_t(data[header - 3]) << 16 | int32_t(data[header - 2]) << 8 | data[header - 1];
    if (!decode)
        return result;
    // With no room, a null destination fails at the first byte of output instead of being written
    // to.
    if (!dst)
        capacity = 0;
    UnpackOutput out(dst, capacity);
    size_t at = header;
    for (;;) {
        UnpackCommand c;
        if (at >= size || !ReadUnpackCommand(data, size, at, c))
            return KX_BAD_DATA;
        at += c.size;
        // Literals go out before the back-reference, which may reach into them.
        if (c.literals > size - at || !out.literals(data + at, c.literals))
            return KX_BAD_DATA;
        at += c.literals;
        // Updated here as well, so a back-reference that fails still leaves the literals counted.
        if (written)
            *written = out.size();
        if (c.last)
            return result;
        if (c.length && !out.copy(c.distance, c.length))
            return KX_BAD_DATA;
        if (written)
            *written = out.size();
    }
}

uint32_t KxUnpackBits(uint32_t* dst, const uint8_t* src, size_t srcBytes, size_t count, int width)
{
    // A field can start 7 bits into its first byte, and 7 + 25 = 32 is all the four bytes gathered
    // below can hold.
    if (!dst || width < 1 || width > 25) {
        return 0;
    }
    if (!src)
        srcBytes = 0;
    const uint32_t mask = (1u << width) - 1;
    uint32_t field = 0;
    for (size_t k = 0; k < count; ++k) {
        // With width 5, field 3 starts at bit 15: byte 1, shifted down by 7. Bits past the source
        // read as zero, and the last field is also the return value.
        const size_t bit = k * size_t(width);
        const size_t byte = bit / 8;
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i)
            if (byte + i < srcBytes)
                word |= uint32_t(src[byte + i]) << (8 * i);
        field = (word >> (bit % 8)) & mask;
        dst[k] = field;
    }
    return field;
}

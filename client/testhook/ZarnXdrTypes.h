// The holders that decode the arguments of a remote call: one per value width (1, 2, 4, 6 and
// 16 bytes) and the text. Each refuses what it cannot take instead of acting on it: a type word
// other than 0 (an XDR integer) and 2 (raw bytes), a text offered for a value, a text length
// below 0 or past MAX_TEXT, a value cut short. The call then refuses as a whole.
#pragma once

#include "core/XdrBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>

class ZarnHolder : public XDRType {
public:
    bool refused = false;
};

// Width 1, 2 or 4: a number; 6: a position {x, y, z} of 16-bit values; 16: a rectangle of four
// 32-bit values. Numbers are held in memory order (little-endian), as raw bytes arrive.
template <uint32_t WIDTH> class XdrValue : public ZarnHolder {
public:
    uint8_t bytes[WIDTH] = {};

    uint32_t GetSize() const override { return WIDTH; }
    const void* GetAddress() const override { return bytes; }
    void Set(XdrBuffer& buffer, int32_t tag) override
    {
        if (tag == 0) {
            int32_t v = 0;
            buffer.GetInt(v);
            const uint32_t u = uint32_t(v);
            // A position takes x from the low half and y from the high half; z stays 0.
            for (uint32_t i = 0; i < WIDTH && i < 4; ++i)
                bytes[i] = uint8_t(u >> (8 * i));
        } else if (tag == 2) {
            buffer.Consume(bytes, WIDTH);
            if (WIDTH % 4)
                buffer.Consume(nullptr, 4 - WIDTH % 4);
        } else {
            refused = true;
        }
        if (buffer.Failed())
            refused = true;
    }

    int64_t Integer() const
    {
        if (WIDTH == 1)
            return bytes[0];
        if (WIDTH == 2)
            return uint16_t(bytes[0] | bytes[1] << 8);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | bytes[i];
        return int32_t(v);
    }
    int16_t Half(uint32_t index) const
    {
        const uint32_t at = 2 * index;
        return at + 1 < WIDTH ? int16_t(bytes[at] | bytes[at + 1] << 8) : 0;
    }
};

class XdrText : public ZarnHolder {
public:
    static constexpr int32_t MAX_TEXT = 1 << 16;
    // All n bytes as they came, zero bytes included, for a call that reads them by a count.
    std::string bytes;
    std::string text;
    const char* pointer = nullptr;

    uint32_t GetSize() const override { return 4; }
    const void* GetAddress() const override { return &pointer; }
    // The type word is not examined: a length, the bytes and their padding.
    void Set(XdrBuffer& buffer, int32_t) override
    {
        int32_t n = 0;
        buffer.GetInt(n);
        if (buffer.Failed() || n < 0 || n > MAX_TEXT || uint32_t(n) > buffer.Size()) {
            refused = true;
            return;
        }
        bytes.assign(reinterpret_cast<const char*>(buffer.Data()), size_t(n));
        text = bytes;
        buffer.Consume(nullptr, uint32_t(n));
        if (n % 4)
            buffer.Consume(nullptr, uint32_t(4 - n % 4));
        // A text that stops at a NUL is that much shorter, as the client reads it.
        text.resize(std::strlen(text.c_str()));
        pointer = text.c_str();
        if (buffer.Failed())
            refused = true;
    }
};

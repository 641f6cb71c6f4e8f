// Expected messages written field by field in the test: big-endian numbers, NUL-padded fixed
// texts, big-endian UTF-16 with its 0 unit, and the length of a variable message put in by Var().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldtest {

using Bytes = std::vector<uint8_t>;

// A message written field by field; Var() puts in the length of a variable one.
class Msg {
public:
    explicit Msg(uint8_t id) : m_bytes{id} {}
    Msg& u8(uint32_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Msg& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Msg& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    Msg& text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        return *this;
    }
    Msg& wide(const std::u16string& s)
    {
        for (char16_t c : s)
            u16(c);
        return u16(0);
    }
    Msg& raw(const Bytes& v)
    {
        m_bytes.insert(m_bytes.end(), v.begin(), v.end());
        return *this;
    }
    Bytes Fixed() const { return m_bytes; }
    Bytes Var() const
    {
        Bytes b = m_bytes;
        b.insert(b.begin() + 1, {0, 0});
        b[1] = static_cast<uint8_t>(b.size() >> 8);
        b[2] = static_cast<uint8_t>(b.size());
        return b;
    }

private:
    Bytes m_bytes;
};

} // namespace worldtest

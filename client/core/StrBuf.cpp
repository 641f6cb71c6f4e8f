/*
 * Manages one owned char buffer: constructors and assignments fill it, and both += forms end in
 * Append. The length leaves out the terminator while the capacity counts it, so a text of n
 * characters fits when the capacity is at least n + 1. A string without buffer has length and
 * capacity 0, which makes its first write of text allocate.
 */
#include "core/StrBuf.h"

#include <cstdio>
#include <cstring>
#include <utility>

CStrBuf::CStrBuf(const char* text)
{
    if (!text)
        return;
    m_length = static_cast<int>(std::strlen(text));
    m_capacity = m_length + m_growth;
    m_text = new char[m_capacity];
    std::memcpy(m_text, text, static_cast<size_t>(m_length) + 1);
}

CStrBuf::CStrBuf(const CStrBuf& other) : CStrBuf(other.m_text) {}

CStrBuf::CStrBuf(CStrBuf&& other) noexcept
    : m_text(std::exchange(other.m_text, nullptr)), m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

CStrBuf::~CStrBuf()
{
    delete[] m_text;
    m_text = nullptr;
}

char* CStrBuf::Append(const char* text)
{
    if (!text || !*text)
        return m_text;
    const int added = static_cast<int>(std::strlen(text));
    // "abc" has capacity 67: 63 more characters need 67 and fit, while 64 need 68 and get a buffer
    // of 131.
    const int needed = m_length + added + 1;
    if (m_capacity < needed) {
        // Filled before the old buffer goes, so appending the string's own text is safe.
        char* fresh = new char[needed - 1 + m_growth];
        if (m_length)
            std::memcpy(fresh, m_text, static_cast<size_t>(m_length));
        std::memcpy(fresh + m_length, text, static_cast<size_t>(added));
        delete[] m_text;
        m_text = fresh;
        m_capacity = needed - 1 + m_growth;
    } else {
        // The length was measured above and the terminator is written below, because appending the
        // string's own text overwrites the old terminator.
        std::memmove(m_text + m_length, text, static_cast<size_t>(added));
    }
    m_length += added;
    m_text[m_length] = 0;
    return m_text;
}

CStrBuf& CStrBuf::operator+=(const char* text)
{
    Append(text);
    return *this;
}

CStrBuf& CStrBuf::operator+=(int value)
{
    char digits[256];
    std::snprintf(digits, sizeof digits, "%d", value);
    Append(digits);
    return *this;
}

CStrBuf& CStrBuf::operator=(const char* text)
{
    if (!text) {
        if (m_text)
            m_text[0] = 0;
        m_length = 0;
        return *this;
    }
    const int n = static_cast<int>(std::strlen(text));
    if (m_capacity < n + 1) {
        // A text inside the own buffer always fits, so the old buffer is not read after this.
        char* fresh = new char[n + m_growth];
        std::memcpy(fresh, text, static_cast<size_t>(n) + 1);
        delete[] m_text;
        m_text = fresh;
        m_capacity = n + m_growth;
    } else {
        std::memmove(m_text, text, static_cast<size_t>(n) + 1);
    }
    m_length = n;
    return *this;
}

CStrBuf& CStrBuf::operator=(const CStrBuf& other)
{
    // Self-assignment needs no test: the own text fits and is moved onto itself.
    return *this = other.m_text;
}

CStrBuf& CStrBuf::operator=(CStrBuf&& other) noexcept
{
    // Without this test a move onto itself would free the buffer and keep pointing to it.
    if (this != &other) {
        delete[] m_text;
        m_text = std::exchange(other.m_text, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

// CStrBuf: the growable 8-bit string of configuration values, queued speech and file names.
// It owns one zero-terminated heap buffer and grows in steps of 64 bytes so that repeated
// appends rarely reallocate. A fresh string has no buffer; GetText is then null.
#pragma once

class CStrBuf {
public:
    CStrBuf() = default;
    // Null: no buffer.
    explicit CStrBuf(const char* text);
    CStrBuf(const CStrBuf& other);
    CStrBuf(CStrBuf&& other) noexcept;
    ~CStrBuf();

    // Null or empty text changes nothing. Returns the text pointer.
    char* Append(const char* text);
    CStrBuf& operator+=(const char* text);
    // The value's decimal text.
    CStrBuf& operator+=(int value);
    // Assignment keeps a large enough buffer; a null text empties the string and keeps it.
    CStrBuf& operator=(const char* text);
    CStrBuf& operator=(const CStrBuf& other);
    CStrBuf& operator=(CStrBuf&& other) noexcept;

    // May be null for a string that never held text.
    const char* GetText() const { return m_text; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    char* m_text = nullptr;
    int m_length = 0;
    int m_growth = 64;
    int m_capacity = 0;
};

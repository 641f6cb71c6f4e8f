// UnicodeString: the growable UTF-16 string of everything shown in windows, localized texts,
// option rows and speech. It owns one heap buffer that always ends in a terminator, keeps the
// length beside it and grows by exactly what it needs. A string made from a null text has no
// buffer; every operation treats that as the empty text.
#pragma once

#include "core/UnicodeUtils.h"

class UnicodeString {
public:
    // The empty text, with a one-unit buffer.
    UnicodeString();
    UnicodeString(const UnicodeString& other);
    UnicodeString(UnicodeString&& other) noexcept;
    // Null: no buffer.
    explicit UnicodeString(const char16_t* text);
    // 8-bit text, each byte zero-extended; null: no buffer.
    explicit UnicodeString(const char* text);
    ~UnicodeString();

    const char16_t* Append(const char16_t* text);
    // Assignment keeps a large enough buffer; a null source empties the string and keeps it.
    UnicodeString& operator=(const char16_t* text);
    UnicodeString& operator=(const UnicodeString& other);
    UnicodeString& operator=(UnicodeString&& other) noexcept;
    // 8-bit text, each byte zero-extended.
    UnicodeString& operator=(const char* text);

    UnicodeString& operator+=(const UnicodeString& other);
    UnicodeString& operator+=(const char16_t* text);
    // The value's decimal text.
    UnicodeString& operator+=(int value);
    UnicodeString& operator+=(char16_t unit);
    // A plain char would otherwise be taken as an integer and appended as its number.
    UnicodeString& operator+=(char) = delete;

    void Prepend(const UnicodeString& other);
    UnicodeString operator+(const UnicodeString& other) const;

    // Equality ignoring the case of A-Z.
    bool operator==(const UnicodeString& other) const;
    bool operator!=(const UnicodeString& other) const { return !(*this == other); }
    // The unit at the index, or 0 for any index outside the text.
    char16_t operator[](int index) const;

    bool IsEmpty() const { return !m_buffer || !m_buffer[0]; }
    // Whether this whole text starts the 8-bit text (bytes zero-extended).
    bool IsPrefixOfAscii(const char* text) const;
    // Whether the whole 8-bit text (bytes zero-extended) starts this text.
    bool StartsWithAscii(const char* text) const;
    // Only a-z and A-Z change.
    void MakeUpper();
    void MakeLower();
    // Upper-cases (a-z only) the first unit and every unit after a blank.
    void CapitalizeWords();
    // Sets out to the text after the first delimiter, or to the empty text.
    void CopyAfter(UnicodeString& out, char16_t delimiter) const;
    // Reads a bracketed range "[first-second]": each unit after '[' counts as a decimal digit
    // until '-', each after that until ']' or the end. Returns the position of the ']' or of
    // the terminator; null without buffer.
    const char16_t* ParseRange(int& first, int& second) const;
    // Removes the last unit when it equals the given one.
    bool RemoveLastIf(char16_t unit);

    const char16_t* GetBuffer() const { return m_buffer; }
    char16_t* GetBuffer() { return m_buffer; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    void assign(const char16_t* text);
    const char16_t* text() const { return m_buffer ? m_buffer : u""; }

    char16_t* m_buffer = nullptr;
    int m_length = 0;
    int m_growth = 1;
    int m_capacity = 0;
};

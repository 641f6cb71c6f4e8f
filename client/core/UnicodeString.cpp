/*
 * Keeps zero-terminated 16-bit text in one owned heap buffer with its length and capacity.
 * Assignments from text go through assign and most appends through Append, with 8-bit text and
 * numbers widened first; Prepend and the single-unit += manage the buffer themselves. The length
 * leaves out the terminator, the capacity counts it. A string built from null or moved from has no
 * buffer, so the readers either test for that or loop up to the length, which is then 0.
 */
#include "core/UnicodeString.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// A count of 0 or less copies nothing, so the null buffer of an empty string may be passed with
// it.
void CopyUnits(char16_t* dst, const char16_t* src, int count)
{
    // memmove: the source may lie inside the destination's own buffer.
    if (count > 0)
        std::memmove(dst, src, static_cast<size_t>(count) * sizeof(char16_t));
}

} // namespace

UnicodeString::UnicodeString()
{
    // Gives the empty string a real, terminated buffer, unlike construction from null, which
    // leaves none.
    assign(u"");
}

UnicodeString::UnicodeString(const UnicodeString& other)
{
    if (!other.m_buffer)
        return;
    m_length = other.m_length;
    // The copy is an exact fit without spare room, so the next non-empty append reallocates.
    m_capacity = m_length + 1;
    m_buffer = new char16_t[m_capacity];
    CopyUnits(m_buffer, other.m_buffer, m_capacity);
}

UnicodeString::UnicodeString(UnicodeString&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

UnicodeString::UnicodeString(const char16_t* text)
{
    assign(text);
}

UnicodeString::UnicodeString(const char* text)
{
    if (!text)
        return;
    m_length = static_cast<int>(std::strlen(text));
    m_capacity = m_length + 1;
    m_buffer = new char16_t[m_capacity];
    UnicodeFromAscii(m_buffer, text);
}

UnicodeString::~UnicodeString()
{
    delete[] m_buffer;
    m_buffer = nullptr;
}

void UnicodeString::assign(const char16_t* text)
{
    if (!text) {
        if (m_buffer)
            m_buffer[0] = 0;
        m_length = 0;
        return;
    }
    const int n = UnicodeStrLen(text);
    // A text of 5 units needs capacity 6. If that is there the buffer is reused, so a shorter text
    // never shrinks it; otherwise the new one has 5 + m_growth units.
    if (m_capacity < n + 1) {
        // The new buffer is filled before the old one goes, so a source inside it stays readable.
        char16_t* fresh = new char16_t[n + m_growth];
        CopyUnits(fresh, text, n + 1);
        delete[] m_buffer;
        m_buffer = fresh;
        m_capacity = n + m_growth;
    } else {
        CopyUnits(m_buffer, text, n + 1);
    }
    m_length = n;
}

const char16_t* UnicodeString::Append(const char16_t* text)
{
    if (!text || !*text)
        return m_buffer;
    const int added = UnicodeStrLen(text);
    const int needed = m_length + added + 1;
    if (m_capacity < needed) {
        char16_t* fresh = new char16_t[needed - 1 + m_growth];
        CopyUnits(fresh, m_buffer, m_length);
        CopyUnits(fresh + m_length, text, added);
        // The old buffer goes only after both copies, since the appended text may lie inside it.
        delete[] m_buffer;
        m_buffer = fresh;
        m_capacity = needed - 1 + m_growth;
    } else {
        // The terminator is left out of the copy and written below: when the string appends its
        // own text, this copy overwrites the terminator that ended it.
        CopyUnits(m_buffer + m_length, text, added);
    }
    m_length += added;
    m_buffer[m_length] = 0;
    return m_buffer;
}

UnicodeString& UnicodeString::operator=(const char16_t* text)
{
    assign(text);
    return *this;
}

UnicodeString& UnicodeString::operator=(const UnicodeString& other)
{
    // Self-assignment copies the buffer onto itself. A source without buffer empties this string
    // but leaves its buffer allocated.
    assign(other.m_buffer);
    return *this;
}

UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept
{
    // A move onto itself would otherwise delete the buffer and then keep the dangling pointer.
    if (this != &other) {
        delete[] m_buffer;
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

UnicodeString& UnicodeString::operator=(const char* text)
{
    if (!text) {
        assign(nullptr);
        return *this;
    }
    const size_t n = std::strlen(text);
    // The widened text is only a stepping stone: assign copies it, and the temporary is freed on
    // return.
    std::unique_ptr<char16_t[]> wide(new char16_t[n + 1]);
    UnicodeFromAscii(wide.get(), text);
    assign(wide.get());
    return *this;
}

UnicodeString& UnicodeString::operator+=(const UnicodeString& other)
{
    Append(other.m_buffer);
    return *this;
}

UnicodeString& UnicodeString::operator+=(const char16_t* text)
{
    Append(text);
    return *this;
}

UnicodeString& UnicodeString::operator+=(int value)
{
    char digits[256];
    std::snprintf(digits, sizeof digits, "%d", value);
    char16_t wide[256];
    UnicodeFromAscii(wide, digits);
    Append(wide);
    return *this;
}

UnicodeString& UnicodeString::operator+=(char16_t unit)
{
    // Room is needed for the new unit and the terminator. Growth is to the exact fit: length 4
    // with capacity 5 becomes capacity 6.
    if (m_capacity < m_length + 2) {
        char16_t* fresh = new char16_t[m_length + 2];
        CopyUnits(fresh, m_buffer, m_length);
        delete[] m_buffer;
        m_buffer = fresh;
        m_capacity = m_length + 2;
    }
    m_buffer[m_length] = unit;
    m_buffer[m_length + 1] = 0;
    // A zero unit only rewrites the terminator, so the length stays in step with the text.
    if (unit)
        ++m_length;
    return *this;
}

// Builds the result in a new buffer even when the old one has room, and frees the old one last.
// That lets a string be prepended to itself: "ab" becomes "abab", as both halves are read before
// the delete.
void UnicodeString::Prepend(const UnicodeString& other)
{
    const int added = other.m_length;
    const int step = added > m_growth ? added : m_growth;
    int size = m_capacity;
    // When this is false the capacity is kept and suffices: step is at least the added length, so
    // text and terminator still fit.
    if (m_length + step >= m_capacity)
        size = m_capacity + step;
    // A string without buffer has capacity 0 and still needs room for the terminator.
    if (size < m_length + added + 1)
        size = m_length + added + 1;
    char16_t* fresh = new char16_t[size];
    CopyUnits(fresh, other.text(), added);
    CopyUnits(fresh + added, text(), m_length);
    fresh[added + m_length] = 0;
    delete[] m_buffer;
    m_buffer = fresh;
    m_capacity = size;
    m_length += added;
}

UnicodeString UnicodeString::operator+(const UnicodeString& other) const
{
    UnicodeString result;
    result.assign(text());
    result.Append(other.m_buffer);
    return result;
}

bool UnicodeString::operator==(const UnicodeString& other) const
{
    return UnicodeStrICmp(text(), other.text()) == 0;
}

char16_t UnicodeString::operator[](int index) const
{
    // The position of the terminator and a string without buffer also answer 0, so a scan may stop
    // at the first 0.
    return (index >= 0 && index < m_length) ? m_buffer[index] : char16_t(0);
}

// Here this string is the shorter side: "He" is a prefix of "Hello", while "Hello" against "He"
// fails at index 2. An empty string with a buffer matches any text.
bool UnicodeString::IsPrefixOfAscii(const char* text) const
{
    if (!m_buffer)
        return false;
    // Read as unsigned, a byte of 0xE9 compares as 0x00E9 and not as a negative number.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    // A shorter 8-bit text fails at its terminator, so the walk never passes it.
    for (int i = 0; i < m_length; ++i)
        if (m_buffer[i] != bytes[i])
            return false;
    return true;
}

// The reverse of IsPrefixOfAscii: the text must begin this string. A longer text fails at this
// string's terminator, so the walk stays inside the buffer; null or empty text matches if there is
// a buffer.
bool UnicodeString::StartsWithAscii(const char* text) const
{
    if (!m_buffer)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (int i = 0; bytes[i]; ++i)
        if (m_buffer[i] != bytes[i])
            return false;
    return true;
}

void UnicodeString::MakeUpper()
{
    for (int i = 0; i < m_length; ++i)
        m_buffer[i] = UnicodeToUpperChar(m_buffer[i]);
}

void UnicodeString::MakeLower()
{
    for (int i = 0; i < m_length; ++i)
        m_buffer[i] = UnicodeToLowerChar(m_buffer[i]);
}

void UnicodeString::CapitalizeWords()
{
    for (int i = 0; i < m_length; ++i)
        if (i == 0 || m_buffer[i - 1] == 32)
            m_buffer[i] = UnicodeToUpperChar(m_buffer[i]);
}

void UnicodeString::CopyAfter(UnicodeString& out, char16_t delimiter) const
{
    for (int i = 0; i < m_length; ++i) {
        if (m_buffer[i] == delimiter) {
            // Takes what follows the first delimiter: "a:b:c" split at ':' gives "b:c". `out` may
            // be this string, since assign handles the overlap and the loop ends before reading
            // the changed buffer.
            out.assign(m_buffer + i + 1);
            return;
        }
    }
    out.assign(u"");
}

// "x[10-25]" gives 10 and 25 and returns a pointer to the ']'. Without a '[' both stay 0 and the
// pointer is at the terminator. It points into this string's buffer, so it must not be used after
// the string changes.
const char16_t* UnicodeString::ParseRange(int& first, int& second) const
{
    first = 0;
    second = 0;
    if (!m_buffer)
        return nullptr;
    const char16_t* p = m_buffer;
    while (*p && *p != u'[')
        ++p;
    if (!*p)
        return p;
    ++p;
    // Unsigned so that a long run of units wraps instead of overflowing.
    unsigned from = 0, to = 0;
    for (; *p && *p != u'-'; ++p)
        from = from * 10 + (static_cast<unsigned>(*p) - u'0');
    if (*p == u'-')
        for (++p; *p && *p != u']'; ++p)
            to = to * 10 + (static_cast<unsigned>(*p) - u'0');
    first = static_cast<int>(from);
    second = static_cast<int>(to);
    return p;
}

// Removes one unit at most: "a,," with ',' becomes "a,". The emptiness test comes first because
// index -1 would be read otherwise.
bool UnicodeString::RemoveLastIf(char16_t unit)
{
    if (IsEmpty() || m_buffer[m_length - 1] != unit)
        return false;
    m_buffer[--m_length] = 0;
    return true;
}

/*
 * Measures, copies, compares, converts and searches zero-terminated UTF-16 texts in functions that
 * share no mutable state and, UnicodeStrDup apart, write only into buffers the caller supplies.
 * Small private helpers hold the rules that several functions share: Widen for the 8-bit copies,
 * FoldAZ for the case-blind comparisons, ParseNumber for both number readers. Two folds exist side
 * by side: FoldAZ touches A-Z alone, while UnicodeFoldChar also joins accented letters and drives
 * UnicodeFindNoCase, so texts that the search treats as equal can still differ under
 * UnicodeStrICmp.
 */
#include "core/UnicodeUtils.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Plain char may be signed, so the cast goes through unsigned char first: byte 0xE9 becomes
// 0x00E9, where a direct cast could sign-extend it to 0xFFE9.
char16_t Widen(char byte)
{
    return static_cast<char16_t>(static_cast<unsigned char>(byte));
}

int Sign(unsigned a, unsigned b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

char16_t FoldAZ(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

// Accented letters of the old 8-bit code page that the word lists were typed in, mapped to their
// Latin-1 small forms.
struct FoldPair {
    char16_t from;
    char16_t to;
};
constexpr FoldPair FOLD_PAIRS[] = {
    {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE3}, {0x84, 0xE4}, {0x85, 0xE0}, {0x87, 0xE7},
    {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8E, 0xC4}, {0x90, 0xEB},
    {0x93, 0xF4}, {0x94, 0xF6}, {0x96, 0xFB}, {0x97, 0xF9}, {0x99, 0xD6}, {0x9A, 0xDC},
};

// Line-break classes of the East Asian word wrap, sorted for binary search.
constexpr char16_t NO_BREAK_AFTER[] = {
    0x0022, 0x0024, 0x0027, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62, 0xFFE1, 0xFFE5,
};
// The straight quotes 0x0022 and 0x0027 stand in both lists, so beside an East Asian character
// they forbid a break on either side.
constexpr char16_t NO_BREAK_BEFORE[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0x00A2,
    0x00B0, 0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
    0x3015, 0x309B, 0x309C, 0x309D, 0x309E, 0x30FB, 0x30FD, 0x30FE, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF9E, 0xFF9F, 0xFFE0,
};

bool InList(const char16_t* begin, const char16_t* end, char16_t unit)
{
    return std::binary_search(begin, end, unit);
}

// Fullwidth forms such as 0xFF08 lie outside these ranges, so their entries in the break lists
// count only when the neighbouring unit is East Asian.
bool IsEastAsian(char16_t unit)
{
    return (unit >= 0x3000 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3) ||
           (unit >= 0xF900 && unit <= 0xFAFF);
}

// Signs are accepted between digits too: "12-3" gives -123 and "--5" gives 5. A leading blank is
// no digit and ends the walk with 0.
int ParseNumber(const char16_t* text, int base)
{
    if (!text)
        return 0;
    // Unsigned, because too many digits must wrap; signed overflow would be undefined.
    unsigned value = 0;
    bool negative = false;
    for (; *text; ++text) {
        if (*text == u'-') {
            negative = !negative;
        } else if (*text != u'+') {
            int d = UnicodeDigitValue(*text, base);
            if (d < 0)
                break;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
    }
    return static_cast<int>(negative ? 0u - value : value);
}

} // namespace

int UnicodeDigitValue(char16_t unit, int base)
{
    // Larger than any digit value, so a unit that is no digit fails the final comparison, just as
    // 'g' (16) does in base 16.
    int d = 99;
    if (unit >= u'0' && unit <= u'9')
        d = unit - u'0';
    else if (unit >= u'a' && unit <= u'z')
        d = unit - u'a' + 10;
    else if (unit >= u'A' && unit <= u'Z')
        d = unit - u'A' + 10;
    return d < base ? d : -1;
}

int UnicodeStrLen(const char16_t* text)
{
    int n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

void UnicodeStrCpy(char16_t* dst, const char16_t* src)
{
    while ((*dst++ = *src++) != 0) {
    }
}

void UnicodeStrNCpy(char16_t* dst, const char16_t* src, int n)
{
    if (!dst || !src)
        return;
    int i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = src[i];
    // The loop stops at i == n at the latest, so the terminator may land at dst[n]; with n of zero
    // or less it goes to dst[0].
    dst[i] = 0;
}

std::unique_ptr<char16_t[]> UnicodeStrDup(const char16_t* text)
{
    if (!text)
        return nullptr;
    int n = UnicodeStrLen(text);
    std::unique_ptr<char16_t[]> copy(new char16_t[n + 1]);
    std::memcpy(copy.get(), text, (n + 1) * sizeof(char16_t));
    return copy;
}

void UnicodeStrCat(char16_t* dst, const char16_t* src)
{
    UnicodeStrCpy(dst + UnicodeStrLen(dst), src);
}

void UnicodeStrNCat(char16_t* dst, const char16_t* src, int size)
{
    if (!dst || size <= 0)
        return;
    // This count needs dst to be terminated already. With size 6 and "abc" in dst, at most two
    // units go to indexes 3 and 4 and the terminator to 5.
    int at = UnicodeStrLen(dst);
    if (at >= size - 1) {
        dst[size - 1] = 0;
        return;
    }
    if (src)
        for (; at < size - 1 && *src; ++at, ++src)
            dst[at] = *src;
    dst[at] = 0;
}

int UnicodeStrCmp(const char16_t* a, const char16_t* b)
{
    // A text that is the beginning of the other sorts first, because its terminator is lower than
    // the unit it meets.
    for (;; ++a, ++b)
        if (*a != *b || !*a)
            return Sign(*a, *b);
}

int UnicodeStrICmp(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        char16_t x = FoldAZ(*a), y = FoldAZ(*b);
        if (x != y || !x)
            return Sign(x, y);
    }
}

int UnicodeStrNICmp(const char16_t* a, const char16_t* b, int n)
{
    for (int i = 0; i < n; ++i) {
        char16_t x = FoldAZ(a[i]), y = FoldAZ(b[i]);
        // A terminator shared by both texts ends the walk, so n may be larger than either length.
        if (x != y || !x)
            return Sign(x, y);
    }
    return 0;
}

void UnicodeFromAscii(char16_t* dst, const char* src)
{
    while ((*dst++ = Widen(*src++)) != 0) {
    }
}

void UnicodeFromAsciiN(char16_t* dst, const char* src, int n)
{
    if (!dst || !src)
        return;
    int i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = Widen(src[i]);
    dst[i] = 0;
}

void UnicodeCopyAscii(char16_t* dst, const char* src)
{
    UnicodeFromAscii(dst, src);
}

void UnicodeCatAscii(char16_t* dst, const char* src)
{
    UnicodeFromAscii(dst + UnicodeStrLen(dst), src);
}

char16_t UnicodeFromAsciiChar(char byte)
{
    return Widen(byte);
}

void UnicodeToAscii(char* dst, const char16_t* src)
{
    while ((*dst++ = static_cast<char>(*src++ & 0xFF)) != 0) {
    }
}

void UnicodeToAsciiStrip(char* dst, const char16_t* src)
{
    for (; *src; ++src)
        if (*src < 128)
            *dst++ = static_cast<char>(*src);
    *dst = 0;
}

char16_t* UnicodeFromUtf8(char16_t* dst, const char* src, int n, size_t srcBytes)
{
    if (!dst || n <= 0)
        return dst;
    if (!src)
        srcBytes = 0;
    // Beyond srcBytes this yields 0, which ends the text and is no continuation byte. A sequence
    // cut off by the limit therefore becomes U+FFFD, followed by the terminator if there is room.
    auto byteAt = [&](size_t i) -> unsigned {
        return i < srcBytes ? static_cast<unsigned char>(src[i]) : 0u;
    };
    size_t i = 0;
    int written = 0;
    while (written < n) {
        unsigned lead = byteAt(i);
        char16_t unit;
        if (lead < 0x80) {
            unit = static_cast<char16_t>(lead);
            ++i;
        } else {
            // The lead byte sets the number of continuation bytes, the first payload bits and the
            // least value the form may hold. E2 82 AC starts as 2, grows to 0x82 and then 0x20AC,
            // which passes the 0x800 minimum. A lead outside the three ranges leaves follow at 0
            // and is replaced alone.
            int follow = 0;
            unsigned value = 0, smallest = 0;
            if (lead >= 0xC2 && lead <= 0xDF) {
                follow = 1, value = lead & 0x1F, smallest = 0x80;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                follow = 2, value = lead & 0x0F, smallest = 0x800;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                // Such values do not fit one unit, but the form is still read so that its
                // continuation bytes are consumed: F0 9F 98 80 gives one U+FFFD, not four.
                follow = 3, value = lead & 0x07, smallest = 0x10000;
            }
            // The lead is consumed even when it is bad, so every round advances.
            ++i;
            bool good = follow > 0;
            for (int k = 0; good && k < follow; ++k) {
                unsigned b = byteAt(i);
                if ((b & 0xC0) != 0x80) {
                    good = false; // the offending byte starts the next unit
                    break;
                }
                value = (value << 6) | (b & 0x3F);
                ++i;
            }
            // Three-byte forms of surrogate units are accepted: UnicodeToUtf8 writes units one by
            // one, and its output must read back unchanged.
            if (value < smallest || value > 0xFFFF)
                good = false;
            unit = good ? static_cast<char16_t>(value) : char16_t(0xFFFD);
        }
        dst[written++] = unit;
        if (unit == 0)
            break;
    }
    return dst + written;
}

int UnicodeToUtf8(char* dst, const char16_t* src, int size)
{
    if (!dst || !src || size <= 0)
        return 0;
    int w = 0;
    for (;; ++src) {
        unsigned u = *src;
        if (u < 0x80) {
            if (size - w < 1)
                break;
            dst[w++] = static_cast<char>(u);
            if (u == 0)
                break;
        } else if (u < 0x800) {
            // Room for the whole form is checked before its first byte: 0xE9 needs C3 A9, so with
            // one byte left the loop ends. The output then carries no terminator, and the caller
            // has only the returned count to go by.
            if (size - w < 2)
                break;
            dst[w++] = static_cast<char>(0xC0 | (u >> 6));
            dst[w++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            if (size - w < 3)
                break;
            dst[w++] = static_cast<char>(0xE0 | (u >> 12));
            dst[w++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            dst[w++] = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return w;
}

// Tabs and line ends do not count as space.
bool UnicodeIsSpace(char16_t unit)
{
    return unit == 32;
}

bool UnicodeIsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

char16_t UnicodeToUpperChar(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

char16_t UnicodeToLowerChar(char16_t unit)
{
    return FoldAZ(unit);
}

char16_t UnicodeFoldChar(char16_t unit)
{
    // This step comes first because some targets are capitals that the next step must lower: 0x80
    // becomes 0xC7 and then 0xE7.
    if (unit >= 0x80 && unit <= 0x9A) {
        for (const FoldPair& pair : FOLD_PAIRS) {
            if (pair.from == unit) {
                unit = pair.to;
                break;
            }
        }
    }
    if ((unit >= 0x41 && unit <= 0x5A) || (unit >= 0xC0 && unit <= 0xDD))
        return static_cast<char16_t>(unit + 32);
    // Setting the lowest bit folds an even capital onto the odd small form after it: 0x100 and
    // 0x101 both give 0x101.
    if (unit >= 0x100 && unit <= 0x176)
        return static_cast<char16_t>(unit | 1);
    // The capitals are odd here, so the value is rounded up to even: 0x179 and 0x17A both give
    // 0x17A.
    if (unit >= 0x179 && unit <= 0x17D)
        return static_cast<char16_t>((unit + 1) & ~1);
    return unit;
}

bool UnicodeCanBreakBetween(char16_t previous, char16_t next)
{
    // Tested first, so a blank permits a break between non-East Asian units and before a closing
    // mark as well.
    if (previous == 32)
        return true;
    if (!IsEastAsian(previous) && !IsEastAsian(next))
        return false;
    // Reached only when the other unit is East Asian; a 0 then permits the break before the lists
    // are asked.
    if (previous == 0 || next == 0)
        return true;
    if (InList(std::begin(NO_BREAK_AFTER), std::end(NO_BREAK_AFTER), previous))
        return false;
    if (InList(std::begin(NO_BREAK_BEFORE), std::end(NO_BREAK_BEFORE), next))
        return false;
    return true;
}

int UnicodeAtoi(const char16_t* text)
{
    return ParseNumber(text, 10);
}

int UnicodeHexToInt(const char16_t* text)
{
    return ParseNumber(text, 16);
}

char16_t* UnicodeItoa(int value, char16_t* dst, int base)
{
    if (!dst)
        return dst;
    char16_t* out = dst;
    if (base >= 2 && base <= 36) {
        // The magnitude is taken unsigned so that the most negative value has one.
        unsigned magnitude = static_cast<unsigned>(value);
        if (value < 0) {
            *out++ = u'-';
            magnitude = 0u - magnitude;
        }
        char16_t digits[32];
        int count = 0;
        // Digits come out lowest first, so they are collected and then written backwards: -255 in
        // base 16 gives "-ff". Testing at the end makes 0 produce one digit.
        do {
            unsigned d = magnitude % static_cast<unsigned>(base);
            digits[count++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
            magnitude /= static_cast<unsigned>(base);
        } while (magnitude);
        while (count)
            *out++ = digits[--count];
    }
    *out = 0;
    return dst;
}

int UnicodeFindNoCase(const char16_t* pattern, const char16_t* text)
{
    const int m = UnicodeStrLen(pattern);
    const int n = UnicodeStrLen(text);
    if (m == 0)
        return 0;
    if (m > n)
        return -1;
    // A Horspool search keyed by the low byte of the folded unit: units that share a low byte
    // share the smaller shift, which can only make a shift shorter, never skip a match.
    int shift[256];
    std::fill(std::begin(shift), std::end(shift), m);
    // The last pattern unit is left out, since its shift would be 0 and the search would stand
    // still. For a repeated unit the later, smaller shift wins.
    for (int i = 0; i < m - 1; ++i)
        shift[UnicodeFoldChar(pattern[i]) & 0xFF] = m - 1 - i;
    // Index a is where the pattern's last unit is laid. For "cat" in "the cat", 'e' at 2 shifts by
    // 3, 'a' at 5 shifts by 1, and the match ending at 6 returns 4.
    for (int a = m - 1; a < n;) {
        int l = 0;
        while (l < m && UnicodeFoldChar(text[a - l]) == UnicodeFoldChar(pattern[m - 1 - l]))
            ++l;
        if (l == m)
            return a - (m - 1);
        a += shift[UnicodeFoldChar(text[a]) & 0xFF];
    }
    return -1;
}

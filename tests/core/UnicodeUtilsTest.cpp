/*
 * Checks the free functions on zero-terminated UTF-16 text: comparing, bounded copying, conversion
 * from and to 8-bit text and UTF-8, character classes, number parsing and searching. Most cases
 * are tables of inputs with expected results. Functions that write get a buffer filled with '#',
 * so a write past the permitted end shows up as a changed unit. The UTF-8 round trip runs through
 * every nonzero unit, and the search is also compared with a plain scan on generated text.
 */
#include "core/UnicodeUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string Text(const char16_t* p)
{
    return p ? std::u16string(p) : std::u16string();
}

// Expected results are exactly -1, 0 or 1, not just a sign.
struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int cmp;
    int icmp;
};

class StrCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(StrCompare, OrdersByUnsignedUnitsAndFoldsOnlyAZ)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(UnicodeStrCmp(c.a, c.b), c.cmp);
    EXPECT_EQ(UnicodeStrICmp(c.a, c.b), c.icmp);
    // Swapping the arguments must flip the result, so the folded order is consistent both ways.
    EXPECT_EQ(UnicodeStrICmp(c.b, c.a), -c.icmp);
}

// U+FFFF sorts after "a" only if units are compared as unsigned. "[" (0x5B) sorts before "a"
// (0x61) even when folded, which fixes the direction: folding to upper case would compare with
// 0x41 and turn the result round.
INSTANTIATE_TEST_SUITE_P(Cases, StrCompare,
                         testing::Values(CompareCase{u"ABC", u"abc", -1, 0},
                                         CompareCase{u"\u00C0", u"\u00E0", -1, -1},
                                         CompareCase{u"ab", u"abc", -1, -1}, CompareCase{u"", u"", 0, 0},
                                         CompareCase{u"\uFFFF", u"a", 1, 1}, CompareCase{u"[", u"a", -1, -1},
                                         CompareCase{u"Zeta", u"zetA", -1, 0}));

TEST(StrNICmp, ComparesAtMostNUnits)
{
    EXPECT_EQ(UnicodeStrNICmp(u"abX", u"ABy", 0), 0);
    EXPECT_EQ(UnicodeStrNICmp(u"abX", u"ABy", 2), 0);
    EXPECT_EQ(UnicodeStrNICmp(u"abX", u"ABy", 3), -1);
    // The limit exceeds both texts, so the comparison has to end at the terminators.
    EXPECT_EQ(UnicodeStrNICmp(u"ab", u"AB", 10), 0);
}

TEST(StrCopy, BoundedCopyAndConcatenationStayInsideTheirSize)
{
    char16_t dst[8];
    std::fill(std::begin(dst), std::end(dst), u'#');
    // The count leaves out the terminator: three units are copied and index 3 gets the zero, so
    // the destination needs room for four and index 4 stays as it was.
    UnicodeStrNCpy(dst, u"hello", 3);
    EXPECT_EQ(Text(dst), u"hel");
    EXPECT_EQ(dst[4], u'#');

    struct {
        const char16_t* start;
        const char16_t* added;
        // The size is that of the whole destination, terminator included, and not the number of
        // units to add.
        int size;
        const char16_t* expected;
    } cases[] = {
        {u"abc", u"def", 4, u"abc"},    // size = length + 1: unchanged
        {u"abc", u"def", 6, u"abcde"},  // cut to size - 1 units
        {u"abc", u"def", 8, u"abcdef"}, // room to spare
        {u"abcdef", u"x", 4, u"abc"},   // already too long: terminator at size - 1
        {u"ab", nullptr, 8, u"ab"},
    };
    for (const auto& c : cases) {
        std::fill(std::begin(dst), std::end(dst), u'#');
        UnicodeStrCpy(dst, c.start);
        UnicodeStrNCat(dst, c.added, c.size);
        EXPECT_EQ(Text(dst), c.expected) << "size " << c.size;
        // The first unit that neither call may write. For "abcdef" with size 4 the plain copy has
        // already filled 7 units, so the check starts at 7 and not at 4.
        const int untouched = std::max(c.size, UnicodeStrLen(c.start) + 1);
        for (int i = untouched; i < 8; ++i)
            EXPECT_EQ(dst[i], u'#') << "wrote past size at " << i;
    }

    auto dup = UnicodeStrDup(u"copy");
    EXPECT_EQ(Text(dup.get()), u"copy");
    EXPECT_EQ(UnicodeStrDup(nullptr), nullptr);
}

TEST(AsciiConversion, EveryWideningZeroExtends)
{
    // The last byte is negative where char is signed. Each conversion has to give 0x00E9 and not
    // 0xFFE9.
    const char bytes[] = "caf\xE9";
    char16_t a[8], b[8], c[16], d[8];
    UnicodeFromAscii(a, bytes);
    UnicodeCopyAscii(b, bytes);
    UnicodeStrCpy(c, u"au ");
    UnicodeCatAscii(c, bytes);
    // The bounded form must add its own terminator after two units, as the array starts out
    // uninitialised.
    UnicodeFromAsciiN(d, bytes, 2);
    EXPECT_EQ(Text(a), u"caf\u00E9");
    EXPECT_EQ(Text(b), u"caf\u00E9");
    EXPECT_EQ(Text(c), u"au caf\u00E9");
    EXPECT_EQ(Text(d), u"ca");
    EXPECT_EQ(UnicodeFromAsciiChar('\xE9'), u'\u00E9');

    char narrow[8];
    // Narrowing keeps the low byte: U+0142 becomes 0x42, which is "B", and U+00E9 stays 0xE9. The
    // stripping form drops both units, since neither is ASCII.
    UnicodeToAscii(narrow, u"a\u0142\u00E9");
    EXPECT_EQ(std::string(narrow), "aB\xE9");
    UnicodeToAsciiStrip(narrow, u"a\u0142\u00E9z");
    EXPECT_EQ(std::string(narrow), "az");
}

struct Utf8DecodeCase {
    const char* name;
    std::string bytes; // exactly the source bytes; no terminator unless listed
    // The limit in units of the destination; the test passes the size of the source separately.
    int n;
    std::u16string expected; // every unit written, terminator included when written
};

void PrintTo(const Utf8DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Utf8Decode : public testing::TestWithParam<Utf8DecodeCase> {};

TEST_P(Utf8Decode, DecodesWithinBothBounds)
{
    const Utf8DecodeCase& c = GetParam();
    // The source lives in a buffer of exactly its size so that a read past it is caught.
    std::vector<char> source(c.bytes.begin(), c.bytes.end());
    // Four spare units follow the permitted ones, so the unit at the returned end can be read even
    // when the limit is used up.
    std::vector<char16_t> dst(c.n + 4, u'#');
    // The returned pointer is one past the last unit written, terminator included if there was
    // room. Everything before it is compared, and the unit it points to must be untouched.
    char16_t* end = UnicodeFromUtf8(dst.data(), source.data(), c.n, source.size());
    EXPECT_EQ(std::u16string(dst.data(), end), c.expected);
    EXPECT_EQ(*end, u'#');
}

// A bad form becomes one U+FFFD and decoding goes on at the first byte that cannot belong to it:
// E2 82 followed by "A" gives U+FFFD and "A". C0 is refused alone, so C0 80 gives two
// replacements, while E0 80 80 gives one. Literals are split after an escape because a following
// "A" or "b" would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(Utf8DecodeCase{"OneTwoThreeBytes", "A\xC3\xA9\xE2\x82\xAC", 10, {u'A', 0xE9, 0x20AC, 0}},
                    Utf8DecodeCase{"StopsAtNUnitsWithoutTerminator", "abcdef", 3, u"abc"},
                    Utf8DecodeCase{"StopsAfterZero", std::string("ab\0cd", 5), 10, {u'a', u'b', 0}},
                    Utf8DecodeCase{"StrayContinuation",
                                   "\x80"
                                   "A",
                                   10,
                                   {0xFFFD, u'A', 0}},
                    Utf8DecodeCase{"TruncatedAtEnd", "\xE2\x82", 10, {0xFFFD, 0}},
                    Utf8DecodeCase{"TruncatedByTerminator", std::string("\xE2\0x", 3), 10, {0xFFFD, 0}},
                    Utf8DecodeCase{"TruncatedBeforeAscii",
                                   "\xE2\x82"
                                   "A",
                                   10,
                                   {0xFFFD, u'A', 0}},
                    Utf8DecodeCase{"BadSecondByte",
                                   "\xC3"
                                   "A",
                                   10,
                                   {0xFFFD, u'A', 0}},
                    Utf8DecodeCase{"OverlongTwoByte", "\xC0\x80", 10, {0xFFFD, 0xFFFD, 0}},
                    Utf8DecodeCase{"OverlongThreeByte", "\xE0\x80\x80", 10, {0xFFFD, 0}},
                    Utf8DecodeCase{"FourByteForm",
                                   "\xF0\x9F\x98\x80"
                                   "b",
                                   10,
                                   {0xFFFD, u'b', 0}},
                    Utf8DecodeCase{"InvalidLead",
                                   "\xFF"
                                   "c",
                                   10,
                                   {0xFFFD, u'c', 0}},
                    Utf8DecodeCase{"SurrogateUnitReadsBack", "\xED\xA0\x80", 10, {0xD800, 0}},
                    Utf8DecodeCase{"EmptySource", "", 4, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Decode, NullSourceWritesTerminator)
{
    char16_t dst[2] = {u'#', u'#'};
    // Without a source only the terminator is written, and the returned end still counts it.
    EXPECT_EQ(UnicodeFromUtf8(dst, nullptr, 2), dst + 1);
    EXPECT_EQ(dst[0], 0);
}

struct Utf8EncodeCase {
    std::u16string units; // terminator appended by the test
    // The limit in bytes, with the terminator counted when it fits.
    int size;
    std::string expected;
};

class Utf8Encode : public testing::TestWithParam<Utf8EncodeCase> {};

TEST_P(Utf8Encode, WritesOnlyWholeForms)
{
    const Utf8EncodeCase& c = GetParam();
    std::vector<char> dst(c.size + 4, '#');
    // The count includes the terminator if it was written. U+20AC takes three bytes, so a limit of
    // 2 gives nothing at all, and "ab" with a limit of 2 fills it and gets no terminator.
    int written = UnicodeToUtf8(dst.data(), c.units.c_str(), c.size);
    EXPECT_EQ(std::string(dst.data(), written), c.expected);
    EXPECT_EQ(dst[written], '#');
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Encode,
                         testing::Values(Utf8EncodeCase{u"\u007F", 10, std::string("\x7F\0", 2)},
                                         Utf8EncodeCase{u"\u00E9", 10, std::string("\xC3\xA9\0", 3)},
                                         Utf8EncodeCase{u"\u20AC", 2, ""},
                                         Utf8EncodeCase{u"\u20AC", 4, std::string("\xE2\x82\xAC\0", 4)},
                                         Utf8EncodeCase{u"a\u00E9", 2, "a"}, Utf8EncodeCase{u"ab", 2, "ab"}));

TEST(Utf8, EveryUnitSurvivesTheRoundTrip)
{
    // Starts at 1 because 0 is the terminator. Surrogate units are included: each one is encoded
    // alone in three bytes and has to come back unchanged.
    for (unsigned u = 1; u <= 0xFFFF; ++u) {
        const char16_t text[2] = {static_cast<char16_t>(u), 0};
        // The longest form of a single unit is three bytes, plus the terminator.
        char bytes[4];
        ASSERT_GT(UnicodeToUtf8(bytes, text, 4), 1) << std::hex << u;
        char16_t back[2];
        UnicodeFromUtf8(back, bytes, 2);
        ASSERT_EQ(back[0], u) << std::hex << u;
        ASSERT_EQ(back[1], 0) << std::hex << u;
    }
}

TEST(CharClasses, FoldAndCase)
{
    // This fold reaches beyond A to Z: 0xC9 and 0x82 both become 0xE9, and 0x100 becomes 0x101.
    // Others, such as 0xDE and 0x9B, stay as they are. UnicodeToUpperChar() below leaves an
    // accented letter alone.
    struct {
        char16_t in, fold;
    } folds[] = {
        {0x41, 0x61},   {0x61, 0x61},   {0xC9, 0xE9},   {0x82, 0xE9},   {0x8E, 0xE4},
        {0x90, 0xEB},   {0xDE, 0xDE},   {0x100, 0x101}, {0x101, 0x101}, {0x179, 0x17A},
        {0x17A, 0x17A}, {0x17D, 0x17E}, {0x17E, 0x17E}, {0x9B, 0x9B},
    };
    for (const auto& f : folds)
        EXPECT_EQ(UnicodeFoldChar(f.in), f.fold) << std::hex << unsigned(f.in);
    EXPECT_EQ(UnicodeToUpperChar(u'q'), u'Q');
    EXPECT_EQ(UnicodeToUpperChar(u'\u00E9'), u'\u00E9');
    EXPECT_TRUE(UnicodeIsSpace(u' '));
    EXPECT_FALSE(UnicodeIsSpace(u'\t'));
    EXPECT_TRUE(UnicodeIsDigit(u'7'));
    EXPECT_FALSE(UnicodeIsDigit(u'a'));
}

TEST(CanBreakBetween, FollowsTheEastAsianRules)
{
    // Two Latin letters stay together, while a break is allowed after a space and between two
    // kana. The full stop 0x3002 may not begin a line, and the opening bracket 0x300C or "(" may
    // not end one. A next unit of zero, the end of the text, allows a break after kana. The pair
    // 0x2FFF and 0xA000 is treated like Latin letters.
    struct {
        char16_t previous, next;
        bool allowed;
    } cases[] = {
        {u'a', u'b', false},    {u' ', u'b', true},      {0x3042, 0x3002, false}, {0x3002, 0x3042, true},
        {0x3042, 0x3042, true}, {u'a', 0x3042, true},    {0x300C, 0x3042, false}, {u'(', 0x3042, false},
        {0x3042, 0, true},      {0xAC00, 0xFF09, false}, {0xF900, u'x', true},    {0x2FFF, 0xA000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeCanBreakBetween(c.previous, c.next), c.allowed)
            << std::hex << unsigned(c.previous) << " " << unsigned(c.next);
}

TEST(NumberParsing, SignsAndStopUnits)
{
    // Each minus flips the sign wherever it stands: "--5" gives 5, and "1-2" gives -12 because the
    // digits go on after it. Parsing stops at the first unit that is no digit of the base, so
    // "-12a3" is -12 in decimal and -0x12A3 in hexadecimal.
    struct {
        const char16_t* text;
        int dec, hex;
    } cases[] = {
        {u"-12a3", -12, -0x12A3}, {u"--5", 5, 5},       {nullptr, 0, 0}, {u"+7", 7, 7}, {u"", 0, 0},
        {u"1F", 1, 0x1F},         {u"1-2", -12, -0x12}, {u"g", 0, 0},
    };
    for (const auto& c : cases) {
        // A UTF-16 string cannot be streamed into the message, so its length stands in for it.
        EXPECT_EQ(UnicodeAtoi(c.text), c.dec) << Text(c.text).size();
        EXPECT_EQ(UnicodeHexToInt(c.text), c.hex);
    }
}

// Digits end at the base, and only ASCII letters count: a full-width digit or an accented
// letter of a colour text or a stored password is no digit.
TEST(NumberParsing, DigitValuesEndAtTheBase)
{
    // The units just outside the digit and letter ranges are tried: "/" and ":" enclose 0 to 9,
    // and "@" and "`" come right before "A" and "a". A digit equal to the base, such as 8 in base
    // 8, is refused with -1.
    struct {
        char16_t unit;
        int base, value;
    } cases[] = {
        {u'7', 8, 7},   {u'8', 8, -1},  {u'f', 16, 15},   {u'F', 16, 15},   {u'g', 16, -1},
        {u'z', 36, 35}, {u'Z', 36, 35}, {u'/', 10, -1},   {u':', 10, -1},   {u'@', 16, -1},
        {u'`', 16, -1}, {u'0', 2, 0},   {0xFF11, 10, -1}, {0x00E9, 36, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeDigitValue(c.unit, c.base), c.value)
            << std::hex << unsigned(c.unit) << " base " << std::dec << c.base;
}

TEST(Itoa, ZeroNegativeAndEveryBase)
{
    // INT_MIN has no positive counterpart in int, so its digits cannot come from a plain negation.
    // Every base writes a minus and the magnitude, which makes base 2 the longest: sign, 32 digits
    // and terminator, 34 units. Bases outside 2 to 36 give an empty string.
    struct {
        int value, base;
        const char16_t* expected;
    } cases[] = {
        {-305, 10, u"-305"},
        {0, 10, u"0"},
        {INT_MIN, 10, u"-2147483648"},
        {INT_MAX, 10, u"2147483647"},
        {255, 16, u"ff"},
        {35, 36, u"z"},
        {5, 2, u"101"},
        {INT_MIN, 2, u"-10000000000000000000000000000000"},
        {5, 1, u""},
        {5, 37, u""},
    };
    for (const auto& c : cases) {
        char16_t dst[40];
        std::fill(std::begin(dst), std::end(dst), u'#');
        EXPECT_EQ(UnicodeItoa(c.value, dst, c.base), dst);
        EXPECT_EQ(Text(dst), c.expected) << c.value << " base " << c.base;
    }
}

TEST(FindNoCase, FirstFoldedMatch)
{
    // The index is that of the first match. "aab" in "aaab" fails at 0 and matches at 1, so a
    // shift of more than one unit would miss it. An empty pattern matches at 0 and a null text
    // gives -1.
    struct {
        const char16_t* pattern;
        const char16_t* text;
        int index;
    } cases[] = {
        {u"BAD", u"a bad word", 2},
        {u"longer", u"long", -1},
        {u"", u"abc", 0},
        {u"abc", u"abc", 0},
        {u"c", u"abcabc", 2},
        {u"aab", u"aaab", 1},
        {u"CAF\u00C9", u"caf\u00E9", 0},
        {u"\u0082", u"caf\u00E9", 3},
        {u"x", nullptr, -1},
        {u"\u0100", u"\u0101", 0},
        {u"abc", u"xxabcxabc", 2},
        {u"Word", u"WORD", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeFindNoCase(c.pattern, c.text), c.index) << Text(c.pattern).size();
}

// Units that fold together, and units whose folds share a low byte, which the search's shift
// table keys on.
TEST(FindNoCase, AgreesWithAPlainScan)
{
    // 0x161 and 0x261 share the low byte 0x61 with "a", and 0x1E9 shares 0xE9. A shift worked out
    // for one of them must not jump over a match that begins with another.
    const char16_t alphabet[] = {u'a', u'A', u'b', 0x161, 0x261, 0xE9, 0xC9, 0x82, 0x1E9};
    // The fixed seed gives the same texts on every run, so the round number in a failure is enough
    // to find the case again.
    std::mt19937 random(7);
    auto pick = [&](int length) {
        std::u16string s;
        for (int i = 0; i < length; ++i)
            s += alphabet[random() % std::size(alphabet)];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        // Patterns have 1 to 4 units and texts 0 to 11, so some texts are shorter than their
        // pattern and have to give -1.
        std::u16string pattern = pick(1 + random() % 4);
        std::u16string text = pick(random() % 12);
        int expected = -1;
        // The end is tested by adding, because subtracting the pattern size from a shorter text
        // would wrap round in size_t.
        for (size_t at = 0; expected < 0 && at + pattern.size() <= text.size(); ++at) {
            bool same = true;
            for (size_t k = 0; same && k < pattern.size(); ++k)
                same = UnicodeFoldChar(text[at + k]) == UnicodeFoldChar(pattern[k]);
            if (same)
                expected = static_cast<int>(at);
        }
        ASSERT_EQ(UnicodeFindNoCase(pattern.c_str(), text.c_str()), expected) << "round " << round;
    }
}

} // namespace

/*
 * Checks UnicodeString from construction through appending, comparing, case changes and parsing.
 * Many cases turn on the difference between a string with no buffer, made from a null pointer, and
 * an empty one that has a buffer. Others pass a string its own text or itself as the argument,
 * where the source must survive the change of the destination. Comparison with == ignores the case
 * of A to Z, so the cases compare exact contents through Text().
 */
#include "core/UnicodeString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::u16string Text(const UnicodeString& s)
{
    return s.GetBuffer() ? std::u16string(s.GetBuffer()) : std::u16string(u"<none>");
}

TEST(UnicodeString, ConstructionFromEachSource)
{
    EXPECT_EQ(Text(UnicodeString()), u"");
    // The default string owns room for just its terminator, whereas the null sources below leave
    // no buffer at all.
    EXPECT_EQ(UnicodeString().GetCapacity(), 1);
    EXPECT_EQ(Text(UnicodeString(static_cast<const char16_t*>(nullptr))), u"<none>");
    EXPECT_EQ(Text(UnicodeString(static_cast<const char*>(nullptr))), u"<none>");
    EXPECT_EQ(Text(UnicodeString(u"abc")), u"abc");

    UnicodeString none(static_cast<const char16_t*>(nullptr));
    UnicodeString copyOfNone(none);
    EXPECT_EQ(copyOfNone.GetBuffer(), nullptr);
    EXPECT_TRUE(copyOfNone.IsEmpty());

    UnicodeString original(u"abc");
    UnicodeString copy(original);
    original += u"def";
    EXPECT_EQ(Text(copy), u"abc");
}

TEST(UnicodeString, EightBitTextIsZeroExtendedByConstructionAndAssignment)
{
    // Where char is signed, 0xE9 is negative and plain widening would give 0xFFE9 instead of
    // 0x00E9. Both ways in must agree, or equal texts would compare as different.
    const char bytes[] = "caf\xE9";
    UnicodeString constructed(bytes);
    UnicodeString assigned;
    assigned = bytes;
    EXPECT_EQ(constructed[3], u'\u00E9');
    EXPECT_EQ(assigned[3], u'\u00E9');
    EXPECT_TRUE(constructed == assigned);
    EXPECT_TRUE(constructed.IsPrefixOfAscii("caf\xE9 au lait"));
    EXPECT_TRUE(constructed.StartsWithAscii("caf\xE9"));
}

TEST(UnicodeString, NullAssignmentEmptiesAndKeepsTheBuffer)
{
    UnicodeString s(u"hello");
    const char16_t* buffer = s.GetBuffer();
    s = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(s.GetBuffer(), buffer);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s.IsEmpty());
    s = u"hi"; // fits: no new buffer
    EXPECT_EQ(s.GetBuffer(), buffer);
    EXPECT_EQ(Text(s), u"hi");
}

TEST(UnicodeString, IndexOutsideTheTextReadsZero)
{
    UnicodeString s(u"ab");
    EXPECT_EQ(s[0], u'a');
    EXPECT_EQ(s[1], u'b');
    EXPECT_EQ(s[2], 0);
    // Negative and huge indexes must be caught by the bounds check before the buffer is touched. A
    // string without a buffer reads as zero too.
    EXPECT_EQ(s[-1], 0);
    EXPECT_EQ(s[INT_MAX], 0);
    EXPECT_EQ(UnicodeString(static_cast<const char16_t*>(nullptr))[0], 0);
}

TEST(UnicodeString, ConcatenationResultsAreIndependent)
{
    UnicodeString a(u"ab"), b(u"cd"), c(u"xy"), d(u"z");
    UnicodeString first = a + b;
    UnicodeString second = c + d;
    EXPECT_EQ(Text(first), u"abcd");
    EXPECT_EQ(Text(second), u"xyz");
    // Both sums live in one expression; a shared result object would compare equal to itself.
    EXPECT_FALSE((a + b) == (c + d));
    EXPECT_TRUE((a + b) == (UnicodeString(u"AB") + UnicodeString(u"CD")));
    // An operand without a buffer counts as empty on either side.
    UnicodeString none(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(Text(none + a), u"ab");
    EXPECT_EQ(Text(a + none), u"ab");
}

TEST(UnicodeString, AppendAndAssignFromTheStringItself)
{
    UnicodeString s(u"abc");
    s.Append(s.GetBuffer());
    EXPECT_EQ(Text(s), u"abcabc");
    s += s;
    EXPECT_EQ(Text(s), u"abcabcabcabc");
    // The text has 12 units, so offset 9 leaves the last "abc". The source lies inside the buffer
    // being written.
    s = s.GetBuffer() + 9;
    EXPECT_EQ(Text(s), u"abc");
    const UnicodeString& same = s; // self-assignment on purpose
    s = same;
    EXPECT_EQ(Text(s), u"abc");
    s.Prepend(s);
    EXPECT_EQ(Text(s), u"abcabc");
}

TEST(UnicodeString, AppendingUnitsAndNumbers)
{
    UnicodeString s(static_cast<const char16_t*>(nullptr));
    s += u'x';
    EXPECT_EQ(Text(s), u"x");
    s += INT_MIN;
    EXPECT_EQ(Text(s), u"x-2147483648");
    // A zero unit adds nothing: the length stays 12, one for the x and eleven for the number.
    // Counting it would hide later text behind an early terminator.
    s += char16_t(0);
    EXPECT_EQ(s.GetLength(), 12);
    s += static_cast<const char16_t*>(nullptr);
    s += UnicodeString(u"!");
    EXPECT_EQ(Text(s), u"x-2147483648!");
}

TEST(UnicodeString, PrependGivesRoomForTheTerminator)
{
    struct {
        const char16_t* own;
        const char16_t* other;
        const char16_t* expected;
    } cases[] = {
        {nullptr, u"abc", u"abc"}, {u"", u"abc", u"abc"}, {u"def", u"abc", u"abcdef"},
        {u"def", nullptr, u"def"}, {u"def", u"", u"def"}, {nullptr, nullptr, u""},
    };
    for (const auto& c : cases) {
        UnicodeString s(c.own);
        s.Prepend(UnicodeString(c.other));
        EXPECT_EQ(Text(s), c.expected);
        EXPECT_EQ(s.GetLength(), UnicodeStrLen(c.expected));
        EXPECT_GE(s.GetCapacity(), s.GetLength() + 1);
    }
}

TEST(UnicodeString, EqualityFoldsOnlyAZ)
{
    // "[" and "{" differ by 0x20 just as "A" and "a" do, so folding by that bit without a range
    // check would make them equal. Null equals empty.
    struct {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } cases[] = {
        {u"ABC", u"abc", true}, {u"\u00C0", u"\u00E0", false}, {u"ab", u"abc", false},
        {nullptr, u"", true},   {nullptr, u"a", false},        {u"[", u"{", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeString(c.a) == UnicodeString(c.b), c.equal);
        EXPECT_EQ(UnicodeString(c.a) != UnicodeString(c.b), !c.equal);
    }
}

TEST(UnicodeString, AsciiPrefixTests)
{
    // The two tests look in opposite directions: "abc" is a prefix of "abcdef", and it starts with
    // "ab". Unlike ==, both respect case, and a string without a buffer fails both although an
    // empty one is a prefix.
    struct {
        const char16_t* own;
        const char* ascii;
        bool isPrefixOf, startsWith;
    } cases[] = {
        {u"abc", "abcdef", true, false}, {u"abc", "ab", false, true}, {u"abc", "abc", true, true},
        {u"", "abc", true, false},       {u"abc", "", false, true},   {nullptr, "abc", false, false},
        {u"aBc", "abc", false, false},
    };
    for (const auto& c : cases) {
        UnicodeString s(c.own);
        EXPECT_EQ(s.IsPrefixOfAscii(c.ascii), c.isPrefixOf) << c.ascii;
        EXPECT_EQ(s.StartsWithAscii(c.ascii), c.startsWith) << c.ascii;
    }
}

TEST(UnicodeString, CaseOperationsChangeOnlyAsciiLetters)
{
    // The word that opens with an accented letter stays as it is: the t after it does not count as
    // the start of a word. The double space must survive as well.
    UnicodeString s(u"hello big \u00E9t\u00E9  world");
    s.CapitalizeWords();
    EXPECT_EQ(Text(s), u"Hello Big \u00E9t\u00E9  World");
    s.MakeUpper();
    EXPECT_EQ(Text(s), u"HELLO BIG \u00E9T\u00E9  WORLD");
    s.MakeLower();
    EXPECT_EQ(Text(s), u"hello big \u00E9t\u00E9  world");
}

TEST(UnicodeString, CopyAfterDelimiter)
{
    struct {
        const char16_t* own;
        const char16_t* expected;
    } cases[] = {
        {u"key=value", u"value"}, {u"key=a=b", u"a=b"}, {u"key", u""}, {u"key=", u""}, {nullptr, u""},
    };
    for (const auto& c : cases) {
        // The old text shows that the target is emptied when the delimiter is missing. Only the
        // first delimiter splits, so "key=a=b" gives "a=b".
        UnicodeString out(u"old");
        UnicodeString(c.own).CopyAfter(out, u'=');
        EXPECT_EQ(Text(out), c.expected);
    }
    UnicodeString self(u"a:b");
    // Target and source are the same string here.
    self.CopyAfter(self, u':');
    EXPECT_EQ(Text(self), u"b");
}

TEST(UnicodeString, ParseRange)
{
    // The position is where parsing stopped: index 11 is the closing bracket of the first text,
    // and the others stop at their terminator. A number that is missing comes out as 0, replacing
    // the -1 set before the call.
    struct {
        const char16_t* text;
        int first, second, position;
    } cases[] = {
        {u"Level [5-20] up", 5, 20, 11},
        {u"no range", 0, 0, 8},
        {u"[7-", 7, 0, 3},
        {u"x[12", 12, 0, 4},
    };
    for (const auto& c : cases) {
        UnicodeString s(c.text);
        int first = -1, second = -1;
        const char16_t* at = s.ParseRange(first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(at - s.GetBuffer(), c.position);
    }
    int first = -1, second = -1;
    EXPECT_EQ(UnicodeString(static_cast<const char16_t*>(nullptr)).ParseRange(first, second), nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(UnicodeString, RemoveLastIf)
{
    UnicodeString empty;
    // The terminator of an empty string must not match as its last unit, or the length would drop
    // below zero.
    EXPECT_FALSE(empty.RemoveLastIf(0));
    EXPECT_EQ(empty.GetLength(), 0);
    UnicodeString s(u"ab");
    EXPECT_FALSE(s.RemoveLastIf(u'a'));
    EXPECT_TRUE(s.RemoveLastIf(u'b'));
    EXPECT_EQ(Text(s), u"a");
    EXPECT_EQ(s.GetLength(), 1);
}

} // namespace

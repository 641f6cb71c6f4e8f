/*
 * Checks the conversions between UTF-8 and UTF-16 with tables of input and exact output. Malformed
 * input is expected to give U+FFFD in place of the bad part, with the valid text after it kept.
 */
#include "platform/TextUnits.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(TextUnits, Utf8ToUtf16)
{
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xFFa"
    // would be one escape. A broken sequence gives one U+FFFD, not one per byte, so the four bytes
    // F4 90 80 80 become a single unit.
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x98\xBA", u"\u263A"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xFF"
         "a",
         u"\uFFFD"
         "a"},                   // not a lead byte
        {"\xC3", u"\uFFFD"},     // cut at the end
        {"\xE2\x98", u"\uFFFD"}, // cut at the end
        {"\xE2"
         "A",
         u"\uFFFD"
         "A"},                           // missing continuation
        {"\xC0\xAF", u"\uFFFD"},         // overlong
        {"\xED\xA0\x80", u"\uFFFD"},     // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
        {"\x80x", u"\uFFFDx"},           // stray continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(TextUnits, Utf16ToUtf8)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {u"abc", "abc"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u263A", "\xE2\x98\xBA"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"}, // lone high surrogate
        {std::u16string{char16_t(0xDC00), u'a'}, "\xEF\xBF\xBD"
                                                 "a"}, // lone low surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.in), c.out);
}

} // namespace

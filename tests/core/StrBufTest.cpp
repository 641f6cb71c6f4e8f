/*
 * Checks when CStrBuf allocates, grows or keeps its buffer, and that its own text can serve as the
 * source. A new buffer has 64 characters more than the text, terminator included in those 64. Null
 * and empty text allocate nothing on a fresh string.
 */
#include "core/StrBuf.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(CStrBuf, FreshStringHasNoBufferUntilTextArrives)
{
    CStrBuf s;
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_EQ(s.Append(nullptr), nullptr);
    EXPECT_EQ(s.Append(""), nullptr);
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    s += "abc";
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetCapacity(), 3 + 64);
}

TEST(CStrBuf, GrowsInStepsAndKeepsItsBuffer)
{
    CStrBuf s("abc");
    const char* buffer = s.GetText();
    s += std::string(63, 'x').c_str(); // 66 bytes + terminator fit in 67
    EXPECT_EQ(s.GetText(), buffer);
    // The 67th character needs 68 bytes with its terminator, one more than the capacity, so the
    // buffer is replaced.
    s += "y";
    EXPECT_NE(s.GetText(), buffer);
    EXPECT_EQ(s.GetLength(), 67);
    EXPECT_EQ(s.GetCapacity(), 67 + 64);

    buffer = s.GetText();
    // With a buffer present, null empties the text but keeps the buffer.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetText(), buffer);
    EXPECT_STREQ(s.GetText(), "");
    s = "short";
    EXPECT_EQ(s.GetText(), buffer);
    EXPECT_STREQ(s.GetText(), "short");
}

TEST(CStrBuf, OwnTextAsSource)
{
    CStrBuf s("abc");
    s.Append(s.GetText());
    EXPECT_STREQ(s.GetText(), "abcabc");
    // Source and destination overlap here: offset 4 of "abcabc" is "bc".
    s = s.GetText() + 4;
    EXPECT_STREQ(s.GetText(), "bc");
    const CStrBuf& same = s; // self-assignment on purpose
    s = same;
    EXPECT_STREQ(s.GetText(), "bc");
    CStrBuf big(std::string(70, 'q').c_str());
    big.Append(big.GetText()); // grows while reading its own old buffer
    EXPECT_EQ(std::string(big.GetText()), std::string(140, 'q'));
}

TEST(CStrBuf, IntegersAndCopies)
{
    CStrBuf s("n=");
    s += INT_MIN;
    s += 0;
    EXPECT_STREQ(s.GetText(), "n=-21474836480");
    CStrBuf copy(s);
    s += "!";
    EXPECT_STREQ(copy.GetText(), "n=-21474836480");
    CStrBuf none;
    CStrBuf copyOfNone(none);
    EXPECT_EQ(copyOfNone.GetText(), nullptr);
}

} // namespace

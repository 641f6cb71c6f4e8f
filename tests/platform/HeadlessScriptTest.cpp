/*
 * Checks the parser of headless input scripts, first line by line and then on a whole stream.
 * Small builders make the expected actions, and two tables feed one parameterised test: good lines
 * must give exactly the expected action, bad ones must fail with a reason. The last tests cover
 * what a stream adds, which is passing over lines that are no actions and reporting bad ones by
 * number.
 */
#include "platform/headless/HeadlessScript.h"
#include "core/VTReport.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace platform;
using Type = ScriptAction::Type;

namespace {

ScriptAction Key(bool down, uint32_t vk)
{
    ScriptAction a;
    a.type = Type::Key;
    a.down = down;
    a.vk = vk;
    return a;
}

ScriptAction Chars(std::u16string text)
{
    ScriptAction a;
    a.type = Type::Char;
    a.text = std::move(text);
    return a;
}

// Serves button and move lines alike. A move leaves right and down false, since the comparison is
// with the whole action.
ScriptAction Pointer(Type type, bool right, bool down, int x, int y)
{
    ScriptAction a;
    a.type = type;
    a.right = right;
    a.down = down;
    a.x = x;
    a.y = y;
    return a;
}

ScriptAction Wait(uint32_t ticks)
{
    ScriptAction a;
    a.type = Type::Wait;
    a.ticks = ticks;
    return a;
}

ScriptAction Await(const char* name)
{
    ScriptAction a;
    a.type = Type::Await;
    a.name = name;
    return a;
}

// When ok is false the expected action is not looked at, so the garbage table leaves it empty.
struct LineCase {
    const char* line;
    bool ok;
    ScriptAction expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the script line for a case instead
// of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class ScriptLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLine, Parses)
{
    const LineCase& c = GetParam();
    ScriptAction a;
    std::string reason;
    ASSERT_EQ(ParseScriptLine(c.line, a, &reason), c.ok) << c.line << " -> " << reason;
    if (c.ok)
        EXPECT_EQ(a, c.expected) << c.line;
    else
        EXPECT_FALSE(reason.empty()) << c.line;
}

// A key code needs its 0x prefix, so 0x09 is Tab while a bare 9 is the digit key. Coordinates take
// decimal, negative and hexadecimal forms: 0x10 is 16. The close line is compared with a default
// ScriptAction, so changing the defaults of that type breaks this case.
INSTANTIATE_TEST_SUITE_P(
    Good, ScriptLine,
    ::testing::Values(
        LineCase{"key down A", true, Key(true, VK_A)}, LineCase{"key up enter", true, Key(false, VK_RETURN)},
        LineCase{"  key down 0x70  ", true, Key(true, VK_F1)},
        LineCase{"key down 0x09\r", true, Key(true, VK_TAB)},
        LineCase{"key down 9", true, Key(true, VK_0 + 9)}, // a name, not a code
        LineCase{"key down 0", true, Key(true, VK_0)},
        LineCase{"char hello world", true, Chars(u"hello world")},
        LineCase{"char \xC3\xA9", true, Chars(u"\u00E9")}, LineCase{"char U+263A", true, Chars(u"\u263A")},
        LineCase{"char U+1F600", true, Chars(u"\U0001F600")},
        LineCase{"button left down 10 20", true, Pointer(Type::Button, false, true, 10, 20)},
        LineCase{"button right up -5 0x10", true, Pointer(Type::Button, true, false, -5, 16)},
        LineCase{"move 639 479", true, Pointer(Type::Move, false, false, 639, 479)},
        LineCase{"wait 0", true, Wait(0)}, LineCase{"wait 20", true, Wait(20)},
        LineCase{"await menu", true, Await("menu")}, LineCase{"await  world \r", true, Await("world")},
        LineCase{"close", true, ScriptAction{}}));

// Several lines sit just outside a range: key codes 0x0 and 0x100 around one byte, U+D800 as a
// lone surrogate, U+110000 just past the last code point. Others have a word too many or too few,
// which is refused rather than ignored.
INSTANTIATE_TEST_SUITE_P(
    Garbage, ScriptLine,
    ::testing::Values(LineCase{"key", false, {}}, LineCase{"key sideways A", false, {}},
                      LineCase{"key down NoSuchKey", false, {}}, LineCase{"key down 0x0", false, {}},
                      LineCase{"key down 0x100", false, {}}, LineCase{"key down 65", false, {}},
                      LineCase{"key down A B", false, {}}, LineCase{"char", false, {}},
                      LineCase{"char U+D800", false, {}}, LineCase{"char U+110000", false, {}},
                      LineCase{"char U+xyz", false, {}}, LineCase{"button middle down 1 1", false, {}},
                      LineCase{"button left down 1", false, {}},
                      LineCase{"button left down 1 99999", false, {}}, LineCase{"move 1 2 3", false, {}},
                      LineCase{"move 1.5 2", false, {}}, LineCase{"wait -1", false, {}},
                      LineCase{"wait 99999999999999999999", false, {}}, LineCase{"wait", false, {}},
                      LineCase{"await", false, {}}, LineCase{"await menu now", false, {}},
                      LineCase{"close now", false, {}}, LineCase{"jump 1 2", false, {}},
                      LineCase{"\x01\xFF\xFE", false, {}}));

TEST(HeadlessScript, BlankAndCommentLinesAreNotActions)
{
    for (const char* line : {"", "   ", "# a comment", "\r"}) {
        ScriptAction a;
        // Filled beforehand to prove that the parser clears it. False with an empty reason is how
        // a caller tells a blank line from a bad one.
        std::string reason = "x";
        EXPECT_FALSE(ParseScriptLine(line, a, &reason)) << line;
        EXPECT_TRUE(reason.empty()) << line;
    }
}

TEST(HeadlessScript, GarbageLinesAreSkippedAndTheRestKept)
{
    VTReport::setEchoToStderr(false);
    std::istringstream in("# start\nkey down A\nnonsense here\nwait 2\nmove 1 2 3\nkey up A\n");
    const std::vector<ScriptAction> actions = ParseHeadlessScript(in, "test.script");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0], Key(true, VK_A));
    EXPECT_EQ(actions[1], Wait(2));
    EXPECT_EQ(actions[2], Key(false, VK_A));
    EXPECT_NE(std::string(VTReport::lastText()).find("test.script: line 5 skipped"), std::string::npos);
    VTReport::setEchoToStderr(true);
}

} // namespace

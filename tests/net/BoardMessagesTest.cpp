// The bulletin boards' 0x71 from the shard: what each kind reads and hands the windows, the
// objects it needs to exist, and the counted texts bounded by the message.
#include "net/WorldMessageFixture.h"

#include "net/BoardMessages.h"
#include "testshard/PeripheryFixtures.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

namespace {

using namespace worldtest;
namespace ts = testshard;

constexpr uint32_t BOARD = 0x40000B01, TOPIC = 0x40000C01, ANSWER = 0x40000C02;

std::string BoardNarrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

struct BoardRecorder : NullBoardMessageServices {
    std::vector<std::string> calls;
    std::vector<std::u16string> lines;
    void openBoard(CDynamicObj* board, const std::u16string& title) override
    {
        calls.push_back("open:" + std::to_string(board->serial) + ":" + BoardNarrow(title));
    }
    void boardSummary(CContainerObj* board, CDynamicObj* message, CDynamicObj* parent,
                      const BoardPostTexts& t) override
    {
        calls.push_back("summary:" + std::to_string(board->serial) + ":" + std::to_string(message->serial) +
                        ":" + std::to_string(parent ? parent->serial : 0) + ":" + BoardNarrow(t.poster) +
                        ":" + BoardNarrow(t.subject) + ":" + BoardNarrow(t.time));
    }
    void boardMessage(CDynamicObj* message, const BoardPostTexts& t,
                      const std::vector<std::u16string>& l) override
    {
        calls.push_back("body:" + std::to_string(message ? message->serial : 0) + ":" +
                        BoardNarrow(t.subject) + ":" + std::to_string(l.size()));
        if (message)
            lines = l;
    }
};

class BoardMessagesTest : public WorldMessageTest {
protected:
    void SetUp() override
    {
        WorldMessageTest::SetUp();
        BoardMessages::SetServices(&boards);
        CObjectManager::HandleMove(BOARD, datakit::DemoWorld::CRATE, 0, 1, datakit::DemoWorld::CENTRE_X,
                                   datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        BoardMessages::SetServices(nullptr);
        WorldMessageTest::TearDown();
    }
    void message(uint32_t serial)
    {
        CObjectManager::HandleContainerItem(serial, datakit::DemoWorld::GLASS, 0, 1, 10, 10, BOARD, 0);
    }
    BoardRecorder boards;
};

TEST_F(BoardMessagesTest, EachKindReachesTheBoardWindowsWhenItsObjectsAreThere)
{
    Deliver(ts::BoardOpenMessage(BOARD, "Town board"));
    Deliver(ts::BoardOpenMessage(0x40000FFF, "Nowhere"));
    Deliver(ts::BoardSummaryMessage(BOARD, TOPIC, 0, "Ann", "Wolves", "noon")); // no message item yet
    message(TOPIC);
    message(ANSWER);
    Deliver(ts::BoardSummaryMessage(BOARD, TOPIC, 0, "Ann", "Wolves", "noon"));
    Deliver(ts::BoardSummaryMessage(BOARD, ANSWER, TOPIC, "Bo", "Seen", ""));
    Deliver(ts::BoardSummaryMessage(TOPIC, ANSWER, 0, "Bo", "Not a board", "")); // TOPIC holds nothing
    Deliver(ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Wolves", "noon", {"Beware.", ""}));
    Deliver(ts::BoardBodyMessage(BOARD, 0x40000FFF, "Ann", "Gone", "noon", {"x"}));
    Deliver(Msg(0x71).u8(9).u32(BOARD).Var());
    const std::vector<std::string> expected = {
        "open:" + std::to_string(BOARD) + ":Town board",
        "summary:" + std::to_string(BOARD) + ":" + std::to_string(TOPIC) + ":0:Ann:Wolves:noon",
        "summary:" + std::to_string(BOARD) + ":" + std::to_string(ANSWER) + ":" + std::to_string(TOPIC) +
            ":Bo:Seen:",
        "body:" + std::to_string(TOPIC) + ":Wolves:2", "body:0:Gone:0"};
    EXPECT_EQ(boards.calls, expected);
    EXPECT_EQ(boards.lines, (std::vector<std::u16string>{u"Beware.", u""}));
}

TEST_F(BoardMessagesTest, TextsAreCutToTheirLimitsAndBoundedByTheMessage)
{
    message(TOPIC);
    // The title's field is 30 bytes and ends at its first NUL.
    Deliver(Msg(0x71).u8(0).u32(BOARD).text(std::string(40, 'T'), 40).Var());
    Deliver(Msg(0x71).u8(0).u32(BOARD).text("Short", 30).Var());
    Deliver(ts::BoardSummaryMessage(BOARD, TOPIC, 0, std::string(40, 'p'), std::string(100, 's'), "t"));
    // A count of 0 is the empty text; a count past the end keeps the bytes there are.
    Deliver(Msg(0x71).u8(1).u32(BOARD).u32(TOPIC).u32(0).u8(0).u8(0).u8(200).u8('a').u8('b').Var());
    // Cut before the time's count: dropped.
    Deliver(Msg(0x71).u8(1).u32(BOARD).u32(TOPIC).u32(0).u8(0).u8(0).Var());
    ASSERT_EQ(boards.calls.size(), 4u);
    EXPECT_EQ(boards.calls[0], "open:" + std::to_string(BOARD) + ":" + std::string(30, 'T'));
    EXPECT_EQ(boards.calls[1], "open:" + std::to_string(BOARD) + ":Short");
    EXPECT_EQ(boards.calls[2], "summary:" + std::to_string(BOARD) + ":" + std::to_string(TOPIC) +
                                   ":0:" + std::string(29, 'p') + ":" + std::string(79, 's') + ":t");
    EXPECT_EQ(boards.calls[3], "summary:" + std::to_string(BOARD) + ":" + std::to_string(TOPIC) + ":0:::ab");
}

TEST_F(BoardMessagesTest, ABodyKeepsEightyLinesOfEightyCharacters)
{
    message(TOPIC);
    std::vector<std::string> lines(90, "x");
    lines[0] = std::string(120, 'w');
    Deliver(ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Long", "noon", lines));
    ASSERT_EQ(boards.calls.size(), 1u);
    EXPECT_EQ(boards.lines.size(), BoardMessages::MAX_BODY_LINES);
    EXPECT_EQ(boards.lines[0], std::u16string(80, u'w'));
    // The item pairs are skipped by their count; a message that stops in them is dropped.
    Bytes cut = ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Cut", "noon", {"a"});
    cut.resize(cut.size() - 3);
    cut[2] = static_cast<uint8_t>(cut.size());
    Deliver(cut);
    EXPECT_EQ(boards.calls.size(), 2u) << "the lines that are whole are kept";
}

TEST_F(BoardMessagesTest, ABodyLineEndsOneByteBeforeItsCount)
{
    message(TOPIC);
    // {count, the bytes that follow it, the line shown}: the last counted byte is the line's end,
    // whether the shard put its NUL there or not.
    const struct {
        uint8_t count;
        std::string bytes;
        std::u16string shown;
    } CASES[] = {
        {3, std::string("Hi\0", 3), u"Hi"}, {5, "Hello", u"Hell"}, {1, "x", u""}, {0, "", u""},
        {4, "\xC3\xA9t!", u"\u00e9t!"}, // characters are counted, not bytes
    };
    Msg body(0x71);
    body.u8(2).u32(BOARD).u32(TOPIC).u8(0).u8(0).u8(0).u16(0).u16(0).u8(0).u8(std::size(CASES));
    for (const auto& c : CASES)
        body.u8(c.count).text(c.bytes, c.bytes.size());
    Deliver(body.Var());
    ASSERT_EQ(boards.lines.size(), std::size(CASES));
    for (size_t i = 0; i < std::size(CASES); ++i)
        EXPECT_EQ(boards.lines[i], CASES[i].shown) << "line " << i;
}

TEST_F(BoardMessagesTest, ACutBodyStillAnswersThePendingRequest)
{
    message(TOPIC);
    // Each cut ends the message before its line count: no view opens, but the body is the answer
    // the board waited for, so it reaches the windows as a message without its item.
    const Bytes whole = ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Cut", "noon", {});
    const struct {
        const char* where;
        size_t keep; // bytes kept of the whole message
    } CASES[] = {
        {"in the poster's text", 3 + 1 + 4 + 4 + 2},
        {"in the item pairs", whole.size() - 3},
        {"before the line count", whole.size() - 1},
    };
    for (const auto& c : CASES) {
        boards.calls.clear();
        Bytes cut(whole.begin(), whole.begin() + c.keep);
        cut[1] = static_cast<uint8_t>(cut.size() >> 8);
        cut[2] = static_cast<uint8_t>(cut.size());
        Deliver(cut);
        ASSERT_EQ(boards.calls.size(), 1u) << c.where;
        EXPECT_EQ(boards.calls[0].rfind("body:0:", 0), 0u) << c.where << ": " << boards.calls[0];
    }
}

} // namespace

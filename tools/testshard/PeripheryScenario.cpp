/*
 * Holds a fixed scene of a board, a chart, an arrow and a help call, and builds both directions of
 * its traffic. The set-up functions return messages in the order to send them, using the fixture
 * builders or bytes put together here. The Expected functions write out the client's answers by
 * hand; those of variable length reserve two bytes after the id, which WithLength fills in last.
 * Both directions use the same constants, so an answer can be compared whole with what the client
 * sent.
 */
#include "testshard/PeripheryScenario.h"

#include "testshard/PeripheryFixtures.h"
#include "testshard/TestShard.h"

#include <algorithm>

namespace testshard::periphery {

namespace {

// The length counts the whole message, its id and the length itself included. It must come after
// the last append, and the message must already have bytes 1 and 2 reserved, or it would overwrite
// content.
Bytes WithLength(Bytes m)
{
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

// A count byte that holds the NUL, the text and its NUL; an empty subject is the count 0 alone,
// an empty body line its NUL.
void AppendCounted(Bytes& to, const std::string& text, bool emptyIsZero = true)
{
    if (text.empty() && emptyIsZero) {
        to.push_back(0);
        return;
    }
    // Nothing is cut here, so the text must stay within 254 bytes for the count to hold. "Bo"
    // becomes 03 42 6F 00.
    to.push_back(uint8_t(text.size() + 1));
    to.insert(to.end(), text.begin(), text.end());
    to.push_back(0);
}

// A negative z goes out as its two's complement byte, -1 as FF.
Bytes WorldItem(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, int8_t z)
{
    Bytes item;
    AppendBe32(item, serial);
    AppendBe16(item, graphic);
    AppendBe16(item, x);
    AppendBe16(item, y);
    item.push_back(uint8_t(z));
    return VariableMessage(0x1A, item);
}

} // namespace

std::vector<Bytes> BoardSetUp(uint16_t x, uint16_t y, int8_t z)
{
    return {WorldItem(BOARD, BOARD_GRAPHIC, uint16_t(x + 1), y, z), BoardOpenMessage(BOARD, BOARD_TITLE),
            BoardItemMessage(TOPIC, BOARD), BoardItemMessage(ANSWER, BOARD)};
}

namespace {

// The board's messages: each its serial, the one it answers, its poster, subject and time.
struct BoardPost {
    uint32_t message, replyTo;
    const char *poster, *subject, *time;
};
// PostOf picks by position, so the topic must stay first. A replyTo of 0 marks the start of a
// thread.
constexpr BoardPost BOARD_POSTS[2] = {{TOPIC, 0, "Ann", "Wolves by the mill", "noon"},
                                      {ANSWER, TOPIC, "Bo", "Seen them", "one"}};

// Does not check the serial: whatever is not TOPIC gets the answer's entry.
const BoardPost& PostOf(uint32_t message)
{
    return message == TOPIC ? BOARD_POSTS[0] : BOARD_POSTS[1];
}

} // namespace

std::vector<Bytes> BoardSummaries()
{
    std::vector<Bytes> out;
    for (const BoardPost& p : BOARD_POSTS)
        out.push_back(BoardSummaryMessage(BOARD, p.message, p.replyTo, p.poster, p.subject, p.time));
    return out;
}

// Only the subject can differ from the summary; poster and time come from the table.
Bytes BoardBody(uint32_t message, const std::string& subject, const std::vector<std::string>& lines)
{
    const BoardPost& post = PostOf(message);
    return BoardBodyMessage(BOARD, message, post.poster, subject, post.time, lines);
}

Bytes BoardBody(uint32_t message, const std::vector<std::string>& lines)
{
    return BoardBody(message, PostOf(message).subject, lines);
}

// Comes to 12 bytes for either kind, so the length bytes are 00 0C.
Bytes ExpectedBoardRequest(uint8_t kind, uint32_t message)
{
    Bytes m{0x71, 0, 0, kind};
    AppendBe32(m, BOARD);
    AppendBe32(m, message);
    return WithLength(m);
}

Bytes ExpectedBoardPost(uint32_t replyTo, const std::string& subject, const std::vector<std::string>& lines)
{
    Bytes m{0x71, 0, 0, 5};
    AppendBe32(m, BOARD);
    AppendBe32(m, replyTo);
    AppendCounted(m, subject);
    m.push_back(uint8_t(lines.size()));
    // An empty line goes out as 01 00, a count and its NUL, whereas an empty subject above is a
    // single 00.
    for (const std::string& line : lines)
        AppendCounted(m, line, false);
    return WithLength(m);
}

std::vector<Bytes> ChartSetUp(uint16_t x, uint16_t y, int8_t z, const std::vector<std::pair<int, int>>& pins)
{
    std::vector<Bytes> out{WorldItem(CHART, CHART_GRAPHIC, uint16_t(x + 1), y, z)};
    Bytes display{0x90};
    AppendBe32(display, CHART);
    // After the art come the two corners of the world rectangle and the chart's size. The 400 by
    // 300 cells lie on an area of 200 by 150, so one chart unit spans two cells.
    for (int v : {int(CHART_ART), 1000, 1000, 1400, 1300, CHART_WIDTH, CHART_HEIGHT})
        AppendBe16(display, uint16_t(v));
    out.push_back(display);
    // Action 7 with 1 in the number field switches editing on; the point is left at 0, 0.
    out.push_back(PinEdit(7, 1, 0, 0));
    for (const auto& [px, py] : pins)
        out.push_back(PinEdit(1, 0, px, py));
    return out;
}

// Coordinates are narrowed to 16 bits, so -1 would go out as FF FF.
Bytes PinEdit(uint8_t action, uint8_t number, int x, int y)
{
    Bytes m{0x56};
    AppendBe32(m, CHART);
    m.push_back(action);
    m.push_back(number);
    AppendBe16(m, uint16_t(x));
    AppendBe16(m, uint16_t(y));
    return m;
}

Bytes ArrowMessage(bool shown, uint16_t x, uint16_t y)
{
    Bytes m{0xBA, uint8_t(shown ? 1 : 0)};
    AppendBe16(m, x);
    AppendBe16(m, y);
    return m;
}

// The length is written out as 00 06 because this message does not vary in size.
Bytes ExpectedArrowClick(uint8_t button)
{
    return {0xBF, 0x00, 0x06, 0x00, 0x07, button};
}

Bytes QueueCountMessage(uint32_t calls)
{
    // These two zeros are no reserved length: the message has a fixed size of seven bytes and does
    // not pass through WithLength.
    Bytes m{0xCB, 0, 0};
    AppendBe32(m, calls);
    return m;
}

// The shard name, facet, volume and rank keep the fixture's defaults.
Bytes CallMessage()
{
    PageCallFixture c;
    c.callId = CALL_ID;
    c.customerNumber = 3;
    c.customerNumber2 = 4;
    c.customerSerial = CUSTOMER;
    c.name = "Dana";
    c.callTime = 3661;
    c.x = 1200;
    c.y = 900;
    c.z = 5;
    c.type = 0;
    c.sameShard = true;
    c.tag = "GQ1";
    c.text = u"I am stuck";
    return PageCallMessage(c);
}

// "ab" gives 12 00 07, the type, 61 62 and 00; the length covers the NUL.
Bytes ExpectedTextCommand(uint8_t type, const std::string& text)
{
    Bytes m{0x12, 0, 0, type};
    m.insert(m.end(), text.begin(), text.end());
    m.push_back(0);
    return WithLength(m);
}

Bytes ExpectedEscalation(const std::u16string& note)
{
    Bytes m{0x12, 0, 0, 0xEF, '1', '4', 0};
    // Counts bytes, unlike PageCallMessage, which counts units. The note "Hi" gives 00 04 and then
    // 48 00 69 00, in a message of 13 bytes.
    AppendBe16(m, uint16_t(note.size() * 2));
    for (char16_t unit : note) {
        m.push_back(uint8_t(unit));
        m.push_back(uint8_t(unit >> 8));
    }
    return WithLength(m);
}

// Widens each character with a zero high byte and looks for the run anywhere in the message, so
// text around it does not matter. An empty text is found in any 0xAD message.
bool SpeechCarries(const Bytes& message, const std::string& text)
{
    Bytes wide;
    for (char c : text) {
        wide.push_back(0);
        wide.push_back(uint8_t(c));
    }
    return !message.empty() && message[0] == 0xAD &&
           std::search(message.begin(), message.end(), wide.begin(), wide.end()) != message.end();
}

} // namespace testshard::periphery

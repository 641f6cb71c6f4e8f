// The periphery scenarios: what the shard sends to put a bulletin board, a course chart, the
// pointer arrow and a staff member's help call in front of the client, and the bytes the client
// must answer with, encoded here on their own so an end-to-end run holds the client's builders to
// the wire format rather than to themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard::periphery {

using Bytes = std::vector<uint8_t>;

// The board: the kit's notice board beside the player (a container in the demo tile data)
// carrying two messages, a thread's first message and a reply to it.
constexpr uint32_t BOARD = 0x40000B21;
constexpr uint16_t BOARD_GRAPHIC = 239;
constexpr uint32_t TOPIC = 0x40000C21, ANSWER = 0x40000C22;
constexpr const char* BOARD_TITLE = "Town board";

// The board at the player's cell + (1, 0), opened, then its two message items.
std::vector<Bytes> BoardSetUp(uint16_t x, uint16_t y, int8_t z);
// The summaries of both messages, and a message's body: under the poster and time its summary
// shows, and the summary's subject unless another is given.
std::vector<Bytes> BoardSummaries();
Bytes BoardBody(uint32_t message, const std::string& subject, const std::vector<std::string>& lines);
Bytes BoardBody(uint32_t message, const std::vector<std::string>& lines);
// 0x71 from the client: a summary (4) or body (3) request, and a post (5) under a message (0 for
// a new thread) with its subject and lines as counted UTF-8 (an empty text is the count 0).
Bytes ExpectedBoardRequest(uint8_t kind, uint32_t message);
Bytes ExpectedBoardPost(uint32_t replyTo, const std::string& subject, const std::vector<std::string>& lines);

// The chart: a map item beside the player shown as the framed chart of a world rectangle, with
// editing switched on by the server.
constexpr uint32_t CHART = 0x40000E21;
constexpr uint16_t CHART_GRAPHIC = 212;
constexpr uint16_t CHART_ART = 5021;
constexpr int CHART_WIDTH = 200, CHART_HEIGHT = 150;
// The map item, its 0x90 and the server's pins in chart-area coordinates.
std::vector<Bytes> ChartSetUp(uint16_t x, uint16_t y, int8_t z, const std::vector<std::pair<int, int>>& pins);
// 0x56 of either side: the action, the pin number and a point in chart-area coordinates.
Bytes PinEdit(uint8_t action, uint8_t number, int x, int y);

// 0xBA: the arrow shown (or hidden) towards a cell.
Bytes ArrowMessage(bool shown, uint16_t x, uint16_t y);
// 0xBF 0x07 from the client: 0 for the left button, 1 for the right.
Bytes ExpectedArrowClick(uint8_t button);

// The staff queue: the count of waiting calls (0xCB) and one call from this shard.
constexpr uint32_t CALL_ID = 77;
constexpr uint32_t CUSTOMER = 0x00000555;
Bytes QueueCountMessage(uint32_t calls);
Bytes CallMessage();
// 0x12 from the client: a text command of a type with its text and NUL.
Bytes ExpectedTextCommand(uint8_t type, const std::string& text);
// 0x12 0xEF: the escalation with the note's UTF-16 in little-endian order.
Bytes ExpectedEscalation(const std::u16string& note);
// Whether a speech message (0xAD) carries an 8-bit text (its units are big-endian UTF-16).
bool SpeechCarries(const Bytes& message, const std::string& text);

} // namespace testshard::periphery

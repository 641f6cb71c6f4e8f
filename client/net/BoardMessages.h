// The bulletin boards' message 0x71 both ways. From the server: a board to open (kind 0), the
// summary of one posted message (1) and a message's full text (2); the handler reads and checks
// the fields and hands the windows' part up through BoardMessageServices, which the game windows
// install. From the client: a request for a body (3) or a summary (4), and a post (5).
//
// Every counted text is bounded by the message: a count that runs past it keeps the bytes there
// are, and a count of 0 is the empty text.
#pragma once

#include "core/ServiceSlot.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"

#include <cstdint>
#include <string>
#include <vector>

class CContainerObj;
class CDynamicObj;

// The texts of one posted message, cut to their limits.
struct BoardPostTexts {
    std::u16string poster;  // at most 29 characters
    std::u16string subject; // at most 79 characters
    std::u16string time;    // at most 79 characters
};

class BoardMessageServices {
public:
    virtual ~BoardMessageServices() = default;
    // The board window of a board object: the open one to the front, else a new one.
    virtual void openBoard(CDynamicObj* /*board*/, const std::u16string& /*title*/) = 0;
    // A subject line for a board that is a container; the parent is null for a new thread.
    virtual void boardSummary(CContainerObj* /*board*/, CDynamicObj* /*message*/, CDynamicObj* /*parent*/,
                              const BoardPostTexts& /*texts*/) = 0;
    // A message's text for its view; at most MAX_BODY_LINES lines. The message is null when its item
    // is not known or the message is cut short: no view opens, but the body has answered the
    // pending request.
    virtual void boardMessage(CDynamicObj* /*message*/, const BoardPostTexts& /*texts*/,
                              const std::vector<std::u16string>& /*lines*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullBoardMessageServices : public BoardMessageServices {
public:
    void openBoard(CDynamicObj* /*board*/, const std::u16string& /*title*/) override {}
    void boardSummary(CContainerObj* /*board*/, CDynamicObj* /*message*/, CDynamicObj* /*parent*/,
                      const BoardPostTexts& /*texts*/) override
    {
    }
    void boardMessage(CDynamicObj* /*message*/, const BoardPostTexts& /*texts*/,
                      const std::vector<std::u16string>& /*lines*/) override
    {
    }
};

namespace BoardMessages {

constexpr size_t POSTER_CHARS = 29;
constexpr size_t SUBJECT_CHARS = 79;
constexpr size_t TIME_CHARS = 79;
constexpr size_t TITLE_BYTES = 30;
constexpr size_t TITLE_CHARS = 31;
constexpr size_t MAX_BODY_LINES = 80;
constexpr size_t LINE_CHARS = 80;

enum Kind : uint8_t {
    OPEN_BOARD = 0,
    SUMMARY = 1,
    MESSAGE = 2,
    REQUEST_BODY = 3,
    REQUEST_SUMMARY = 4,
    POST = 5
};

struct State {
    ServiceSlot<BoardMessageServices, NullBoardMessageServices> services;
};
State& state();

// Null restores the do-nothing defaults.
void SetServices(BoardMessageServices* services);
BoardMessageServices& Services();

} // namespace BoardMessages

void HandleBulletinBoard(PacketReader& message); // 0x71

// 0x71 kind 3 (a body) or 4 (a summary) of a message on a board.
void BuildBoardRequest(PacketBuffer& buffer, uint8_t kind, uint32_t board, uint32_t message);
// 0x71 kind 5: a post on a board, as a reply (replyTo non-zero) or a new thread. Texts go as
// counted UTF-8 with their NUL; at most 255 lines.
void BuildBoardPost(PacketBuffer& buffer, uint32_t board, uint32_t replyTo, const std::u16string& subject,
                    const std::vector<std::u16string>& lines);

// Installs the handler in the dispatcher.
void RegisterBoardHandlers();

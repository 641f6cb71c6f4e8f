// The server's messages of the periphery windows as the test shard sends them: the hue picker,
// the bulletin boards, the course chart's pins, the pointer arrow and the staff's page queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

// 0x95: the hue picker for an object, the value the answer echoes and the object's graphic.
std::vector<uint8_t> HuePickerMessage(uint32_t serial, uint16_t value, uint16_t graphic);

// 0x71 from the server: a board to open, one message's summary (parent 0 for a new thread) and a
// message's text. Texts go as counted UTF-8 with their NUL.
std::vector<uint8_t> BoardOpenMessage(uint32_t board, const std::string& title);
std::vector<uint8_t> BoardSummaryMessage(uint32_t board, uint32_t message, uint32_t parent,
                                         const std::string& poster, const std::string& subject,
                                         const std::string& time);
std::vector<uint8_t> BoardBodyMessage(uint32_t board, uint32_t message, const std::string& poster,
                                      const std::string& subject, const std::string& time,
                                      const std::vector<std::string>& lines);
// 0xC3: a help call for the staff's queue (callId 0xFFFFFFFF for none).
struct PageCallFixture {
    uint32_t callId = 0xFFFFFFFF;
    uint32_t customerNumber = 0, customerNumber2 = 0, customerSerial = 0xFFFFFFFF;
    std::string name, shard;
    uint32_t callTime = 0;
    uint16_t facet = 0;
    uint32_t x = 0, y = 0;
    int32_t z = 0;
    uint32_t volume = 0, rank = 0, type = 0;
    bool sameShard = true;
    std::string tag;
    std::u16string text;
};
std::vector<uint8_t> PageCallMessage(const PageCallFixture& call);

// 0x25: a message item put on a board.
std::vector<uint8_t> BoardItemMessage(uint32_t message, uint32_t board);

} // namespace testshard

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
// 0x25: a message item put on a board.
std::vector<uint8_t> BoardItemMessage(uint32_t message, uint32_t board);

} // namespace testshard

// The demo world's quest: the healer's question, put as a server window (0xB0) of the shard's own
// layout, with its two answers as the kit's labelled Yes and No buttons, and what the healer says
// to the reply (0xB1) each answer sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard::demo::quest {

constexpr uint32_t GUMP_ID = 0x0000D0E5;
// The reply buttons' ids; 0 is the window closed without an answer.
constexpr uint32_t YES = 1, NO = 2;
// The window's size, and the buttons' places in it.
constexpr int WIDTH = 320, HEIGHT = 210;
struct Place {
    int x, y;
};
constexpr Place YES_AT{70, 166}, NO_AT{210, 166};

std::string Layout();
std::vector<std::u16string> Lines();
// 0xB0 of the question, from the quest giver.
std::vector<uint8_t> QuestionMessage(uint32_t giver);
// What the giver answers to the button the reply names.
std::u16string Answer(uint32_t button);

} // namespace testshard::demo::quest

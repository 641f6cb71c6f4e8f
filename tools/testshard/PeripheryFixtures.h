// The server's messages of the periphery windows as the test shard sends them: the hue picker,
// the bulletin boards, the course chart's pins, the pointer arrow and the staff's page queue.
#pragma once

#include <cstdint>
#include <vector>

namespace testshard {

// 0x95: the hue picker for an object, the value the answer echoes and the object's graphic.
std::vector<uint8_t> HuePickerMessage(uint32_t serial, uint16_t value, uint16_t graphic);

} // namespace testshard

#include "testshard/PeripheryFixtures.h"

#include "testshard/TestShard.h"

namespace testshard {

std::vector<uint8_t> HuePickerMessage(uint32_t serial, uint16_t value, uint16_t graphic)
{
    std::vector<uint8_t> m{0x95};
    AppendBe32(m, serial);
    AppendBe16(m, value);
    AppendBe16(m, graphic);
    return m;
}

} // namespace testshard

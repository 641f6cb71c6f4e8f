// Region files ("regions.ksd") in the three layouts the client reads, chosen by the first word:
// A without a marker (58-byte records), B after the marker 0xFACE (103 bytes), C after a marker
// above it (107 bytes). The demo installation carries the demo regions in layout C.
#pragma once

#include "datakit/Installation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct RegionDesc {
    int index = 0;
    std::string name;
    std::array<uint16_t, 6> values{};
    std::string secondName;
    std::array<uint16_t, 3> moreValues{};
    uint8_t flag = 0;
    uint16_t lastValue = 0;
};

enum class RegionLayout { A, B, C };

// The whole file; fields a layout lacks are not written.
Bytes RegionsFile(RegionLayout layout, const std::vector<RegionDesc>& regions);
std::vector<RegionDesc> DemoRegions();

} // namespace datakit

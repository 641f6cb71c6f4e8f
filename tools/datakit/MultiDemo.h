// The demo multis: two customisable houses (10 x 10 and 14 x 8 cells), a staircase and a boat, in
// the multi data files (pair 13/14), built from the demo world's tiles.
#pragma once

#include "datakit/Installation.h"

#include <cstdint>
#include <vector>

namespace datakit {

struct MultiDemo {
    static constexpr int HOUSE_10X10 = 100;
    static constexpr int HOUSE_14X8 = 101;
    static constexpr int STAIRCASE = 102;
    static constexpr int BOAT = 103;
    // Offsets of the houses' cells: 10 x 10 covers x, y -4..5; 14 x 8 covers x -6..7, y -3..4.
    static constexpr int SMALL_MIN = -4;
    static constexpr int SMALL_MAX = 5;
    static constexpr int LONG_MIN_X = -6;
    static constexpr int LONG_MAX_X = 7;
    static constexpr int LONG_MIN_Y = -3;
    static constexpr int LONG_MAX_Y = 4;
    // The table records' keys and categories.
    static constexpr int WALL_CATEGORY = 3;
    static constexpr int MISC_CATEGORY = 1;
};

// The house part tables ("walls.txt" and the others) and "suppinfo.txt", text with two header
// lines, naming the demo world's tiles: a wall with a window alternate, floor, glass door, the
// staircase multi and its step, a barrel and a lamp teleporter.
void AddHousePartTables(Installation& inst);

// One record of the multi data: graphic, offsets, flags (1 shows the component).
struct MultiRecordDesc {
    uint16_t graphic;
    int16_t x;
    int16_t y;
    int16_t z;
    uint32_t flags = 1;
};

// Records in the multi data file's layout (12 bytes each, little-endian).
Bytes MultiRecords(const std::vector<MultiRecordDesc>& records);
// Records as a message carries them (big-endian).
Bytes MultiRecordsNetwork(const std::vector<MultiRecordDesc>& records);
std::vector<MultiRecordDesc> DemoMultiRecords(int multiId);
void AddMultiDemoData(Installation& inst);

} // namespace datakit

// Encoders of the world's data formats: the tile data file, map blocks cell by cell, statics
// runs, the animated-art table and the body conversion text.
#pragma once

#include "datakit/Installation.h"

#include <array>
#include <string>
#include <vector>

namespace datakit {

struct LandTileDesc {
    int id;
    uint32_t flags;
    uint16_t texture;
    std::string name;
};

struct ItemTileDesc {
    int id;
    uint32_t flags;
    uint8_t weight = 0;
    uint8_t quality = 0;
    uint16_t miscValue = 0;
    uint16_t animation = 0;
    uint16_t hue = 0;
    uint16_t value = 0;
    uint8_t height = 0;
    std::string name;
};

// The whole "tiledata.ksd" (land and item sections, every group header written); rows not given
// are zero. Names longer than 20 bytes are cut.
Bytes TileDataFile(const std::vector<LandTileDesc>& land, const std::vector<ItemTileDesc>& items);
// One group of a server tile-data update: the 4-byte header and 32 records in the file layout.
Bytes ItemTileGroup(const std::vector<ItemTileDesc>& items, int group, uint32_t header = 0);

struct MapCellDesc {
    uint16_t tile = 0;
    int8_t z = 0;
};
// A 196-byte map block from its 64 cells, index (y mod 8) x 8 + (x mod 8).
Bytes MapBlockCells(int32_t header, const std::array<MapCellDesc, 64>& cells);
// The same block written to the 196 bytes at `out`: a whole facet is hundreds of thousands of
// blocks, and a buffer for each one costs a generator more than the cells do.
void PutMapBlockCells(uint8_t* out, int32_t header, const std::array<MapCellDesc, 64>& cells);

struct StaticDesc {
    uint16_t graphic;
    uint8_t x; // within the block
    uint8_t y;
    int8_t z;
    uint16_t hue = 0;
};
Bytes StaticsRun(const std::vector<StaticDesc>& statics);
void AppendStaticsRun(Bytes& out, const std::vector<StaticDesc>& statics);

struct AnimDataDesc {
    int graphic;
    std::vector<int8_t> offsets; // at most 64
    uint8_t interval;
    uint8_t start = 0;
};
// The whole "animdata.ksd": 2048 groups of a header and 8 records of 68 bytes.
Bytes AnimDataFile(const std::vector<AnimDataDesc>& entries);

} // namespace datakit

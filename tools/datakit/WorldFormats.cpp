/*
 * Turns descriptions of tiles, map cells, statics and animations into the little-endian layouts of
 * the world data. The tile and animation tables start as a zeroed buffer of the final size, and a
 * record's offset is worked out from its id, so distinct ids may come in any order. Map cells and
 * statics instead keep the order of their input.
 */
#include "datakit/WorldFormats.h"

#include "datakit/ArtEncoders.h"

#include <algorithm>
#include <cstring>

namespace datakit {

namespace {

// A land record is flags 4, texture 2 and name 20 bytes, 26 in all; an item record takes 37. Each
// group puts a 4-byte header before its 32 records.
constexpr size_t LAND_GROUP = 4 + 32 * 26;
constexpr size_t ITEM_GROUP = 4 + 32 * 37;
constexpr size_t ITEM_SECTION = 512 * LAND_GROUP;
constexpr size_t TILEDATA_SIZE = ITEM_SECTION + 512 * ITEM_GROUP;
constexpr int ROWS = 0x4000;

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A name of 20 bytes fills the field and has no terminator. A shorter one copies only its own
// bytes, so the field must be zero beforehand or an older tail would remain.
void putName(uint8_t* p, const std::string& name)
{
    std::memcpy(p, name.data(), std::min<size_t>(name.size(), 20));
}

void writeItem(uint8_t* p, const ItemTileDesc& item)
{
    put32(p, item.flags);
    p[4] = item.weight;
    p[5] = item.quality;
    put16(p + 6, item.miscValue);
    // Bytes 8 and 9 of the record are not written and keep the buffer's zeros.
    put16(p + 10, item.animation);
    put16(p + 12, item.hue);
    put16(p + 14, item.value);
    p[16] = item.height;
    putName(p + 17, item.name);
}

} // namespace

Bytes TileDataFile(const std::vector<LandTileDesc>& land, const std::vector<ItemTileDesc>& items)
{
    Bytes out(TILEDATA_SIZE, 0);
    for (size_t g = 0; g < 512; ++g) {
        put32(out.data() + g * LAND_GROUP, static_cast<uint32_t>(0xA0000000u | g));
        put32(out.data() + ITEM_SECTION + g * ITEM_GROUP, static_cast<uint32_t>(0xB0000000u | g));
    }
    for (const LandTileDesc& t : land) {
        // An id outside 0-16383 would land outside the land section, so its row is dropped.
        if (t.id < 0 || t.id >= ROWS)
            continue;
        uint8_t* p = out.data() + (t.id / 32) * LAND_GROUP + 4 + (t.id % 32) * 26;
        put32(p, t.flags);
        put16(p + 4, t.texture);
        putName(p + 6, t.name);
    }
    for (const ItemTileDesc& t : items) {
        if (t.id < 0 || t.id >= ROWS)
            continue;
        // Item 213 is record 21 of group 6: 428032 + 6 x 1188 + 4 + 21 x 37 = byte 435941.
        writeItem(out.data() + ITEM_SECTION + (t.id / 32) * ITEM_GROUP + 4 + (t.id % 32) * 37, t);
    }
    return out;
}

Bytes ItemTileGroup(const std::vector<ItemTileDesc>& items, int group, uint32_t header)
{
    Bytes out(ITEM_GROUP, 0);
    put32(out.data(), header);
    // Group numbers run through land first, so item groups start at 512: group 518 gives 192 and
    // takes ids 192-223.
    int first = (group - 512) * 32;
    for (const ItemTileDesc& t : items)
        if (t.id >= first && t.id < first + 32)
            writeItem(out.data() + 4 + (t.id - first) * 37, t);
    return out;
}

Bytes MapBlockCells(int32_t header, const std::array<MapCellDesc, 64>& cells)
{
    Bytes out(196, 0);
    PutMapBlockCells(out.data(), header, cells);
    return out;
}

void PutMapBlockCells(uint8_t* out, int32_t header, const std::array<MapCellDesc, 64>& cells)
{
    put32(out, static_cast<uint32_t>(header));
    for (size_t i = 0; i < 64; ++i) {
        // Three bytes a cell: cell 9 (x 1, y 1) starts at 4 + 27 = 31, and a z of -5 is stored as
        // 0xFB.
        put16(out + 4 + i * 3, cells[i].tile);
        out[4 + i * 3 + 2] = static_cast<uint8_t>(cells[i].z);
    }
}

Bytes StaticsRun(const std::vector<StaticDesc>& statics)
{
    Bytes out;
    AppendStaticsRun(out, statics);
    return out;
}

void AppendStaticsRun(Bytes& out, const std::vector<StaticDesc>& statics)
{
    // Seven bytes a static, added after what `out` already holds, so the runs of several blocks
    // can share one buffer.
    for (const StaticDesc& s : statics) {
        PutLE16(out, s.graphic);
        out.push_back(s.x);
        out.push_back(s.y);
        out.push_back(static_cast<uint8_t>(s.z));
        PutLE16(out, s.hue);
    }
}

Bytes AnimDataFile(const std::vector<AnimDataDesc>& entries)
{
    constexpr size_t RECORD = 68;
    constexpr size_t GROUP = 4 + 8 * RECORD;
    Bytes out(ROWS / 8 * GROUP, 0);
    for (const AnimDataDesc& e : entries) {
        if (e.graphic < 0 || e.graphic >= ROWS)
            continue;
        // The group headers stay zero here. Graphic 213 is record 5 of group 26: 26 x 548 + 4 + 5
        // x 68 = byte 14592.
        uint8_t* p = out.data() + (e.graphic / 8) * GROUP + 4 + (e.graphic % 8) * RECORD;
        // Offsets have bytes 0-63 of the record; a longer list would run into the four bytes
        // written below.
        size_t count = std::min<size_t>(e.offsets.size(), 64);
        for (size_t i = 0; i < count; ++i)
            p[i] = static_cast<uint8_t>(e.offsets[i]);
        p[64] = 0; // current frame
        p[65] = static_cast<uint8_t>(count);
        p[66] = e.interval;
        p[67] = e.start;
    }
    return out;
}

} // namespace datakit

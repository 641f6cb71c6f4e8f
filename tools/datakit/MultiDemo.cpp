/*
 * Builds a few small structures as lists of tile records, turns such lists into bytes, and writes
 * text tables that name the same tiles. DemoMultiRecords picks the list for an id; MultiRecords
 * and MultiRecordsNetwork pass a list through one shared encoder and differ only in byte order.
 * AddMultiDemoData ties it together: it adds the text tables first, then stores the little-endian
 * form of the four structures. Nothing is kept between calls, so the results depend only on the
 * arguments and constants.
 */
#include "datakit/MultiDemo.h"

#include "datakit/WorldDemo.h"

#include <string>

namespace datakit {

namespace {

using W = DemoWorld;

// The narrowing cast keeps the low byte, so the shift alone decides the order: 0x1234 goes out as
// 12 34 when big is set and as 34 12 otherwise.
void put16(Bytes& out, uint16_t v, bool big)
{
    out.push_back(static_cast<uint8_t>(big ? v >> 8 : v));
    out.push_back(static_cast<uint8_t>(big ? v : v >> 8));
}

void put32(Bytes& out, uint32_t v, bool big)
{
    // The shifts run 24, 16, 8, 0 for big and 0, 8, 16, 24 for little.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (big ? 24 - 8 * i : 8 * i)));
}

Bytes encode(const std::vector<MultiRecordDesc>& records, bool big)
{
    Bytes out;
    for (const MultiRecordDesc& r : records) {
        put16(out, r.graphic, big);
        // Offsets are signed; the cast keeps their two's complement bits, so -4 becomes 0xFFFC and
        // is written FC FF in little-endian order.
        put16(out, static_cast<uint16_t>(r.x), big);
        put16(out, static_cast<uint16_t>(r.y), big);
        put16(out, static_cast<uint16_t>(r.z), big);
        put32(out, r.flags, big);
    }
    return out;
}

// A foundation: floor on every cell, walls on the border, and a hidden marker record that the
// client must not show.
std::vector<MultiRecordDesc> house(int minX, int maxX, int minY, int maxY)
{
    // The last value is the flags field, which defaults to 1; it must be given as 0 here to keep
    // this record from being shown. The staircase and the boat start with the same record.
    std::vector<MultiRecordDesc> records = {{1, 0, 0, 0, 0}};
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            auto cx = static_cast<int16_t>(x), cy = static_cast<int16_t>(y);
            records.push_back({static_cast<uint16_t>(W::FLOOR), cx, cy, 0});
            // A border cell gets its wall in addition to its floor, 7 higher. For the 10 x 10
            // house that makes 100 floors and 36 walls, 138 records with the two hidden ones, or
            // 1656 bytes.
            if (x == minX || x == maxX || y == minY || y == maxY)
                records.push_back({static_cast<uint16_t>(W::WALL), cx, cy, 7});
        }
    records.push_back({static_cast<uint16_t>(W::CRATE), 0, 0, 7, 0});
    return records;
}

} // namespace

Bytes MultiRecords(const std::vector<MultiRecordDesc>& records)
{
    return encode(records, false);
}

Bytes MultiRecordsNetwork(const std::vector<MultiRecordDesc>& records)
{
    return encode(records, true);
}

std::vector<MultiRecordDesc> DemoMultiRecords(int multiId)
{
    using M = MultiDemo;
    switch (multiId) {
    case M::HOUSE_10X10:
        return house(M::SMALL_MIN, M::SMALL_MAX, M::SMALL_MIN, M::SMALL_MAX);
    case M::HOUSE_14X8:
        return house(M::LONG_MIN_X, M::LONG_MAX_X, M::LONG_MIN_Y, M::LONG_MAX_Y);
    case M::STAIRCASE: {
        // Four steps climbing northwards, each 5 higher, on blocks below.
        std::vector<MultiRecordDesc> records = {{1, 0, 0, 0, 0}};
        // Step 0 lies at y 3, z 0 and step 3 at y 0, z 15: y falls as the height grows.
        for (int16_t step = 0; step < 4; ++step)
            records.push_back({static_cast<uint16_t>(W::STAIRS), 0, static_cast<int16_t>(3 - step),
                               static_cast<int16_t>(step * 5)});
        return records;
    }
    case M::BOAT: {
        std::vector<MultiRecordDesc> records = {{1, 0, 0, 0, 0}};
        for (int16_t y = -2; y <= 2; ++y)
            for (int16_t x = -1; x <= 1; ++x)
                records.push_back({static_cast<uint16_t>(W::FLOOR), x, y, 0});
        records.push_back({static_cast<uint16_t>(W::TRUNK), 0, 0, 1});
        return records;
    }
    // An unknown id gives an empty list, which encodes to no bytes.
    default:
        return {};
    }
}

void AddHousePartTables(Installation& inst)
{
    using M = MultiDemo;
    const std::string wall = std::to_string(W::WALL), floor = std::to_string(W::FLOOR),
                      glass = std::to_string(W::GLASS), stairs = std::to_string(W::STAIRS);
    // Joins n copies with single spaces and no trailing one, so callers add the separators around
    // the result themselves.
    auto repeat = [](const std::string& id, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (i ? " " : "") + id;
        return out;
    };
    const std::string head = "# demo house parts\r\n# columns as the client reads them\r\n";
    // Both rows have 15 columns; the second names four walls and fills the rest with zeros to keep
    // that width.
    inst.addTextFile("walls.txt", head + std::to_string(M::WALL_CATEGORY) + " 0 1 " + repeat(wall, 8) +
                                      " 0 " + glass + " 0 0\r\n" + std::to_string(M::WALL_CATEGORY) +
                                      " 1 0 " + repeat(wall, 4) + " 0 0 0 0 0 0 0 0\r\n");
    // The second row pads its eight floors with eight zeros to match the first row's 17 columns.
    inst.addTextFile("floors.txt", head + "0 " + repeat(floor, 16) + "\r\n1 " + repeat(floor, 8) + " " +
                                       repeat("0", 8) + "\r\n");
    inst.addTextFile("doors.txt", head + "0 " + repeat(glass, 8) + "\r\n");
    inst.addTextFile("stairs.txt", head + "0 " + stairs + " " + repeat(stairs, 8) + " " +
                                       std::to_string(M::STAIRCASE) + " 0 0 0\r\n");
    inst.addTextFile("misc.txt", head + std::to_string(M::MISC_CATEGORY) + " 0 1 " +
                                     repeat(std::to_string(W::BARREL), 8) + "\r\n");
    inst.addTextFile("teleprts.txt", head + "0 " + repeat(std::to_string(W::LAMP), 16) + "\r\n");
    // name, tile, 14 flag columns: walls stand on the west and north edges and the corner, join
    // east and west, and hold up the cell above them.
    inst.addTextFile("suppinfo.txt", head + "wall " + wall + " 1 1 0 0 1 0 0 0 1 0 1 1 1 1\r\n" + "floor " +
                                         floor + " 1 1 0 0 0 0 0 0 0 0 0 0 0 0\r\n" + "stairs " + stairs +
                                         " 1 1 0 0 0 0 0 0 0 0 0 0 0 0\r\n");
}

void AddMultiDemoData(Installation& inst)
{
    using M = MultiDemo;
    AddHousePartTables(inst);
    // An id listed here needs its own case in DemoMultiRecords, or an empty record would be stored
    // for it.
    for (int id : {M::HOUSE_10X10, M::HOUSE_14X8, M::STAIRCASE, M::BOAT})
        inst.addRecord(13, 14, id, MultiRecords(DemoMultiRecords(id)));
}

} // namespace datakit

/*
 * Encodes one small house design in four ways and builds the messages around it, so a test can
 * check that the client rebuilds the same parts from each encoding that carries them.
 * DesignComponents is the reference: the plain records are made from it directly, while the plane
 * encoding writes the crate, barrel and lamp by hand. A part that is moved or added there has to
 * be changed in the planes too. The Expected functions build the client's side of the exchange for
 * comparison.
 */
#include "testshard/HouseScenario.h"

#include "testshard/TestShard.h"

#include <algorithm>
#include <zlib.h>

namespace testshard::house {

namespace {

using Bytes = std::vector<uint8_t>;

// The kit's tiles the design is made of.
constexpr uint16_t WALL = 200, FLOOR = 201, BARREL = 205, LAMP = 207, CRATE = 209;

// `length` goes in as the room available and comes back as the bytes written, so the buffer is cut
// to it afterwards.
Bytes Compressed(const Bytes& plain)
{
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(length);
    compress(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()));
    out.resize(length);
    return out;
}

// Five bytes: the graphic high byte first, then offsets as single two's complement bytes, so x =
// -4 is written as FC.
void PlainRecord(Bytes& out, uint16_t graphic, int x, int y, int z)
{
    out.insert(out.end(), {uint8_t(graphic >> 8), uint8_t(graphic), uint8_t(x), uint8_t(y), uint8_t(z)});
}

// The records of the plain encodings: the ground floor on the inner cells, walls along the
// north row on storey 1, a barrel and a lamp inside.
Bytes PlainRecords()
{
    // Nineteen components of 5 bytes give 95 bytes.
    Bytes raw;
    for (const auto& [g, x, y, z] : DesignComponents())
        PlainRecord(raw, uint16_t(g), x, y, z);
    return raw;
}

// A four-byte header precedes the stream: kind and level share the first byte, the low bytes of
// both sizes follow, and the last byte holds their upper four bits. A raw size of 300 (0x12C) puts
// 2C in the second byte and 1 in the upper half of the fourth. Both sizes must stay below 4096.
void Plane(Bytes& out, int kind, int level, const Bytes& raw)
{
    const Bytes packed = Compressed(raw);
    out.push_back(uint8_t(kind << 4 | level));
    out.push_back(uint8_t(raw.size()));
    out.push_back(uint8_t(packed.size()));
    out.push_back(uint8_t(((raw.size() >> 8) << 4) | (packed.size() >> 8)));
    out.insert(out.end(), packed.begin(), packed.end());
}

} // namespace

std::vector<Component> DesignComponents()
{
    std::vector<Component> out;
    for (int x = -3; x <= 2; ++x)
        out.emplace_back(FLOOR, x, 1, 0);
    for (int x = -4; x <= 5; ++x)
        out.emplace_back(WALL, x, -4, 7);
    out.emplace_back(BARREL, 2, 2, 7);
    out.emplace_back(LAMP, -2, 3, 7);
    out.emplace_back(CRATE, 0, 0, 27);
    // Tuples sort by graphic first, so the walls (200) come before the floor (201). A list rebuilt
    // by the client must be sorted likewise before comparing.
    std::sort(out.begin(), out.end());
    return out;
}

Bytes HouseMessage(uint16_t x, uint16_t y)
{
    Bytes payload;
    AppendBe32(payload, HOUSE);
    // Adding 0x4000 marks the graphic as a multi; for 100 the field holds 0x4064.
    AppendBe16(payload, uint16_t(0x4000 + MULTI));
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    payload.push_back(0);
    return VariableMessage(0x1A, payload);
}

Bytes ItemMessage(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, int8_t z)
{
    Bytes payload;
    AppendBe32(payload, serial);
    AppendBe16(payload, graphic);
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    payload.push_back(uint8_t(z));
    return VariableMessage(0x1A, payload);
}

Bytes MultiTargetMessage(uint32_t cursor, uint16_t multi, int16_t x, int16_t y, int16_t z)
{
    Bytes m{0x99, 1};
    AppendBe32(m, cursor);
    // Twelve zero bytes bring the multi's number to offset 18, in a message of 26 bytes.
    m.resize(m.size() + 12, 0);
    AppendBe16(m, multi);
    AppendBe16(m, uint16_t(x));
    AppendBe16(m, uint16_t(y));
    AppendBe16(m, uint16_t(z));
    return m;
}

Bytes DesignMessage(int encoding, uint32_t revision, bool reply)
{
    const std::vector<Component> parts = DesignComponents();
    Bytes data;
    uint16_t count = uint16_t(parts.size());
    switch (encoding) {
    case 0:
        data = PlainRecords();
        break;
    case 1: {
        const Bytes raw = PlainRecords(), packed = Compressed(raw);
        // The size before compression comes first, here 00 5F for 95, then the packed size, both
        // big-endian.
        data = {uint8_t(raw.size() >> 8), uint8_t(raw.size()), uint8_t(packed.size() >> 8),
                uint8_t(packed.size())};
        data.insert(data.end(), packed.begin(), packed.end());
        break;
    }
    case 2:
        // No records are sent, so the count is set to 0 to agree with the empty data.
        count = 0;
        break;
    default: {
        // Planes: the floor and the walls as records of kind 0, the crate as a kind 1 record on
        // level 6 (z 27), the barrel and the lamp in a kind 2 grid of level 1 (z 7) whose
        // columns start at (-3, -3) and hold 9 cells each.
        Bytes records;
        for (const auto& [g, x, y, z] : parts)
            if (g == FLOOR || g == WALL)
                PlainRecord(records, uint16_t(g), x, y, z);
        // Two bytes for each of 9 cells in 6 columns make 108. A cell left at zero holds no part,
        // and the cell's place stands for x and y.
        Bytes grid(2 * 9 * 6, 0);
        auto put = [&](int x, int y, uint16_t g) {
            const size_t cell = size_t((x + 3) * 9 + (y + 3));
            grid[2 * cell] = uint8_t(g >> 8);
            grid[2 * cell + 1] = uint8_t(g);
        };
        // The barrel lands in cell (2 + 3) * 9 + 5 = 50, bytes 100 and 101; the lamp in cell 1 * 9
        // + 6 = 15, bytes 30 and 31.
        put(2, 2, BARREL);
        put(-2, 3, LAMP);
        // The data starts with the number of planes and must match the Plane calls below.
        data = {3};
        Plane(data, 0, 0, records);
        // A kind 1 record has no z byte, since the level gives the height.
        Plane(data, 1, 6, {uint8_t(CRATE >> 8), uint8_t(CRATE), 0, 0});
        Plane(data, 2, 1, grid);
        break;
    }
    }
    Bytes payload = {uint8_t(encoding), uint8_t(reply ? 1 : 0)};
    AppendBe32(payload, HOUSE);
    AppendBe32(payload, revision);
    AppendBe16(payload, count);
    // This counts the bytes as sent, with the sizes and plane headers in front of the packed
    // streams.
    AppendBe16(payload, uint16_t(data.size()));
    payload.insert(payload.end(), data.begin(), data.end());
    return VariableMessage(0xD8, payload);
}

Bytes RevisionMessage(uint32_t revision)
{
    Bytes payload;
    AppendBe16(payload, 0x1D);
    AppendBe32(payload, HOUSE);
    AppendBe32(payload, revision);
    return VariableMessage(0xBF, payload);
}

Bytes DesignActionMessage(uint8_t action, uint16_t graphic, int x, int y, int z)
{
    Bytes payload;
    AppendBe16(payload, 0x20);
    AppendBe32(payload, HOUSE);
    payload.push_back(action);
    AppendBe16(payload, graphic);
    // x and y take 16 bits here, so -3 becomes FFFD, whereas the design's records use one byte.
    AppendBe16(payload, uint16_t(x));
    AppendBe16(payload, uint16_t(y));
    payload.push_back(uint8_t(z));
    return VariableMessage(0xBF, payload);
}

Bytes ExpectedCommand(uint32_t player, uint16_t sub, const std::vector<uint32_t>& args)
{
    Bytes payload;
    AppendBe32(payload, player);
    AppendBe16(payload, sub);
    for (uint32_t v : args) {
        // Type byte 0 announces a 32-bit number, so an argument adds 5 bytes. The 7 after the loop
        // ends the list even when there are no arguments.
        payload.push_back(0);
        AppendBe32(payload, v);
    }
    payload.push_back(7);
    return VariableMessage(0xD7, payload);
}

Bytes ExpectedDesignRequest()
{
    Bytes payload;
    AppendBe16(payload, 0x1E);
    AppendBe32(payload, HOUSE);
    return VariableMessage(0xBF, payload);
}

} // namespace testshard::house

// The house design decoder of message 0xD8 (plain, one zlib stream, planes): records never pass
// the room the message announced, the first record is kept, and inflating stays within the sizes
// stated (a stream that claims little and inflates to much is refused).
#include "datakit/MultiDemo.h"
#include "fuzz/FuzzSupport.h"
#include "net/HouseDesignMessage.h"

#include <cstdlib>
#include <zlib.h>

namespace fuzz_house_design {

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const int encoding = in.byte() % 5;
    const uint16_t count = in.u16();
    HouseFootprint foot;
    foot.minX = static_cast<int8_t>(in.byte());
    foot.maxX = static_cast<int8_t>(in.byte());
    foot.minY = static_cast<int8_t>(in.byte());
    foot.maxY = static_cast<int8_t>(in.byte());
    std::vector<MultiComponentRecord> records(static_cast<size_t>(count) + 1);
    records[0] = {1, 0, 0, 0, 0};
    const bool known = DecodeHouseDesign(encoding, in.rest(), in.remaining(), &foot, 0x40000001, records);
    if (known != (encoding <= 3))
        std::abort();
    if (known && (records.empty() || records.size() > static_cast<size_t>(count) + 1 ||
                  !(records[0] == MultiComponentRecord{1, 0, 0, 0, 0})))
        std::abort();
    return 0;
}

namespace {

fuzz::Bytes be16(uint16_t v)
{
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

fuzz::Bytes compressed(const fuzz::Bytes& plain)
{
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    fuzz::Bytes out(length);
    compress(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()));
    out.resize(length);
    return out;
}

// The control fields: encoding, component count, a 10 x 10 footprint.
fuzz::Bytes head(int encoding, uint16_t count)
{
    return {static_cast<uint8_t>(encoding),
            static_cast<uint8_t>(count),
            static_cast<uint8_t>(count >> 8),
            0xFC,
            5,
            0xFC,
            5};
}

} // namespace

void WriteSeeds(fuzz::Seeds& seeds)
{
    const fuzz::Bytes plain = {0x00, 0xC9, 1, 2, 0, 0x00, 0xC8, 0xFE, 3, 7};
    fuzz::Bytes s = head(0, 2);
    s.insert(s.end(), plain.begin(), plain.end());
    seeds.add("plain", s);

    fuzz::Bytes z = compressed(plain);
    s = head(1, 2);
    for (const fuzz::Bytes& part :
         {be16(static_cast<uint16_t>(plain.size())), be16(static_cast<uint16_t>(z.size())), z})
        s.insert(s.end(), part.begin(), part.end());
    seeds.add("stream", s);

    // Three planes: kind 0 on level 0, kind 1 on level 6, a kind 2 grid on level 1.
    const fuzz::Bytes flat = {0x00, 0xC9, 1, 1};
    fuzz::Bytes grid(2 * 9 * 9, 0);
    grid[1] = 0xC9;
    grid[7] = 0xC8;
    s = head(3, 20);
    s.push_back(3);
    auto plane = [&](uint8_t kindLevel, const fuzz::Bytes& raw) {
        fuzz::Bytes packed = compressed(raw);
        s.push_back(kindLevel);
        s.push_back(static_cast<uint8_t>(raw.size()));
        s.push_back(static_cast<uint8_t>(packed.size()));
        s.push_back(static_cast<uint8_t>(((raw.size() >> 8) << 4) | (packed.size() >> 8)));
        s.insert(s.end(), packed.begin(), packed.end());
    };
    plane(0x00, plain);
    plane(0x16, flat);
    plane(0x21, grid);
    seeds.add("planes", s);
    seeds.add("empty", head(2, 0));
}

const fuzz::Target target("house_design", TestOneInput, WriteSeeds);

} // namespace fuzz_house_design

// Message 0xD8 in its four encodings rebuilding a demo house, the revision message 0xBF 0x1D
// against the cache, and designs that are cut, inflated or bigger than they say.
#include "WorldMessageFixture.h"

#include "datakit/MultiDemo.h"
#include "net/EventMessages.h"
#include "net/HouseDesignMessage.h"
#include "world/MultiCache.h"

#include <algorithm>
#include <tuple>
#include <zlib.h>

namespace house_design_message_test {

using namespace worldtest;
using W = datakit::DemoWorld;
using M = datakit::MultiDemo;

constexpr uint32_t HOUSE = 0x40000050;

Bytes compressed(const Bytes& plain)
{
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(length);
    compress(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()));
    out.resize(length);
    return out;
}

// A 5-byte plain record.
void plainRecord(Bytes& out, uint16_t graphic, int x, int y, int z)
{
    out.insert(out.end(), {static_cast<uint8_t>(graphic >> 8), static_cast<uint8_t>(graphic),
                           static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z)});
}

void plane(Bytes& out, int kind, int level, const Bytes& raw, const Bytes& packed)
{
    out.push_back(static_cast<uint8_t>(kind << 4 | level));
    out.push_back(static_cast<uint8_t>(raw.size()));
    out.push_back(static_cast<uint8_t>(packed.size()));
    out.push_back(static_cast<uint8_t>(((raw.size() >> 8) << 4) | (packed.size() >> 8)));
    out.insert(out.end(), packed.begin(), packed.end());
}

Bytes design(int encoding, bool reply, uint32_t revision, uint16_t count, const Bytes& data)
{
    Msg m(0xD8);
    m.u8(static_cast<uint32_t>(encoding))
        .u8(reply ? 1 : 0)
        .u32(HOUSE)
        .u32(revision)
        .u16(count)
        .u16(static_cast<uint32_t>(data.size()));
    for (uint8_t b : data)
        m.u8(b);
    return m.Var();
}

using Component = std::tuple<int, int, int, int>; // graphic, x, y, z offsets

class HouseDesignMessageTest : public WorldMessageTest {
protected:
    void SetUp() override
    {
        WorldMessageTest::SetUp();
        RegisterEventHandlers();
        MultiCache::Clear();
        // The 10 x 10 demo house: its multi data covers offsets -4..5.
        Deliver(
            Msg(0x1A).u32(HOUSE).u16(0x4000 + M::HOUSE_10X10).u16(W::CENTRE_X).u16(W::CENTRE_Y).u8(0).Var());
        house = Obj(HOUSE);
        ASSERT_NE(house, nullptr);
        ASSERT_NE(house->multiComponents, nullptr);
    }
    void TearDown() override
    {
        MultiCache::Clear();
        WorldMessageTest::TearDown();
    }

    std::vector<Component> components() const
    {
        std::vector<Component> out;
        for (const MultiComponentEntry& e : house->multiComponents->Entries())
            out.emplace_back(e.object->graphic, e.x, e.y, e.z);
        std::sort(out.begin(), out.end());
        return out;
    }

    CDynamicObj* house = nullptr;
};

Bytes twoRecords()
{
    Bytes raw;
    plainRecord(raw, W::WALL, -4, 5, 7);
    plainRecord(raw, W::FLOOR, 1, -2, 0);
    return raw;
}

const std::vector<Component> TWO = {{W::WALL, -4, 5, 7}, {W::FLOOR, 1, -2, 0}};

struct EncodingCase {
    const char* name;
    int encoding;
    uint16_t count;
    Bytes data;
    std::vector<Component> expected;
};

class HouseDesignEncodingTest : public HouseDesignMessageTest,
                                public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(HouseDesignEncodingTest, RebuildsTheHouseAndCachesTheDesign)
{
    const EncodingCase& c = GetParam();
    Deliver(design(c.encoding, false, 12, c.count, c.data));
    std::vector<Component> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(components(), expected);
    MultiCacheEntry* entry = MultiCache::Find(HOUSE);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->revision, 12u);
    EXPECT_EQ(entry->ComponentCount(), static_cast<int32_t>(c.expected.size() + 1));
    EXPECT_EQ(entry->components[0], (MultiComponentRecord{1, 0, 0, 0, 0}));
    EXPECT_TRUE(Sent().empty());
}

std::vector<EncodingCase> encodingCases()
{
    std::vector<EncodingCase> cases;
    cases.push_back({"Plain", 0, 2, twoRecords(), TWO});
    // A plain design shorter than it says keeps the records it holds.
    Bytes cut = twoRecords();
    cut.resize(8);
    cases.push_back({"PlainCut", 0, 2, cut, {TWO[0]}});
    Bytes stream;
    const Bytes raw = twoRecords();
    const Bytes packed = compressed(raw);
    stream = {0, static_cast<uint8_t>(raw.size()), 0, static_cast<uint8_t>(packed.size())};
    stream.insert(stream.end(), packed.begin(), packed.end());
    cases.push_back({"Stream", 1, 2, stream, TWO});
    cases.push_back({"NoComponents", 2, 0, {}, {}});

    // Planes: kind 0 with its own z, kind 1 on level 6 (z 27), a kind 2 grid on level 1 whose
    // first column starts at (-3, -3), and a plane of an unknown kind that is skipped.
    Bytes planes = {4};
    plane(planes, 0, 0, twoRecords(), compressed(twoRecords()));
    const Bytes flat = {0, static_cast<uint8_t>(W::CRATE), 2, 3};
    plane(planes, 1, 6, flat, compressed(flat));
    Bytes grid(2 * 12, 0);      // column -3 holds y -3..5 (9 cells), then column -2 from y -3
    grid[1] = W::BARREL;        // (-3, -3)
    grid[2 * 10 + 1] = W::LAMP; // cell 10: (-2, -2)
    plane(planes, 2, 1, grid, compressed(grid));
    plane(planes, 5, 0, flat, compressed(flat));
    cases.push_back({"Planes",
                     3,
                     5,
                     planes,
                     {TWO[0], TWO[1], {W::CRATE, 2, 3, 27}, {W::BARREL, -3, -3, 7}, {W::LAMP, -2, -2, 7}}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Encodings, HouseDesignEncodingTest, ::testing::ValuesIn(encodingCases()),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HouseDesignMessageTest, BadDesignsAreBoundedAndNeverOverflow)
{
    // More records than announced: the first n are kept.
    Deliver(design(0, false, 1, 1, twoRecords()));
    EXPECT_EQ(components(), (std::vector<Component>{TWO[0]}));

    // A stream that inflates far beyond its stated size is refused whole.
    const Bytes bomb = compressed(Bytes(60000, 0));
    Bytes data = {0, 10, static_cast<uint8_t>(bomb.size() >> 8), static_cast<uint8_t>(bomb.size())};
    data.insert(data.end(), bomb.begin(), bomb.end());
    Deliver(design(1, false, 2, 5000, data));
    ASSERT_NE(MultiCache::Find(HOUSE), nullptr);
    EXPECT_EQ(MultiCache::Find(HOUSE)->ComponentCount(), 1);
    EXPECT_TRUE(components().empty());

    // A plane whose compressed length runs past the message, after a good one: the good stays.
    Bytes planes = {2};
    plane(planes, 0, 0, twoRecords(), compressed(twoRecords()));
    planes.insert(planes.end(), {0x00, 0xFF, 0xFF, 0xFF, 0x78});
    Deliver(design(3, false, 3, 100, planes));
    EXPECT_EQ(components().size(), 2u);

    // An unknown encoding stores nothing.
    Deliver(design(4, false, 99, 2, twoRecords()));
    EXPECT_EQ(MultiCache::Find(HOUSE)->revision, 3u);
    EXPECT_EQ(MultiCache::Entries().size(), 1u);
}

TEST_F(HouseDesignMessageTest, ReplyAndRevisions)
{
    Deliver(design(2, true, 7, 0, {}));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xD7, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x42, 0x00, 0x0F, 0x07}}));

    // The cached revision is put up at once and nothing is asked.
    Deliver(design(0, false, 8, 2, twoRecords()));
    house->multiComponents->Clear();
    Deliver(Msg(0xBF).u16(0x1D).u32(HOUSE).u32(8).Var());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(components().size(), 2u);
    // Another revision drops the cached design and asks for it.
    Deliver(Msg(0xBF).u16(0x1D).u32(HOUSE).u32(9).Var());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Msg(0xBF).u16(0x1E).u32(HOUSE).Var()}));
    EXPECT_EQ(MultiCache::Find(HOUSE), nullptr);
    // No house: ignored.
    Deliver(Msg(0xD8).u8(0).u8(1).u32(0x40000999).u32(1).u16(0).u16(0).Var());
    EXPECT_TRUE(Sent().empty());
}

} // namespace house_design_message_test

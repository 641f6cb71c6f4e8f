// The generated facet on the smaller facet 3: the same bytes from the same seed, statics inside
// their blocks and standing on the land, land of every kind the renderer draws differently, and
// difference lists and full indexes that the client can read.
#include "datakit/FullSizeFacet.h"
#include "datafiles/DataFileTable.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"
#include "world/Facets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using W = datakit::DemoWorld;
constexpr int FACET = 3;

// An installation together with the statistics its generator reported, so that a test can hold the
// files against the numbers claimed for them.
struct Generated {
    datakit::Installation inst;
    datakit::GeneratedFacetStats stats;
};

// Generates the facet of a seed on first request and keeps it in a static map, so the tests share
// one result per seed. The reference stays good when another seed is added, because a std::map
// does not move its elements; a test may hold seeds 1 and 2 side by side.
const Generated& generated(uint32_t seed)
{
    static std::map<uint32_t, Generated> made;
    auto it = made.find(seed);
    if (it == made.end()) {
        Generated g;
        g.stats = datakit::AddGeneratedFacet(g.inst, FACET, seed);
        it = made.emplace(seed, std::move(g)).first;
    }
    return it->second;
}

// Gives a file's bytes, or a shared empty one when the installation has none, so callers need no
// null check. A missing file therefore looks like an empty file, and a test that must tell the two
// apart has to ask wholeFile itself.
const datakit::Bytes& file(const Generated& g, int number)
{
    static const datakit::Bytes none;
    const datakit::Bytes* bytes = g.inst.wholeFile(number);
    return bytes ? *bytes : none;
}

// Reads a difference list as little-endian 32-bit block numbers. A name that is not in the
// installation throws from at(), and up to three left-over bytes at the end are ignored.
std::vector<int32_t> listOf(const Generated& g, const std::string& name)
{
    std::vector<int32_t> blocks;
    const datakit::Bytes& bytes = g.inst.files().at(name);
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        blocks.push_back(ReadLE32(bytes.data() + at));
    return blocks;
}

TEST(GeneratedFacet, TheSeedDecidesEveryByte)
{
    const FacetInfo& f = GetFacetInfo(FACET);
    const Generated &a = generated(1), &other = generated(2);
    // A second generation must give the same bytes.
    datakit::Installation fresh;
    // This goes past generated(), which would hand back the very object kept for seed 1 and
    // compare it with itself.
    datakit::AddGeneratedFacet(fresh, FACET, 1);
    for (int number : {f.mapFile, f.staticsIndexFile, f.staticsFile, f.mapDiffFile, f.staticsDiffFile}) {
        // Without this check a missing file would be dereferenced as null here, while file() would
        // hide its absence on the other side.
        ASSERT_NE(fresh.wholeFile(number), nullptr) << number;
        EXPECT_EQ(*fresh.wholeFile(number), file(a, number)) << number;
    }
    EXPECT_NE(file(a, f.mapFile), file(other, f.mapFile));
    EXPECT_NE(file(a, f.staticsFile), file(other, f.staticsFile));
}

TEST(GeneratedFacet, CoversTheFacetWithEveryKindOfLand)
{
    const FacetInfo& f = GetFacetInfo(FACET);
    const Generated& g = generated(1);
    EXPECT_EQ(g.stats.blocksX, f.width / 8);
    EXPECT_EQ(g.stats.blocksY, f.height / 8);
    const datakit::Bytes& map = file(g, f.mapFile);
    // The map must be exactly as long as its blocks need; the walk below relies on whole blocks
    // when it reads cells without a bounds check.
    ASSERT_EQ(map.size(), static_cast<size_t>(f.width / 8) * (f.height / 8) * MAP_BLOCK_SIZE);
    // Level grass, sloping dirt (stretched: its corners differ) and rock; never a missing tile.
    int64_t grass = 0, slopes = 0, rock = 0, other = 0;
    for (size_t block = 0; block * MAP_BLOCK_SIZE < map.size(); ++block) {
        const uint8_t* b = map.data() + block * MAP_BLOCK_SIZE;
        // Cells follow a four-byte block header, three bytes each: the tile number, low byte
        // first, then a signed height. Cell 10 is x 1 * 8 + 2, that is column 2 of row 1, and
        // starts at byte 4 + 10 * 3 = 34.
        for (int c = 0; c < 63; ++c) {
            const uint8_t* cell = b + 4 + c * 3;
            const int tile = cell[0] | cell[1] << 8;
            // Grass counts only at height 0. Raised grass falls through every branch to the last
            // one and is reported as other land, while level dirt is allowed and counted nowhere.
            if (tile == W::LAND_GRASS && static_cast<int8_t>(cell[2]) == 0)
                ++grass;
            else if (tile == W::LAND_DIRT && c % 8 != 7 && cell[2] != cell[5])
                ++slopes;
            else if (tile == W::LAND_ROCK)
                ++rock;
            else if (tile != W::LAND_DIRT)
                ++other;
        }
    }
    EXPECT_GT(grass, 0);
    EXPECT_GT(slopes, 0);
    EXPECT_GT(rock, 0);
    EXPECT_EQ(other, 0);
}

TEST(GeneratedFacet, StaticsStandInTheirBlocksOnTheLand)
{
    const FacetInfo& f = GetFacetInfo(FACET);
    const Generated& g = generated(1);
    const datakit::Bytes &map = file(g, f.mapFile), &index = file(g, f.staticsIndexFile),
                         &data = file(g, f.staticsFile);
    // The counts come from the kit's own helper, one per block in the order of the map, so the
    // same block number serves the counts, the index and the land.
    const std::vector<int32_t> counts = datakit::GeneratedStaticCounts(g.inst, FACET);
    ASSERT_EQ(counts.size(), map.size() / MAP_BLOCK_SIZE);
    int64_t total = 0, blocksWithStatics = 0;
    std::set<int> graphics;
    for (size_t block = 0; block < counts.size(); ++block) {
        const IndexEntry e = ReadIndexEntry(index.data() + block * INDEX_ENTRY_SIZE);
        // A negative offset marks a block without statics, and its count has to agree. The entry
        // must be skipped before its offset is used as a position in the data.
        if (e.offset < 0) {
            ASSERT_EQ(counts[block], 0);
            continue;
        }
        // A static takes seven bytes: a two-byte graphic, x, y, a signed height and two bytes this
        // test does not look at. A length of 21 is three statics; 20 would leave a broken one at
        // the end.
        ASSERT_EQ(e.length % 7, 0);
        // The bounds are asserted before the loop, which reads the records through a bare pointer.
        ASSERT_LE(static_cast<size_t>(e.offset) + static_cast<size_t>(e.length), data.size());
        ++blocksWithStatics;
        total += counts[block];
        for (int32_t at = e.offset; at < e.offset + e.length; at += 7) {
            const uint8_t* r = data.data() + at;
            const int graphic = r[0] | r[1] << 8, x = r[2], y = r[3], z = static_cast<int8_t>(r[4]);
            // Both positions are asserted first because they choose the land cell read below; an x
            // of 8 would silently take the height of the next row's first cell.
            ASSERT_LT(x, 8);
            ASSERT_LT(y, 8);
            graphics.insert(graphic);
            // Roofs sit on the houses; everything else on the ground of its cell.
            const int ground = static_cast<int8_t>(map[block * MAP_BLOCK_SIZE + 4 + (y * 8 + x) * 3 + 2]);
            ASSERT_EQ(z, graphic == W::ROOF ? ground + W::ROOF_Z : ground) << "block " << block;
        }
    }
    EXPECT_EQ(total, g.stats.statics);
    EXPECT_EQ(blocksWithStatics, g.stats.staticBlocks);
    // A realistic share: most of the land holds something, not all of it.
    EXPECT_GT(blocksWithStatics * 10, static_cast<int64_t>(counts.size()) * 3);
    // With the line above, this keeps the share strictly between 30 and 90 percent in whole
    // numbers: of 1000 blocks, 301 to 899 may hold statics.
    EXPECT_LT(blocksWithStatics * 10, static_cast<int64_t>(counts.size()) * 9);
    EXPECT_GE(g.stats.towns, 1);
    for (int graphic : {W::TRUNK, W::LEAVES, W::WALL, W::FLOOR, W::ROOF, W::LAMP})
        EXPECT_TRUE(graphics.count(graphic)) << graphic;
}

TEST(GeneratedFacet, DifferenceListsNameDistinctBlocksWithTheirRecords)
{
    const FacetInfo& f = GetFacetInfo(FACET);
    const Generated& g = generated(1);
    const int32_t blocks = g.stats.blocksX * g.stats.blocksY;
    // Ties a difference list to the count in the statistics and to the number of records in its
    // companion file. Map differences are counted in whole land blocks, statics differences in
    // index entries.
    struct Case {
        const char* list;
        int count;
        size_t records;
    } cases[] = {
        {"mapdifl3.ksd", g.stats.mapDiffs, file(g, f.mapDiffFile).size() / MAP_BLOCK_SIZE},
        {"stadifl3.ksd", g.stats.staticDiffs, file(g, f.staticsDiffIndexFile).size() / INDEX_ENTRY_SIZE},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> list = listOf(g, c.list);
        EXPECT_GE(c.count, 100) << c.list;
        EXPECT_EQ(list.size(), static_cast<size_t>(c.count)) << c.list;
        EXPECT_EQ(list.size(), c.records) << c.list;
        // A set drops repeated numbers, so equal sizes mean that no block is named twice.
        EXPECT_EQ(std::set<int32_t>(list.begin(), list.end()).size(), list.size()) << c.list;
        for (int32_t block : list)
            EXPECT_TRUE(block >= 0 && block < blocks) << c.list << " " << block;
    }
}

TEST(FullSizeInstallation, IndexesHoldTheirFullCountsAroundTheKitsRecords)
{
    datakit::Installation inst = datakit::BuildDemoInstallation();
    // Kept as a copy, because the next call changes the installation that the later bytes are read
    // from.
    const datakit::Bytes before = inst.fileBytes(3);
    datakit::SetFullIndexCounts(inst);
    const datakit::Bytes after = inst.fileBytes(3);
    ASSERT_EQ(after.size(), size_t{0x8000} * INDEX_ENTRY_SIZE);
    // The file has to grow: this leaves padding to check, and it keeps the std::equal below inside
    // the longer buffer.
    ASSERT_LT(before.size(), after.size());
    // The kit's own entries stay as they were; the rest say "no record".
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    // The walk starts right behind the kit's last entry and asks for a negative offset in each
    // added one.
    for (size_t at = before.size(); at < after.size(); at += INDEX_ENTRY_SIZE)
        ASSERT_LT(ReadIndexEntry(after.data() + at).offset, 0);
    EXPECT_EQ(inst.fileBytes(11).size(), size_t{0x10000} * INDEX_ENTRY_SIZE);
}

} // namespace

/*
 * Checks the tile tables from loading to restart: rows read from the installation's file, ids
 * masked into range, and files that are missing or cut short. Further tests replace whole groups
 * of 32 rows as a server would and check that the installed file stays byte for byte the same. The
 * last one goes through the object manager and the disk cache, where the order of shutdown and
 * start-up matters, to see the replaced groups return in a later run. The tables are static, so
 * the fixture starts and shuts them down around each test.
 */
#include "WorldFixture.h"

#include "datafiles/ServerRecordFile.h"
#include "datakit/WorldFormats.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <cstring>
#include <filesystem>

namespace {

using W = datakit::DemoWorld;

class TileDataTest : public WorldFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the tile tables live entirely
        // inside its lifetime.
        WorldFixture::SetUp();
        TileData::startup();
    }
    void TearDown() override
    {
        TileData::shutdown();
        WorldFixture::TearDown();
    }
};

struct ItemCase {
    int id;
    uint32_t flags;
    int height;
    int weight;
    const char* name;
};

TEST_F(TileDataTest, ReadsTheRowsTheKitWrote)
{
    ASSERT_TRUE(TileData::Load());
    // Names are compared as stored, with the %plural/singular% part unexpanded. The last two cases
    // are the lowest and highest item ids, which have empty rows here.
    const ItemCase cases[] = {
        {W::WALL, TILE_IMPASSABLE | TILE_ARTICLE_A, 20, 255, "wall"},
        {W::ROOF, TILE_ROOF | TILE_SURFACE | TILE_ARTICLE_A, 2, 255, "roof"},
        {W::LEAVES, TILE_FOLIAGE | TILE_ARTICLE_A, 20, 255, "%leaves/leaf%"},
        {W::ALE, TILE_STACKABLE | TILE_ARTICLE_A, 2, 1, "%kegs/keg% of ale"},
        {W::FOUNTAIN + 3, TILE_IMPASSABLE, 10, 255, "fountain"},
        {0, 0, 0, 0, ""},
        {0x3FFF, 0, 0, 0, ""},
    };
    for (const ItemCase& c : cases) {
        const ItemTileRow& row = TileData::Item(c.id);
        EXPECT_EQ(row.flags, c.flags) << c.id;
        EXPECT_EQ(row.height, c.height) << c.id;
        EXPECT_EQ(row.weight, c.weight) << c.id;
        EXPECT_STREQ(row.name, c.name) << c.id;
    }
    EXPECT_EQ(TileData::Item(W::LAMP).quality, 3);
    EXPECT_EQ(TileData::Item(W::ALE).miscValue(), 1);
    EXPECT_EQ(TileData::Item(W::ALE).value, 5);
    EXPECT_EQ(TileData::Land(W::LAND_ROCK).texture, W::TEXTURE_ROCK);
    EXPECT_EQ(TileData::Land(W::LAND_ROCK).flags, TILE_IMPASSABLE);
    EXPECT_STREQ(TileData::Land(W::LAND_DIRT).name, "dirt");
    EXPECT_EQ(TileData::Land(W::LAND_GRASS).texture, 0);
}

TEST_F(TileDataTest, EveryIdIsMaskedIntoTheTables)
{
    ASSERT_TRUE(TileData::Load());
    // Adding or subtracting multiples of 0x4000 leaves the low 14 bits alone, so all four ids
    // reach the wall's row. Comparing addresses proves it is the same row and not an equal copy.
    for (int id : {W::WALL + 0x4000, W::WALL + 0x8000, W::WALL - 0x4000, W::WALL + 0x7FFFC000})
        EXPECT_EQ(&TileData::Item(id), &TileData::Item(W::WALL)) << id;
    // In two's complement -1 has all bits set, so its low 14 bits give 0x3FFF, the last row.
    EXPECT_EQ(&TileData::Item(-1), &TileData::Item(0x3FFF));
    EXPECT_EQ(&TileData::Land(W::LAND_DIRT + 0x8000), &TileData::Land(W::LAND_DIRT));
}

TEST_F(TileDataTest, MissingFileLeavesEmptyTablesAndOneError)
{
    // Load() reports the missing file and returns false, but this is not fatal: lookups must still
    // work and give zeroed rows.
    std::filesystem::remove(install + TileData::FILE_NAME);
    EXPECT_FALSE(TileData::Load());
    EXPECT_NE(std::strstr(VTReport::lastText(), "cannot open 'tiledata.ksd'"), nullptr);
    EXPECT_EQ(TileData::Item(W::WALL).flags, 0u);
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(TileDataTest, ShortFileFillsWhatItHolds)
{
    std::string bytes = readFile(install + TileData::FILE_NAME);
    // Cut inside the item section, after the group that holds the room's tiles.
    size_t keep = TileData::ITEM_SECTION + 8 * TileData::ITEM_GROUP_SIZE;
    // Eight groups of 32 rows keep item ids 0 to 255. Id 300 belongs to group 300 / 32 = 9, beyond
    // the cut, so its row stays zero, while the land section before the items is read whole.
    // Load() returns false although these rows are usable.
    writeFile(install + TileData::FILE_NAME, bytes.substr(0, keep));
    EXPECT_FALSE(TileData::Load());
    EXPECT_EQ(TileData::Item(W::WALL).height, 20);
    EXPECT_EQ(TileData::Land(W::LAND_ROCK).texture, W::TEXTURE_ROCK);
    EXPECT_EQ(TileData::Item(300).flags, 0u);
}

TEST_F(TileDataTest, ServerGroupsChangeMemoryOnlyAndAreRangeChecked)
{
    ASSERT_TRUE(TileData::Load());
    std::string before = readFile(install + TileData::FILE_NAME);
    // Land and item groups share one numbering: 0 to 511 are land, 512 to 1023 are items. An item
    // id of 70, for example, would be in group 512 + 70 / 32 = 514.
    int group = 512 + W::WALL / 32;
    datakit::Bytes data = datakit::ItemTileGroup(
        {{W::WALL, TILE_IMPASSABLE | TILE_LIGHTSOURCE, 255, 0, 0, 0, 0, 0, 20, "lit wall"},
         {W::ROOF, TILE_ROOF | TILE_SURFACE | TILE_ARTICLE_A, 255, 0, 0, 0, 7, 0, 2, "roof"}},
        group);

    struct Refused {
        int group;
        size_t size;
    };
    // The first two groups lie just outside the item range on either side, and the last entry has
    // a valid group but one byte too few. A refused call must leave both the tables and the change
    // record untouched.
    for (Refused r : {Refused{511, data.size()}, Refused{1024, data.size()}, Refused{-1, data.size()},
                      Refused{group, data.size() - 1}}) {
        TileData::GroupChange change;
        EXPECT_FALSE(TileData::SetItemGroup(r.group, data.data(), r.size, &change)) << r.group;
        EXPECT_TRUE(change.changedIds.empty());
    }
    EXPECT_STREQ(TileData::Item(W::WALL).name, "wall");

    TileData::GroupChange change;
    ASSERT_TRUE(TileData::SetItemGroup(group, data.data(), data.size(), &change));
    EXPECT_STREQ(TileData::Item(W::WALL).name, "lit wall");
    EXPECT_TRUE(change.listsNeedRebuild);
    // The wall's flags and the roof's hue changed; every other row of the group was emptied.
    EXPECT_NE(std::find(change.changedIds.begin(), change.changedIds.end(), W::WALL),
              change.changedIds.end());
    EXPECT_NE(std::find(change.changedIds.begin(), change.changedIds.end(), W::ROOF),
              change.changedIds.end());
    // The floor shares this group but was not among the rows supplied, so replacing the group
    // clears it: a group is taken whole, not merged.
    EXPECT_EQ(TileData::Item(W::FLOOR).flags, 0u);
    EXPECT_EQ(readFile(install + TileData::FILE_NAME), before);

    datakit::Bytes landGroup(TileData::LAND_GROUP_SIZE, 0);
    // 512 is the first item group, so the land call refuses it; the change record is optional here
    // and may be null.
    EXPECT_FALSE(TileData::SetLandGroup(512, landGroup.data(), landGroup.size(), nullptr));
    EXPECT_TRUE(TileData::SetLandGroup(W::LAND_DIRT / 32, landGroup.data(), landGroup.size(), &change));
    EXPECT_EQ(TileData::Land(W::LAND_DIRT).texture, 0);
    EXPECT_EQ(readFile(install + TileData::FILE_NAME), before);
}

// The groups an editing server sends are the tables' at once and, kept in the user folder, the
// next run's too; the installation's file is never written.
TEST_F(TileDataTest, ServerGroupsAreKeptForTheNextRun)
{
    const std::string kept = user + ServerRecordFile::FILE_NAME;
    const std::string before = readFile(install + TileData::FILE_NAME);
    CDHDCache::KeepServerRecordsIn(kept);
    CObjectManager::startup();
    const int group = 512 + W::ROOF / 32;
    const datakit::Bytes items = datakit::ItemTileGroup(
        {{W::ROOF, TILE_ROOF | TILE_SURFACE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 2, "sun roof"}}, group);
    CObjectManager::SetItemTileData(group, items.data(), items.size());
    datakit::Bytes land(TileData::LAND_GROUP_SIZE, 0);
    // Finds the dirt row inside its group: skip the group header, then as many records as the id's
    // remainder by 32. The name begins 6 bytes into the record, and the zeros already in the
    // buffer terminate "mud".
    const size_t row = TileData::GROUP_HEADER + (W::LAND_DIRT % 32) * TileData::LAND_RECORD;
    std::memcpy(&land[row + 6], "mud", 3);
    CObjectManager::SetLandTileData(W::LAND_DIRT / 32, land.data(), land.size());

    // The run without the record file comes second on purpose: getting "roof" and "dirt" back
    // shows that the changed names came from that file and neither from the installation nor from
    // rows left in memory.
    for (bool withTheFile : {true, false}) {
        SCOPED_TRACE(withTheFile ? "the next run" : "a run without the record file");
        // The object manager goes down before the cache and comes up after it. The record file is
        // named between the cache's startup() and Init(), because startup follows a full shutdown
        // and the path has to be given anew.
        CObjectManager::shutdown();
        CDHDCache::shutdown();
        CDHDCache::startup();
        if (withTheFile)
            CDHDCache::KeepServerRecordsIn(kept);
        CDHDCache::Init();
        CObjectManager::startup();
        EXPECT_STREQ(TileData::Item(W::ROOF).name, withTheFile ? "sun roof" : "roof");
        EXPECT_STREQ(TileData::Land(W::LAND_DIRT).name, withTheFile ? "mud" : "dirt");
    }
    CObjectManager::shutdown();
    EXPECT_EQ(readFile(install + TileData::FILE_NAME), before);
}

} // namespace

// A tour of a whole generated facet, corner to corner with teleports away and back, with the files
// read straight from their mappings and through a small record cache: at every move the live
// statics are those of the 6 x 6 window of blocks round the centre, the draw grid holds the view's
// land and no more than its cells, and the cache stays within its size; at the far corner the
// map's mapped pages in memory are those near the player, not the whole walk's; back at the
// start, every figure is what it was there.
#include "ObjectFixture.h"

#include "datafiles/RecordCache.h"
#include "datakit/FacetTour.h"
#include "datakit/FullSizeFacet.h"
#include "render/DrawItem.h"
#include "world/ObjectPools.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr int FACET = 3;
constexpr uint32_t SEED = 7;
constexpr int64_t CACHE_BYTES = 256 * 1024;

struct Figures {
    int64_t statics = 0;
    int64_t land = 0;
    int64_t drawItems = 0;
    int64_t cachedBytes = 0;
    int64_t cachedRecords = 0;
    size_t liveObjects = 0;
    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f)
{
    return out << "statics " << f.statics << ", land " << f.land << ", draw items " << f.drawItems
               << ", cached " << f.cachedRecords << " records of " << f.cachedBytes << " bytes, live objects "
               << f.liveObjects;
}

// Bytes of the mappings of `path` that are in this process's memory.
int64_t ResidentMappedBytes(const std::string& path)
{
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool ours = false;
    int64_t total = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first, second;
        fields >> first >> second;
        if (first.find('-') != std::string::npos && second.size() == 4) {
            std::string offset, device, inode, name;
            fields >> offset >> device >> inode >> name;
            ours = name == path;
        } else if (ours && first == "Rss:") {
            int64_t kb = 0;
            std::istringstream(second) >> kb;
            total += kb * 1024;
        }
    }
    return total;
}

// The demo with the generated facet, made once for both cases.
struct GeneratedKit {
    datakit::Installation inst = datakit::SharedDemoInstallation();
    datakit::GeneratedFacetStats stats = datakit::AddGeneratedFacet(inst, FACET, SEED);
};

class FacetTour : public ObjectFixture, public ::testing::WithParamInterface<bool> {
protected:
    FacetTour()
    {
        customise = [this](datakit::Installation& inst) {
            static const GeneratedKit generated;
            inst = generated.inst;
            stats = generated.stats;
        };
    }
    // The parameter: read through the record cache, as files found only on the medium are.
    void beforeOpen() override
    {
        if (GetParam())
            CDHDCache::ForceRecordCache(true, CACHE_BYTES);
    }

    void SetUp() override
    {
        placePlayer = false;
        ObjectFixture::SetUp();
        staticCounts = datakit::GeneratedStaticCounts(kit, FACET);
        const datakit::Bytes& list = kit.files().at("stadifl3.ksd");
        for (size_t at = 0; at + 4 <= list.size(); at += 4)
            staticDiffs[ReadLE32(list.data() + at)] = 2; // a lamp and a crate each
        CDHDCache::SetDiffCounts(FACET, stats.staticDiffs, stats.mapDiffs);
        CDHDCache::LoadDiffLists();
        SetCurrentFacet(FACET);
        MapManager::SetFacet(FACET);
    }

    // The statics of the blocks of the 6 x 6 window round the centre, difference lists first.
    int64_t windowStatics() const
    {
        const int baseX = (MapManager::CentreX() - MapManager::VIEW_RADIUS) >> 3;
        const int baseY = (MapManager::CentreY() - MapManager::VIEW_RADIUS) >> 3;
        int64_t total = 0;
        for (int bx = baseX; bx < baseX + MapManager::WINDOW_BLOCKS; ++bx) {
            for (int by = baseY; by < baseY + MapManager::WINDOW_BLOCKS; ++by) {
                if (bx < 0 || by < 0 || bx >= stats.blocksX || by >= stats.blocksY)
                    continue;
                const int32_t block = bx * stats.blocksY + by;
                auto diff = staticDiffs.find(block);
                total += diff != staticDiffs.end() ? diff->second : staticCounts[static_cast<size_t>(block)];
            }
        }
        return total;
    }

    static Figures figures()
    {
        Figures f;
        for (CObj* o = CObjectManager::state().lists.worldObjects.head; o; o = o->nextObj)
            if (!o->IsDynamic())
                ++f.statics;
        for (auto& row : DrawMapThingie::state().table) {
            for (CDrawItem* head : row) {
                for (CDrawItem* item = head; item; item = item->nextDraw) {
                    ++f.drawItems;
                    if (item->IsLand())
                        ++f.land;
                }
            }
        }
        RecordCache& cache = CDHDCache::Cache();
        for (int32_t k : cache.lruOrder()) {
            ++f.cachedRecords;
            f.cachedBytes += cache.block(k).size;
        }
        f.liveObjects = PointerRegistry::state().Count();
        return f;
    }

    datakit::GeneratedFacetStats stats;
    std::vector<int32_t> staticCounts;
    std::map<int32_t, int> staticDiffs;
};

TEST_P(FacetTour, FiguresStayBoundedAndReturnAtTheStart)
{
    const FacetInfo& f = GetFacetInfo(FACET);
    const datakit::TourPlan plan{40, 40, f.width - 41, f.height - 41, 2600, 20, f.width, f.height, SEED};
    const std::vector<datakit::TourMove> tour = datakit::FacetTourPath(plan);
    makePlayer(plan.fromX, plan.fromY, MapManager::GetLandZ(plan.fromX, plan.fromY));
    MapManager::SetPosition(plan.fromX, plan.fromY, player->locZ);
    const Figures start = figures();
    // The pool outlives the test; other cases of this process may have grown it already.
    const size_t poolBefore = StaticPoolStats().blocks;
    ASSERT_EQ(start.statics, windowStatics());
    ASSERT_GT(start.statics, 0);

    constexpr int VIEW_CELLS = (2 * MapManager::VIEW_RADIUS + 1) * (2 * MapManager::VIEW_RADIUS + 1);
    constexpr int GRID_CELLS = DrawMapThingie::SIZE * DrawMapThingie::SIZE;
    int64_t mostStatics = 0;
    uint32_t now = 1000;
    for (size_t n = 0; n < tour.size(); ++n) {
        datakit::TakeTourMove(PLAYER_SERIAL, tour[n], now += 100);
        const Figures at = figures();
        SCOPED_TRACE(testing::Message() << "move " << n << " at " << MapManager::CentreX() << ", "
                                        << MapManager::CentreY() << ": " << at);
        ASSERT_EQ(at.statics, windowStatics());
        ASSERT_GE(at.land, VIEW_CELLS);
        ASSERT_LE(at.land, GRID_CELLS);
        // The land, the statics of the window (which lies inside the draw grid) and the player.
        ASSERT_EQ(at.drawItems, at.land + at.statics + 1);
        ASSERT_LE(at.cachedBytes, CACHE_BYTES);
        mostStatics = std::max(mostStatics, at.statics);
    }
    // The walk ended in the far corner. Of the map it read all the way, what is still mapped in
    // memory lies round the last stretch (the system maps pages in runs of up to 2 MB).
    EXPECT_GT(MapManager::CentreX(), f.width - 60);
    EXPECT_GT(MapManager::CentreY(), f.height - 60);
    const int64_t mapBytes = int64_t{stats.blocksX} * stats.blocksY * MapManager::MAP_BLOCK_SIZE;
    EXPECT_LT(ResidentMappedBytes(install + DataFileTable[f.mapFile].name), mapBytes / 3);

    datakit::TakeTourMove(PLAYER_SERIAL, {true, 0, 0, plan.fromX, plan.fromY}, now += 100);
    const Figures back = figures();
    EXPECT_EQ(back.statics, start.statics);
    EXPECT_EQ(back.land, start.land);
    EXPECT_EQ(back.drawItems, start.drawItems);
    EXPECT_EQ(back.liveObjects, start.liveObjects);
    EXPECT_LE(back.cachedBytes, CACHE_BYTES);
    // The statics' pool holds no more blocks than the most statics alive at once needed.
    EXPECT_LE(StaticPoolStats().blocks,
              std::max(poolBefore, static_cast<size_t>(mostStatics) / STATIC_POOL_BLOCK + 1));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(ReadPaths, FacetTour, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "RecordCache" : "Mapped");
                         });

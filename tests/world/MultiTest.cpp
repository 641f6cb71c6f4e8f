// Multis built from the data kit's multi data and from component records, moved by the object
// manager, edited, cleared and released with the world.
#include "ObjectFixture.h"

#include "datakit/MultiDemo.h"
#include "world/Multi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using M = datakit::MultiDemo;
using W = datakit::DemoWorld;

// Multi ids the tests add to the kit for one edge each.
constexpr int ODD_LENGTH = 110;   // one record and two stray bytes
constexpr int HIDDEN_FIRST = 111; // the first record has flags 0
constexpr int ONLY_FIRST = 112;   // nothing but the record of the multi itself
constexpr int NO_DATA = 113;

class MultiTest : public ObjectFixture {
protected:
    MultiTest()
    {
        customise = [](datakit::Installation& inst) {
            datakit::Bytes odd = datakit::MultiRecords({{W::BARREL, 1, 2, 3, 1}});
            odd.push_back(0xEE);
            odd.push_back(0xEE);
            inst.addRecord(13, 14, ODD_LENGTH, odd);
            inst.addRecord(13, 14, HIDDEN_FIRST,
                           datakit::MultiRecords({{W::CRATE, 0, 0, 0, 0}, {W::WALL, -2, 1, 0, 1}}));
            inst.addRecord(13, 14, ONLY_FIRST, datakit::MultiRecords({{W::LAMP, 0, 0, 0, 1}}));
        };
    }

    CDynamicObj* multiAt(uint32_t serial, int multiId, int x, int y, int z = 0)
    {
        return item(serial, MULTI_GRAPHIC_BASE + multiId, x, y, z);
    }

    // Every component as (graphic, world x, world y, world z), sorted.
    static std::vector<std::tuple<int, int, int, int>> placedComponents(const CDynamicObj* multi)
    {
        std::vector<std::tuple<int, int, int, int>> out;
        for (const MultiComponentEntry& e : multi->multiComponents->Entries())
            if (!e.object->detached)
                out.emplace_back(e.object->graphic, e.object->locX, e.object->locY, e.object->locZ);
        std::sort(out.begin(), out.end());
        return out;
    }

    // What the demo data says the multi at (x, y, z) shows.
    static std::vector<std::tuple<int, int, int, int>> expectedComponents(int multiId, int x, int y, int z)
    {
        std::vector<std::tuple<int, int, int, int>> out;
        std::vector<datakit::MultiRecordDesc> records = datakit::DemoMultiRecords(multiId);
        for (size_t i = 1; i < records.size(); ++i)
            if (records[i].flags == 1)
                out.emplace_back(records[i].graphic, x + records[i].x, y + records[i].y, z + records[i].z);
        std::sort(out.begin(), out.end());
        return out;
    }

    static int countMultiComponentObjects()
    {
        int n = 0;
        for (CObj* c = CObjectManager::state().lists.multiComponentObjects.head; c; c = c->nextMultiComp)
            ++n;
        return n;
    }
};

TEST_F(MultiTest, DemoMultisArePlacedWithEveryVisibleRecord)
{
    const int x = W::CENTRE_X + 2, y = W::CENTRE_Y + 1;
    for (int id : {M::HOUSE_10X10, M::HOUSE_14X8, M::STAIRCASE, M::BOAT}) {
        SCOPED_TRACE(id);
        CDynamicObj* multi = multiAt(static_cast<uint32_t>(500 + id), id, x, y, 3);
        ASSERT_NE(multi, nullptr);
        ASSERT_NE(multi->multiComponents, nullptr);
        EXPECT_EQ(multi->graphic, 1);
        EXPECT_EQ(multi->multiComponents->multiId, id);
        EXPECT_EQ(multi->multiComponents->owner, multi);
        EXPECT_EQ(multi->multiComponents->placed, 1);
        EXPECT_EQ(placedComponents(multi), expectedComponents(id, x, y, 3));
        for (const MultiComponentEntry& e : multi->multiComponents->Entries())
            EXPECT_TRUE(e.object->IsMultiComponent());
        multi->Release();
    }
    EXPECT_EQ(countMultiComponentObjects(), 0);
}

TEST_F(MultiTest, ExtentIsTheFarthestComponentAndWidensTheRange)
{
    CDynamicObj* house = multiAt(1, M::HOUSE_14X8, W::CENTRE_X, W::CENTRE_Y);
    ASSERT_NE(house->multiComponents, nullptr);
    EXPECT_EQ(house->multiComponents->extent, 7);
    // 20 cells away is out of a range of 18 for a plain item, but the house reaches 7 further.
    EXPECT_TRUE(house->IsInRange(18, W::CENTRE_X + 20, W::CENTRE_Y));
    EXPECT_FALSE(house->IsInRange(18, W::CENTRE_X + 26, W::CENTRE_Y));
}

struct DataEdge {
    const char* name;
    int multiId;
    int graphic;       // the multi's own graphic afterwards
    size_t components; // 0 when there is no list either
    bool hasList;
};

class MultiDataEdgeTest : public MultiTest, public ::testing::WithParamInterface<DataEdge> {};

TEST_P(MultiDataEdgeTest, BuildsWhatTheRecordsSay)
{
    const DataEdge& c = GetParam();
    CDynamicObj* multi = multiAt(7, c.multiId, W::CENTRE_X, W::CENTRE_Y);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->graphic, c.graphic);
    ASSERT_EQ(multi->multiComponents != nullptr, c.hasList);
    EXPECT_FALSE(multi->detached); // shown by its own graphic without data
    if (c.hasList) {
        EXPECT_EQ(multi->multiComponents->Size(), c.components);
        EXPECT_EQ(multi->multiComponents->placed, 1);
        if (c.components == 0) {
            EXPECT_EQ(multi->multiComponents->extent, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MultiDataEdgeTest,
    ::testing::Values(
        // A 14-byte record is one record; the first record is always the multi itself.
        DataEdge{"OddLength", ODD_LENGTH, W::BARREL, 0, true},
        // The first record's graphic is taken even with flags 0, and is never a component.
        DataEdge{"HiddenFirst", HIDDEN_FIRST, W::CRATE, 1, true},
        DataEdge{"OnlyFirst", ONLY_FIRST, W::LAMP, 0, true}, DataEdge{"NoData", NO_DATA, 1, 0, false}),
    [](const ::testing::TestParamInfo<DataEdge>& info) { return std::string(info.param.name); });

TEST_F(MultiTest, UpdatesRebuildOnlyWhenTheMultiChanges)
{
    CDynamicObj* house = multiAt(1, M::HOUSE_10X10, W::CENTRE_X, W::CENTRE_Y);
    ASSERT_NE(house->multiComponents, nullptr);
    MultiComponentList* list = house->multiComponents;
    CObj* first = list->Entries().front().object;
    const size_t count = list->Size();

    // The same update again: the same list and components, each placed once.
    multiAt(1, M::HOUSE_10X10, W::CENTRE_X, W::CENTRE_Y);
    EXPECT_EQ(house->multiComponents, list);
    EXPECT_EQ(list->Entries().front().object, first);
    int firstInWorld = 0;
    for (CObj* o = CObjectManager::state().lists.worldObjects.head; o; o = o->nextObj)
        firstInWorld += o == first;
    EXPECT_EQ(firstInWorld, 1);
    EXPECT_EQ(countMultiComponentObjects(), static_cast<int>(count));

    // A new position moves the house and every component.
    multiAt(1, M::HOUSE_10X10, W::CENTRE_X + 1, W::CENTRE_Y - 2, 5);
    EXPECT_EQ(house->locX, W::CENTRE_X + 1);
    EXPECT_EQ(placedComponents(house),
              expectedComponents(M::HOUSE_10X10, W::CENTRE_X + 1, W::CENTRE_Y - 2, 5));

    // Another multi id rebuilds the components from its own data.
    multiAt(1, M::BOAT, W::CENTRE_X, W::CENTRE_Y);
    ASSERT_NE(house->multiComponents, nullptr);
    EXPECT_EQ(house->multiComponents->multiId, M::BOAT);
    EXPECT_EQ(placedComponents(house), expectedComponents(M::BOAT, W::CENTRE_X, W::CENTRE_Y, 0));
    EXPECT_FALSE(live(first));
    EXPECT_EQ(countMultiComponentObjects(), static_cast<int>(house->multiComponents->Size()));
}

TEST_F(MultiTest, RemoveNeedsTheHueWhileRemoveAtTakesAnything)
{
    CDynamicObj* boat = multiAt(1, M::BOAT, W::CENTRE_X, W::CENTRE_Y);
    MultiComponentList* list = boat->multiComponents;
    ASSERT_NE(list, nullptr);
    const size_t count = list->Size();
    // The deck at (1, 2) and the mast at (0, 0, 1).
    EXPECT_FALSE(list->Remove({static_cast<uint16_t>(W::FLOOR), 5, 1, 2, 0}));
    EXPECT_EQ(list->Size(), count);
    EXPECT_TRUE(list->Remove({static_cast<uint16_t>(W::FLOOR), 0, 1, 2, 0}));
    EXPECT_EQ(list->Size(), count - 1);
    EXPECT_EQ(list->Find(1, 2, 0, W::FLOOR), nullptr);
    ASSERT_NE(list->Find(0, 0, 1, W::TRUNK), nullptr);
    list->Entries().back().object->hue = 44;
    list->RemoveAt(0, 0, 1);
    EXPECT_EQ(list->Find(0, 0, 1, W::TRUNK), nullptr);
    EXPECT_EQ(list->Size(), count - 2);
    EXPECT_EQ(countMultiComponentObjects(), static_cast<int>(count - 2));
}

TEST_F(MultiTest, ClearingWithKeepLeavesTheComponentsInTheWorld)
{
    CDynamicObj* boat = multiAt(1, M::BOAT, W::CENTRE_X, W::CENTRE_Y);
    MultiComponentList* list = boat->multiComponents;
    std::vector<CObj*> objects;
    for (const MultiComponentEntry& e : list->Entries())
        objects.push_back(e.object);
    list->SetKeep(true);
    list->Clear();
    EXPECT_EQ(list->Size(), 0u);
    EXPECT_EQ(list->multiId, -1);
    EXPECT_EQ(list->placed, 0);
    for (CObj* o : objects) {
        ASSERT_TRUE(live(o));
        EXPECT_FALSE(o->detached);
        o->Release();
    }
    // A list built only of the multi itself places at once.
    list->PlaceAll(1, 2, 3);
    EXPECT_EQ(list->placed, 1);
}

TEST_F(MultiTest, WorldClearReleasesComponentsOnceEvenOutOfReach)
{
    CDynamicObj* house = multiAt(1, M::HOUSE_14X8, W::CENTRE_X + 10, W::CENTRE_Y);
    ASSERT_NE(house->multiComponents, nullptr);
    // The player walks off: the components beyond 18 cells leave the world but stay the house's.
    player->MoveTo(W::CENTRE_X - 4, W::CENTRE_Y, 0);
    CObjectManager::ReleaseOutOfRange();
    ASSERT_TRUE(live(house));
    int detached = 0;
    for (const MultiComponentEntry& e : house->multiComponents->Entries())
        detached += e.object->detached;
    ASSERT_GT(detached, 0);
    CObjectManager::ClearWorld();
    EXPECT_FALSE(live(house));
    EXPECT_EQ(countMultiComponentObjects(), 0);
}

TEST_F(MultiTest, ComponentRecordsRebuildAndPlaceTheHouse)
{
    CDynamicObj* house = multiAt(1, M::HOUSE_10X10, W::CENTRE_X, W::CENTRE_Y, 2);
    const std::vector<MultiComponentRecord> records = {
        {1, 0, 0, 0, 0},
        {static_cast<uint16_t>(W::WALL), 33, -1, 2, 7},
        {static_cast<uint16_t>(W::FLOOR), 0, 3, -4, 0},
    };
    ASSERT_TRUE(BuildMultiFromRecords(house, records.data(), records.size()));
    MultiComponentList* list = house->multiComponents;
    EXPECT_EQ(list->multiId, M::HOUSE_10X10);
    EXPECT_EQ(list->extent, 4);
    EXPECT_EQ(list->placed, 1);
    using T = std::tuple<int, int, int, int>;
    EXPECT_EQ(placedComponents(house), (std::vector<T>{{W::WALL, W::CENTRE_X - 1, W::CENTRE_Y + 2, 9},
                                                       {W::FLOOR, W::CENTRE_X + 3, W::CENTRE_Y - 4, 2}}));
    ASSERT_NE(list->Find(-1, 2, 7, W::WALL), nullptr);
    EXPECT_EQ(list->Find(-1, 2, 7, W::WALL)->object->hue, 33);
    EXPECT_FALSE(house->CanReleaseOnPurge());
}

TEST(MultiRecordConversion, SwapsWholeRecordsAndZeroesTheRest)
{
    const std::vector<datakit::MultiRecordDesc> records = {{0x1234, -2, 3, -4, 1},
                                                           {0xABCD, 7, -8, 9, 0x01020304}};
    datakit::Bytes network = datakit::MultiRecordsNetwork(records);
    network.push_back(0x77);
    network.push_back(0x66);
    std::vector<uint8_t> converted = ConvertMultiRecords(network.data(), network.size());
    datakit::Bytes expected = datakit::MultiRecords(records);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(converted, expected);
}

} // namespace

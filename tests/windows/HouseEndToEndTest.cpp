// House design over a real connection: the test shard places the kit's house and sends its design
// as 0xD8 in each encoding; the revision message applies a cached design or asks for the new one;
// a design session the shard starts places a floor and commits as 0xD7 byte for byte, and an
// illegal design is refused without a word to the server.
#include "windows/ShardWindowFixture.h"

#include "app/AppHouses.h"
#include "testshard/HouseScenario.h"
#include "windows/HouseComponentsGump.h"
#include "world/HouseDesigner.h"
#include "world/MultiCache.h"
#include "world/PlacementPreview.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace housescript = testshard::house;

class HouseEndToEnd : public ShardWindowFixture {
protected:
    void SetUp() override
    {
        ShardWindowFixture::SetUp();
        MultiCache::Clear();
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(&designerServices);
        ASSERT_TRUE(receive({housescript::HouseMessage(PX, PY)}, [] { return house() != nullptr; }));
    }
    void TearDown() override
    {
        if (CHouseComponentsGump* w = CHouseComponentsGump::Current())
            delete w;
        CGumpManager::DeletePending();
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(nullptr);
        PlacementPreview::Cancel();
        MultiCache::Clear();
        ShardWindowFixture::TearDown();
    }
    static CDynamicObj* house() { return CObjectManager::GetObjBySerial(housescript::HOUSE); }
    static std::vector<housescript::Component> components()
    {
        std::vector<housescript::Component> out;
        if (CDynamicObj* h = house(); h && h->multiComponents)
            for (const MultiComponentEntry& e : h->multiComponents->Entries())
                if (e.object)
                    out.emplace_back(e.object->graphic, e.x, e.y, e.z);
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool cached(uint32_t revision)
    {
        const MultiCacheEntry* entry = MultiCache::Find(housescript::HOUSE);
        return entry && entry->revision == revision;
    }

    AppHouseDesignerServices designerServices;
};

class HouseDesignEncodings : public HouseEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(HouseDesignEncodings, RebuildTheSameComponents)
{
    const int encoding = GetParam();
    ASSERT_TRUE(receive({housescript::DesignMessage(encoding, housescript::REVISION, true)},
                        [] { return cached(housescript::REVISION); }));
    const auto expected =
        encoding == 2 ? std::vector<housescript::Component>{} : housescript::DesignComponents();
    EXPECT_EQ(components(), expected);
    // The reply flag asks for sub-command 15.
    flush();
    EXPECT_TRUE(shard.Expect(housescript::ExpectedCommand(PLAYER_SERIAL, 15))) << shard.LastError();
}

INSTANTIATE_TEST_SUITE_P(Shard, HouseDesignEncodings, ::testing::Values(0, 1, 2, 3));

TEST_F(HouseEndToEnd, ARevisionAppliesTheCacheOrAsksForTheDesign)
{
    ASSERT_TRUE(receive({housescript::DesignMessage(0, housescript::REVISION, false)},
                        [] { return cached(housescript::REVISION); }));
    // The same revision comes from the cache and asks nothing; a newer one drops the cached
    // design and asks for it: one request in all.
    ASSERT_TRUE(receive({housescript::RevisionMessage(housescript::REVISION),
                         housescript::RevisionMessage(housescript::REVISION + 1)},
                        [] { return MultiCache::Find(housescript::HOUSE) == nullptr; }));
    flush();
    EXPECT_TRUE(shard.Expect(housescript::ExpectedDesignRequest())) << shard.LastError();
    EXPECT_TRUE(shard.ExpectSilence(100));
}

TEST_F(HouseEndToEnd, ADesignSessionCommitsAndAnIllegalOneIsRefused)
{
    // The house as its multi data builds it is legal.
    ASSERT_TRUE(receive({housescript::DesignActionMessage(4)},
                        [] { return CHouseComponentsGump::Current() != nullptr; }));
    CHouseComponentsGump* w = CHouseComponentsGump::Current();
    HouseDesigner& designer = HouseDesigner::Get();
    ASSERT_TRUE(designer.InDesignMode());
    // Storey 1 chosen with its button, a floor from the floors page placed on an inner cell.
    player->MoveTo(PX, PY, 7);
    w->OnHouseDesignCommand(CHouseComponentsGump::CMD_STOREY_1);
    w->OnHouseDesignCommand(CHouseComponentsGump::CMD_FLOORS_PAGE);
    w->ClickSlot(150, 60);
    ASSERT_EQ(designer.Mode(), HouseDesigner::PLACE);
    ASSERT_TRUE(designer.PlaceAt(PX + 1, PY + 2));
    w->OnHouseDesignCommand(CHouseComponentsGump::CMD_COMMIT);
    flush();
    const uint32_t floor = uint32_t(designer.SelectedPart());
    for (const auto& expected : {housescript::ExpectedCommand(PLAYER_SERIAL, 18, {1}),
                                 housescript::ExpectedCommand(PLAYER_SERIAL, 6, {floor, 1, 2}),
                                 housescript::ExpectedCommand(PLAYER_SERIAL, 4)})
        EXPECT_TRUE(shard.Expect(expected)) << shard.LastError();

    // The server adds a barrel on the north row: the check grid refuses the design.
    ASSERT_TRUE(receive({housescript::DesignActionMessage(1, 205, 1, -4, 7)},
                        [] { return house()->multiComponents->Find(1, -4, 7, 205) != nullptr; }));
    w->OnHouseDesignCommand(CHouseComponentsGump::CMD_COMMIT);
    flush();
    EXPECT_TRUE(shard.ExpectSilence(100));

    // The server ends the design: the window goes and says so.
    ASSERT_TRUE(receive({housescript::DesignActionMessage(5)},
                        [] { return CHouseComponentsGump::Current() == nullptr; }));
    flush();
    EXPECT_TRUE(shard.Expect(housescript::ExpectedCommand(PLAYER_SERIAL, 12))) << shard.LastError();
}

} // namespace

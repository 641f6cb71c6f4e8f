// The block pools: growth by whole blocks, objects rebuilt from their defaults on reuse, and
// pointers kept past a release failing the validity check, or the identity check once the slot
// holds the next object.
#include "ObjectFixture.h"

#include "core/KeptPtr.h"
#include "world/ObjectPools.h"

namespace {

using W = datakit::DemoWorld;

class PoolsTest : public ObjectFixture {};

TEST_F(PoolsTest, StaticsComeInBlocksOf512)
{
    std::vector<CObj*> taken;
    // Use up whatever is free, so the next call must build a block.
    for (size_t n = StaticPoolStats().free; n > 0; --n)
        taken.push_back(NewStaticObj(W::CRATE));
    size_t blocks = StaticPoolStats().blocks;
    taken.push_back(NewStaticObj(W::CRATE));
    EXPECT_EQ(StaticPoolStats().blocks, blocks + 1);
    EXPECT_EQ(StaticPoolStats().free, STATIC_POOL_BLOCK - 1);
    CObj* first = taken.back();
    for (size_t i = 1; i < STATIC_POOL_BLOCK; ++i) {
        taken.push_back(NewStaticObj(W::CRATE));
        // Handed out in address order.
        EXPECT_EQ(taken.back(), first + i);
    }
    EXPECT_EQ(StaticPoolStats().blocks, blocks + 1);
    taken.push_back(NewStaticObj(W::CRATE));
    EXPECT_EQ(StaticPoolStats().blocks, blocks + 2);
    for (CObj* obj : taken)
        obj->Release();
}

TEST_F(PoolsTest, StaticsTakeTheirTileDataAndStartFromDefaults)
{
    CObj* ale = NewStaticObj(W::ALE + 0x4000); // graphics keep 14 bits
    EXPECT_EQ(ale->graphic, W::ALE);
    EXPECT_EQ(ale->amount, 1); // the tile data's misc value
    EXPECT_EQ(ale->detached, 1);
    EXPECT_EQ(ale->locX, -1);
    EXPECT_EQ(ale->locY, -1);

    ale->PlaceInWorld(30, 30, 4);
    ale->SetMultiComponent();
    AddMultiComp(ale);
    ale->designState = 8;
    ale->cachedHidden = 1;
    ale->hue = 77;
    CObj* stale = ale;
    ale->Release();
    EXPECT_FALSE(live(stale));
    EXPECT_EQ(CObjectManager::state().lists.multiComponentObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::state().lists.worldObjects.Contains(stale, &CObj::nextObj), false);

    CObj* again = NewStaticObj(W::CRATE);
    ASSERT_EQ(again, stale); // the freed slot is the next handed out
    EXPECT_TRUE(live(again));
    EXPECT_EQ(again->graphic, W::CRATE);
    EXPECT_EQ(again->detached, 1);
    EXPECT_EQ(again->locX, -1);
    EXPECT_EQ(again->locZ, 0);
    EXPECT_EQ(again->objFlags, 0);
    EXPECT_EQ(again->designState, 0);
    EXPECT_EQ(again->cachedHidden, 0);
    EXPECT_EQ(again->hue, 0);
    EXPECT_EQ(again->nextObj, nullptr);
    EXPECT_FALSE(again->IsListed());
    again->Release();
}

TEST_F(PoolsTest, ReusedItemsAreNewObjects)
{
    CDynamicObj* box = item(1, W::CRATE, 31, 31);
    CDynamicObj* ale = contained(2, W::ALE, box->serial, 5, 5, 3);
    ASSERT_NE(ale, nullptr);
    ale->personalLight = 4;
    ale->statusFlags = 0x20;
    ale->designState = 4;
    ale->shopText = "cheap";
    ale->shopPrice = 12;
    CDynamicObj* stale = ale;
    const KeptPtr<CDynamicObj> kept(ale);
    ale->Release();
    EXPECT_FALSE(live(stale));
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(2)), nullptr);
    EXPECT_EQ(static_cast<CContainerObj*>(static_cast<CObj*>(box))->contents, nullptr);

    CDynamicObj* fresh = item(3, W::ALE, 30, 30);
    ASSERT_EQ(fresh, stale);
    // The slot's new object has an identity of its own: a handle kept to the old one reads null.
    EXPECT_TRUE(live(fresh));
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(kept.stale());
    EXPECT_EQ(CObjectManager::state().lists.dynamicObjects.head, fresh);
    EXPECT_EQ(fresh->serial, itemSerial(3));
    EXPECT_EQ(fresh->container, nullptr);
    EXPECT_EQ(fresh->multiComponents, nullptr);
    EXPECT_EQ(fresh->personalLight, 0);
    EXPECT_EQ(fresh->statusFlags, 0);
    EXPECT_EQ(fresh->designState, 0);
    EXPECT_TRUE(fresh->shopText.empty());
    EXPECT_EQ(fresh->shopPrice, 0u);
}

} // namespace

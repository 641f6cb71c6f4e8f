// Bands of tall images: however far an owner's picture reaches down the screen, its bands stay
// out of the owner's own cell of the 64-cell draw table, and a purge of that cell takes the
// owner and every band with it.
#include "render/BigMobComponent.h"
#include "world/ObjectFixture.h"

namespace {

class BigMobBands : public ObjectFixture {};

int BandsOf(const CContainerObj& owner)
{
    int n = 0;
    for (CDrawItem* b = owner.bigMobComponents; b; b = static_cast<CBigMobComponent*>(b)->nextMobComp)
        ++n;
    return n;
}

TEST_F(BigMobBands, APictureTallerThanTheTableStaysOutOfItsOwnCellAndGoesWithItsOwner)
{
    constexpr int X = 40, Y = 40;
    auto* corpse = static_cast<CContainerObj*>(item(0x300, CCorpse::GRAPHIC, X, Y));
    ASSERT_NE(corpse, nullptr);
    ASSERT_TRUE(corpse->listed);
    // A band top far above the picture's bottom, as a rectangle left from another place gives.
    corpse->bandTop = corpse->GetDrawRect().bottom - 44 * 200;
    corpse->AddToDrawList();
    ASSERT_GT(BandsOf(*corpse), 1);
    for (CDrawItem* b = corpse->bigMobComponents; b; b = static_cast<CBigMobComponent*>(b)->nextMobComp)
        EXPECT_FALSE(((b->locX - X) & DrawMapThingie::MASK) == 0 &&
                     ((b->locY - Y) & DrawMapThingie::MASK) == 0)
            << "a band at " << b->locX << "," << b->locY;

    DrawManager::PurgeCell(X, Y);
    EXPECT_FALSE(live(corpse));
    for (int y = 0; y < DrawMapThingie::SIZE; ++y)
        for (int x = 0; x < DrawMapThingie::SIZE; ++x)
            for (CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw)
                EXPECT_FALSE(it->IsBigMobComponent()) << "a band left in cell " << x << "," << y;
}

} // namespace

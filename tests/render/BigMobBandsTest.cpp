// Bands of tall images: however far an owner's picture reaches down the screen, its bands stay
// out of the owner's own cell of the 64-cell draw table, and a purge of that cell takes the
// owner and every band with it; a band lying in the player's cell is no ceiling over the player.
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

TEST_F(BigMobBands, ABandOfAnOwnerStandingHighIsNoCeilingOverThePlayer)
{
    constexpr int X = datakit::DemoWorld::CENTRE_X, Y = datakit::DemoWorld::CENTRE_Y;
    ASSERT_NE(player, nullptr);
    DrawManager::UpdateMaxDrawZ();
    ASSERT_EQ(DrawManager::state().maxObjectZ, DrawManager::NO_ROOF_Z) << "the player's cell is open";

    // A corpse on a ledge up and behind the player: its first band lies in the player's cell.
    auto* corpse = static_cast<CContainerObj*>(item(0x301, CCorpse::GRAPHIC, X - 1, Y - 1, 40));
    ASSERT_NE(corpse, nullptr);
    corpse->bandTop = corpse->GetDrawRect().bottom - 44;
    corpse->AddToDrawList();
    bool bandInPlayersCell = false;
    for (CDrawItem* b = corpse->bigMobComponents; b; b = static_cast<CBigMobComponent*>(b)->nextMobComp)
        bandInPlayersCell = bandInPlayersCell || (b->locX == X && b->locY == Y);
    ASSERT_TRUE(bandInPlayersCell);

    DrawManager::UpdateMaxDrawZ();
    EXPECT_EQ(DrawManager::state().maxObjectZ, DrawManager::NO_ROOF_Z);
}

} // namespace

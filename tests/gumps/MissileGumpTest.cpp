// Graphic effects under a driven update over the demo world, each a log of what every tick did:
// projectiles to a close and a far cell, to a mobile that walks away and to one that goes, fixed
// effects whose frames bounce or run in reverse, lightning, an effect attached to a mobile, and
// the effects shifted with the view and deleted with the map centre, and one from a cell beyond
// what the draw item's cells hold.
#include "WorldGumpFixture.h"

#include "datakit/EffectDemo.h"
#include "gumps/MissileGump.h"
#include "render/AnimData.h"
#include "world/Sequence.h"

#include <string>
#include <vector>

namespace {

using E = datakit::EffectDemo;
using W = datakit::DemoWorld;

class MissileGumpTest : public WorldViewFixture {
protected:
    void SetUp() override
    {
        WorldViewFixture::SetUp();
        CMissileGump::SeedRandom(7);
        ASSERT_TRUE(AnimData::LoadAnimData());
    }
    void TearDown() override
    {
        CGumpManager::DeleteEffectGumps();
        CSequence::Reset();
        AnimData::Reset();
        WorldViewFixture::TearDown();
    }

    static std::vector<CMissileGump*> Effects()
    {
        std::vector<CMissileGump*> out;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsMissileGump())
                out.push_back(static_cast<CMissileGump*>(g));
        return out;
    }
    static bool Alive(const CMissileGump* e) { return PointerRegistry::state().IsValid(e); }

    // Ticks until the effect is gone (at most `limit`); the graphics it showed, one a tick.
    static std::vector<int> Run(CMissileGump* e, int limit)
    {
        std::vector<int> shown;
        while (Alive(e) && limit-- > 0) {
            shown.push_back(e->currentGraphic);
            CGumpManager::Update();
        }
        return shown;
    }

    CMobile* Npc(uint32_t serial, int x, int y, int z = 0)
    {
        CObjectManager::HandleMove(serial, 400, 0, 1, x, y, z, 2, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
        return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(obj)) : nullptr;
    }
};

TEST_F(MissileGumpTest, ProjectilesToCellsTakeOneTickPerStride)
{
    struct Case {
        const char* name;
        int tx, ty, tz, speed;
        size_t ticks;
    } cases[] = {
        // 2 x speed + 10 pixels a tick; a target closer than that is reached on the first tick.
        {"same cell, one unit up", PX, PY, 1, 10, 1},
        {"neighbour cell: 31 pixels, one stride", PX + 1, PY, 0, 10, 2},
        {"ten cells: 311 pixels at 20 a tick", PX + 10, PY, 0, 5, 16},
        {"speed 0: 124 pixels at 10 a tick", PX + 4, PY, 0, 0, 13},
    };
    for (const Case& c : cases) {
        CMissileGump* e = CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, nullptr, c.tx, c.ty, c.tz,
                                               c.speed, false, true, 0, 0);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->drawItem, nullptr);
        EXPECT_TRUE(e->drawItem->IsListed()) << c.name;
        EXPECT_EQ(Run(e, 300).size(), c.ticks) << c.name;
        const std::vector<CMissileGump*> left = Effects();
        ASSERT_EQ(left.size(), 1u) << c.name << ": the explosion";
        EXPECT_EQ(left[0]->currentGraphic, E::EXPLOSION_CELL) << c.name;
        EXPECT_EQ(left[0]->targetCellX, c.tx) << c.name;
        EXPECT_EQ(left[0]->targetZ, c.tz) << c.name;
        EXPECT_EQ(Run(left[0], 50).size(), 13u) << c.name << ": the explosion lives 13 ticks";
    }
}

TEST_F(MissileGumpTest, DrawItemWalksItsCellsToTheTarget)
{
    CMissileGump* e =
        CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, nullptr, PX + 8, PY, 20, 3, true, false, 0, 0);
    EXPECT_EQ(e->angle, 0) << "a fixed-direction projectile is never turned";
    std::vector<std::pair<int, int>> cells;
    while (Alive(e)) {
        cells.emplace_back(e->drawItem->locX, e->drawItem->locZ);
        CGumpManager::Update();
    }
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells.front(), std::make_pair(PX, 0));
    for (size_t i = 1; i < cells.size(); ++i) {
        EXPECT_GE(cells[i].first, cells[i - 1].first);
        EXPECT_GE(cells[i].second, cells[i - 1].second);
    }
    EXPECT_LE(cells.back().first, PX + 8);
    EXPECT_TRUE(Effects().empty()) << "no explosion without its flag";
}

TEST_F(MissileGumpTest, ProjectileFromBeyondTheCellNumbersStartsAtTheirEdge)
{
    // A server's 16-bit cell of 34188 does not fit the draw item's signed cell; converting it as
    // it stands was undefined (and an abort under the sanitizers).
    CMissileGump* e =
        CMissileGump::Moving(E::BOLT, nullptr, 34188, PY, 0, nullptr, PX, PY, 0, 10, false, false, 0, 0);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->drawItem, nullptr);
    EXPECT_EQ(e->drawItem->locX, 32767);
    EXPECT_EQ(e->drawItem->locY, PY);
    // Its flight goes on from there.
    EXPECT_EQ(Run(e, 20).size(), 20u);
}

TEST_F(MissileGumpTest, ProjectileFollowsAMobileThatWalksAway)
{
    CMobile* npc = Npc(0x300, PX + 3, PY);
    ASSERT_NE(npc, nullptr);
    CMissileGump* e = CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, npc, 0, 0, 0, 2, false, true, 0, 0);
    ASSERT_EQ(e->target, npc);
    const int firstAngle = e->angle;
    int ticks = 0;
    while (Alive(e) && ticks < 200) {
        if (ticks < 6 && ticks % 2 == 0) { // one cell a step along the screen's right-down diagonal
            npc->RemoveFromDrawList();
            ++npc->locX;
            npc->AddToDrawList();
        }
        CGumpManager::Update();
        ++ticks;
    }
    ASSERT_FALSE(Alive(e));
    EXPECT_LT(ticks, 200);
    const std::vector<CMissileGump*> left = Effects();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->currentGraphic, E::EXPLOSION_OBJECT);
    EXPECT_EQ(left[0]->targetCellX, npc->locX) << "where the mobile is now";
    EXPECT_EQ(left[0]->targetZ, npc->locZ + 1) << "one unit above its cell";
    EXPECT_NE(firstAngle, 0) << "an orienting projectile turns toward its target";
}

TEST_F(MissileGumpTest, ProjectileWhoseTargetWentFliesToItsLastPlace)
{
    CMobile* npc = Npc(0x301, PX + 6, PY + 6);
    CMissileGump* e = CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, npc, 0, 0, 0, 0, false, true, 0, 0);
    CGumpManager::Update();
    npc->Release();
    ASSERT_TRUE(Alive(e));
    EXPECT_LT(Run(e, 100).size(), 100u);
    const std::vector<CMissileGump*> left = Effects();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->currentGraphic, E::EXPLOSION_CELL) << "it ends as a flight to a cell does";
    EXPECT_EQ(left[0]->targetCellX, PX + 6);
}

TEST_F(MissileGumpTest, FixedEffectFramesBounceOrCycle)
{
    const int b = E::SPARKLE;
    struct Case {
        const char* name;
        bool reverse, bounce;
        std::vector<int> frames;
    } cases[] = {
        {"forward", false, false, {b, b + 1, b + 2, b + 3, b + 4, b, b + 1, b + 2}},
        {"bounce", false, true, {b, b + 1, b + 2, b + 3, b + 4, b + 3, b + 2, b + 1, b, b + 1}},
        {"reverse", true, false, {b, b + 4, b + 3, b + 2, b + 1, b, b + 4}},
        {"reverse and bounce", true, true, {b, b + 1, b + 2, b + 3, b + 4, b + 3}},
    };
    for (const Case& c : cases) {
        CMissileGump* e = CMissileGump::FixedAtCell(b, PX, PY, 0, 10, static_cast<int>(c.frames.size()),
                                                    c.reverse, c.bounce, 0, 0);
        EXPECT_EQ(Run(e, 50), c.frames) << c.name;
        EXPECT_FALSE(Alive(e)) << c.name << ": gone after its lifetime";
    }
    // A speed past 10 keeps one tick per frame rather than none.
    CMissileGump* fast = CMissileGump::FixedAtCell(b, PX, PY, 0, 200, 3, false, false, 0, 0);
    EXPECT_EQ(fast->frameInterval, 1);
    EXPECT_EQ(Run(fast, 10), (std::vector<int>{b, b + 1, b + 2}));
}

TEST_F(MissileGumpTest, AnimatedArtFollowsItsEntry)
{
    CMissileGump* e = CMissileGump::FixedAtCell(E::FLAME, PX, PY, 0, 10, 8, false, false, 0, 0);
    EXPECT_TRUE(e->animdata);
    const int f = E::FLAME;
    // The first frame lasts the fixed effect's own interval (one tick at speed 10), the rest the
    // entry's two.
    EXPECT_EQ(Run(e, 20), (std::vector<int>{f, f + 1, f + 1, f + 2, f + 2, f, f, f + 1}));
}

TEST_F(MissileGumpTest, LightningShowsRandomPicturesForSixTicks)
{
    CMobile* npc = Npc(0x302, PX + 2, PY);
    EXPECT_EQ(CMissileGump::Lightning(nullptr, 0, 0), nullptr);
    CMissileGump* e = CMissileGump::Lightning(npc, 0, 0);
    ASSERT_NE(e, nullptr);
    const std::vector<int> shown = Run(e, 20);
    ASSERT_EQ(shown.size(), 6u);
    for (int g : shown) {
        EXPECT_GE(g, E::LIGHTNING_FIRST);
        EXPECT_LT(g, E::LIGHTNING_FIRST + 10);
    }
    CMissileGump::SeedRandom(7);
    EXPECT_EQ(Run(CMissileGump::Lightning(npc, 0, 0), 20), shown) << "the same seed, the same pictures";
}

TEST_F(MissileGumpTest, AttachedEffectLivesOnItsMobileChain)
{
    CMobile* npc = Npc(0x303, PX + 1, PY + 1);
    EXPECT_EQ(CMissileGump::FixedOnMobile(E::SPARKLE, nullptr, 10, 4, false, false, 0, 0), nullptr);
    CMissileGump* first = CMissileGump::FixedOnMobile(E::SPARKLE, npc, 10, 4, false, false, 0, 0);
    CMissileGump* second = CMissileGump::FixedOnMobile(E::BOLT, npc, 10, 2, false, false, 0, 0);
    ASSERT_EQ(npc->attachedEffects, &first->art);
    ASSERT_EQ(first->art.next, &second->art);
    EXPECT_EQ(first->drawItem, nullptr) << "the mobile's own drawing draws it";
    CGumpManager::Update();
    EXPECT_EQ(first->art.graphic, E::SPARKLE + 1) << "the chain shows the current frame";
    CGumpManager::Update();
    EXPECT_FALSE(Alive(second));
    EXPECT_EQ(npc->attachedEffects, &first->art);
    EXPECT_EQ(first->art.next, nullptr);
    Run(first, 10);
    EXPECT_EQ(npc->attachedEffects, nullptr);

    CMissileGump* orphan = CMissileGump::FixedOnMobile(E::SPARKLE, npc, 10, 40, false, false, 0, 0);
    npc->Release();
    CGumpManager::Update();
    EXPECT_FALSE(Alive(orphan)) << "an attached effect goes with its mobile";
}

TEST_F(MissileGumpTest, ViewScrollMovesEveryEffectAndTheMapCentreDeletesThem)
{
    CMissileGump* e = CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, nullptr, PX + 10, PY + 10, 0, 1,
                                           false, false, 0, 0);
    const int x = e->x, y = e->y, tx = e->targetScreenX;
    CGumpManager::MoveEffectGumps(-22, 11);
    EXPECT_EQ(e->x, x - 22);
    EXPECT_EQ(e->y, y + 11);
    EXPECT_EQ(e->targetScreenX, tx - 22);

    // A sequence whose effect goes with the rest plays its next node only after they are all gone.
    ASSERT_TRUE(CSequence::StartRecording());
    SequenceEffectData d;
    d.graphic = E::SPARKLE;
    d.sourceX = PX;
    d.sourceY = PY;
    d.duration = 50;
    d.speed = 10;
    CSequence::Recording()->AddNode(SEQ_FIXED_AT_CELL, &d, sizeof d);
    CSequence::Recording()->AddNode(SEQ_FIXED_AT_CELL, &d, sizeof d);
    struct Player : NullSequenceServices {
        bool playEffect(CSequence* s, int type, const SequenceEffectData& data) override
        {
            return PlaySequenceEffect(s, type, data);
        }
    } player;
    CSequence::SetServices(&player);
    ASSERT_TRUE(CSequence::StopRecording(1));
    ASSERT_EQ(Effects().size(), 2u);
    CGumpManager::DeleteEffectGumps();
    const std::vector<CMissileGump*> left = Effects();
    ASSERT_EQ(left.size(), 1u) << "the sequence's second node plays after the deletion";
    EXPECT_FALSE(Alive(e));
    CGumpManager::DeleteEffectGumps();
    EXPECT_TRUE(CSequence::state().live.empty());
    CSequence::SetServices(nullptr);
}

} // namespace

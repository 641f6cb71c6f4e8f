// Graphic effects under a driven update over the demo world, each a log of what every tick did:
// projectiles to a close and a far cell, to a mobile that walks away and to one that goes, fixed
// effects whose frames bounce or run in reverse, lightning, an effect attached to a mobile, the
// effects shifted with the view and deleted with the map centre, and the server's effect messages
// at the edges of the map and of their coordinates.
#include "WorldGumpFixture.h"

#include "app/EventShell.h"
#include "datakit/EffectDemo.h"
#include "gumps/MissileGump.h"
#include "net/EventMessages.h"
#include "net/PacketReader.h"
#include "render/AnimData.h"
#include "render/ArtLookup.h"
#include "render/BlendTables.h"
#include "render/EffectArt.h"
#include "render/RenderTestSupport.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Sequence.h"

#include <algorithm>
#include <functional>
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

TEST_F(MissileGumpTest, ProjectileWhoseTargetWentGoesWithIt)
{
    CMobile* npc = Npc(0x301, PX + 6, PY + 6);
    CMissileGump* e = CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, npc, 0, 0, 0, 0, false, true, 0, 0);
    CGumpManager::Update();
    npc->Release();
    ASSERT_TRUE(Alive(e));
    CGumpManager::Update();
    EXPECT_FALSE(Alive(e)) << "gone at its next step";
    EXPECT_TRUE(Effects().empty()) << "it explodes nowhere";
}

// The memory of a mobile that went may hold the next mobile at once: an effect tells its own
// mobile by the serial too (here the mobile's serial and cell change as a new one's would) and goes
// with it, while a dying mobile, whose serial is marked, stays its own.
TEST_F(MissileGumpTest, AProjectileFollowsItsOwnMobileNotTheNextAtItsAddress)
{
    struct Case {
        const char* name;
        uint32_t serialAfter;
        bool followed;
    } cases[] = {
        {"another mobile at the address", 0x306, false},
        {"the same mobile dying", 0x305 | 0x80000000u, true},
    };
    for (const Case& c : cases) {
        CMobile* npc = Npc(0x305, PX + 6, PY + 6);
        ASSERT_NE(npc, nullptr);
        CMissileGump* e =
            CMissileGump::Moving(E::BOLT, nullptr, PX, PY, 0, npc, 0, 0, 0, 0, false, true, 0, 0);
        CGumpManager::Update();
        npc->RemoveFromDrawList();
        npc->serial = c.serialAfter;
        npc->locX = static_cast<int16_t>(PX - 4);
        npc->AddToDrawList();
        EXPECT_LT(Run(e, 100).size(), 100u) << c.name;
        const std::vector<CMissileGump*> left = Effects();
        if (c.followed) {
            ASSERT_EQ(left.size(), 1u) << c.name;
            EXPECT_EQ(left[0]->currentGraphic, E::EXPLOSION_OBJECT) << c.name;
            EXPECT_EQ(left[0]->targetCellX, PX - 4) << c.name;
        } else {
            EXPECT_TRUE(left.empty()) << c.name;
        }
        CGumpManager::DeleteEffectGumps();
        npc->serial = 0x305;
        npc->Release();
    }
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
}

// A fixed effect's frame lasts 11 - speed ticks, kept in a byte, and the byte tick counter changes
// the frame only when it reaches that interval: past speed 10 the interval wraps to 0 (reached
// after 256 ticks) or to a long one, and the effect holds its first frame.
TEST_F(MissileGumpTest, AFixedEffectsFrameLastsElevenLessItsSpeedInAByte)
{
    const int b = E::SPARKLE;
    struct Case {
        int speed;
        int interval;
        std::vector<int> frames;
    } cases[] = {
        {10, 1, {b, b + 1, b + 2, b + 3}},
        {9, 2, {b, b, b + 1, b + 1}},
        {0, 11, {b, b, b, b}},
        {11, 0, {b, b, b, b, b, b, b, b}},
        {12, 255, {b, b, b, b, b, b, b, b}},
        {200, 67, {b, b, b, b, b, b, b, b}},
    };
    for (const Case& c : cases) {
        CMissileGump* e = CMissileGump::FixedAtCell(b, PX, PY, 0, c.speed, static_cast<int>(c.frames.size()),
                                                    false, false, 0, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->frameInterval, c.interval) << "speed " << c.speed;
        EXPECT_EQ(Run(e, 50), c.frames) << "speed " << c.speed;
    }
    // A long-lived one changes its frame once the counter has come round.
    CMissileGump* slow = CMissileGump::FixedAtCell(b, PX, PY, 0, 11, 255, false, false, 0, 0);
    const std::vector<int> shown = Run(slow, 300);
    ASSERT_EQ(shown.size(), 255u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), b), 255) << "the 256th tick is past its life";
}

TEST_F(MissileGumpTest, AnimatedArtFollowsItsEntry)
{
    CMissileGump* e = CMissileGump::FixedAtCell(E::FLAME, PX, PY, 0, 10, 8, false, false, 0, 0);
    EXPECT_TRUE(e->animdata);
    const int f = E::FLAME;
    // The first frame lasts the fixed effect's own interval (one tick at speed 10), the rest the
    // entry's two.
    EXPECT_EQ(Run(e, 20), (std::vector<int>{f, f + 1, f + 1, f + 2, f + 2, f, f, f + 1}));

    // An entry whose interval is 0 is not animated: a projectile of it keeps its first frame.
    AnimData::state().entries[E::FLAME].interval = 0;
    CMissileGump* still =
        CMissileGump::Moving(E::FLAME, nullptr, PX, PY, 0, nullptr, PX + 10, PY, 0, 0, true, false, 0, 0);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->frameInterval, 0);
    const std::vector<int> shown = Run(still, 300);
    ASSERT_GE(shown.size(), 10u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), f), static_cast<std::ptrdiff_t>(shown.size()));
}

// An unturned effect's art over a plain ground, by hue and render mode: opaque art is copied or
// hued at each pixel's red level; a render mode blends through its table, and with a hue the
// colour blended is the hue's at the green level, as the turned drawers take it.
TEST_F(MissileGumpTest, EffectArtTakesItsHueAndItsRenderMode)
{
    using render::Pixel;
    rendertest::FillTestHues();
    render::BuildRenderTables();
    const render::ArtImage* art = render::GetArtItem(render::LAND_ART_IDS + E::BOLT);
    ASSERT_NE(art, nullptr);
    const int w = art->width(), h = art->height();
    const Pixel ground = render::MakePixel(9, 14, 20) | 1;
    constexpr int HUE = 34;
    const uint16_t* row = render::HueRow(HUE - 1);
    const auto blend = [](int table, Pixel d, Pixel s) {
        return render::TranslucentPixel(render::BlendTables::state().tables[table], d, s);
    };
    struct Case {
        const char* name;
        int hue, mode;
        std::function<Pixel(Pixel)> over; // the drawn pixel for an art pixel s over the ground
    } cases[] = {
        {"opaque", 0, 0, [](Pixel s) { return s; }},
        {"opaque and hued", HUE, 0, [&](Pixel s) { return row[render::RedOf(s)]; }},
        {"additive", 0, 2, [&](Pixel s) { return blend(2, ground, s); }},
        {"hued and additive", HUE, 2, [&](Pixel s) { return blend(2, ground, row[render::GreenOf(s)]); }},
        {"hued, mode 9 shares table 1", HUE, 9,
         [&](Pixel s) { return blend(1, ground, row[render::GreenOf(s)]); }},
    };
    Pixel* const savedTarget = render::GetDrawTargetPixels();
    const int savedPitch = render::GetDrawTargetPitch();
    std::vector<Pixel> buf;
    for (const Case& c : cases) {
        buf.assign(static_cast<size_t>(w) * h, ground);
        render::SetDrawTarget(buf.data(), w);
        render::DrawEffectArt(E::BOLT, 0, w / 2, h, render::Rect{0, 0, w, h}, c.hue, c.mode);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Pixel s = render::GetArtPixel(art, x, y);
                ASSERT_EQ(buf[static_cast<size_t>(y) * w + x], s ? c.over(s) : ground)
                    << c.name << " at " << x << "," << y;
            }
    }
    render::SetDrawTarget(savedTarget, savedPitch);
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
    // The one left is the sequence's next node (the freed projectile's memory may hold it).
    const std::vector<CMissileGump*> left = Effects();
    ASSERT_EQ(left.size(), 1u) << "the sequence's second node plays after the deletion";
    EXPECT_TRUE(left[0]->fixed);
    EXPECT_EQ(left[0]->baseGraphic, E::SPARKLE);
    EXPECT_NE(left[0]->sequence, nullptr);
    CGumpManager::DeleteEffectGumps();
    EXPECT_TRUE(CSequence::state().live.empty());
    CSequence::SetServices(nullptr);
}

// The player walking west over x 0 carries the world, and each effect in flight with it, across
// the facet: a projectile keeps to the cells between where it is and its target, there on the far
// side, and explodes where its target now stands.
TEST_F(MissileGumpTest, EffectsInFlightCrossTheWrapEdgeWithTheWorld)
{
    const int width = GetMapRWRAPByFacet(MapManager::Facet());
    ASSERT_GT(width, 0);
    struct Case {
        const char* name;
        bool atMobile;
    } cases[] = {{"to a cell", false}, {"to a mobile", true}};
    for (const Case& c : cases) {
        player->MoveTo(0, PY, 0);
        MapManager::SetPosition(0, PY, 0);
        CMobile* npc = c.atMobile ? Npc(0x300, 6, PY) : nullptr;
        ASSERT_EQ(c.atMobile, npc != nullptr) << c.name;
        CMissileGump* e =
            CMissileGump::Moving(E::BOLT, nullptr, 1, PY, 0, npc, 6, PY, 0, 0, true, true, 0, 0);
        ASSERT_NE(e, nullptr) << c.name;
        CGumpManager::Update();
        ASSERT_TRUE(Alive(e)) << c.name;
        MapManager::MoveCentre(-1, 0, 0);
        ASSERT_EQ(MapManager::CentreX(), width - 1) << c.name;
        if (npc)
            ASSERT_EQ(npc->locX, width + 6) << c.name;
        for (int tick = 0; Alive(e) && tick < 100; ++tick) {
            EXPECT_GE(e->drawItem->locX, width + 1) << c.name << " tick " << tick;
            EXPECT_LE(e->drawItem->locX, width + 6) << c.name << " tick " << tick;
            CGumpManager::Update();
        }
        ASSERT_FALSE(Alive(e)) << c.name;
        const std::vector<CMissileGump*> left = Effects();
        ASSERT_EQ(left.size(), 1u) << c.name << ": the explosion";
        EXPECT_EQ(left[0]->targetCellX, width + 6) << c.name;
        EXPECT_EQ(left[0]->drawItem->locX, width + 6) << c.name;
        CGumpManager::DeleteEffectGumps();
        if (npc)
            npc->Release();
    }
}

// The three effect messages through their handlers and the client's own event services, so that
// the coordinates reach the effects' arithmetic as a server's would.
TEST_F(MissileGumpTest, EffectMessagesAtTheMapsEdgesAndPastThem)
{
    AppEventServices services;
    EventMessages::SetServices(&services);
    const int w = CMissileGump::MapWidth(), h = CMissileGump::MapHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const auto message = [](uint8_t id, uint8_t kind, int sx, int sy, int tx, int ty) {
        std::vector<uint8_t> m = {id, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xCE};
        for (int v : {sx, sy})
            m.insert(m.end(), {uint8_t(v >> 8), uint8_t(v)});
        m.push_back(0);
        for (int v : {tx, ty})
            m.insert(m.end(), {uint8_t(v >> 8), uint8_t(v)});
        m.insert(m.end(), {0, 10, 10, 0, 0, 0, 0});
        if (id != 0x70)
            m.insert(m.end(), {0, 0, 0, 0x21, 0, 0, 0, 4});
        if (id == 0xC7)
            m.resize(49, 0);
        return m;
    };
    const auto handle = [](const std::vector<uint8_t>& m) {
        PacketReader r(m.data(), uint32_t(m.size()));
        if (m[0] == 0x70)
            HandleGraphicEffect(r);
        else if (m[0] == 0xC0)
            HandleGraphicEffectEx(r);
        else
            HandleGraphicEffectEx2(r);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        bool made;
    } cases[] = {
        // The 28 bytes a server sent: source x 0xFFFF.
        {"moving from x 0xFFFF",
         {0x70, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0xCE, 0xFF, 0xFF,
          0x00, 0x20, 0x00, 0x00, 0x21, 0x00, 0x20, 0x00, 0x0A, 0x0A, 0,    0,    0,    0},
         false},
        {"moving from x 0x8000", message(0x70, 0, 0x8000, PY, PX, PY), false},
        {"moving to y 0xFFFF", message(0xC0, 0, PX, PY, PX, 0xFFFF), false},
        {"moving from the map's width", message(0xC7, 0, w, PY, PX, PY), false},
        {"moving to the map's height", message(0x70, 0, PX, PY, PX, h), false},
        {"fixed at x 0xFFFF", message(0x70, 2, 0xFFFF, PY, 0, 0), false},
        {"fixed at y 0x8000", message(0xC7, 2, PX, 0x8000, 0, 0), false},
        {"fixed at the last cell", message(0xC0, 2, w - 1, h - 1, 0, 0), true},
        {"fixed at the first cell", message(0xC7, 2, 0, 0, 0, 0), true},
        {"moving from corner to corner", message(0x70, 0, w - 1, h - 1, 0, 0), true},
        {"moving from the first cell to the last", message(0xC0, 0, 0, 0, w - 1, h - 1), true},
    };
    for (const Case& c : cases) {
        handle(c.message);
        const std::vector<CMissileGump*> made = Effects();
        ASSERT_EQ(made.size(), c.made ? 1u : 0u) << c.name;
        if (c.made) {
            // Every cell the effect passes through is on the map.
            CMissileGump* e = made[0];
            for (int tick = 0; tick < 400 && Alive(e) && e->drawItem; ++tick) {
                EXPECT_GE(e->drawItem->locX, 0) << c.name;
                EXPECT_LT(e->drawItem->locX, w) << c.name;
                EXPECT_GE(e->drawItem->locY, 0) << c.name;
                EXPECT_LT(e->drawItem->locY, h) << c.name;
                CGumpManager::Update();
            }
        }
        CGumpManager::DeleteEffectGumps();
    }
    EventMessages::SetServices(nullptr);
}

} // namespace

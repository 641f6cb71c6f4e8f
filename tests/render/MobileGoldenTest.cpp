// Golden images of animated bodies from the data kit's demo installation, drawn headless at
// 640 x 480 through the object manager and the world frame: people with a worn shirt in every
// facing, standing and walking, with their shadows; a mounted person; a tall creature whose image
// reaches into the cells below it; people seated on each kind of seat; the night lit by one torch,
// in coloured and plain light.
#include "GoldenImage.h"
#include "RenderTestSupport.h"
#include "datafiles/CDHDCache.h"
#include "datakit/AnimEncoders.h"
#include "datakit/MobileDemo.h"
#include "render/AnimLookup.h"
#include "render/ArtLookup.h"
#include "render/BigMobComponent.h"
#include "render/BodyTables.h"
#include "render/EffectArt.h"
#include "render/GraphicManager.h"
#include "render/Lighting.h"
#include "render/MobileAnim.h"
#include "render/MobileDraw.h"
#include "render/ObjectDraw.h"
#include "render/SeatedDraw.h"
#include "render/WorldDrawing.h"
#include "world/ObjectFixture.h"
#include "world/ObjectPools.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using MD = datakit::MobileDemo;

class MobileGolden : public ObjectFixture {
protected:
    static constexpr int PX = 36;
    static constexpr int PY = 36;

    void SetUp() override
    {
        placePlayer = false;
        StartWorldDrawing(SCREEN_W, SCREEN_H);
        ObjectFixture::SetUp();
        rendertest::FillTestHues();
        render::SetCurrentHue(0);
        render::ResetStipplePhase();
        render::ForgetAllAnimGroups();
        render::GraphicManager::LoadAnimInfo(nullptr, 0);
        BodyTables::InitBodyAnimClasses();
        mobileanim::SeedActionChoice(1);
        WalkQueue::Clear();
        Options::state().UseCircleTrans = 0;
    }
    void TearDown() override
    {
        ObjectPainter::Install(nullptr);
        MapManager::SetLandTileMaker(nullptr);
        render::SetWorldArtSource(nullptr);
        render::ForgetAllAnimGroups();
        ObjectFixture::TearDown();
    }

    // The player stands at (PX, PY) facing south; the view centres on it.
    void ShowPlayer()
    {
        makePlayer(PX, PY, 0);
        MapManager::SetPosition(PX, PY, 0);
        GetPlayerDrawZ(*player);
        DrawManager::UpdateMaxDrawZ();
    }

    CMobile* mobile(uint32_t serial, int body, int x, int y, int facing, uint16_t hue = 0)
    {
        CObjectManager::HandleMove(serial, body, 0, 1, x, y, 0, static_cast<uint8_t>(facing), hue, 0);
        return static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(serial)));
    }

    // An item of the server's equip message on a layer.
    void wear(CMobile* m, uint32_t serial, int graphic, int layer, uint16_t hue = 0)
    {
        CDynamicObj* item = NewDynamicObj(serial | CObjectManager::ITEM_SERIAL_BIT, graphic, 0);
        item->hue = hue;
        ASSERT_TRUE(CObj::EquipOn(item, m, layer));
        relist(m);
    }

    static void relist(CMobile* m)
    {
        m->RemoveFromDrawList();
        m->AddToDrawList();
    }

    void DrawAll()
    {
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
    }

    void ExpectGolden(const std::string& name)
    {
        EXPECT_TRUE(rendertest::MatchesGolden(name, buffer.data(), SCREEN_W, SCREEN_H,
                                              platform::PixelLayout::RGB555));
    }
};

TEST_F(MobileGolden, PeopleInEveryFacingStandingAndWalking)
{
    ShowPlayer();
    for (int facing = 0; facing < 8; ++facing) {
        // A screen row above the player standing, one below walking, left to right by facing.
        CMobile* standing = mobile(0x100 + facing, MD::MAN, 30 + facing, 37 - facing, facing);
        standing->idle = 1;
        wear(standing, 0x200 + facing, MD::SHIRT, 5, 0x21);
        CMobile* walking = mobile(0x110 + facing, MD::MAN, 35 + facing, 42 - facing, facing);
        walking->walkFrame = 4;
        wear(walking, 0x210 + facing, MD::SHIRT, 5, 0x21);
    }
    DrawAll();
    ExpectGolden("people_facings");
}

TEST_F(MobileGolden, MountedPerson)
{
    ShowPlayer();
    CMobile* rider = mobile(0x100, MD::MAN, 34, 36, 2);
    wear(rider, 0x200, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
    wear(rider, 0x201, MD::SHIRT, 5, 0x40);
    rider->idle = 1;
    relist(rider);
    CMobile* walker = mobile(0x101, MD::MAN, 38, 34, 5);
    wear(walker, 0x202, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
    walker->walkFrame = 2;
    relist(walker);
    EXPECT_TRUE(rider->mounted);
    DrawAll();
    ExpectGolden("mounted");
}

// The topmost screen row where the picture differs from `background`, or -1.
int TopChangedRow(const std::vector<render::Pixel>& picture, const std::vector<render::Pixel>& background,
                  int width)
{
    for (size_t i = 0; i < picture.size(); ++i)
        if (picture[i] != background[i])
            return static_cast<int>(i) / width;
    return -1;
}

// A ghost's mount is drawn grey, whether the ghost is the player or another mobile: the player
// differs from other mobiles only in its own body, shadow and worn items.
TEST_F(MobileGolden, AGhostsMountIsDrawnGrey)
{
    struct Case {
        const char* name;
        bool player;
        uint32_t mountSerial;
    };
    const Case cases[] = {{"another mobile", false, 0x200}, {"the player", true, 0x201}};
    ShowPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMobile* ghost = c.player ? static_cast<CMobile*>(player) : mobile(0x100, MD::MAN, 34, 36, 2);
        wear(ghost, c.mountSerial, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
        ASSERT_TRUE(ghost->mounted);
        ghost->idle = 1;
        ghost->ghost = 1;
        auto picture = [&](uint16_t mountHue) {
            ghost->layers[CMobile::LAYER_MOUNT]->hue = mountHue;
            relist(ghost);
            DrawAll();
            return buffer;
        };
        const std::vector<render::Pixel> ownHue = picture(0);
        const std::vector<render::Pixel> greyMount = picture(objectdraw::GREY_HUE);
        ghost->ghost = 0;
        ASSERT_NE(picture(0), picture(objectdraw::GREY_HUE)) << "the grey hue shows on the mount";
        EXPECT_EQ(ownHue, greyMount);
    }
}

// A rider in an action that its mount has no pose for (war walking) shows no mount, but still sits
// as high as the mount table raises it.
TEST_F(MobileGolden, ATableMountRaisesItsRiderAlsoWhileItIsNotDrawn)
{
    ShowPlayer();
    DrawAll();
    const std::vector<render::Pixel> background = buffer;
    CMobile* rider = mobile(0x100, MD::MAN, 34, 36, 2);
    rider->action = 15;
    rider->actionActive = 1;
    rider->actionFrame = 0;
    auto topRow = [&] {
        relist(rider);
        DrawAll();
        return TopChangedRow(buffer, background, SCREEN_W);
    };
    const int onFoot = topRow();
    ASSERT_GE(onFoot, 0);
    wear(rider, 0x200, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
    ASSERT_TRUE(rider->mounted);
    EXPECT_EQ(topRow(), onFoot - 9);
}

// A mount walks its own walking cycle under a walking rider, whatever the action table of its
// layout makes of the same action played by an animal.
TEST_F(MobileGolden, AMountWalksItsOwnCycleWhateverTheAnimalActionTableSays)
{
    ShowPlayer();
    CMobile* walker = mobile(0x101, MD::MAN, 38, 34, 5);
    wear(walker, 0x202, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
    walker->walkFrame = 2;
    CMobile* cat = mobile(0x102, MD::ANIMAL, 34, 38, 3);
    auto picture = [&](bool catActs) {
        cat->action = 0;
        cat->actionActive = catActs ? 1 : 0;
        cat->actionFrame = 2;
        relist(walker);
        relist(cat);
        DrawAll();
        return buffer;
    };
    const std::vector<render::Pixel> walking = picture(false);
    const std::vector<render::Pixel> catWalking = picture(true);
    // Walking (action 0) played as an action shows standing (action 9) from now on.
    writeFile(install + "anim1.def", "200 {201} 0\r\n0 {9} 0\r\n");
    DefTables::Load();
    ASSERT_NE(picture(true), catWalking) << "the table changes an animal's action";
    EXPECT_EQ(picture(false), walking);
}

// Only a body without its record shows "Missing animation!"; a frame past the end of a record
// that exists draws nothing and says nothing, also in a record that holds no frames at all.
TEST_F(MobileGolden, OnlyAMissingRecordIsAMissingAnimation)
{
    struct Missing : NullMobileDrawServices {
        int lines = 0;
        void missingAnimation() override { ++lines; }
    } missing;
    struct Case {
        const char* name;
        int body;
        int actionFrame;  // of the standing action 4, one frame long
        bool emptyRecord; // an editing server's record of the group, with no frames
        int lines;
        int frameCount; // the stored frame count after the draw
    };
    const Case cases[] = {
        {"frame past the record", MD::MAN, 3, false, 0, 1},
        {"no record", 990, 0, false, 1, 7},
        {"record without frames", 19, 0, true, 0, 0},
    };
    ShowPlayer();
    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    mobiledraw::SetServices(&missing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int group = 0;
        if (c.emptyRecord) {
            mobileanim::AnimInput in;
            in.actionFrame = 0;
            int action = 4, frame = 0;
            mobileanim::GetAnimIndex(c.body, player->direction & 7, in, action, group, frame, player);
            const datakit::Bytes record = datakit::EncodeAnimGroup({}, {});
            if (!CDHDCache::AddVersionedItem(5, 6, group, 0, record.data(),
                                             static_cast<int32_t>(record.size()))) {
                ADD_FAILURE() << VTReport::lastText() << " group " << group;
                continue;
            }
            render::ForgetAllAnimGroups();
        }
        missing.lines = 0;
        player->graphic = static_cast<uint16_t>(c.body);
        player->action = 4;
        player->actionActive = 1;
        player->actionFrame = static_cast<uint16_t>(c.actionFrame);
        player->actionFrameCount = 7;
        relist(player);
        DrawAll();
        EXPECT_EQ(missing.lines, c.lines);
        EXPECT_EQ(player->actionFrameCount, c.frameCount);
        if (c.emptyRecord) {
            EXPECT_TRUE(CDHDCache::AddVersionedItem(5, 6, group, 0, nullptr, 0));
        }
    }
    mobiledraw::SetServices(nullptr);
    std::memset(Options::state().EditServerAddress, 0, 4);
}

TEST_F(MobileGolden, TallCreatureCrossesTheCellsBelowIt)
{
    ShowPlayer();
    // The crate in the cell below the giant is painted before the band of the giant's image
    // that reaches into that cell.
    item(0x300, datakit::DemoWorld::CRATE, 35, 33, 0);
    CMobile* giant = mobile(0x100, MD::GIANT, 34, 32, 3);
    giant->idle = 1;
    relist(giant);
    int bands = 0;
    for (CDrawItem* b = giant->bigMobComponents; b; b = static_cast<CBigMobComponent*>(b)->nextMobComp)
        ++bands;
    EXPECT_GE(bands, 1);
    CMobile* monster = mobile(0x101, MD::MONSTER, 39, 35, 6);
    monster->walkFrame = 3;
    CMobile* animal = mobile(0x102, MD::ANIMAL, 33, 39, 1);
    animal->walkFrame = 1;
    DrawAll();
    ExpectGolden("creatures");
}

// An effect on a mobile is drawn centred on the mobile's rectangle; a taller one widens that
// rectangle evenly above and below, so that the whole effect is drawn and later wiped.
TEST_F(MobileGolden, ATallAttachedEffectWidensTheMobilesRectangle)
{
    using W = datakit::DemoWorld;
    ShowPlayer();
    CMobile* monster = mobile(0x101, MD::MONSTER, 35, 37, 5);
    monster->idle = 1;
    relist(monster);
    const render::Rect plain = monster->GetDrawRect();
    const int plainHeight = plain.bottom - plain.top;
    ASSERT_GT(plainHeight, 0);
    // The tallest and the shortest item art of the demo world stand in for the effects.
    int tall = -1, shortest = -1;
    for (int graphic : {W::WALL, W::FLOOR, W::TRUNK, W::LEAVES, W::BARREL, W::LAMP, W::CRATE, W::ALE,
                        W::FOUNTAIN, W::SIGN, W::COINS, W::BREAD}) {
        const render::ArtImage* art = render::GetArtItem(render::LAND_ART_IDS + graphic);
        if (!art)
            continue;
        auto heightOf = [](int g) { return render::GetArtItem(render::LAND_ART_IDS + g)->height(); };
        if (tall < 0 || art->height() > heightOf(tall))
            tall = graphic;
        if (shortest < 0 || art->height() < heightOf(shortest))
            shortest = graphic;
    }
    ASSERT_GE(shortest, 0);
    const int tallHeight = render::GetArtItem(render::LAND_ART_IDS + tall)->height();
    ASSERT_GT(tallHeight, plainHeight) << "the demo world has no item art taller than the monster";
    ASSERT_LT(render::GetArtItem(render::LAND_ART_IDS + shortest)->height(), plainHeight);

    AttachedEffectArt low{static_cast<uint16_t>(shortest), 0, 0, 0, nullptr};
    monster->attachedEffects = &low;
    relist(monster);
    EXPECT_EQ(monster->GetDrawRect().top, plain.top) << "a shorter effect changes nothing";
    EXPECT_EQ(monster->GetDrawRect().bottom, plain.bottom);

    AttachedEffectArt high{static_cast<uint16_t>(tall), 0, 0, 0, nullptr};
    low.next = &high;
    relist(monster);
    const render::Rect& r = monster->GetDrawRect();
    EXPECT_GE(r.bottom - r.top, tallHeight);
    EXPECT_LE(r.bottom - r.top, tallHeight + 1);
    EXPECT_EQ(r.top + r.bottom, plain.top + plain.bottom) << "the centre the effect is drawn on stays";
    EXPECT_EQ(r.left, plain.left);
    EXPECT_EQ(r.right, plain.right);
    monster->attachedEffects = nullptr;
    relist(monster);
}

// An attached effect is part of its mobile's picture: a creature large enough to be drawn in
// bands shows the effect's lower part in its bands only, so a translucent effect is blended over
// the world once, as over a person drawn whole.
TEST_F(MobileGolden, ATranslucentAttachedEffectIsBlendedOnce)
{
    using W = datakit::DemoWorld;
    constexpr int MODE = 2;
    render::BuildRenderTables();
    ShowPlayer();
    int tall = -1;
    for (int graphic : {W::WALL, W::TRUNK, W::LEAVES, W::LAMP, W::FOUNTAIN, W::SIGN}) {
        const render::ArtImage* art = render::GetArtItem(render::LAND_ART_IDS + graphic);
        if (art && (tall < 0 || art->height() > render::GetArtItem(render::LAND_ART_IDS + tall)->height()))
            tall = graphic;
    }
    ASSERT_GE(tall, 0);
    struct Case {
        const char* name;
        uint32_t serial;
        int body;
        int x, y;
    };
    for (const Case& c : {Case{"a creature drawn in bands", 0x101, MD::MONSTER, PX - 3, PY - 1},
                          Case{"a person", 0x102, MD::MAN, PX + 3, PY - 3}}) {
        SCOPED_TRACE(c.name);
        CMobile* m = mobile(c.serial, c.body, c.x, c.y, 4);
        m->idle = 1;
        AttachedEffectArt effect{static_cast<uint16_t>(tall), 0, 0, 0, nullptr};
        auto draw = [&](bool attached, int mode) {
            effect.renderMode = mode;
            m->attachedEffects = attached ? &effect : nullptr;
            relist(m);
            DrawAll();
            return rendertest::UnwrappedScreen(buffer);
        };
        const std::vector<render::Pixel> plain = draw(false, 0);
        const std::vector<render::Pixel> opaque = draw(true, 0);
        if (IsLargeBody(c.body))
            ASSERT_NE(m->bigMobComponents, nullptr) << "the effect reaches below the creature's cell";
        const std::vector<render::Pixel> blended = draw(true, MODE);
        m->attachedEffects = nullptr;
        relist(m);
        render::SelectBlendTable(MODE);
        int shown = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            // Where the opaque effect is the last thing drawn, the translucent one lies over
            // what the world shows there without it.
            if (opaque[i] == plain[i])
                continue;
            ++shown;
            ASSERT_EQ(blended[i], render::TranslucentPixel(render::CurrentBlendTable(), plain[i], opaque[i]))
                << "pixel " << i % SCREEN_W << "," << i / SCREEN_W;
        }
        EXPECT_GT(shown, 0);
    }
}

// A worn item whose art keeps its own colours (tile flag 0x40000) keeps them when its mobile is
// drawn in a fixed hue (here the notoriety hue of the fought mobile): only its grey takes the hue,
// as under a hue of its own.
TEST_F(MobileGolden, AFixedHueTintsOnlyTheGreyOfAPartlyHuedItem)
{
    struct Fought : NullMobileDrawServices {
        uint32_t serial = 0;
        uint32_t combatantSerial() override { return serial; }
    } fought;
    ShowPlayer();
    CMobile* man = mobile(0x101, MD::MAN, 35, 37, 3);
    man->idle = 1;
    man->notoriety = 1;
    const int hue = GetNotorietyHue(man);
    ASSERT_GT(hue, 0);
    // The torch's flame and stick are no greys.
    wear(man, 0x201, MD::TORCH, 2);
    const uint32_t torchFlags = TileData::ItemFlags(MD::TORCH);
    auto draw = [&](bool partial, bool fixed) {
        DefTables::Services().setItemFlags(MD::TORCH,
                                           partial ? torchFlags | objectdraw::FLAG_PARTIAL_HUE : torchFlags);
        fought.serial = fixed ? man->serial : 0;
        man->hue = fixed ? 0 : static_cast<uint16_t>(hue);
        man->layers[2]->hue = fixed ? 0 : static_cast<uint16_t>(hue);
        mobiledraw::SetServices(&fought);
        relist(man);
        DrawAll();
        mobiledraw::SetServices(nullptr);
        return buffer;
    };
    const std::vector<render::Pixel> ownPartly = draw(true, false);
    ASSERT_NE(ownPartly, draw(false, false)) << "the torch has colours of its own";
    EXPECT_EQ(draw(true, true), ownPartly);
    DefTables::Services().setItemFlags(MD::TORCH, torchFlags);
}

// A corpse greys its worn items only for a ghost player: an item's own hue, grey 995 included,
// tints only the greys of a partly hued item and leaves its own colours.
TEST_F(MobileGolden, ACorpsesPartlyHuedItemKeepsItsColoursInItsOwnHue)
{
    ShowPlayer();
    auto* corpse = static_cast<CCorpse*>(
        static_cast<CObj*>(item(0x301, CCorpse::GRAPHIC, PX - 1, PY + 1, 0, MD::MAN)));
    ASSERT_TRUE(corpse && corpse->IsCorpse());
    CDynamicObj* torch = contained(0x302, MD::TORCH, corpse->serial);
    ASSERT_TRUE(torch);
    corpse->equipmentSerials[2] = torch->serial;
    const uint32_t torchFlags = TileData::ItemFlags(MD::TORCH);
    auto draw = [&](uint16_t hue, bool partial) {
        DefTables::Services().setItemFlags(MD::TORCH,
                                           partial ? torchFlags | objectdraw::FLAG_PARTIAL_HUE : torchFlags);
        torch->hue = hue;
        corpse->RemoveFromDrawList();
        corpse->AddToDrawList();
        DrawAll();
        return buffer;
    };
    const std::vector<render::Pixel> bare = draw(0, false);
    for (const uint16_t hue : {uint16_t{0x21}, uint16_t{objectdraw::GREY_HUE}}) {
        const std::vector<render::Pixel> whole = draw(hue, false);
        EXPECT_NE(whole, bare) << "hue " << hue << " tints the torch";
        EXPECT_NE(draw(hue, true), whole) << "hue " << hue << " keeps the torch's own colours";
    }
    DefTables::Services().setItemFlags(MD::TORCH, torchFlags);
}

TEST_F(MobileGolden, PeopleSeatedOnEachSeatFacing)
{
    ShowPlayer();
    struct Seat {
        int graphic;
        int x, y;
        int facing;
    };
    const Seat seats[] = {
        {MD::ARMCHAIR_FACING_0, 32, 36, 0}, {MD::CHAIR_FACING_2, 34, 34, 1}, {MD::CHAIR_FACING_4, 38, 34, 4},
        {MD::ARMCHAIR_FACING_6, 40, 36, 6}, {MD::STOOL, 36, 40, 3},
    };
    uint32_t serial = 0x100;
    for (const Seat& s : seats) {
        item(serial + 0x80, s.graphic, s.x, s.y, 0);
        CMobile* sitter = mobile(serial, serial % 2 ? MD::WOMAN : MD::MAN, s.x, s.y, s.facing);
        wear(sitter, serial + 0x40, MD::SHIRT, 5, 0x30);
        relist(sitter);
        EXPECT_TRUE(SkipDrawHandler::IsSeated(*sitter)) << s.graphic;
        ++serial;
    }
    DrawAll();
    ExpectGolden("seated");
}

// Who sits and which way: the seat's facings pick the nearest allowed one (or the opposite of the
// mobile's when none is near); a seat more than one step of height away, a stepping, dead or
// mounted person and a person not yet idle on a seat for idle people only stand.
TEST_F(MobileGolden, WhoSitsOnASeatAndWhichWay)
{
    enum Change { NONE, SEAT_Z_2, STEPPING, RUNNING, MOUNTED, GHOST_BODY, NOT_IDLE, IDLE };
    struct Case {
        const char* name;
        int seat;
        int facing;
        Change change;
        bool seated;
        int seatFacing;
    };
    constexpr int IDLE_ONLY_SEAT = 3315; // facings 2 and 6, idle people only
    const Case cases[] = {
        {"facing 1 turns to the seat's 2", MD::CHAIR_FACING_2, 1, NONE, true, 2},
        {"no near facing: the opposite one", MD::ARMCHAIR_FACING_6, 2, NONE, true, 6},
        {"seat two steps higher", MD::CHAIR_FACING_2, 2, SEAT_Z_2, false, 0},
        {"stepping", MD::CHAIR_FACING_2, 2, STEPPING, false, 0},
        {"running flag while still", MD::CHAIR_FACING_2, 2, RUNNING, true, 2},
        {"mounted", MD::CHAIR_FACING_2, 2, MOUNTED, false, 0},
        {"ghost", MD::CHAIR_FACING_2, 2, GHOST_BODY, false, 0},
        {"idle-only seat, not idle", IDLE_ONLY_SEAT, 2, NOT_IDLE, false, 0},
        {"idle-only seat, idle", IDLE_ONLY_SEAT, 2, IDLE, true, 2},
    };
    ShowPlayer();
    uint32_t serial = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a cell of its own, away from the player.
        const int x = 30 + static_cast<int>(serial - 0x100), y = PY + 4;
        CMobile* sitter = mobile(serial, c.change == GHOST_BODY ? MD::GHOST : MD::MAN, x, y, c.facing);
        item(serial + 0x80, c.seat, x, y, c.change == SEAT_Z_2 ? 2 : 0);
        sitter->idle = c.change == NOT_IDLE ? 0 : 1;
        if (c.change == STEPPING)
            sitter->stepFramesLeft = 1;
        if (c.change == RUNNING)
            sitter->running = 1;
        if (c.change == MOUNTED)
            wear(sitter, serial + 0x40, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
        relist(sitter);
        const bool seated = SkipDrawHandler::IsSeated(*sitter);
        EXPECT_EQ(seated, c.seated);
        if (seated && c.seated)
            EXPECT_EQ(SkipDrawHandler::NearestSeatFacing(c.facing), c.seatFacing);
        ++serial;
    }
}

// A worn item of hue 0 takes the hue that "body.def" gives its animation, on a seated player as on
// a standing one: the same as the item in that hue of its own.
TEST_F(MobileGolden, ASeatedPlayersItemTakesTheHueOfItsBodyTableEntry)
{
    ShowPlayer();
    item(0x300, MD::STOOL, PX, PY, 0);
    wear(player, 0x200, MD::TORCH, 2);
    ASSERT_TRUE(SkipDrawHandler::IsSeated(*player));
    constexpr uint16_t HUE = 0x30;
    player->layers[2]->hue = HUE;
    relist(player);
    DrawAll();
    const std::vector<render::Pixel> ownHue = buffer;
    player->layers[2]->hue = 0;
    relist(player);
    DrawAll();
    ASSERT_NE(buffer, ownHue) << "the hue shows on the torch";
    DefTables::Get(DefTables::Body)->AddEntry(MD::TORCH_BODY, ArtTableEntry{{MD::TORCH_BODY}, HUE});
    relist(player);
    DrawAll();
    EXPECT_EQ(buffer, ownHue);
}

// Seated, an item whose art keeps its own colours (tile flag 0x40000) is recoloured only in its grey
// under every hue of its own, the grey hue 995 included: drawn in 995 it is drawn as in 995 marked
// partial by the server.
TEST_F(MobileGolden, ASeatedPersonsPartlyHuedItemKeepsItsColoursInTheGreyHue)
{
    ShowPlayer();
    item(0x300, MD::STOOL, PX + 2, PY, 0);
    CMobile* man = mobile(0x101, MD::MAN, PX + 2, PY, 3);
    wear(man, 0x201, MD::TORCH, 2);
    ASSERT_TRUE(SkipDrawHandler::IsSeated(*man));
    const uint32_t torchFlags = TileData::ItemFlags(MD::TORCH);
    DefTables::Services().setItemFlags(MD::TORCH, torchFlags | objectdraw::FLAG_PARTIAL_HUE);
    auto draw = [&](uint16_t hue) {
        man->layers[2]->hue = hue;
        relist(man);
        DrawAll();
        return buffer;
    };
    constexpr uint16_t GREY = 995;
    const std::vector<render::Pixel> markedPartial = draw(GREY | 0x8000);
    DefTables::Services().setItemFlags(MD::TORCH, torchFlags);
    ASSERT_NE(draw(GREY), markedPartial) << "the torch has colours of its own";
    DefTables::Services().setItemFlags(MD::TORCH, torchFlags | objectdraw::FLAG_PARTIAL_HUE);
    EXPECT_EQ(draw(GREY), markedPartial);
    DefTables::Services().setItemFlags(MD::TORCH, torchFlags);
}

// A hidden player sees itself seated, in grey, as it sees itself standing: its rectangle holds the
// whole picture, so a redraw of any part of it draws that part. Another hidden person is not
// drawn, and its rectangle shrinks to its anchor.
TEST_F(MobileGolden, AHiddenSeatedPlayerKeepsTheRectangleOfItsPicture)
{
    ShowPlayer();
    item(0x300, MD::STOOL, PX, PY, 0);
    ASSERT_TRUE(SkipDrawHandler::IsSeated(*player));
    relist(player);
    const render::Rect shown = player->GetDrawRect();
    ASSERT_LT(shown.left, shown.right);
    player->statusFlags |= 0x80;
    relist(player);
    EXPECT_EQ(player->GetDrawRect().left, shown.left);
    EXPECT_EQ(player->GetDrawRect().top, shown.top);
    EXPECT_EQ(player->GetDrawRect().right, shown.right);
    EXPECT_EQ(player->GetDrawRect().bottom, shown.bottom);

    item(0x301, MD::STOOL, PX + 2, PY, 0);
    CMobile* other = mobile(0x101, MD::MAN, PX + 2, PY, 3);
    other->statusFlags |= 0x80;
    relist(other);
    ASSERT_TRUE(SkipDrawHandler::IsSeated(*other));
    EXPECT_EQ(other->GetDrawRect().left, other->GetDrawRect().right);
    EXPECT_EQ(other->GetDrawRect().top, other->GetDrawRect().bottom);
}

// An effect attached to a seated person is drawn with the person: over a hidden person that the
// player cannot see it is not drawn either; a player of body 987 sees the person, grey, and the
// effect with it.
TEST_F(MobileGolden, AnEffectOnAHiddenSeatedPersonShowsOnlyWhereThePersonDoes)
{
    using W = datakit::DemoWorld;
    ShowPlayer();
    item(0x300, MD::STOOL, PX + 2, PY, 0);
    CMobile* man = mobile(0x101, MD::MAN, PX + 2, PY, 3);
    man->statusFlags |= 0x80;
    AttachedEffectArt effect{static_cast<uint16_t>(W::LAMP), 0, 0, 0, nullptr};
    ASSERT_NE(render::GetArtItem(render::LAND_ART_IDS + W::LAMP), nullptr);
    struct Case {
        const char* name;
        int playerBody;
        bool effectShown;
    };
    const int ownBody = player->graphic;
    for (const Case& c : {Case{"the player cannot see hidden people", ownBody, false},
                          Case{"body 987 sees hidden people", 987, true}}) {
        SCOPED_TRACE(c.name);
        player->graphic = static_cast<uint16_t>(c.playerBody);
        auto draw = [&](bool attached) {
            man->attachedEffects = attached ? &effect : nullptr;
            relist(man);
            EXPECT_TRUE(SkipDrawHandler::IsSeated(*man));
            DrawAll();
            return buffer;
        };
        const std::vector<render::Pixel> without = draw(false);
        EXPECT_EQ(draw(true) != without, c.effectShown);
    }
    man->attachedEffects = nullptr;
    player->graphic = static_cast<uint16_t>(ownBody);
}

// The draw walk passes over a cell whose bound does not meet the drawn rectangle, so a bound
// that lags behind a list or drawRect change leaves a picture undrawn. After each change of the
// world every bound still marked fresh must be the union of its cell's drawRects, and the frame
// drawn through the bounds must equal one drawn with every bound recomputed.
TEST_F(MobileGolden, CellBoundsFollowEveryChangeOfTheWorld)
{
    using W = datakit::DemoWorld;
    ShowPlayer();
    CDynamicObj* crate = item(0x300, W::CRATE, PX + 1, PY - 2, 0);
    auto* corpse = static_cast<CContainerObj*>(item(0x301, CCorpse::GRAPHIC, PX - 2, PY + 1));
    CMobile* walker = mobile(0x100, MD::MAN, PX + 2, PY + 1, 3);
    wear(walker, 0x200, MD::SHIRT, 5, 0x21);
    CMobile* giant = mobile(0x101, MD::GIANT, PX - 1, PY - 3, 3);
    CMobile* rider = mobile(0x102, MD::MAN, PX + 3, PY - 1, 5);
    wear(rider, 0x201, MD::MOUNT_ITEM, CMobile::LAYER_MOUNT);
    ASSERT_TRUE(crate && corpse && walker && giant && rider);

    auto staleAll = [] {
        std::memset(DrawMapThingie::state().boundFresh, 0, sizeof DrawMapThingie::state().boundFresh);
    };
    auto expectFreshBoundsHold = [] {
        const DrawMapThingie::State& t = DrawMapThingie::state();
        for (int y = 0; y < DrawMapThingie::SIZE; ++y) {
            for (int x = 0; x < DrawMapThingie::SIZE; ++x) {
                if (!t.boundFresh[y][x] || !t.table[y][x])
                    continue;
                render::Rect u = t.table[y][x]->GetDrawRect();
                for (const CDrawItem* it = t.table[y][x]; it; it = it->nextDraw) {
                    const render::Rect& r = it->GetDrawRect();
                    u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                         std::max(u.bottom, r.bottom)};
                }
                const render::Rect& b = t.bound[y][x];
                EXPECT_TRUE(b.left == u.left && b.top == u.top && b.right == u.right && b.bottom == u.bottom)
                    << "cell " << x << "," << y;
            }
        }
    };

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"walk frames advance as the movement pass relists them",
         [&] {
             for (CMobile* m : {walker, giant, rider}) {
                 m->RemoveFromDrawList();
                 ++m->walkFrame;
                 m->AddToDrawList();
             }
         }},
        {"a mobile steps into the next cell", [&] { mobile(0x100, MD::MAN, PX + 3, PY + 1, 2); }},
        {"a mobile turns and rises", [&] { mobile(0x101, MD::GIANT, PX - 1, PY - 3, 6); }},
        {"an item changes to a larger picture", [&] { item(0x300, MD::STOOL, PX + 1, PY - 2, 0); }},
        {"an item is moved up", [&] { item(0x300, MD::STOOL, PX + 1, PY - 2, 20); }},
        {"an item is added", [&] { item(0x302, W::CRATE, PX + 2, PY - 2, 0); }},
        {"worn clothing changes", [&] { wear(walker, 0x203, MD::SHIRT, 5, 0x40); }},
        {"an item leaves the world",
         [&] {
             CDynamicObj* gone = CObjectManager::GetObjBySerial(itemSerial(0x302));
             ASSERT_NE(gone, nullptr);
             gone->RemoveFromWorld();
             gone->Release();
         }},
        {"a mobile leaves the world",
         [&] {
             rider->RemoveFromWorld();
             rider->Release();
         }},
        {"the player steps and the window scrolls",
         [&] {
             MapManager::SetPosition(PX + 1, PY, 0);
             CObjectManager::HandleMove(PLAYER_SERIAL, 400, 0, 1, PX + 1, PY, 0, 2, 0, 0);
         }},
    };
    DrawAll();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        expectFreshBoundsHold();
        DrawAll();
        expectFreshBoundsHold();
        const std::vector<render::Pixel> throughBounds = buffer;
        staleAll();
        DrawAll();
        EXPECT_TRUE(throughBounds == buffer);
    }
}

TEST_F(MobileGolden, NightWithOneTorchColouredAndPlain)
{
    thelightthingie::startup();
    ShowPlayer();
    // The player holds the torch; a woman and a monster stand in its light, a man in the dark.
    wear(player, 0x200, MD::TORCH, 2);
    CMobile* woman = mobile(0x101, MD::WOMAN, 37, 35, 3);
    woman->idle = 1;
    wear(woman, 0x201, MD::SHIRT, 5, 0x30);
    CMobile* monster = mobile(0x102, MD::MONSTER, 35, 37, 5);
    monster->idle = 1;
    relist(monster);
    CMobile* far = mobile(0x103, MD::MAN, 31, 40, 2);
    far->idle = 1;
    relist(far);
    CObjectManager::AddGlobalLight(22, false);
    for (bool coloured : {true, false}) {
        Options::state().ColoredLighting = coloured;
        DrawAll();
        ExpectGolden(coloured ? "night_torch_coloured" : "night_torch_plain");
    }
    CObjectManager::AddGlobalLight(-22, false);
    Options::state().ColoredLighting = 1;
    thelightthingie::shutdown();
}

} // namespace

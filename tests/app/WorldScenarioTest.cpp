// The world scenario end to end over loopback: the real login road into the demo world, then the
// test shard's world messages through the client's handlers into its world model, which must
// match the script; a target request answered by choosing a mobile; and a walk whose steps the
// shard acknowledges, forces or refuses, with the walk queue, the player's place, the view and the
// drawn frame following.
#include "world/ObjectFixture.h"

#include "LoginRoadHarness.h"

#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/Gump.h"
#include "gumps/TextManager.h"
#include "net/LoginHandlers.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "net/WorldHandlers.h"
#include "render/ObjectDraw.h"
#include "render/RenderTestSupport.h"
#include "render/WorldArt.h"
#include "render/WorldDrawing.h"
#include "render/WorldFrame.h"
#include "testshard/LoginScenario.h"
#include "testshard/WorldScenario.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace world_scenario_test {

using Bytes = std::vector<uint8_t>;
using W = datakit::DemoWorld;
namespace script = testshard::world;

using Screens = roadtest::FirstChoiceScreens;
using Services = roadtest::EnteringLoginServices;

// The shell's world services, with the party's lines kept.
struct World : AppWorldMessageServices {
    std::vector<std::u16string> partyLines;
    void partyText(const std::u16string& line, uint32_t) override { partyLines.push_back(line); }
};

class WorldScenario : public ObjectFixture {
protected:
    void SetUp() override
    {
        placePlayer = false;
        StartWorldDrawing(SCREEN_W, SCREEN_H);
        ObjectFixture::SetUp();
        road.Install(&screens, &services);
        WorldShell::Install();
        WorldMessages::SetServices(&world);
        WalkQueue::Clear();
    }
    void TearDown() override
    {
        road.Uninstall();
        WorldShell::Uninstall();
        CApp::SetTargeting(false);
        WalkQueue::Clear();
        WorldMessages::Reset();
        ObjectPainter::Install(nullptr);
        MapManager::SetLandTileMaker(nullptr);
        render::SetWorldArtSource(nullptr);
        ObjectFixture::TearDown();
    }

    void Serve(testshard::LoginScenarioOptions options)
    {
        options.world = true;
        options.x = W::CENTRE_X;
        options.y = W::CENTRE_Y;
        options.facet = W::FACET;
        road.Serve(options, user);
    }

    bool PumpUntil(const std::function<bool()>& done, int ms = 5000)
    {
        return nettest::PumpConnectionsUntil(done, ms);
    }

    // The game messages the client sent with this id.
    std::vector<Bytes> SentWithId(uint8_t id) const
    {
        std::vector<Bytes> out;
        for (const auto& m : scenario->Messages())
            if (m.connection == 'G' && m.message[0] == id)
                out.push_back(m.message);
        return out;
    }

    // Into the world and through the whole script (its last message is the target request).
    void EnterTheWorld(testshard::LoginScenarioOptions options = {})
    {
        Serve(options);
        ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
        ASSERT_TRUE(PumpUntil([&] { return services.entered && WorldMessages::state().target.active; }))
            << scenario->LastError();
        player = CObjectManager::state().lists.player;
        ASSERT_NE(player, nullptr);
    }

    // One world step of the main loop as far as walking and drawing go.
    static void WorldStep()
    {
        WalkQueue::AnimateStep();
        DrawWorld();
    }
    static void DrawWorld() { ASSERT_TRUE(WorldFrame::Draw()); }

    void ExpectSameAsFullRedraw(const char* when)
    {
        const std::vector<render::Pixel> incremental = rendertest::UnwrappedScreen(buffer);
        DrawManager::ResetScreen();
        DrawWorld();
        const std::vector<render::Pixel> full = rendertest::UnwrappedScreen(buffer);
        size_t differing = 0;
        for (size_t i = 0; i < full.size(); ++i)
            differing += full[i] != incremental[i];
        EXPECT_EQ(differing, 0u) << when;
        EXPECT_GT(std::count_if(full.begin(), full.end(), [](render::Pixel p) { return p != 0; }), 0)
            << "the world is drawn at all";
    }

    // A straight direction other than the player's facing, with the four cells ahead free.
    int FreeStraightDirection() const
    {
        for (int d = 0; d < 8; d += 2) {
            bool free = d != (player->direction & 7);
            for (int i = 1, z = 0; free && i <= 4; ++i)
                free = WalkQueue::CalcNewZ(W::CENTRE_X + i * WalkQueue::DIR_X[d],
                                           W::CENTRE_Y + i * WalkQueue::DIR_Y[d], z, d, z);
            if (free)
                return d;
        }
        return -1;
    }

    CMobile* Mobile(uint32_t serial)
    {
        CDynamicObj* o = CObjectManager::GetObjBySerial(serial);
        return o && o->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(o)) : nullptr;
    }

    Screens screens;
    Services services;
    World world;
    roadtest::LoginRoadHarness road;
    std::unique_ptr<testshard::LoginScenario>& scenario = road.scenario;
};

TEST_F(WorldScenario, TheWorldModelMatchesTheScript)
{
    EnterTheWorld();
    EXPECT_EQ(player->locX, W::CENTRE_X);
    EXPECT_EQ(player->locY, W::CENTRE_Y);
    EXPECT_EQ(MapManager::Facet(), W::FACET);

    CMobile* dressed = Mobile(script::DRESSED_MOBILE);
    ASSERT_NE(dressed, nullptr);
    EXPECT_EQ(dressed->locX, W::CENTRE_X + 2);
    EXPECT_EQ(dressed->GetNotoriety(), 3);
    for (int i = 0; i < 3; ++i) {
        CObj* worn = dressed->layers[script::WORN_LAYERS[i]];
        ASSERT_NE(worn, nullptr) << "layer " << int(script::WORN_LAYERS[i]);
        EXPECT_EQ(static_cast<CDynamicObj*>(worn)->serial, script::WORN[i]);
        EXPECT_EQ(worn->hue, script::WORN_HUE);
    }

    CDynamicObj* crate = CObjectManager::GetObjBySerial(script::CRATE);
    ASSERT_TRUE(crate && crate->IsContainer());
    auto* box = static_cast<CContainerObj*>(static_cast<CObj*>(crate));
    EXPECT_EQ(box->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CDynamicObj* item = CObjectManager::GetObjBySerial(script::CRATE_ITEMS[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetContainer(), box);
        EXPECT_EQ(item->amount, i + 1);
    }

    const WorldMessages::StatusRecord& status = WorldMessages::state().status;
    EXPECT_EQ(status.version, 4);
    EXPECT_EQ(status.statCap, script::STAT_CAP);
    EXPECT_EQ(status.gold, script::GOLD);
    EXPECT_EQ(player->hits, script::STATUS_HITS);
    EXPECT_EQ(player->hitsMax, script::STATUS_HITS_MAX);
    EXPECT_EQ(player->strength, 45);
    EXPECT_EQ(player->tithingPoints, script::TITHING);

    const WorldMessages::State& s = WorldMessages::state();
    EXPECT_EQ(s.skillNameCount, 3);
    EXPECT_EQ(s.skillNames[2].name, "Archery");
    for (const auto& skill : script::SKILLS)
        EXPECT_EQ(s.skills[skill[0]].value, skill[1]) << "skill " << skill[0];

    EXPECT_EQ(s.party[0].serial, player->serial);
    EXPECT_EQ(s.party[1].serial, script::DRESSED_MOBILE);
    EXPECT_TRUE(s.playerLeads);
    ASSERT_EQ(world.partyLines.size(), 1u);
    EXPECT_EQ(world.partyLines[0].substr(world.partyLines[0].find(u": ") + 2), script::PARTY_TEXT);

    EXPECT_EQ(s.target.cursorId, script::TARGET_CURSOR);
    EXPECT_TRUE(CApp::IsTargeting());
}

TEST_F(WorldScenario, ATargetRequestAnsweredByChoosingAMobileSendsTheReply)
{
    EnterTheWorld();
    CMobile* dressed = Mobile(script::DRESSED_MOBILE);
    ASSERT_NE(dressed, nullptr);
    SendTargetObject(dressed);
    EXPECT_FALSE(CApp::IsTargeting());
    ASSERT_TRUE(PumpUntil([&] { return !SentWithId(0x6C).empty(); })) << scenario->LastError();
    const Bytes expected = {0x6C,
                            0,
                            0x7A,
                            0x11,
                            0x00,
                            0x01, // the request's cursor id
                            0,    // its flags
                            0x00,
                            0x00,
                            0x03,
                            0x00, // the mobile
                            0,
                            W::CENTRE_X + 2,
                            0,
                            W::CENTRE_Y - 1,
                            0,
                            0,
                            uint8_t(dressed->graphic >> 8),
                            uint8_t(dressed->graphic)};
    EXPECT_EQ(SentWithId(0x6C).front(), expected);
    EXPECT_EQ(WorldMessages::state().lastTarget.serial, script::DRESSED_MOBILE);
}

// A scripted walk: a turn and a step the shard acknowledges, a step it then forces on its own,
// another acknowledged step, and a step it refuses after the client has started to play it. The
// view snaps back to where the shard has the player, and the frame the world step drew piece by
// piece, scrolling as the player went, is the one a full redraw gives.
TEST_F(WorldScenario, AWalkIsAcknowledgedForcedAndRefusedAndDrawnAsAFullRedrawWould)
{
    testshard::LoginScenarioOptions options;
    options.forceAfterStep = 1;
    options.refuseStep = 3;
    EnterTheWorld(options);
    DrawWorld();
    const int dir = FreeStraightDirection();
    ASSERT_GE(dir, 0);
    const auto cell = [&](int n) {
        return std::pair{W::CENTRE_X + n * WalkQueue::DIR_X[dir], W::CENTRE_Y + n * WalkQueue::DIR_Y[dir]};
    };
    const auto centre = [] { return std::pair{MapManager::CentreX(), MapManager::CentreY()}; };
    const auto at = [&] { return std::pair{int(player->locX), int(player->locY)}; };

    // Where the map centre is once the shard has answered each request: the turn keeps it, the
    // forced step follows the second request's acknowledgement.
    const int after[3] = {0, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(WalkQueue::RequestStep(dir + 1, 0, 1)) << "request " << i;
        ASSERT_TRUE(PumpUntil([&] {
            return SentWithId(0x02).size() == i + 1 && WalkQueue::state().stepsSent == 0 &&
                   centre() == cell(after[i]);
        })) << scenario->LastError();
        // The world steps that play the confirmed steps take them off the queue.
        for (int frame = 0; frame < 100 && WalkQueue::state().pending > 0; ++frame)
            WorldStep();
        EXPECT_EQ(WalkQueue::state().pending, 0) << "request " << i;
        EXPECT_EQ(at(), cell(after[i])) << "request " << i;
    }
    EXPECT_EQ(player->direction, dir);
    ExpectSameAsFullRedraw("after the walk");
    const int viewX = DrawManager::state().viewOffsetX, viewY = DrawManager::state().viewOffsetY;

    // The refused step is under way when the refusal comes.
    ASSERT_TRUE(WalkQueue::RequestStep(dir + 1, 0, 1));
    WorldStep();
    WorldStep();
    EXPECT_TRUE(DrawManager::state().viewOffsetX != viewX || DrawManager::state().viewOffsetY != viewY);
    ASSERT_TRUE(PumpUntil([&] { return SentWithId(0x02).size() == 4 && !WalkQueue::AwaitingConfirmation(); }))
        << scenario->LastError();
    WorldStep();
    EXPECT_EQ(at(), cell(3)) << "the refusal puts the player where the shard has it";
    EXPECT_EQ(centre(), cell(3));
    EXPECT_EQ(player->direction, dir);
    EXPECT_EQ(DrawManager::state().viewOffsetX, viewX) << "the view snaps back";
    EXPECT_EQ(DrawManager::state().viewOffsetY, viewY);

    const std::vector<Bytes> steps = SentWithId(0x02);
    ASSERT_EQ(steps.size(), 4u) << "the forced step is not asked for";
    // The forced step took a sequence of its own.
    const uint8_t sequences[4] = {0, 1, 3, 4};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i][1], dir);
        EXPECT_EQ(steps[i][2], sequences[i]) << "request " << i;
    }
    EXPECT_TRUE(SentWithId(0x22).empty()) << "no step was out of order";
    EXPECT_FALSE(WalkQueue::state().blocked);

    ExpectSameAsFullRedraw("after the refusal");
}

// The view slides under the labels while the player walks: each step of the walk puts the labels
// back over their objects, so a label keeps its place over a mobile that stands still.
TEST_F(WorldScenario, ALabelStaysOverItsMobileWhileThePlayerWalks)
{
    EnterTheWorld();
    DrawWorld();
    CMobile* dressed = Mobile(script::DRESSED_MOBILE);
    ASSERT_NE(dressed, nullptr);
    TextManager::startup();
    struct Labels {
        ~Labels() { TextManager::shutdown(); }
    } labels;
    CGump* label = dressed->AddBark("here", 0, 3, nullptr, false);
    ASSERT_NE(label, nullptr);
    const auto overMobile = [&] {
        const render::Rect r = dressed->ScreenRect();
        return std::pair{label->GetX() - r.left, label->GetY() - r.top};
    };
    const auto placed = overMobile();
    const int dir = FreeStraightDirection();
    ASSERT_GE(dir, 0);
    // The first request turns the player, the second steps.
    ASSERT_TRUE(WalkQueue::RequestStep(dir + 1, 0, 1));
    ASSERT_TRUE(WalkQueue::RequestStep(dir + 1, 0, 1));
    int moves = 0;
    for (int frame = 0; frame < 100 && WalkQueue::state().animIndex < WalkQueue::state().pending; ++frame) {
        const int viewX = DrawManager::state().viewOffsetX, viewY = DrawManager::state().viewOffsetY;
        WorldStep();
        moves += DrawManager::state().viewOffsetX != viewX || DrawManager::state().viewOffsetY != viewY;
        EXPECT_EQ(overMobile(), placed) << "frame " << frame;
    }
    EXPECT_GT(moves, 0) << "the view moved with the step";
}

} // namespace world_scenario_test

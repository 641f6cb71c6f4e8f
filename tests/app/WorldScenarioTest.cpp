// The world scenario end to end over loopback: the real login road into the demo world, then the
// test shard's world messages through the client's handlers into its world model, which must
// match the script; a target request answered by choosing a mobile; and steps that the shard
// acknowledges or refuses, with the walk queue and the player's place following.
#include "world/ObjectFixture.h"

#include "LoginRoadHarness.h"

#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "net/LoginHandlers.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "net/WorldHandlers.h"
#include "testshard/LoginScenario.h"
#include "testshard/WorldScenario.h"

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

TEST_F(WorldScenario, StepsAreAcknowledgedOrRefusedByTheShard)
{
    testshard::LoginScenarioOptions options;
    options.refuseStep = 2;
    EnterTheWorld(options);
    // Three requests in a straight direction other than the facing one, with two free cells: a
    // turn and a step the shard takes, then a step it refuses.
    int dir = -1;
    for (int d = 0; d < 8 && dir < 0; d += 2) {
        int z1 = 0, z2 = 0;
        const int x1 = W::CENTRE_X + WalkQueue::DIR_X[d], y1 = W::CENTRE_Y + WalkQueue::DIR_Y[d];
        if (d != (player->direction & 7) && WalkQueue::CalcNewZ(x1, y1, 0, d, z1) &&
            WalkQueue::CalcNewZ(x1 + WalkQueue::DIR_X[d], y1 + WalkQueue::DIR_Y[d], z1, d, z2))
            dir = d;
    }
    ASSERT_GE(dir, 0);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(WalkQueue::RequestStep(dir + 1, 0, 1)) << "request " << i;
        ASSERT_TRUE(PumpUntil([&] {
            return SentWithId(0x02).size() == i + 1 && WalkQueue::state().stepsSent == 0;
        })) << scenario->LastError();
        // The frames that play a confirmed step take it off the queue.
        for (int frame = 0; frame < 100 && WalkQueue::state().pending > 0; ++frame)
            WalkQueue::AnimateStep();
    }
    ASSERT_TRUE(PumpUntil([&] { return !WalkQueue::AwaitingConfirmation(); })) << scenario->LastError();
    const std::vector<Bytes> steps = SentWithId(0x02);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i][1], dir);
        EXPECT_EQ(steps[i][2], i) << "sequences count up";
    }
    const int x = W::CENTRE_X + WalkQueue::DIR_X[dir], y = W::CENTRE_Y + WalkQueue::DIR_Y[dir];
    EXPECT_EQ(player->locX, x) << "the refusal puts the player where the shard has it";
    EXPECT_EQ(player->locY, y);
    EXPECT_EQ(MapManager::CentreX(), x);
    EXPECT_EQ(MapManager::CentreY(), y);
    EXPECT_EQ(player->direction, dir);
}

} // namespace world_scenario_test

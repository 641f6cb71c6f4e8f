// The environment scenario end to end over loopback: after the world scenario the test shard sends
// light, the clock, a season, a region record, rain, a projectile, a recorded sequence, the
// crate's properties and a typed command; the client's world, its journal, its effects and the
// calls it makes upward must follow the script.
#include "world/ObjectFixture.h"

#include "LoginRoadHarness.h"
#include "gumps/GumpFixture.h"

#include "app/EventShell.h"
#include "app/FrameClock.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "gumps/MissileGump.h"
#include "gumps/TextManager.h"
#include "net/NetTestSupport.h"
#include "testshard/EnvironmentScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/WorldScenario.h"
#include "windows/WeatherManager.h"
#include "world/ItemPropManager.h"
#include "world/Sequence.h"

namespace environment_scenario_test {

using W = datakit::DemoWorld;
namespace env = testshard::environment;

using Screens = roadtest::FirstChoiceScreens;
using Services = roadtest::EnteringLoginServices;

// The shell's event services, with the typed commands and sounds kept.
struct Events : AppEventServices {
    std::vector<std::string> typed;
    std::vector<int> sounds;
    void typedCommandEvent(uint16_t sub, uint32_t serial, const TypedArg& list) override
    {
        typed.push_back(std::to_string(sub) + ":" + std::to_string(serial) + ":" +
                        std::to_string(list.items.size()) + ":" +
                        std::to_string(list.items.empty() ? 0 : list.items[0]->Integer()));
    }
    void soundAt(int id, int, int, int) override { sounds.push_back(id); }
};

struct SequenceSounds : AppSequenceServices {
    std::vector<int> sounds;
    void playSound(int id, int, int, int) override { sounds.push_back(id); }
};

class EnvironmentScenario : public ObjectFixture {
protected:
    void SetUp() override
    {
        placePlayer = false;
        ObjectFixture::SetUp();
        GumpServicesScope::prepareRender();
        gumps.start(shell);
        TextManager::startup();
        road.Install(&screens, &services);
        WorldShell::Install();
        EventMessages::SetServices(&events);
        CSequence::SetServices(&sequences);
        WeatherManager::Seed(3);
    }
    void TearDown() override
    {
        road.Uninstall();
        CGumpManager::DeleteEffectGumps();
        WorldShell::Uninstall();
        TextManager::shutdown();
        gumps.stop();
        WalkQueue::Clear();
        WorldMessages::Reset();
        CItemPropManager::state().cache.clear();
        CItemPropManager::state().pending.clear();
        ObjectFixture::TearDown();
    }

    static int Effects()
    {
        int n = 0;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            n += g->IsMissileGump() ? 1 : 0;
        return n;
    }
    static bool Journal(const std::string& line)
    {
        for (const JournalEntry& e : TextManager::Journal())
            if (e.text == line)
                return true;
        return false;
    }

    Screens screens;
    Services services;
    Events events;
    SequenceSounds sequences;
    GumpServicesScope gumps;
    TestGumpShell shell;
    roadtest::LoginRoadHarness road;
    std::unique_ptr<testshard::LoginScenario>& scenario = road.scenario;
};

TEST_F(EnvironmentScenario, TheClientFollowsTheScript)
{
    testshard::LoginScenarioOptions options;
    options.world = true;
    options.environment = true;
    options.x = W::CENTRE_X;
    options.y = W::CENTRE_Y;
    options.facet = W::FACET;
    road.Serve(options, user);
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(nettest::PumpConnectionsUntil(
        [&] {
            const CPlayerMobile* p = CObjectManager::state().lists.player;
            return services.entered && p && p->GetUpdateRange() == env::RANGE;
        },
        5000))
        << scenario->LastError();

    EXPECT_EQ(CObjectManager::GlobalLight(), env::LIGHT);
    const GameClockState& clock = FrameClock::state().gameClock;
    EXPECT_EQ(clock.hours, env::HOUR);
    EXPECT_EQ(clock.minutes, env::MINUTE);
    EXPECT_EQ(clock.steps, env::STEPS);
    EXPECT_EQ(MapManager::Season(), env::SEASON);
    EXPECT_FALSE(CObjectManager::state().lists.player->detached) << "the season's rebuild keeps the player";

    EXPECT_EQ(WeatherManager::state().state, WeatherManager::RAIN);
    EXPECT_EQ(WeatherManager::state().live, 23);
    EXPECT_TRUE(Journal("It begins to rain."));

    // The projectile and the sequence's effect fly; the sequence's sound played at once.
    EXPECT_EQ(Effects(), 2);
    EXPECT_EQ(sequences.sounds, std::vector<int>{env::SEQUENCE_SOUND});
    EXPECT_TRUE(events.sounds.empty()) << "the recorded sound is not heard while recording";
    EXPECT_EQ(CSequence::state().live.size(), 1u);

    EXPECT_FALSE(CItemPropManager::NeedsUpdate(testshard::world::CRATE, env::PROPERTY_REVISION));
    EXPECT_EQ(events.typed, std::vector<std::string>{std::to_string(env::TYPED_SUB) + ":" +
                                                     std::to_string(options.playerSerial) +
                                                     ":2:" + std::to_string(env::TYPED_VALUE)});

    // The effects run out; the sequence plays its second pass and ends.
    for (int i = 0; i < 200 && Effects() > 0; ++i)
        CGumpManager::Update();
    EXPECT_EQ(sequences.sounds, (std::vector<int>{env::SEQUENCE_SOUND, env::SEQUENCE_SOUND}));
    EXPECT_TRUE(CSequence::state().live.empty());
}

} // namespace environment_scenario_test

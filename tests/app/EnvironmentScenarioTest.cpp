// The environment scenario end to end over loopback: after the world scenario the test shard sends
// a run of season changes with the light between them, the clock, a region record, rain, a
// projectile, a recorded sequence, the crate's properties and a typed command; the client's world,
// its journal, its effects and the calls it makes upward must follow the script. The season and
// region handlers are wrapped so that the world is seen after each of those messages.
#include "world/ObjectFixture.h"

#include "LoginRoadHarness.h"
#include "gumps/GumpFixture.h"

#include "app/EventShell.h"
#include "app/FrameClock.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "config/ConfigOptions.h"
#include "gumps/MissileGump.h"
#include "gumps/TextManager.h"
#include "net/EventMessages.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "testshard/EnvironmentScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/WorldScenario.h"
#include "windows/WeatherManager.h"
#include "world/ItemPropManager.h"
#include "world/RegionManager.h"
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
    std::vector<std::string> seasonSounds;
    void seasonSound(int x, int y, int z) override
    {
        seasonSounds.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
        AppEventServices::seasonSound(x, y, z);
    }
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

// The world after each season or region message: "season/light", or "region" for a region record
// (with the number of bytes the message held).
struct AfterMessage {
    std::vector<std::string> seen;
};

AfterMessage& After()
{
    static AfterMessage after;
    return after;
}

void SeasonThenLook(PacketReader& r)
{
    HandleSeason(r);
    After().seen.push_back(std::to_string(MapManager::Season()) + "/" +
                           std::to_string(CObjectManager::GlobalLight()));
}

void RegionThenLook(PacketReader& r)
{
    const uint32_t length = r.Length();
    HandleRegionRecord(r);
    After().seen.push_back("region:" + std::to_string(length));
}

// The region table as names by slot.
std::vector<std::string> RegionNames()
{
    std::vector<std::string> out;
    for (int i = 0; i < RegionManager::SLOTS; ++i)
        if (const RegionRecord* r = RegionManager::Get(i))
            out.push_back(std::to_string(i) + ":" + r->name + "/" + r->secondName);
    return out;
}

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
        After() = {};
        PacketManager::SetHandler(0xBC, SeasonThenLook);
        PacketManager::SetHandler(0x57, RegionThenLook);
        desolation = Options::state().Desolation;
        Options::state().Desolation = 1;
        RegionManager::startup();
    }
    void TearDown() override
    {
        RegionManager::shutdown();
        Options::state().Desolation = desolation;
        After() = {};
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
    int desolation = 0;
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
    const std::vector<std::string> regions = RegionNames();
    ASSERT_FALSE(regions.empty()) << "the installation's region file is read";
    road.Serve(options, user);
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(nettest::PumpConnectionsUntil(
        [&] {
            const CPlayerMobile* p = CObjectManager::state().lists.player;
            return services.entered && p && p->GetUpdateRange() == env::RANGE;
        },
        5000))
        << scenario->LastError();

    // Each season message, and the light it leaves: a change rebuilds the view, which clears the
    // light; a season past the last is the first; the desolation (the option is on) holds off a
    // change without the flag; the season in force changes nothing.
    const std::string lit = std::to_string(env::LIGHT);
    EXPECT_EQ(After().seen,
              (std::vector<std::string>{"2/0", "0/0", "4/0", "4/" + lit, "1/0", "1/" + lit, "region:110"}));
    EXPECT_EQ(MapManager::Season(), 1);
    EXPECT_EQ(CObjectManager::GlobalLight(), env::LIGHT);
    EXPECT_EQ(events.seasonSounds,
              std::vector<std::string>{std::to_string(options.x) + "," + std::to_string(options.y) + ",0"})
        << "the desolation is heard once, where the player stands";
    EXPECT_FALSE(CObjectManager::state().lists.player->detached) << "the season's rebuild keeps the player";
    const GameClockState& clock = FrameClock::state().gameClock;
    EXPECT_EQ(clock.hours, env::HOUR);
    EXPECT_EQ(clock.minutes, env::MINUTE);
    EXPECT_EQ(clock.steps, env::STEPS);

    // The region record is read whole (the rain after it arrived) and kept nowhere.
    EXPECT_EQ(RegionNames(), regions);
    for (const std::string& r : RegionNames())
        EXPECT_EQ(r.find("Harbour"), std::string::npos) << r;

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

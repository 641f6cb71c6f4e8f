// The weather with a seeded source under a driven world step: the edge cases of rain, snow,
// storms, the stop, the season message, the filter option, the decay and the particles' drift.
#include "gumps/WorldGumpFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/MissileGump.h"
#include "gumps/TextManager.h"
#include "windows/WeatherManager.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Stands in for the weather's sound output and records each call. A placed sound goes into both
// lists, so a test that reads only the ids sees plain and placed sounds alike, in the order they
// came.
struct WeatherSounds : NullWeatherServices {
    std::vector<int> sounds;
    // The sounds played at a place: id, x, y, z.
    std::vector<std::array<int, 4>> placed;
    void playSound(int id) override { sounds.push_back(id); }
    void playSoundAt(int id, int x, int y, int z) override
    {
        sounds.push_back(id);
        placed.push_back({id, x, y, z});
    }
};

class WeatherTest : public WorldGumpFixture {
protected:
    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        TextManager::startup();
        WeatherManager::startup();
        // The fixed seed makes the random draws the same on each run, so a test that needs another
        // sequence seeds again after this.
        WeatherManager::Seed(11);
        WeatherManager::SetServices(&sounds);
        Options::state().FilterWeather = 0;
    }
    void TearDown() override
    {
        // The manager is shut down while its services are still set, and then lets go of the
        // pointer, because the recorder is a member of this fixture and dies with it.
        WeatherManager::shutdown();
        WeatherManager::SetServices(nullptr);
        CGumpManager::DeleteEffectGumps();
        TextManager::shutdown();
        // The options outlive a test, so the filter is put back for whichever test runs next.
        Options::state().FilterWeather = 0;
        WorldGumpFixture::TearDown();
    }

    static int Live() { return WeatherManager::state().live; }
    // Counts the missile windows in the window manager's list, the form a storm's flash takes when
    // it breaks during rain.
    static int Flashes()
    {
        int n = 0;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            n += g->IsMissileGump() ? 1 : 0;
        return n;
    }
    // The weather texts of the journal since the last call.
    std::vector<std::string> Texts()
    {
        // Entries before the kept index are skipped and the index then moves to the journal's end,
        // so a call whose result is ignored just discards the old texts.
        std::vector<std::string> out;
        size_t i = 0;
        for (const JournalEntry& e : TextManager::Journal())
            if (i++ >= seen)
                out.push_back(e.text);
        seen = TextManager::Journal().size();
        return out;
    }
    // Advances the weather alone, without drawing a frame.
    static void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            WeatherManager::Update();
    }

    WeatherSounds sounds;
    size_t seen = 0;
};

TEST_F(WeatherTest, StartsAndStops)
{
    // Each message holds type, count and temperature, except that type 254 carries the season in
    // the second place. The expected values describe the state after the last message of the case.
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> messages;
        int live;
        uint8_t state;
        std::vector<std::string> texts;
        std::vector<int> sounds;
        int flashes;
    } cases[] = {
        {"rain starts with 23 drops", {{0, 5, 20}}, 23, WeatherManager::RAIN, {"It begins to rain."}, {}, 0},
        {"a second rain message shows no text",
         {{0, 40, 20}, {0, 50, 20}},
         50,
         WeatherManager::RAIN,
         {"It begins to rain."},
         {},
         0},
        {"a fierce storm", {{1, 30, 20}}, 30, WeatherManager::RAIN, {"A fierce storm approaches."}, {40}, 0},
        {"snow caps its count at 70",
         {{2, 100, -5}},
         70,
         WeatherManager::SNOW,
         {"It begins to snow."},
         {22},
         0},
        {"a brewing storm without weather",
         {{3, 10, 20}},
         0,
         WeatherManager::NONE,
         {"A storm is brewing."},
         {40},
         0},
        {"a storm during rain is one flash",
         {{0, 23, 20}, {3, 10, 20}},
         23,
         WeatherManager::RAIN,
         {"It begins to rain."},
         {41},
         1},
        {"stop without weather does nothing", {{255, 0, 0}}, 0, WeatherManager::NONE, {}, {}, 0},
        {"stop during rain clears at once",
         {{0, 23, 20}, {255, 0, 0}},
         0,
         WeatherManager::NONE,
         {"It begins to rain."},
         {},
         0},
        {"season and temperature only", {{254, 3, -10}}, 0, WeatherManager::NONE, {}, {}, 0},
    };
    for (const Case& c : cases) {
        // The cases share one manager, so weather, flashes, sounds and journal texts left by the
        // previous case are dropped before the next one.
        WeatherManager::Clear();
        CGumpManager::DeleteEffectGumps();
        sounds.sounds.clear();
        Texts();
        for (const auto& m : c.messages)
            WeatherManager::SetWeather(m[0], m[1], m[2]);
        EXPECT_EQ(Live(), c.live) << c.name;
        EXPECT_EQ(WeatherManager::state().state, c.state) << c.name;
        EXPECT_EQ(Texts(), c.texts) << c.name;
        EXPECT_EQ(sounds.sounds, c.sounds) << c.name;
        EXPECT_EQ(Flashes(), c.flashes) << c.name;
    }
    // Both values come from the table's last case, {254, 3, -10}, so that case has to stay last.
    EXPECT_EQ(WeatherManager::state().season, 3);
    EXPECT_EQ(WeatherManager::state().temperature, -10);
}

TEST_F(WeatherTest, FilterOptionIgnoresEveryMessage)
{
    Options::state().FilterWeather = 1;
    for (int type : {0, 1, 2, 3, 254, 255})
        WeatherManager::SetWeather(type, 30, 1);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(WeatherManager::state().state, WeatherManager::NONE);
    EXPECT_TRUE(Texts().empty());
    // The messages carry a temperature of 1, so 72 shows that not even this value was taken over.
    EXPECT_EQ(WeatherManager::state().temperature, 72);
}

TEST_F(WeatherTest, ParticlesFollowTheTargetOneAStep)
{
    // The rain starts with 23 drops although 5 were asked for. One drop goes at each step, so 18
    // steps bring 23 down to 5, where the count holds.
    WeatherManager::SetWeather(0, 5, 20);
    ASSERT_EQ(Live(), 23);
    Steps(1);
    EXPECT_EQ(Live(), 22);
    Steps(17);
    EXPECT_EQ(Live(), 5);
    Steps(5);
    EXPECT_EQ(Live(), 5);

    // A particle the window manager closed frees its slot.
    WeatherParticle* first = nullptr;
    // Slots can be empty, so the first one that holds a particle is taken.
    for (WeatherParticle* p : WeatherManager::state().slots)
        if (p && !first)
            first = p;
    ASSERT_NE(first, nullptr);
    delete first;
    Steps(1);
    EXPECT_EQ(Live(), 4) << "its slot is dropped";
    Steps(1);
    EXPECT_EQ(Live(), 5) << "and the next step refills it";
}

TEST_F(WeatherTest, IntensityDecaysAndTheSeasonMessagePostponesIt)
{
    WeatherManager::SetWeather(0, 4, 20);
    WeatherManager::SetWeather(0, 4, 20); // rain starts at 23; the second message sets 4
    EXPECT_EQ(WeatherManager::state().intensity, 4);
    // The weaker rain has not ended yet: these steps take the intensity from 4 to 2.
    Steps(361);
    EXPECT_EQ(WeatherManager::state().intensity, 2);
    // Without the season message the 300 steps before it and the 300 after would add up to 600,
    // well past the 361 of a decay, and the rain would be over. Counted from the message, it ends
    // at 300 + 61 = 361.
    Steps(300);
    WeatherManager::SetWeather(254, 0, 0);
    Steps(300);
    EXPECT_EQ(WeatherManager::state().state, WeatherManager::RAIN) << "the timers started again";
    Steps(61);
    EXPECT_EQ(WeatherManager::state().state, WeatherManager::NONE);
    Steps(1);
    EXPECT_EQ(Live(), 0) << "the next step clears the particles";
}

// The wind of a snowfall is heard where thunder is, not as a plain sound.
TEST_F(WeatherTest, WindSoundsAtThePlaceOfThunder)
{
    WeatherManager::SetWeather(2, 70, -5);
    ASSERT_EQ(Live(), 70);
    // Drops whatever the start of the snowfall placed, so that the single entry expected below is
    // the wind's.
    sounds.placed.clear();
    // With one draw in 25000 for each of 70 particles, the wind rises about once in 357 steps. The
    // limit keeps a wind that never rises from hanging the test.
    for (int step = 0; step < 20000 && !WeatherManager::state().wind.active; ++step)
        WeatherManager::Update();
    ASSERT_TRUE(WeatherManager::state().wind.active);
    ASSERT_EQ(sounds.placed.size(), 1u);
    const std::array<int, 4>& wind = sounds.placed.back();
    EXPECT_GE(wind[0], 20);
    EXPECT_LE(wind[0], 22);
    EXPECT_GE(wind[1], 22);
    EXPECT_LT(wind[1], 52);
    EXPECT_EQ(wind[2], 103);
    EXPECT_EQ(wind[3], 4);
}

// The draw that raises the wind is made for every snow particle, blowing or not: a wind that
// rises again while it blows starts afresh, with its sound.
TEST_F(WeatherTest, TheWindRisesAgainWhileItBlows)
{
    // With a single particle, the first draw of the step is the one that decides about the wind.
    WeatherManager::SetWeather(2, 1, -5);
    ASSERT_EQ(Live(), 1);
    // A reference into the manager's state, so the assignment below changes the live wind and the
    // later checks read what the step made of it.
    WeatherManager::Wind& wind = WeatherManager::state().wind;
    wind = WeatherManager::Wind{1, 9, 2, 6, 15000, 1000};
    // A seed whose first draw of 25000 is the one that raises the wind.
    uint32_t seed = 1;
    // Each round seeds the source anew and looks only at its first draw. The limit ends the search
    // if no seed fits.
    for (RandomSource r(seed); r.Next(25000) != 10; r.Seed(++seed))
        ASSERT_LT(seed, 10000000u);
    // Nothing may draw between this and the step, or the sought number would go to another use.
    WeatherManager::Seed(seed);
    sounds.placed.clear();
    Steps(1);
    EXPECT_EQ(wind.active, 1);
    EXPECT_EQ(wind.age, 1) << "counted from a fresh start";
    EXPECT_EQ(wind.current, 0);
    EXPECT_EQ(wind.step, 2);
    EXPECT_GE(wind.duration, 15000);
    ASSERT_EQ(sounds.placed.size(), 1u);
    EXPECT_GE(sounds.placed[0][0], 20);
    EXPECT_LE(sounds.placed[0][0], 22);
}

TEST_F(WeatherTest, ParticlesDriftAndReappearWithFreshLife)
{
    // Asking for 23 drops matches the number the rain starts with, so no step removes a particle
    // and slot 0 keeps the same one throughout.
    WeatherManager::SetWeather(0, 23, 20);
    WeatherParticle* p = WeatherManager::state().slots[0];
    ASSERT_NE(p, nullptr);
    // A step moves a drop by -16 and +16, so 10 would become -6. The drop is placed anew instead,
    // with a life from 10 to 19.
    p->x = 10; // one step past the left edge
    p->y = 100;
    p->life = 15;
    Steps(1);
    EXPECT_GE(p->x, 0);
    EXPECT_GE(p->life, 10);
    EXPECT_LT(p->life, 20);

    // Well inside the view the drop simply drifts, 300 - 16 = 284 and 200 + 16 = 216, and loses
    // one of its life.
    p->x = 300;
    p->y = 200;
    p->life = 15;
    Steps(1);
    EXPECT_EQ(p->x, 284);
    EXPECT_EQ(p->y, 216);
    EXPECT_EQ(p->life, 14);
    // The shift is added as it is, 284 - 22 = 262 and 216 + 11 = 227.
    WeatherManager::ShiftParticles(-22, 11);
    EXPECT_EQ(p->x, 262);
    EXPECT_EQ(p->y, 227);
}

// The particles' places are drawn from the game view's size, so they fall where the game area
// stands on the screen, not over the windows beside it.
TEST_F(WeatherTest, ParticlesFallOverTheGameAreaWhereverItStands)
{
    shell.areaX = 120;
    shell.areaY = 40;
    WeatherManager::SetWeather(0, 23, 20);
    WeatherParticle* p = WeatherManager::state().slots[0];
    ASSERT_NE(p, nullptr);
    p->x = 10;
    p->y = 20;
    // Blanks the picture first, so a colour found afterwards was drawn by this frame.
    shell.pixels.assign(shell.pixels.size(), 0);
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    drawFrame();
    // The callback refers to a local vector, so it is removed before that goes out of scope.
    shell.onPresent = nullptr;
    ASSERT_EQ(presented.size(), size_t(shell.width) * size_t(shell.height));
    // Pixels lie row by row, so the index is y times the screen's width plus x.
    auto at = [&](int x, int y) { return presented[size_t(y) * size_t(shell.width) + size_t(x)]; };
    EXPECT_EQ(at(120 + 10, 40 + 20), 0x01A5) << "the rain's first pixel";
    // This is the drop's own place without the area's offset, where it would show if the offset
    // were not added.
    EXPECT_EQ(at(10, 20), 0) << "nothing at the screen's corner";
}

} // namespace

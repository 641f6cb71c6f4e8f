/*
 * Simulates rain and snow as small gumps drifting over the screen, with thunder, lightning and
 * wind. SetWeather starts or changes the weather and sets a target count; each Update then moves
 * the live count one particle toward that target, runs the decay and lightning timers, and moves
 * the particles. Particles sit in a fixed array of slots and are reused by respawn when they
 * expire. The live count must equal the number of held slots, so whatever fills or empties a slot
 * adjusts it too. Setting the state to NONE makes the next Update remove everything.
 */
#include "windows/WeatherManager.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/GumpManager.h"
#include "gumps/MissileGump.h"
#include "gumps/TextManager.h"
#include "render/ArtLookup.h"
#include "render/GraphicManager.h"
#include "render/Spans.h"

#include <algorithm>

namespace {

// Nine pixels, read as three rows of three, to match the 3 by 3 size the particle passes to its
// base.
constexpr render::Pixel RAIN_PIXELS[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E,
                                          0x01A5, 0x001E, 0x001E, 0x01A5};
constexpr render::Pixel SNOW_PIXELS[9] = {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF,
                                          0x7FFF, 0x001E, 0x7FFF, 0x001E};
constexpr int THUNDER_SOUND = 40;
constexpr int LIGHTNING_SOUND = 41;
constexpr int SNOW_SOUND = 22;
constexpr int WIND_SOUND = 20;
// Counted in Update calls, and the test is "greater than", so a decay falls on every 361st call.
// An intensity of 23 loses 2 each time and ends the weather at the twelfth, after 4332 calls if no
// new weather message resets the timer.
constexpr int DECAY_STEPS = 360;
constexpr int LIGHTNING_STEPS = 90;

// At least 1, so that the random draws for a position are never given a range of 0.
int ScreenWidth()
{
    return std::max(render::GraphicManager::GetScreenWidth(), 1);
}

int ScreenHeight()
{
    return std::max(render::GraphicManager::GetScreenHeight(), 1);
}

} // namespace

WeatherParticle::WeatherParticle(int x, int y, const render::Pixel* pixels)
    : CDumbGump(x, y, 0, 3, 3, 0, pixels, -1)
{
}

WeatherParticle::~WeatherParticle() = default;

WeatherManager::State& WeatherManager::state()
{
    static State s;
    return s;
}

void WeatherManager::SetServices(WeatherServices* services)
{
    state().services.install(services);
}

WeatherServices& WeatherManager::Services()
{
    return state().services.get();
}

void WeatherManager::Seed(uint32_t seed)
{
    state().random.Seed(seed);
}

// All random choices of the weather go through here, so a fixed seed repeats a run only while the
// order of the draws stays the same.
int WeatherManager::rand(int n)
{
    return state().random.Next(n);
}

// Forgets the slots without deleting the particles in them, so particles still open would live on
// uncounted; removeAll is the one that deletes.
void WeatherManager::startup()
{
    VTReport::message("WeatherManager::startup: begin.\n");
    State& s = state();
    for (KeptPtr<WeatherParticle>& slot : s.slots)
        slot = nullptr;
    s.state = NONE;
    s.target = 0;
    s.intensity = 0;
    s.season = 0;
    s.temperature = 72;
    s.lightningTimer = 0;
    s.decayTimer = 0;
    s.live = 0;
    s.wind = Wind{};
}

void WeatherManager::shutdown()
{
    removeAll();
}

void WeatherManager::removeAll()
{
    State& s = state();
    for (KeptPtr<WeatherParticle>& slot : s.slots) {
        // A held slot may have lost its particle already; get() is then null, and deleting null
        // does nothing.
        delete slot.get();
        slot = nullptr;
    }
    s.live = 0;
}

void WeatherManager::Clear()
{
    state().state = NONE;
    removeAll();
}

void WeatherManager::addParticle(bool snow)
{
    State& s = state();
    if (s.intensity > MAX_PARTICLES)
        return;
    int free = -1;
    // Looks for a slot that is not held, not for one with a null pointer: a slot whose particle
    // died elsewhere stays taken, and counted, until Update frees it.
    for (int i = 0; i < MAX_PARTICLES && free < 0; ++i)
        if (!s.slots[i].held())
            free = i;
    if (free < 0)
        return;
    const int x = rand(ScreenWidth()), y = rand(ScreenHeight());
    if (snow) {
        int w = 0, h = 0;
        render::GumpArt::GetSize(SNOW_CHECK_ART, w, h);
        // Without the snow art no flake is made, and the live count stays as it is.
        if (w == 0 && h == 0)
            return;
    }
    auto* p = new WeatherParticle(x, y, snow ? SNOW_PIXELS : RAIN_PIXELS);
    CGumpManager::AddGump(p, nullptr);
    if (snow) {
        p->dx = 2 + rand(4);
        p->dy = 2 + rand(4);
        p->life = 40 + rand(40);
    } else {
        // Rain has a fixed slant, 16 pixels left and 16 down a step. Snow above gets a random,
        // slower drift and a longer life.
        p->dx = 16;
        p->dy = 16;
        p->life = 10 + rand(10);
    }
    s.slots[free] = p;
    ++s.live;
}

// Removes one particle, the first held slot in the array and not the oldest; with no slot held it
// does nothing.
void WeatherManager::removeParticle()
{
    State& s = state();
    for (KeptPtr<WeatherParticle>& slot : s.slots) {
        if (!slot.held())
            continue;
        delete slot.get();
        slot = nullptr;
        --s.live;
        return;
    }
}

void WeatherManager::thunder()
{
    Services().playSoundAt(THUNDER_SOUND, 22 + rand(30), 103, 4);
}

void WeatherManager::lightning()
{
    // Drawn once and used for both the splash and its sound, so they come from the same place.
    const int x = 22 + rand(30);
    CMissileGump::MakeSplash(x, 103, 4);
    Services().playSoundAt(LIGHTNING_SOUND, x, 103, 4);
}

// Handles one weather message. Type 254 carries the season and temperature in the other two
// arguments, so it returns before the count is clamped and leaves any falling weather going. Other
// types set the target first; what follows depends on whether weather is already on.
void WeatherManager::SetWeather(int type, int count, int temperature)
{
    if (Options::state().FilterWeather)
        return;
    State& s = state();
    s.lightningTimer = 0;
    s.decayTimer = 0;
    if (type == 254) {
        s.season = count;
        s.temperature = temperature;
        return;
    }
    count = std::clamp(count, 0, MAX_PARTICLES);
    s.target = static_cast<int8_t>(count);
    if (s.state == NONE) {
        switch (type) {
        case 0:
            TextManager::SystemMessage(0, 3, "It begins to rain.");
            s.state = RAIN;
            // Light rain starts with 23 drops whatever the count, and Update then works toward the
            // target: with a count of 10, it removes one drop a call for 13 calls.
            s.intensity = 23;
            for (int i = 0; i < 23; ++i)
                addParticle(false);
            break;
        case 1:
            TextManager::SystemMessage(0, 3, "A fierce storm approaches.");
            thunder();
            s.state = RAIN;
            s.intensity = static_cast<int8_t>(count);
            for (int i = 0; i < count; ++i)
                addParticle(false);
            break;
        case 2:
            TextManager::SystemMessage(0, 3, "It begins to snow.");
            Services().playSound(SNOW_SOUND);
            s.state = SNOW;
            s.intensity = static_cast<int8_t>(count);
            for (int i = 0; i < count; ++i)
                addParticle(true);
            break;
        // Only a message and a thunderclap; the state stays NONE, so no particles follow. The same
        // type during running weather is a lightning strike instead.
        case 3:
            TextManager::SystemMessage(0, 3, "A storm is brewing.");
            thunder();
            break;
        default:
            break;
        }
        return;
    }
    if (type == 3) {
        lightning();
        return;
    }
    if (type == 255) {
        s.state = NONE;
        removeAll();
    }
    if (s.intensity < count) {
        for (int i = s.intensity; i < count; ++i)
            addParticle(type != 0);
    } else {
        for (int i = count; i < s.intensity; ++i)
            removeParticle();
    }
    s.intensity = static_cast<int8_t>(count);
}

// Ages the wind by one; Update calls it once for each live particle, so 50 flakes age it 50 in one
// pass. Every 100 ages the strength moves by the step, within 0 and the maximum, and past half the
// duration the step turns negative. With maximum 5 and duration 15000 it goes 2, 4, 5 at ages 100
// to 300, then 3, 1, 0 at 7600 to 7800.
void WeatherManager::stepWind(State& s)
{
    Wind& w = s.wind;
    if (s.state != SNOW) {
        // Wind blows only in snow; clearing the strength here keeps a former snow wind from
        // pushing rain.
        w.active = w.step = w.current = 0;
        return;
    }
    // Drawn whether or not the wind blows: a wind that rises again starts afresh.
    if (rand(25000) == 10) {
        w.active = 1;
        w.maximum = rand(10);
        w.current = 0;
        w.step = 2;
        w.duration = 15000 + rand(500);
        w.age = 0;
        const int sound = WIND_SOUND + rand(3);
        Services().playSoundAt(sound, 22 + rand(30), 103, 4);
    }
    if (!w.active) {
        w.step = w.current = 0;
        return;
    }
    ++w.age;
    if (w.age % 100 == 0)
        w.current = std::clamp(w.current + w.step, 0, w.maximum);
    if (w.age > w.duration / 2 && w.step > 0)
        w.step = -w.step;
    if (w.age > w.duration)
        w.active = w.age = w.duration = 0;
}

// Reuses the same gump at a new random place, so neither its slot nor the live count changes. Rain
// keeps its speed, while snow draws a new one.
void WeatherManager::respawn(WeatherParticle& p, bool snow)
{
    if (snow) {
        p.dx = 2 + rand(4);
        p.dy = 2 + rand(4);
    }
    p.x = rand(ScreenWidth());
    p.y = rand(ScreenHeight());
    if (snow) {
        p.life = 40 + rand(40);
        // The flake art is copied into the particle's own picture, so a flake shows its starting
        // pixels until its first respawn.
        if (render::Bitmap16* picture = p.Picture())
            render::GumpArt::Draw(render::SpanCopy, SNOW_FLAKE_ART, 0, 0, picture->pixels.data(),
                                  picture->width, picture->height);
    } else {
        p.life = 10 + rand(10);
    }
}

void WeatherManager::Update()
{
    State& s = state();
    if (s.state == NONE) {
        removeAll();
        return;
    }
    // Taken before the decay below can end the weather, so the rest of this pass still treats
    // flakes as snow; they are removed at the next call.
    const bool snow = s.state == SNOW;
    if (s.live < s.target)
        addParticle(snow);
    else if (s.live > s.target)
        removeParticle();
    if (++s.decayTimer > DECAY_STEPS) {
        s.decayTimer = 0;
        s.intensity = static_cast<int8_t>(s.intensity - 2);
        if (s.intensity <= 0) {
            s.intensity = 0;
            s.state = NONE;
        }
    }
    // The timer runs in snow too, but only rain acts on it: a draw below 20 strikes lightning, one
    // above 90 thunders, and those between do nothing.
    if (++s.lightningTimer > LIGHTNING_STEPS) {
        s.lightningTimer = 0;
        if (s.state == RAIN) {
            const int r = rand(100);
            if (r < 20)
                lightning();
            else if (r > 90)
                thunder();
        }
    }
    const int width = ScreenWidth(), height = ScreenHeight();
    for (KeptPtr<WeatherParticle>& slot : s.slots) {
        if (!slot.held())
            continue;
        WeatherParticle* particle = slot.get();
        // The particle was deleted by someone else. Freeing the slot and lowering the count lets a
        // later call add a replacement.
        if (!particle) {
            slot = nullptr;
            --s.live;
            continue;
        }
        WeatherParticle& p = *particle;
        stepWind(s);
        --p.life;
        p.x -= p.dx;
        p.y += p.dy;
        p.x -= s.wind.current;
        if (snow && rand(10) == 2)
            p.dx += rand(2) - 1;
        // Checked after the move, so a particle that left the screen or ran out of life is placed
        // anew in the same step.
        if (p.life < 1 || p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
            respawn(p, snow);
    }
}

// Moves the particles with no bounds check; one pushed off the screen is caught by the check in a
// later Update.
void WeatherManager::ShiftParticles(int dx, int dy)
{
    for (const KeptPtr<WeatherParticle>& slot : state().slots)
        if (WeatherParticle* p = slot.get()) {
            p->x += dx;
            p->y += dy;
        }
}

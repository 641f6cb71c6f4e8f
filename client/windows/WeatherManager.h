// Rain and snow: up to 70 small particle windows that drift across the world view, the weather's
// texts in the system line, thunder, lightning and wind. Driven by the server's weather message
// and stepped once per world step; the walking code shifts the particles with the view.
//
// The particles are windows of the gump framework and live in the gump list; the weather keeps
// only their slots, each with the particle's identity, since the window manager may close them on
// its own and a new window may then take a particle's address. Random numbers come from the weather's own
// seedable source.
#pragma once

#include "core/KeptPtr.h"
#include "core/Random.h"
#include "core/ServiceSlot.h"
#include "windows/DumbGump.h"

#include <cstdint>

// What the weather asks of the sound above it; the defaults are silent.
class WeatherServices {
public:
    virtual ~WeatherServices() = default;
    virtual void playSound(int /*soundId*/) = 0;
    virtual void playSoundAt(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWeatherServices : public WeatherServices {
public:
    void playSound(int /*soundId*/) override {}
    void playSoundAt(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) override {}
};

class WeatherParticle : public CDumbGump {
public:
    WeatherParticle(int x, int y, const render::Pixel* pixels);
    ~WeatherParticle() override;

    // Its place is drawn from the game view's size: it falls over the game area wherever that stands.
    bool IsGameAreaRelative() override { return true; }

    int life = 0;
    int dx = 0;
    int dy = 0;
};

class WeatherManager {
public:
    static constexpr int MAX_PARTICLES = 70;
    static constexpr uint8_t NONE = 255;
    static constexpr uint8_t RAIN = 0;
    static constexpr uint8_t SNOW = 2;
    static constexpr int SNOW_FLAKE_ART = 6000;
    static constexpr int SNOW_CHECK_ART = 6001;

    struct Wind {
        int active = 0, maximum = 0, step = 0, current = 0, duration = 0, age = 0;
    };
    struct State {
        uint8_t state = NONE;
        int8_t target = 0;
        int8_t intensity = 0;
        KeptPtr<WeatherParticle> slots[MAX_PARTICLES];
        int32_t live = 0;
        int32_t lightningTimer = 0;
        int32_t decayTimer = 0;
        Wind wind;
        int32_t season = 0;
        int32_t temperature = 72;
        RandomSource random;
        ServiceSlot<WeatherServices, NullWeatherServices> services;
    };
    static State& state();
    static void SetServices(WeatherServices* services);
    static WeatherServices& Services();
    static void Seed(uint32_t seed);

    static void startup();
    // Deletes every particle still open (the exit step).
    static void shutdown();
    static void SetWeather(int type, int count, int temperature);
    // Once per world step.
    static void Update();
    // Ends the weather at once.
    static void Clear();
    // The view moved: every particle moves with the world under it.
    static void ShiftParticles(int dx, int dy);

private:
    static int rand(int n);
    static void addParticle(bool snow);
    static void removeParticle();
    static void removeAll();
    static void thunder();
    static void lightning();
    static void stepWind(State& s);
    static void respawn(WeatherParticle& p, bool snow);
};

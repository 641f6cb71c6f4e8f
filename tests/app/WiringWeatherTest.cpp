// The wiring rows of the weather heard: weather that comes is told in the system line and heard,
// the snow with its own sound and a storm with thunder where it rolls in.
#include "WiringHarness.h"

#include "datakit/SoundDemo.h"
#include "windows/WeatherManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wiring_weather_test {

using namespace wiring;

// 0x65: the weather of a type with its particle count, at a mild temperature.
Bytes Weather(uint8_t type, uint8_t count)
{
    return {0x65, type, count, 20};
}

struct Case {
    const char* name;
    uint8_t type;
    const char* told;
    int sound;
};

std::vector<Row> WeatherRows()
{
    using S = datakit::SoundIds;
    const Case cases[] = {
        {"SnowBeginsWithItsSound", 2, "It begins to snow.", S::SHORT_LOOP},
        {"FierceStormComesWithThunder", 1, "A fierce storm approaches.", S::THUNDER},
        {"BrewingStormIsHeardAsThunder", 3, "A storm is brewing.", S::THUNDER},
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
        rows.push_back({c.name,
                        Then(Then(OnClient([] { WeatherManager::Clear(); }), SoundStopped(c.sound)),
                             Then(BeginsHere(), Push({Weather(c.type, 10)}))),
                        {LabelShows(c.told), SoundPlays(c.sound)},
                        OnClient([] { WeatherManager::Clear(); })});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Weather, WiringRows, testing::ValuesIn(WeatherRows()), RowName);

} // namespace wiring_weather_test

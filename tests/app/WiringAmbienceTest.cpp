// The wiring rows of the world's sounds that no object makes: the ambient sound the server sets
// (a sound effect message of mode 0) and the sound of the world turning desolate.
#include "WiringHarness.h"

#include "datakit/SoundDemo.h"
#include "net/EventMessages.h"
#include "world/MapManager.h"

#include <memory>

namespace wiring_ambience_test {

using namespace wiring;

// 0xBC: the season, the flag that insists on it even out of the desolation.
Bytes Season(int season, bool insist)
{
    return {0xBC, uint8_t(season), uint8_t(insist ? 1 : 0)};
}

std::vector<Row> AmbienceRows()
{
    auto season = std::make_shared<int>(0);
    return {
        {"AmbientSoundIsHeard",
         // The snow's one-shot is this sound too: left playing by an earlier row it would be
         // taken up as the loop and never heard starting.
         Then(Then(SoundStopped(datakit::SoundIds::SHORT_LOOP), BeginsHere()),
              Push({SoundAtFeet(datakit::SoundIds::SHORT_LOOP, 0)})),
         {SoundPlays(datakit::SoundIds::SHORT_LOOP)},
         // No ambient sound: the row's fades out.
         Push({SoundAtFeet(0, 0)})},
        {"TheWorldTurningDesolateIsHeard",
         Then(OnClient([season] { *season = MapManager::Season(); }),
              Push({Season(EventMessages::SEASON_DESOLATION, false)})),
         {SoundPlays(EventMessages::SEASON_SOUND)},
         [season](World& w) {
             w.Push({Season(*season, true)});
             EXPECT_TRUE(w.Until([season] { return MapManager::Season() == *season; }))
                 << "the season not put back";
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Ambience, WiringRows, testing::ValuesIn(AmbienceRows()), RowName);

} // namespace wiring_ambience_test

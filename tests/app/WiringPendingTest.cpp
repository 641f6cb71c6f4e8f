// Wiring rows of behaviour the running client does not have yet. They are instantiated only
// when VT_WIRING_PENDING=1 is set, so a run of the suite stays green while the behaviour is
// missing and its row is at hand for whoever builds it: run
//
//     VT_WIRING_PENDING=1 app_wiring_tests --gtest_filter='Pending/*'
//
// and, once a row passes, move it into its subject's file (WiringTest.cpp or one of its own).
#include "WiringHarness.h"

#include "audio/MusicManager.h"

#include <cstdlib>
#include <cstring>

namespace wiring_pending_test {

using namespace wiring;

std::vector<Row> PendingRows()
{
    const char* pending = std::getenv("VT_WIRING_PENDING");
    if (!pending || std::strcmp(pending, "1") != 0)
        return {};
    return {
        // Death (the last row: the player stays dead, so the world is logged into afresh after it).
        {"DeathDarkensTheScreenAndAnswers",
         Push({{0x2C, 0x00}}),
         {FrameDarkens(0.5), LabelShows("You are dead."), Sends({0x2C, 0x02}),
          SongPlays(MusicManager::DEATH_SONG)},
         [](World&) { World::Restart(); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Pending, WiringRows, testing::ValuesIn(PendingRows()), RowName);

} // namespace wiring_pending_test

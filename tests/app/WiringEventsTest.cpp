// The wiring rows of the server's world events heard and told: the ambient sound starts, and a
// sequence ended that never began is told in a message box.
#include "WiringHarness.h"

#include "audio/SoundManager.h"
#include "datakit/SoundDemo.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "testshard/TestShard.h"

namespace wiring_events_test {

using namespace wiring;

// 0x54 mode 0: the ambient sound.
Bytes Ambient(uint16_t sound)
{
    Bytes m{0x54, 0};
    testshard::AppendBe16(m, sound);
    for (int i = 0; i < 4; ++i)
        testshard::AppendBe16(m, 0);
    return m;
}

std::vector<Row> EventRows()
{
    return {
        {"AmbientSoundStarts",
         Push({Ambient(uint16_t(datakit::SoundIds::SHORT_LOOP))}),
         {SoundPlays(datakit::SoundIds::SHORT_LOOP)},
         OnClient([] { SoundManager::SetAmbientSound(0); })},
        {"SequenceEndedThatNeverBeganIsTold",
         Push({{0x7B, 0x05}}),
         {WindowOpens("waiting gump")},
         CloseWindows("waiting gump")},
    };
}

INSTANTIATE_TEST_SUITE_P(Events, WiringRows, testing::ValuesIn(EventRows()), RowName);

} // namespace wiring_events_test

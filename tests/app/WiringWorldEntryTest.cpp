// The wiring rows of the server's world entry and logout answers met while in the world: a new
// entry starts the world afresh, and the logout answer is echoed when debugging lines are on.
#include "WiringHarness.h"

#include "config/ConfigOptions.h"
#include "gumps/TextManager.h"
#include "net/EventMessages.h"
#include "testshard/LoginScenario.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace wiring_world_entry_test {

using namespace wiring;

// The journal's lines that echo a logout answer.
size_t LogoutEchoes()
{
    const auto& journal = TextManager::Journal();
    return size_t(std::count_if(journal.begin(), journal.end(),
                                [](const JournalEntry& e) { return e.text == "Got Logout OK packet!"; }));
}

std::vector<Row> WorldEntryRows()
{
    auto echoes = std::make_shared<size_t>(0);
    return {
        // Only the entry itself, as a server that moves the character sends it: what the old world
        // held is gone, the player stays.
        {"NewWorldEntryForgetsTheOldWorldsObjects",
         [](World& w) {
             const std::vector<Bytes> entry = w.Shard().WorldEntryMessages();
             ASSERT_FALSE(entry.empty());
             ASSERT_EQ(entry.front().front(), 0x1B);
             w.Push({entry.front()});
         },
         {Holds("the mobile and the barrel gone, the player kept",
                [](const Since&) {
                    return CObjectManager::GetObjBySerial(MOBILE) == nullptr &&
                           CObjectManager::GetObjBySerial(testshard::ENTRY_BARREL) == nullptr &&
                           CObjectManager::state().lists.player != nullptr;
                })},
         Restart()},
        // The combatant the server named belongs to the world left: the new entry starts without one,
        // though the same mobile is there again, and it is not drawn as fought.
        {"NewWorldEntryForgetsTheOldWorldsCombatant",
         [](World& w) {
             PushUntil({{0xAA, uint8_t(MOBILE >> 24), uint8_t(MOBILE >> 16), uint8_t(MOBILE >> 8), uint8_t(MOBILE)}},
                       [] { return EventMessages::state().combatant == MOBILE; })(w);
             w.Push(w.Shard().WorldEntryMessages());
         },
         {Holds("no combatant in the new world, the mobile back",
                [](const Since&) {
                    return CObjectManager::GetObjBySerial(MOBILE) != nullptr && EventMessages::state().combatant == 0;
                })},
         Restart()},
        // The line's label goes with the world at once; the journal keeps it.
        {"LogoutAnswerIsEchoedWithDebuggingLinesOn",
         Then(OnClient([echoes] {
                  Options::state().RuntimeDebugMsg = 1;
                  *echoes = LogoutEchoes();
              }),
              Then(BeginsHere(), Push({{0xD1, 0x01}}))),
         {Holds("the logout answer's line in the journal",
                [echoes](const Since&) { return LogoutEchoes() > *echoes; })},
         Restart()},
    };
}
INSTANTIATE_TEST_SUITE_P(WorldEntry, WiringRows, testing::ValuesIn(WorldEntryRows()), RowName);

} // namespace wiring_world_entry_test

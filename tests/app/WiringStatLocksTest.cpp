// The wiring row of the stat locks the server reports: the player's open status window shows them.
#include "WiringHarness.h"

#include "gumps/GumpManager.h"
#include "windows/StatusGump.h"
#include "world/ObjectManager.h"

namespace wiring_stat_locks_test {

using namespace wiring;

// Looks the window up afresh on each call, so no pointer to it is kept between checks; the result
// is null while there is no player.
CStatusGump* PlayerStatus()
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    return player ? StatusWindows::FindBySerial(player->serial) : nullptr;
}

// The window is opened and waited for before the message goes out, so the locks must reach a
// status window already on show. The packed byte is 0x18 (16 + 8 + 0), the last of the message's
// 12 (0x0C) bytes.
std::vector<Row> StatLockRows()
{
    // Strength down (1), dexterity locked (2), intelligence up (0), two bits each.
    constexpr uint8_t LOCKS = (1 << 4) | (2 << 2) | 0;
    return {
        {"ServerStatLocksShowInTheStatusWindow",
         Then(Then(OnClient([] { StatusWindows::Open(CObjectManager::state().lists.player, true); }),
                   [](World& w) {
                       EXPECT_TRUE(w.Until([] { return PlayerStatus() != nullptr; })) << "no status window";
                   }),
              Then(BeginsHere(),
                   Push({{0xBF, 0x00, 0x0C, 0x00, 0x19, 0x02, uint8_t(PLAYER >> 24), uint8_t(PLAYER >> 16),
                          uint8_t(PLAYER >> 8), uint8_t(PLAYER), 0x00, LOCKS}}))),
         {Holds("the locks down, locked and up, their buttons shown",
                [](const Since&) {
                    const CStatusGump* status = PlayerStatus();
                    // Three different values make swapped bit pairs fail: 0x18 holds 1 in bits
                    // 4-5, 2 in bits 2-3 and 0 in bits 0-1.
                    if (!status || status->lockStates[0] != 1 || status->lockStates[1] != 2 ||
                        status->lockStates[2] != 0)
                        return false;
                    // Right lock values alone do not pass: a missing or hidden button fails the
                    // row too.
                    for (const auto& button : status->lockButtons)
                        if (!button || !button->visible)
                            return false;
                    return true;
                })},
         CloseWindows("status gump")},
    };
}
INSTANTIATE_TEST_SUITE_P(StatLocks, WiringRows, testing::ValuesIn(StatLockRows()), RowName);

} // namespace wiring_stat_locks_test

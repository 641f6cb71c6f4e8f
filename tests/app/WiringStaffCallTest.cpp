// The wiring rows of a staff member's page call from a caller on another shard: before the client
// goes there for the call, it keeps the player's place on this shard for the way back.
#include "WiringHarness.h"

#include "net/ConnectionManager.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/StaffQueue.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <memory>

namespace wiring_staff_call_test {

using namespace wiring;

// The player's place as this shard's connection keeps it.
struct KeptPlace {
    int16_t x = 0, y = 0;
};

ConnectionRecord* ThisShard()
{
    return FindConnectionRecord(GetCurrentGameSocket());
}

std::vector<Row> StaffCallRows()
{
    auto kept = std::make_shared<KeptPlace>();
    testshard::PageCallFixture call;
    call.callId = 9;
    call.customerSerial = MOBILE;
    call.name = "Vess";
    call.shard = "Farshore";
    call.sameShard = false;
    call.text = u"Help";
    return {
        // The connection's place made stale first, so that only the call can have kept it.
        {"PageCallFromAnotherShardKeepsThePlayersPlaceHere",
         Then(OnClient([kept] {
                  if (ConnectionRecord* here = ThisShard()) {
                      *kept = {here->x, here->y};
                      here->x = here->y = 1;
                  }
              }),
              Push({testshard::PageCallMessage(call)})),
         {LabelShows("You are not connected to Farshore!"),
          Holds("this shard's connection holds the player's place",
                [](const Since&) {
                    const ConnectionRecord* here = ThisShard();
                    const CPlayerMobile* player = CObjectManager::state().lists.player;
                    return here && player && here->x == player->locX && here->y == player->locY;
                })},
         OnClient([kept] {
             StaffQueue::RunCommand(StaffQueue::CLOSE);
             StaffQueue::state().current = StaffCall{};
             if (ConnectionRecord* here = ThisShard()) {
                 here->x = kept->x;
                 here->y = kept->y;
             }
         })},
    };
}

INSTANTIATE_TEST_SUITE_P(StaffCall, WiringRows, testing::ValuesIn(StaffCallRows()), RowName);

} // namespace wiring_staff_call_test

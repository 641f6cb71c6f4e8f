// The wiring rows of server messages that ask the client to answer: a walk acknowledgement the
// client cannot place asks the server where the player is, and the server's close of one of its
// windows takes the window away.
#include "WiringHarness.h"

#include "gumps/GenericGump.h"
#include "gumps/GumpManager.h"
#include "testshard/ServerGumpScenario.h"
#include "world/WalkQueue.h"

namespace wiring_server_replies_test {

using namespace wiring;
namespace servergump = testshard::servergump;

// A sequence the client has not sent: the walk queue starts at 1 and the rows walk little.
constexpr uint8_t STRAY_SEQUENCE = 0xF7;

bool ServerGumpOpen()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsGenericGump() && !g->closing && static_cast<GenericGump*>(g)->gumpId == servergump::GUMP_ID)
            return true;
    return false;
}

std::vector<Row> ServerReplyRows()
{
    return {
        // The shard answers the request with the player where it has it, and walking goes on.
        {"StrayWalkAcknowledgementAsksWhereThePlayerIs",
         Push({{0x22, STRAY_SEQUENCE, 0x00}}),
         {Sends({0x22, 0x00, 0x00}), Holds("walking again once the server answered",
                                           [](const Since&) { return !WalkQueue::state().blocked; })}},
        {"ServerCloseTakesItsWindowAway",
         Then(Then(PushUntil({servergump::ServerGumpMessage()}, ServerGumpOpen), BeginsHere()),
              Push({servergump::CloseRequest(servergump::GUMP_ID, 0)})),
         {Holds("the server's window gone", [](const Since&) { return !ServerGumpOpen(); })},
         CloseWindows("generic gump")},
    };
}
INSTANTIATE_TEST_SUITE_P(ServerReplies, WiringRows, testing::ValuesIn(ServerReplyRows()), RowName);

} // namespace wiring_server_replies_test

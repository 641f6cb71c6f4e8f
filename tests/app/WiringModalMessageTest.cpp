// The wiring row of the modal message box the server takes away: word that the player lives again
// closes the box that held the screen.
#include "WiringHarness.h"

#include "gumps/GumpManager.h"

namespace wiring_modal_message_test {

using namespace wiring;

std::vector<Row> ModalMessageRows()
{
    return {
        {"LivingAgainClosesTheMessageBox",
         Then(Then(OnClient([] { CGumpManager::OpenModalMessage("Waiting", nullptr, false, false, false); }),
                   [](World& w) {
                       EXPECT_TRUE(w.Until([] { return CGumpManager::GetModal() != nullptr; }))
                           << "no message box";
                   }),
              Then(BeginsHere(), Push({{0x2C, 0x01}}))),
         {Holds("the message box gone", [](const Since&) { return CGumpManager::GetModal() == nullptr; })},
         OnClient([] { delete CGumpManager::GetModal(); })},
    };
}
INSTANTIATE_TEST_SUITE_P(ModalMessage, WiringRows, testing::ValuesIn(ModalMessageRows()), RowName);

} // namespace wiring_modal_message_test

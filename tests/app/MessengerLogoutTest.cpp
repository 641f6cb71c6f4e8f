// Every way back to the main menu leaves the messenger as a new player needs it: the old
// connection with whatever it still had queued is gone, a fresh one stands in its place, and the
// mailbox and address book of the player who left are forgotten.
#include "LoginRoadHarness.h"

#include "gumps/GumpFixture.h"
#include "messenger/GMChatGump.h"
#include "messenger/MessengerTestSupport.h"
#include "net/PacketReader.h"

#include <functional>

namespace {

struct LogoutPath {
    const char* name;
    std::function<void()> run;
};

void Dispatch(std::vector<uint8_t> message)
{
    PacketReader reader(message.data(), static_cast<uint32_t>(message.size()));
    PacketHandler handler = PacketManager::GetHandler(message[0]);
    ASSERT_NE(handler, nullptr);
    handler(reader);
}

class MessengerOnLogout : public GumpFixture, public ::testing::WithParamInterface<LogoutPath> {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        road.Install(&screens, &login);
        messenger::SetServices(&messengerServices);
        RecreateMessengerSocket();
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        road.Uninstall();
        gmssock::state().socket.reset();
        MailboxStore::DeleteAllMessages();
        MailboxStore::DeleteAllAddresses();
        messenger::SetServices(nullptr);
    }

    roadtest::LoginRoadHarness road;
    roadtest::FirstChoiceScreens screens;
    roadtest::EnteringLoginServices login;
    messengertest::RecordingServices messengerServices;
};

TEST_P(MessengerOnLogout, StartsAFreshConnectionAndAnEmptyMailbox)
{
    // A GM chat is open (its join line waits in the send buffer) and the mailbox holds mail.
    new GMChatGump(0, 0, 640, 480, 12, u"Anna");
    ASSERT_GT(GetMessengerSocket()->SendFill(), 0u);
    MailboxStore::state().messages.push_back(std::make_unique<MessageHeader>());
    MailboxStore::state().addresses.push_back(std::make_unique<AddressEntry>());

    GetParam().run();
    CGumpManager::DeletePending();

    EXPECT_EQ(GMChatGump::Current(), nullptr);
    ASSERT_NE(GetMessengerSocket(), nullptr);
    // Neither the join line nor the leave line of the closed chat reaches the next player's
    // connection.
    EXPECT_EQ(GetMessengerSocket()->SendFill(), 0u);
    EXPECT_FALSE(GetMessengerSocket()->IsOpen());
    EXPECT_EQ(MailboxStore::MessageCount(), 0);
    EXPECT_EQ(MailboxStore::AddressCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayBack, MessengerOnLogout,
    ::testing::Values(LogoutPath{"LogoutReply",
                                 [] {
                                     Dispatch({0xD1, 0x01});
                                 }},
                      LogoutPath{"LoginRefusedWithReturnToMenu",
                                 [] {
                                     Dispatch({0x82, 0xFE});
                                 }},
                      LogoutPath{"LogoutToMainMenu", [] { LoginControl::LogoutToMainMenu(); }}),
    [](const ::testing::TestParamInfo<LogoutPath>& info) { return std::string(info.param.name); });

} // namespace

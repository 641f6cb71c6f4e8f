// Chat, GM chat, help mail and help commands end to end: the test shard drives the game connection
// (0xB2, 0xB3, 0xBF) and its messenger peer the messenger connection, the client runs its own
// handlers, windows and messenger services, and what the client sends on either connection is
// read back byte for byte.
#include "windows/ShardWindowFixture.h"

#include "MessengerTestSupport.h"
#include "MessengerWindowSupport.h"

#include "app/AppMessenger.h"
#include "gumps/GumpManager.h"
#include "messenger/ChatGump.h"
#include "messenger/ContextHelp.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/GMChatGump.h"
#include "messenger/GMSSock.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/Messenger.h"
#include "testshard/ChatFixtures.h"
#include "testshard/MessengerPeer.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testshard;
using namespace messengertest;
using testshard::MessengerPeer;

class ChatEndToEnd : public ShardWindowFixture {
protected:
    void SetUp() override
    {
        ShardWindowFixture::SetUp();
        RegisterChatHandlers();
        LoginConfig::state().CharacterName = "Alda";
        LoginConfig::state().ShardName = "Loopback";
        AppMessenger::startup();
        RestartHelpPages();
        NetSettings::state().messengerHost = "127.0.0.1";
        NetSettings::state().messengerPort = peer.Port();
        NetSettings::state().messengerMailHost = "mail.test";
        RecreateMessengerSocket();
        gmssock::state().lastAttempt = 0;
    }
    void TearDown() override
    {
        ShardWindowFixture::TearDown();
        gmssock::state().socket.reset();
        AppMessenger::shutdown();
        LoginConfig::Reset();
    }

    static std::u16string LastLine(const ChatGump* chat) { return chat->chatText->Lines().back().text; }

    MessengerPeer peer{2000};
    // One pass of the client's network pump: game connections, then the messenger.
    const MessengerPeer::Pump pump = [] {
        ServiceConnections();
        PollMessenger();
        CGumpManager::DeletePending();
    };
};

TEST_F(ChatEndToEnd, EnteringTheChatTalkingAndLeaving)
{
    // The server asks for a chat name; the typed name asks to enter.
    ASSERT_TRUE(
        receive({ts::ChatCommandMessage(1003, "ENU", u"", u"")}, [] { return FindWindow("ChatDialog"); }));
    TypeLine(FindWindow("ChatDialog"), u"Alda");
    CGumpManager::DeletePending();
    flush();
    EXPECT_TRUE(shard.Expect(ts::OpenChatRequest(u"Alda"))) << shard.LastError();

    // The server lets the player in and fills the window.
    ASSERT_TRUE(
        receive({ts::ChatCommandMessage(1005, "ENU", u"Alda", u"")}, [] { return ChatGump::Current(); }));
    ChatGump* chat = ChatGump::Current();
    ASSERT_TRUE(receive({ts::ChatCommandMessage(1000, "ENU", u"Lobby", u"0"),
                         ts::ChatCommandMessage(1009, "ENU", u"Lobby", u""),
                         ts::ChatCommandMessage(1006, "ENU", u"1Bo", u""),
                         ts::ChatCommandMessage(37, "DEU", u"1Bo", u"hallo")},
                        [&] { return LastLine(chat) == u"Bo: hallo"; }));
    EXPECT_EQ(chat->conferenceHeader->Lines().back().text, u"Lobby");
    EXPECT_EQ(chat->userList->Lines().back().text, u"Bo");
    EXPECT_EQ(chat->chatText->Lines().back().selStart, 0);
    EXPECT_EQ(chat->chatText->Lines().back().selEnd, 1);
    ASSERT_TRUE(receive({ts::ChatTextMessage("ENU", 5, u"The lobby is quiet.")},
                        [&] { return LastLine(chat) == u"The lobby is quiet."; }));

    // Plain text and a command word, each as the chat text the server reads.
    TypeLine(chat, u"hello all");
    TypeLine(chat, u"/msg Bo psst");
    flush();
    EXPECT_TRUE(shard.Expect(ts::ChatTextRequest("enu", u"ahello all"))) << shard.LastError();
    EXPECT_TRUE(shard.Expect(ts::ChatTextRequest("enu", u"eBo psst"))) << shard.LastError();

    // The server closes the window; the client says it left.
    ASSERT_TRUE(
        receive({ts::ChatCommandMessage(1004, "ENU", u"", u"")}, [] { return !ChatGump::Current(); }));
    flush();
    EXPECT_TRUE(shard.Expect(ts::ChatTextRequest("enu", u"X"))) << shard.LastError();
    EXPECT_TRUE(shard.ExpectSilence(100));
}

TEST_F(ChatEndToEnd, AGMChatHelpMailAndTheHelpWindowBesideTheGame)
{
    ConnectToPeer(peer, pump);

    // A GM asks; the player accepts; the chat runs over the messenger and ends there.
    ASSERT_TRUE(peer.SendLine(u"/i: 7 Cy", pump)) << peer.LastError();
    ASSERT_TRUE(PumpUntil(pump, [] { return FindWindow("HTMLMessageBox") != nullptr; }));
    auto* request = static_cast<HTMLMessageBox*>(FindWindow("HTMLMessageBox"));
    ASSERT_NE(request, nullptr);
    CButtonGump* accept = request->WindowButton(HTMLBUTTON_CONFIRM);
    ASSERT_NE(accept, nullptr);
    accept->OnLButtonDown(1, 1);
    accept->OnLButtonUp(1, 1);
    ASSERT_NE(GMChatGump::Current(), nullptr);
    TypeLine(GMChatGump::Current(), u"hi");
    ASSERT_TRUE(peer.Run({{MessengerPeer::Step::EXPECT, u"/i 7 Cy\r\n"},
                          {MessengerPeer::Step::EXPECT, u"/i 7 Cy\r\n"},
                          {MessengerPeer::Step::EXPECT, u"/m 7 Cy hi\r\n"},
                          {MessengerPeer::Step::SEND, u"/e: "}},
                         pump))
        << peer.LastError();
    ASSERT_TRUE(PumpUntil(pump, [] { return GMChatGump::Current() == nullptr; }));
    ASSERT_TRUE(peer.ExpectLine(u"/e 7 Cy\r\n", pump)) << peer.LastError();

    // The game server asks for a help mail: it goes out on the messenger at once, signed with the
    // character and the shard.
    ASSERT_TRUE(shard.SendMessages({ts::HelpMailMessage("help@staff", "Staff", "Stuck", "I am stuck")}));
    ASSERT_TRUE(
        peer.Run({{MessengerPeer::Step::EXPECT, u"/x\r\nTo: <help@staff> \"Staff\" (dummy)\r\n"
                                                u"From: <help@staff@mail.test> \"Alda of Loopback\"\r\n"
                                                u"Subject: Stuck\r\n\r\nI am stuck\r\n"}},
                 pump))
        << peer.LastError();

    // The game server opens a help topic and puts the window in the game area's bottom right.
    std::vector<uint8_t> show{0x00, 0x17, 0x01};
    ts::AppendBe32(show, 10);
    show.push_back(1);
    ASSERT_TRUE(
        receive({ts::VariableMessage(0xBF, show), ts::VariableMessage(0xBF, {0x00, 0x17, 0x03, 0x09})},
                [] { return ContextHelp::Find() && ContextHelp::Find()->y != (480 - 300) / 2; }));
    EXPECT_EQ(ContextHelp::Find()->x, 640 - ContextHelp::WIDTH);
    EXPECT_EQ(ContextHelp::Find()->y, 480 - ContextHelp::HEIGHT);
    EXPECT_EQ(ContextHelpManager::state().recent.front(), 10u);
}

} // namespace

// A GM chat from the staff's request to its end, over the loopback against the test shard's
// messenger peer, with the real windows: the request box, the chat window at its saved place, the
// player's typed line, the service's echo, and the end notice. What reaches the peer is compared
// byte for byte.
#include "gumps/GumpFixture.h"

#include "MessengerTestSupport.h"
#include "MessengerWindowSupport.h"

#include "app/AppDesktop.h"
#include "core/PointerRegistry.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/HTMLDocument.h"
#include "messenger/GMChatGump.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/HTMLPageGump.h"
#include "messenger/MailWindows.h"
#include "testshard/MessengerPeer.h"

namespace {

using namespace messengertest;
using testshard::MessengerPeer;

// In the game, with the real windows answering the protocol.
struct InGameServices : NullMessengerServices {
    bool inGame() override { return true; }
    uint32_t playerSerial() override { return 4660; }
};

class GMChatSession : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        saved = NetSettings::state();
        messenger::SetServices(&messengerServices);
        RecreateMessengerSocket();
        gmssock::state().lastAttempt = 0;
        ASSERT_TRUE(peer.Listening());
        NetSettings::state().messengerHost = "127.0.0.1";
        NetSettings::state().messengerPort = peer.Port();
        ConnectToPeer(peer, pump);
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        gmssock::state().socket.reset();
        DesktopLayout::Reset();
        NetSettings::state() = saved;
        messenger::SetServices(nullptr);
    }

    InGameServices messengerServices;
    MessengerPeer peer{2000};
    // The client's pass: the connection polled, the closed windows deleted.
    const MessengerPeer::Pump pump = [] {
        PollMessenger();
        CGumpManager::DeletePending();
    };
    NetSettings saved;
};

TEST_F(GMChatSession, FromTheRequestToTheEnd)
{
    DesktopLayout::state().gmChat = {30, 40, 400, 300, 200, 120, false};

    // The staff's request shows a box; nothing is said until the player accepts.
    ASSERT_TRUE(peer.SendLine(u"/i: 12 Anna", pump)) << peer.LastError();
    ASSERT_TRUE(PumpUntil(pump, [] { return FindWindow("HTMLMessageBox") != nullptr; }));
    auto* request = static_cast<HTMLMessageBox*>(FindWindow("HTMLMessageBox"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->body, u"A GM is requesting a chat session.");
    EXPECT_EQ(GMChatGump::Current(), nullptr);
    CButtonGump* accept = request->WindowButton(HTMLBUTTON_CONFIRM);
    ASSERT_NE(accept, nullptr);
    accept->OnLButtonDown(1, 1);
    accept->OnLButtonUp(1, 1);

    // The window stands where the layout kept it and joins twice: once made, once opened.
    GMChatGump* gm = GMChatGump::Current();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(std::vector<int>({gm->x, gm->y, gm->width, gm->height}), std::vector<int>({30, 40, 400, 300}));
    ASSERT_TRUE(peer.Run(
        {{MessengerPeer::Step::EXPECT, u"/i 12 Anna\r\n"}, {MessengerPeer::Step::EXPECT, u"/i 12 Anna\r\n"}},
        pump))
        << peer.LastError();

    // A typed line goes to the service and shows only when the service sends it back.
    const size_t lines = gm->chatText->Lines().size();
    TypeLine(gm, u"my horse is stuck");
    ASSERT_TRUE(peer.Run({{MessengerPeer::Step::EXPECT, u"/m 12 Anna my horse is stuck\r\n"}}, pump))
        << peer.LastError();
    EXPECT_EQ(gm->chatText->Lines().size(), lines);
    EXPECT_TRUE(gm->input->Lines().back().text.empty()) << "a sent line leaves the input empty";
    ASSERT_TRUE(peer.SendLine(u"/m: Anna: I will free it.", pump)) << peer.LastError();
    ASSERT_TRUE(PumpUntil(pump, [&] { return gm->chatText->Lines().size() > lines; }));
    ASSERT_EQ(gm->chatText->Lines().size(), lines + 1);
    EXPECT_EQ(gm->chatText->Lines().back().text, u"/m: Anna: I will free it.");

    // The staff end it: a notice over the window, the window goes and says goodbye once.
    const int noticeX = gm->x + gm->width / 2 - 75, noticeY = gm->y + gm->height / 2 - 50;
    ASSERT_TRUE(peer.SendLine(u"/e: ", pump)) << peer.LastError();
    ASSERT_TRUE(PumpUntil(pump, [] { return GMChatGump::Current() == nullptr; }));
    auto* notice = static_cast<HTMLNoticeBox*>(FindWindow("HTMLNoticeBox"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->body, u"The GM has ended this chat session.");
    EXPECT_EQ(std::vector<int>({notice->x, notice->y}), std::vector<int>({noticeX, noticeY}));
    // The list request right after shows that nothing else came between.
    MessengerSendText(MSG_CMD_LIST, "");
    ASSERT_TRUE(peer.Run(
        {{MessengerPeer::Step::EXPECT, u"/e 12 Anna\r\n"}, {MessengerPeer::Step::EXPECT, u"/s \r\n"}}, pump))
        << peer.LastError();

    // Another end line without a chat does nothing; the request after it shows it was read.
    ASSERT_TRUE(peer.SendLine(u"/e: ", pump));
    ASSERT_TRUE(peer.SendLine(u"/i: 13 Bo", pump));
    ASSERT_TRUE(PumpUntil(pump, [] { return FindWindow("HTMLMessageBox") != nullptr; }));
    EXPECT_EQ(FindWindow("HTMLNoticeBox"), notice) << "no chat, no second notice";
}

TEST_F(GMChatSession, ARequestWhileAChatIsOpenIsIgnored)
{
    messenger::state().gmChatId = 3;
    messenger::state().gmChatPeerName = u"Bo";
    OpenGMChatWindow();
    ASSERT_NE(GMChatGump::Current(), nullptr);
    EXPECT_EQ(GMChatGump::Current()->x, 0) << "no saved place: the corner";
    EXPECT_EQ(GMChatGump::Current()->width, 640);
    // The chat line after the request shows that the request was read, and passed over.
    ASSERT_TRUE(peer.SendLine(u"/i: 12 Anna", pump));
    ASSERT_TRUE(peer.SendLine(u"/m: Bo: still here", pump));
    GMChatGump* gm = GMChatGump::Current();
    ASSERT_TRUE(PumpUntil(pump, [&] { return gm->chatText->Lines().back().text == u"/m: Bo: still here"; }));
    EXPECT_EQ(FindWindow("HTMLMessageBox"), nullptr);
    EXPECT_EQ(messenger::state().gmChatId, 3);
    // Opening again only raises the open window: no third join.
    OpenGMChatWindow();
    MessengerSendText(MSG_CMD_LIST, "");
    ASSERT_TRUE(peer.Run({{MessengerPeer::Step::EXPECT, u"/i 3 Bo\r\n"},
                          {MessengerPeer::Step::EXPECT, u"/i 3 Bo\r\n"},
                          {MessengerPeer::Step::EXPECT, u"/s \r\n"}},
                         pump))
        << peer.LastError();
}

TEST_F(GMChatSession, TheDesktopReopensThePageWindowAndTheMailboxOverTheConnection)
{
    AppDesktopServices desktop;
    DesktopLayout::SetServices(&desktop);
    NetSettings::state().messengerStartPage = "start";
    DesktopFile file;
    file.hasSerial = true;
    for (uint8_t kind : {DSK_MSGRPAGE, DSK_MAILBOX}) {
        DesktopRecord d;
        d.kind = kind;
        d.x = kind == DSK_MSGRPAGE ? 10 : 130;
        d.y = 20;
        d.wide = d.high = 420;
        d.open = 1;
        file.records.push_back(d);
    }
    ASSERT_TRUE(DesktopLayout::LoadDesktop(file));
    ASSERT_NE(HTMLPageGump::Current(), nullptr);
    EXPECT_EQ(HTMLPageGump::Current()->x, 10);
    ASSERT_NE(mailwindows::Mailbox(), nullptr);
    EXPECT_EQ(mailwindows::Mailbox()->x, 130);
    ASSERT_TRUE(peer.Run(
        {{MessengerPeer::Step::EXPECT, u"/g start\r\n"}, {MessengerPeer::Step::EXPECT, u"/s \r\n"}}, pump))
        << peer.LastError();
    DesktopLayout::SetServices(nullptr);
    pagewindow::state() = {};
    HTMLClearVisitedLinks();
}

} // namespace

// The messenger connection over the loopback against the test shard's messenger peer: connecting
// to the configured host, lines cut anywhere by the stream, outgoing lines byte for byte, the
// full receive buffer, and the pacing of reconnects on a driven clock.
#include "MessengerTestSupport.h"

#include "app/StartupState.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/GumpManager.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "testshard/MessengerPeer.h"
#include "testshard/TestShard.h"
#include "world/ObjectManager.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace messengertest;
using testshard::MessengerPeer;

namespace {

class MessengerConnectionTest : public MessengerFixture {
protected:
    void SetUp() override
    {
        MessengerFixture::SetUp();
        m_saved = NetSettings::state();
        ASSERT_TRUE(peer.Listening());
        NetSettings::state().messengerHost = "127.0.0.1";
        NetSettings::state().messengerPort = peer.Port();
    }
    void TearDown() override
    {
        CGMSSock::SetResolver(nullptr);
        NetSettings::state() = m_saved;
        MessengerFixture::TearDown();
    }

    // The first poll of a closed socket connects; the peer takes the connection.
    void Connect()
    {
        ASSERT_TRUE(peer.Accept(pump)) << peer.LastError();
        for (int i = 0; i < 100 && !GetMessengerSocket()->Connected(); ++i)
            PollMessenger();
        ASSERT_TRUE(GetMessengerSocket()->Connected());
    }

    MessengerPeer peer{1000};
    const MessengerPeer::Pump pump = [] { PollMessenger(); };

private:
    NetSettings m_saved;
};

TEST_F(MessengerConnectionTest, WithoutAHostNothingIsOpened)
{
    NetSettings::state().messengerHost.clear();
    PollMessenger();
    EXPECT_FALSE(GetMessengerSocket()->IsOpen());
    EXPECT_FALSE(GetMessengerSocket()->Connect(5300));
    MessengerPeer quiet(100);
    EXPECT_FALSE(quiet.Accept(pump));
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_UNAVAILABLE);
}

// A name server that answers only after a while; the test lets it answer.
std::atomic<bool> g_nameServerAnswers{false};

std::vector<uint32_t> SlowNameServer(const std::string& host)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!g_nameServerAnswers && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (host == "messenger.test")
        return {0x7F000001};
    return {};
}

TEST_F(MessengerConnectionTest, ASlowNameServerNeverHoldsThePoll)
{
    for (const char* host : {"messenger.test", "nowhere.test"}) {
        SCOPED_TRACE(host);
        const bool found = std::string(host) == "messenger.test";
        RecreateMessengerSocket();
        gmssock::state().lastAttempt = 0;
        g_nameServerAnswers = false;
        CGMSSock::SetResolver(&SlowNameServer);
        NetSettings::state().messengerHost = host;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            PollMessenger();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_TRUE(GetMessengerSocket()->Resolving());
        EXPECT_TRUE(GetMessengerSocket()->Connecting());
        g_nameServerAnswers = true;
        if (found) {
            Connect();
            continue;
        }
        for (int i = 0; i < 2000 && GetMessengerSocket()->Resolving(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            PollMessenger();
        }
        EXPECT_FALSE(GetMessengerSocket()->Resolving());
        EXPECT_FALSE(GetMessengerSocket()->IsOpen());
        EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_UNAVAILABLE);
    }
}

TEST_F(MessengerConnectionTest, LinesArriveWholeHoweverTheStreamCutsThem)
{
    Connect();
    // Two lines in one chunk, with stray zero units between them.
    std::vector<uint8_t> two = MessengerPeer::Encode(u"/K: first");
    two.insert(two.end(), {0, 0, 0, 0});
    const std::vector<uint8_t> second = MessengerPeer::Encode(u"/I  12 Anna");
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(peer.SendRaw(two, {}, pump));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].first, u" first");
    EXPECT_EQ(services.gmRequests, 1);
    EXPECT_EQ(messenger::state().gmChatPeerName, u"Anna");

    // One line in three chunks, cut inside a unit.
    const std::vector<uint8_t> split = MessengerPeer::Encode(u"/K: cut line");
    ASSERT_TRUE(peer.SendRaw(split, {5, 11}, pump));
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[1].first, u" cut line");

    const std::vector<uint8_t> unended = MessengerPeer::Encode(u"/K: waits");
    ASSERT_TRUE(peer.SendRaw({unended.begin(), unended.end() - 1}, {}, pump));
    EXPECT_EQ(services.messages.size(), 2u) << "a line is handed on only with its terminator";
    ASSERT_TRUE(peer.SendRaw({0}, {}, pump));
    EXPECT_EQ(services.messages.size(), 3u);
}

TEST_F(MessengerConnectionTest, OutgoingLinesAreByteExactAndAnswersFlowBack)
{
    Connect();
    MessengerSendText(MSG_CMD_READ, "42");
    MessengerSendWideText(MSG_CMD_GM_LINE, u"3 Bo h\u00e9llo");
    MessengerSendText(MSG_CMD_MAILBOX_CLOSED, "ignored");
    EXPECT_TRUE(peer.Run({{MessengerPeer::Step::EXPECT, u"/r 42\r\n"},
                          {MessengerPeer::Step::EXPECT, u"/m 3 Bo h\u00e9llo\r\n"},
                          {MessengerPeer::Step::EXPECT, u"/y \r\n"},
                          {MessengerPeer::Step::SEND, u"/p: "},
                          {MessengerPeer::Step::EXPECT, u"/s \r\n"},
                          {MessengerPeer::Step::SEND, u"/s: 4\r\nTo: \"me\" <1@m>\r\nSubject: Hi\r\n"}},
                         pump))
        << peer.LastError();
    EXPECT_EQ(MailboxStore::MessageCount(), 1);
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_RECEIVED);
    EXPECT_EQ(GetMessengerSocket()->SendFill(), 0u);
}

TEST_F(MessengerConnectionTest, AFullReceiveBufferWithoutALineEndDropsTheConnection)
{
    Connect();
    const std::vector<uint8_t> flood(CGMSSock::RECEIVE_SIZE, 'a');
    ASSERT_TRUE(peer.SendRaw(flood, {}, pump));
    EXPECT_TRUE(peer.WaitForClose(pump)) << peer.LastError();
    EXPECT_FALSE(GetMessengerSocket()->IsOpen());
    EXPECT_EQ(GetMessengerSocket()->ReceiveFill(), 0u);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_UNAVAILABLE);
}

TEST_F(MessengerConnectionTest, ReconnectsAtMostOnceAMinute)
{
    Connect();
    EXPECT_EQ(peer.Accepted(), 1);
    const std::time_t first = services.clock;
    peer.CloseClient();
    // The loss, then four more triggers up to a minute after the attempt: none tries again.
    for (int seconds : {10, 20, 30, 40, 60}) {
        services.clock = first + seconds;
        for (int i = 0; i < 20; ++i)
            PollMessenger();
        EXPECT_FALSE(GetMessengerSocket()->IsOpen()) << seconds;
    }
    EXPECT_EQ(peer.Accepted(), 1);
    services.clock = first + 61;
    ASSERT_TRUE(peer.Accept(pump)) << peer.LastError();
    EXPECT_EQ(peer.Accepted(), 2);
}

// Whole-client runs that share a process (the scripted roads, one after the other) each start from
// FreshStartupState: the attempt of the run before must not hold the next one's first connect back
// for the rest of its minute (the demo tour's mailbox waited 55 s for it).
TEST_F(MessengerConnectionTest, AFreshStartConnectsAtOnceAfterAnEarlierRunsAttempt)
{
    Connect();
    peer.CloseClient();
    services.clock += 5;
    for (int i = 0; i < 20; ++i)
        PollMessenger();
    EXPECT_FALSE(GetMessengerSocket()->IsOpen());
    FreshStartupState();
    RecreateMessengerSocket();
    ASSERT_TRUE(peer.Accept(pump)) << peer.LastError();
    EXPECT_EQ(peer.Accepted(), 2);
}

TEST_F(MessengerConnectionTest, OutsideTheGameNothingIsTried)
{
    services.game = false;
    MailboxStore::state().mailboxState = MAILBOX_RECEIVED;
    PollMessenger();
    EXPECT_FALSE(GetMessengerSocket()->IsOpen());
    EXPECT_EQ(gmssock::state().lastAttempt, 0);
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_UNAVAILABLE);
}

TEST_F(MessengerConnectionTest, WhileWindowsAreTornDownNothingIsTried)
{
    {
        CGumpManager::Teardown teardown;
        PollMessenger();
        GetMessengerSocket()->Flush();
        EXPECT_FALSE(GetMessengerSocket()->IsOpen());
        EXPECT_FALSE(GetMessengerSocket()->Connecting());
        EXPECT_EQ(gmssock::state().lastAttempt, 0);
    }
    ASSERT_TRUE(peer.Accept(pump)) << peer.LastError();
    EXPECT_EQ(peer.Accepted(), 1) << "the first pass after the teardown connects";
}

// Reconnecting waits for the game: an open game connection and the serial the game server sent.
// Before that the serial is 0, while the login server and the character list are talked to.
TEST(MessengerInGame, NeedsAnOpenGameConnectionAndTheSentSerial)
{
    testshard::TestShard server;
    ASSERT_TRUE(server.Listening());
    CGameSock game;
    ASSERT_EQ(game.Connect(testshard::TestShard::LOOPBACK, server.Port()), 1);
    CGameSock* const savedGame = GetCurrentGameSocket();
    const uint32_t savedSerial = CObjectManager::state().loginPlayerSerial;
    SetCurrentGameSocket(&game);
    const struct {
        uint32_t serial;
        bool inGame;
    } cases[] = {{0, false}, {0x80000000u, false}, {0xFFFFFFFFu, false}, {1, true}, {4660, true}};
    for (const auto& c : cases) {
        CObjectManager::state().loginPlayerSerial = c.serial;
        EXPECT_EQ(messenger::InGame(), c.inGame) << c.serial;
    }
    CObjectManager::state().loginPlayerSerial = 4660;
    game.Close();
    EXPECT_FALSE(messenger::InGame());
    SetCurrentGameSocket(savedGame);
    CObjectManager::state().loginPlayerSerial = savedSerial;
}

TEST_F(MessengerConnectionTest, ARecreatedSocketEmptiesTheMailbox)
{
    MailboxStore::ParseMessageList(u"1\r\nTo: \"a\" <1@m>\r\n");
    MailboxStore::ParseAddressLine(u"<1@m> \"a\" (1)");
    RecreateMessengerSocket();
    EXPECT_EQ(MailboxStore::MessageCount(), 0);
    EXPECT_EQ(MailboxStore::AddressCount(), 0);
    ASSERT_NE(GetMessengerSocket(), nullptr);
    EXPECT_FALSE(GetMessengerSocket()->IsOpen());
}

} // namespace

// The client's sockets against the test shard over loopback, in both phases: what the client
// sends arrives deciphered, what the shard sends reaches the handlers whole and in order, and
// losses, close requests and keep-alives take their roads through the registry.
#include "NetTestSupport.h"

#include "net/PacketBuffer.h"

#include <random>

namespace {

using namespace nettest;
using testshard::TestShard;
using testshard::VariableMessage;

const Bytes kLoginComplete{0x55};
const Bytes kOpen{0x33, 0x01};
const Bytes kClose{0x33, 0x00};

Bytes Concat(const std::vector<Bytes>& msgs)
{
    Bytes out;
    for (const Bytes& m : msgs)
        out.insert(out.end(), m.begin(), m.end());
    return out;
}

std::vector<Bytes> RandomMessages(std::mt19937& rng, int count)
{
    std::vector<Bytes> msgs;
    for (int i = 0; i < count; ++i) {
        switch (rng() % 4) {
        case 0:
            msgs.push_back(kPing);
            break;
        case 1:
            msgs.push_back(kLoginComplete);
            break;
        default: {
            Bytes payload(rng() % 120);
            for (auto& b : payload)
                b = (uint8_t)rng();
            msgs.push_back(VariableMessage(rng() % 2 ? 0x1C : 0xAE, payload));
        }
        }
    }
    return msgs;
}

// Sends `wire` in pieces cut at random points, letting the client read after each piece.
void SendInPieces(TestShard& shard, const Bytes& wire, std::mt19937& rng)
{
    size_t at = 0;
    while (at < wire.size()) {
        const size_t n = std::min<size_t>(wire.size() - at, 1 + rng() % 64);
        ASSERT_TRUE(shard.SendRaw(Bytes(wire.begin() + at, wire.begin() + at + n))) << shard.LastError();
        at += n;
        ServiceConnections();
    }
}

void Queue(CClientSock* s, const Bytes& m)
{
    s->QueuePacket(m.data(), (uint32_t)m.size());
}

class LoopbackTest : public NetTest {
protected:
    // Counts what the loss path asks of the shell.
    struct LossLog : NullConnectionServices {
        int boxes = 0;
        int frames = 0;
        int switches = 0;
        int clears = 0;
        void openModalMessage(const char* text) override
        {
            EXPECT_STREQ(text, "Connection lost");
            ++boxes;
        }
        void drawFrame() override { ++frames; }
        void switchToConnection(ConnectionRecord&) override { ++switches; }
        void clearWorldForSwitch() override { ++clears; }
    };
    void HookLosses() { ConnectionManager::SetServices(&losses); }
    LossLog losses;
};

TEST_F(LoopbackTest, LoginPhaseBothWays)
{
    TestShard shard;
    ConnectionRecord* rec = Connect(shard, "login");
    EXPECT_EQ(shard.Seed(), 0x0A0B0C0Du);

    // Output: login keystream across messages, deciphered by the shard.
    PacketBuffer b;
    PacketStart(b, 0x80);
    PutBytes(b, "account", 7);
    SendPacket(b);
    const Bytes account(b.Data(), b.Data() + 62);
    PacketStart(b, 0xA0);
    PutShort(b, 3);
    SendPacket(b);
    ServiceConnections();
    EXPECT_TRUE(shard.Expect(Concat({account, {0xA0, 0x00, 0x03}}))) << shard.LastError();

    // Input: random messages with ids outside the table in between, split at random points.
    std::mt19937 rng(21);
    for (int round = 0; round < 5; ++round) {
        Recorded().clear();
        std::vector<Bytes> msgs = RandomMessages(rng, 30);
        std::vector<Bytes> expected = msgs;
        msgs.insert(msgs.begin() + 10, Bytes{0xF0}); // outside the table: cut as one byte, no handler
        SendInPieces(shard, Concat(msgs), rng);
        ASSERT_TRUE(PumpUntil([&] { return Recorded().size() >= expected.size(); }));
        EXPECT_EQ(Recorded(), expected) << "round " << round;
    }
    EXPECT_TRUE(rec->socket->IsOpen());
    EXPECT_EQ(rec->socket->Stats(CMeteredSocket::RECEIVED).ById().at(0xF0).count, 5u);
}

// The main loop pumps at a short interval only while this says a conversation is under way.
TEST_F(LoopbackTest, ConnectionsAreBusyOnlyOnAPumpThatMovedBytesOrLeftOutputQueued)
{
    TestShard shard;
    Connect(shard, "login");
    PumpFor(20);
    // On a loaded machine the set-up's last bytes can still move on the window's final pump; the
    // first pump after them that moves nothing must leave the connection idle.
    EXPECT_TRUE(PumpUntil([] { return !ConnectionsBusy(); })) << "an open connection with nothing moving";

    PacketBuffer b;
    PacketStart(b, 0xA0);
    PutShort(b, 3);
    SendPacket(b);
    ServiceConnections();
    EXPECT_TRUE(ConnectionsBusy()) << "the pump that sent";
    EXPECT_TRUE(shard.Expect({0xA0, 0x00, 0x03})) << shard.LastError();
    ServiceConnections();
    EXPECT_FALSE(ConnectionsBusy()) << "the pump after it";

    Recorded().clear();
    ASSERT_TRUE(shard.SendRaw(kPing)) << shard.LastError();
    bool busy = false;
    ASSERT_TRUE(PumpUntil([&] {
        busy = ConnectionsBusy();
        return !Recorded().empty();
    }));
    EXPECT_TRUE(busy) << "the pump that received";
    ServiceConnections();
    EXPECT_FALSE(ConnectionsBusy());
}

TEST_F(LoopbackTest, GamePhaseBothWays)
{
    TestShard shard;
    ConnectionRecord* rec = Connect(shard, "game", true);

    // Output: game keystream over separate flushes, past its first table.
    Bytes sent;
    for (int i = 0; i < 12; ++i) {
        const Bytes m = VariableMessage(0x1C, Bytes(30 + i, (uint8_t)i));
        Queue(rec->socket, m);
        sent.insert(sent.end(), m.begin(), m.end());
        ServiceConnections();
    }
    EXPECT_GT(sent.size(), 256u);
    EXPECT_TRUE(shard.Expect(sent)) << shard.LastError();

    // Input: Huffman-coded and padded, split at random points.
    std::mt19937 rng(5);
    for (int round = 0; round < 5; ++round) {
        Recorded().clear();
        const std::vector<Bytes> msgs = RandomMessages(rng, 40);
        SendInPieces(shard, shard.Encode(msgs), rng);
        ASSERT_TRUE(PumpUntil([&] { return Recorded().size() >= msgs.size(); }));
        EXPECT_EQ(Recorded(), msgs) << "round " << round;
    }
}

TEST_F(LoopbackTest, GroupWithSecondOpenerArrivesAtTheCloser)
{
    for (bool game : {false, true}) {
        TestShard shard;
        Connect(shard, "group", game);
        Recorded().clear();
        const Bytes a = VariableMessage(0x1C, {'a', 0});
        const Bytes b = VariableMessage(0xAE, {'b', 0});
        ASSERT_TRUE(shard.SendMessages({kOpen, a, kOpen, b}));
        PumpFor(30);
        EXPECT_TRUE(Recorded().empty()) << "held messages came out early, game " << game;
        ASSERT_TRUE(shard.SendMessages({kClose, kPing}));
        ASSERT_TRUE(PumpUntil([&] { return Recorded().size() >= 3; }));
        EXPECT_EQ(Recorded(), (std::vector<Bytes>{a, b, kPing})) << "game " << game;
        ShutdownConnections();
    }
}

TEST_F(LoopbackTest, SecondConnectionPassesOnlyRestrictedIdsInGamePhase)
{
    TestShard first, second;
    Connect(first, "one", true);
    ConnectionRecord* two = Connect(second, "two", true);
    ASSERT_NE(two->socket, GetCurrentGameSocket());
    const Bytes speech = VariableMessage(0x1C, {'x', 0});
    const Bytes relay{0x8C, 127, 0, 0, 1, 0x0A, 0x21, 0, 0, 0, 7};
    ASSERT_TRUE(second.SendMessages({speech, kPing, relay, kLoginComplete}));
    ASSERT_TRUE(PumpUntil([&] { return Recorded().size() >= 2; }));
    ASSERT_TRUE(first.SendMessages({speech}));
    ASSERT_TRUE(PumpUntil([&] { return Recorded().size() >= 3; }));
    PumpFor(20);
    EXPECT_EQ(Recorded(), (std::vector<Bytes>{kPing, relay, speech}));
}

TEST_F(LoopbackTest, CloseRequestDropsSecondRecordSilently)
{
    HookLosses();
    ConnectionManager::state().watchFlag = true;
    TestShard first, second;
    ConnectionRecord* one = Connect(first, "one");
    ConnectionRecord* two = Connect(second, "two");
    CGameSock* twoSocket = two->socket;
    two->closeRequest = true;
    ServiceConnections();
    ASSERT_EQ(ConnectionManager::state().records.size(), 1u);
    EXPECT_EQ(ConnectionManager::state().records.front().get(), one);
    EXPECT_EQ(losses.boxes, 0);
    EXPECT_TRUE(IsRetired(twoSocket));
    EXPECT_TRUE(one->socket->IsOpen());
    ServiceConnections(); // the retired socket is deleted now
    EXPECT_FALSE(IsRetired(twoSocket));
}

TEST_F(LoopbackTest, LosingTheCurrentConnectionSwitchesToTheRemainingRecord)
{
    HookLosses();
    ConnectionManager::state().watchFlag = true;
    TestShard first, second;
    Connect(first, "one", true);
    ConnectionRecord* two = Connect(second, "two", true);
    CGameSock* twoSocket = two->socket;
    first.CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return ConnectionManager::state().records.size() == 1; }));
    EXPECT_EQ(GetCurrentGameSocket(), twoSocket);
    EXPECT_EQ(losses.switches, 1);
    EXPECT_EQ(losses.clears, 1);
    EXPECT_EQ(losses.boxes, 0);

    // The new current connection now gets everything.
    const Bytes speech = VariableMessage(0x1C, {'y', 0});
    ASSERT_TRUE(second.SendMessages({speech}));
    ASSERT_TRUE(PumpUntil([&] { return Recorded().size() >= 1; }));
    EXPECT_EQ(Recorded().back(), speech);
}

TEST_F(LoopbackTest, PeerCloseFramesWhatArrivedThenReportsTheLoss)
{
    HookLosses();
    ConnectionManager::state().watchFlag = true;
    ConnectionManager::state().inWorldFlag = true;
    TestShard shard;
    Connect(shard, "one", true);
    ASSERT_TRUE(shard.SendMessages({kPing, kLoginComplete}));
    shard.CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return losses.boxes > 0; }));
    EXPECT_EQ(Recorded(), (std::vector<Bytes>{kPing, kLoginComplete}));
    EXPECT_TRUE(ConnectionManager::state().records.empty());
    EXPECT_GE(losses.frames, 1);
}

TEST_F(LoopbackTest, SendingToAClosedPeerReportsALossInsteadOfEndingTheProcess)
{
    HookLosses();
    ConnectionManager::state().watchFlag = true;
    TestShard shard;
    ConnectionRecord* rec = Connect(shard, "one", true);
    CGameSock* s = rec->socket;
    shard.CloseClient();
    const Bytes big = VariableMessage(0x1C, Bytes(4000, 1));
    // The first write may still be taken; once the peer's reset is back, the next one fails.
    for (int i = 0; i < 200 && s->IsOpen(); ++i) {
        Queue(s, big);
        SetServicedRecord(rec);
        s->Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    SetServicedRecord(nullptr);
    EXPECT_FALSE(s->IsOpen());
    EXPECT_TRUE(ConnectionManager::state().records.empty());
}

TEST_F(LoopbackTest, MalformedGameStreamClosesAndReportsTheLoss)
{
    HookLosses();
    ConnectionManager::state().watchFlag = true;
    TestShard shard;
    Connect(shard, "one", true);
    ASSERT_TRUE(shard.SendMessages({kPing, {0x73, 0x00, 0x00}, kPing}));
    ASSERT_TRUE(PumpUntil([&] { return losses.boxes > 0; }));
    EXPECT_EQ(Recorded(), std::vector<Bytes>{kPing});
    EXPECT_NE(std::string(VTReport::lastText()).find("states 2 bytes but carries 3"), std::string::npos);
}

TEST_F(LoopbackTest, LossWithoutRecordRepeatsAndClosesEveryThirteenthPass)
{
    HookLosses();
    ConnectionManager::state().watchFlag = true;
    CGameSock* s = CreateGameSocket(); // current, never connected, in no record
    for (int i = 0; i < 13; ++i)
        ServiceConnections();
    EXPECT_EQ(GetCurrentGameSocket(), s);
    // A closed socket in no record has no poll; the report comes from its own poll and flush.
    for (int i = 0; i < 26; ++i)
        s->Poll();
    EXPECT_EQ(losses.boxes, 26);
    EXPECT_EQ(losses.frames, 26);
}

// The case above never has an open socket to close. Here the countdown is watched on a live one:
// from its start at 0 the first loss outside the world closes the socket at once; after that only
// every thirteenth loss does, and none while the player is in the world.
TEST_F(LoopbackTest, LossCountdownClosesTheCurrentSocketAtOnceThenEveryThirteenthLoss)
{
    HookLosses();
    ConnectionManager::State& st = ConnectionManager::state();
    st.watchFlag = true;
    st.lossCountdown = 0; // the module's starting value; earlier cases may have moved it
    TestShard first;
    CGameSock* s = Connect(first, "login")->socket;
    ASSERT_EQ(GetCurrentGameSocket(), s);

    HandleGameConnectionLost(s); // 0 -> -1: closed, the count starts again at 13
    EXPECT_FALSE(s->IsOpen()) << "the first loss outside the world keeps the socket";

    TestShard second;
    ASSERT_EQ(s->Connect(TestShard::LOOPBACK, second.Port()), 1);
    ASSERT_TRUE(second.Accept()) << second.LastError();
    // Twelve losses count down to 1; the thirteenth reaches 0 in the world and keeps the socket.
    for (int loss = 2; loss <= 14; ++loss) {
        st.inWorldFlag = loss == 14;
        HandleGameConnectionLost(s);
        ASSERT_TRUE(s->IsOpen()) << "closed at loss " << loss;
    }
    st.inWorldFlag = false;
    for (int loss = 15; loss <= 26; ++loss) { // 13 -> 1
        HandleGameConnectionLost(s);
        ASSERT_TRUE(s->IsOpen()) << "closed at loss " << loss;
    }
    HandleGameConnectionLost(s); // 1 -> 0 outside the world
    EXPECT_FALSE(s->IsOpen()) << "the thirteenth loss after a reset keeps the socket";
    EXPECT_EQ(losses.boxes, 27);
    EXPECT_EQ(losses.frames, 27);
}

TEST_F(LoopbackTest, SendQueueOverflowDropsTheMessageButCountsIt)
{
    TestShard shard;
    ConnectionRecord* rec = Connect(shard, "one", true);
    CGameSock* s = rec->socket;
    for (int i = 0; i < 13; ++i)
        Queue(s, VariableMessage(0x1C, Bytes(4997, (uint8_t)i))); // 65,000 bytes pending
    ASSERT_EQ(s->SendLength(), 65000u);
    const Bytes big = VariableMessage(0xAE, Bytes(997, 9));
    Queue(s, big);
    EXPECT_EQ(s->SendLength(), 65000u);
    EXPECT_EQ(s->Stats(CMeteredSocket::SENT).ById().at(0xAE).count, 1u);
    EXPECT_EQ(s->Totals(CMeteredSocket::SENT).messages, 14u);
    // What was queued still arrives whole.
    PumpFor(20);
    std::vector<uint8_t> got;
    EXPECT_TRUE(shard.Receive(65000, got)) << shard.LastError();
    EXPECT_TRUE(shard.ExpectSilence(30));
}

TEST_F(LoopbackTest, KeepAliveOnlyInGameAndAfterSixtyOneSeconds)
{
    // Static: the services stay installed until the fixture's tear-down.
    static struct Clock : NullConnectionServices {
        uint32_t seconds = 0;
        uint32_t frameSeconds() override { return seconds; }
    } clock;
    ConnectionManager::SetServices(&clock);
    uint32_t& seconds = clock.seconds;
    seconds = 1000; // the clock of an earlier run of the case stays where it ended
    TestShard shard;
    ConnectionRecord* rec = Connect(shard, "login");
    for (; seconds < 1200; seconds += 10) {
        SendKeepAlive();
        ServiceConnections();
    }
    EXPECT_TRUE(shard.ExpectSilence(20)) << "a keep-alive went to a login server";

    // The world is entered at 1200: the interval starts there.
    SendKeepAlive();
    rec->socket->SetGameMode(true);
    shard.SetGamePhase(true);
    seconds = 1260;
    SendKeepAlive();
    ServiceConnections();
    EXPECT_TRUE(shard.ExpectSilence(20)) << "sent after 60 seconds";
    seconds = 1261;
    SendKeepAlive();
    ServiceConnections();

    EXPECT_TRUE(shard.Expect(kPing)) << shard.LastError();
}

TEST_F(LoopbackTest, RelayRequestConnectsOnTheNextPass)
{
    // Static: the services stay installed until the fixture's tear-down.
    static struct Relay : NullConnectionServices {
        uint32_t address = 0;
        uint16_t port = 0;
        void connectToGameServer(uint32_t a, uint16_t p) override
        {
            address = a;
            port = p;
        }
    } relay;
    // What an earlier run of the case saw would pass it at once.
    relay.address = 0;
    relay.port = 0;
    ConnectionManager::SetServices(&relay);
    const uint32_t& relayAddress = relay.address;
    const uint16_t& relayPort = relay.port;
    PacketManager::SetHandler(0x8C, [](PacketReader& r) {
        uint32_t address = 0;
        uint16_t port = 0;
        r.GetLong(address);
        r.GetShort(port);
        RequestRelayConnect(address, port);
    });
    TestShard shard;
    Connect(shard, "login");
    ASSERT_TRUE(shard.SendMessages({{0x8C, 127, 0, 0, 1, 0x0A, 0x21, 0, 0, 0, 7}}));
    ASSERT_TRUE(PumpUntil([&] { return relayPort != 0; }));
    EXPECT_EQ(relayAddress, 0x7F000001u);
    EXPECT_EQ(relayPort, 0x0A21);
}

TEST_F(LoopbackTest, DirectServerModeSendsNoSeedAndNoCipher)
{
    NetSettings::state().directServer = true;
    TestShard::Options options;
    options.expectSeed = false;
    TestShard shard(options);
    ConnectionRecord* rec = Connect(shard, "direct");
    EXPECT_FALSE(rec->socket->Encrypted());
    Queue(rec->socket, kPing);
    ServiceConnections();
    EXPECT_TRUE(shard.Expect(kPing)) << shard.LastError();

    rec->socket->SetGameMode(true);
    shard.SetGamePhase(true);
    Queue(rec->socket, kPing);
    ServiceConnections();
    EXPECT_TRUE(shard.Expect(kPing)) << shard.LastError();
    ASSERT_TRUE(shard.SendMessages({kLoginComplete}));
    ASSERT_TRUE(PumpUntil([&] { return !Recorded().empty(); }));
    EXPECT_EQ(Recorded().front(), kLoginComplete);
}

TEST_F(LoopbackTest, CloseForgetsPhaseKeyAndPendingOutput)
{
    TestShard shard;
    ConnectionRecord* rec = Connect(shard, "one", true);
    CGameSock* s = rec->socket;
    Queue(s, kPing);
    ASSERT_EQ(s->SendLength(), 2u);
    s->Close();
    EXPECT_FALSE(s->GameMode());
    EXPECT_FALSE(s->KeyFlag());
    EXPECT_EQ(s->SendLength(), 0u);
    EXPECT_TRUE(shard.ExpectSilence(20));
}

TEST_F(LoopbackTest, ConnectToAClosedPortFails)
{
    uint16_t port;
    {
        TestShard shard;
        port = shard.Port();
    }
    CGameSock s;
    EXPECT_EQ(s.Connect(TestShard::LOOPBACK, port), 0);
    EXPECT_FALSE(s.IsOpen());
}

} // namespace

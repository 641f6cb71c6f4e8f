// Hostile input through framing and dispatch: random bytes, truncated streams and messages whose
// counts claim more than they carry. Nothing may read or write out of bounds (run it in the
// sanitizer build); malformed game-phase input may only end the stream with a protocol error.
#include "NetTestSupport.h"

#include "csocket/ReceiveStream.h"
#include "testshard/HuffmanEncoder.h"

#include <cstring>
#include <random>

namespace {

using namespace nettest;
using testshard::HuffmanCompress;
using testshard::VariableMessage;

// A handler in the usual style: counted fields and texts read as the message states them.
void ParseCounted(PacketReader& r)
{
    uint16_t count = 0;
    r.GetShort(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t serial = 0;
        const char* text = nullptr;
        const uint8_t* bytes = nullptr;
        uint8_t n = 0;
        if (!r.GetLong(serial) || !r.GetByte(n) || !r.GetBytes(bytes, n) || !r.GetCString(text))
            return;
        volatile size_t sink = std::strlen(text) + (n ? bytes[n - 1] : 0);
        (void)sink;
    }
}

// Feeds a stream into a socket-less receive stream and dispatches through the real dispatcher.
class DispatchSink : public IMessageSink {
public:
    DispatchSink(ReceiveStream& s, CGameSock& sock) : m_stream(s), m_sock(sock) {}
    bool DeliverMessage(const uint8_t* m, uint32_t len) override
    {
        ++delivered;
        PacketManager::HandleMessage(m_sock, m, len);
        if (m_sock.Grouping()) { // the dispatcher marks the socket; this stream stands in for it
            m_stream.SetGrouping(true);
            m_sock.SetGrouping(false);
        }
        return true;
    }
    size_t delivered = 0;

private:
    ReceiveStream& m_stream;
    CGameSock& m_sock;
};

class FuzzFramingTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        for (int id = 0; id < PACKET_ID_COUNT; ++id)
            PacketManager::SetHandler((uint8_t)id, ParseCounted);
        SetCurrentGameSocket(&sock);
    }
    void TearDown() override
    {
        SetCurrentGameSocket(nullptr);
        NetTest::TearDown();
    }
    // Runs `wire` through framing in random pieces; returns false on a protocol error.
    bool Run(const Bytes& wire, bool game, std::mt19937& rng)
    {
        stream.Reset();
        size_t at = 0;
        while (at < wire.size()) {
            stream.Compact();
            uint32_t space = 0;
            uint8_t* to = stream.WriteSpace(space);
            const size_t n = std::min<size_t>({wire.size() - at, (size_t)space, 1 + rng() % 3000});
            if (n == 0)
                return true; // a full raw buffer in this harness: the socket would stop reading
            std::memcpy(to, wire.data() + at, n);
            stream.Commit((uint32_t)n);
            at += n;
            if (stream.Frame(game, sink) == ReceiveStream::Result::ProtocolError)
                return false;
        }
        return true;
    }

    CGameSock sock;
    ReceiveStream stream;
    DispatchSink sink{stream, sock};
};

Bytes RandomBytes(std::mt19937& rng, size_t n)
{
    Bytes b(n);
    for (auto& v : b)
        v = (uint8_t)rng();
    return b;
}

// A well-formed message whose inner count claims up to far more entries than it carries.
Bytes InflatedMessage(std::mt19937& rng)
{
    Bytes payload;
    const uint16_t claimed = (uint16_t)rng();
    payload.push_back((uint8_t)(claimed >> 8));
    payload.push_back((uint8_t)claimed);
    const int real = rng() % 4;
    for (int i = 0; i < real; ++i) {
        const Bytes serial = RandomBytes(rng, 4);
        payload.insert(payload.end(), serial.begin(), serial.end());
        payload.push_back((uint8_t)(rng() % 2 ? 200 : 3)); // a byte count that may overrun
        payload.push_back('a');
        if (rng() % 2)
            payload.push_back(0); // sometimes no NUL before the end
    }
    const uint8_t ids[] = {0x1C, 0xAE, 0xBF, 0xD6, 0x3C, 0x74, 0xA8, 0xA9};
    return VariableMessage(ids[rng() % sizeof(ids)], payload);
}

TEST_F(FuzzFramingTest, RandomLoginStreams)
{
    std::mt19937 rng(101);
    for (int round = 0; round < 300; ++round)
        EXPECT_TRUE(Run(RandomBytes(rng, rng() % 20000), false, rng));
}

TEST_F(FuzzFramingTest, RandomGameStreams)
{
    std::mt19937 rng(202);
    int errors = 0;
    for (int round = 0; round < 300; ++round)
        errors += Run(RandomBytes(rng, rng() % 20000), true, rng) ? 0 : 1;
    EXPECT_GT(errors, 0); // random bits are almost never a valid stream
}

TEST_F(FuzzFramingTest, CountInflatedAndTruncatedMessages)
{
    std::mt19937 rng(303);
    for (int round = 0; round < 200; ++round) {
        Bytes login, game;
        const int count = 1 + rng() % 40;
        for (int i = 0; i < count; ++i) {
            Bytes m = InflatedMessage(rng);
            if (rng() % 8 == 0)
                m.push_back(0x33), m.push_back((uint8_t)(rng() % 3)); // stray grouping markers
            login.insert(login.end(), m.begin(), m.end());
            HuffmanCompress(m.data(), m.size(), game);
        }
        login.resize(login.size() - rng() % std::min<size_t>(login.size(), 50)); // truncated tail
        game.resize(game.size() - rng() % std::min<size_t>(game.size(), 50));
        sink.delivered = 0;
        EXPECT_TRUE(Run(login, false, rng));
        Run(game, true, rng);
    }
}

TEST_F(FuzzFramingTest, RandomGameStreamsOverLoopback)
{
    std::mt19937 rng(404);
    for (int round = 0; round < 10; ++round) {
        testshard::TestShard shard;
        SetCurrentGameSocket(nullptr); // the connected record's socket becomes current
        Connect(shard, "fuzz", true);
        Bytes wire;
        for (int i = 0; i < 30; ++i) {
            Bytes m = rng() % 3 ? InflatedMessage(rng) : RandomBytes(rng, 1 + rng() % 30);
            HuffmanCompress(m.data(), m.size(), wire);
        }
        ASSERT_TRUE(shard.SendRaw(wire));
        PumpFor(15);
        ShutdownConnections();
        SetCurrentGameSocket(&sock);
    }
}

} // namespace

// The server ping against a UDP echo on loopback, on a clock the test drives: probe timing, the
// round-trip figures, the refusal of replies from elsewhere, the full list and the refresh mark.
#include "net/ShardPinger.h"
#include "platform/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

uint32_t g_now = 100000;

uint32_t TestClock()
{
    return g_now;
}

// A UDP socket on 127.0.0.1 with a port of its own.
struct Udp {
    int fd = -1;
    uint16_t port = 0;
    Udp()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Udp() { ::close(fd); }
    // Takes one probe (waiting up to a second); its sender's port goes to `from`.
    bool Take(uint8_t (&datagram)[40], sockaddr_in& from)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        socklen_t n = sizeof from;
        return ::recvfrom(fd, datagram, 40, 0, reinterpret_cast<sockaddr*>(&from), &n) == 40;
    }
    void SendTo(const uint8_t (&datagram)[40], const sockaddr_in& to)
    {
        ::sendto(fd, datagram, 40, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
};

class ShardPingerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTickFunction(TestClock);
        g_now = 100000;
        ShardPinger::ports().local = 0;
        ShardPinger::ports().server = echo.port;
        ShardPinger::Start(false);
    }
    void TearDown() override
    {
        ShardPinger::Stop();
        ShardPinger::ports() = ShardPinger::Ports();
        SetTickFunction(nullptr);
    }
    // Polls once, then lets the probe interval pass and polls again so the probe goes out.
    void ProbeDue()
    {
        ShardPinger::Poll();
        g_now += ShardPinger::PROBE_INTERVAL_MS + 1;
        ShardPinger::Poll();
    }
    // Waits for a reply to reach the pinger's socket, then polls it in.
    void PollReply()
    {
        pollfd p{ShardPinger::state().socket, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 1000), 0);
        ShardPinger::Poll();
    }

    Udp echo;
};

TEST_F(ShardPingerTest, AReplyTwentyMillisecondsLateSetsEveryFigure)
{
    ASSERT_EQ(ShardPinger::AddServer(INADDR_LOOPBACK), 1);
    // Nothing goes out before the interval has passed since the server was added.
    ShardPinger::Poll();
    uint8_t datagram[40];
    sockaddr_in from{};
    ProbeDue();
    ASSERT_TRUE(echo.Take(datagram, from));
    EXPECT_EQ(datagram[0], 0x2E);
    EXPECT_EQ(datagram[1], 0xE0);
    EXPECT_EQ(datagram[2], 0);
    // The clock it went out at, low byte first, then zeros to the end.
    uint32_t sent = 0;
    for (int i = 0; i < 4; ++i)
        sent |= uint32_t(datagram[3 + i]) << (8 * i);
    EXPECT_EQ(sent, g_now);
    for (int i = 7; i < 40; ++i)
        EXPECT_EQ(datagram[i], 0) << i;
    g_now += 20;
    echo.SendTo(datagram, from);
    PollReply();
    ShardPinger::Server s;
    ASSERT_TRUE(ShardPinger::GetServer(0, s));
    EXPECT_EQ(s.probesSent, 1u);
    EXPECT_EQ(s.replies, 1u);
    EXPECT_EQ(s.minimum, 20u);
    EXPECT_EQ(s.maximum, 20u);
    EXPECT_EQ(s.mean, 20u);
    EXPECT_FALSE(ShardPinger::GetServer(1, s)); // the index equal to the count
}

TEST_F(ShardPingerTest, RepliesFromAnotherSenderOrWithABadIndexAreIgnored)
{
    ASSERT_EQ(ShardPinger::AddServer(INADDR_LOOPBACK), 1);
    uint8_t datagram[40];
    sockaddr_in from{};
    ProbeDue();
    ASSERT_TRUE(echo.Take(datagram, from));
    Udp stranger; // same address, another port
    stranger.SendTo(datagram, from);
    PollReply();
    uint8_t badIndex[40];
    std::copy(std::begin(datagram), std::end(datagram), badIndex);
    badIndex[2] = 0x85; // negative as a signed byte
    echo.SendTo(badIndex, from);
    PollReply();
    badIndex[2] = 1; // names no record
    echo.SendTo(badIndex, from);
    PollReply();
    ShardPinger::Server s;
    ASSERT_TRUE(ShardPinger::GetServer(0, s));
    EXPECT_EQ(s.replies, 0u);
    EXPECT_EQ(s.minimum, 1000u);
}

TEST_F(ShardPingerTest, TheListHoldsOneHundredAndTwentyEightServers)
{
    for (int i = 0; i < ShardPinger::MAX_SERVERS; ++i)
        ASSERT_EQ(ShardPinger::AddServer(0x7F000001u + (uint32_t)i), i + 1);
    EXPECT_EQ(ShardPinger::AddServer(0x7F000100u), -1);
}

TEST_F(ShardPingerTest, WithoutRepliesTheRefreshMarkStillComesAfterTheIdleInterval)
{
    ShardPinger::Poll();
    EXPECT_FALSE(ShardPinger::TakeRefresh());
    g_now += ShardPinger::REFRESH_IDLE_MS + 1;
    ShardPinger::Poll();
    EXPECT_TRUE(ShardPinger::TakeRefresh());
    EXPECT_FALSE(ShardPinger::TakeRefresh());
}

TEST_F(ShardPingerTest, StoppingJoinsTheWorkerAndForgetsTheRecords)
{
    ShardPinger::Start(true);
    ASSERT_EQ(ShardPinger::AddServer(INADDR_LOOPBACK), 1);
    ShardPinger::Stop();
    EXPECT_FALSE(ShardPinger::Running());
    EXPECT_EQ(ShardPinger::Count(), 0);
    EXPECT_EQ(ShardPinger::AddServer(INADDR_LOOPBACK), -1);
    EXPECT_EQ(ShardPinger::state().socket, -1);
}

} // namespace

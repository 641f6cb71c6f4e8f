// The test shard itself: it must only ever be reachable over loopback, on a port of the test's
// choosing, and refuse to pretend a connection exists.
#include "testshard/TestShard.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testshard::TestShard;

TEST(TestShard, ListensOnLoopbackOnly)
{
    TestShard a, b;
    ASSERT_TRUE(a.Listening());
    ASSERT_TRUE(b.Listening());
    EXPECT_NE(a.Port(), 0);
    EXPECT_NE(a.Port(), b.Port());

    // Reachable on 127.0.0.1 ...
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(a.Port());
    sa.sin_addr.s_addr = htonl(TestShard::LOOPBACK);
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    ::close(s);
    // ... and not on another loopback address, which a wildcard bind would answer.
    const int t = ::socket(AF_INET, SOCK_STREAM, 0);
    sa.sin_addr.s_addr = htonl(0x7F000002);
    EXPECT_NE(::connect(t, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    ::close(t);
}

TEST(TestShard, ChosenPortIsUsed)
{
    TestShard first;
    TestShard::Options options;
    options.port = first.Port();
    TestShard clash(options);
    EXPECT_FALSE(clash.Listening()) << "two shards on one port";
}

TEST(TestShard, WithoutClientNothingIsSentOrAccepted)
{
    TestShard::Options options;
    options.timeoutMs = 50;
    TestShard shard(options);
    EXPECT_FALSE(shard.Accept());
    EXPECT_FALSE(shard.SendRaw({0x55}));
    std::vector<uint8_t> got;
    EXPECT_FALSE(shard.Receive(1, got));
}

} // namespace

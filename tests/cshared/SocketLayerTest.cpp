// Settings from the configuration, IPv4 host look-ups and the bound on a connect attempt.
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "csocket/Socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

TEST(ApplyNetSetting, AcceptsNumbersInRangeOnly)
{
    // The rows probe each limit from both sides. LoginKeyC values stop at 16 bits (65535 passes,
    // 65536 does not) and LoginKeyK values at 32 bits. Key names are matched whole but without
    // regard to case, so "gamekey" passes and "GameKeys" does not. A number must use up its whole
    // text, which rules out "12ab" and the empty string. An empty text is a valid start page,
    // while a null value is refused.
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"LoginKeyC1", "0x1234", true},
        {"LoginKeyC4", "65535", true},
        {"LoginKeyC2", "65536", false},
        {"LoginKeyK1", "0xFFFFFFFF", true},
        {"LoginKeyK3", "0x100000000", false},
        {"GameKey", "12345", true},
        {"gamekey", "7", true},
        {"LOGINKEYC1", "0x10", true},
        {"GameKeys", "7", false},
        {"GameKey", "-1", false},
        {"GameKey", "12ab", false},
        {"GameKey", "", false},
        {"ConnectTimeout", "2500", true},
        {"ConnectTimeout", "50", false},
        {"ConnectTimeout", "600000", false},
        {"EditServer", "1", false},
        {"LoginKeyC1", nullptr, false},
        {"MessengerPort", "5301", true},
        {"MessengerPort", "0", false},
        {"MessengerPort", "70000", false},
        {"MessengerHost", "127.0.0.1", true},
        {"messengermailhost", "mail.example", true},
        {"MessengerStartPage", "", true},
        {"MessengerHost", nullptr, false},
    };
    for (const Case& c : cases) {
        // Fresh settings for each row, so that an accepted value cannot hide a change made by a
        // later refused one.
        NetSettings s;
        const NetSettings before = s;
        EXPECT_EQ(ApplyNetSetting(s, c.key, c.value), c.accepted)
            << c.key << "=" << (c.value ? c.value : "(null)");
        // A refused setting must leave the old values standing; these four fields stand for the
        // groups of numbers the rows try to change.
        if (!c.accepted) {
            EXPECT_EQ(s.keys.k4, before.keys.k4);
            EXPECT_EQ(s.keys.c1, before.keys.c1);
            EXPECT_EQ(s.connectTimeoutMs, before.connectTimeoutMs);
            EXPECT_EQ(s.messengerPort, before.messengerPort);
        }
    }
    NetSettings s;
    ASSERT_TRUE(ApplyNetSetting(s, "LoginKeyC3", "0xBEEF"));
    ASSERT_TRUE(ApplyNetSetting(s, "GameKey", "0xCAFEF00D"));
    // Both values were set on the same object, so this also shows that the second call leaves the
    // first one's result alone. GameKey is stored in k4.
    EXPECT_EQ(s.keys.c3, 0xBEEF);
    EXPECT_EQ(s.keys.k4, 0xCAFEF00Du);
    EXPECT_EQ(s.messengerPort, 5300) << "the messenger port unless set";
    ASSERT_TRUE(ApplyNetSetting(s, "MessengerHost", "msg.example"));
    EXPECT_EQ(s.messengerHost, "msg.example");
}

TEST(ResolveHostIPv4, NamesAndDottedAddresses)
{
    EXPECT_EQ(ResolveHostIPv4("127.0.0.1"), std::vector<uint32_t>{0x7F000001u});
    const std::vector<uint32_t> local = ResolveHostIPv4("localhost");
    ASSERT_FALSE(local.empty());
    // Only the first part is compared, since a system may map localhost to another address of the
    // 127 network.
    EXPECT_EQ(local.front() >> 24, 127u);
    EXPECT_TRUE(ResolveHostIPv4("").empty());
    // The .invalid domain is reserved and never resolves. Failure shows as an empty list.
    EXPECT_TRUE(ResolveHostIPv4("no-such-host.invalid").empty());
}

TEST(CHostAddressCycle, HandsOutEachAddressInTurn)
{
    // One object serves all the calls, because the name and the position in its address list carry
    // over from one call to the next.
    CHostAddressCycle cycle;
    EXPECT_EQ(cycle.Next("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(cycle.Next("127.0.0.1"), 0x7F000001u); // one address: the same again
    EXPECT_EQ(cycle.Next("127.0.0.2"), 0x7F000002u); // a new name is looked up
    // Zero means that the name gave no address.
    EXPECT_EQ(cycle.Next("no-such-host.invalid"), 0u);
}

TEST(CClientSock, ConnectToAnUnansweringServerIsBounded)
{
    // A listener whose queue is full drops further connection requests: nothing answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind; getsockname reads it back
    // below.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(0x7F000001);
    socklen_t len = sizeof(sa);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because the later connects are not answered and would otherwise hang the
        // test itself.
        const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
        // The sockets are kept open until after the measured attempt; closing them earlier could
        // free places in the queue.
        fillers.push_back(f);
    }
    // Gives the system 50 ms to work through the connection requests and fill the queue.
    usleep(50000);

    // These settings are shared by the whole process. They are put back right after the attempt,
    // before the checks, so other tests see the usual timeout.
    const NetSettings saved = NetSettings::state();
    NetSettings::state().connectTimeoutMs = 300;
    // The plus sign turns the lambda into a plain function pointer.
    CClientSock sock(+[]() -> uint32_t { return 0; });
    const auto start = std::chrono::steady_clock::now();
    // Connect takes the address and port in host byte order, hence ntohs on the port that
    // sockaddr_in holds in network order.
    const int result = sock.Connect(0x7F000001, ntohs(sa.sin_port));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    NetSettings::state() = saved;
    for (int f : fillers)
        ::close(f);
    ::close(listener);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(sock.IsOpen());
    // Ten times the 300 ms limit leaves room for a slow machine and still tells a bounded attempt
    // from the system's own, much longer one.
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

// A client socket reads everything that has arrived in one poll and moves the unconsumed bytes
// down once, at the start of the next poll: the messages of one poll lie one after the other,
// and a message finished by the next poll starts at the front of the buffer.
TEST(CClientSock, ReceivedBytesAreCompactedOncePerPoll)
{
    // Keeps only the addresses of the messages. They are compared and never read through, since
    // the bytes behind them change with the next poll.
    struct AddressSock : CClientSock {
        AddressSock() : CClientSock([]() -> uint32_t { return 0; }) {}
        void HandleMessage(const uint8_t* m, uint32_t) override { at.push_back(m); }
        std::vector<const uint8_t*> at;
    } sock;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(0x7F000001);
    socklen_t len = sizeof(sa);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    // This succeeds before accept is called: the system completes the connection and queues it on
    // the listener.
    ASSERT_EQ(sock.Connect(0x7F000001, ntohs(sa.sin_port)), 1);
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    // Sends `bytes` and polls once they can all be read.
    const auto sendAndPoll = [&](const std::vector<uint8_t>& bytes) {
        // An assertion that fails in here leaves the lambda only, not the test.
        ASSERT_EQ(::send(server, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        int ready = 0;
        // FIONREAD tells how many bytes are waiting without taking them. All of them must be there
        // before Poll, or one send could be spread over two polls and the expected addresses would
        // not hold. The wait is limited to 200 rounds of at most 10 ms each.
        for (int i = 0; i < 200 && ready < int(bytes.size()); ++i) {
            pollfd pfd{sock.Handle(), POLLIN, 10};
            ::poll(&pfd, 1, 10);
            ::ioctl(sock.Handle(), FIONREAD, &ready);
        }
        ASSERT_EQ(ready, int(bytes.size()));
        sock.Poll();
    };

    // Two pings, a login-complete and the first byte of a third ping.
    sendAndPoll({0x73, 0x00, 0x73, 0x00, 0x55, 0x73});
    // The messages start at offsets 0, 2 and 4. The sixth byte, 0x73, needs a second one and stays
    // behind at offset 5.
    ASSERT_EQ(sock.at.size(), 3u);
    EXPECT_EQ(sock.at[1], sock.at[0] + 2);
    EXPECT_EQ(sock.at[2], sock.at[0] + 4);
    sendAndPoll({0x00});
    ASSERT_EQ(sock.at.size(), 4u);
    // The pending byte moved from offset 5 to the front before the new one was read behind it, so
    // the ping has the address of the very first message.
    EXPECT_EQ(sock.at[3], sock.at[0]);

    sock.Close();
    ::close(server);
    ::close(listener);
}

} // namespace

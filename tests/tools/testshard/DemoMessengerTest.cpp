// The demo's messenger service announces the waiting letter only once the player is in the world:
// the client connects from the login screens already, and a notice there would be drawn over the
// front end's buttons. The letter is for the character playing, a new one too.
#include "testshard/DemoMessenger.h"
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/MessengerPeer.h"

#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A client end on loopback; reads what came within a bounded time.
class Client {
public:
    // A failed socket or connect leaves m_fd at -1, so Open() reports the failure and the
    // destructor has nothing to close.
    explicit Client(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(m_fd);
            // Without this the destructor would close the same descriptor number a second time.
            m_fd = -1;
        }
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Open() const { return m_fd >= 0; }
    // Everything that arrives until `want` bytes came or `ms` passed.
    std::vector<uint8_t> Read(size_t want, int ms)
    {
        std::vector<uint8_t> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            // A timeout and a poll error both go round again; the deadline ends the loop.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            uint8_t buffer[256];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // Zero means the peer closed the connection, a negative value an error; what came
            // before is still returned.
            if (n <= 0)
                break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

private:
    int m_fd = -1;
};

TEST(DemoMessenger, TheLetterIsAnnouncedOnlyOnceThePlayerIsInTheWorld)
{
    testshard::MessengerPeer peer(50);
    ASSERT_TRUE(peer.Listening());
    // The serving thread reads both flags while the test sets them, hence atomics.
    std::atomic<bool> inWorld{false}, stop{false};
    std::thread serve([&] {
        testshard::demo::ServeMessenger(
            peer, [] { return std::u16string(u"Alda"); }, [&] { return inWorld.load(); },
            [&] { return stop.load(); });
    });
    Client client(peer.Port());
    ASSERT_TRUE(client.Open());
    const std::vector<uint8_t> greeting =
        testshard::MessengerPeer::Encode(testshard::demo::DemoMailbox::Greeting());
    // Silence can only be shown by waiting, so this read takes its full 400 ms when the test
    // passes.
    EXPECT_TRUE(client.Read(greeting.size(), 400).empty()) << "announced on the login screens";
    inWorld = true;
    // 5000 ms is only an upper limit: Read returns as soon as the greeting's length has arrived.
    EXPECT_EQ(client.Read(greeting.size(), 5000), greeting) << "not announced in the world";
    // The flag must be set before the join, as it is how the thread is told to end.
    stop = true;
    serve.join();
}

TEST(DemoMessenger, TheLetterIsForTheCharacterPlaying)
{
    CreateCharacterValues looks;
    looks.slot = 2;
    const struct {
        const char* what;
        std::function<void(PacketBuffer&)> request;
        std::u16string name;
    } cases[] = {
        {"none yet: the first", nullptr, u"Alda"},
        {"Bren played", [](PacketBuffer& b) { BuildPlayCharacter(b, "Bren", MakeClientBlock(0, 1), 1, 0); },
         u"Bren"},
        {"Cara created",
         [&](PacketBuffer& b) { BuildCreateCharacter(b, "Cara", MakeClientBlock(0, 1), looks); }, u"Cara"},
    };
    for (const auto& c : cases) {
        testshard::LoginScenarioOptions o;
        const auto world = testshard::demo::Configure(o);
        // An empty std::function tests false, so the first case enters no character and gets the
        // default name.
        if (c.request) {
            PacketBuffer buffer;
            c.request(buffer);
            o.enter(std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Length()));
        }
        testshard::demo::DemoMailbox box([&] { return testshard::demo::PlayingName(*world); });
        const std::vector<std::u16string> list = box.Answer(u"/s 0");
        ASSERT_EQ(list.size(), 1u) << c.what;
        // The closing quote is part of the search, so "Bren" would not match a longer name such as
        // "Brenda".
        EXPECT_NE(list[0].find(u"To: \"" + c.name + u"\""), std::u16string::npos) << c.what;
    }
}

} // namespace

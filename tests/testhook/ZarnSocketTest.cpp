#include "ZarnDriver.h"

#include "core/SafeFile.h"
#include "testhook/ZarnHandles.h"
#include "testhook/ZarnHost.h"
#include "testhook/ZarnSocketServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

class ZarnSocket : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/zarnsockXXXXXX";
        folder = mkdtemp(pattern.data());
        path = folder + "/" + ZARN_SOCKET_NAME;
    }
    void TearDown() override
    {
        delete server;
        ZarnHandles::Detach();
        std::filesystem::remove_all(folder);
    }
    void Pump()
    {
        if (server)
            server->Poll();
    }
    bool Start()
    {
        server = new ZarnSocketServer;
        server->RegisterStubs(ZarnStubTable());
        std::string error;
        const bool ok = server->Listen(path, &error);
        lastError = error;
        return ok;
    }

    std::string folder, path, lastError;
    ZarnSocketServer* server = nullptr;
};

TEST_F(ZarnSocket, TheSocketIsTheUsersAloneAndAnswersACall)
{
    ASSERT_TRUE(Start()) << lastError;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ZarnDriver driver;
    ASSERT_TRUE(driver.Connect(path));
    EXPECT_EQ(driver.Call(20, Xdr({0, 0}), [this] { Pump(); }), (std::vector<int32_t>{1, 1, 0, 0, 2}));
    EXPECT_TRUE(server->HasPeer());
    // Leaving removes the socket file.
    delete server;
    server = nullptr;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ZarnSocket, RefusesAFolderOthersMayEnterAndAPathHoldingSomethingElse)
{
    chmod(folder.c_str(), 0755);
    EXPECT_FALSE(Start());
    delete server;
    server = nullptr;
    chmod(folder.c_str(), 0700);
    std::ofstream(path) << "not a socket";
    EXPECT_FALSE(Start());
    EXPECT_TRUE(std::filesystem::exists(path));
    delete server;
    server = nullptr;
    std::filesystem::remove(path);
    // An old socket of the user's is replaced.
    ASSERT_TRUE(Start()) << lastError;
    ZarnSocketServer* old = server;
    server = nullptr;
    // The old server's file stays while a new one takes the name.
    ASSERT_TRUE(Start()) << lastError;
    ZarnDriver driver;
    ASSERT_TRUE(driver.Connect(path));
    EXPECT_EQ(driver.Call(20, Xdr({0, 0}), [this] { Pump(); }), (std::vector<int32_t>{1, 1, 0, 0, 2}));
    // The old server leaves the new one's socket in place.
    delete old;
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(ZarnPeer, OnlyTheSameUserMayDrive)
{
    EXPECT_TRUE(ZarnPeerAllowed(1000, 1000));
    EXPECT_FALSE(ZarnPeerAllowed(1001, 1000));
    EXPECT_FALSE(ZarnPeerAllowed(0, 1000));
    EXPECT_TRUE(ZarnPeerAllowed(0, 0));
}

TEST_F(ZarnSocket, BadFramesAreRefusedAndPassedOver)
{
    ASSERT_TRUE(Start()) << lastError;
    ZarnDriver driver;
    ASSERT_TRUE(driver.Connect(path));
    auto pump = [this] { Pump(); };
    // An oversized frame: refused, its bytes passed over as they come.
    const uint32_t big = ZarnSocketServer::MAX_FRAME + 1;
    std::vector<uint8_t> frame = {uint8_t(big >> 24), uint8_t(big >> 16), uint8_t(big >> 8), uint8_t(big)};
    frame.resize(frame.size() + big, 0xAB);
    std::atomic<bool> written{false};
    std::thread writer([&driver, &written, frame] {
        driver.SendRaw(frame);
        written = true;
    });
    ZarnFrame reply;
    ASSERT_TRUE(driver.Next(ZARN_FRAME_CALL, reply, pump, 200000));
    EXPECT_EQ(Words(reply.payload), (std::vector<int32_t>{1, 1, 1}));
    // The client reads only while it is polled; the writer ends once it has read the whole frame.
    while (!written)
        Pump();
    writer.join();
    // An unknown identifier and a frame of another type.
    std::vector<uint8_t> unknown = {0, 0, 0, 28, 0, 0, 0, 1};
    unknown.resize(unknown.size() + 24, 0);
    driver.SendRaw(unknown);
    ASSERT_TRUE(driver.Next(ZARN_FRAME_CALL, reply, pump));
    EXPECT_EQ(Words(reply.payload), (std::vector<int32_t>{1, 1, 1}));
    driver.SendRaw({0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0});
    ASSERT_TRUE(driver.Next(ZARN_FRAME_CALL, reply, pump));
    EXPECT_EQ(Words(reply.payload), (std::vector<int32_t>{1, 1, 1}));
    // The connection still serves.
    EXPECT_EQ(driver.Call(20, Xdr({0, 0}), pump), (std::vector<int32_t>{1, 1, 0, 0, 2}));
}

// A peer that writes small calls far faster than the client runs them: the client holds at most
// its bound, runs at most its frames a poll, and still runs every call in the end.
TEST_F(ZarnSocket, AFloodingPeerWaitsOnItsOwnSide)
{
    ASSERT_TRUE(Start()) << lastError;
    ZarnDriver driver;
    ASSERT_TRUE(driver.Connect(path));
    // Small frames of an unknown identifier (a poll runs fewer bytes of them than one read takes
    // in): each is refused at once, so the client's side is all reading and bookkeeping.
    std::vector<uint8_t> unknown = {0, 0, 0, 188, 0, 0, 0, 1};
    unknown.resize(192, 0);
    const size_t count = (ZarnSocketServer::MAX_HELD_INPUT + (size_t(1) << 20)) / unknown.size();
    std::vector<uint8_t> flood;
    for (size_t i = 0; i < count; ++i)
        flood.insert(flood.end(), unknown.begin(), unknown.end());
    std::atomic<bool> written{false};
    std::thread writer([&driver, &written, &flood] {
        driver.SendRaw(flood);
        written = true;
    });
    size_t run = 0, mostHeld = 0, replies = 0;
    int mostFrames = 0, polls = 0;
    // The writer may be done while calls still wait in the socket, not yet read into the client.
    while ((!written || server->HeldInput() > 0 || run < count) && polls < 100000) {
        Pump();
        ++polls;
        mostHeld = std::max(mostHeld, server->HeldInput());
        mostFrames = std::max(mostFrames, server->FramesLastPoll());
        run += size_t(server->FramesLastPoll());
        // The peer reads its refusals, or the client would drop it for not reading.
        replies += driver.Drain();
    }
    writer.join();
    EXPECT_EQ(run, count);
    // Every call was answered: a refusal frame is its length, its type and three words.
    for (int i = 0; i < 100 && replies < count * 20; ++i) {
        Pump();
        replies += driver.Drain();
    }
    EXPECT_EQ(replies, count * 20);
    EXPECT_LE(mostHeld, ZarnSocketServer::MAX_HELD_INPUT);
    EXPECT_EQ(mostFrames, ZarnSocketServer::FRAMES_PER_POLL);
    EXPECT_TRUE(server->HasPeer());
}

// A peer that sends its calls and closes its side at once (as a one-shot script does) still gets
// every answer, even for more calls than a poll runs; then the client lets it go and takes the next.
TEST_F(ZarnSocket, APeerThatClosesItsSideGetsEveryAnswerFirst)
{
    ASSERT_TRUE(Start()) << lastError;
    ZarnDriver driver;
    ASSERT_TRUE(driver.Connect(path));
    auto pump = [this] { Pump(); };
    const int calls = ZarnSocketServer::FRAMES_PER_POLL + 3;
    for (int i = 0; i < calls; ++i)
        driver.SendCall(20, Xdr({0, 0}));
    // Half a frame after the whole ones: it never runs, and does not keep the peer.
    driver.SendRaw({0, 0, 0, 40, 0, 0});
    driver.FinishSending();
    for (int i = 0; i < calls; ++i) {
        ZarnFrame reply;
        ASSERT_TRUE(driver.Next(ZARN_FRAME_CALL, reply, pump)) << "answer " << i;
        EXPECT_EQ(Words(reply.payload), (std::vector<int32_t>{1, 1, 0, 0, 2}));
    }
    for (int i = 0; i < 10 && server->HasPeer(); ++i)
        Pump();
    EXPECT_FALSE(server->HasPeer());
    ZarnDriver next;
    ASSERT_TRUE(next.Connect(path));
    EXPECT_EQ(next.Call(20, Xdr({0, 0}), pump), (std::vector<int32_t>{1, 1, 0, 0, 2}));
}

TEST_F(ZarnSocket, EventsReachThePeer)
{
    ASSERT_TRUE(Start()) << lastError;
    ZarnDriver driver;
    ASSERT_TRUE(driver.Connect(path));
    auto pump = [this] { Pump(); };
    ASSERT_EQ(driver.Call(20, Xdr({0, 0}), pump).size(), 5u);
    const ZarnEventValue values[] = {ZarnEventValue(7), ZarnEventValue(-2)};
    server->PostEvent(10, "ii", values, 2);
    ZarnDriver::Event e;
    ASSERT_TRUE(driver.NextEvent(10, e, pump));
    EXPECT_EQ(e.format, "ii");
    EXPECT_EQ(e.integers, (std::vector<int32_t>{7, -2}));
}

TEST(ZarnHostSwitch, WithoutTheSwitchNoSocketExists)
{
    std::string pattern = "/tmp/zarnhostXXXXXX";
    const std::string folder = mkdtemp(pattern.data());
    SetUserFolder(folder);
    ZarnHost::SetEnvironment([](const char*) -> const char* { return nullptr; });
    EXPECT_TRUE(ZarnHost::Load());
    EXPECT_FALSE(std::filesystem::exists(UserPath(ZARN_SOCKET_NAME)));
    ZarnHost::SetEnvironment(
        [](const char* name) -> const char* { return std::string(name) == "VT_AUTOMATION" ? "1" : nullptr; });
    EXPECT_TRUE(ZarnHost::Load());
    EXPECT_TRUE(std::filesystem::exists(UserPath(ZARN_SOCKET_NAME)));
    ZarnHost::Unload();
    EXPECT_FALSE(std::filesystem::exists(UserPath(ZARN_SOCKET_NAME)));
    ZarnHost::SetEnvironment(nullptr);
    SetUserFolder("");
    std::filesystem::remove_all(folder);
}

} // namespace

// Shared set-up of the network tests: a dispatcher whose handlers record every message, a clean
// connection registry per test, and a pump loop with a time bound.
#pragma once

#include "core/VTReport.h"
#include "csocket/ClientSock.h"
#include "csocket/PacketLengthTable.h"
#include "csocket/ProtocolSettings.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/PacketManager.h"
#include "testshard/TestShard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

// A whole keep-alive message, the shortest the shard and the client exchange.
inline const Bytes kPing{0x73, 0x00};

inline std::vector<Bytes>& Recorded()
{
    static std::vector<Bytes> recorded;
    return recorded;
}

inline void RecordMessage(PacketReader& r)
{
    Recorded().emplace_back(r.Data(), r.Data() + r.Length());
}

// Runs the connection pump until `done` holds or `ms` pass.
inline bool PumpConnectionsUntil(const std::function<bool()>& done, int ms = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ServiceConnections();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Lists a connection record named `name` whose own socket connects to the shard (`made` points at
// it); `game` puts both ends in the game phase. The record is listed even when the connection
// fails, so that shutting the connections down closes its socket.
inline ::testing::AssertionResult ConnectRecord(testshard::TestShard& shard, const char* name, bool game,
                                                ConnectionRecord*& made)
{
    auto rec = std::make_unique<ConnectionRecord>();
    rec->serverName = name;
    rec->socket = new CGameSock();
    rec->socket->SetKeyFlag(true);
    made = rec.get();
    ConnectionManager::state().records.push_back(std::move(rec));
    if (made->socket->Connect(testshard::TestShard::LOOPBACK, shard.Port()) != 1)
        return ::testing::AssertionFailure() << name << ": the socket did not connect to the shard";
    if (!shard.Accept())
        return ::testing::AssertionFailure() << name << ": the shard did not accept: " << shard.LastError();
    made->socket->SetGameMode(game);
    shard.SetGamePhase(game);
    return ::testing::AssertionSuccess();
}

class NetTest : public testing::Test {
protected:
    void SetUp() override
    {
        VTReport::setEchoToStderr(false);
        m_savedSettings = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        CClientSock::SetStoredSeed(0x0A0B0C0D);
        for (int id = 0; id < PACKET_ID_COUNT; ++id)
            PacketManager::SetHandler((uint8_t)id, RecordMessage);
        Recorded().clear();
    }
    void TearDown() override
    {
        ShutdownConnections();
        PacketManager::ClearHandlers();
        ConnectionManager::SetServices(nullptr);
        ConnectionManager::State& connections = ConnectionManager::state();
        connections.watchFlag = connections.loginConfirmedFlag = connections.inWorldFlag = false;
        CClientSock::ClearStoredSeed();
        NetSettings::state() = m_savedSettings;
        Recorded().clear();
    }

    // A record with its own socket connected to the shard; the first one becomes current.
    ConnectionRecord* Connect(testshard::TestShard& shard, const char* name, bool game = false)
    {
        ConnectionRecord* rec = nullptr;
        EXPECT_TRUE(ConnectRecord(shard, name, game, rec));
        if (!GetCurrentGameSocket())
            SetCurrentGameSocket(rec->socket);
        return rec;
    }

    static bool PumpUntil(const std::function<bool()>& done) { return PumpConnectionsUntil(done); }
    static void PumpFor(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            ServiceConnections();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

private:
    NetSettings m_savedSettings;
};

} // namespace nettest

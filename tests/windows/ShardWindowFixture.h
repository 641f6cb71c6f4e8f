// The game windows against the test shard over a real loopback connection: the demo world and
// the window framework of WindowFixture, but the current game socket is connected to the shard in
// its game phase, so what the shard sends is pumped through the real dispatcher and what the
// windows send is read back by the shard byte for byte.
#pragma once

#include "windows/WindowFixture.h"

#include "config/ConfigOptions.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/NetTestSupport.h"
#include "testshard/TestShard.h"

#include <functional>
#include <memory>

class ShardWindowFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The name requests for newly seen mobiles are not what these tests read off the wire.
        savedIncomingNames = Options::state().ShowIncomingNames;
        Options::state().ShowIncomingNames = 0;
        savedSettings = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        CClientSock::SetStoredSeed(0x0A0B0C0D);
        ConnectionRecord* record = nullptr;
        const ::testing::AssertionResult connected = nettest::ConnectRecord(shard, "windows", true, record);
        SetCurrentGameSocket(record->socket);
        ASSERT_TRUE(connected);
    }
    void TearDown() override
    {
        while (CGump* g = CGumpManager::Head())
            delete g;
        CGumpManager::DeletePending();
        ShutdownConnections();
        SetCurrentGameSocket(socket);
        CClientSock::ClearStoredSeed();
        NetSettings::state() = savedSettings;
        Options::state().ShowIncomingNames = savedIncomingNames;
        WindowFixture::TearDown();
    }

    // The shard sends, and the client pumps (deleting the windows that closed) until `done`.
    bool receive(const std::vector<Bytes>& messages, const std::function<bool()>& done)
    {
        if (!shard.SendMessages(messages))
            return false;
        return nettest::PumpConnectionsUntil([&] {
            CGumpManager::DeletePending();
            return done();
        });
    }
    // What the windows queued goes out on the wire.
    static void flush()
    {
        ServiceConnections();
        CGumpManager::DeletePending();
    }

    testshard::TestShard shard;
    NetSettings savedSettings;
    uint8_t savedIncomingNames = 0;
};

// The game windows under test: the demo world with a player, the window framework over it, the
// world messages delivered through the dispatcher to the shell's own window side, and a game
// socket that only queues (its queue is what the client sent). Targeting and keys come from the
// recording world-input services of the framework's tests.
#pragma once

#include "gumps/WorldGumpFixture.h"
#include "net/WorldMessageFixture.h"

#include "app/WorldShell.h"
#include "gumps/ButtonGump.h"
#include "gumps/TextManager.h"
#include "net/PacketManager.h"
#include "testshard/WindowFixtures.h"
#include "windows/GameWindowServices.h"
#include "windows/PartyRoster.h"
#include "windows/ProfileGump.h"
#include "windows/StatusBarSlots.h"

#include <string>
#include <vector>

// The calls the windows make upward.
struct RecordingWindowServices : GameWindowServices {
    void openContextHelp() override { ++contextHelps; }
    int contextHelps = 0;
};

class WindowFixture : public WorldGumpFixture {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        TextManager::startup();
        shell.inWorld = true;
        CObjectManager::state().loginPlayerSerial = PLAYER_SERIAL;
        WorldMessages::Reset();
        WorldMessages::SetServices(&messages);
        PacketManager::ClearHandlers();
        RegisterWorldHandlers();
        PacketManager::SetHandler(0xB8, HandleProfile);
        socket = new CGameSock();
        socket->SetGameMode(true);
        SetCurrentGameSocket(socket);
        StatusBarSlots::Clear();
        GameWindows::Install();
        GameWindows::SetServices(&windowServices);
    }

    void TearDown() override
    {
        // The windows say goodbye to the server while the socket is still there.
        while (CGump* g = CGumpManager::Head())
            delete g;
        CGumpManager::DeletePending();
        GameWindows::SetServices(nullptr);
        GameWindows::Uninstall();
        StatusBarSlots::Clear();
        SetCurrentGameSocket(nullptr);
        delete socket;
        PacketManager::ClearHandlers();
        WorldMessages::SetServices(nullptr);
        WorldMessages::Reset();
        CObjectManager::state().loginPlayerSerial = 0;
        TextManager::shutdown();
        WorldGumpFixture::TearDown();
    }

    void deliver(const Bytes& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }

    // The whole messages the client queued since the last call.
    std::vector<Bytes> sent() { return SentMessages(*socket, sentBefore); }
    // Only the messages of one id.
    std::vector<Bytes> sentWithId(uint8_t id)
    {
        std::vector<Bytes> out;
        for (Bytes& m : sent())
            if (!m.empty() && m[0] == id)
                out.push_back(std::move(m));
        return out;
    }

    // A mobile entering the world (0x78) at the player's cell plus an offset.
    CMobile* mobileAt(uint32_t serial, int dx = 1, int dy = 0, int notoriety = 1)
    {
        CObjectManager::HandleMove(serial, 400, 0, 1, datakit::DemoWorld::CENTRE_X + dx,
                                   datakit::DemoWorld::CENTRE_Y + dy, 0, 2, 0, 0);
        auto* m = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(serial)));
        if (m)
            m->SetNotoriety(notoriety);
        return m;
    }

    // Status 0x11 of version 4 from the shard's fixture.
    static Bytes statusMessage(uint32_t serial, const std::string& name, uint16_t hits, uint16_t hitsMax,
                               bool rename = false)
    {
        testshard::StatusFixture status;
        status.serial = serial;
        status.name = name;
        status.hits = hits;
        status.hitsMax = hitsMax;
        status.rename = rename;
        return testshard::StatusMessage(status);
    }
    static Bytes partyList(const std::vector<uint32_t>& members)
    {
        return testshard::PartyListMessage(members);
    }

    size_t journalHas(const std::string& text) const
    {
        size_t n = 0;
        for (const JournalEntry& e : TextManager::Journal())
            if (e.text == text)
                ++n;
        return n;
    }

    AppWorldMessageServices messages;
    RecordingWindowServices windowServices;
    CGameSock* socket = nullptr;
    uint32_t sentBefore = 0;
};

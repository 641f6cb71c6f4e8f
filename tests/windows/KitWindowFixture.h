// The game windows under test: the window framework over the data kit's installation (art, fonts,
// skill names), a game socket that only queues (its queue is what the windows sent), and the
// skill tables and groups reset before and after each case.
#pragma once

#include "gumps/GumpFixture.h"

#include "csocket/PacketLengthTable.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/SentMessages.h"
#include "net/WorldMessages.h"
#include "windows/SkillTable.h"

#include <string>
#include <vector>

class KitWindowFixture : public GumpFixture {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override
    {
        GumpFixture::SetUp();
        WorldMessages::Reset();
        TextManager::shutdown();
        SkillTable::state() = {};
        SkillTable::ResetGroups(SkillTable::state().groups);
        socket = new CGameSock();
        socket->SetGameMode(true);
        SetCurrentGameSocket(socket);
    }
    void TearDown() override
    {
        CGumpManager::DeletePending();
        SetCurrentGameSocket(nullptr);
        delete socket;
        WorldMessages::Reset();
        TextManager::shutdown();
        SkillTable::state() = {};
        GumpFixture::TearDown();
    }

    // The whole messages queued since the last call.
    std::vector<Bytes> Sent() { return SentMessages(*socket, sentBefore); }

    // The skill-use text command of a skill as it goes on the wire.
    static Bytes SkillUseMessage(int skill)
    {
        const std::string text = std::to_string(skill) + " 0";
        Bytes b{0x12, 0, 0, 0x24};
        b.insert(b.end(), text.begin(), text.end());
        b.push_back(0);
        b[2] = static_cast<uint8_t>(b.size());
        return b;
    }

    CGameSock* socket = nullptr;
    uint32_t sentBefore = 0;
};

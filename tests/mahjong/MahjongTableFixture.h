// A bare mahjong table (no board window) with the viewer seated or not, and the helpers the
// model's tests share.
#pragma once

#include "mahjong/MahjongTable.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/SentMessages.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <vector>

class MahjongTableTest : public ::testing::Test {
protected:
    static constexpr uint32_t TABLE = 0x40001234;
    static constexpr uint32_t VIEWER = 0x00000AB1;

    using Bytes = std::vector<uint8_t>;

    void SetUp() override
    {
        CObjectManager::state().loginPlayerSerial = VIEWER;
        socket.SetGameMode(true);
        SetCurrentGameSocket(&socket);
    }
    void TearDown() override
    {
        SetCurrentGameSocket(nullptr);
        CObjectManager::state().loginPlayerSerial = 0;
    }

    // The whole messages queued since the last call.
    std::vector<Bytes> Sent() { return SentMessages(socket, sentBefore); }

    // The viewer sits at the table (view seat 1) in the given state.
    void Seat(MahjongTable& t, uint8_t state = MAHJONG_STATE_ACTIVE, uint32_t score = 0, uint32_t flags = 0)
    {
        t.SetPlayer(MahjongPlayer(VIEWER, state, 1, score, flags, "Me", 0));
    }
    // Every tile moved far off the region tested, so that only the tiles a case places count.
    static void ClearWall(MahjongTable& t)
    {
        for (MahjongTile& tile : t.Tiles())
            tile.pos = {600, 600, tile.id};
    }
    static void Put(MahjongTable& t, int id, int x, int y, int z, uint8_t orientation = 1)
    {
        t.UpdateTile(id, 0, {x, y, z}, orientation, 0);
    }

    CGameSock socket;
    uint32_t sentBefore = 0;
};

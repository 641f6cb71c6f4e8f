// The board window open for a table over the data kit's art on a screen it fits, with the pieces'
// module recorded, the dispatcher holding 0xDA and the viewer's serial set.
#pragma once

#include "windows/KitWindowFixture.h"

#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongPieces.h"
#include "mahjong/MahjongTable.h"
#include "net/PacketManager.h"
#include "render/GraphicManager.h"
#include "testshard/MahjongFixtures.h"
#include "world/ObjectManager.h"

#include <array>
#include <string>
#include <vector>

namespace ts = testshard;

// What the board asks of the pieces' module.
struct RecordingPieces : NullMahjongPieceServices {
    void openPointsEntry(CMahjongBoardGump&, int x, int y, uint32_t maximum) override
    {
        entries.push_back({x, y, static_cast<int>(maximum)});
    }
    std::vector<std::array<int, 3>> entries;
};

class MahjongBoardTest : public KitWindowFixture {
protected:
    static constexpr uint32_t TABLE = 0x40001234;
    static constexpr uint32_t VIEWER = 0x00000AB1;

    void SetUp() override
    {
        KitWindowFixture::SetUp();
        render::GraphicManager::SetScreenSize(900, 720);
        shell.width = 900;
        shell.height = 720;
        shell.RecreateBackBuffer();
        CObjectManager::state().loginPlayerSerial = VIEWER;
        PacketManager::ClearHandlers();
        RegisterMahjongHandlers();
        MahjongPieces::SetServices(&pieces);
        deliver(ts::MahjongOpenMessage(TABLE));
        board = CMahjongBoardGump::state().open;
        ASSERT_NE(board, nullptr);
    }
    void TearDown() override
    {
        CloseMahjongBoard();
        MahjongPieces::SetServices(nullptr);
        PacketManager::ClearHandlers();
        CObjectManager::state().loginPlayerSerial = 0;
        render::GraphicManager::SetScreenSize(640, 480);
        KitWindowFixture::TearDown();
    }
    void deliver(const Bytes& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }
    static ts::MahjongPlayerFixture Player(uint32_t serial, uint8_t seat, uint8_t state, int32_t score,
                                           const std::string& name, uint8_t style = 0)
    {
        return {serial, state, seat, static_cast<uint32_t>(score), 0, name, style};
    }
    // The viewer at server seat 3 in the given state, and the three others.
    void SeatEveryone(uint8_t viewerState = MAHJONG_STATE_ACTIVE)
    {
        deliver(ts::MahjongPlayersMessage(TABLE, {Player(0x501, 0, MAHJONG_STATE_SEATED, -25, "Ann"),
                                                  Player(0x502, 1, MAHJONG_STATE_ACTIVE, 310, "", 1),
                                                  Player(0x503, 2, MAHJONG_STATE_SEATED, 7, "Cyd", 1),
                                                  Player(VIEWER, 3, viewerState, 1200, "Viewer")}));
    }
    CGump* PanelChild(int index)
    {
        int i = 0;
        for (CGump* g = board->panel->lastChild; g; g = g->prev)
            if (i++ == index)
                return g;
        return nullptr;
    }
    // A click on the board at board coordinates.
    void Click(int x, int y)
    {
        board->OnLButtonDown(x, y);
        board->OnLButtonUp(x, y);
    }

    RecordingPieces pieces;
    CMahjongBoardGump* board = nullptr;
};

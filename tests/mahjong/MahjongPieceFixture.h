// The board's pieces under test: the kit's art, the piece windows installed as the board's piece
// services, an open board for one table, and the viewer as the login serial (seated or not, as the
// case asks). The tiles can be dealt out of the wall onto a grid in the centre so that each case
// moves tiles on a board it knows.
#pragma once

#include "windows/KitWindowFixture.h"

#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongPieceWindows.h"
#include "mahjong/MahjongTable.h"
#include "mahjong/MahjongTileGump.h"
#include "world/ObjectManager.h"

class MahjongPieceFixture : public KitWindowFixture {
protected:
    static constexpr uint32_t TABLE = 0x40000D01;
    static constexpr uint32_t OWN = 0x00000A11;

    void SetUp() override
    {
        KitWindowFixture::SetUp();
        MahjongPieces::SetServices(&windows);
        CObjectManager::state().loginPlayerSerial = OWN;
        OpenMahjongBoard(TABLE);
        board = CMahjongBoardGump::state().open;
        ASSERT_NE(board, nullptr);
        table = board->Table();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        CloseMahjongBoard();
        CGumpManager::DeletePending();
        MahjongPieces::SetServices(nullptr);
        CObjectManager::state().loginPlayerSerial = 0;
        KitWindowFixture::TearDown();
    }

    // The viewer takes view seat 1 in a state (1 active, 2 seated).
    void seat(uint8_t state, uint32_t score = 500)
    {
        table->AddPlayer(MahjongPlayer(OWN, state, 1, score, 0, "Me", 0));
    }
    // Every tile face down on a 17 x 8 grid over the centre, settled.
    void deal()
    {
        for (int i = 0; i < MAHJONG_TILE_COUNT; ++i)
            table->UpdateTile(i, uint8_t(1 + i % 42), {180 + i % 17 * 20, 180 + i / 17 * 30, 0}, 1, 0);
        settle();
    }
    // Lets every slide reach its end.
    void settle()
    {
        clock += MahjongSlide::DURATION;
        for (MahjongTile& t : table->Tiles())
            if (auto* w = static_cast<CMahjongTileGump*>(t.window.get()))
                w->StepSlide();
    }
    void put(int id, int x, int y, uint8_t orientation = 1, uint8_t flags = 0, int z = 0)
    {
        table->UpdateTile(id, table->GetTile(id)->value, {x, y, z}, orientation, flags);
        settle();
    }
    CMahjongTileGump* tile(int id)
    {
        return static_cast<CMahjongTileGump*>(table->GetTile(id)->window.get());
    }

    // The sub-commands of the 0xDA messages sent since the last call.
    std::vector<int> subCommands()
    {
        std::vector<int> out;
        for (const Bytes& m : Sent())
            if (m.size() >= 9 && m[0] == MahjongMessages::MESSAGE_ID)
                out.push_back(m[7] << 8 | m[8]);
        return out;
    }
    // The body (after the sub-command) of the one 0xDA message sent since the last call.
    Bytes onlyBody()
    {
        const std::vector<Bytes> sent = Sent();
        if (sent.size() != 1 || sent[0].size() < 9)
            return {};
        return Bytes(sent[0].begin() + 9, sent[0].end());
    }

    MahjongPieceWindows windows;
    CMahjongBoardGump* board = nullptr;
    MahjongTable* table = nullptr;
};

// A played hand against the test shard over a real loopback connection: the shard seats the
// player at server seat 3 and deals; the client flips, turns and drops tiles, rolls, moves both
// indicators, uses the command panel and a seat pick, gives points and leaves through the notice.
// What the client sends is read back by the shard byte for byte, in the server's coordinates.
#include "windows/ShardWindowFixture.h"

#include "gumps/ButtonGump.h"
#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongTable.h"
#include "messenger/HTMLGump.h"
#include "testshard/MahjongScenario.h"

#include <gtest/gtest.h>

namespace {

namespace scene = testshard::mahjong;

// The world's removals reach the board as the shell passes them on.
class MahjongWorld : public WindowWorld {
public:
    using WindowWorld::WindowWorld;
    void objectRemoved(CDynamicObj* obj) override { MahjongTableObjectRemoved(obj->serial); }
};

class MahjongEndToEnd : public ShardWindowFixture {
protected:
    void SetUp() override
    {
        ShardWindowFixture::SetUp();
        CObjectManager::SetServices(&world);
        RegisterMahjongHandlers();
        ASSERT_TRUE(receive(scene::SetUp(PLAYER_SERIAL, PX, PY, 0), [] {
            const MahjongTable* t = GetMahjongTable();
            return t && t->ViewerActive() && t->GetDie(1) == 5;
        }));
        board = CMahjongBoardGump::state().open;
    }
    // The panel's buttons in the order it made them.
    CGump* PanelButton(int index)
    {
        CGump* g = board->panel->lastChild;
        for (int i = 0; i < index && g; ++i)
            g = g->prev;
        return g;
    }
    void Expect(const Bytes& message)
    {
        flush();
        EXPECT_TRUE(shard.Expect(message)) << shard.LastError();
    }

    MahjongWorld world{input};
    CMahjongBoardGump* board = nullptr;
};

TEST_F(MahjongEndToEnd, APlayedHandIsSentInTheServersTerms)
{
    MahjongTable& t = *GetMahjongTable();
    EXPECT_EQ(t.FindPlayer(PLAYER_SERIAL)->seat, 1);
    EXPECT_EQ(t.GetTile(0)->pos, (MahjongPosition{550, 440, 0}));

    t.FlipTile(0);
    Expect(scene::ExpectedTileMove({0, 1, 1, 0, 1, 100, 200, 0, 100, 200, 0}));
    // Turned about its centre: 30 x 20 at (95, 205) for the server.
    t.RotateTile(0);
    Expect(scene::ExpectedTileMove({0, 1, 2, 1, 1, 100, 200, 0, 95, 205, 0}));
    t.DropTile(1, {200, 200, 0});
    Expect(scene::ExpectedTileMove({1, 1, 1, 1, 1, 300, 300, 0, 450, 440, 0}));
    // Into another seat's strip: refused, nothing goes out.
    t.DropTile(1, {300, 5, 0});
    flush();
    EXPECT_TRUE(shard.ExpectSilence(50));

    t.SendRollDice();
    Expect(scene::ExpectedBare(11));
    t.DropDealerIndicator({700, 350, 0});
    Expect(scene::ExpectedDealer(1, 1, 0, 300));
    t.SendWallBreakIndicator({100, 100, 0});
    Expect(scene::ExpectedWallBreak(545, 545));

    PanelButton(0)->OnLButtonUp(1, 1);
    Expect(scene::ExpectedBare(12));
    PanelButton(2)->OnLButtonUp(1, 1);
    board->OnLButtonDown(60, 300);
    board->OnLButtonUp(60, 300);
    Expect(scene::ExpectedSeat(15, 2));
    EXPECT_FALSE(shell.IsTargeting());

    t.SendGivePoints(2, 100);
    Expect(scene::ExpectedGivePoints(0, 100));

    board->OnRButtonUp(10, 10);
    ASSERT_NE(board->notice, nullptr);
    static_cast<HTMLGump*>(board->notice.get())->OnWindowButton(HTMLBUTTON_CONFIRM);
    // The board goes at the next safe point of the loop, then its goodbye goes out.
    CGumpManager::DeletePending();
    Expect(scene::ExpectedBare(6));
    EXPECT_EQ(GetMahjongTable(), nullptr);
    EXPECT_TRUE(shard.ExpectSilence(50));
}

TEST_F(MahjongEndToEnd, TheServersCloseSendsNothing)
{
    ASSERT_TRUE(receive({scene::CloseBoard()}, [] { return GetMahjongTable() == nullptr; }));
    flush();
    EXPECT_TRUE(shard.ExpectSilence(50));
}

TEST_F(MahjongEndToEnd, TheTableLeavingTheWorldClosesTheBoard)
{
    ASSERT_TRUE(receive({scene::DeleteTable()}, [] { return GetMahjongTable() == nullptr; }));
    Expect(scene::ExpectedBare(6));
    EXPECT_TRUE(shard.ExpectSilence(50));
}

} // namespace

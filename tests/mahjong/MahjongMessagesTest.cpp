// Message 0xDA from the server: each sub-command against a bare table, the malformed forms (cut
// short, counts past the message, seats and orientations out of range), and the open and close of
// the board with what the board tells the server when it goes.
#include "mahjong/MahjongTableFixture.h"

#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongMessages.h"
#include "net/PacketManager.h"
#include "testshard/MahjongFixtures.h"
#include "windows/KitWindowFixture.h"

#include "core/VTReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ts = testshard;

class MahjongStateTest : public MahjongTableTest {
protected:
    // The body of a whole message, as the handler hands it on.
    void Deliver(MahjongTable& t, const Bytes& m)
    {
        PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
        uint32_t serial = 0;
        uint16_t sub = 0;
        ASSERT_TRUE(r.GetLong(serial) && r.GetShort(sub));
        MahjongMessages::Apply(t, sub, r, VIEWER);
    }
    static ts::MahjongPlayerFixture Player(uint32_t serial, uint8_t seat, const std::string& name = "P",
                                           uint8_t state = MAHJONG_STATE_SEATED)
    {
        ts::MahjongPlayerFixture p;
        p.serial = serial;
        p.state = state;
        p.seat = seat;
        p.score = 0xFFFFFFF6;
        p.flags = 1;
        p.name = name;
        p.nameStyle = 1;
        return p;
    }
};

TEST_F(MahjongStateTest, OwnRecordAtSeatThreeTurnsTheWholeBoard)
{
    MahjongTable t(TABLE);
    const auto wall = t.Tiles();
    Deliver(t, ts::MahjongPlayerMessage(TABLE, Player(VIEWER, 3, "Me")));
    EXPECT_EQ(t.GetViewerSeat(), 3);
    ASSERT_NE(t.GetOwnPlayer(), nullptr);
    EXPECT_EQ(t.GetOwnPlayer()->seat, 1);
    EXPECT_EQ(t.GetOwnPlayer()->score, 0xFFFFFFF6u);
    EXPECT_EQ(t.GetOwnPlayer()->name, "Me");
    // A half turn: the wall's centre stays, every tile's orientation turns by two.
    for (int i = 0; i < MAHJONG_TILE_COUNT; ++i)
        EXPECT_EQ(t.GetTile(i)->orientation, (wall[i].orientation + 2) % 4) << i;
    // Another player then lands in the view's seat for the turned board.
    Deliver(t, ts::MahjongPlayerMessage(TABLE, Player(5, 0)));
    EXPECT_EQ(t.FindPlayer(5)->seat, 2);
    // The same seat again replaces the record.
    Deliver(t, ts::MahjongPlayerMessage(TABLE, Player(6, 0)));
    EXPECT_EQ(t.FindPlayer(5), nullptr);
    EXPECT_EQ(t.Players().size(), 2u);
}

TEST_F(MahjongStateTest, PlayerListPlacesEveryoneAfterTheViewersSeatIsKnown)
{
    MahjongTable t(TABLE);
    Deliver(t, ts::MahjongPlayersMessage(TABLE, {Player(5, 1), Player(6, 2), Player(VIEWER, 0, "Me")}));
    EXPECT_EQ(t.GetViewerSeat(), 0);
    EXPECT_EQ(t.FindPlayer(5)->seat, 2);
    EXPECT_EQ(t.FindPlayer(6)->seat, 3);
    EXPECT_EQ(t.FindPlayer(VIEWER)->seat, 1);
    Deliver(t, ts::MahjongPlayersMessage(TABLE, {}));
    EXPECT_TRUE(t.Players().empty());
}

TEST_F(MahjongStateTest, TilesAndTableStateTurnIntoTheView)
{
    MahjongTable t(TABLE);
    t.SetViewerSeat(3);
    Deliver(t, ts::MahjongTileMessage(TABLE, {9, 42, 100, 200, 1, 1, MAHJONG_FACE_UP}));
    const MahjongTile& nine = *t.GetTile(9);
    EXPECT_EQ(nine.value, 42);
    EXPECT_EQ(nine.pos, (MahjongPosition{550, 440, 1}));
    EXPECT_EQ(nine.orientation, 3);
    EXPECT_TRUE(nine.FaceUp());

    Deliver(t, ts::MahjongTilesMessage(
                   TABLE, {{0, 1, 0, 0, 0, 1, 0}, {136, 1, 5, 5, 0, 1, 0}, {135, 2, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(t.GetTile(0)->pos, (MahjongPosition{650, 640, 0}));
    EXPECT_EQ(t.GetTile(135)->pos, (MahjongPosition{640, 650, 0}));
    EXPECT_EQ(t.GetTile(135)->orientation, 2);

    ts::MahjongStateFixture s;
    s.options = 0x103;
    s.die1 = 4;
    s.die2 = 6;
    s.dealerFace = 2;
    s.dealerX = 100;
    s.dealerY = 200;
    s.dealerOrientation = 1;
    s.wallBreakX = 300;
    s.wallBreakY = 10;
    Deliver(t, ts::MahjongStateMessage(TABLE, s));
    EXPECT_EQ(t.GetOptionBits(), 3);
    EXPECT_EQ(t.GetDie(0), 4);
    EXPECT_EQ(t.GetDie(1), 6);
    EXPECT_EQ(t.DealerIndicator().face, 2);
    EXPECT_EQ(t.DealerIndicator().pos, (MahjongPosition{530, 450, 0}));
    EXPECT_EQ(t.DealerIndicator().orientation, 3);
    EXPECT_EQ(t.WallBreakIndicator().pos, (MahjongPosition{345, 635, 0}));
}

TEST_F(MahjongStateTest, MalformedBodiesAreLoggedAndLeaveTheTableSound)
{
    struct Case {
        const char* what;
        Bytes message;
        const char* log; // a piece of the log line, or null for none
    };
    auto cut = [](Bytes m, size_t drop) {
        m.resize(m.size() - drop);
        m[1] = uint8_t(m.size() >> 8);
        m[2] = uint8_t(m.size());
        return m;
    };
    Bytes manyPlayers = ts::MahjongPlayersMessage(TABLE, {Player(5, 2)});
    manyPlayers[9] = 0xFF; // count 0xFF01 over one record
    Bytes manyTiles = ts::MahjongTilesMessage(TABLE, {{3, 1, 100, 100, 0, 1, 0}});
    manyTiles[10] = 9;
    ts::MahjongStateFixture badDealer;
    badDealer.dealerOrientation = 4;
    badDealer.die1 = 5;
    const Case cases[] = {
        {"player cut short", cut(ts::MahjongPlayerMessage(TABLE, Player(VIEWER, 3)), 1),
         "player record cut short"},
        {"player seat 4", ts::MahjongPlayerMessage(TABLE, Player(VIEWER, 4)), "seat 4"},
        {"player count past the message", manyPlayers, "players announced"},
        {"list without a count", ts::MahjongMessage(TABLE, 2, {0}), "player count missing"},
        {"tile cut short", cut(ts::MahjongTileMessage(TABLE, {3, 1, 100, 100, 0, 1, 0}), 1),
         "tile record cut"},
        {"tile orientation 7", ts::MahjongTileMessage(TABLE, {3, 1, 100, 100, 0, 7, 0}), "orientation 7"},
        {"tile count past the message", manyTiles, "tiles announced"},
        {"state cut short", cut(ts::MahjongStateMessage(TABLE, {}), 1), "table state cut short"},
        {"dealer orientation 4", ts::MahjongStateMessage(TABLE, badDealer), "orientation 4"},
        {"unknown sub-command", ts::MahjongMessage(TABLE, 99, {1, 2, 3}), nullptr},
        {"sub-command 6 from the server", ts::MahjongMessage(TABLE, 6), nullptr},
    };
    for (const Case& c : cases) {
        MahjongTable t(TABLE);
        VTReport::reset();
        Deliver(t, c.message);
        EXPECT_EQ(t.GetViewerSeat(), 1) << c.what;
        EXPECT_EQ(t.GetDie(0), 1) << c.what;
        EXPECT_EQ(t.DealerIndicator().orientation, 0) << c.what;
        if (c.log) {
            EXPECT_NE(std::string(VTReport::lastText()).find(c.log), std::string::npos)
                << c.what << ": " << VTReport::lastText();
        }
    }
    // Counts past the message are cut to the records there are, which still apply.
    MahjongTable t(TABLE);
    Deliver(t, manyPlayers);
    EXPECT_EQ(t.Players().size(), 1u);
    Deliver(t, manyTiles);
    EXPECT_EQ(t.GetTile(3)->pos, (MahjongPosition{100, 100, 0}));
    // A full name keeps 29 characters.
    Deliver(t, ts::MahjongPlayerMessage(TABLE, Player(8, 0, std::string(30, 'x'))));
    EXPECT_EQ(t.FindPlayer(8)->name, std::string(29, 'x'));
}

// The handler with a board open: open, replace, close, and what the board sends when it goes.
class MahjongBoardMessageTest : public KitWindowFixture {
protected:
    static constexpr uint32_t TABLE = 0x40001234;
    static constexpr uint32_t OTHER = 0x40005678;
    static constexpr uint32_t VIEWER = 0x00000AB1;

    void SetUp() override
    {
        KitWindowFixture::SetUp();
        CObjectManager::state().loginPlayerSerial = VIEWER;
        PacketManager::ClearHandlers();
        RegisterMahjongHandlers();
    }
    void TearDown() override
    {
        CloseMahjongBoard();
        PacketManager::ClearHandlers();
        CObjectManager::state().loginPlayerSerial = 0;
        KitWindowFixture::TearDown();
    }
    void deliver(const Bytes& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }
    static Bytes Close6(uint32_t table) { return ts::MahjongMessage(table, 6); }
};

TEST_F(MahjongBoardMessageTest, OpenReplaceAndCloseTheBoard)
{
    deliver(ts::MahjongOpenMessage(TABLE));
    ASSERT_NE(GetMahjongTable(), nullptr);
    EXPECT_EQ(GetMahjongTable()->GetSerial(), TABLE);
    EXPECT_TRUE(Sent().empty());

    // Another table's messages change nothing.
    deliver(ts::MahjongPlayerMessage(OTHER, {VIEWER, 1, 3, 0, 0, "Me", 0}));
    EXPECT_EQ(GetMahjongTable()->GetViewerSeat(), 1);
    deliver(ts::MahjongCloseMessage(OTHER));
    ASSERT_NE(GetMahjongTable(), nullptr);

    // A new open replaces the board, and the old one says goodbye.
    deliver(ts::MahjongOpenMessage(OTHER));
    ASSERT_NE(GetMahjongTable(), nullptr);
    EXPECT_EQ(GetMahjongTable()->GetSerial(), OTHER);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Close6(TABLE)}));

    // The server's close sends nothing.
    deliver(ts::MahjongCloseMessage(OTHER));
    EXPECT_EQ(GetMahjongTable(), nullptr);
    EXPECT_TRUE(Sent().empty());
    // A message for a table that is not open is dropped.
    deliver(ts::MahjongPlayerMessage(OTHER, {VIEWER, 1, 3, 0, 0, "Me", 0}));
    EXPECT_EQ(GetMahjongTable(), nullptr);
}

TEST_F(MahjongBoardMessageTest, EveryEndingButTheServersCloseSendsSixOnce)
{
    // The table object leaves the world.
    deliver(ts::MahjongOpenMessage(TABLE));
    MahjongTableObjectRemoved(OTHER);
    CGumpManager::DeletePending();
    ASSERT_NE(GetMahjongTable(), nullptr);
    MahjongTableObjectRemoved(TABLE);
    CGumpManager::DeletePending();
    EXPECT_EQ(GetMahjongTable(), nullptr);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Close6(TABLE)}));

    // The command panel goes: the board goes with it.
    deliver(ts::MahjongOpenMessage(TABLE));
    CMahjongBoardGump* board = CMahjongBoardGump::state().open;
    ASSERT_NE(board, nullptr);
    delete board->panel;
    EXPECT_EQ(CMahjongBoardGump::state().open, nullptr);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Close6(TABLE)}));

    // Closing every window takes the board and its panel, with one goodbye.
    deliver(ts::MahjongOpenMessage(TABLE));
    CGumpManager::CloseAllGumps();
    EXPECT_EQ(CMahjongBoardGump::state().open, nullptr);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Close6(TABLE)}));

    // The player closes the board: its panel goes too.
    deliver(ts::MahjongOpenMessage(TABLE));
    board = CMahjongBoardGump::state().open;
    CGump* panel = board->panel;
    delete board;
    EXPECT_FALSE(PointerRegistry::state().IsValid(panel));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Close6(TABLE)}));
}

TEST_F(MahjongBoardMessageTest, CutShortHeaderIsLoggedAndDropped)
{
    deliver(ts::MahjongOpenMessage(TABLE));
    VTReport::reset();
    deliver(Bytes{0xDA, 0, 6, 0x40, 0, 0x12});
    EXPECT_NE(std::string(VTReport::lastText()).find("ended early"), std::string::npos)
        << VTReport::lastText();
    ASSERT_NE(GetMahjongTable(), nullptr);
}

} // namespace

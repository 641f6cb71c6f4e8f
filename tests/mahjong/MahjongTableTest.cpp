// The table model: the turn between the server's and the viewer's orientation, the wall it starts
// with, its players, and the viewer's commands with the exact bytes they send.
#include "mahjong/MahjongTableFixture.h"

#include "mahjong/MahjongMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the table model at three levels that rest on one another: the turn between views as plain
// arithmetic, the same turn applied to a whole table by SetViewerSeat, and the viewer's commands,
// whose bytes carry turned values back to the server. Seats and orientations share one rule:
// viewer seat s adds 1 - s modulo 4, so seat 1 leaves them as they are. Positions are top-left
// corners on a board of 670 by 670, so turning one also needs the piece's size. Wire spells out an
// expected message, and Sent takes what was queued since its last call, so some cases call it just
// to discard.
struct Size {
    int w, h;
};
// Sizes as a piece lies in orientations 1 and 3; in 0 and 2 width and height change places. The
// tile is 20 by 30 and the dealer piece 40 by 20, so a missed exchange shows in the results.
constexpr Size PIECES[] = {{MAHJONG_TILE_W, MAHJONG_TILE_H},
                           {MAHJONG_DEALER_W, MAHJONG_DEALER_H},
                           {MAHJONG_WALL_BREAK_W, MAHJONG_WALL_BREAK_H}};

TEST_F(MahjongTableTest, RotationRoundTripsForEverySeatOrientationAndPiece)
{
    MahjongTable t(TABLE);
    for (uint8_t seat = 0; seat < 4; ++seat) {
        t.SetViewerSeat(seat);
        for (uint8_t o = 0; o < 4; ++o)
            for (const Size& s : PIECES)
                for (const MahjongPosition& p :
                     {MahjongPosition{0, 0, 0}, MahjongPosition{123, 456, 0}, MahjongPosition{640, 7, 0}}) {
                    // A point need not stay on the board to turn back. With the dealer piece in
                    // orientation 1, x 640 seen from seat 3 becomes 670 - 640 - 40 = -10, and the
                    // way back must still give 640.
                    int x = p.x, y = p.y;
                    uint8_t turned = o;
                    t.ToViewerCoords(&x, &y, &turned, s.w, s.h);
                    int vw = 0, vh = 0, sw = 0, sh = 0;
                    MahjongPieceSize(turned, s.w, s.h, vw, vh);
                    MahjongPieceSize(o, s.w, s.h, sw, sh);
                    // The piece covers the same square of the board, seen turned.
                    EXPECT_EQ(vw * vh, sw * sh);
                    // The way back starts from the turned orientation, because that tells how wide
                    // and high the piece lies in the view.
                    t.FromViewerCoords(&x, &y, &turned, s.w, s.h);
                    EXPECT_EQ((MahjongPosition{x, y, 0}), p) << int(seat) << " " << int(o) << " " << s.w;
                    EXPECT_EQ(turned, o);
                }
        uint8_t own = seat;
        // With null coordinates only the last value is turned, which is how a bare seat number is
        // converted; the size plays no part then.
        t.ToViewerCoords(nullptr, nullptr, &own, 0, 0);
        EXPECT_EQ(own, 1) << "the viewer's own seat lies at the bottom";
        for (uint8_t s = 0; s < 4; ++s) {
            uint8_t v = s;
            t.ToViewerCoords(nullptr, nullptr, &v, 0, 0);
            t.FromViewerCoords(nullptr, nullptr, &v, 0, 0);
            EXPECT_EQ(v, s);
        }
    }
}

TEST_F(MahjongTableTest, RotationIntoTheViewOfEachSeat)
{
    struct Case {
        uint8_t seat, orientation;
        MahjongPosition view;
        uint8_t viewOrientation;
    };
    // Worked from (100, 200) with a 20 by 30 tile. Seat 0 gives x = 200 and y = 670 - 100 - 20 =
    // 550; seat 2 gives x = 670 - 200 - 30 = 440 and y = 100; seat 3 mirrors both axes to (550,
    // 440). In the last case orientation 0 makes the tile 30 by 20, hence (540, 450).
    const Case cases[] = {{1, 1, {100, 200, 0}, 1},
                          {0, 1, {200, 550, 0}, 2},
                          {2, 1, {440, 100, 0}, 0},
                          {3, 1, {550, 440, 0}, 3},
                          {3, 0, {540, 450, 0}, 2}};
    for (const Case& c : cases) {
        MahjongTable t(TABLE);
        t.SetViewerSeat(c.seat);
        MahjongPosition p{100, 200, 0};
        uint8_t o = c.orientation;
        t.ToViewerCoords(&p.x, &p.y, &o, MAHJONG_TILE_W, MAHJONG_TILE_H);
        EXPECT_EQ(p, c.view) << int(c.seat) << " " << int(c.orientation);
        EXPECT_EQ(o, c.viewOrientation);
    }
}

TEST_F(MahjongTableTest, ViewerSeatChangeTurnsEveryPieceButNotThePlayersHeld)
{
    MahjongTable server(TABLE);
    // This is the table under test. It starts in view seat 1, so the values set below are the
    // server's own until SetViewerSeat turns them.
    MahjongTable t(TABLE);
    for (int i = 0; i < MAHJONG_TILE_COUNT; ++i)
        t.UpdateTile(i, 0, {i * 4, 600 - i * 3, i % 3}, static_cast<uint8_t>(i % 4), 0);
    t.SetDealerIndicatorPosition(100, 40);
    t.SetDealerIndicatorOrientation(2);
    t.SetWallBreakIndicatorPosition(300, 20);
    t.SetPlayer(MahjongPlayer(7, MAHJONG_STATE_SEATED, 2, 0, 0, "P", 0));
    // A copy, not a reference: SetViewerSeat changes the tiles in place, and both comparisons
    // below need the old values.
    const auto before = t.Tiles();
    t.SetViewerSeat(2);
    for (int i = 0; i < MAHJONG_TILE_COUNT; ++i) {
        MahjongPosition p = before[i].pos;
        uint8_t o = before[i].orientation;
        // The other table serves only as a converter. Its own pieces are not looked at, and
        // setting the same seat again on later passes changes nothing that matters here.
        server.SetViewerSeat(2);
        server.ToViewerCoords(&p.x, &p.y, &o, MAHJONG_TILE_W, MAHJONG_TILE_H);
        EXPECT_EQ(t.GetTile(i)->pos, p) << i;
        EXPECT_EQ(t.GetTile(i)->orientation, o) << i;
    }
    // Orientation 2 makes the dealer piece 20 wide and 40 high, so (100, 40) goes to x = 670 - 40
    // - 40 = 590 and y = 100.
    EXPECT_EQ(t.DealerIndicator().pos, (MahjongPosition{590, 100, 0}));
    EXPECT_EQ(t.DealerIndicator().orientation, 1);
    EXPECT_EQ(t.WallBreakIndicator().pos, (MahjongPosition{670 - 20 - 25, 300, 0}));
    // Player records keep the server's seat number; only pieces are turned, so a record must not
    // be converted along with them.
    EXPECT_EQ(t.FindPlayer(7)->seat, 2);
    // Back to the server's own view: every piece where it started.
    t.SetViewerSeat(1);
    for (int i = 0; i < MAHJONG_TILE_COUNT; ++i)
        EXPECT_EQ(t.GetTile(i)->pos, before[i].pos) << i;
}

TEST_F(MahjongTableTest, StartsWithTheWallInFourRowsOfTwoLayers)
{
    const MahjongTable t(TABLE);
    const uint8_t rowOrientation[4] = {3, 1, 0, 2};
    for (const MahjongTile& tile : t.Tiles()) {
        // All tiles begin on the same spot. What tells them apart is the layer and the row's
        // orientation, both derived from the id.
        EXPECT_EQ(tile.pos.x, 323);
        EXPECT_EQ(tile.pos.y, 323);
        // A row is 34 ids, 17 to a layer. Tile 75 is in row 2 at index 7, so it has layer 0 and
        // orientation 0; tile 20 is in row 0 at index 20, so it has layer 1 and orientation 3.
        EXPECT_EQ(tile.pos.z, (tile.id % 34) / 17);
        EXPECT_EQ(tile.orientation, rowOrientation[tile.id / 34]);
        EXPECT_EQ(tile.value, 0);
        EXPECT_EQ(tile.flags, 0);
    }
    EXPECT_EQ(t.GetDie(0), 1);
    EXPECT_EQ(t.GetDie(1), 1);
    EXPECT_EQ(t.GetViewerSeat(), 1);
    // The count itself is one past the last id and must give null, not a neighbouring tile.
    EXPECT_EQ(t.GetTile(MAHJONG_TILE_COUNT), nullptr);
}

TEST_F(MahjongTableTest, PlayersBySeatAndTheViewersOwnRecord)
{
    MahjongTable t(TABLE);
    EXPECT_EQ(t.GetOwnPlayer(), nullptr);
    t.SetPlayer(MahjongPlayer(VIEWER, 0, 1, 0, 0, "Me", 0));
    EXPECT_EQ(t.GetOwnPlayer(), nullptr) << "a record that is not seated makes an onlooker";
    EXPECT_EQ(t.FindPlayerBySeat(1), nullptr);
    // The lookup by serial finds the record whatever its state, unlike the lookups by seat and for
    // the viewer's own player.
    EXPECT_NE(t.FindPlayer(VIEWER), nullptr);
    t.SetPlayer(MahjongPlayer(VIEWER, MAHJONG_STATE_SEATED, 1, 0, 0, "Me", 0));
    EXPECT_EQ(t.Players().size(), 1u) << "the same seat is replaced";
    ASSERT_NE(t.GetOwnPlayer(), nullptr);
    EXPECT_FALSE(t.ViewerActive());
    // The explicit length 9 gets the zero byte into the string; the record's name must end at that
    // byte, and the next check shows that long names are cut to 29 characters.
    t.SetPlayer(MahjongPlayer(99, MAHJONG_STATE_ACTIVE, 3, 0, 0, std::string("Long\0tail", 9), 0));
    EXPECT_EQ(t.FindPlayerBySeat(3)->name, "Long");
    EXPECT_EQ(MahjongPlayer(1, 1, 0, 0, 0, std::string(40, 'n'), 0).name.size(), 29u);
    t.ClearPlayers();
    EXPECT_TRUE(t.Players().empty());
}

// One outgoing 0xDA as it goes on the wire.
std::vector<uint8_t> Wire(uint32_t table, uint16_t sub, std::vector<uint8_t> body)
{
    // Nine header bytes: the id, a two-byte length, the table serial and the sub-command, high
    // byte first.
    std::vector<uint8_t> m{0xDA,
                           0,
                           0,
                           uint8_t(table >> 24),
                           uint8_t(table >> 16),
                           uint8_t(table >> 8),
                           uint8_t(table),
                           uint8_t(sub >> 8),
                           uint8_t(sub)};
    m.insert(m.end(), body.begin(), body.end());
    // The length counts the header too, so it can be filled in only after the body is appended: a
    // 5-byte body gives 14, and the 15-byte tile move gives 24.
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

TEST_F(MahjongTableTest, BuildersWriteEveryOutgoingSubCommand)
{
    using MM = MahjongMessages::SubCommand;
    // The coordinates use a different value for each byte, so exchanged fields or a wrong byte
    // order would change the expected body.
    MahjongMessages::TileMove move{7, 3, 0, 0, 1, 0x0102, 0x0304, 1, 0x0506, 0x0708, 2};
    struct Case {
        std::function<void(PacketBuffer&)> build;
        std::vector<uint8_t> wire;
    };
    const Case cases[] = {
        {[](PacketBuffer& b) { BuildMahjongBare(b, TABLE, MM::CLOSE_BY_VIEWER); }, Wire(TABLE, 6, {})},
        {[](PacketBuffer& b) { BuildMahjongGivePoints(b, TABLE, 2, 0x01020304); },
         Wire(TABLE, 10, {2, 1, 2, 3, 4})},
        {[](PacketBuffer& b) { BuildMahjongBare(b, TABLE, MM::ROLL_DICE); }, Wire(TABLE, 11, {})},
        {[](PacketBuffer& b) { BuildMahjongBare(b, TABLE, MM::FIRST_COMMAND); }, Wire(TABLE, 12, {})},
        {[](PacketBuffer& b) { BuildMahjongBare(b, TABLE, MM::SECOND_COMMAND); }, Wire(TABLE, 13, {})},
        {[](PacketBuffer& b) { BuildMahjongSeatCommand(b, TABLE, MM::FIRST_SEAT_COMMAND, 3); },
         Wire(TABLE, 15, {3})},
        {[](PacketBuffer& b) { BuildMahjongSeatCommand(b, TABLE, MM::SECOND_SEAT_COMMAND, 0); },
         Wire(TABLE, 16, {0})},
        {[](PacketBuffer& b) { BuildMahjongOptions(b, TABLE, 3); }, Wire(TABLE, 17, {0, 0, 0, 3})},
        {[](PacketBuffer& b) { BuildMahjongWallBreak(b, TABLE, 0x0102, 0x0304); },
         Wire(TABLE, 21, {1, 2, 3, 4})},
        {[](PacketBuffer& b) { BuildMahjongOwnFlags(b, TABLE, 0x80000001); },
         Wire(TABLE, 22, {0x80, 0, 0, 1})},
        {[&](PacketBuffer& b) { BuildMahjongTileMove(b, TABLE, move); },
         Wire(TABLE, 23, {7, 3, 0, 0, 1, 1, 2, 3, 4, 1, 5, 6, 7, 8, 2})},
        {[](PacketBuffer& b) { BuildMahjongDealerIndicator(b, TABLE, 2, 3, 0x0102, 0x0304); },
         Wire(TABLE, 24, {2, 3, 1, 2, 3, 4})},
    };
    // Each builder gets a fresh buffer, so nothing from an earlier message can reach the
    // comparison.
    for (const Case& c : cases) {
        PacketBuffer b(64);
        c.build(b);
        ASSERT_FALSE(b.Failed());
        EXPECT_EQ(std::vector<uint8_t>(b.Data(), b.Data() + b.Length()), c.wire);
    }
}

TEST_F(MahjongTableTest, TileCommandsSendInServerTermsAndApplyAtOnce)
{
    MahjongTable t(TABLE);
    // The seat is set before any piece is placed, because a seat change turns the pieces already
    // there. Positions given to Put are therefore view coordinates.
    t.SetViewerSeat(3);
    Seat(t, MAHJONG_STATE_SEATED);
    // The starting tiles lie in one stack; moving them away leaves tile 7 with nothing on it, as a
    // covered tile cannot be flipped or turned.
    ClearWall(t);
    Put(t, 7, 200, 200, 0, 1);

    t.FlipTile(7);
    // View (200, 200) turned 1 is (450, 440) turned 3 for the server's seat 3.
    EXPECT_EQ(Sent(),
              (std::vector<Bytes>{
                  Wire(TABLE, 23, {7, 3, 3, 0, 1, 0x01, 0xC2, 0x01, 0xB8, 0, 0x01, 0xC2, 0x01, 0xB8, 0})}));
    EXPECT_TRUE(t.GetTile(7)->FaceUp());

    // A turn keeps the centre: from orientation 1 at (200, 200) to 2 at (195, 205).
    t.RotateTile(7);
    // The server sees orientation 3 become 0. The tile now lies 30 by 20 in the view, so x is 670
    // - 195 - 30 = 445 and y is 670 - 205 - 20 = 445, both 0x01BD.
    EXPECT_EQ(Sent(),
              (std::vector<Bytes>{
                  Wire(TABLE, 23, {7, 3, 0, 1, 1, 0x01, 0xC2, 0x01, 0xB8, 0, 0x01, 0xBD, 0x01, 0xBD, 0})}));
    EXPECT_EQ(t.GetTile(7)->pos, (MahjongPosition{195, 205, 0}));
    EXPECT_EQ(t.GetTile(7)->orientation, 2);

    // Face down clears every flag.
    t.GetTile(7)->flags = 0x13;
    t.FlipTile(7);
    // Discards the flip's message, so that the empty result below speaks for the refused drop
    // alone.
    Sent();
    EXPECT_EQ(t.GetTile(7)->flags, 0);

    // A drop into another seat's strip is refused: nothing sent, nothing moved.
    t.DropTile(7, {300, 5, 0});
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(t.GetTile(7)->pos, (MahjongPosition{195, 205, 0}));
    t.DropTile(7, {300, 300, 0});
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(t.GetTile(7)->pos, (MahjongPosition{300, 300, 0}));
}

TEST_F(MahjongTableTest, OnlookersSendNothing)
{
    MahjongTable t(TABLE);
    // The viewer has a record here, with enough points for the payment below, so it is the state 0
    // that holds the commands back.
    t.SetPlayer(MahjongPlayer(VIEWER, 0, 1, 50, 0, "Me", 0));
    ClearWall(t);
    Put(t, 7, 200, 200, 0, 1);
    t.FlipTile(7);
    t.RotateTile(7);
    t.DropTile(7, {300, 300, 0});
    t.SendRollDice();
    t.SendGivePoints(0, 5);
    t.SendOwnSwitch(true);
    t.NextDealerFace();
    t.SendWallBreakIndicator({100, 100, 0});
    t.SendFirstCommand();
    t.SetOptionBit0(true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(t.GetTile(7)->pos, (MahjongPosition{200, 200, 0}));
    // The local side stays as it was too: a refused command must not leave the table showing
    // something the server was never told.
    EXPECT_EQ(t.GetOptionBits(), 0);
    // Leaving is told whatever the viewer's role.
    t.SendClose();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Wire(TABLE, 6, {})}));
}

TEST_F(MahjongTableTest, PanelAndIndicatorCommandsNeedTheActiveState)
{
    MahjongTable t(TABLE);
    t.SetViewerSeat(3);
    // A seated viewer may roll, pay and set the own switch; the other commands called below need
    // the active state and must add no message.
    Seat(t, MAHJONG_STATE_SEATED, 900, 0x100);
    t.SendRollDice();
    t.SendGivePoints(0, 500);
    t.SendOwnSwitch(true);
    t.SendFirstCommand();
    t.SendSeatCommand(MahjongMessages::FIRST_SEAT_COMMAND, 3);
    t.NextDealerFace();
    // View seat 0 is seat 2 for a viewer in seat 3, and 500 is 0x01F4. The own switch sends the
    // flags held, 0x100, with the lowest bit added.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Wire(TABLE, 11, {}), Wire(TABLE, 10, {2, 0, 0, 1, 0xF4}),
                                          Wire(TABLE, 22, {0, 0, 1, 1})}));
    EXPECT_EQ(t.GetOwnPlayer()->flags, 0x100u) << "the own switch waits for the server";

    // This replaces the record in the same seat, so the viewer is now active and still has a
    // single record.
    Seat(t, MAHJONG_STATE_ACTIVE);
    t.SendFirstCommand();
    t.SendSecondCommand();
    t.SendSeatCommand(MahjongMessages::FIRST_SEAT_COMMAND, 3);
    t.SendSeatCommand(MahjongMessages::SECOND_SEAT_COMMAND, 0);
    t.SetOptionBit0(true);
    t.SetOptionBit1(true);
    t.SetOptionBit0(false);
    // View seats 3 and 0 go out as 1 and 2. Each option message carries all the bits as they stand
    // after the change: 1, then 3, then 2.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Wire(TABLE, 12, {}), Wire(TABLE, 13, {}), Wire(TABLE, 15, {1}),
                                          Wire(TABLE, 16, {2}), Wire(TABLE, 17, {0, 0, 0, 1}),
                                          Wire(TABLE, 17, {0, 0, 0, 3}), Wire(TABLE, 17, {0, 0, 0, 2})}));
    EXPECT_EQ(t.GetOptionBits(), 2);
}

TEST_F(MahjongTableTest, DealerAndWallBreakIndicatorCommands)
{
    MahjongTable t(TABLE);
    t.SetViewerSeat(3);
    Seat(t, MAHJONG_STATE_ACTIVE);
    t.SetDealerIndicatorOrientation(1);
    t.SetDealerIndicatorFace(3);

    // Dropped at x 700 in orientation 1: kept on the board at 630.
    t.DropDealerIndicator({700, 12, 0});
    EXPECT_EQ(t.DealerIndicator().pos, (MahjongPosition{630, 12, 0}));
    // The dealer piece is 40 by 20 here, so x is 670 - 630 - 40 = 0 and y is 670 - 12 - 20 = 638,
    // or 0x027E. Orientation 1 is sent as 3.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Wire(TABLE, 24, {3, 3, 0, 0, 0x02, 0x7E})}));

    t.NextDealerFace();
    // The face after 3 is 0 again.
    EXPECT_EQ(t.DealerIndicator().face, 0);
    Sent();

    t.SetDealerIndicatorPosition(100, 100);
    t.RotateDealerIndicator();
    EXPECT_EQ(t.DealerIndicator().orientation, 2);
    // The centre (120, 110) stays put while 40 by 20 becomes 20 by 40, which gives the corner (120
    // - 10, 110 - 20).
    EXPECT_EQ(t.DealerIndicator().pos, (MahjongPosition{110, 90, 0}));
    // Orientation 2 at (110, 90) is 20 wide and 40 high: (540, 540) turned 0 for the server.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Wire(TABLE, 24, {0, 0, 0x02, 0x1C, 0x02, 0x1C})}));

    t.SendWallBreakIndicator({300, 310, 0});
    EXPECT_EQ(t.WallBreakIndicator().pos, (MahjongPosition{300, 310, 0}));
    // The piece is 25 both ways: 670 - 300 - 25 = 345 is 0x0159, and 670 - 310 - 25 = 335 is
    // 0x014F.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Wire(TABLE, 21, {0x01, 0x59, 0x01, 0x4F})}));
}

} // namespace

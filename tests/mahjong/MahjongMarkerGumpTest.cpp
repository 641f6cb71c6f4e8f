// The dealer and wall-break indicators (held on the board while dragged, sent when their place
// changed, only by the active player; the dealer's faces and turn), and giving points: the entry's
// amount, the token it places and the seat the token's drop gives the points to, and nothing given
// to another table by an entry or a token its board left behind.
#include "MahjongPieceFixture.h"

#include "core/PointerRegistry.h"
#include "gumps/ButtonGump.h"
#include "mahjong/MahjongIndicatorGumps.h"
#include "mahjong/MahjongScoreGumps.h"

namespace {

// The windows are reached through the table's indicator records, so one test can compare what is
// on screen, what the table holds and what was sent. Tests set an indicator's position before
// asking for its window.
class MahjongMarkers : public MahjongPieceFixture {
protected:
    CMahjongDealerIndicatorGump* dealer()
    {
        return static_cast<CMahjongDealerIndicatorGump*>(table->DealerIndicator().window.get());
    }
    CMahjongWallBreakIndicatorGump* wallBreak()
    {
        return static_cast<CMahjongWallBreakIndicatorGump*>(table->WallBreakIndicator().window.get());
    }
    // Press, one move and release, in the window's own coordinates. With dx and dy of 0 the window
    // is picked up and put down on the same place.
    static void drag(CGump* g, int dx, int dy)
    {
        g->OnLButtonDown(3, 3);
        g->OnMouseDrag(3 + dx, 3 + dy);
        g->OnLButtonUp(3 + dx, 3 + dy);
    }
};

TEST_F(MahjongMarkers, TheDealerIndicatorIsHeldOnTheBoardAndSentWhereItLands)
{
    seat(MAHJONG_STATE_ACTIVE);
    table->SetDealerIndicatorOrientation(1);
    table->SetDealerIndicatorPosition(600, 300);
    CMahjongDealerIndicatorGump* w = dealer();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->width, 40);
    EXPECT_EQ(w->height, 20);
    w->OnLButtonDown(3, 3);
    // Grabbed at (3, 3) and pulled to (103, 4), the window should go from (600, 300) to (700,
    // 301). It is 40 wide, so x stops at 630.
    w->OnMouseDrag(103, 4);
    EXPECT_EQ(w->x, 630) << "700 is held so that the indicator ends at 669";
    EXPECT_EQ(w->y, 301) << "a one-pixel grid";
    w->OnLButtonUp(103, 4);
    // subCommands hands out what was sent since it was last asked, so each later check sees new
    // messages alone.
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::DEALER_INDICATOR});
    // The table takes the new place on release; no answer from the server is delivered here.
    EXPECT_EQ(table->DealerIndicator().pos.x, 630);
    EXPECT_EQ(table->DealerIndicator().pos.y, 301);

    // Time passes so that the next press does not pair with the last one as a double click, which
    // would change the face and send a message.
    clock += 1000;
    w->Update();
    drag(w, 0, 0);
    EXPECT_TRUE(subCommands().empty()) << "an unchanged place is not sent";
}

TEST_F(MahjongMarkers, TheDealerIndicatorsFacesAndTurnComeFromItsClicks)
{
    seat(MAHJONG_STATE_ACTIVE);
    table->SetDealerIndicatorPosition(300, 300);
    CMahjongDealerIndicatorGump* w = dealer();
    const uint8_t face = table->DealerIndicator().face;
    // One double click must advance the face by one and send a single message. After face 3 comes
    // 0 again.
    for (int i = 0; i < 2; ++i) {
        w->OnLButtonDown(3, 3);
        w->OnLButtonUp(3, 3);
    }
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::DEALER_INDICATOR});
    EXPECT_EQ(table->DealerIndicator().face, (face + 1) % 4);
    const uint8_t orientation = table->DealerIndicator().orientation;
    w->OnRButtonUp(3, 3);
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::DEALER_INDICATOR});
    EXPECT_EQ(table->DealerIndicator().orientation, (orientation + 1) % 4);
    // `orientation` is the value before the turn. An even one has become odd, and in odd
    // orientations the indicator lies across, 40 wide, as orientation 1 does in the test above.
    EXPECT_EQ(w->width, orientation % 2 == 0 ? 40 : 20) << "the picture turned with it";
}

TEST_F(MahjongMarkers, TheDealerTooltipNamesTheFace)
{
    // The numbers do not rise with the face: face 0 has the highest, and faces 1 to 3 take the
    // three before it in order.
    const int expected[4] = {1062713, 1062710, 1062711, 1062712};
    for (int face = 0; face < 4; ++face)
        EXPECT_EQ(CMahjongDealerIndicatorGump::TooltipFor(face), expected[face]) << "face " << face;
}

TEST_F(MahjongMarkers, TheWallBreakIndicatorIsSentWhenMovedOnly)
{
    seat(MAHJONG_STATE_ACTIVE);
    table->SetWallBreakIndicatorPosition(200, 200);
    CMahjongWallBreakIndicatorGump* w = wallBreak();
    ASSERT_NE(w, nullptr);
    // A drag that ends where it began must send nothing, though it runs through press, move and
    // release.
    drag(w, 0, 0);
    EXPECT_TRUE(subCommands().empty());
    clock += 1000;
    w->Update();
    // From (200, 200) this aims at (-100, 217): x is held at 0 while y moves freely.
    drag(w, -300, 17);
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::WALL_BREAK});
    EXPECT_EQ(table->WallBreakIndicator().pos.x, 0) << "held on the board";
    EXPECT_EQ(table->WallBreakIndicator().pos.y, 217);
}

struct MarkerRoleCase {
    const char* label;
    int state; // 0: onlooker
};

class MahjongMarkerRoles : public MahjongMarkers, public ::testing::WithParamInterface<MarkerRoleCase> {};

TEST_P(MahjongMarkerRoles, OnlyTheActivePlayerMovesTheMarkers)
{
    // An onlooker is not seated at all, so the table has no player entry made for the viewer by
    // this test.
    if (GetParam().state != 0)
        seat(uint8_t(GetParam().state));
    table->SetDealerIndicatorPosition(300, 300);
    table->SetWallBreakIndicatorPosition(200, 200);
    // These are the gestures that move and turn a marker for the active player, with one more
    // click between them.
    for (CGump* w : {static_cast<CGump*>(dealer()), static_cast<CGump*>(wallBreak())}) {
        drag(w, 50, 50);
        w->OnLButtonDown(3, 3);
        w->OnLButtonUp(3, 3);
        w->OnRButtonUp(3, 3);
    }
    EXPECT_TRUE(subCommands().empty());
    // The window itself must stay put too; keeping the message back is not enough.
    EXPECT_EQ(dealer()->x, 300);
    EXPECT_EQ(wallBreak()->x, 200);
}

INSTANTIATE_TEST_SUITE_P(Roles, MahjongMarkerRoles,
                         ::testing::Values(MarkerRoleCase{"onlooker", 0}, MarkerRoleCase{"seated", 2}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- giving points ------------------------------------------------------------------------------

struct SeatCase {
    const char* label;
    int x, y;
    int seat;
};

class ScoreTokenSeats : public ::testing::TestWithParam<SeatCase> {};

// An area and the wall row in front of it give the same seat: x = 100 and x = 160 at y = 300 both
// give 0. The edge strips, the own area, the centre, the corners and points off the board give -1.
TEST_P(ScoreTokenSeats, FollowTheRegionUnderTheDrop)
{
    EXPECT_EQ(MahjongSeatAt(GetParam().x, GetParam().y), GetParam().seat);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, ScoreTokenSeats,
    ::testing::Values(SeatCase{"left_area", 100, 300, 0}, SeatCase{"left_wall", 160, 300, 0},
                      SeatCase{"left_strip", 10, 300, -1}, SeatCase{"right_wall", 500, 300, 2},
                      SeatCase{"right_area", 600, 300, 2}, SeatCase{"top_wall", 300, 160, 3},
                      SeatCase{"top_area", 300, 100, 3}, SeatCase{"own_area", 300, 600, -1},
                      SeatCase{"centre", 300, 300, -1}, SeatCase{"corner", 5, 5, -1},
                      SeatCase{"off_the_board", 700, 300, -1}),
    [](const auto& info) { return std::string(info.param.label); });

class MahjongPoints : public MahjongMarkers {
protected:
    // The service returns nothing, so the new entry is looked for in the gump list by IsStackGump.
    // The cast holds while the entry is the one such gump open; with none open the result is null.
    CMahjongPointsGump* openEntry(uint32_t maximum)
    {
        windows.openPointsEntry(*board, 200, 150, maximum);
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsStackGump())
                return static_cast<CMahjongPointsGump*>(g);
        return nullptr;
    }
    // Each character goes in as one key, so limits apply digit by digit.
    static void type(CGump* g, const char* digits)
    {
        for (const char* p = digits; *p; ++p)
            g->OnKey(*p);
    }
};

TEST_F(MahjongPoints, TheEntryFollowsThePointerUpToTheOwnScore)
{
    seat(MAHJONG_STATE_SEATED, 120);
    CMahjongPointsGump* entry = openEntry(120);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->x + entry->width / 2, 200);
    EXPECT_EQ(entry->y + entry->height / 2, 150);
    // The entry opens centred on the given point and already holds the capture, so it follows the
    // pointer with no button pressed.
    EXPECT_EQ(CGumpManager::GetCapture(), entry);
    // The coordinates are the entry's own: a pointer 10 to the right of its centre moves that
    // centre from 200 to 210.
    entry->OnMouseDrag(entry->width / 2 + 10, entry->height / 2 + 5);
    EXPECT_EQ(entry->x + entry->width / 2, 210);
    // A click puts it down.
    entry->OnLButtonDown(5, 5);
    entry->OnLButtonUp(5, 5);
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    // Once put down, the entry must ignore further pointer movement.
    entry->OnMouseDrag(40, 40);
    EXPECT_EQ(entry->x + entry->width / 2, 210);
    // The amount grows 1, 15, then 150 would exceed 120, so the last digit is dropped and 15
    // stays.
    type(entry, "150");
    EXPECT_EQ(entry->amount, 15u) << "the third digit would pass the score";
    EXPECT_EQ(entry->maximum, 120u);
}

TEST_F(MahjongPoints, AnAmountOfZeroMakesNoToken)
{
    seat(MAHJONG_STATE_SEATED);
    CMahjongPointsGump* entry = openEntry(500);
    // Key 13 is Enter, which confirms the entry while its amount is still 0.
    entry->OnKey(13);
    // Closing is deferred, so the gump list is searched after the pending deletions have run.
    CGumpManager::DeletePending();
    EXPECT_EQ(CMahjongScoreDragGump::Current(), nullptr);
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        EXPECT_FALSE(g->IsStackGump()) << "the entry closed";
}

TEST_F(MahjongPoints, ADebtGivesNothingToEnter)
{
    seat(MAHJONG_STATE_SEATED, static_cast<uint32_t>(-40));
    // A score of -40 carried as uint32_t is 4294967256. It has to be read as a debt with a maximum
    // of 0, or nearly any amount could be typed.
    CMahjongPointsGump* entry = openEntry(static_cast<uint32_t>(-40));
    type(entry, "5");
    EXPECT_EQ(entry->maximum, 0u);
    EXPECT_EQ(entry->amount, 0u);
}

struct DropCase {
    const char* label;
    // The drop point is measured from the board's corner, and the seat is the server's number.
    int boardX, boardY;
    int serverSeat; // -1: nothing sent
};

class MahjongTokenDrops : public MahjongPoints, public ::testing::WithParamInterface<DropCase> {};

TEST_P(MahjongTokenDrops, GiveTheSeatUnderThePointerItsPoints)
{
    const DropCase& c = GetParam();
    seat(MAHJONG_STATE_SEATED);
    CMahjongPointsGump* entry = openEntry(500);
    type(entry, "25");
    // The token is placed where the shell's pointer is when the entry is confirmed, so the pointer
    // is set before the button is clicked.
    shell.pointerX = board->x + 300;
    shell.pointerY = board->y + 400;
    entry->okButton->OnLButtonDown(1, 1);
    entry->okButton->OnLButtonUp(1, 1);
    CGumpManager::DeletePending();
    CMahjongScoreDragGump* token = CMahjongScoreDragGump::Current();
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->amount, 25u);
    EXPECT_EQ(token->x + token->width / 2, board->x + 300) << "placed at the pointer";
    // The token starts out held, which is why it is moved below without a press of its own.
    EXPECT_EQ(CGumpManager::GetCapture(), token) << "already held";
    EXPECT_TRUE(token->dragging);
    // Carried to the drop point, then released there.
    const int tx = board->x + c.boardX - token->x, ty = board->y + c.boardY - token->y;
    token->OnMouseDrag(tx, ty);
    // The drag has moved the token, so its own coordinates for the same board point are worked out
    // again.
    token->OnLButtonUp(board->x + c.boardX - token->x, board->y + c.boardY - token->y);
    CGumpManager::DeletePending();
    EXPECT_EQ(CMahjongScoreDragGump::Current(), nullptr) << "the token goes on every release";
    const Bytes body = onlyBody();
    if (c.serverSeat < 0) {
        EXPECT_TRUE(body.empty());
    } else {
        // The seat byte comes first, then the amount in four bytes with the highest first: 25 is
        // 0, 0, 0, 25.
        EXPECT_EQ(body, (Bytes{uint8_t(c.serverSeat), 0, 0, 0, 25}));
    }
}

// The viewer sits at server seat 1 (view seat 1): seats need no turn.
INSTANTIATE_TEST_SUITE_P(Drops, MahjongTokenDrops,
                         ::testing::Values(DropCase{"left", 60, 300, 0}, DropCase{"right", 600, 300, 2},
                                           DropCase{"top", 300, 60, 3}, DropCase{"own_area", 300, 600, -1},
                                           DropCase{"centre", 300, 300, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MahjongPoints, ASecondAmountOnlyMovesTheTokenThatExists)
{
    seat(MAHJONG_STATE_SEATED);
    shell.pointerX = 100;
    shell.pointerY = 100;
    MahjongPlaceScoreToken(board, 30);
    CMahjongScoreDragGump* token = CMahjongScoreDragGump::Current();
    ASSERT_NE(token, nullptr);
    shell.pointerX = 300;
    shell.pointerY = 200;
    // With a token present the call moves it to the pointer and ignores the new amount, so 30
    // stays and 70 is dropped.
    MahjongPlaceScoreToken(board, 70);
    EXPECT_EQ(CMahjongScoreDragGump::Current(), token);
    EXPECT_EQ(token->amount, 30u);
    EXPECT_EQ(token->x + token->width / 2, 300);
    EXPECT_EQ(token->y + token->height / 2, 200);
}

// The points entry and the token are windows of their own, and the board does not close them. The
// server may open another table at once; the optimised build's allocator then puts the new board
// where the old one was. An entry or a token of the old board must give nothing at the new table.
enum class LeftOpen { Entry, Token };

// With address reuse on, the new board has the same address as the old one, so a remembered board
// pointer compared by value would wrongly match. The parameter picks which window is left open
// across the change.
class MahjongPointsOfAClosedBoard : public MahjongPoints, public ::testing::WithParamInterface<LeftOpen> {
protected:
    void SetUp() override
    {
        reuseWas = PointerRegistry::AddressReuse();
        // Set before the base fixture opens the first board, so reuse is in force when that board
        // is made, and put back after the base has torn everything down.
        PointerRegistry::SetAddressReuse(true);
        MahjongPoints::SetUp();
    }
    void TearDown() override
    {
        MahjongPoints::TearDown();
        PointerRegistry::SetAddressReuse(reuseWas);
    }
    bool reuseWas = false;
};

TEST_P(MahjongPointsOfAClosedBoard, GiveNothingAtTheTableOpenedInItsPlace)
{
    static constexpr uint32_t NEXT_TABLE = TABLE + 1;
    seat(MAHJONG_STATE_SEATED);
    // The point (60, 300) lies in the left seat's area, where a token drop does give points. A
    // leftover window that still worked would therefore show up as a message.
    shell.pointerX = board->x + 60;
    shell.pointerY = board->y + 300;
    CMahjongPointsGump* entry = nullptr;
    if (GetParam() == LeftOpen::Entry) {
        entry = openEntry(500);
        ASSERT_NE(entry, nullptr);
        type(entry, "25");
    } else {
        MahjongPlaceScoreToken(board, 25);
        ASSERT_NE(CMahjongScoreDragGump::Current(), nullptr);
    }
    // Kept as a plain address, because the object behind it is gone after the replacement and may
    // just be compared.
    const void* oldBoard = board;

    ReplaceMahjongBoard(NEXT_TABLE);
    board = CMahjongBoardGump::state().open;
    ASSERT_NE(board, nullptr);
    // If the addresses differed, the test would pass without having tried the case it is for.
    ASSERT_EQ(static_cast<const void*>(board), oldBoard) << "the new board takes the old one's block";
    table = board->Table();
    // The viewer is seated at the new table too, so a missing seat cannot be the reason that
    // nothing is sent.
    seat(MAHJONG_STATE_SEATED);
    // Clears out whatever the change of tables sent, so the final check sees the leftover window's
    // messages alone.
    Sent();

    if (entry) {
        // The entry is confirmed only now, with 25 typed at the old table; in the other case the
        // token was made before the change.
        entry->ConfirmPoints();
        CGumpManager::DeletePending();
    }
    // Whatever token there is now is released over the left seat's area.
    if (CMahjongScoreDragGump* token = CMahjongScoreDragGump::Current()) {
        token->OnMouseDrag(board->x + 60 - token->x, board->y + 300 - token->y);
        token->OnLButtonUp(board->x + 60 - token->x, board->y + 300 - token->y);
    }
    CGumpManager::DeletePending();
    EXPECT_TRUE(subCommands().empty()) << "no points given at the other table";
    EXPECT_EQ(CMahjongScoreDragGump::Current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, MahjongPointsOfAClosedBoard,
                         ::testing::Values(LeftOpen::Entry, LeftOpen::Token),
                         [](const auto& info) { return info.param == LeftOpen::Entry ? "entry" : "token"; });

} // namespace

// The board window and its command panel over the data kit's art: the seats' labels, the panel's
// docking and commands, the seat pick, the leave notice, the own switch and the own tray.
#include "mahjong/MahjongBoardFixture.h"

#include "gumps/ButtonGump.h"
#include "gumps/ToggleControlGump.h"
#include "mahjong/MahjongTextGump.h"
#include "messenger/HTMLGump.h"

#include <gtest/gtest.h>

namespace {

TEST_F(MahjongBoardTest, SeatLabelsFollowTheOptionAndTheNameStyle)
{
    SeatEveryone();
    MahjongTable& t = *GetMahjongTable();
    // Seen from server seat 3: the viewer at the bottom, server seat 0 on the right.
    struct Case {
        int viewSeat;
        const char16_t* hiddenScore;
        const char16_t* shownScore;
        const char16_t* name;
    };
    const Case cases[] = {{1, u"1200", u"1200", u"Viewer"},
                          {2, u"----", u"-25", u"Ann"},
                          {3, u"----", u"310", u"[???]"},
                          {0, u"----", u"7", u"[Cyd]"}};
    for (const Case& c : cases) {
        const MahjongPlayer* p = t.FindPlayerBySeat(c.viewSeat);
        EXPECT_EQ(MahjongScoreText(t, c.viewSeat, p), c.hiddenScore) << c.viewSeat;
        EXPECT_EQ(MahjongNameText(p), c.name) << c.viewSeat;
    }
    ts::MahjongStateFixture shown;
    shown.options = 1;
    deliver(ts::MahjongStateMessage(TABLE, shown));
    for (const Case& c : cases)
        EXPECT_EQ(MahjongScoreText(t, c.viewSeat, t.FindPlayerBySeat(c.viewSeat)), c.shownScore)
            << c.viewSeat;
    EXPECT_EQ(MahjongNameText(nullptr), u"[---]");
    const MahjongPlayer empty(0, MAHJONG_STATE_SEATED, 0, 0, 0, "", 0);
    EXPECT_EQ(MahjongNameText(&empty), u"[---]");
    const MahjongPlayer noName(9, MAHJONG_STATE_SEATED, 0, 0, 0, "", 0);
    EXPECT_EQ(MahjongNameText(&noName), u"???");
    // An onlooker sees no number for the bottom seat while the option is clear.
    MahjongTable other(1);
    EXPECT_EQ(MahjongScoreText(other, 1, &noName), u"----");
}

TEST_F(MahjongBoardTest, PanelDocksAtTheRightEdgeForTheActivePlayerOnly)
{
    drawFrame();
    EXPECT_FALSE(board->panel->visible);
    SeatEveryone(MAHJONG_STATE_SEATED);
    drawFrame();
    EXPECT_FALSE(board->panel->visible);
    SeatEveryone(MAHJONG_STATE_ACTIVE);
    board->MoveBy(10, 7, true, nullptr, true);
    drawFrame();
    EXPECT_TRUE(board->panel->visible);
    EXPECT_EQ(board->panel->GetX(), board->GetX() + board->width);
    EXPECT_EQ(board->panel->GetY(), board->GetY());
    // Dragging the panel moves the board; the panel follows at its next draw.
    const int bx = board->GetX(), by = board->GetY();
    board->panel->OnLButtonDown(20, 20);
    board->panel->OnMouseDrag(15, 30);
    board->panel->OnLButtonUp(15, 30);
    EXPECT_EQ(board->GetX(), bx - 5);
    EXPECT_EQ(board->GetY(), by + 10);
}

TEST_F(MahjongBoardTest, PanelButtonsAndSwitchesSendTheirCommands)
{
    SeatEveryone();
    Sent();
    // Children in the order made: four buttons, then the two check boxes.
    for (int i = 0; i < 2; ++i)
        PanelChild(i)->OnLButtonUp(1, 1);
    PanelChild(4)->OnLButtonUp(1, 1);
    PanelChild(5)->OnLButtonUp(1, 1);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{ts::MahjongMessage(TABLE, 12), ts::MahjongMessage(TABLE, 13),
                                          ts::MahjongMessage(TABLE, 17, {0, 0, 0, 1}),
                                          ts::MahjongMessage(TABLE, 17, {0, 0, 0, 3})}));
    // A repaint sets the boxes from the server's option bits.
    ts::MahjongStateFixture s;
    s.options = 2;
    deliver(ts::MahjongStateMessage(TABLE, s));
    EXPECT_FALSE(static_cast<CToggleControlGump*>(PanelChild(4))->checked);
    EXPECT_TRUE(static_cast<CToggleControlGump*>(PanelChild(5))->checked);
    // Seated but not active: the buttons do nothing.
    SeatEveryone(MAHJONG_STATE_SEATED);
    PanelChild(0)->OnLButtonUp(1, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MahjongBoardTest, SeatPickSendsForAnotherSeatsAreaAndAlwaysEnds)
{
    SeatEveryone();
    Sent();
    struct Case {
        int button; // 2 or 3: the third or fourth panel button
        int x, y;
        std::vector<Bytes> sent;
    };
    const Case cases[] = {
        // The left area is view seat 0, server seat 2 for a viewer at seat 3.
        {2, 60, 300, {ts::MahjongMessage(TABLE, 15, {2})}},
        {3, 600, 300, {ts::MahjongMessage(TABLE, 16, {0})}},
        {3, 300, 160, {ts::MahjongMessage(TABLE, 16, {1})}},
        {2, 300, 300, {}}, // the centre
        {2, 300, 600, {}}, // the own area
    };
    for (const Case& c : cases) {
        shell.pointerRequests.clear();
        PanelChild(c.button)->OnLButtonUp(1, 1);
        EXPECT_TRUE(shell.IsTargeting());
        EXPECT_EQ(shell.pointerRequests, std::vector<int>{39});
        Click(c.x, c.y);
        EXPECT_FALSE(shell.IsTargeting()) << c.x << "," << c.y;
        EXPECT_EQ(shell.pointerRequests.back(), 0);
        EXPECT_EQ(Sent(), c.sent) << c.x << "," << c.y;
    }
    // A board that goes during a pick ends the targeting.
    PanelChild(2)->OnLButtonUp(1, 1);
    ASSERT_TRUE(shell.IsTargeting());
    delete board;
    board = nullptr;
    EXPECT_FALSE(shell.IsTargeting());
}

TEST_F(MahjongBoardTest, TheBoardItsPanelAndItsPaneShowTheTargetCursorWhileTargeting)
{
    SeatEveryone();
    CGump* pane = new CMahjongTextGump(board);
    struct Case {
        const char* name;
        CGump* window;
    };
    const Case cases[] = {{"board", board}, {"panel", board->panel.get()}, {"pane", pane}};
    auto over = [&](bool targeting) {
        for (const Case& c : cases) {
            shell.cursorRequests.clear();
            shell.pointerRequests.clear();
            c.window->OnMouseOver(40, 40);
            // Asked as a pointer kind, 19 would come out as the arrow.
            EXPECT_EQ(shell.cursorRequests, targeting ? std::vector<int>{19} : std::vector<int>{}) << c.name;
            EXPECT_EQ(shell.pointerRequests, targeting ? std::vector<int>{} : std::vector<int>{0}) << c.name;
        }
    };
    over(false);
    PanelChild(2)->OnLButtonUp(1, 1);
    ASSERT_TRUE(shell.IsTargeting());
    over(true);
    Click(300, 300);
    ASSERT_FALSE(shell.IsTargeting());
    over(false);
}

TEST_F(MahjongBoardTest, LeaveNoticeClosesTheBoardAndTellsTheServerOnce)
{
    SeatEveryone();
    Sent();
    board->panel->OnRButtonUp(5, 5);
    ASSERT_NE(board->notice, nullptr);
    CGump* notice = board->notice;
    EXPECT_EQ(notice->parent, board);
    // A second right click keeps the one notice.
    board->OnRButtonUp(5, 5);
    EXPECT_EQ(board->notice, notice);
    // Cancelled: the board stays.
    static_cast<HTMLGump*>(notice)->OnWindowButton(HTMLBUTTON_CANCEL);
    CGumpManager::DeletePending();
    EXPECT_EQ(board->notice, nullptr);
    ASSERT_NE(GetMahjongTable(), nullptr);
    board->OnRButtonUp(5, 5);
    static_cast<HTMLGump*>(board->notice.get())->OnWindowButton(HTMLBUTTON_CONFIRM);
    CGumpManager::DeletePending();
    EXPECT_EQ(GetMahjongTable(), nullptr);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{ts::MahjongMessage(TABLE, 6)}));
}

TEST_F(MahjongBoardTest, OwnSwitchAndOwnTray)
{
    auto* own = static_cast<CToggleControlGump*>(board->ownSwitch.get());
    own->OnLButtonUp(1, 1);
    EXPECT_TRUE(Sent().empty()) << "an onlooker's switch sends nothing";
    SeatEveryone();
    Sent();
    EXPECT_FALSE(own->checked);
    own->OnLButtonUp(1, 1);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{ts::MahjongMessage(TABLE, 22, {0, 0, 0, 1})}));

    // The tray's tooltip, and a drag from it opens the points entry instead of moving the board.
    std::u16string tip;
    const int trayY = board->height - 152 - 5;
    // Asked, as the gump manager asks, at the screen point.
    board->GetTooltip(tip, board->GetX() + 240, board->GetY() + trayY);
    EXPECT_EQ(tip, u"Drag to give points");
    board->GetTooltip(tip, board->GetX() + 100, board->GetY() + 100);
    EXPECT_TRUE(tip.empty());
    const int bx = board->GetX(), by = board->GetY();
    board->OnLButtonDown(240, trayY);
    board->OnMouseDrag(243, trayY + 2);
    EXPECT_TRUE(pieces.entries.empty());
    board->OnMouseDrag(245, trayY + 2);
    ASSERT_EQ(pieces.entries.size(), 1u);
    EXPECT_EQ(pieces.entries[0], (std::array<int, 3>{bx + 245, by + trayY + 2, 1200}));
    EXPECT_EQ(board->GetX(), bx);
    // Elsewhere a drag moves the board.
    board->OnLButtonUp(245, trayY + 2);
    board->OnLButtonDown(300, 300);
    board->OnMouseDrag(310, 290);
    EXPECT_EQ(board->GetX(), bx + 10);
    EXPECT_EQ(board->GetY(), by - 10);
}

} // namespace

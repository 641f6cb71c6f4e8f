// The windows the player drags by a free point of their own (the item and amount windows, the
// board and its lines, the vendor pair, the staff's note and the periphery windows), with the
// press, the moves and the release going through the mouse manager as the platform delivers them:
// the window (or the window it belongs to, and the partner that keeps its place beside it) follows
// the pointer while the button is held and stays where it was let go. The scroll-shaped windows'
// resize outline, opened from their handle, follows the pointer the same way.
#include "windows/WindowFixture.h"

#include "core/KeptPtr.h"
#include "gumps/PlatformPointer.h"
#include "testshard/PeripheryFixtures.h"
#include "testshard/ShopScenario.h"
#include "testshard/TradeScenario.h"
#include "windows/BulletinBoard.h"
#include "windows/CourseGump.h"
#include "windows/EscalateGump.h"
#include "windows/FightingGump.h"
#include "windows/HueGumps.h"
#include "windows/PaperdollGump.h"
#include "windows/ProfileGump.h"
#include "windows/ResizeGump.h"
#include "windows/ShopGump.h"
#include "windows/SignGump.h"
#include "windows/StackGump.h"
#include "windows/StatusGump.h"
#include "windows/TextGump.h"
#include "windows/TipsGump.h"
#include "windows/TradeGump.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Public, for the table of cases.
class WindowDragFixture : public WindowFixture, public PlatformPointer {
public:
    using Point = PlatformPointer::Point;
    using WindowFixture::bag;
    using WindowFixture::deliver;
    using WindowFixture::item;
    using WindowFixture::openContainer;
    using WindowFixture::player;

    WindowDragFixture() : PlatformPointer(shell) {}
    void SetUp() override
    {
        WindowFixture::SetUp();
        BoardWindows::state() = {};
        MouseManager::startup();
    }
    void TearDown() override
    {
        MouseManager::shutdown();
        BoardWindows::state() = {};
        WindowFixture::TearDown();
    }

    static CShopGump* openShop(WindowDragFixture& f)
    {
        for (const Bytes& m : testshard::shop::SetUpMessages(PX, PY, 0))
            f.deliver(m);
        f.deliver(testshard::shop::OpenShopMessage());
        return find<CShopGump>(&CGump::IsShopGump);
    }
    static CGump* openTrade(WindowDragFixture& f)
    {
        for (const Bytes& m : testshard::trade::SetUpMessages(PLAYER_SERIAL, PX, PY, 0))
            f.deliver(m);
        f.deliver(testshard::trade::OpenMessage());
        auto* trade = find<CTradeGump>(&CGump::IsTradeGump);
        return trade ? trade->OwnPane() : nullptr;
    }
    static CGump* openHuePicker(WindowDragFixture& f)
    {
        f.deliver(testshard::HuePickerMessage(0x40000F12, 1, datakit::DemoWorld::GLASS));
        return find<CGump>(&CGump::IsHueGump);
    }
    static CGump* openCourseChart(WindowDragFixture& f)
    {
        constexpr uint32_t CHART = 0x40000F13;
        CObjectManager::HandleMove(CHART, datakit::DemoWorld::CHART, 0, 1, PX + 1, PY, 0, 0, 0, 0);
        auto* map = static_cast<CMapObj*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(CHART)));
        f.deliver({0x90, 0x40, 0x00, 0x0F, 0x13, 0x13, 0x9D, 0x03, 0xE8, 0x03, 0xE8, 0x05, 0x78, 0x05, 0x14,
                   0, 200, 0, 150});
        return map ? CCourseGump::Of(map) : nullptr;
    }
    static CGump* openAmount(WindowDragFixture& f)
    {
        auto* g = new CStackGump(100, 100, f.item(0x60, datakit::DemoWorld::ALE, PX + 1, PY, 0, 25));
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    static CGump* openPaperdoll(WindowDragFixture& f)
    {
        auto* g = new CPaperdollGump(300, 20, f.player, "Tester", false);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    static CGump* openJournal(WindowDragFixture&) { return CTextGump::Open(10, 10); }
    static CGump* openProfile(WindowDragFixture&)
    {
        auto* g = new CProfileGump(u"Ann", u"A profile.", u"", false, 0x777);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    static CEscalateGump* openEscalationNote(WindowDragFixture&)
    {
        auto* g = new CEscalateGump(nullptr);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    static CBBGump* openBoard(WindowDragFixture& f)
    {
        constexpr uint32_t BOARD = 0x40000E01;
        auto* board = new CContainerObj(BOARD, datakit::DemoWorld::CRATE, 0, true);
        board->PlaceInWorld(PX + 1, PY, 0);
        f.deliver(testshard::BoardOpenMessage(BOARD, "Town board"));
        f.deliver(testshard::BoardItemMessage(BOARD + 1, BOARD));
        f.deliver(testshard::BoardSummaryMessage(BOARD, BOARD + 1, 0, "Ann", "Market day", "noon"));
        return CBBGump::Of(board);
    }

    // The first point of a window, row by row, where the mouse manager finds the window itself
    // (not a control on it) and that the case counts as free.
    static std::optional<Point> grip(CGump* g, const std::function<bool(CGump*, int, int)>& free)
    {
        for (int y = 0; y < g->height; y += 2)
            for (int x = 0; x < g->width; x += 2) {
                const Point p = on(g, x, y);
                if (CGumpManager::GetGumpAt(p.x, p.y, nullptr, false) == g && (!free || free(g, x, y)))
                    return p;
            }
        return std::nullopt;
    }
};

struct DragCase {
    const char* name;
    // Opens the window and answers the one that is pressed.
    std::function<CGump*(WindowDragFixture&)> open;
    // The windows that follow the pointer (the pressed one when empty).
    std::function<std::vector<CGump*>(CGump*)> movers;
    // A point of the pressed window that starts a move (any point when empty).
    std::function<bool(CGump*, int, int)> free;
};

// A failing case names itself rather than dumping its bytes.
void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name;
}

using F = WindowDragFixture;

class WindowDrag : public WindowDragFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(WindowDrag, TheWindowFollowsThePointerUntilTheRelease)
{
    const DragCase& c = GetParam();
    CGump* pressed = c.open(*this);
    ASSERT_NE(pressed, nullptr);
    // A frame first: windows lay out and paint their controls and pictures in their updates.
    frame();
    const std::vector<CGump*> movers = c.movers ? c.movers(pressed) : std::vector<CGump*>{pressed};
    std::vector<Point> before;
    for (CGump* g : movers)
        before.push_back({g->x, g->y});
    const auto movedBy = [&](int dx, int dy) {
        for (size_t i = 0; i < movers.size(); ++i)
            EXPECT_EQ(std::pair(movers[i]->x - before[i].x, movers[i]->y - before[i].y), std::pair(dx, dy))
                << movers[i]->name;
    };
    const std::optional<Point> from = grip(pressed, c.free);
    ASSERT_TRUE(from) << "no free point";
    move(*from);
    press(*from);
    // Straight past the click's slop, as a quick drag goes, then back a little.
    move({from->x + 30, from->y + 20});
    movedBy(30, 20);
    move({from->x + 20, from->y + 35});
    movedBy(20, 35);
    // Once moving, the window keeps to the pointer by every single pixel.
    move({from->x + 21, from->y + 35});
    movedBy(21, 35);
    move({from->x + 21, from->y + 34});
    movedBy(21, 34);
    release({from->x + 21, from->y + 34});
    move({from->x + 60, from->y + 60});
    movedBy(21, 34);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowDrag,
    ::testing::Values(
        DragCase{"container",
                 [](WindowDragFixture& f) -> CGump* {
                     return f.openContainer(f.bag(0x60, datakit::DemoWorld::CRATE),
                                            datakit::GameWindowGumpIds::BAG);
                 },
                 nullptr,
                 [](CGump* g, int x, int y) {
                     return static_cast<CContainerGump*>(g)->GetItemAt(x, y) == nullptr;
                 }},
        // A pane carries the trade window it is part of.
        DragCase{"trade_pane", &F::openTrade, [](CGump* pane) { return std::vector<CGump*>{pane->parent}; },
                 [](CGump* g, int x, int y) {
                     return static_cast<CContainerGump*>(g)->GetItemAt(x, y) == nullptr;
                 }},
        DragCase{"amount", &F::openAmount, nullptr, nullptr},
        DragCase{"paperdoll", &F::openPaperdoll, nullptr,
                 [](CGump* g, int x, int y) { return g->LayerAt(x, y, 0) == -1; }},
        DragCase{"bulletin_board", &F::openBoard, nullptr, nullptr},
        // A subject line carries the board it is listed on.
        DragCase{"bulletin_line",
                 [](WindowDragFixture& f) -> CGump* {
                     CBBGump* board = F::openBoard(f);
                     return board && !board->lines.empty() ? board->lines.front() : nullptr;
                 },
                 [](CGump* line) { return std::vector<CGump*>{line->parent}; }, nullptr},
        // The vendor window and its bill keep their places to each other, whichever is dragged.
        DragCase{"shop", &F::openShop,
                 [](CGump* shop) {
                     return std::vector<CGump*>{shop, static_cast<CShopGump*>(shop)->Bill()};
                 },
                 [](CGump* g, int x, int y) { return static_cast<CShopGump*>(g)->RowAt(x, y) < 0; }},
        DragCase{"bill",
                 [](WindowDragFixture& f) -> CGump* {
                     CShopGump* shop = F::openShop(f);
                     return shop ? shop->Bill() : nullptr;
                 },
                 [](CGump* bill) {
                     return std::vector<CGump*>{bill, static_cast<CBillGump*>(bill)->shop};
                 },
                 [](CGump* g, int, int y) { return y < static_cast<CBillGump*>(g)->listArea.top; }},
        DragCase{"sign",
                 [](WindowDragFixture&) -> CGump* { return CSignGump::Open(0x40000F11, 2310, "Closed"); },
                 nullptr, nullptr},
        DragCase{"hue_picker", &F::openHuePicker, nullptr, nullptr},
        DragCase{"course_chart", &F::openCourseChart, nullptr, nullptr},
        DragCase{"escalation_note", &F::openEscalationNote, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// The staff's note takes the keyboard from a click on it, and a click's tremor of a few pixels
// neither moves it nor keeps it from taking the keyboard; a press that moved the note, or that was
// held past the double-click time (500 ms, ten frames), is no click.
TEST_F(WindowDragFixture, TheEscalationNoteTakesTheKeyboardFromAClickNotFromAMove)
{
    const struct {
        const char* what;
        int dx, dy;
        int heldFrames;
        bool moves;
    } cases[] = {
        {"a click", 0, 0, 0, false},
        {"a click's tremor of four pixels", 4, -4, 0, false},
        {"a quick move of five pixels", 5, 0, 0, true},
        {"a quick move of thirty pixels", 30, 20, 0, true},
        {"two pixels once the double-click time ran out", 2, 0, 11, true},
    };
    for (const auto& c : cases) {
        CEscalateGump* note = openEscalationNote(*this);
        frame();
        const std::optional<Point> from = grip(note, nullptr);
        ASSERT_TRUE(from) << c.what;
        const int x = note->x, y = note->y;
        move(*from);
        press(*from);
        frame(c.heldFrames);
        send(platform::EventKind::MouseMove, {from->x + c.dx, from->y + c.dy});
        frame();
        release({from->x + c.dx, from->y + c.dy});
        EXPECT_EQ(std::pair(note->x - x, note->y - y), c.moves ? std::pair(c.dx, c.dy) : std::pair(0, 0))
            << c.what;
        EXPECT_EQ(CGumpManager::GetFocus() == note, !c.moves) << c.what;
        CGumpManager::SetFocus(nullptr);
        note->Cancel();
        frame();
    }
}

// A window that a case opens, and the name it goes by.
struct WindowCase {
    const char* name;
    std::function<CGump*(WindowDragFixture&)> open;
};

void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

class PendingClick : public WindowDragFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    // The pointer comes back onto the window and presses before a frame has passed over it.
    void clickOnArrival(Point p)
    {
        send(platform::EventKind::MouseMove, p);
        press(p);
        release(p);
    }
};

// A single click on a minimised window whose pointer then leaves at once gets no hover tick to end
// it: leaving ends it, so a click made on coming back a second later is a first click and leaves
// the window minimised; a double click made the same way still restores it.
TEST_P(PendingClick, AFirstClickEndsWhenThePointerLeavesTheWindow)
{
    CGump* window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    frame();
    if (!window->IsMinimized())
        window->Minimize();
    frame();
    const std::optional<Point> at = grip(window, nullptr);
    ASSERT_TRUE(at) << "no point on the minimised picture";
    const Point away{CGumpManager::ScreenWidth() - 1, CGumpManager::ScreenHeight() - 1};
    ASSERT_NE(CGumpManager::GetGumpAt(away.x, away.y, nullptr, false), window);
    click(*at);
    move(away);
    frame(20);
    clickOnArrival(*at);
    EXPECT_TRUE(window->IsMinimized()) << "a click a second after the first is no double click";
    move(away);
    frame(20);
    clickOnArrival(*at);
    click(*at);
    EXPECT_FALSE(window->IsMinimized()) << "a double click restores the window";
}

INSTANTIATE_TEST_SUITE_P(Windows, PendingClick,
                         ::testing::Values(WindowCase{"journal", &F::openJournal},
                                           WindowCase{"fighting_style",
                                                      [](WindowDragFixture&) -> CGump* {
                                                          auto* g = new CFightingGump(20, 20);
                                                          CGumpManager::AddGump(g, nullptr);
                                                          return g;
                                                      }},
                                           WindowCase{"profile", &F::openProfile},
                                           // The small form of a status bar is its minimised picture.
                                           WindowCase{"status_bar",
                                                      [](WindowDragFixture& f) -> CGump* {
                                                          return StatusWindows::Open(f.player, true);
                                                      }}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

class DraggedClick : public WindowDragFixture, public ::testing::WithParamInterface<WindowCase> {};

// A press that is dragged more than 4 pixels is no first click, however small each step of the
// pointer was: a click right after such a drag leaves a minimised window minimised.
TEST_P(DraggedClick, APressDraggedInSmallStepsIsNoFirstClick)
{
    CGump* window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    frame();
    if (!window->IsMinimized())
        window->Minimize();
    frame();
    const std::optional<Point> at = grip(window, nullptr);
    ASSERT_TRUE(at) << "no point on the minimised picture";
    move(*at);
    press(*at);
    move({at->x + 3, at->y});
    move({at->x + 6, at->y});
    const Point end{at->x + 6, at->y};
    release(end);
    ASSERT_EQ(CGumpManager::GetGumpAt(end.x, end.y, nullptr, false), window);
    press(end);
    release(end);
    EXPECT_TRUE(window->IsMinimized()) << "the drag and the click are no double click";
}

INSTANTIATE_TEST_SUITE_P(ScrollWindows, DraggedClick,
                         ::testing::Values(WindowCase{"journal", &F::openJournal},
                                           WindowCase{"tip",
                                                      [](WindowDragFixture&) -> CGump* {
                                                          return OpenTipsWindow(true, "A tip.", false);
                                                      }}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

class RightClick : public WindowDragFixture, public ::testing::WithParamInterface<WindowCase> {};

// A right click on a game window closes it.
TEST_P(RightClick, ClosesTheWindow)
{
    const KeptPtr<CGump> window(GetParam().open(*this));
    ASSERT_NE(window.get(), nullptr);
    frame();
    const std::optional<Point> at = grip(window.get(), nullptr);
    ASSERT_TRUE(at) << "no point on the window";
    click(*at, true);
    frame();
    EXPECT_TRUE(window.stale());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RightClick,
    ::testing::Values(WindowCase{"paperdoll", &F::openPaperdoll}, WindowCase{"bulletin_board", &F::openBoard},
                      WindowCase{"course_chart", &F::openCourseChart}, WindowCase{"journal", &F::openJournal},
                      WindowCase{"profile", &F::openProfile},
                      WindowCase{"escalation_note", &F::openEscalationNote}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

struct ResizeCase {
    const char* name;
    std::function<CGump*()> open;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowResize : public WindowDragFixture, public ::testing::WithParamInterface<ResizeCase> {
protected:
    static CResizeGump* outline()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (auto* o = dynamic_cast<CResizeGump*>(g); o && !o->closing)
                return o;
        return nullptr;
    }
};

// The handle of a scroll-shaped window (the staff's note among them) opens the outline at the
// window's size; from there the outline follows the pointer, and the window takes its height when
// the outline is let go.
TEST_P(WindowResize, TheOutlineStartsAtTheWindowAndFollowsThePointer)
{
    CGump* window = GetParam().open();
    ASSERT_NE(window, nullptr);
    frame();
    CGump* handle = nullptr;
    for (CGump* child = window->firstChild; child; child = child->next)
        if (child->artId == CTextGump::RESIZE_ART)
            handle = child;
    ASSERT_NE(handle, nullptr);
    const Point at = on(handle, handle->width / 2, handle->height / 2);
    const int height = window->height;
    click(at);
    CResizeGump* o = outline();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->outlineHeight, height) << "the outline starts where the handle was pressed";
    move({at.x, at.y + 40});
    EXPECT_EQ(o->outlineHeight, height + 40);
    move({at.x, at.y - 20});
    EXPECT_EQ(o->outlineHeight, height - 20);
    click({at.x, at.y - 20});
    EXPECT_EQ(outline(), nullptr);
    EXPECT_EQ(window->height, height - 20);
}

INSTANTIATE_TEST_SUITE_P(
    ScrollWindows, WindowResize,
    ::testing::Values(ResizeCase{"journal", [] { return static_cast<CGump*>(CTextGump::Open(10, 10)); }},
                      ResizeCase{"tip",
                                 [] { return static_cast<CGump*>(OpenTipsWindow(true, "A tip.", false)); }},
                      ResizeCase{"escalation_note",
                                 [] {
                                     auto* g = new CEscalateGump(nullptr);
                                     CGumpManager::AddGump(g, nullptr);
                                     return static_cast<CGump*>(g);
                                 }}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

} // namespace

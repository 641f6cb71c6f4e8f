// The waiting box and the modal message box made of it: geometry from the frame art, the button's
// look, the modal and focus rules, dismissing with and without the logout flag, the wait cursor.
#include "GumpFixture.h"

#include "datakit/GumpArtData.h"
#include "gumps/InputControlGump.h"
#include "gumps/WaitingGump.h"

namespace {

using Ids = datakit::FrameworkGumpIds;

// The kit's frame corner is 44 x 44 and its buttons 60 x 14.
constexpr int CORNER = 44;
constexpr int BUTTON_W = 60, BUTTON_H = 14;

class Waiting : public GumpFixture {
protected:
    // A pixel of frame 0 inside the text rectangle differs from the empty box's.
    static bool HasText(CWaitingGump* box)
    {
        const render::Bitmap16& picture = *box->frames[0].bitmap;
        const render::Bitmap16& empty = *box->frames[1].bitmap;
        const render::Rect t = CWaitingGump::Measure(box->big).text;
        for (int y = t.top; y < std::min<int>(t.bottom, picture.height); ++y)
            for (int x = t.left; x < std::min<int>(t.right, picture.width); ++x)
                if (picture.at(x, y) != empty.at(x, y))
                    return true;
        return false;
    }

    static void Click(CGump* gump)
    {
        gump->OnLButtonDown(5, 5);
        gump->OnLButtonUp(5, 5);
    }
};

struct GeometryCase {
    const char* label;
    bool big, waitStyle, inWorld;
    int width, height;
    int x, y;
    int buttonArt;
};

class WaitingGeometry : public Waiting, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(WaitingGeometry, SizePlaceAndButtonFollowTheFrameArt)
{
    const GeometryCase& c = GetParam();
    shell.inWorld = c.inWorld;
    if (c.inWorld)
        render::GraphicManager::SetScreenSize(800, 600);
    auto* box = new CWaitingGump(-1, -1, "Connecting... ", nullptr, c.waitStyle, c.big, false, false);
    CGumpManager::AddGump(box, nullptr);
    EXPECT_EQ(box->width, c.width);
    EXPECT_EQ(box->height, c.height);
    EXPECT_EQ(box->GetX(), c.x);
    EXPECT_EQ(box->GetY(), c.y);
    ASSERT_NE(box->button, nullptr);
    EXPECT_EQ(box->button->parent, box);
    EXPECT_EQ(box->button->artId, c.buttonArt);
    EXPECT_EQ(box->button->hoverArt, c.buttonArt + 1);
    EXPECT_EQ(box->button->pressedArt, c.buttonArt + 2);
    EXPECT_EQ(box->button->GetX(), (c.width - BUTTON_W) / 2);
    EXPECT_EQ(box->button->GetY(), c.height - 2 * BUTTON_H);
    EXPECT_TRUE(HasText(box));
    // The fixed text rectangle stays inside the box.
    const render::Rect text = CWaitingGump::Measure(c.big).text;
    EXPECT_LE(text.right, box->width);
    EXPECT_LE(text.bottom, box->height);
    // The kit's art lays the box out as a person reads it: the text place centred across the box,
    // the button below both the text and the inner frame a framed box draws around it.
    EXPECT_EQ(text.left, box->width - text.right);
    const CWaitingGump::Geometry g = CWaitingGump::Measure(c.big);
    EXPECT_GE(box->button->GetY(), text.bottom);
    EXPECT_GE(box->button->GetY(), g.innerY + g.innerHeight);
    EXPECT_TRUE(box->IsGameAreaRelative());
    EXPECT_FALSE(box->IsDisposable());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingGeometry,
    ::testing::Values(GeometryCase{"BigFrontEnd", true, false, false, 2 * CORNER + 268, 2 * CORNER + 124,
                                   320 - CORNER - 134, 240 - CORNER - 62, Ids::OK_BUTTON},
                      GeometryCase{"SmallFrontEnd", false, true, false, 2 * CORNER + 115, 2 * CORNER + 33,
                                   320 - (2 * CORNER + 115) / 2, 240 - (2 * CORNER + 33) / 2,
                                   Ids::WAIT_BUTTON},
                      GeometryCase{"BigInTheWorldCentresOnTheView", true, true, true, 2 * CORNER + 268,
                                   2 * CORNER + 124, 400 - CORNER - 134, 300 - CORNER - 62,
                                   Ids::WAIT_BUTTON}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Waiting, TheFrameFlagAddsTheInnerFrameAndWideTextKeepsTheCallersFontSettings)
{
    auto* plain = new CWaitingGump(-1, -1, "x", nullptr, false, true, false, false);
    CGumpManager::AddGump(plain, nullptr);
    auto* framed = new CWaitingGump(-1, -1, "x", nullptr, false, true, false, true);
    CGumpManager::AddGump(framed, nullptr);
    // The inner frame's left edge runs down from (corner - 15, corner - 15), over the outer one's.
    EXPECT_NE(framed->frames[1].bitmap->at(CORNER - 15 + 2, CORNER + 2),
              plain->frames[1].bitmap->at(CORNER - 15 + 2, CORNER + 2));

    render::UnicodeSetFont(2);
    render::UnicodeSetSpaceWidth(9);
    render::UnicodeSetNoCharGap(true);
    auto* wide = new CWaitingGump(-1, -1, std::u16string(u"Verifying Account... "), nullptr, false, false,
                                  false, false);
    CGumpManager::AddGump(wide, nullptr);
    EXPECT_TRUE(wide->wide);
    EXPECT_TRUE(HasText(wide));
    EXPECT_EQ(render::UnicodeGetFont(), 2);
    EXPECT_EQ(render::UnicodeGetSpaceWidth(), 9);
    EXPECT_TRUE(render::UnicodeGetNoCharGap());
    render::UnicodeSetNoCharGap(false);
    render::UnicodeSetSpaceWidth(8);
    render::UnicodeSetFont(0);
}

TEST_F(Waiting, ALongTextInASmallBoxStaysInsideTheBoxesPicture)
{
    // Small frame art leaves the text place reaching past the box: the text is cut at its edges.
    const std::string text(400, 'W');
    for (bool wide : {false, true}) {
        auto* box = wide ? new CWaitingGump(-1, -1, std::u16string(text.begin(), text.end()), nullptr, false,
                                            false, false, false)
                         : new CWaitingGump(-1, -1, text.c_str(), nullptr, false, false, false, false);
        CGumpManager::AddGump(box, nullptr);
        EXPECT_TRUE(HasText(box)) << wide;
    }
}

TEST_F(Waiting, TheModalMessageTakesTheMouseAndTheFocusAndGivesThemBackWhenDismissed)
{
    auto* window = new RecorderGump(0, 0, 640, 480);
    CGumpManager::AddGump(window, nullptr);
    auto* field = new CInputControlGump(10, 10, 0, Ids::FIELD, Ids::FIELD, 0, 30, 1, 0, true, false, 0);
    CGumpManager::AddGump(field, window);
    field->OnLButtonDown(5, 5);
    field->OnLButtonUp(5, 5);
    ASSERT_EQ(CGumpManager::GetFocus(), field);
    window->visible = false;

    CWaitingGump* box = CGumpManager::OpenModalMessage("Login denied", window, false, false, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CGumpManager::GetModal(), box);
    EXPECT_EQ(CGumpManager::Head(), box);
    EXPECT_EQ(CGumpManager::GetFocus(), box);
    EXPECT_EQ(box->previousFocus, field);
    // Only the box takes the mouse, even where the window lies beside it.
    EXPECT_EQ(CGumpManager::GetGumpAt(5, 5, nullptr, false), nullptr);
    int bx = box->button->GetX() + 5, by = box->button->GetY() + 5;
    box->GumpToScreenCoords(bx, by);
    EXPECT_EQ(CGumpManager::GetGumpAt(bx, by, nullptr, false), box->button);

    // Any other key leaves it; the button dismisses it.
    box->OnKey('a');
    box->OnKey(27);
    CGumpManager::Update();
    ASSERT_EQ(CGumpManager::Head(), box);
    Click(box->button);
    CGumpManager::Update();
    EXPECT_NE(CGumpManager::Head(), box);
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(CGumpManager::GetFocus(), field);
    EXPECT_EQ(shell.logouts, 0);
}

// The login road closes a box and opens the next screen in one step; the box goes later, by the
// deferred deletion, and must not take the focus back from that screen, nor from a box that
// replaced it.
TEST_F(Waiting, AWindowOpenedAfterTheBoxClosedKeepsTheFocus)
{
    auto* login = new RecorderGump(0, 0, 640, 480);
    CGumpManager::AddGump(login, nullptr);
    auto* field = new CInputControlGump(10, 10, 0, Ids::FIELD, Ids::FIELD, 0, 30, 1, 0, true, false, 0);
    CGumpManager::AddGump(field, login);
    CGumpManager::SetFocus(field);

    auto* connecting = new CWaitingGump(-1, -1, "Connecting... ", login, true, false, false, true);
    CGumpManager::AddGump(connecting, nullptr);
    CGumpManager::DeleteLater(connecting);
    auto* verifying = new CWaitingGump(-1, -1, "Verifying Account... ", login, true, false, false, true);
    CGumpManager::AddGump(verifying, nullptr);
    EXPECT_EQ(verifying->previousFocus, field);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::GetFocus(), verifying);

    CGumpManager::DeleteLater(verifying);
    auto* serverList = new RecorderGump(0, 0, 640, 480);
    CGumpManager::AddGump(serverList, nullptr);
    CGumpManager::SetFocus(serverList);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::GetFocus(), serverList);
}

TEST_F(Waiting, WithTheLogoutFlagEnterLogsOutAndTheBoxStaysForTheLogoutToRemove)
{
    CWaitingGump* box = CGumpManager::OpenModalMessage(std::u16string(u"Entering the world failed."), nullptr,
                                                       true, true, false);
    box->OnKey(13);
    CGumpManager::Update();
    EXPECT_EQ(shell.logouts, 1);
    EXPECT_EQ(CGumpManager::Head(), box);
    Click(box->button);
    EXPECT_EQ(shell.logouts, 2);
}

TEST_F(Waiting, OnlyABigWaitStyleBoxShowsTheWaitCursorAndItEndsItWhenItGoes)
{
    auto* small = new CWaitingGump(-1, -1, "a", nullptr, true, false, false, false);
    CGumpManager::AddGump(small, nullptr);
    EXPECT_EQ(shell.waits, 0);
    auto* big = new CWaitingGump(-1, -1, "b", nullptr, true, true, false, false);
    CGumpManager::AddGump(big, nullptr);
    EXPECT_EQ(shell.waits, 1);
    EXPECT_EQ(shell.cursorRequests.back(), CWaitingGump::ARROW_CURSOR);
    delete big;
    EXPECT_EQ(shell.waits, 0);
    delete small;
    EXPECT_EQ(shell.waits, 0);
}

TEST_F(Waiting, ABigBoxStaysWhereItIsDraggedAndASmallOneFollowsThePointer)
{
    auto* big = new CWaitingGump(-1, -1, "big", nullptr, false, true, false, false);
    CGumpManager::AddGump(big, nullptr);
    auto* small = new CWaitingGump(-1, -1, "small", nullptr, false, false, false, false);
    CGumpManager::AddGump(small, nullptr);
    const int bigX = big->GetX(), smallX = small->GetX(), smallY = small->GetY();
    for (CWaitingGump* box : {big, small}) {
        box->OnLButtonDown(30, 5);
        box->OnMouseDrag(50, 15);
        box->OnLButtonUp(50, 15);
    }
    EXPECT_EQ(big->GetX(), bigX);
    EXPECT_EQ(small->GetX(), smallX + 20);
    EXPECT_EQ(small->GetY(), smallY + 10);
    // The big box takes the pointer at every point, beside it as well as on it; the small one only
    // on its picture.
    for (auto [px, py] : {std::pair{big->width - 1, big->height - 1}, std::pair{big->width, 0},
                          std::pair{-20, -20}, std::pair{big->width + 300, big->height + 200}})
        EXPECT_TRUE(big->HitTest(px, py)) << px << ", " << py;
    EXPECT_FALSE(small->HitTest(small->width, 0));
    EXPECT_FALSE(small->HitTest(-1, 5));
}

TEST_F(Waiting, AnOwnerOrFocusWindowClosedFirstIsForgotten)
{
    auto* window = new RecorderGump(0, 0, 200, 200);
    CGumpManager::AddGump(window, nullptr);
    CGumpManager::SetFocus(window);
    CWaitingGump* box = CGumpManager::OpenModalMessage("Connection lost", window, false, false, false);
    delete window;
    EXPECT_EQ(box->ownerWindow, nullptr);
    EXPECT_EQ(box->previousFocus, nullptr);
    Click(box->button);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::Head(), nullptr);
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
}

} // namespace

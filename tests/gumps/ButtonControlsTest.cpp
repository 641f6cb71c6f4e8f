// Push, toggle and repeat buttons, their pages, flashing and disabled look; labelled buttons;
// scroll thumbs; check boxes; the three-state image button.
#include "GumpFixture.h"

#include "datakit/GumpArtData.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/SimpleButton.h"
#include "gumps/ThumbGump.h"
#include "gumps/ToggleControlGump.h"
#include "render/HueManager.h"

namespace {

using Ids = datakit::FrameworkGumpIds;

// Drives buttons, thumbs and check boxes by calling their mouse and tick handlers directly, mostly
// under a recording window whose log shows what reached it and in which order. Capture is set by
// hand where a test needs it, as no mouse manager runs here. Looks are checked by comparing single
// pixels of a control's frame or of a presented screen with the kit's own pictures. In the usual
// layout the window stands at (100, 100) and the button at (10, 10) in it, so the button's corner
// is at (110, 110) on the screen.
class Buttons : public GumpFixture {
protected:
    // A window with one button storing id 7 and calling CallOnButton.
    CButtonGump* addButton(int mode, int page = 0)
    {
        // Each call makes a new window and overwrites the pointer, so a test that calls this in a
        // loop closes the old gumps first.
        window = new RecorderGump(100, 100, 300, 200);
        CGumpManager::AddGump(window, nullptr);
        auto* b =
            new CButtonGump(10, 10, 0, mode, 0, CallOnButton, Ids::PUSH_BUTTON, Ids::PUSH_BUTTON + 1, page);
        b->hoverArt = Ids::PUSH_BUTTON + 2;
        b->buttonId = 7;
        // With the id stored, a click appears in the window's log as "button 7", which the tests
        // count.
        b->storeId = true;
        CGumpManager::AddGump(b, window);
        return b;
    }
    // Null until addButton or the test itself makes a window; a control added before that has no
    // parent.
    RecorderGump* window = nullptr;
};

TEST_F(Buttons, APushButtonFiresOnReleaseEvenAfterThePointerLeftIt)
{
    CButtonGump* b = addButton(CButtonGump::PUSH);
    // Screen point (120, 120) is (10, 10) inside the button: 120 - 100 for the window - 10 for the
    // button.
    EXPECT_EQ(CGumpManager::GetGumpAt(120, 120, nullptr, false), b);
    CGumpManager::SetCapture(b);
    b->OnLButtonDown(10, 10);
    EXPECT_EQ(b->currentFrame, 1);
    EXPECT_TRUE(window->log.empty());
    // The release is far outside the button and still fires. It also returns the art to the normal
    // frame and gives up the capture.
    b->OnLButtonUp(-200, 400);
    EXPECT_EQ(b->currentFrame, 0);
    EXPECT_EQ(window->log, std::vector<std::string>{"button 7"});
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
}

// The press fires once, the next five ticks are silent, and ticks six and seven fire once each,
// which makes three. After the release a further tick adds nothing.
TEST_F(Buttons, ARepeatButtonFiresOnPressThenWaitsFiveTicksThenFiresEveryTick)
{
    CButtonGump* b = addButton(CButtonGump::REPEAT);
    b->OnLButtonDown(5, 5);
    EXPECT_EQ(window->count("button 7"), 1);
    for (int i = 0; i < 5; ++i)
        b->OnHoverTick();
    EXPECT_EQ(window->count("button 7"), 1);
    b->OnHoverTick();
    b->OnHoverTick();
    EXPECT_EQ(window->count("button 7"), 3);
    b->OnLButtonUp(5, 5);
    b->OnHoverTick();
    EXPECT_EQ(window->count("button 7"), 3);
    EXPECT_EQ(b->currentFrame, 0);
}

// The state changes on release, not on press. The window first gets the button's own callback and
// then the general control message, and it gets both when the toggle goes off as well.
TEST_F(Buttons, AToggleButtonAlternatesAndTellsItsWindowEachTime)
{
    CButtonGump* b = addButton(CButtonGump::TOGGLE);
    b->OnLButtonDown(5, 5);
    EXPECT_EQ(b->currentFrame, 0);
    b->OnLButtonUp(5, 5);
    EXPECT_EQ(b->currentFrame, 1);
    b->OnLButtonDown(5, 5);
    b->OnLButtonUp(5, 5);
    EXPECT_EQ(b->currentFrame, 0);
    EXPECT_EQ(window->log, (std::vector<std::string>{"button 7", "control", "button 7", "control"}));
}

TEST_F(Buttons, ADisabledToggleThatIsOnShowsItsPressedArtThroughTheDisabledHueAndIgnoresClicks)
{
    CButtonGump* b = addButton(CButtonGump::TOGGLE);
    // The state is set directly, because a disabled button takes no clicks that could turn it on.
    b->currentFrame = 1;
    b->disabled = true;
    b->OnLButtonDown(5, 5);
    b->OnLButtonUp(5, 5);
    EXPECT_EQ(b->currentFrame, 1);
    EXPECT_TRUE(window->log.empty());
    std::vector<uint16_t> seen;
    // The picture is taken at the moment of presenting, so it holds the finished frame.
    shell.onPresent = [&] { seen = shell.picture(); };
    drawFrame();
    const datakit::Image pressed = datakit::FrameworkGumpPicture(Ids::PUSH_BUTTON + 1);
    const uint16_t source = pressed.at(20, 10);
    // Row 960 of the table itself, not the row hue number 960 names (959): the kit's neighbouring
    // rows differ, so the wrong one shows.
    const int shade = (source >> 10) & 31;
    ASSERT_NE(render::HueRow(960)[shade], render::HueRow(959)[shade]);
    // The pixel (20, 10) of the art lands at x = 100 + 10 + 20 = 130 and y = 100 + 10 + 10 = 120
    // on a screen 640 wide. Its shade, the top five colour bits, picks the entry in the hue row.
    EXPECT_EQ(seen[size_t(120) * 640 + 130], render::HueRow(960)[shade]);
}

TEST_F(Buttons, ADisabledButtonOfAnyModeFiresNothingWhileHeldOrOnRelease)
{
    const struct {
        const char* what;
        int mode;
    } cases[] = {{"push", CButtonGump::PUSH}, {"toggle", CButtonGump::TOGGLE}, {"repeat", CButtonGump::REPEAT}};
    for (const auto& c : cases) {
        // Closes the window of the case before, so that the new button is on its own.
        CGumpManager::CloseAllGumps();
        CButtonGump* b = addButton(c.mode);
        b->disabled = true;
        CGumpManager::SetCapture(b);
        b->OnLButtonDown(5, 5);
        // Held well past the repeat delay, as a player keeping the mouse down on a scroll arrow.
        for (int i = 0; i < 12; ++i)
            b->OnHoverTick();
        b->OnLButtonUp(5, 5);
        EXPECT_TRUE(window->log.empty()) << c.what;
        EXPECT_EQ(b->currentFrame, 0) << c.what;
        // A disabled button still has to give up the capture on release, or later mouse input
        // would keep going to it.
        EXPECT_EQ(CGumpManager::GetCapture(), nullptr) << c.what;
    }
}

TEST_F(Buttons, ARightClickOnAControlLeavesNoCaptureBehindAndReachesItsWindow)
{
    // A window that keeps itself open on a right click and releases only its own capture, as the
    // skill-group editor does.
    struct RightUps : RecorderGump {
        RightUps() : RecorderGump(100, 100, 300, 200) {}
        void OnRButtonUp(int px, int py) override
        {
            log.push_back("right up " + std::to_string(px) + "," + std::to_string(py));
            CGump::OnRButtonUp(px, py);
        }
    };
    const struct {
        const char* what;
        // A function rather than a ready control, so that each case builds its own after the
        // earlier gumps are closed.
        CGump* (*make)();
    } cases[] = {
        {"push button",
         [] {
             return static_cast<CGump*>(new CButtonGump(10, 10, 0, CButtonGump::PUSH, 0, CallOnButton,
                                                        Ids::PUSH_BUTTON, Ids::PUSH_BUTTON + 1, 0));
         }},
        {"text button",
         [] {
             return static_cast<CGump*>(new CTextButtonGump(10, 10, 0, CButtonGump::PUSH, 0, CallOnButton,
                                                            Ids::PUSH_BUTTON, Ids::PUSH_BUTTON + 1, 0));
         }},
        {"thumb", [] { return static_cast<CGump*>(new CThumbGump(180, 20, true, 180, nullptr, Ids::THUMB)); }},
    };
    for (const auto& c : cases) {
        CGumpManager::CloseAllGumps();
        auto* w = new RightUps;
        CGumpManager::AddGump(w, nullptr);
        CGump* control = c.make();
        CGumpManager::AddGump(control, w);
        // The mouse manager makes the control under a right press the capture and hands it the
        // release; it never clears the capture after a right release itself.
        CGumpManager::SetCapture(control);
        control->OnRButtonDown(3, 4);
        control->OnRButtonUp(3, 4);
        EXPECT_EQ(CGumpManager::GetCapture(), nullptr) << c.what;
        // The window gets the release once and with the control's own coordinates: 3,4 arrives
        // unchanged wherever the control stands in the window.
        EXPECT_EQ(w->log, std::vector<std::string>{"right up 3,4"}) << c.what;
    }
}

// Column 60 is the first one right of the art, so it misses by size, while (1, 9) misses by its
// transparent pixel. Turning the pixel test off makes the notch count as a hit.
TEST_F(Buttons, PixelsOfTheArtDecideTheHit)
{
    CButtonGump* b = addButton(CButtonGump::PUSH);
    EXPECT_TRUE(b->HitTest(20, 10));
    EXPECT_FALSE(b->HitTest(1, 9)); // the art's transparent notch
    EXPECT_FALSE(b->HitTest(60, 10));
    b->pixelHitTest = false;
    EXPECT_TRUE(b->HitTest(1, 9));
}

TEST_F(Buttons, APlainRectangleIsHitAnywhereInside)
{
    // The rectangle form has no art whose pixels could decide: its whole area is the button (a
    // window's hidden minimise square, the bill's signing square).
    auto* b = new CButtonGump(10, 10, 31, 32, 0, CButtonGump::PUSH, 0, nullptr, 0);
    // The window pointer is still null in this test, so the button becomes a top-level gump.
    CGumpManager::AddGump(b, window);
    for (auto [x, y] : {std::pair{0, 0}, {11, 11}, {21, 22}})
        EXPECT_TRUE(b->HitTest(x, y)) << x << "," << y;
    // The third and fourth numbers are the right and bottom edges, both inclusive, not a size. The
    // width is 31 - 10 + 1 = 22 and the height 32 - 10 + 1 = 23, so (21, 22) is the last pixel hit
    // and column 22 and row 23 are outside.
    EXPECT_FALSE(b->HitTest(22, 5));
    EXPECT_FALSE(b->HitTest(5, 23));
}

TEST_F(Buttons, OnlyTheButtonsOfTheCurrentPageAreDrawnAndOffered)
{
    CButtonGump* normal = addButton(CButtonGump::PUSH, 0);
    // The last argument puts this button on page 1, the page of the minimised window. It stands at
    // the same place as the normal one, so the page alone decides which of the two is found.
    auto* minimised = new CButtonGump(10, 10, 0, CButtonGump::PUSH, 0, nullptr, Ids::NO_BUTTON, 0, 1);
    CGumpManager::AddGump(minimised, window);
    // The minimised size of 100 by 50 has room for the points tested below, which lie at most 60
    // across and 20 down.
    window->minWidth = 100;
    window->minHeight = 50;
    EXPECT_EQ(CGumpManager::GetGumpAt(115, 115, nullptr, false), normal);
    window->Minimize();
    // Positions are read after minimising, since the points below are relative to where the window
    // stands now.
    const int wx = window->GetX(), wy = window->GetY();
    EXPECT_EQ(CGumpManager::GetGumpAt(wx + 15, wy + 15, nullptr, false), minimised);
    std::vector<uint16_t> seen;
    shell.onPresent = [&] { seen = shell.picture(); };
    drawFrame();
    const datakit::Image no = datakit::FrameworkGumpPicture(Ids::NO_BUTTON);
    const datakit::Image push = datakit::FrameworkGumpPicture(Ids::PUSH_BUTTON);
    EXPECT_EQ(seen[size_t(wy + 20) * 640 + size_t(wx + 30)], no.at(20, 10));
    // Right of the narrower button only the normal page's button could show: it does not.
    EXPECT_EQ(seen[size_t(wy + 15) * 640 + size_t(wx + 60)], 0);
    window->Restore();
    EXPECT_EQ(CGumpManager::GetGumpAt(115, 115, nullptr, false), normal);
    drawFrame();
    // Screen point (160, 115) is (50, 5) in the button, as its corner is at (110, 110). The
    // capture above is refilled by the second frame, so this reads the restored window.
    EXPECT_EQ(seen[size_t(115) * 640 + 160], push.at(50, 5));
}

// 120 updates are ten rounds of twelve with two lit in each, which gives 20.
TEST_F(Buttons, FlashingComesOnTwoOfTwelveUpdatesForButtonsAndSixOfSeventeenForTextButtons)
{
    CButtonGump* b = addButton(CButtonGump::PUSH);
    int on = 0;
    for (int i = 0; i < 120; ++i) {
        b->Update();
        on += b->flashState;
    }
    EXPECT_EQ(on, 20);
    auto* t = new CTextButtonGump(0, 0, 0, CButtonGump::PUSH, 0, nullptr, Ids::PUSH_BUTTON, 0, 0);
    CGumpManager::AddGump(t, window);
    t->Update();
    EXPECT_FALSE(t->flashState);
    // A text button without flash art stays dark, as the update before this line shows.
    t->flashArt = Ids::PUSH_BUTTON + 2;
    t->Update();
    EXPECT_TRUE(t->flashState); // the first flash comes on the next update
    // The flash just seen counts as the first, so the sixteen updates below complete one round of
    // seventeen.
    on = 1;
    for (int i = 0; i < 16; ++i) {
        t->Update();
        on += t->flashState;
    }
    EXPECT_EQ(on, 6);
}

TEST_F(Buttons, TextButtonLabelsAreCentredAndNeverLeftOfTheButton)
{
    window = new RecorderGump;
    CGumpManager::AddGump(window, nullptr);
    auto* t = new CTextButtonGump(0, 0, 0, CButtonGump::PUSH, 0, nullptr, Ids::PUSH_BUTTON, 0, 0);
    CGumpManager::AddGump(t, window);
    // Labels are measured in font 1. Font 0 is then selected, so the check further down shows that
    // SetText puts the caller's font back.
    render::UnicodeSetFont(1);
    const int shortWidth = render::UnicodeStringWidth(u"OK");
    render::UnicodeSetFont(0);
    t->SetText(u"OK");
    EXPECT_EQ(t->labelX, (60 - shortWidth) / 2);
    EXPECT_EQ(t->labelY, 1); // (20 - 16) / 2 - 1
    EXPECT_EQ(render::UnicodeGetFont(), 0);
    t->SetText(u"A label far wider than the button");
    // Centring a label wider than the button would give a negative position; it is held at 0, so
    // the text starts at the left edge and runs over on the right.
    EXPECT_EQ(t->labelX, 0);
    t->height = 17;
    t->SetText(u"OK");
    // With a height of 17 the same sum gives (17 - 16) / 2 - 1 = -1, which is held at 0.
    EXPECT_EQ(t->labelY, 0);
    // The id is looked up in the string table, and the text found there becomes the label.
    t->SetTextId(500000);
    EXPECT_EQ(t->label, u"Welcome");
}

TEST_F(Buttons, TextButtonLabelsTakeTheStatesColourAndDropTwoPixelsWhilePressed)
{
    window = new RecorderGump(100, 100, 300, 200);
    CGumpManager::AddGump(window, nullptr);
    auto* t = new CTextButtonGump(10, 10, 0, CButtonGump::PUSH, 0, nullptr, Ids::PUSH_BUTTON,
                                  Ids::PUSH_BUTTON + 1, 0);
    t->hoverArt = Ids::PUSH_BUTTON + 2;
    CGumpManager::AddGump(t, window);
    t->SetText(u"OK");
    // A colour none of the three arts holds, so every pixel of it is the label's.
    constexpr uint16_t NORMAL = 0x0421;
    t->SetTextColor(NORMAL);
    // The first row holding the colour, and how many pixels hold it.
    const auto label = [&](uint16_t colour) {
        // Draws the button's own frame anew for the state set at that time, so the caller must set
        // the state before calling this.
        t->Draw(render::Rect{0, 0, 640, 480});
        const render::Bitmap16& b = *t->frames[0].bitmap;
        int top = -1, count = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.at(x, y) == colour) {
                    top = top < 0 ? y : top;
                    ++count;
                }
        return std::pair{top, count};
    };
    struct Case {
        const char* state;
        int frame;
        bool hover;
        uint16_t colour;
        int drop;
    };
    const Case cases[] = {
        {"normal", 0, false, NORMAL, 0},
        {"hover", 0, true, CTextButtonGump::HIGHLIGHT_COLOUR, 0},
        {"pressed", 1, false, CTextButtonGump::HIGHLIGHT_COLOUR, 2},
    };
    // The normal state gives the reference row and count. An equal count in the other states shows
    // that the label is drawn whole in the new colour, without losing rows when it drops.
    const auto [normalTop, normalCount] = label(NORMAL);
    ASSERT_GT(normalCount, 0);
    for (const Case& c : cases) {
        t->currentFrame = c.frame;
        t->hover = c.hover;
        const auto [top, count] = label(c.colour);
        EXPECT_EQ(top, normalTop + c.drop) << c.state;
        EXPECT_EQ(count, normalCount) << c.state;
    }
}

TEST_F(Buttons, ThumbsFollowTheDragInsideTheirTrackAndReportIt)
{
    window = new RecorderGump(100, 100, 200, 200);
    CGumpManager::AddGump(window, nullptr);
    auto* thumb = new CThumbGump(180, 20, true, 180, window, Ids::THUMB);
    CGumpManager::AddGump(thumb, window);
    // The lower limit leaves room for the thumb itself, 16 pixels high, so its top travels from 20
    // to 164, a distance of 144.
    EXPECT_EQ(thumb->maxY, 180 - 16);
    // A range of zero puts the thumb at the top and must not lead to a division by zero.
    thumb->SetPosition(5, 0);
    EXPECT_EQ(thumb->GetY(), 20);
    thumb->SetPosition(10, 10);
    EXPECT_EQ(thumb->GetY(), 164);
    thumb->SetPosition(5, 10);
    // The product is cut to whole pixels: 145 * 5 / 10 = 72, so the thumb stands at 92.
    EXPECT_EQ(thumb->GetY(), 20 + 145 * 5 / 10);
    thumb->SetPosition(0, 10);
    thumb->OnLButtonDown(4, 6);
    // The grab point is kept: pressed at 6 and dragged to 56, the thumb moves 50 from its start at
    // 20 to 70. Sideways movement has no effect on a vertical thumb, as the next drag shows.
    thumb->OnMouseDrag(4, 56); // 50 down
    EXPECT_EQ(thumb->GetY(), 70);
    EXPECT_EQ(thumb->GetX(), 180);
    thumb->OnMouseDrag(30, 500);
    EXPECT_EQ(thumb->GetY(), 164);
    EXPECT_EQ(thumb->GetX(), 180);
    thumb->OnLButtonUp(0, 0);
    // The window is told the distance from the top of the track and the full travel, not y itself:
    // 70 - 20 = 50 of 144. Placing the thumb through SetPosition reports nothing.
    EXPECT_EQ(window->log, (std::vector<std::string>{"scroll 50,144", "scroll 144,144", "end 144,144"}));
    // A text thumb over no text stays at the top of its track.
    thumb->SetPositionByText({}, 0, 100, 0, 0);
    EXPECT_EQ(thumb->GetY(), 20);
    // Position 2 among four lines must lie strictly between the two ends of the track.
    thumb->SetPositionByText({"one", "two", "three", "four"}, 0, 100, 2, 0);
    EXPECT_GT(thumb->GetY(), 20);
    EXPECT_LT(thumb->GetY(), 164);
}

TEST_F(Buttons, CheckBoxesFlipOnReleaseUnlessDisabled)
{
    window = new RecorderGump;
    CGumpManager::AddGump(window, nullptr);
    auto* box = new CToggleControlGump(10, 10, 0, Ids::CHECK_BOX, Ids::CHECK_BOX + 1, 1, 0, "Check", false,
                                       Ids::CHECK_BOX_DISABLED, Ids::CHECK_BOX_DISABLED + 1);
    CGumpManager::AddGump(box, window);
    int labelW = 0;
    render::FontManager::CalcInfo(1, "Check", &labelW, nullptr, nullptr);
    // The box of 14 pixels, the label and a gap of 4 are rounded up to an even width; a label of
    // 31 would give 49 and so 50.
    EXPECT_EQ(box->width, ((14 + labelW + 4) + 1) & ~1);
    EXPECT_EQ(box->height, 14);
    box->OnLButtonDown(2, 2);
    box->OnLButtonUp(2, 2);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(window->log, std::vector<std::string>{"control"});
    const datakit::Image checked = datakit::FrameworkGumpPicture(Ids::CHECK_BOX + 1);
    EXPECT_EQ(box->frames[0].bitmap->at(5, 5), checked.at(5, 5));
    box->disabled = true;
    box->OnLButtonDown(2, 2);
    box->OnLButtonUp(2, 2);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(window->log.size(), 1u);
    // The flag was set as a plain field, so the frame is drawn again before its pixels are
    // compared.
    box->Redraw();
    const datakit::Image disabled = datakit::FrameworkGumpPicture(Ids::CHECK_BOX_DISABLED + 1);
    EXPECT_EQ(box->frames[0].bitmap->at(5, 5), disabled.at(5, 5));
    // Hover art shows once the owner set it.
    box->hoverUncheckedArt = Ids::CHECK_BOX_HOVER;
    box->hoverCheckedArt = Ids::CHECK_BOX_HOVER + 1;
    // The box is still disabled and checked here, and the checked hover picture is expected all
    // the same.
    box->OnMouseOver(2, 2);
    const datakit::Image hover = datakit::FrameworkGumpPicture(Ids::CHECK_BOX_HOVER + 1);
    EXPECT_EQ(box->frames[0].bitmap->at(5, 5), hover.at(5, 5));
}

TEST_F(Buttons, ASimpleButtonTellsItsListenerOnRelease)
{
    struct Listener : ControlListener {
        // Keeps the ids in order, so that a second or a wrong notification would show.
        void Notify(uint32_t id) override { ids.push_back(id); }
        std::vector<uint32_t> ids;
    } listener;
    auto* b = new SimpleButton;
    b->width = 40;
    b->height = 30;
    b->normalArt = Ids::ARROW_UP;
    b->pressedArt = Ids::ARROW_DOWN;
    b->listener = &listener;
    b->listenerId = 42;
    b->MakeFrame(0, 40, 30);
    CGumpManager::AddGump(b, nullptr);
    // Row 0 and column 0 do not belong to the hit area, which starts at (1, 1).
    EXPECT_FALSE(b->HitTest(0, 5));
    EXPECT_FALSE(b->HitTest(5, 0));
    EXPECT_TRUE(b->HitTest(1, 1));
    EXPECT_FALSE(b->IsDisposable());
    b->OnLButtonDown(5, 5);
    EXPECT_EQ(b->CurrentArt(), Ids::ARROW_DOWN);
    b->OnLButtonUp(5, 5);
    EXPECT_EQ(listener.ids, std::vector<uint32_t>{42});
    EXPECT_EQ(b->CurrentArt(), Ids::ARROW_UP);
    CGumpManager::CloseAllGumps();
    // CloseAllGumps passes over a gump that is not disposable, so the button is still in the list
    // and the test has to delete it.
    EXPECT_EQ(CGumpManager::Head(), b);
    delete b;
}

} // namespace

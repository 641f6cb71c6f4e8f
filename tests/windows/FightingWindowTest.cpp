// The fighting style window: its two modes as radio buttons, the sliders shown only in mode 1,
// Apply's choice as it goes out in the war-mode message and comes back on reopening, and the pixel
// hit test the book-like windows share.
#include "windows/WindowFixture.h"

#include "gumps/ThumbGump.h"
#include "windows/DumbGump.h"
#include "windows/FightingGump.h"

#include <gtest/gtest.h>

namespace {

class FightingWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        CFightingGump::state().remembered = {};
    }
    CFightingGump* open()
    {
        auto* w = new CFightingGump(20, 20);
        CGumpManager::AddGump(w, nullptr);
        return w;
    }
    static void click(CGump* g)
    {
        g->OnLButtonDown(1, 1);
        g->OnLButtonUp(1, 1);
    }
};

TEST_F(FightingWindow, TheModesAreRadioButtonsAndOnlyModeOneShowsTheSliders)
{
    CFightingGump* w = open();
    EXPECT_FALSE(w->ModeOne());
    EXPECT_FALSE(w->slider1->visible);
    const int before = w->slider1->x;
    w->Nudge(w->slider1, 1);
    EXPECT_EQ(w->slider1->x, before) << "the arrows do nothing in mode 0";
    click(w->modeOne);
    EXPECT_TRUE(w->ModeOne());
    EXPECT_EQ(w->modeZero->currentFrame, 0);
    EXPECT_TRUE(w->slider1->visible && w->slider2->visible);
    click(w->modeOne);
    EXPECT_TRUE(w->ModeOne()) << "a mode cannot be switched off";
    click(w->modeZero);
    EXPECT_FALSE(w->ModeOne());
}

TEST_F(FightingWindow, ApplySendsTheChoiceAndReopeningShowsIt)
{
    CFightingGump* w = open();
    click(w->modeOne);
    for (int i = 0; i < 21; ++i)
        w->Nudge(w->slider1, 1);
    w->Nudge(w->slider2, 1000);
    input.war = true;
    w->Apply();
    const std::vector<Bytes> messages = sentWithId(0x72);
    ASSERT_EQ(messages.size(), 1u);
    const int value1 = 21 * 100 / (w->slider1->maxX - w->slider1->minX);
    EXPECT_EQ(messages[0], (Bytes{0x72, 1, 1, uint8_t(value1), uint8_t(w->SliderValue(w->slider2))}))
        << "the player's war flag first, then mode and values";
    const std::vector<int> sent = {1, value1};
    w->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(CFightingGump::state().open, nullptr);

    CFightingGump* again = open();
    EXPECT_TRUE(again->ModeOne());
    EXPECT_EQ(again->SliderValue(again->slider1), sent[1]);
    click(again->modeZero);
    again->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_TRUE(open()->ModeOne()) << "a change without Apply is forgotten";
}

// The server's war-mode message carries the fighting style after its war flag: the window opens
// with that choice as it does with an applied one.
TEST_F(FightingWindow, TheServersWarModeMessageIsTheChoiceTheWindowOpensWith)
{
    deliver(Bytes{0x72, 0, 1, 40, 60});
    CFightingGump* w = open();
    EXPECT_TRUE(w->ModeOne());
    EXPECT_EQ(w->SliderValue(w->slider1), 40);
    EXPECT_EQ(w->SliderValue(w->slider2), 60);
    w->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();

    deliver(Bytes{0x72, 1, 0, 0, 0});
    w = open();
    EXPECT_FALSE(w->ModeOne());
    EXPECT_EQ(w->SliderValue(w->slider1), 0);
}

// A slider's values span its thumb's travel, the track less the thumb's width: a value the
// server sent goes back unchanged by an Apply that touched nothing, and a thumb at either end
// reads 0 or 100.
TEST_F(FightingWindow, TheThumbsTravelSpansTheValuesBothWays)
{
    struct Case {
        uint8_t value1, value2;
    };
    for (const Case c : {Case{0, 100}, Case{40, 60}, Case{50, 50}, Case{100, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.value1) << ", " << int(c.value2));
        deliver(Bytes{0x72, 0, 1, c.value1, c.value2});
        CFightingGump* w = open();
        ASSERT_GT(w->slider1->maxX, w->slider1->minX);
        sent();
        w->Apply();
        EXPECT_EQ(sentWithId(0x72), (std::vector<Bytes>{Bytes{0x72, 0, 1, c.value1, c.value2}}));
        w->Nudge(w->slider1, 1000);
        w->Nudge(w->slider2, -1000);
        EXPECT_EQ(w->SliderValue(w->slider1), 100) << "the right end";
        EXPECT_EQ(w->SliderValue(w->slider2), 0) << "the left end";
        w->OnRButtonUp(1, 1);
        CGumpManager::DeletePending();
    }
}

// Each slider's thumb shows its pressed look (art 2118) while the pointer is on it, as the amount
// window's does.
TEST_F(FightingWindow, AThumbUnderThePointerShowsItsPressedLook)
{
    shell.pixels.assign(size_t(shell.width) * size_t(shell.height), 0);
    CFightingGump* w = open();
    click(w->modeOne);
    for (CThumbGump* thumb : {w->slider1.get(), w->slider2.get()}) {
        int sx = 0, sy = 0;
        thumb->GumpToScreenCoords(sx, sy);
        // The thumb's place on the screen as it is presented.
        std::vector<uint16_t> shown;
        shell.onPresent = [&] {
            shown.clear();
            for (int y = 0; y < thumb->height; ++y)
                for (int x = 0; x < thumb->width; ++x)
                    shown.push_back(shell.at(sx + x, sy + y));
        };
        drawFrame();
        const std::vector<uint16_t> resting = shown;
        thumb->OnMouseOver(1, 1);
        drawFrame();
        const std::vector<uint16_t> hovered = shown;
        // The pressed art alone over the hovered window: only its transparent pixels let the
        // window through.
        auto* pressed = new CDumbGump(sx, sy, 0, thumb->width, thumb->height, 0, nullptr, 2118);
        CGumpManager::AddGump(pressed, nullptr);
        drawFrame();
        const std::vector<uint16_t> withArtOnTop = shown;
        ASSERT_EQ(hovered.size(), size_t(thumb->width * thumb->height));
        EXPECT_NE(hovered, resting);
        EXPECT_EQ(hovered, withArtOnTop);
        CGumpManager::DeleteLater(pressed);
        CGumpManager::DeletePending();
        thumb->OnMouseLeave();
        shell.onPresent = nullptr;
    }
}

TEST_F(FightingWindow, ThePixelHitTestMissesTransparentPixels)
{
    CFightingGump* w = open();
    EXPECT_FALSE(WindowPixelHitTest(w, 0, 0)) << "the picture's corner is see-through";
    EXPECT_TRUE(WindowPixelHitTest(w, 5, 5));
    EXPECT_FALSE(WindowPixelHitTest(w, -1, 5));
    w->Minimize();
    EXPECT_FALSE(WindowPixelHitTest(w, 100, 100)) << "minimised, only the small picture counts";
    w->OnLButtonDown(5, 5);
    w->OnLButtonUp(5, 5);
    w->OnLButtonDown(5, 5);
    w->OnLButtonUp(5, 5);
    EXPECT_FALSE(w->IsMinimized()) << "a double click restores it";
}

} // namespace

// The picker menus from the shard to their windows and back: which window a menu opens, the
// object strip's scrolling and choosing, the text picker's boxes, and the exact answers.
#include "windows/WindowFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/InputControlGump.h"
#include "gumps/ToggleControlGump.h"
#include "render/ArtLookup.h"
#include "render/GraphicManager.h"
#include "render/Pixel.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/PickerGumps.h"
#include "windows/ResizeGump.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testshard;
using W = datakit::DemoWorld;

// The helper answer() spells out these four bytes as 40 00 01 23, so the two must change together.
constexpr uint32_t MENU_SERIAL = 0x40000123;

class PickerWindows : public WindowFixture {
protected:
    // Walks the window list from its head and returns the first match, skipping windows already
    // marked as closing. The cast is unchecked, so the name given must belong to a window of type
    // T.
    template <class T> T* find(const char* name)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (!g->closing && std::string(g->GetName()) == name)
                return static_cast<T*>(g);
        return nullptr;
    }
    CObjPickerGump* objectPicker() { return find<CObjPickerGump>("objpicker gump"); }
    CStringPickerGump* textPicker() { return find<CStringPickerGump>("stringpicker gump"); }
    // Builds the one reply a menu may give: the id 0x7D, the menu's serial, the menu number 9 that
    // the tests pass in, then index, graphic and hue, each high byte first. An index of 5 becomes
    // 00 05.
    static Bytes answer(uint16_t index, uint16_t graphic, uint16_t hue)
    {
        return {0x7D,
                0x40,
                0x00,
                0x01,
                0x23,
                0x00,
                0x09,
                uint8_t(index >> 8),
                uint8_t(index),
                uint8_t(graphic >> 8),
                uint8_t(graphic),
                uint8_t(hue >> 8),
                uint8_t(hue)};
    }
    static void click(CGump* g, int px, int py)
    {
        g->OnLButtonDown(px, py);
        g->OnLButtonUp(px, py);
    }
    // Runs a scroll to its end. The bound of 200 updates turns a scroll that never ends into a
    // failure instead of a hang. The assertion leaves only this helper, so the calling test goes
    // on after it fails.
    static void settle(CObjPickerGump* picker)
    {
        for (int i = 0; i < 200 && picker->scrolling; ++i)
            picker->Update();
        ASSERT_FALSE(picker->scrolling) << "every scroll ends";
    }
};

TEST_F(PickerWindows, TheFirstEntrysGraphicChoosesTheWindow)
{
    // Graphic 0 comes first here, so the menu opens as text although its second entry has a
    // picture.
    deliver(ts::PickerMenuMessage(MENU_SERIAL, 9, "Which?", {{0, 0, "words"}, {W::GLASS, 0, "glass"}}));
    EXPECT_TRUE(textPicker());
    EXPECT_EQ(CGumpManager::GetModal(), textPicker());
    EXPECT_FALSE(objectPicker());
    // The same two entries in the other order: now a picture comes first and the object strip
    // opens.
    deliver(ts::PickerMenuMessage(MENU_SERIAL, 9, "Which?", {{W::GLASS, 0, "glass"}, {0, 0, "words"}}));
    EXPECT_TRUE(objectPicker());
}

TEST_F(PickerWindows, ARightClickAnswersNothingChosen)
{
    deliver(ts::PickerMenuMessage(MENU_SERIAL, 9, "Pick", {{W::GLASS, 5, "glass"}}));
    CObjPickerGump* picker = objectPicker();
    ASSERT_TRUE(picker);
    picker->OnRButtonUp(10, 10);
    CGumpManager::DeletePending();
    // The whole list of replies is compared after the closed window is deleted, so a second answer
    // sent on deletion would fail here too.
    EXPECT_EQ(sentWithId(0x7D), (std::vector<Bytes>{answer(0, 0, 0)}));
}

TEST_F(PickerWindows, ADoubleClickOnTheThirdPictureAfterTwoScrollsAnswersTheFifth)
{
    deliver(ts::PickerMenuMessage(MENU_SERIAL, 9, "Pick",
                                  {{W::GLASS, 1, ""},
                                   {W::ALE, 2, ""},
                                   {W::CRATE, 3, ""},
                                   {W::BARREL, 4, ""},
                                   {W::GLASS, 5, "fifth"},
                                   {W::ALE, 6, ""}}));
    CObjPickerGump* picker = objectPicker();
    ASSERT_TRUE(picker);
    picker->ScrollRight();
    settle(picker);
    picker->ScrollRight();
    settle(picker);
    // firstShown counts from 0, so two scrolls bring the crate, the third entry, to the strip's
    // left end.
    ASSERT_EQ(picker->firstShown, 2);
    // Past the crate (30) and the barrel (22): the glass of entry 5.
    const int px = CObjPickerGump::STRIP.left + 30 + 22 + 3, py = 60;
    picker->OnMouseOver(px, py);
    // The window counts entries from 0 while the answer counts from 1: entry 4 here is sent as 5
    // below, which leaves index 0 free to mean nothing chosen.
    EXPECT_EQ(picker->underPointer, 4);
    EXPECT_EQ(picker->nameLine->GetText(), "fifth");
    // Two full clicks on the same spot make the double click, and together they must yield exactly
    // one answer.
    click(picker, px, py);
    click(picker, px, py);
    CGumpManager::DeletePending();
    EXPECT_EQ(sentWithId(0x7D), (std::vector<Bytes>{answer(5, W::GLASS, 5)}));
}

TEST_F(PickerWindows, ScrollsEndAlsoForPicturesTooNarrowForASpeed)
{
    // Built directly instead of through a message, so the test has to add the window to the
    // manager itself.
    CObjPickerGump* picker = new CObjPickerGump(0, 0, "Narrow", MENU_SERIAL, 9,
                                                {{W::LAMP, 0, ""}, {W::GLASS, 0, ""}, {0x3FFF, 0, "none"}});
    CGumpManager::AddGump(picker, nullptr);
    picker->ScrollRight();
    // The speed comes out as 0 for this picture, yet the scroll must still finish and move on by
    // one entry.
    EXPECT_EQ(picker->scrollSpeed, 0);
    settle(picker);
    EXPECT_EQ(picker->firstShown, 1);
    picker->ScrollLeft();
    settle(picker);
    EXPECT_EQ(picker->firstShown, 0);
    picker->ScrollLeft();
    EXPECT_FALSE(picker->scrolling) << "nothing before the first";
    // Two scrolls lead from entry 0 to entry 2, the last one, where a further scroll must not even
    // start.
    for (int i = 0; i < 2; ++i) {
        picker->ScrollRight();
        settle(picker);
    }
    EXPECT_EQ(picker->firstShown, 2);
    picker->ScrollRight();
    EXPECT_FALSE(picker->scrolling) << "nothing after the last";
    // A picture without any art takes room under the pointer but cannot be chosen.
    EXPECT_EQ(picker->EntryAt(CObjPickerGump::STRIP.left + 1, 60, false), 2);
    EXPECT_EQ(picker->EntryAt(CObjPickerGump::STRIP.left + 1, 60, true), -1);
}

TEST_F(PickerWindows, OnA565DisplayTheWholeStripIsConverted)
{
    const auto use565 = Options::state().Use565;
    Options::state().Use565 = 1;
    CObjPickerGump* picker = new CObjPickerGump(0, 0, "Pick", MENU_SERIAL, 9, {{W::GLASS, 0, ""}});
    CGumpManager::AddGump(picker, nullptr);
    // The option is shared state and matters only while the window is built and added. It is put
    // back before the first assertion, which could otherwise leave the test with it still set.
    Options::state().Use565 = use565;
    const render::ArtImage* art = render::GetArtItem(0x4000 + W::GLASS);
    ASSERT_TRUE(art);
    const render::Rect& strip = CObjPickerGump::STRIP;
    // The picture is centred in the strip's height. The bottom row belongs to the strip, hence the
    // 1 added: rows 30 to 129 make 100, so a picture 40 high would start at 30 + 30 = 60.
    const int top = strip.top + (strip.bottom - strip.top + 1 - art->height()) / 2;
    const render::Bitmap16& frame = *picker->frames[0].bitmap;
    int picture = 0;
    for (int dy = 0; dy < art->height(); ++dy)
        for (int dx = 0; dx < art->width(); ++dx) {
            const render::Pixel v = render::GetArtPixel(art, dx, dy);
            const render::Pixel shown = frame.at(strip.left + dx, top + dy);
            // A zero pixel of the art is see-through, so the strip's dark ground must show there,
            // and it must be converted as well.
            if (v) {
                ++picture;
                ASSERT_EQ(shown, render::To565(v)) << dx << "," << dy;
            } else {
                ASSERT_EQ(shown, render::To565(render::GraphicManager::RGBToPixel(8, 8, 8)))
                    << dx << "," << dy;
            }
        }
    // Without this, art made only of see-through pixels would pass with no picture pixel compared.
    EXPECT_GT(picture, 0);
}

TEST_F(PickerWindows, TheTextPickerKeepsOneBoxOnAndAnswersIt)
{
    deliver(ts::PickerMenuMessage(MENU_SERIAL, 9, "Which one?", {{0, 0, "first"}, {77, 0, "second"}}));
    CStringPickerGump* picker = textPicker();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->boxes.size(), 2u);
    picker->Accept();
    EXPECT_TRUE(sentWithId(0x7D).empty()) << "nothing chosen yet";
    // Either sign is enough: a window named as the waiting box, or the picker no longer being the
    // modal window.
    EXPECT_TRUE(find<CGump>("waiting gump") || CGumpManager::GetModal() != picker);

    click(picker->boxes[0], 2, 2);
    click(picker->boxes[1], 2, 2);
    EXPECT_FALSE(picker->boxes[0]->checked);
    EXPECT_TRUE(picker->boxes[1]->checked);
    click(picker->boxes[1], 2, 2);
    EXPECT_TRUE(picker->boxes[1]->checked) << "a box that is on stays on";
    picker->Accept();
    CGumpManager::DeletePending();
    // The second box answers as index 2, and the graphic 77 of its entry goes back unchanged.
    EXPECT_EQ(sentWithId(0x7D), (std::vector<Bytes>{answer(2, 77, 0)}));
}

TEST_F(PickerWindows, TheTextPickerGrowsWithItsWrappedLinesAndCancelAnswersZero)
{
    auto* shortOne = new CStringPickerGump("T", MENU_SERIAL, 9, {{0, 0, "short"}});
    // Two words of 60 letters with one space between them give the text a place to wrap.
    auto* longOne = new CStringPickerGump("T", MENU_SERIAL, 9,
                                          {{0, 0, std::string(60, 'w') + " " + std::string(60, 'w')}});
    CGumpManager::AddGump(shortOne, nullptr);
    CGumpManager::AddGump(longOne, nullptr);
    EXPECT_GT(longOne->height, shortOne->height);
    longOne->OnRButtonUp(1, 1);
    shortOne->Decline();
    CGumpManager::DeletePending();
    // Both windows carry the same serial and number, so a right click on one and Decline on the
    // other give two equal answers.
    EXPECT_EQ(sentWithId(0x7D), (std::vector<Bytes>{answer(0, 0, 0), answer(0, 0, 0)}));
}

TEST_F(PickerWindows, TheResizeOutlineKeepsItsBoundsAndAnEvenWidth)
{
    // Stands in for a resizable window and records what the outline reports; got stays empty until
    // OnResize is called.
    struct Owner : CGump {
        Owner() { width = 200, height = 300, x = 10, y = 20; }
        void OnResize(int w, int h, int t) override { got = {w, h, t}; }
        std::vector<int> got;
    };
    // Pressed on the owner's handle at (100, 290) of the owner.
    shell.pointerX = 110;
    shell.pointerY = 310;
    auto* owner = new Owner;
    CGumpManager::AddGump(owner, nullptr);
    // The least and greatest width are both 200, which pins the width, while the height may run
    // from 220 to 400. The 7 comes back to the owner as the last argument of OnResize.
    CResizeGump* outline = CResizeGump::Open(owner, 200, 220, 200, 400, 7);
    ASSERT_TRUE(outline);
    // The pointer rises from 290 to 100, which would make the height 300 - 190 = 110, so the lower
    // bound of 220 holds.
    outline->OnMouseDrag(150, 100);
    EXPECT_EQ(outline->outlineWidth, 200) << "the width never changes";
    EXPECT_EQ(outline->outlineHeight, 220) << "stops at the minimum height";
    // Going down to 500 would give 300 + 210 = 510, so the upper bound of 400 holds.
    outline->OnMouseDrag(100, 500);
    EXPECT_EQ(outline->outlineHeight, 400);
    outline->OnLButtonUp(100, 500);
    EXPECT_EQ(owner->got, (std::vector<int>{200, 400, 7}));

    CResizeGump* wide = CResizeGump::Open(owner, 100, 100, 300, 400);
    // 33 to the right of the press would make the width 233, odd but within the bounds, so only
    // the rounding can make it even.
    wide->OnMouseDrag(100 + 33, 290);
    EXPECT_EQ(wide->outlineWidth % 2, 0);
    // Without an owner there is nothing to resize, and no outline is made.
    EXPECT_EQ(CResizeGump::Open(nullptr, 1, 1, 2, 2), nullptr);
}

} // namespace

// The menu bar: made by the gump manager's drawing while the player is in the world, its own
// paperdoll and backpack requests, and the folded bar letting clicks through.
#include "WindowFixture.h"

#include "gumps/ToggleControlGump.h"
#include "windows/MenuBarGump.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MenuBar : public WindowFixture {};

TEST_F(MenuBar, TheDrawingMakesTheBarOnceAndHidesItOutsideTheWorld)
{
    drawFrame();
    CGump* bar = CGumpManager::GetMenuBar();
    ASSERT_TRUE(bar);
    EXPECT_STREQ(bar->GetName(), "menubar");
    // A second frame must find the bar already there; a new one each frame would change the
    // pointer.
    drawFrame();
    EXPECT_EQ(CGumpManager::GetMenuBar(), bar);
    // Leaving the world hides the bar at the next drawing but does not delete it, so the old
    // pointer can still be read.
    shell.inWorld = false;
    drawFrame();
    EXPECT_FALSE(bar->visible);
    EXPECT_EQ(CGumpManager::GetGumpAt(10, 10, nullptr, false), nullptr);
}

TEST_F(MenuBar, OwnPaperdollIsAUseOfTheSerialWithTheTopBit)
{
    RequestOwnPaperdoll();
    // After the 0x06 byte comes the serial, high byte first: 0x42 with the top bit set is
    // 0x80000042, sent as 80 00 00 42.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x06, 0x80, 0, 0, 0x42}}));
}

TEST_F(MenuBar, TheBackpackButtonUsesTheWornPackOrNothing)
{
    auto* bar = new MenuBarGump();
    // The third button, after the radar's wide art and the paperdoll's narrow one.
    int wide = 0, narrow = 0, h = 0;
    render::GumpArt::GetSize(MenuBarGump::WIDE_BUTTON_ART, wide, h);
    render::GumpArt::GetSize(MenuBarGump::NARROW_BUTTON_ART, narrow, h);
    CButtonGump* backpack = nullptr;
    // The button is picked out by its x alone: the widths of the two buttons before it plus 30
    // pixels.
    for (CGump* c = bar->firstChild; c; c = c->next)
        if (c->IsButton() && c->x == wide + narrow + 30)
            backpack = static_cast<CButtonGump*>(c);
    ASSERT_TRUE(backpack);
    // Reading the queue empties it, so what follows shows only what the callback sent.
    sent();
    backpack->callback(bar);
    EXPECT_TRUE(sent().empty()) << "nothing worn on the backpack layer";
    // This puts item 0x40000123 on the player's backpack layer, which the callback looks up when
    // it is pressed.
    deliver(worldtest::Msg(0x2E)
                .u32(0x40000123)
                .u16(0x0E75)
                .u8(0)
                .u8(CMobile::LAYER_BACKPACK)
                .u32(PLAYER_SERIAL)
                .u16(0)
                .Fixed());
    ASSERT_TRUE(player->layers[CMobile::LAYER_BACKPACK]);
    backpack->callback(bar);
    // The pack's serial goes out unchanged, without the top bit that marks the paperdoll request.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x06, 0x40, 0, 0x01, 0x23}}));
}

TEST_F(MenuBar, FoldedTheHiddenButtonsLetClicksThrough)
{
    drawFrame();
    auto* bar = static_cast<MenuBarGump*>(CGumpManager::GetMenuBar());
    ASSERT_TRUE(bar);
    EXPECT_NE(CGumpManager::GetGumpAt(100, 10, nullptr, false), nullptr);
    // Unchecking the toggle folds the bar, and the test draws a frame before it looks for the
    // buttons again.
    bar->toggle->checked = false;
    drawFrame();
    EXPECT_EQ(CGumpManager::GetGumpAt(100, 10, nullptr, false), nullptr);
    EXPECT_NE(CGumpManager::GetGumpAt(8, 8, nullptr, false), nullptr) << "the toggle stays";
}

} // namespace

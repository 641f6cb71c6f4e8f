// The pictures of the world view's input: the context menu in its short form with a highlighted
// row and the arrow, over a patterned screen.
#include "WorldGumpFixture.h"
#include "render/GoldenImage.h"

#include "datakit/LanguageFormats.h"
#include "gumps/PopupMenu.h"
#include "render/UnicodeFont.h"
#include "world/FeatureFlags.h"

namespace {

// This derives from the fixture without a map view, so the menu is drawn straight over the
// pattern. That fixture's TearDown does not close menus, which is why the test cleans up itself.
class WorldInputGolden : public WorldGumpFixture {
protected:
    void fillScreen()
    {
        // The first colour steps every 16 columns and the second every 12 rows, each wrapping
        // after 32 steps, at x = 512 and y = 384. The low bit is set so that no pixel is 0.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shell.at(x, y) = render::MakePixel((x / 16) % 32, (y / 12) % 32, 12) | 1;
    }
};

TEST_F(WorldInputGolden, ContextMenuWithAHighlightedRowAndTheArrow)
{
    ClientFeatureFlags::state().contextMenus = 1;
    item(0x10, datakit::DemoWorld::ALE, datakit::DemoWorld::CENTRE_X + 1, datakit::DemoWorld::CENTRE_Y);
    const uint32_t serial = itemSerial(0x10);
    render::UnicodeSetFont(1);
    input.pressX = 200;
    input.pressY = 150;
    // The message carries text ids relative to TEXT_ID_BASE. Only the low byte is filled in below,
    // so first + 4 must stay under 256.
    const uint16_t first = datakit::DemoTextIds::FIRST_MENU_ENTRY - PopupMenuEntry::TEXT_ID_BASE;
    // Open, Buy (extended), Sell (disabled), Train (red), Bank.
    const std::vector<uint8_t> menu{0x00,
                                    0x01,
                                    uint8_t(serial >> 24),
                                    uint8_t(serial >> 16),
                                    uint8_t(serial >> 8),
                                    uint8_t(serial),
                                    5,
                                    0,
                                    1,
                                    0,
                                    uint8_t(first),
                                    0,
                                    0,
                                    0,
                                    2,
                                    0,
                                    uint8_t(first + 1),
                                    0,
                                    0x02,
                                    0,
                                    3,
                                    0,
                                    uint8_t(first + 2),
                                    0,
                                    0x01,
                                    0,
                                    4,
                                    0,
                                    uint8_t(first + 3),
                                    0,
                                    0x20,
                                    0x7C,
                                    0x00,
                                    0,
                                    5,
                                    0,
                                    uint8_t(first + 4),
                                    0,
                                    0};
    CPopupMenuMgr::Request(serial);
    CPopupMenuMgr::HandleMenuMessage(menu.data(), menu.size());
    CPopupMenuMgr* popup = CPopupMenuMgr::state().current;
    ASSERT_NE(popup, nullptr);
    // One and a half row heights below the margin is the middle of the second row: with rows of 20
    // that is 30, between 20 and 40. This highlights Buy, the extended entry.
    popup->OnMouseOver(CPopupMenuMgr::MARGIN + 1, CPopupMenuMgr::MARGIN + popup->rowHeight * 3 / 2);
    fillScreen();
    EXPECT_TRUE(rendertest::PresentedFrameMatches(
        shell, [&] { drawFrame(); }, "popup_menu_555", "gumps/golden"));
    // The menu state, feature flags and font are shared by all tests, so they are put back here.
    // The closed menu is deleted before the state is cleared.
    CPopupMenuMgr::Close();
    CGumpManager::DeletePending();
    CPopupMenuMgr::state() = {};
    ClientFeatureFlags::Reset();
    render::UnicodeSetFont(0);
}

} // namespace

// The item-property window's pictures, compared pixel for pixel: open in "Always Up" at its saved
// place, open beside the pointer in "Follow Mouse" with its companion icon, and the closed icon
// of each mode.
#include "gumps/WorldGumpFixture.h"
#include "render/GoldenImage.h"

#include "datakit/LanguageFormats.h"

#include "core/UnicodeString.h"
#include "gumps/LanguageManager.h"
#include "windows/NewItemPropGump.h"
#include "world/ItemPropManager.h"

namespace {

using IPM = CItemPropManager;

// The shell's texts: localized lines from the language manager.
class PropTexts : public NullItemPropServices {
public:
    void getString(UnicodeString& out, uint32_t id) override { LanguageManager::getString(out, id); }
};

class ItemPropGolden : public WorldGumpFixture {
protected:
    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        makePlayer(datakit::DemoWorld::CENTRE_X, datakit::DemoWorld::CENTRE_Y, 0);
        ClientFeatureFlags::state().itemProperties = 1;
        IPM::state().cache.clear();
        IPM::SetServices(&texts);
        CNewItemPropGump::Reset();
        item(0x100, datakit::DemoWorld::ALE, datakit::DemoWorld::CENTRE_X + 1, datakit::DemoWorld::CENTRE_Y);
        IPM::Forget(itemSerial(0x100));
        IPM::StoreProperties(itemSerial(0x100), 1, datakit::DemoTextIds::GREETING, nullptr);
        IPM::StoreProperties(itemSerial(0x100), 1, datakit::DemoTextIds::FIRST_MENU_ENTRY, nullptr);
        IPM::StoreProperties(itemSerial(0x100), 1, datakit::DemoTextIds::FIRST_MENU_ENTRY + 1, nullptr);
        IPM::RequestDone(itemSerial(0x100));
    }
    void TearDown() override
    {
        CNewItemPropGump::Reset();
        IPM::state().cache.clear();
        IPM::SetServices(nullptr);
        ClientFeatureFlags::Reset();
        WorldGumpFixture::TearDown();
    }
    PropTexts texts;

    std::vector<uint16_t> present()
    {
        for (uint16_t& p : shell.pixels)
            p = render::MakePixel(4, 6, 10) | 1;
        return rendertest::PresentedFrame(shell, [&] { drawFrame(); });
    }
    ::testing::AssertionResult matches(const std::string& name, const std::vector<uint16_t>& picture)
    {
        return rendertest::FrameMatchesGolden(name, picture, shell.width, shell.height, "windows/golden");
    }
};

TEST_F(ItemPropGolden, AlwaysUpAtTheSavedPlace)
{
    CNewItemPropGump::SetMode(CNewItemPropGump::ALWAYS_UP, false);
    CNewItemPropGump::state().savedX = 40;
    CNewItemPropGump::state().savedY = 60;
    CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
    ASSERT_NE(CNewItemPropGump::Find(), nullptr);
    EXPECT_TRUE(matches("item_props_always_up_555", present()));
}

TEST_F(ItemPropGolden, FollowMouseBesideThePointerWithItsIcon)
{
    CNewItemPropGump::SetMode(CNewItemPropGump::FOLLOW_MOUSE, false);
    CNewItemPropGump::state().savedX = 500;
    CNewItemPropGump::state().savedY = 20;
    shell.pointerX = 320;
    shell.pointerY = 240;
    CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
    GumpServicesScope::clock += CNewItemPropGump::HOVER_DELAY_MS;
    CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
    ASSERT_NE(CNewItemPropGump::Find(), nullptr);
    ASSERT_FALSE(CNewItemPropGump::Find()->minimised);
    EXPECT_TRUE(matches("item_props_follow_mouse_555", present()));
}

TEST_F(ItemPropGolden, ClosedIconsOfTheModes)
{
    // One window is all the program has; the icons of the modes are drawn one after another into
    // the same frame. "Always Up" opens at once at the saved place, so its cell stays empty.
    std::vector<uint16_t> picture(640 * 480, render::MakePixel(4, 6, 10) | 1);
    for (int mode = 0; mode < CNewItemPropGump::MODES; ++mode) {
        CNewItemPropGump::SetMode(mode, false);
        auto* w = new CNewItemPropGump(20 + 40 * mode, 20);
        std::vector<uint16_t> frame = present();
        for (int y = 20; y < 60; ++y)
            for (int x = 20 + 40 * mode; x < 60 + 40 * mode; ++x)
                picture[size_t(y) * 640 + size_t(x)] = frame[size_t(y) * 640 + size_t(x)];
        delete w;
    }
    EXPECT_TRUE(matches("item_props_icons_555", picture));
}

} // namespace

// The periphery windows drawn from the data kit's art, compared pixel for pixel: the server's hue
// picker with its preview and a chosen swatch.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "testshard/PeripheryFixtures.h"
#include "windows/HueGumps.h"

namespace {

namespace ts = testshard;

class PeripheryGolden : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        shell.inWorld = false;
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        std::vector<uint16_t> presented;
        shell.onPresent = [&] { presented = shell.picture(); };
        drawFrame();
        if (presented.empty())
            return ::testing::AssertionFailure() << "nothing was presented";
        return rendertest::MatchesGolden(name, presented.data(), shell.width, shell.height,
                                         platform::PixelLayout::RGB555, "windows/golden");
    }
};

TEST_F(PeripheryGolden, HuePickerWithPreviewAndCross)
{
    deliver(ts::HuePickerMessage(0x40000321, 1, datakit::DemoWorld::GLASS));
    CGump* g = CGumpManager::Head();
    while (g && !g->IsHueGump())
        g = g->next;
    ASSERT_TRUE(g);
    auto* picker = static_cast<CHueGump*>(g);
    picker->OnLButtonDown(34 + 8 * 7, 34 + 8 * 3);
    picker->OnLButtonUp(34 + 8 * 7, 34 + 8 * 3);
    picker->Brighter();
    EXPECT_TRUE(matches("hue_picker_555"));
}

} // namespace

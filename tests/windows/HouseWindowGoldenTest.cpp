// The house design window's pictures from fixed pages, compared pixel for pixel with its buttons:
// a wall record with its alternates beside the storey buttons of a three-storey house, the
// stairs page with its divider and text boxes, and the door page's markers.
#include "HouseWindowFixture.h"
#include "render/GoldenImage.h"

#include "gumps/ToggleControlGump.h"

namespace {

using G = CHouseComponentsGump;

class HouseWindowGolden : public HouseWindowFixture {
protected:
    void SetUp() override
    {
        HouseWindowFixture::SetUp();
        window = startDesign();
        ASSERT_NE(window, nullptr);
        window->MoveTo(0, 100, true, nullptr, false);
    }
    ::testing::AssertionResult matches(const char* name)
    {
        for (uint16_t& p : shell.pixels)
            p = render::MakePixel(4, 6, 10) | 1;
        return rendertest::PresentedFrameMatches(shell, [&] { drawFrame(); }, name, "windows/golden",
                                                 {100, G::HEIGHT});
    }

    G* window = nullptr;
};

TEST_F(HouseWindowGolden, WallRecordWithAlternates)
{
    window->ClickSlot(150, 60);
    window->alternatesBox->checked = true;
    window->alternatesBox->Redraw();
    window->OnControl(window->alternatesBox);
    EXPECT_TRUE(matches("house_window_walls"));
}

TEST_F(HouseWindowGolden, StairsAndDoorPages)
{
    window->OnHouseDesignCommand(G::CMD_STAIRS_PAGE);
    EXPECT_TRUE(matches("house_window_stairs"));
    window->OnHouseDesignCommand(G::CMD_DOORS_PAGE);
    EXPECT_TRUE(matches("house_window_doors"));
}

} // namespace

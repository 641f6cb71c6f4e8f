// The periphery windows drawn from the data kit's art, compared pixel for pixel: the server's hue
// picker with its preview and a chosen swatch, a bulletin board with an open thread beside a
// message view, and a course chart over the kit's land with its pins and the insertion marker.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "net/MessageBuilders.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/BBMsgGump.h"
#include "windows/BulletinBoard.h"
#include "windows/CourseGump.h"
#include "windows/HueGumps.h"
#include "world/ContainerObj.h"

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

TEST_F(PeripheryGolden, BoardWithAnOpenThreadAndAMessageView)
{
    constexpr uint32_t BOARD = 0x40000B01;
    auto* board = new CContainerObj(BOARD, datakit::DemoWorld::CRATE, 0, true);
    board->PlaceInWorld(PX + 1, PY, 0);
    deliver(ts::BoardOpenMessage(BOARD, "Town board"));
    const uint32_t messages[] = {0x40000C01, 0x40000C02, 0x40000C03};
    for (uint32_t m : messages)
        deliver(ts::BoardItemMessage(m, BOARD));
    deliver(ts::BoardSummaryMessage(BOARD, messages[0], 0, "Ann", "Wolves by the mill", "noon"));
    deliver(ts::BoardSummaryMessage(BOARD, messages[1], messages[0], "Bo", "Seen them", "one"));
    deliver(ts::BoardSummaryMessage(BOARD, messages[2], 0, "Cy",
                                    "A very long subject that runs past the line's end", "two"));
    CBBGump* window = CBBGump::Of(board);
    ASSERT_TRUE(window);
    window->Toggle(window->lines[0]);
    window->x = 0;
    window->y = 0;
    deliver(ts::BoardBodyMessage(BOARD, messages[1], "Bo", "Seen them", "one",
                                 {"North of the mill,", "at dusk."}));
    EXPECT_TRUE(matches("bulletin_board_555"));
}

TEST_F(PeripheryGolden, CourseChartWithPinsAndTheMarker)
{
    constexpr uint32_t CHART = 0x40000E01;
    CObjectManager::HandleMove(CHART, datakit::DemoWorld::CHART, 0, 1, PX + 1, PY, 0, 0, 0, 0);
    auto* map = static_cast<CMapObj*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(CHART)));
    ASSERT_TRUE(map);
    deliver({0x90, 0x40, 0x00, 0x0E, 0x01, 0x13, 0x9D, 0, 0, 0, 0, 0x14, 0, 0x10, 0, 0, 200, 0, 150});
    CCourseGump* chart = CCourseGump::Of(map);
    ASSERT_TRUE(chart);
    chart->SetEditing(true);
    for (const auto& [x, y] :
         {std::pair{20, 20}, std::pair{120, 40}, std::pair{60, 110}, std::pair{170, 130}}) {
        PacketBuffer b(16);
        BuildMapPinEdit(b, CHART, 1, 0, x + CCourseGump::CHART_LEFT, y + CCourseGump::CHART_TOP);
        deliver(built(b));
    }
    chart->OnMouseOver(24 + 70, 31 + 30);
    EXPECT_TRUE(matches("course_chart_555"));
}

} // namespace

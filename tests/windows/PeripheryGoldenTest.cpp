// The periphery windows drawn from the data kit's art, compared pixel for pixel: the server's hue
// picker with its preview and a chosen swatch, a bulletin board with an open thread beside a
// message view, a course chart over the kit's land with its pins and the insertion marker, the
// radar at both sizes, and the two waiting boxes.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "gumps/WaitingGump.h"
#include "net/MessageBuilders.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/BBMsgGump.h"
#include "windows/BulletinBoard.h"
#include "windows/CourseGump.h"
#include "windows/HueGumps.h"
#include "windows/RadarGump.h"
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
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "windows/golden");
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

TEST_F(PeripheryGolden, RadarAtBothSizesOverTheDemoWorld)
{
    // A hued barrel and a crate dropped by the room, over its walls and floor.
    CObjectManager::HandleMove(0x40000F01, datakit::DemoWorld::BARREL, 0, 1, PX - 4, PY - 4, 0, 0, 40, 0);
    CObjectManager::HandleMove(0x40000F02, datakit::DemoWorld::CRATE, 0, 1, PX + 3, PY + 2, 0, 0, 0, 0);
    CObjectManager::AddGlobalLight(6 - CObjectManager::GlobalLight(), false);
    CGump* small = CGumpManager::OpenGump(nullptr, CRadarGump::SMALL_ART, nullptr, false, false);
    ASSERT_TRUE(small && small->IsRadarGump());
    small->MoveTo(20, 20, true, nullptr, false);
    EXPECT_TRUE(matches("radar_small_555"));
    CGump* large = CGumpManager::OpenGump(nullptr, CRadarGump::SMALL_ART, nullptr, false, false);
    CGumpManager::DeletePending();
    ASSERT_TRUE(large && large->IsRadarGump());
    EXPECT_EQ(static_cast<CRadarGump*>(large)->gumpArt, CRadarGump::LARGE_ART);
    EXPECT_TRUE(matches("radar_large_555"));
}

TEST_F(PeripheryGolden, WaitingBoxesBigAndSmall)
{
    // The front end's progress box: big, with the inner frame and the wait-style button.
    auto* progress = new CWaitingGump(-1, -1, "Verifying Account... ", nullptr, true, true, false, true);
    CGumpManager::AddGump(progress, nullptr);
    EXPECT_TRUE(matches("waiting_big_555"));
    delete progress;
    // A notice as the modal message: small, wide text centred in the box, the OK button.
    CGumpManager::OpenModalMessage(u"Connection lost.", nullptr, false, false, false);
    EXPECT_TRUE(matches("waiting_small_555"));
}

} // namespace

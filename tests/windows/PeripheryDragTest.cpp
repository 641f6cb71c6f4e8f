// A press on a periphery window's own background and a drag move the window with the pointer: the
// sign, the hue picker and the course chart, each pressed where no control of its own takes the
// press.
#include "windows/WindowFixture.h"

#include "testshard/PeripheryFixtures.h"
#include "windows/CourseGump.h"
#include "windows/HueGumps.h"
#include "windows/SignGump.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct DragCase {
    const char* name;
    int pressX, pressY;
};

class PeripheryDrag : public WindowFixture, public ::testing::WithParamInterface<DragCase> {
protected:
    CGump* open(const std::string& which)
    {
        if (which == "sign")
            return CSignGump::Open(0x40000F11, 2310, "Closed");
        if (which == "hue_picker") {
            deliver(testshard::HuePickerMessage(0x40000F12, 1, datakit::DemoWorld::GLASS));
            for (CGump* g = CGumpManager::Head(); g; g = g->next)
                if (g->IsHueGump())
                    return g;
            return nullptr;
        }
        constexpr uint32_t CHART = 0x40000F13;
        CObjectManager::HandleMove(CHART, datakit::DemoWorld::CHART, 0, 1, PX + 1, PY, 0, 0, 0, 0);
        auto* map = static_cast<CMapObj*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(CHART)));
        deliver({0x90, 0x40, 0x00, 0x0F, 0x13, 0x13, 0x9D, 0x03, 0xE8, 0x03, 0xE8, 0x05, 0x78, 0x05, 0x14, 0,
                 200, 0, 150});
        return map ? CCourseGump::Of(map) : nullptr;
    }
};

TEST_P(PeripheryDrag, TheWindowFollowsThePointer)
{
    const DragCase& c = GetParam();
    CGump* window = open(c.name);
    ASSERT_NE(window, nullptr);
    window->MoveTo(100, 80, true, nullptr, false);
    window->OnLButtonDown(c.pressX, c.pressY);
    window->OnMouseDrag(c.pressX + 30, c.pressY + 20);
    EXPECT_EQ(std::pair(window->x, window->y), std::pair(130, 100));
    // The next report comes in the moved window's coordinates.
    window->OnMouseDrag(c.pressX - 10, c.pressY);
    EXPECT_EQ(std::pair(window->x, window->y), std::pair(120, 100));
    window->OnLButtonUp(c.pressX - 10, c.pressY);
}

INSTANTIATE_TEST_SUITE_P(Windows, PeripheryDrag,
                         ::testing::Values(DragCase{"sign", 40, 40}, DragCase{"hue_picker", 10, 10},
                                           DragCase{"course_chart", 5, 40}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

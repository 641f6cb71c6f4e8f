// The wiring row of the skills window's resize handle: pressed, it lays an outline over the window
// that only lets it grow downwards, within the screen.
#include "WiringHarness.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "testshard/WorldScenario.h"
#include "windows/ResizeGump.h"
#include "windows/SkillGump.h"
#include "windows/SkillTable.h"

#include <vector>

namespace wiring_skills_window_test {

using namespace wiring;

// Walks the gump list from its head and skips gumps marked closing, so a window on its way out is
// not taken for the open one. The IsSkillGump check is what makes the cast valid.
CSkillGump* SkillsWindow()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && g->IsSkillGump())
            return static_cast<CSkillGump*>(g);
    return nullptr;
}

// A null owner gives null, so the result of SkillsWindow can be passed in unchecked; without that
// test, an outline with no owner window would match it.
CResizeGump* OutlineOver(CGump* owner)
{
    for (CGump* g = CGumpManager::Head(); g && owner; g = g->next)
        if (auto* outline = dynamic_cast<CResizeGump*>(g); outline && outline->ownerWindow == owner)
            return outline;
    return nullptr;
}

// The skills window opened on the shard's skill list, as a player's skills query opens it.
Action OpenSkillsWindow()
{
    return [](World& w) {
        // Set before the list is pushed, since the reply opens the window only if the flag is
        // already up when it is handled.
        w.Run([] { SkillTable::SetOpenSkillGumpOnReply(true); });
        w.Push({testshard::world::SkillListMessage(0, {{0, 500, 500, 0, 1000}})});
        EXPECT_TRUE(w.Until([] { return SkillsWindow() != nullptr; })) << "no skills window";
    };
}

Action PressResizeHandle()
{
    return OnClient([] {
        CSkillGump* window = SkillsWindow();
        // A failed assertion leaves only this lambda; the row still goes on to its expectations
        // and its clean-up.
        ASSERT_NE(window, nullptr);
        // The handle is known by its art among the window's direct children, and its handlers are
        // called directly, so no pointer position matters.
        for (CGump* g = window->firstChild; g; g = g->next)
            if (auto* button = dynamic_cast<CButtonGump*>(g);
                button && button->artId == CSkillGump::RESIZE_ART) {
                button->OnLButtonDown(0, 0);
                button->OnLButtonUp(0, 0);
                return;
            }
        ADD_FAILURE() << "no resize handle on the skills window";
    });
}

Action CloseSkillsWindowAndOutline()
{
    return OnClient([] {
        // Every step here tolerates a missing window or outline, so the clean-up also works after
        // a failed set-up.
        CSkillGump* window = SkillsWindow();
        if (CResizeGump* outline = OutlineOver(window)) {
            // The capture is released before the outline is queued for deletion, so that mouse
            // input is not left tied to a gump that is going away.
            CGumpManager::ReleaseCaptureOf(outline);
            CGumpManager::DeleteLater(outline);
        }
        if (window)
            CGumpManager::DeleteLater(window);
        SkillTable::SetOpenSkillGumpOnReply(false);
    });
}

std::vector<Row> SkillsWindowRows()
{
    return {
        {"SkillsWindowResizeHandleOpensADownwardOutline",
         Then(OpenSkillsWindow(), Then(BeginsHere(), PressResizeHandle())),
         {Holds("an outline over the skills window, its width fixed, its height from the least to the "
                "screen's foot",
                [](const Since&) {
                    CSkillGump* window = SkillsWindow();
                    const CResizeGump* o = OutlineOver(window);
                    // A non-null outline implies a non-null window, so testing it first guards
                    // every read after it. Equal least and greatest widths fix the width; with a
                    // screen 480 high and the window at y 100, the greatest height is 480 - 100 -
                    // 20 = 360.
                    return o && o->outlineWidth == window->width && o->outlineHeight == window->height &&
                           o->minimumWidth == window->width && o->maximumWidth == window->width &&
                           o->minimumHeight == CSkillGump::MIN_HEIGHT &&
                           o->maximumHeight == CGumpManager::ScreenHeight() - window->y - 20;
                })},
         CloseSkillsWindowAndOutline()},
    };
}
INSTANTIATE_TEST_SUITE_P(SkillsWindow, WiringRows, testing::ValuesIn(SkillsWindowRows()), RowName);

} // namespace wiring_skills_window_test

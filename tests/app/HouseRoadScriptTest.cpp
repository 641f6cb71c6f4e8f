// Houses as a player meets them, with scripted pointer events through the whole client's main
// loop against the test shard: a placement target whose ghosts follow the pointer over the world
// (standing on a table where there is one) and whose click answers the shard; then the shard's
// house and design session, where the design window's buttons choose a storey and a floor, a click
// in the world places it, Commit sends the design, the help button opens the house design help, and
// the shard's end of the session takes the window and the tool's target away. The shard reads
// every message byte for byte.
#include "ScriptedRoad.h"

#include "app/AppHouses.h"
#include "app/CApp.h"
#include "datakit/MultiDemo.h"
#include "datakit/WorldDemo.h"
#include "messenger/ContextHelp.h"
#include "platform/TextUnits.h"
#include "render/WorldFrame.h"
#include "testshard/HouseScenario.h"
#include "testshard/LoginScenario.h"
#include "windows/HouseComponentsGump.h"
#include "world/HouseDesigner.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/PlacementPreview.h"
#include "world/PreviewObj.h"

#include <algorithm>
#include <tuple>

// Named: the test sources are compiled in batches, and the wiring rows beside it see the
// harness's PLAYER through a using-directive.
namespace house_road_script_test {

using scripted::CellOnScreen;
using scripted::Click;
using scripted::Middle;
using scripted::On;
using scripted::Step;
using M = datakit::MultiDemo;
using W = datakit::DemoWorld;
namespace housescript = testshard::house;

constexpr uint32_t TABLE_SERIAL = 0x40000010;
constexpr uint32_t CURSOR = 0x00C0FFEE;
constexpr uint32_t PLAYER = 0x00000100;
// The multi's records are announced relative to this point.
constexpr int ANNOUNCED_X = 10, ANNOUNCED_Y = 20, ANNOUNCED_Z = 5;

// Every ghost as (graphic, x, y, z), sorted.
using Ghosts = std::vector<std::tuple<int, int, int, int>>;
Ghosts CurrentGhosts()
{
    Ghosts out;
    for (CPreviewObj* g = CObjectManager::state().lists.previewObjects.head; g; g = g->nextPreview)
        out.emplace_back(g->graphic, g->locX, g->locY, g->locZ);
    std::sort(out.begin(), out.end());
    return out;
}

// The shell's frame services, noting the ghosts each frame drew before they go again, and where
// the pointer stood for them. A step that moves the pointer waits until frames were drawn with it
// there: on a loaded machine the frames of the step before can still be all there is, with the
// ghosts at the pointer's old place, and the first frame after a move finds the cell under the
// pointer in a world drawn before it.
struct GhostRecorder : AppWorldFrameServices {
    void deletePreviewGhosts() override
    {
        drawn = CurrentGhosts();
        scripted::ScreenPoint now;
        MouseManager::GetPointerPos(now.x, now.y);
        framesAtPointer = now.x == pointer.x && now.y == pointer.y ? framesAtPointer + 1 : 1;
        pointer = now;
        AppWorldFrameServices::deletePreviewGhosts();
    }
    bool DrawnAt(scripted::ScreenPoint p) const
    {
        return !drawn.empty() && pointer.x == p.x && pointer.y == p.y && framesAtPointer >= 2;
    }
    Ghosts drawn;
    scripted::ScreenPoint pointer{-1, -1};
    int framesAtPointer = 0;
};

// The ghosts the multi's records give around a cell whose stack top is `base`.
Ghosts ExpectedGhosts(int x, int y, int base)
{
    Ghosts out;
    for (const datakit::MultiRecordDesc& r : datakit::DemoMultiRecords(M::HOUSE_10X10))
        out.emplace_back(r.graphic, x + r.x - ANNOUNCED_X, y + r.y - ANNOUNCED_Y, base + r.z - ANNOUNCED_Z);
    std::sort(out.begin(), out.end());
    return out;
}

std::string MoveTo(scripted::ScreenPoint p)
{
    return "move " + scripted::At(p) + "\nwait 3\n";
}

// A click in the world is taken once no second one can follow (the double-click time), so the
// script lets that time pass on the client's clock.
std::string ClickInWorld(scripted::ScreenPoint p)
{
    return Click(p) + "wait 20\n";
}

class HouseRoadScript : public scripted::ScriptedClient {
protected:
    // The game messages of a kind the shard read, in order.
    std::vector<std::vector<uint8_t>> Received(uint8_t kind) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : scenario->Messages())
            if (m.connection == 'G' && !m.message.empty() && m.message[0] == kind)
                out.push_back(m.message);
        return out;
    }

    std::unique_ptr<testshard::LoginScenario> scenario;
};

TEST_F(HouseRoadScript, GhostsFollowThePointerAndADesignSessionCommitsFromTheWindow)
{
    constexpr int cx = W::CENTRE_X, cy = W::CENTRE_Y;
    testshard::LoginScenarioOptions options;
    options.x = uint16_t(cx);
    options.y = uint16_t(cy);
    options.facet = W::FACET;
    // On the house's first floor, where a designer stands (the house's floor is 7 above the land).
    options.z = 7;
    // The road waits for the script between messages.
    options.timeoutMs = 120000;
    // A table 6 high three cells east of the player, and a placement target for the kit's house.
    options.afterEntry = {
        housescript::ItemMessage(TABLE_SERIAL, W::TABLE, uint16_t(cx + 3), uint16_t(cy), 0),
        housescript::MultiTargetMessage(CURSOR, M::HOUSE_10X10, ANNOUNCED_X, ANNOUNCED_Y, ANNOUNCED_Z)};
    // The placement answered: the house stands where the player stands, and the shard starts its
    // design.
    options.answer = [](const std::vector<uint8_t>& m) -> std::vector<std::vector<uint8_t>> {
        if (m[0] != 0x6C)
            return {};
        return {housescript::HouseMessage(uint16_t(cx), uint16_t(cy)), housescript::DesignActionMessage(4)};
    };
    scenario = std::make_unique<testshard::LoginScenario>(options);
    ASSERT_TRUE(scenario->Start()) << scenario->LastError();
    PointAt(scenario->LoginPort());

    // The frames' ghosts, seen through the shell's frame services from the world's first step on.
    GhostRecorder frames;
    Ghosts onTable, beside;
    scripted::ScreenPoint tablePoint, besidePoint;
    int floor = -1;
    std::u16string helpPage;
    std::vector<Step> steps = scripted::WorldEntrySteps();
    steps.push_back({"placement target",
                     [] {
                         return CApp::InWorld() && PlacementPreview::IsActive() &&
                                CObjectManager::GetObjBySerial(TABLE_SERIAL) != nullptr;
                     },
                     [&] {
                         WorldFrame::SetServices(&frames);
                         tablePoint = CellOnScreen(cx + 3, cy);
                         return "wait 3\n" + MoveTo(tablePoint);
                     }});
    steps.push_back({"over the table", [&] { return frames.DrawnAt(tablePoint); },
                     [&] {
                         onTable = frames.drawn;
                         besidePoint = CellOnScreen(cx + 4, cy + 1);
                         return MoveTo(besidePoint);
                     }});
    steps.push_back({"beside it", [&] { return frames.DrawnAt(besidePoint); },
                     [&] {
                         beside = frames.drawn;
                         return ClickInWorld(besidePoint);
                     }});
    // Storey 1 from its button, the floors page, the first floor of the page.
    steps.push_back({"design window", [] { return scripted::Shown(CHouseComponentsGump::Current()); },
                     [] {
                         CHouseComponentsGump* w = CHouseComponentsGump::Current();
                         return "wait 2\n" + Click(Middle(w->storeyButtons[0])) +
                                Click(On(w, 70 + 8, 40 + 8)) + Click(On(w, 150, 60));
                     }});
    steps.push_back({"place tool", [] { return HouseDesigner::Get().Mode() == HouseDesigner::PLACE; },
                     [&] {
                         floor = HouseDesigner::Get().SelectedPart();
                         const int dy = HouseDesigner::Get().GetViewZOffset();
                         const scripted::ScreenPoint cell = CellOnScreen(cx + 1, cy + 2, dy);
                         return MoveTo(cell) + ClickInWorld(cell);
                     }});
    // The commands page's Commit, then the help button.
    steps.push_back({"placed", [this] { return Received(0xD7).size() >= 2; },
                     [] {
                         CHouseComponentsGump* w = CHouseComponentsGump::Current();
                         return "wait 2\n" + Click(On(w, 69 + 8, 100 + 8)) +
                                Click(Middle(w->commandButtons[4])) + Click(On(w, 460 + 5, 18 + 5));
                     }});
    // The shard ends the session: the design window goes and the tool's target with it.
    steps.push_back({"help", [] { return ContextHelp::Find() != nullptr; },
                     [&] {
                         helpPage = ContextHelp::Find()->PageText();
                         scenario->Push({housescript::DesignActionMessage(5)});
                         return std::string("wait 2\n");
                     }});
    steps.push_back({"design ended", [] { return !CHouseComponentsGump::Current() && !CApp::IsTargeting(); },
                     [] { return std::string("wait 2\nclose\n"); }});

    const auto road = Play(steps);
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario->LastError();

    // The ghosts stand on the table, then on the land beside it.
    EXPECT_EQ(onTable, ExpectedGhosts(cx + 3, cy, 6));
    EXPECT_EQ(beside, ExpectedGhosts(cx + 4, cy + 1, 0));
    // The click answers the target with the cell.
    const auto replies = Received(0x6C);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (std::vector<uint8_t>{0x6C, 1, 0x00, 0xC0, 0xFF, 0xEE, 0, 0, 0, 0, 0, 0,
                                                uint8_t(cx + 4), 0, uint8_t(cy + 1), 0, 0, 0, 0}));
    // Storey 1, the floor one cell east and two south of the house's centre, the commit, the close.
    const auto commands = Received(0xD7);
    const std::vector<std::vector<uint8_t>> expected = {
        housescript::ExpectedCommand(PLAYER, 18, {1}),
        housescript::ExpectedCommand(PLAYER, 6, {uint32_t(floor), 1, 2}),
        housescript::ExpectedCommand(PLAYER, 4),
        // The session's end acknowledged.
        housescript::ExpectedCommand(PLAYER, 12),
    };
    EXPECT_EQ(commands, expected);
    EXPECT_NE(helpPage.find(u"HOUSE DESIGN"), std::u16string::npos) << platform::Utf16ToUtf8(helpPage);
}

} // namespace house_road_script_test

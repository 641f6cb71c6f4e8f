// The wiring rows of the help pages the server points the player to (0xBF 0x17): a topic shown in
// the help viewer, or the menu bar's help button flashing when the viewer is closed, and the place
// the viewer takes in the game view; and a press on a staff call's page text answering a target.
#include "WiringHarness.h"

#include "app/CApp.h"
#include "gumps/ButtonGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "messenger/ContextHelp.h"
#include "render/GraphicManager.h"
#include "testshard/PeripheryFixtures.h"
#include "testshard/TestShard.h"
#include "windows/MenuBarGump.h"
#include "windows/StaffQueue.h"

#include <cstdlib>

namespace wiring_context_help_test {

using namespace wiring;

constexpr uint32_t TOPIC = 1;

// 0xBF 0x17: a help command and its fields.
Bytes HelpCommand(std::vector<uint8_t> fields)
{
    Bytes m{0xBF, 0, 0, 0x00, 0x17};
    m.insert(m.end(), fields.begin(), fields.end());
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

// Command 1: the topic, and whether a closed viewer opens for it.
Bytes ShowTopic(bool open)
{
    return HelpCommand(
        {1, uint8_t(TOPIC >> 24), uint8_t(TOPIC >> 16), uint8_t(TOPIC >> 8), uint8_t(TOPIC), open});
}

// Command 3: the viewer to one of nine places of the game view (1 top left .. 9 bottom right).
Bytes PlaceViewer(uint8_t place)
{
    return HelpCommand({3, place});
}

const Bytes CLEAR_HINT = HelpCommand({2});

Area ButtonArea(CGump* button)
{
    int x = 0, y = 0;
    button->GumpToScreenCoords(x, y);
    return {x, y, x + button->width, y + button->height};
}

// The viewer's place against the game view (the world's picture).
Expect ViewerAt(std::string what, std::function<bool(const CGump&, int viewWidth, int viewHeight)> at)
{
    return Holds(std::move(what), [at](const Since&) {
        const ContextHelp* viewer = ContextHelp::Find();
        return viewer && at(*viewer, render::GraphicManager::GetScreenWidth(),
                            render::GraphicManager::GetScreenHeight());
    });
}

// A staff page call from the mobile beside the player, its text in the page window.
Bytes PageCallFromTheMobile()
{
    testshard::PageCallFixture call;
    call.callId = 7;
    call.customerSerial = MOBILE;
    call.name = "Vess";
    call.shard = "";
    call.text = u"Help";
    return testshard::PageCallMessage(call);
}

// 0x6C: the server's object target.
Bytes TargetRequest()
{
    Bytes m{0x6C, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00};
    m.resize(19, 0);
    return m;
}

uint32_t TargetedSerial(const Bytes& m)
{
    return m.size() < 11 ? 0 : uint32_t(m[7]) << 24 | uint32_t(m[8]) << 16 | uint32_t(m[9]) << 8 | m[10];
}

std::vector<Row> ContextHelpRows()
{
    return {
        // With the viewer closed, a topic the server does not open shows as the help button's flashing.
        {"TopicToTheClosedViewerFlashesTheHelpButton",
         Push({ShowTopic(false)}),
         {Holds("the help button flashes",
                [](const Since& s) {
                    CTextButtonGump* button = MenuBarGump::ContextHelpButton();
                    return button && s.PixelsChanged(ButtonArea(button)) > 0;
                })},
         [](World& w) {
             w.Push({CLEAR_HINT});
             EXPECT_TRUE(w.Until([] {
                 const CTextButtonGump* button = MenuBarGump::ContextHelpButton();
                 return !button || button->flashArt == 0;
             })) << "the help button flashes on";
         }},
        {"TopicOpensTheViewerInTheMiddleOfTheGameView",
         Push({ShowTopic(true)}),
         {WindowOpens("Context Help"), ViewerAt("the viewer's middle at the game view's",
                                                [](const CGump& v, int w, int h) {
                                                    return std::abs(v.x + ContextHelp::WIDTH / 2 - w / 2) <=
                                                               1 &&
                                                           std::abs(v.y + ContextHelp::HEIGHT / 2 - h / 2) <=
                                                               1;
                                                })},
         CloseWindows("Context Help")},
        {"PlaceCommandPutsTheViewerInTheGameViewsLowerRightCorner",
         Push({ShowTopic(true), PlaceViewer(9)}),
         {ViewerAt("the viewer's lower right corner at the game view's",
                   [](const CGump& v, int w, int h) {
                       return v.x + ContextHelp::WIDTH == w && v.y + ContextHelp::HEIGHT == h;
                   })},
         CloseWindows("Context Help")},
        // A staff member answers the server's target by pressing on the call's page text: the target
        // is the caller.
        {"PressOnThePageTextTargetsTheCaller",
         Then(Then(PushUntil({PageCallFromTheMobile()},
                             [] { return StaffQueue::state().pageWindow != nullptr; }),
                   PushUntil({TargetRequest()}, [] { return CApp::IsTargeting(); })),
              Plays([] {
                  CGump* page = StaffQueue::state().pageWindow;
                  if (!page)
                      return std::string();
                  int x = page->width / 2, y = page->height / 2;
                  page->GumpToScreenCoords(x, y);
                  return Click(x, y);
              })),
         {Holds("the target answered with the caller",
                [](const Since& s) {
                    for (const Bytes& m : s.Sent(0x6C))
                        if (TargetedSerial(m) == MOBILE)
                            return true;
                    return false;
                })},
         // The caller's health bar hangs under it as the last target's.
         Then(OnClient([] {
                  StaffQueue::RunCommand(StaffQueue::CLOSE);
                  StaffQueue::state().current = StaffCall{};
              }),
              CloseWindows("target gump"))},
    };
}
INSTANTIATE_TEST_SUITE_P(ContextHelp, WiringRows, testing::ValuesIn(ContextHelpRows()), RowName);

} // namespace wiring_context_help_test

// The main window as the front end keeps it, through the whole client's main loop: the screen
// stays 640 x 480 when the player resizes the window, full screen is left before a web page opens
// over it, and going back from the character selection takes the account out of the title.
#include "ScriptedRoad.h"

#include "frontend/FrontEnd.h"
#include "platform/Window.h"
#include "testshard/LoginScenario.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using scripted::Step;

class FrontEndWindowScript : public scripted::ScriptedClient {
protected:
    platform::Window& Main() { return *AppPlatform::GetWindow(); }
};

bool AccountScreenReady()
{
    return scripted::LogInSteps().front().ready();
}

CGump* CornerButton(int art)
{
    for (CGump* c = FrontEnd::state().acctLogin->firstChild; c; c = c->next)
        if (c->artId == art)
            return c;
    return nullptr;
}

// The front end's screens are drawn for 640 x 480: a window the player makes larger comes back to
// that size.
TEST_F(FrontEndWindowScript, TheAccountScreenKeepsItsSizeWhenTheWindowIsResized)
{
    platform::Point client;
    const std::vector<Step> steps = {
        {"account screen", AccountScreenReady,
         [this] {
             // The window's corner dragged: the system sizes it and tells the client.
             const platform::Point at = Main().position();
             playing->setClientRect(at.x, at.y, 900, 700);
             return std::string("wait 5\n");
         }},
        {"after the resize", [] { return true; },
         [&] {
             client = Main().clientSize();
             return std::string("close\n");
         }},
    };
    const auto road = Play(steps);
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt;
    EXPECT_EQ(client.x, 640);
    EXPECT_EQ(client.y, 480);
}

// The Support button in full screen: the window leaves full screen, so the browser's page is not
// opened behind it.
TEST_F(FrontEndWindowScript, TheSupportButtonLeavesFullScreenBeforeItsPageOpens)
{
    constexpr int SUPPORT_ART = 5525;
    bool fullScreenAtThePage = true;
    const std::vector<Step> steps = {
        // Alt+Enter.
        {"account screen", AccountScreenReady,
         [] { return std::string("key down 0x12\nkey down 0x0D\nkey up 0x0D\nkey up 0x12\nwait 2\n"); }},
        {"full screen", [this] { return AccountScreenReady() && Main().isFullScreen(); },
         [] { return scripted::Click(scripted::Middle(CornerButton(SUPPORT_ART))); }},
        {"page opened", [this] { return !playing->openedUrls().empty(); },
         [&] {
             fullScreenAtThePage = Main().isFullScreen();
             return std::string("close\n");
         }},
    };
    const auto road = Play(steps);
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt;
    EXPECT_FALSE(fullScreenAtThePage);
    EXPECT_EQ(road->openedUrls(), std::vector<std::string>{FrontEnd::WebPages().support});
}

// Escape on the character selection goes back to the account screen, with the bare name in the
// title where the selection had the account and the shard.
TEST_F(FrontEndWindowScript, GoingBackFromTheSelectionTakesTheAccountOutOfTheTitle)
{
    testshard::LoginScenario scenario{testshard::LoginScenarioOptions{}};
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    PointAt(scenario.LoginPort());
    std::string atSelection, afterwards;
    std::vector<Step> steps = scripted::LogInSteps();
    steps.push_back({"selection", scripted::SelectionReady, [&] {
                         atSelection = Main().title();
                         return std::string("wait 2\nkey down 0x1B\nkey up 0x1B\nwait 2\n");
                     }});
    steps.push_back({"account screen again",
                     [] { return !FrontEnd::state().selection && AccountScreenReady(); },
                     [&] {
                         afterwards = Main().title();
                         return std::string("close\n");
                     }});
    const auto road = Play(steps);
    scenario.Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << scenario.LastError();
    EXPECT_NE(atSelection, platform::WINDOW_TITLE) << "the selection's title named no account";
    EXPECT_EQ(afterwards, platform::WINDOW_TITLE);
}

} // namespace

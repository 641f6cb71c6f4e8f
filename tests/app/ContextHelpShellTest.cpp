// The shell's ways into the context help: the menu bar's help button and its hint, and the house
// design's help command, through the services the running client installs.
#include "gumps/GumpFixture.h"

#include "app/AppAutomation.h"
#include "app/AppMessenger.h"
#include "app/DisplaySurfaces.h"
#include "gumps/ButtonGump.h"
#include "messenger/ContextHelp.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/MessengerTestSupport.h"
#include "render/GraphicManager.h"
#include "windows/GameWindowServices.h"
#include "windows/MenuBarGump.h"

namespace {

class HelpFromTheShell : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        messengertest::RestartHelpPages();
        AppMessenger::startup();
        GameWindows::SetServices(&windows);
    }
    void TearDown() override
    {
        GameWindows::SetServices(nullptr);
        AppMessenger::shutdown();
        GumpFixture::TearDown();
    }
    static void Click(CGump* button)
    {
        button->OnLButtonDown(1, 1);
        button->OnLButtonUp(1, 1);
    }

    AppGameWindowServices windows;
};

TEST_F(HelpFromTheShell, TheMenuBarButtonHintsAtATopicAndOpensTheWindowOnce)
{
    new MenuBarGump();
    CTextButtonGump* button = MenuBarGump::ContextHelpButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->flashArt, 0);

    // A topic the player did not ask to see only makes the button flash.
    ContextHelpManager::ShowTopic(12, false);
    EXPECT_EQ(ContextHelp::Find(), nullptr);
    EXPECT_NE(button->flashArt, 0);

    // The button opens the window at the waiting topic, and the hint goes.
    Click(button);
    ContextHelp* window = ContextHelp::Find();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(button->flashArt, 0);
    EXPECT_EQ(ContextHelpManager::state().history.front().topicId, 12u);

    // Pressed again it brings the same window back onto the screen.
    window->x = 5000;
    Click(button);
    EXPECT_EQ(ContextHelp::Find(), window);
    EXPECT_LE(window->x, 640);
}

// In the world the window grows past the game view; the help window centres on the game view,
// where the player looks, not on the whole window.
TEST_F(HelpFromTheShell, TheHelpWindowOpensInTheMiddleOfTheGameView)
{
    DisplaySurfaces::State& display = DisplaySurfaces::state();
    const GameAreaState kept = display.gameArea;
    display.gameArea.width = 1280;
    display.gameArea.height = 996;
    new MenuBarGump();
    Click(MenuBarGump::ContextHelpButton());
    ContextHelp* window = ContextHelp::Find();
    display.gameArea = kept;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x, (render::GraphicManager::GetScreenWidth() - ContextHelp::WIDTH) / 2);
    EXPECT_EQ(window->y, (render::GraphicManager::GetScreenHeight() - ContextHelp::HEIGHT) / 2);
}

TEST_F(HelpFromTheShell, TheHouseDesignHelpOpensItsTopic)
{
    GameWindows::Services().showHelpTopic(12);
    ASSERT_NE(ContextHelp::Find(), nullptr);
    EXPECT_EQ(ContextHelpManager::state().recent.front(), 12u);
}

} // namespace

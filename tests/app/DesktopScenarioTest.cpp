// Windows driven as a player drives them: the started client on the headless backend, with pointer
// and key events injected into the backend and handled by the main loop's own passes (window
// procedure, mouse manager, gump manager, frame drawing), and the presented frames checked.
#include "ShellFixture.h"
#include "StartedClient.h"

#include "app/AppOptions.h"
#include "app/MainLoop.h"
#include "app/MainWindow.h"
#include "datakit/GumpArtData.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "gumps/MapGump.h"
#include "gumps/WaitingGump.h"
#include "gumps/YesNoGump.h"
#include "messenger/ContextHelp.h"
#include "net/ConnectionManager.h"
#include "platform/TextUnits.h"
#include "render/GraphicManager.h"
#include "windows/HouseComponentsGump.h"

namespace {

using Ids = datakit::FrameworkGumpIds;

int g_yes = 0;

void CountYes(CGump* box)
{
    ++g_yes;
    CloseGumpCallback(box);
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartClient(root, backend, "/tmp/vtdesktopXXXXXX"));
        // The started client shows its main menu; these windows are driven over an empty desktop.
        delete FrontEnd::state().mainMenu;
        g_yes = 0;
    }

    void TearDown() override { StopClient(root, backend); }

    // Main loop passes until the events so far are handled and `updates` frame updates ran. The
    // pointer position the gumps see is taken when a frame is presented, so a step runs long
    // enough for a present and a mouse update after it.
    void run(int updates = 4)
    {
        const long until = MainLoop::Updates() + updates;
        int code = 0;
        for (int pass = 0; pass < 10000 && MainLoop::Updates() < until; ++pass)
            MainLoop::Pass(&code);
        ASSERT_GE(MainLoop::Updates(), until);
    }

    void press(int x, int y)
    {
        backend->injectMove(x, y);
        backend->injectButton(false, true, x, y);
        run();
    }
    void release(int x, int y)
    {
        backend->injectButton(false, false, x, y);
        run();
    }
    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
    }
    void moveTo(int x, int y)
    {
        backend->injectMove(x, y);
        run();
    }
    uint16_t pixel(int x, int y) const { return backend->lastFrame().at(size_t(y) * 640 + size_t(x)); }

    std::string root;
    std::unique_ptr<platform::HeadlessBackend> backend;
};

// The first gump from `g` down that is not one of the game area's edges.
CGump* BelowTheEdges(CGump* g)
{
    while (g && g->IsGameAreaEdge())
        g = g->next;
    return g;
}

// The yes/no background's fill in the data kit.
constexpr uint16_t YESNO_FILL = (14 << 10) | (10 << 5) | 6;

TEST_F(Desktop, ScriptedPointerAndKeysDragCloseAndAnswerQuestions)
{
    // Two boxes, the second partly over the first.
    auto* first = new CYesNoGump("first", CountYes, CloseGumpCallback, nullptr);
    CGumpManager::AddGump(first, nullptr);
    first->MoveTo(40, 40, true, nullptr, true);
    auto* second = new CYesNoGump("second", CountYes, CloseGumpCallback, nullptr);
    CGumpManager::AddGump(second, nullptr);
    second->MoveTo(120, 100, true, nullptr, true);
    run();
    ASSERT_EQ(CGumpManager::Head(), second);
    // Where they overlap the second is drawn.
    EXPECT_EQ(CGumpManager::GetGumpAt(130, 140, nullptr, false), second);

    // The second question holds the input: a click on the part of the first that shows neither
    // raises nor answers it.
    click(50, 50);
    EXPECT_EQ(CGumpManager::Head(), second);
    EXPECT_EQ(CGumpManager::GetGumpAt(130, 140, nullptr, false), second);
    EXPECT_EQ(CGumpManager::GetGumpAt(50, 50, nullptr, false), nullptr);

    // Dragged by its background: it follows the pointer and is drawn at its new place.
    press(125, 200);
    moveTo(150, 220);
    moveTo(385, 360);
    release(385, 360);
    EXPECT_EQ(second->GetX(), 380);
    EXPECT_EQ(second->GetY(), 260);
    moveTo(600, 20);
    EXPECT_EQ(pixel(380 + 170, 260 + 5), YESNO_FILL);
    EXPECT_NE(pixel(120 + 170, 100 + 60), YESNO_FILL);

    // The NO button of the second closes it; the YES button of the first answers and closes it.
    click(second->GetX() + 37 + 20, second->GetY() + 75 + 10);
    // Below the windows lies only the world view, which lives the whole run, with the edges that
    // frame it.
    ASSERT_NE(CMapGump::Current(), nullptr);
    EXPECT_EQ(CGumpManager::Head(), first);
    EXPECT_EQ(BelowTheEdges(first->next), CMapGump::Current());
    click(first->GetX() + 100 + 20, first->GetY() + 75 + 10);
    EXPECT_EQ(g_yes, 1);
    EXPECT_EQ(BelowTheEdges(CGumpManager::Head()), CMapGump::Current());
    moveTo(600, 30);
    EXPECT_NE(pixel(40 + 170, 40 + 5), YESNO_FILL);
}

TEST_F(Desktop, AModalMessageHoldsTheMouseUntilEnterDismissesIt)
{
    auto* box = new CYesNoGump("behind", CountYes, CloseGumpCallback, nullptr);
    CGumpManager::AddGump(box, nullptr);
    box->MoveTo(10, 10, true, nullptr, true);
    CWaitingGump* message = CGumpManager::OpenModalMessage("Login denied", nullptr, false, false, false);
    run();
    // The box behind takes no click while the message is up.
    click(10 + 100 + 20, 10 + 75 + 10);
    EXPECT_EQ(g_yes, 0);
    EXPECT_EQ(CGumpManager::Head(), message);

    backend->injectChars(u"\r");
    run();
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
    EXPECT_EQ(CGumpManager::Head(), box);
    click(10 + 100 + 20, 10 + 75 + 10);
    EXPECT_EQ(g_yes, 1);
}

CGump* OptionsWindowOnScreen()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsOptionsGump() && !g->closing)
            return g;
    return nullptr;
}

TEST_F(Desktop, TheOptionsCommandOpensTheOptionsWindowInTheWorldAndARightClickClosesIt)
{
    // WinMain's loop ended after its ticks and took the shell's window factory down with it; the
    // running client keeps it for its whole loop.
    AppOptions::Install();
    backend->postCommand(CMD_OPTIONS);
    run();
    EXPECT_EQ(OptionsWindowOnScreen(), nullptr) << "outside the world the command does nothing";

    CApp::SetInWorld(true);
    backend->postCommand(CMD_OPTIONS);
    run();
    CGump* window = OptionsWindowOnScreen();
    ASSERT_NE(window, nullptr);
    // Tab 0's button is drawn selected inside the kit's options art (beside the tab's word).
    moveTo(630, 470);
    EXPECT_EQ(pixel(window->GetX() + 10 + 4, window->GetY() + 45 + 30), datakit::KitColour(18, 16, 24));

    const int x = window->GetX() + 300, y = window->GetY() + 300;
    backend->injectMove(x, y);
    backend->injectButton(true, true, x, y);
    run();
    backend->injectButton(true, false, x, y);
    run();
    EXPECT_EQ(OptionsWindowOnScreen(), nullptr);
    CApp::SetInWorld(false);
    AppOptions::Uninstall();
}

// The design window's help button opens the context help at the house design topic of the kit's
// help index; a second press brings the same window back with the same page.
TEST_F(Desktop, TheHouseDesignWindowsHelpButtonOpensItsHelpTopic)
{
    auto* window = new CHouseComponentsGump(0, 300);
    run();
    ASSERT_EQ(ContextHelp::Find(), nullptr);
    click(window->GetX() + 460 + 5, window->GetY() + 18 + 5);
    ContextHelp* help = ContextHelp::Find();
    ASSERT_NE(help, nullptr);
    const std::u16string page = help->PageText();
    for (const char16_t* text : {u"HOUSE DESIGN", u"Place floors, walls and stairs, then commit the design."})
        EXPECT_NE(page.find(text), std::u16string::npos) << platform::Utf16ToUtf8(page);

    // The click raises the design window; the help comes back over it.
    click(window->GetX() + 460 + 5, window->GetY() + 18 + 5);
    EXPECT_EQ(ContextHelp::Find(), help);
    EXPECT_EQ(CGumpManager::Head(), help);
    EXPECT_EQ(help->PageText(), page);
    delete window;
}

} // namespace

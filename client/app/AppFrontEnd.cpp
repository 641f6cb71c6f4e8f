#include "app/AppFrontEnd.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/CreditsScreen.h"
#include "app/DisplaySurfaces.h"
#include "app/LoginControl.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "app/PlayerServices.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/MemoryManager.h"
#include "frontend/CharacterSelection.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/GumpManager.h"
#include "platform/UserLocale.h"
#include "platform/Window.h"
#include "render/DrawManager.h"
#include "windows/HueGumps.h"
#include "windows/SkillTable.h"

#include <mutex>

namespace {

constexpr int FRONT_END_WIDTH = 640;
constexpr int FRONT_END_HEIGHT = 480;

} // namespace

AppFrontEndServices::AppFrontEndServices(platform::EnvLookup env) : m_env(std::move(env)) {}

bool AppFrontEndServices::connectToLoginServer()
{
    return LoginControl::ConnectToLoginServer() == 1;
}

void AppFrontEndServices::verifyAccount(const std::string& account, const std::string& password)
{
    LoginControl::VerifyAccount(account, password);
}

void AppFrontEndServices::enterWorld(const std::string& name, int slot)
{
    LoginControl::EnterWorld(name, slot);
}

void AppFrontEndServices::prepareFrontEndScreen()
{
    CApp::SetInWorld(false);
    {
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        DisplaySurfaces::state().gameArea.offsetX = DisplaySurfaces::state().gameArea.offsetY = 0;
    }
    // The player may resize the window again once a character is played. Switched off first: the
    // window's size message below then holds the game area to the 640 x 480 screen.
    Options::state().AllowWindowResize = 0;
    // The front end is drawn at 640 x 480 whatever size the world was played at (or the
    // configuration asks the world for).
    SetBaseScreenSize(FRONT_END_WIDTH, FRONT_END_HEIGHT);
    GameAreaEdgeGump::RelayoutAll();
    DrawManager::RedrawAll();
    if (IsFullScreen()) {
        // The display mode follows the screen size only when full screen is entered again.
        SwitchToWindowed();
        SwitchToFullScreen();
    }
    CGumpManager::ResetGumpDC();
    if (!IsFullScreen())
        SetMainWindowPos(0, 0, FRONT_END_WIDTH, FRONT_END_HEIGHT);
    // Again: the drawing context made anew above holds a new back buffer, which the first redraw
    // never marked.
    DrawManager::RedrawAll();
    ClearGameView();
}

void AppFrontEndServices::leaveFullScreen()
{
    LeaveFullScreen();
}

void AppFrontEndServices::openWebPage(const std::string& url)
{
    PlayerServices::OpenWebPage(url);
}

void AppFrontEndServices::quit()
{
    if (platform::Window* window = AppPlatform::GetWindow())
        window->quit(0);
    else
        AppFlags::state().quitting = true;
}

void AppFrontEndServices::setWindowTitle(const std::string& text)
{
    if (text.empty())
        SetWindowTitle(nullptr);
    else
        SetWindowTitle("%s", text.c_str());
}

void AppFrontEndServices::showCredits()
{
    ShowCredits();
}

namespace {

// Only the palettes made below are asked, and only while they are there.
CHueControl* LiveHueControl(CGump* grid)
{
    return grid && VALIDATE_RAW_POINTER(grid) ? dynamic_cast<CHueControl*>(grid) : nullptr;
}

} // namespace

CGump* AppCreationServices::makeHueControl(int x, int y, int width, int height, int kind, CGump* owner,
                                           int backgroundArt, bool randomFirst)
{
    auto* control = new CHueControl(x, y, width, height, kind, owner, backgroundArt, randomFirst);
    CGumpManager::AddGump(control, owner);
    return control;
}

int AppCreationServices::hueControlSelection(CGump* grid)
{
    auto* control = LiveHueControl(grid);
    return control ? control->SelectedHue() : 0;
}

// no test sees this: a palette draws itself when it is made and again at every choice, so its
// picture is already current when it is shown; a palette whose cells changed while hidden would
// show it.
void AppCreationServices::redrawHueControl(CGump* grid)
{
    if (auto* control = LiveHueControl(grid))
        control->Redraw();
}

// no test sees this: start-up and every world entry read the same names from the same files, so
// the profession window finds them read; names changed on disk between (a patch) would show it.
void AppCreationServices::loadSkillNames()
{
    SkillTable::LoadSkillNames();
}

std::string AppFrontEndServices::userLanguageSetting()
{
    // Read as the language manager reads it: a desktop that names no language gives no language
    // code, so no content-rating button.
    return platform::DesktopLanguageSetting(m_env);
}

bool AppFrontEndServices::playIntroMovie()
{
    new CIntroMovieGump(CMovieGump::STEP_MAIN_MENU);
    return true;
}

void AppMovieServices::showMainMenu()
{
    FrontEnd::State& s = FrontEnd::state();
    auto live = [](CGump* g) { return g && VALIDATE_RAW_POINTER(g) && !g->closing; };
    // A player who got past the main menu while the chain ran keeps the screen and its focus.
    if (live(s.serverList) || live(s.selection))
        return;
    if (!live(s.mainMenu))
        FrontEnd::RebuildMainMenu();
    FrontEnd::FocusPasswordField();
}

// The front end's services as the running client answers them: the login road's connection
// control, the display, the browser and the end of the program.
#pragma once

#include "audio/MovieGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/FrontEnd.h"
#include "platform/UserFolder.h"

class AppFrontEndServices : public FrontEndServices {
public:
    explicit AppFrontEndServices(platform::EnvLookup env = platform::ProcessEnvironment());

    bool connectToLoginServer() override;
    void verifyAccount(const std::string& account, const std::string& password) override;
    void enterWorld(const std::string& name, int slot) override;
    void prepareFrontEndScreen() override;
    void leaveFullScreen() override;
    void openWebPage(const std::string& url) override;
    void quit() override;
    bool playIntroMovie() override;
    void setWindowTitle(const std::string& text) override;
    std::string userLanguageSetting() override;
    void showCredits() override;

private:
    platform::EnvLookup m_env;
};

// The character creation's reach into the game windows: the hue palettes of the appearance
// screen and the skill names.
class AppCreationServices : public CreationServices {
public:
    CGump* makeHueControl(int x, int y, int width, int height, int kind, CGump* owner, int backgroundArt,
                          bool randomFirst) override;
    int hueControlSelection(CGump* grid) override;
    void redrawHueControl(CGump* grid) override;
    void loadSkillNames() override;
};

// The end of the movie chain: the main menu, made when no front-end screen is up, with the focus
// on the account login's password field; a server list or character selection already up stays.
class AppMovieServices : public MovieServices {
public:
    void showMainMenu() override;
};
